/*
 * Wraps the system's IPv4 socket calls so that callers see plain results instead of errno.
 * Addresses are passed in network order and ports in host order; conversion happens where a
 * sockaddr is built or read. Functions with an `error` argument set it to 0 on success and to a
 * code on failure, while the transfer calls return status, count and error together. Sending,
 * receiving, accepting and waiting start again when a signal interrupts them. Nothing is kept
 * between calls: the caller owns each handle from creation or accept until CloseSocket.
 */
#include "platform/sockets/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::sockets {
namespace {

sockaddr_in ToSockaddr(const Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    // Copied without swapping because Endpoint already holds network order; only the port above is
    // converted.
    address.sin_addr.s_addr = endpoint.address;
    return address;
}

// Leaves `endpoint` untouched when it returns false, so callers choose what an address of another
// family turns into.
bool FromSockaddr(const sockaddr_storage& storage, socklen_t length, Endpoint& endpoint) {
    if (storage.ss_family != AF_INET || length < static_cast<socklen_t>(sizeof(sockaddr_in))) {
        return false;
    }
    sockaddr_in address{};
    // Copied out rather than read through a cast pointer, which avoids breaking the aliasing
    // rules.
    std::memcpy(&address, &storage, sizeof address);
    endpoint.address = address.sin_addr.s_addr;
    endpoint.port = ntohs(address.sin_port);
    return true;
}

// POSIX allows the two codes to differ, so both are tested.
bool WouldBlockErrno(int value) {
    return value == EAGAIN || value == EWOULDBLOCK;
}

// Turns the result of send/recv into an IoResult; `size` bounds the count a call may report.
IoResult TransferResult(ssize_t result, size_t size) {
    IoResult io;
    if (result < 0) {
        // errno is saved before anything else can change it. For the same reason this function has
        // to be called directly after the transfer.
        io.error = errno;
        io.status = WouldBlockErrno(io.error) ? IoStatus::WouldBlock : IoStatus::Failed;
        return io;
    }
    if (static_cast<size_t>(result) > size) {  // a count we did not ask for is never trusted
        io.error = ErrorBadArgument;
        return io;
    }
    // A result of 0 counts as Done here; ReceiveBytes deals with a closed stream before it gets
    // this far.
    io.status = IoStatus::Done;
    io.count = static_cast<size_t>(result);
    return io;
}

WaitStatus WaitFor(SocketHandle socket, short events, int timeoutMs, int& error) {
    // poll skips negative handles and would just report a timeout, so a bad handle is turned into
    // a failure here.
    if (socket < 0) {
        error = ErrorBadArgument;
        return WaitStatus::Failed;
    }
    pollfd entry{};
    entry.fd = socket;
    entry.events = events;
    for (;;) {
        // A negative timeout would make poll wait without limit; here it becomes 0, a single check
        // that returns at once.
        const int result = ::poll(&entry, 1, timeoutMs < 0 ? 0 : timeoutMs);
        if (result < 0 && errno == EINTR) continue;
        if (result < 0) {
            error = errno;
            return WaitStatus::Failed;
        }
        error = 0;
        if (result == 0) return WaitStatus::TimedOut;
        // Errors and hang-ups also end the wait: the next call on the socket reports them.
        return WaitStatus::Ready;
    }
}

SocketHandle CreateSocket(int type, int& error) {
    // Setting close-on-exec at creation leaves no gap in which another thread could start a
    // program that inherits the handle.
    const int handle = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        error = errno;
        return InvalidSocket;
    }
    error = 0;
    return handle;
}

}  // namespace

uint32_t HostToNetwork32(uint32_t value) {
    return htonl(value);
}
uint32_t NetworkToHost32(uint32_t value) {
    return ntohl(value);
}
uint16_t HostToNetwork16(uint16_t value) {
    return htons(value);
}

bool ParseIpv4(const char* text, uint32_t& address) {
    if (text == nullptr) return false;
    in_addr parsed{};
    // inet_pton gives 1 only for a complete dotted address and 0 for other text; in that case
    // `address` keeps its old value.
    if (::inet_pton(AF_INET, text, &parsed) != 1) return false;
    address = parsed.s_addr;
    return true;
}

bool FormatIpv4(uint32_t address, char* buffer, size_t capacity) {
    if (buffer == nullptr || capacity == 0) return false;
    // In host order the first octet is the top byte, whatever the machine's own byte order.
    const uint32_t host = ntohl(address);
    const int written = std::snprintf(buffer, capacity, "%u.%u.%u.%u", (host >> 24) & 0xFF,
                                      (host >> 16) & 0xFF, (host >> 8) & 0xFF, host & 0xFF);
    if (written < 0 || static_cast<size_t>(written) >= capacity) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

bool GetHostName(char* buffer, size_t capacity, int& error) {
    if (buffer == nullptr || capacity == 0) {
        error = ErrorBadArgument;
        return false;
    }
    if (::gethostname(buffer, capacity) != 0) {
        error = errno;
        buffer[0] = '\0';
        return false;
    }
    // A name that was cut may be left unterminated; refuse it rather than resolve half a name.
    if (std::memchr(buffer, '\0', capacity) == nullptr) {
        buffer[0] = '\0';
        error = ENAMETOOLONG;
        return false;
    }
    error = 0;
    return true;
}

// Gives the first IPv4 address in the order the resolver returns them. This can block while names
// are looked up.
bool ResolveIpv4(const char* host, uint32_t& address, int& error) {
    if (host == nullptr || host[0] == '\0') {
        error = ErrorNameNotResolved;
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* results = nullptr;
    const int status = ::getaddrinfo(host, nullptr, &hints, &results);
    if (status != 0 || results == nullptr) {
        if (results != nullptr) ::freeaddrinfo(results);
        // getaddrinfo reports failures in its own numbering, not errno's, so they are all folded
        // into one code.
        error = ErrorNameNotResolved;
        return false;
    }
    bool found = false;
    for (const addrinfo* entry = results; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr ||
            entry->ai_addrlen < static_cast<socklen_t>(sizeof(sockaddr_in))) {
            continue;
        }
        sockaddr_in resolved{};
        std::memcpy(&resolved, entry->ai_addr, sizeof resolved);
        // The value is taken before the list is released, since the entries belong to that list.
        address = resolved.sin_addr.s_addr;
        found = true;
        break;
    }
    ::freeaddrinfo(results);
    error = found ? 0 : ErrorNameNotResolved;
    return found;
}

// Fills at most `capacity` entries and stops without an error when there are more. Interfaces come
// in the system's order, loopback included, and one with several IPv4 addresses appears once for
// each.
bool ListIpv4Interfaces(InterfaceAddress* out, size_t capacity, size_t& count, int& error) {
    count = 0;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        error = errno != 0 ? errno : ErrorNoInterfaces;
        return false;
    }
    for (const ifaddrs* entry = list; entry != nullptr && count < capacity;
         entry = entry->ifa_next) {
        // getifaddrs also lists interfaces without an address, for which this pointer is null.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        sockaddr_in address{};
        std::memcpy(&address, entry->ifa_addr, sizeof address);
        // Stays zero when the system gives no IPv4 mask, so the entry is still reported, with a
        // netmask of 0.
        sockaddr_in mask{};
        if (entry->ifa_netmask != nullptr && entry->ifa_netmask->sa_family == AF_INET) {
            std::memcpy(&mask, entry->ifa_netmask, sizeof mask);
        }
        // Without an output array the entries are only counted, still up to `capacity`.
        if (out != nullptr) {
            out[count].address = address.sin_addr.s_addr;
            out[count].netmask = mask.sin_addr.s_addr;
        }
        ++count;
    }
    ::freeifaddrs(list);
    error = 0;
    return true;
}

SocketHandle CreateTcpSocket(int& error) {
    return CreateSocket(SOCK_STREAM, error);
}
SocketHandle CreateUdpSocket(int& error) {
    return CreateSocket(SOCK_DGRAM, error);
}

bool CloseSocket(SocketHandle socket, int& error) {
    if (socket < 0) {
        error = ErrorBadArgument;
        return false;
    }
    // On Linux the handle is released even when close reports an error; never retry it.
    if (::close(socket) != 0 && errno != EINTR) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

bool SetNonBlocking(SocketHandle socket, bool on, int& error) {
    const int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0) {
        error = errno;
        return false;
    }
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and just
    // this bit is changed.
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(socket, F_SETFL, wanted) != 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

// With the option on, small writes go out at once instead of being held back to be joined with
// later ones. It is a TCP option, so the call fails on a UDP socket.
bool SetNoDelay(SocketHandle socket, bool on, int& error) {
    const int value = on ? 1 : 0;
    if (::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) != 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

// Address 0 binds to every interface and port 0 lets the system choose; GetLocalEndpoint tells
// which port it became.
bool BindSocket(SocketHandle socket, const Endpoint& local, int& error) {
    const sockaddr_in address = ToSockaddr(local);
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

bool ListenSocket(SocketHandle socket, int backlog, int& error) {
    if (::listen(socket, backlog) != 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

IoStatus AcceptSocket(SocketHandle listener, SocketHandle& accepted, Endpoint* peer, int& error) {
    // Set first, so the caller has no usable-looking handle after WouldBlock or a failure.
    accepted = InvalidSocket;
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    for (;;) {
        // On Linux the new socket does not inherit the listener's non-blocking mode, so a caller
        // that wants it has to call SetNonBlocking on the accepted handle.
        const int handle =
            ::accept4(listener, reinterpret_cast<sockaddr*>(&storage), &length, SOCK_CLOEXEC);
        if (handle < 0 && errno == EINTR) continue;
        if (handle < 0) {
            error = errno;
            return WouldBlockErrno(error) ? IoStatus::WouldBlock : IoStatus::Failed;
        }
        accepted = handle;
        // A peer that is not IPv4 gives an empty endpoint rather than whatever the caller's
        // variable held before.
        if (peer != nullptr && !FromSockaddr(storage, length, *peer)) *peer = Endpoint{};
        error = 0;
        return IoStatus::Done;
    }
}

// WouldBlock means the attempt is under way, with `error` holding the errno value. The caller then
// waits with WaitWritable and asks GetPendingError how it ended.
IoStatus ConnectSocket(SocketHandle socket, const Endpoint& remote, int& error) {
    const sockaddr_in address = ToSockaddr(remote);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        error = 0;
        return IoStatus::Done;
    }
    error = errno;
    // An interrupted connect carries on in the background, like a non-blocking one.
    if (error == EINPROGRESS || error == EINTR || WouldBlockErrno(error)) {
        return IoStatus::WouldBlock;
    }
    return IoStatus::Failed;
}

// For a connect in progress, Ready means it has ended, well or badly.
WaitStatus WaitWritable(SocketHandle socket, int timeoutMs, int& error) {
    return WaitFor(socket, POLLOUT, timeoutMs, error);
}

WaitStatus WaitReadable(SocketHandle socket, int timeoutMs, int& error) {
    return WaitFor(socket, POLLIN, timeoutMs, error);
}

// Two errors are kept apart: `socketError` is what went wrong on the socket, such as a refused
// connect, and `error` says whether the query itself failed. Reading SO_ERROR also clears it, so a
// second call does not see the same error again.
bool GetPendingError(SocketHandle socket, int& socketError, int& error) {
    int value = 0;
    socklen_t length = sizeof value;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &value, &length) != 0 ||
        length != sizeof value) {
        error = errno != 0 ? errno : ErrorBadArgument;
        return false;
    }
    socketError = value;
    error = 0;
    return true;
}

bool GetLocalEndpoint(SocketHandle socket, Endpoint& local, int& error) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        error = errno;
        return false;
    }
    if (!FromSockaddr(storage, length, local)) {
        error = ErrorBadArgument;
        return false;
    }
    error = 0;
    return true;
}

// Fails on a socket that is not connected.
bool GetPeerEndpoint(SocketHandle socket, Endpoint& peer, int& error) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        error = errno;
        return false;
    }
    if (!FromSockaddr(storage, length, peer)) {
        error = ErrorBadArgument;
        return false;
    }
    error = 0;
    return true;
}

// Done may cover only part of the data. If 600 of 1000 bytes were taken, the count is 600 and the
// caller has to send the other 400 itself.
IoResult SendBytes(SocketHandle socket, const void* bytes, size_t count) {
    if (bytes == nullptr && count > 0) return IoResult{IoStatus::Failed, 0, ErrorBadArgument};
    for (;;) {
        // MSG_NOSIGNAL: a peer that went away must give an error, not end the program.
        const ssize_t sent = ::send(socket, bytes, count, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        return TransferResult(sent, count);
    }
}

// Each call sends one datagram, and a count of 0 sends an empty one.
IoResult SendBytesTo(SocketHandle socket, const void* bytes, size_t count, const Endpoint& remote) {
    if (bytes == nullptr && count > 0) return IoResult{IoStatus::Failed, 0, ErrorBadArgument};
    const sockaddr_in address = ToSockaddr(remote);
    for (;;) {
        const ssize_t sent = ::sendto(socket, bytes, count, MSG_NOSIGNAL,
                                      reinterpret_cast<const sockaddr*>(&address), sizeof address);
        if (sent < 0 && errno == EINTR) continue;
        return TransferResult(sent, count);
    }
}

IoResult ReceiveBytes(SocketHandle socket, void* buffer, size_t size) {
    // Answered before recv, which would also return 0 for an empty buffer and make an open stream
    // look closed.
    if (size == 0) return IoResult{IoStatus::Done, 0, 0};
    if (buffer == nullptr) return IoResult{IoStatus::Failed, 0, ErrorBadArgument};
    for (;;) {
        const ssize_t received = ::recv(socket, buffer, size, 0);
        if (received < 0 && errno == EINTR) continue;
        if (received == 0) return IoResult{IoStatus::Closed, 0, 0};  // orderly close of a stream
        return TransferResult(received, size);
    }
}

// A result of 0 is Done, not Closed as in ReceiveBytes, because an empty datagram is valid. A
// datagram longer than `size` is cut to fit and the rest is dropped, so the buffer should hold the
// longest one expected.
IoResult ReceiveBytesFrom(SocketHandle socket, void* buffer, size_t size, Endpoint* from) {
    if (buffer == nullptr && size > 0) return IoResult{IoStatus::Failed, 0, ErrorBadArgument};
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    for (;;) {
        const ssize_t received =
            ::recvfrom(socket, buffer, size, 0, reinterpret_cast<sockaddr*>(&storage), &length);
        if (received < 0 && errno == EINTR) continue;
        IoResult io = TransferResult(received, size);
        if (io.status == IoStatus::Done && from != nullptr &&
            !FromSockaddr(storage, length, *from)) {
            *from = Endpoint{};
        }
        return io;
    }
}

}  // namespace platform::sockets
