// Small pieces of the session layer: result names, identifiers, clocks, the lobby probe.

#include <chrono>
#include <cstring>
#include <random>

#include "platform/session/session.h"
#include "platform/sockets/sockets.h"

namespace platform::session {

// Supplies stateless helpers for the session layer: text for results, identifiers that can be
// generated, compared and tested for zero, the loopback address and a millisecond clock. Generate
// relies on IsZero to keep a new identifier apart from the empty one. Clock readings serve for
// differences, which the time-out checks take with unsigned arithmetic. A Result value outside the
// listed ones gives a question mark, not a null pointer.
const char* ResultName(Result result) {
    switch (result) {
        case Result::Ok:
            return "Ok";
        case Result::AlreadyInitialized:
            return "AlreadyInitialized";
        case Result::InvalidFlags:
            return "InvalidFlags";
        case Result::InvalidParams:
            return "InvalidParams";
        case Result::Unavailable:
            return "Unavailable";
        case Result::Uninitialized:
            return "Uninitialized";
        case Result::Connecting:
            return "Connecting";
        case Result::NoSessions:
            return "NoSessions";
        case Result::Timeout:
            return "Timeout";
        case Result::NoNewPlayers:
            return "NoNewPlayers";
        case Result::AlreadyOpen:
            return "AlreadyOpen";
        case Result::CantCreatePlayer:
            return "CantCreatePlayer";
        case Result::AccessDenied:
            return "AccessDenied";
        case Result::InvalidPlayer:
            return "InvalidPlayer";
        case Result::Busy:
            return "Busy";
        case Result::NoMessages:
            return "NoMessages";
        case Result::NotLobbied:
            return "NotLobbied";
        case Result::Failed:
            return "Failed";
    }
    return "?";
}

bool SessionGuid::IsZero() const {
    for (uint8_t b : bytes) {
        if (b != 0) return false;
    }
    return true;
}

SessionGuid SessionGuid::Generate() {
    std::random_device device;
    SessionGuid guid;
    // Each random word fills four bytes, lowest first: 0x11223344 is stored as 44 33 22 11. The
    // array length must stay a multiple of four, or the inner loop would write past its end.
    for (size_t i = 0; i < sizeof guid.bytes; i += 4) {
        const uint32_t value = device();
        for (size_t k = 0; k < 4; ++k) guid.bytes[i + k] = static_cast<uint8_t>(value >> (8 * k));
    }
    if (guid.IsZero()) guid.bytes[0] = 1;  // zero means "none" everywhere
    return guid;
}

bool operator==(const SessionGuid& a, const SessionGuid& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

uint32_t LoopbackAddress() {
    return platform::sockets::HostToNetwork32(0x7F000001u);
}

uint32_t SteadySessionClock::NowMs() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cut to 32 bits wraps after about 49.7 days. Differences survive it: from 0xFFFFFFF0 to
    // 0x00000010 unsigned subtraction still gives 32 ms.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

Result QueryLobbyLaunch() {
    return Result::NotLobbied;
}

}  // namespace platform::session
