#pragma once
// One ICMP echo request and its reply, in place of the system's ICMP service. The kernel lets an
// unprivileged process send echoes over an ICMP datagram socket when net.ipv4.ping_group_range
// includes its group; otherwise a raw ICMP socket works for a process that may open one. A
// machine that allows neither has no echo at all, and the caller goes on without measurements.

#include <cstdint>

namespace platform::ping {

enum class EchoSocketKind : uint8_t { None, Datagram, Raw };

// Which kind of ICMP socket this process may open: a datagram socket first, then a raw one.
EchoSocketKind DetectEchoSocketKind();

struct EchoOutcome {
    bool replied = false;
    uint32_t roundTripMs = 0;  // only when replied
};

// Sends one echo request without payload to an IPv4 address (network byte order) with the given
// time-to-live, and waits at most timeoutMs for the reply that carries the request's identifier
// and sequence number; any other packet that arrives meanwhile is ignored. The socket is opened
// for this echo and closed after it.
EchoOutcome SendEcho(EchoSocketKind kind, uint32_t address, uint16_t identifier, uint16_t sequence,
                     int timeToLive, int timeoutMs);

}  // namespace platform::ping
