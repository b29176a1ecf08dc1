// Session transport over real UDP sockets (non-blocking, IPv4).

#include <sys/socket.h>

#include <cerrno>

#include "platform/session/session.h"
#include "platform/sockets/sockets.h"

namespace platform::session {
namespace {

namespace ps = platform::sockets;

bool IsLoopback(uint32_t networkOrder) {
    return (ps::NetworkToHost32(networkOrder) >> 24) == 127;
}

// Owns the socket it is given and closes it on destruction.
class UdpTransport final : public Transport {
public:
    UdpTransport(ps::SocketHandle socket, PeerAddress local) : socket_(socket), local_(local) {}
    ~UdpTransport() override {
        int error = 0;
        ps::CloseSocket(socket_, error);
    }

    TransportStatus SendTo(const PeerAddress& to, const uint8_t* data, size_t size) override {
        const ps::IoResult io =
            ps::SendBytesTo(socket_, data, size, ps::Endpoint{to.address, to.port});
        return Map(io);
    }

    // `size` and `from` are written only on Done. An empty datagram is also Done, with a size of
    // 0.
    TransportStatus ReceiveFrom(uint8_t* buffer, size_t capacity, size_t& size,
                                PeerAddress& from) override {
        ps::Endpoint source;
        const ps::IoResult io = ps::ReceiveBytesFrom(socket_, buffer, capacity, &source);
        const TransportStatus status = Map(io);
        if (status == TransportStatus::Done) {
            size = io.count;
            from = PeerAddress{source.address, source.port};
        }
        return status;
    }

    PeerAddress LocalAddress() const override { return local_; }

    // Returns the bound address if there is one, otherwise the first suitable entry in the
    // system's order, looking at no more than 16. Loopback remains when listing fails or finds
    // nothing else.
    uint32_t AdvertisedAddress() const override {
        if (local_.address != 0) return local_.address;
        // Bound to every interface: the first address that another machine can reach.
        ps::InterfaceAddress interfaces[16];
        size_t count = 0;
        int error = 0;
        if (ps::ListIpv4Interfaces(interfaces, 16, count, error)) {
            for (size_t i = 0; i < count; ++i) {
                if (interfaces[i].address != 0 && !IsLoopback(interfaces[i].address)) {
                    return interfaces[i].address;
                }
            }
        }
        return LoopbackAddress();
    }

    int LastError() const override { return lastError_; }

private:
    // WouldBlock is a normal outcome and leaves lastError_ alone. A success does not clear it
    // either, so it describes the latest failure, not the latest call.
    TransportStatus Map(const ps::IoResult& io) {
        switch (io.status) {
            case ps::IoStatus::Done:
                return TransportStatus::Done;
            case ps::IoStatus::WouldBlock:
                return TransportStatus::WouldBlock;
            default:
                lastError_ = io.error;
                return TransportStatus::Failed;
        }
    }

    ps::SocketHandle socket_;
    PeerAddress local_;
    int lastError_ = 0;
};

}  // namespace

// Each step runs only if those before it succeeded, so `error` keeps the code of the first
// failure.
std::unique_ptr<Transport> UdpTransportFactory::OpenTransport(uint16_t port, int& error) {
    ps::SocketHandle socket = ps::CreateUdpSocket(error);
    if (socket == ps::InvalidSocket) return nullptr;
    int closeError = 0;
    const int on = 1;
    ps::Endpoint local{bindAddress_, port};
    bool ok = ps::SetNonBlocking(socket, true, error);
    // Broadcasting must be switched on for enumeration on the local network to leave at all.
    if (ok && ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        error = errno;
        ok = false;
    }
    // With port 0 the system picks one while binding, so the endpoint is read back afterwards to
    // learn the real port.
    ok = ok && ps::BindSocket(socket, local, error) && ps::GetLocalEndpoint(socket, local, error);
    if (!ok) {
        // Closing gets its own error variable, because a successful CloseSocket would set `error`
        // to 0 and hide why opening failed.
        ps::CloseSocket(socket, closeError);
        return nullptr;
    }
    return std::make_unique<UdpTransport>(socket, PeerAddress{local.address, local.port});
}

}  // namespace platform::session
