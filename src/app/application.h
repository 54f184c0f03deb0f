#pragma once

// Starts the board: application object, shared objects, first window.
int runVornelle(int argc, char *argv[]);
