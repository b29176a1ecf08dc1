/*
 * Accepts a format with its arguments and does nothing with them.
 */
#include "lobby/elements/debug_hook.h"

void LobbyDebugPrint(const char* /*format*/, ...) {}
