// The library's diagnostics hook. Short diagnostic texts (a refused frame, a failed read) are
// handed to it; in this system it prints nothing and keeps nothing.
#pragma once

__attribute__((format(printf, 1, 2))) void LobbyDebugPrint(const char* format, ...);
