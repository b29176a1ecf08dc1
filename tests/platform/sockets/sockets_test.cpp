/*
 * Checks the socket layer on the local machine: IPv4 text and name handling, interface listing, a
 * TCP stream and a UDP datagram. The TCP tests start from a Listener, whose endpoint carries the
 * port the system chose, and ConnectNonBlocking connects to that endpoint. Reads that expect data
 * wait for readiness first, so a result does not depend on timing. Addresses stay in network byte
 * order and are converted only where a test looks at their value.
 */
#include "platform/sockets/sockets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ps = platform::sockets;

namespace {

uint32_t Loopback() {
    uint32_t address = 0;
    EXPECT_TRUE(ps::ParseIpv4("127.0.0.1", address));
    return address;
}

// A listening socket on 127.0.0.1 at a port the system picks.
struct Listener {
    ps::SocketHandle handle = ps::InvalidSocket;
    ps::Endpoint endpoint;
    // Binding to port 0 lets the system choose, so the endpoint is read back after the bind to
    // learn the real port. The checks are EXPECT because ASSERT returns from the function, which a
    // constructor does not allow.
    Listener() {
        int error = 0;
        handle = ps::CreateTcpSocket(error);
        EXPECT_NE(handle, ps::InvalidSocket);
        EXPECT_TRUE(ps::BindSocket(handle, ps::Endpoint{Loopback(), 0}, error));
        EXPECT_TRUE(ps::ListenSocket(handle, 4, error));
        EXPECT_TRUE(ps::GetLocalEndpoint(handle, endpoint, error));
    }
    ~Listener() {
        int error = 0;
        if (handle != ps::InvalidSocket) ps::CloseSocket(handle, error);
    }
};

// Resetting the caller's handle makes a second call do nothing, so a handle is not closed twice.
void Close(ps::SocketHandle& handle) {
    int error = 0;
    if (handle != ps::InvalidSocket) {
        EXPECT_TRUE(ps::CloseSocket(handle, error));
    }
    handle = ps::InvalidSocket;
}

// Connects a non-blocking client the way the lobby transport does: connect, wait, read SO_ERROR.
ps::SocketHandle ConnectNonBlocking(const ps::Endpoint& to, int& pendingError) {
    int error = 0;
    ps::SocketHandle client = ps::CreateTcpSocket(error);
    // This must come before the connect, which would otherwise block until the attempt ends.
    EXPECT_TRUE(ps::SetNonBlocking(client, true, error));
    const ps::IoStatus status = ps::ConnectSocket(client, to, error);
    // An immediate success leaves 0, an immediate failure gives its own error, and a connect in
    // progress gives the error read after the wait. So 0 means connected, provided the checks here
    // passed.
    pendingError = 0;
    if (status == ps::IoStatus::WouldBlock) {
        // A socket becomes writable when the attempt ends, whether it worked or was refused, so
        // the pending error has to be read to tell which.
        EXPECT_EQ(ps::WaitWritable(client, 2000, error), ps::WaitStatus::Ready);
        EXPECT_TRUE(ps::GetPendingError(client, pendingError, error));
    } else if (status == ps::IoStatus::Failed) {
        pendingError = error;
    }
    return client;
}

ps::IoResult ReceiveWhenReady(ps::SocketHandle socket, void* buffer, size_t size) {
    int error = 0;
    // Without the wait, a non-blocking socket could answer WouldBlock simply because the data had
    // not arrived yet.
    EXPECT_EQ(ps::WaitReadable(socket, 2000, error), ps::WaitStatus::Ready);
    return ps::ReceiveBytes(socket, buffer, size);
}

}  // namespace

TEST(PlatformSocketsAddress, ParsesOnlyDottedQuads) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t hostOrder;
    };
    const Case cases[] = {
        {"127.0.0.1", true, 0x7F000001},
        {"0.0.0.0", true, 0},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"192.168.5.6", true, 0xC0A80506},
        {"256.1.1.1", false, 0},
        {"1.2.3", false, 0},
        {"1.2.3.4.5", false, 0},
        {"", false, 0},
        {"host.example", false, 0},
        {" 1.2.3.4", false, 0},
    };
    for (const Case& c : cases) {
        uint32_t address = 0xDEADBEEF;
        EXPECT_EQ(ps::ParseIpv4(c.text, address), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(ps::NetworkToHost32(address), c.hostOrder) << c.text;
        }
    }
    uint32_t unused = 0;
    EXPECT_FALSE(ps::ParseIpv4(nullptr, unused));
}

TEST(PlatformSocketsAddress, FormatsIntoBoundedBuffer) {
    const uint32_t address = ps::HostToNetwork32(0xC0A80506);
    char text[16];
    ASSERT_TRUE(ps::FormatIpv4(address, text, sizeof text));
    EXPECT_STREQ(text, "192.168.5.6");
    char small[11];  // one byte short for the terminator
    EXPECT_FALSE(ps::FormatIpv4(address, small, sizeof small));
    // A failed call must leave an empty string and not a cut-off address that still looks valid.
    EXPECT_STREQ(small, "");
}

TEST(PlatformSocketsAddress, ResolvesNumericAndLocalNamesWithoutTheNetwork) {
    uint32_t address = 0;
    int error = 0;
    ASSERT_TRUE(ps::ResolveIpv4("127.0.0.1", address, error));
    EXPECT_EQ(address, Loopback());
    ASSERT_TRUE(ps::ResolveIpv4("localhost", address, error));
    // Only the first octet is checked, because the whole 127 block is loopback and the name may
    // map to another address in it.
    EXPECT_EQ(ps::NetworkToHost32(address) >> 24, 127u);
    EXPECT_FALSE(ps::ResolveIpv4("", address, error));
    EXPECT_EQ(error, ps::ErrorNameNotResolved);
    char name[256];
    EXPECT_TRUE(ps::GetHostName(name, sizeof name, error));
    EXPECT_GT(std::strlen(name), 0u);
}

TEST(PlatformSocketsAddress, ListsTheLoopbackInterfaceWithItsMask) {
    ps::InterfaceAddress list[32];
    size_t count = 0;
    int error = 0;
    ASSERT_TRUE(ps::ListIpv4Interfaces(list, 32, count, error));
    // The loop below indexes the list up to count, so a count above the capacity must stop the
    // test here.
    ASSERT_LE(count, 32u);
    bool sawLoopback = false;
    for (size_t i = 0; i < count; ++i) {
        if (list[i].address == Loopback()) {
            sawLoopback = true;
            EXPECT_EQ(ps::NetworkToHost32(list[i].netmask), 0xFF000000u);
        }
    }
    EXPECT_TRUE(sawLoopback);
    // A capacity of 1 never writes more than one entry.
    ASSERT_TRUE(ps::ListIpv4Interfaces(list, 1, count, error));
    EXPECT_LE(count, 1u);
}

TEST(PlatformSocketsTcp, NonBlockingStreamOverLoopback) {
    Listener listener;
    int pending = -1;
    // The connect can complete before anything accepts it, because the system finishes the
    // handshake and queues the connection on the listener.
    ps::SocketHandle client = ConnectNonBlocking(listener.endpoint, pending);
    EXPECT_EQ(pending, 0);
    int error = 0;
    EXPECT_TRUE(ps::SetNoDelay(client, true, error));

    ps::SocketHandle server = ps::InvalidSocket;
    ps::Endpoint peer;
    // The listener is left blocking, and the client is already connected, so this returns with
    // that connection.
    ASSERT_EQ(ps::AcceptSocket(listener.handle, server, &peer, error), ps::IoStatus::Done);
    EXPECT_EQ(peer.address, Loopback());

    ps::Endpoint clientsPeer;
    ASSERT_TRUE(ps::GetPeerEndpoint(client, clientsPeer, error));
    EXPECT_EQ(clientsPeer.address, Loopback());
    EXPECT_EQ(clientsPeer.port, listener.endpoint.port);

    // Nothing waiting: a non-blocking receive says so instead of blocking or reporting a close.
    char buffer[64];
    EXPECT_EQ(ps::ReceiveBytes(client, buffer, sizeof buffer).status, ps::IoStatus::WouldBlock);

    const char hello[] = "hello";
    // The length of 5 leaves out the terminator, so the receiver must build its string from the
    // count.
    ps::IoResult sent = ps::SendBytes(client, hello, 5);
    ASSERT_EQ(sent.status, ps::IoStatus::Done);
    EXPECT_EQ(sent.count, 5u);
    ps::IoResult got = ReceiveWhenReady(server, buffer, sizeof buffer);
    ASSERT_EQ(got.status, ps::IoStatus::Done);
    ASSERT_EQ(got.count, 5u);
    EXPECT_EQ(std::string(buffer, got.count), "hello");

    // An orderly close is reported as Closed, distinct from "nothing yet".
    Close(server);
    EXPECT_EQ(ReceiveWhenReady(client, buffer, sizeof buffer).status, ps::IoStatus::Closed);

    // Writing to a closed peer fails with an error; it must not raise a signal.
    ps::IoResult late{ps::IoStatus::Done, 0, 0};
    // The first sends after the close may still succeed, since the system only buffers them and
    // the peer's reset comes back later. The loop therefore sends until one fails, at most 50
    // times.
    for (int i = 0; i < 50 && late.status != ps::IoStatus::Failed; ++i) {
        late = ps::SendBytes(client, hello, 5);
    }
    EXPECT_EQ(late.status, ps::IoStatus::Failed);
    EXPECT_NE(late.error, 0);
    Close(client);
}

TEST(PlatformSocketsTcp, RefusedConnectIsReportedThroughThePendingError) {
    ps::Endpoint unused;
    {
        // The endpoint is copied out before the block ends, where the destructor closes the socket
        // and frees the port.
        Listener closedAgain;  // take a free port, then close it so nothing listens there
        unused = closedAgain.endpoint;
    }
    int pending = 0;
    ps::SocketHandle client = ConnectNonBlocking(unused, pending);
    // The refusal may come from the connect itself or only after the wait; the helper reports both
    // here.
    EXPECT_NE(pending, 0);
    Close(client);
}

TEST(PlatformSocketsTcp, AcceptOnAnIdleNonBlockingListenerWouldBlock) {
    Listener listener;
    int error = 0;
    ASSERT_TRUE(ps::SetNonBlocking(listener.handle, true, error));
    // The made-up handle shows that a call which accepts nothing still overwrites it with
    // InvalidSocket.
    ps::SocketHandle accepted = 123;
    EXPECT_EQ(ps::AcceptSocket(listener.handle, accepted, nullptr, error),
              ps::IoStatus::WouldBlock);
    EXPECT_EQ(accepted, ps::InvalidSocket);
    // A timeout of 0 only asks for the present state and does not wait.
    EXPECT_EQ(ps::WaitReadable(listener.handle, 0, error), ps::WaitStatus::TimedOut);
}

TEST(PlatformSocketsUdp, DatagramBetweenTwoLoopbackSockets) {
    int error = 0;
    ps::SocketHandle receiver = ps::CreateUdpSocket(error);
    ps::SocketHandle sender = ps::CreateUdpSocket(error);
    ASSERT_NE(receiver, ps::InvalidSocket);
    ASSERT_NE(sender, ps::InvalidSocket);
    ASSERT_TRUE(ps::BindSocket(receiver, ps::Endpoint{Loopback(), 0}, error));
    // The sender is bound as well, so its port is known before it sends and can be compared with
    // the source the receiver reports.
    ASSERT_TRUE(ps::BindSocket(sender, ps::Endpoint{Loopback(), 0}, error));
    ps::Endpoint to;
    ps::Endpoint from;
    ASSERT_TRUE(ps::GetLocalEndpoint(receiver, to, error));
    ASSERT_TRUE(ps::GetLocalEndpoint(sender, from, error));

    const unsigned char datagram[] = {1, 2, 0xFF, 4};
    ps::IoResult sent = ps::SendBytesTo(sender, datagram, sizeof datagram, to);
    ASSERT_EQ(sent.status, ps::IoStatus::Done);
    EXPECT_EQ(sent.count, sizeof datagram);

    unsigned char buffer[16];
    ps::Endpoint source;
    ASSERT_EQ(ps::WaitReadable(receiver, 2000, error), ps::WaitStatus::Ready);
    ps::IoResult got = ps::ReceiveBytesFrom(receiver, buffer, sizeof buffer, &source);
    ASSERT_EQ(got.status, ps::IoStatus::Done);
    // The buffer is larger than the datagram, so the count of 4 shows where the message ended, and
    // it must be right before the bytes are compared.
    ASSERT_EQ(got.count, sizeof datagram);
    EXPECT_EQ(std::memcmp(buffer, datagram, sizeof datagram), 0);
    EXPECT_EQ(source.port, from.port);
    Close(sender);
    Close(receiver);
}
