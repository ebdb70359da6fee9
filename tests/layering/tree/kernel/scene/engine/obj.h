// an engine header
