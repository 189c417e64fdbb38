// Gives the assets library an object file of its own; the resources are added by CMake.
