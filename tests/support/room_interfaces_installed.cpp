// Linked into every test, fuzzer and benchmark of the game: the rooms' interfaces are installed
// before the first case runs, as the program's entry installs them.
#include "program/room_interfaces.h"

namespace {

const bool g_installed = (InstallRoomInterfaces(), true);

}  // namespace
