// a base header
