// A loopback port that was free a moment ago: a server binds it next, or a test that needs a
// port where nobody listens connects to it.
#pragma once

#include <cstdint>

#include "platform/sockets/sockets.h"

namespace lobbytest {

inline std::uint16_t FreePort() {
    namespace ps = platform::sockets;
    int error = 0;
    std::uint32_t loopback = 0;
    ps::ParseIpv4("127.0.0.1", loopback);
    ps::SocketHandle socket = ps::CreateTcpSocket(error);
    ps::Endpoint bound;
    ps::BindSocket(socket, ps::Endpoint{loopback, 0}, error);
    ps::GetLocalEndpoint(socket, bound, error);
    ps::CloseSocket(socket, error);
    return bound.port;
}

}  // namespace lobbytest
