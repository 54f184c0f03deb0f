#pragma once

// Starts the board: application object, shared objects, first window.
// `vornelle` (src/command) has already told a command from a start of the
// window before handing its process over; the board does not ask again.
int runVornelle(int argc, char *argv[]);
