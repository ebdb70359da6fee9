// a test helper outside every layer
