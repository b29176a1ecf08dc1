// The lower rooms' interfaces that rooms above them serve. A room that must make something above
// it happen (a voice, an announcement, a dialog, the end of a battle) declares a small interface
// of its own; the room above that answers it installs its functions here, once, before anything
// runs. The program's entry calls it first; the tests, fuzzers and benchmarks that link the game
// call it before their first case, so they run the game as the program does.
#pragma once

void InstallRoomInterfaces();
