/*
 * Measures one ICMP echo round trip on a socket opened for that call. The caller first probes
 * which kind of socket the process may open, then passes that kind to each echo. The request is
 * built by hand, sent, and followed by a loop that polls until the matching reply arrives or a
 * fixed deadline passes. No state is kept between calls, and a failure at any step looks the same
 * to the caller as silence: an outcome without a reply.
 */
#include "platform/ping/icmp_echo.h"

#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform::ping {
namespace {

constexpr uint8_t EchoRequestType = 8;
constexpr uint8_t EchoReplyType = 0;
constexpr size_t IcmpHeaderSize = 8;

// None yields -1 like a refused socket, so SendEcho needs only one check for both.
int OpenSocket(EchoSocketKind kind) {
    if (kind == EchoSocketKind::Datagram) return socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (kind == EchoSocketKind::Raw) return socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    return -1;
}

// The Internet checksum: 16-bit big-endian words are added, carries are folded back into the low
// half, and the sum is inverted. The checksum field must be zero meanwhile. For identifier 0x1234
// and sequence 1 the sum is 0x0800 + 0x1234 + 0x0001 = 0x1A35, so the result is 0xE5CA.
uint16_t Checksum(const uint8_t* bytes, size_t count) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < count; i += 2)
        sum += static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (count & 1) sum += static_cast<uint32_t>(bytes[count - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

uint16_t ReadBig16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

}  // namespace

// Opening a socket is itself the permission test, so each one is closed at once and SendEcho opens
// its own.
EchoSocketKind DetectEchoSocketKind() {
    for (EchoSocketKind kind : {EchoSocketKind::Datagram, EchoSocketKind::Raw}) {
        const int fd = OpenSocket(kind);
        if (fd >= 0) {
            close(fd);
            return kind;
        }
    }
    return EchoSocketKind::None;
}

EchoOutcome SendEcho(EchoSocketKind kind, uint32_t address, uint16_t identifier, uint16_t sequence,
                     int timeToLive, int timeoutMs) {
    EchoOutcome outcome;
    const int fd = OpenSocket(kind);
    if (fd < 0) return outcome;
    setsockopt(fd, IPPROTO_IP, IP_TTL, &timeToLive, sizeof timeToLive);

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address;
    // A datagram socket's identifier is its local port: the kernel writes it into every request
    // and hands the socket only the replies that carry it.
    if (kind == EchoSocketKind::Datagram) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // Port 0 lets the kernel pick a free one, which getsockname then reads back. It replaces
        // the caller's identifier, so this must happen before the request is built and before
        // replies are compared.
        local.sin_port = 0;
        socklen_t length = sizeof local;
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0)
            identifier = ntohs(local.sin_port);
    }
    uint8_t request[IcmpHeaderSize] = {EchoRequestType,
                                       0,
                                       0,
                                       0,
                                       static_cast<uint8_t>(identifier >> 8),
                                       static_cast<uint8_t>(identifier),
                                       static_cast<uint8_t>(sequence >> 8),
                                       static_cast<uint8_t>(sequence)};
    const uint16_t sum = Checksum(request, sizeof request);
    request[2] = static_cast<uint8_t>(sum >> 8);
    request[3] = static_cast<uint8_t>(sum);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // Fixed once, so that unrelated packets arriving during the wait cannot extend it.
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    if (sendto(fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&target),
               sizeof target) != static_cast<ssize_t>(sizeof request)) {
        close(fd);
        return outcome;
    }
    uint8_t reply[1500];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready <= 0) {
            // A signal only interrupts the wait, so the loop polls again with the time that is
            // left; a time-out or another error ends it.
            if (ready < 0 && errno == EINTR) continue;
            break;
        }
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t got =
            recvfrom(fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got <= 0) continue;
        size_t offset = 0;
        if (kind == EchoSocketKind::Raw) {
            // A raw socket hands over the IP header as well, and every ICMP packet of the machine.
            if (got < 20) continue;
            // The low four bits give the IP header's length in 32-bit words: 0x45 means 5 * 4 = 20
            // bytes, and 0x46 means 24, with options. The ICMP part starts right after it.
            offset = static_cast<size_t>(reply[0] & 0x0F) * 4;
            if (offset < 20) continue;
        }
        // Ensures that the type, identifier and sequence read below lie within the bytes received.
        if (static_cast<size_t>(got) < offset + IcmpHeaderSize) continue;
        const uint8_t* icmp = reply + offset;
        // Both addresses are in network byte order and compare directly. The type test also drops
        // the request itself, which a raw socket can see when the target is this machine.
        if (from.sin_addr.s_addr != address || icmp[0] != EchoReplyType ||
            ReadBig16(icmp + 4) != identifier || ReadBig16(icmp + 6) != sequence)
            continue;
        outcome.replied = true;
        // Cut to whole milliseconds, so a reply after 0.7 ms gives 0; only the replied flag tells
        // that from no answer.
        outcome.roundTripMs = static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        break;
    }
    close(fd);
    return outcome;
}

}  // namespace platform::ping
