// The session a pre-game set-up opens or joins: how the machines are connected, whether this one
// hosts, the game's name and the session instance to join. The hero screens fill it before they
// hand over to the set-up.
#pragma once

#include <cstdint>
#include <string>

#include "platform/session/session.h"

// Connection kinds: 1-3 network connections, 4 a single-player game on a local session.
inline constexpr uint16_t ConnectionSinglePlayer = 4;

struct SetupSessionInfo {
    uint16_t connectionKind = ConnectionSinglePlayer;
    uint8_t host = 1;
    std::string sessionName;  // at most 32 characters
    platform::session::SessionGuid instance;
};
