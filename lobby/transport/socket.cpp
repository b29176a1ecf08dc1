/*
 * Wraps one platform socket handle and turns the platform's status codes into a bool or a byte
 * count plus a stored last error. A socket is created first, because resolving an address for
 * Bind, Connect or SendTo uses the kind that creation stored. Operations finish through Succeeded
 * or Failed, so the last error describes the latest one; a closed peer is the exception, recorded
 * directly by Receive. Close resets both handle and kind, after which the object can be created
 * again.
 */
#include "lobby/transport/socket.h"

#include <climits>

namespace ps = platform::sockets;

namespace {
int g_connectWaitMs = DefaultConnectWaitMs;
}  // namespace

void SetConnectWaitMs(int milliseconds) {
    // Zero is kept as a valid wait; only negative values fall back, so -1 gives 5000.
    g_connectWaitMs = milliseconds < 0 ? DefaultConnectWaitMs : milliseconds;
}

int ConnectWaitMs() {
    return g_connectWaitMs;
}

clSocket::~clSocket() {
    if (IsOpen()) Close();
}

bool clSocket::Create(std::uint8_t kind) {
    // The assignment below would otherwise lose an open handle without closing it.
    if (IsOpen()) Close();
    int error = 0;
    handle_ = kind == SocketKindTcp ? ps::CreateTcpSocket(error) : ps::CreateUdpSocket(error);
    if (handle_ == ps::InvalidSocket) return Failed(error);
    kind_ = kind;
    return Succeeded();
}

bool clSocket::CreateTcp() {
    return Create(SocketKindTcp);
}
bool clSocket::CreateUdp() {
    return Create(SocketKindUdp);
}

bool clSocket::Bind(const char* host, std::uint16_t port) {
    ps::Endpoint local;
    int error = 0;
    if (!ResolveHostPort(kind_, host, port, local, error)) return Failed(error);
    if (!ps::BindSocket(handle_, local, error)) return Failed(error);
    return Succeeded();
}

bool clSocket::Connect(const char* host, std::uint16_t port) {
    ps::Endpoint remote;
    int error = 0;
    if (!ResolveHostPort(kind_, host, port, remote, error)) return Failed(error);
    const ps::IoStatus status = ps::ConnectSocket(handle_, remote, error);
    if (status == ps::IoStatus::Done) return Succeeded();
    if (status != ps::IoStatus::WouldBlock) return Failed(error);
    // In progress: wait for the socket to become writable, then ask how the connect ended.
    const ps::WaitStatus wait = ps::WaitWritable(handle_, g_connectWaitMs, error);
    // A failed connect leaves the handle open here; closing it is up to the caller.
    if (wait == ps::WaitStatus::TimedOut) return Failed(ps::ErrorTimedOut);
    if (wait != ps::WaitStatus::Ready) return Failed(error);
    // Writable only means that the attempt has ended. A refused connect gets here too, and its
    // error is found in the pending error.
    int pending = 0;
    if (!ps::GetPendingError(handle_, pending, error)) return Failed(error);
    if (pending != 0) return Failed(pending);
    return Succeeded();
}

std::int32_t clSocket::Send(const void* bytes, std::uint32_t count) {
    // The count comes back as a signed 32-bit value with -1 for failure, so a larger request could
    // not be reported.
    if (count > static_cast<std::uint32_t>(INT32_MAX)) {
        Failed(ps::ErrorBadArgument);
        return -1;
    }
    const ps::IoResult io = ps::SendBytes(handle_, bytes, count);
    if (io.status != ps::IoStatus::Done) {
        Failed(io.error);
        return -1;
    }
    Succeeded();
    return static_cast<std::int32_t>(io.count);
}

std::int32_t clSocket::SendTo(const void* bytes, std::uint32_t count, const char* host,
                              std::uint16_t port) {
    ps::Endpoint remote;
    int error = 0;
    if (count > static_cast<std::uint32_t>(INT32_MAX) ||
        !ResolveHostPort(kind_, host, port, remote, error)) {
        // An oversized count gets here with error still 0, which Failed turns into
        // ErrorBadArgument; a failed resolve brings its own error.
        Failed(error);
        return -1;
    }
    const ps::IoResult io = ps::SendBytesTo(handle_, bytes, count, remote);
    if (io.status != ps::IoStatus::Done) {
        Failed(io.error);
        return -1;
    }
    Succeeded();
    return static_cast<std::int32_t>(io.count);
}

std::int32_t clSocket::Receive(void* buffer, std::uint32_t size) {
    if (size > static_cast<std::uint32_t>(INT32_MAX)) {
        Failed(ps::ErrorBadArgument);
        return -1;
    }
    const ps::IoResult io = ps::ReceiveBytes(handle_, buffer, size);
    switch (io.status) {
        case ps::IoStatus::Done:
            Succeeded();
            return static_cast<std::int32_t>(io.count);
        case ps::IoStatus::WouldBlock:
            Succeeded();  // nothing waiting is not an error
            // Callers tell the two cases apart by sign: 0 means try later, -1 means look at
            // LastError.
            return 0;
        case ps::IoStatus::Closed:
            lastError_ = SocketErrorPeerClosed;
            return -1;
        case ps::IoStatus::Failed:
            break;
    }
    Failed(io.error);
    return -1;
}

bool clSocket::GetPeerName(char* text, std::uint16_t& port, std::size_t capacity) {
    ps::Endpoint peer;
    int error = 0;
    if (!ps::GetPeerEndpoint(handle_, peer, error)) return Failed(error);
    if (text == nullptr || !ps::FormatIpv4(peer.address, text, capacity)) {
        return Failed(ps::ErrorBadArgument);
    }
    // Written only on success, so the caller's port is untouched after a failure.
    port = peer.port;
    return Succeeded();
}

bool clSocket::Close() {
    int error = 0;
    const bool closed = ps::CloseSocket(handle_, error);
    // The system releases the handle even when close reports an error; keeping it would let a
    // later close hit whatever socket reuses the number.
    handle_ = ps::InvalidSocket;
    kind_ = SocketKindNone;
    return closed ? Succeeded() : Failed(error);
}

bool clSocket::SetNonBlocking(std::uint32_t flag) {
    int error = 0;
    // The mask comes before the test: 0x100 switches the mode off, 0x101 switches it on.
    const bool on = (flag & 0xFF) != 0;
    if (!ps::SetNonBlocking(handle_, on, error)) return Failed(error);
    return Succeeded();
}

bool clSocket::SetNoDelay(std::uint32_t flag) {
    int error = 0;
    if (!ps::SetNoDelay(handle_, (flag & 0xFF) != 0, error)) return Failed(error);
    return Succeeded();
}
