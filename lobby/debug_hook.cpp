/*
 * The library's debug print, which ignores its format and arguments.
 */
#include "lobby/debug_hook.h"

void LobbyDebugPrint(const char* /*format*/, ...) {}
