// Stand-ins for the picture and screen code that start-up and input call, until that code
// exists: start-up steps succeed doing nothing, queries give an empty answer, and the main menu
// returns at once so that the program ends cleanly.
#include "puzzle/hwconfig.h"

void RunMainMenu() {}
