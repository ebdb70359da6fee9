// a scene header
