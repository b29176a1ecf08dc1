// The TCP and UDP byte transports over real sockets on the loopback address.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lobby/transport/address.h"
#include "lobby/transport/socket.h"
#include "lobby/transport/tcp_protocol.h"
#include "tests/lobby/elements/elements_test_support.h"
#include "tests/lobby/transport/transport_test_support.h"

namespace ps = platform::sockets;
using lobbytest::LoopbackServer;
using lobbytest::PumpUntil;

namespace {

// Byte i is the low byte of (i * 31 + seed) ^ (i >> 8). Without the second part the bytes would
// repeat every 256, and a lost or swapped block could go unseen. With seed 1, byte 0 is 1 and byte
// 256 is 0.
std::vector<uint8_t> Pattern(size_t count, unsigned seed) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((i * 31 + seed) ^ (i >> 8));
    return bytes;
}

// Peek copies the bytes and leaves them in the FIFO, so counts checked after this call still
// include them.
std::vector<uint8_t> FifoBytes(const clFifo& fifo) {
    std::vector<uint8_t> bytes(fifo.Count());
    EXPECT_TRUE(fifo.Peek(fifo.Count(), bytes.data()));
    return bytes;
}

class LobbyTransportTcp : public lobbytest::CountingAllocatorTest {};

}  // namespace

TEST_F(LobbyTransportTcp, CarriesBytesBothWaysAndKeepsWhatCameBeforeAClose) {
    LoopbackServer server;
    ASSERT_TRUE(server.Ok());
    clTCPClient tcp;
    ASSERT_TRUE(tcp.Connect("127.0.0.1", server.Port()));
    EXPECT_TRUE(tcp.IsConnected());
    ASSERT_TRUE(server.Accept());

    char peer[AddressTextSize];
    uint16_t port = 0;
    ASSERT_TRUE(tcp.GetPeerName(peer, port));
    EXPECT_STREQ(peer, "127.0.0.1");
    EXPECT_EQ(port, server.Port());

    // Out: a 2500-byte send goes out in pieces and arrives whole.
    const std::vector<uint8_t> out = Pattern(2500, 1);
    ASSERT_TRUE(tcp.Send(out.data(), 2500));
    // An empty FIFO right after Send means the socket took all 2500 bytes and no later flush is
    // needed.
    EXPECT_EQ(tcp.SendFifo().Count(), 0u);
    ASSERT_TRUE(
        PumpUntil([&] { server.ReadAvailable(5); }, [&] { return server.RawBytes() >= 2500; }));
    EXPECT_EQ(server.Stream(), out);

    // In: one Receive call takes everything waiting, more than one 1000-byte piece.
    const std::vector<uint8_t> in = Pattern(2500, 2);
    ASSERT_TRUE(server.SendRaw(in));
    // Receive must succeed on each pass, including those that find only part of the bytes or
    // nothing yet.
    ASSERT_TRUE(PumpUntil([&] { EXPECT_TRUE(tcp.Receive()); },
                          [&] { return tcp.ReceiveFifo().Count() == 2500; }));
    EXPECT_EQ(FifoBytes(tcp.ReceiveFifo()), in);

    // The peer closes with bytes still on the way: they stay readable and the error is -1.
    const std::vector<uint8_t> last = Pattern(10, 3);
    ASSERT_TRUE(server.SendRaw(last));
    server.CloseClient();
    // The result of Receive is left unchecked here because the call that meets the close may
    // itself fail; the loop ends on the error instead.
    ASSERT_TRUE(PumpUntil([&] { tcp.Receive(); }, [&] { return tcp.Error() != 0; }));
    EXPECT_EQ(tcp.Error(), SocketErrorPeerClosed);
    // The error sticks: another Receive fails as well, yet it does not drop the bytes already in
    // the FIFO.
    EXPECT_FALSE(tcp.Receive());
    // 2500 bytes from the earlier send, which FifoBytes only peeked at, plus the last 10.
    EXPECT_EQ(tcp.ReceiveFifo().Count(), 2510u);

    EXPECT_TRUE(tcp.Close());
    EXPECT_FALSE(tcp.IsConnected());
}

TEST_F(LobbyTransportTcp, ARefusedConnectClosesTheSocketAgain) {
    uint16_t closedPort = 0;
    {
        // The server binds to port 0, so the system picks a free port. Its destructor closes the
        // listener at the end of the block, which leaves a port number that nobody listens on.
        LoopbackServer gone;
        closedPort = gone.Port();
    }
    clTCPClient tcp;
    EXPECT_FALSE(tcp.Connect("127.0.0.1", closedPort));
    EXPECT_FALSE(tcp.IsConnected());
    EXPECT_FALSE(tcp.Socket().IsOpen());
    EXPECT_NE(tcp.Error(), 0);
}

TEST_F(LobbyTransportTcp, APeerThatNeverAnswersEndsTheConnectAfterTheWait) {
    // A listener with a full backlog lets further handshakes hang.
    int error = 0;
    ps::SocketHandle listener = ps::CreateTcpSocket(error);
    ASSERT_TRUE(ps::BindSocket(listener, ps::Endpoint{lobbytest::LoopbackAddress(), 0}, error));
    ASSERT_TRUE(ps::ListenSocket(listener, 0, error));
    ps::Endpoint endpoint;
    ASSERT_TRUE(ps::GetLocalEndpoint(listener, endpoint, error));
    std::vector<ps::SocketHandle> fillers;
    // This setting outlives the clients made below, so it is put back after the loop. 150 ms keeps
    // the one attempt that hangs short.
    SetConnectWaitMs(150);
    bool hung = false;
    // How many handshakes fit into a backlog of 0 depends on the system, so the loop goes on until
    // one hangs, at most 8 times.
    for (int attempt = 0; attempt < 8 && !hung; ++attempt) {
        clTCPClient tcp;
        if (!tcp.Connect("127.0.0.1", endpoint.port)) {
            hung = true;
            EXPECT_EQ(tcp.Error(), ps::ErrorTimedOut);
            EXPECT_FALSE(tcp.Socket().IsOpen());
        } else {
            // Keep the connection in the backlog with a socket of our own.
            ps::SocketHandle filler = ps::CreateTcpSocket(error);
            // Non-blocking, so that a filler which itself meets a full backlog does not stall the
            // test. Its connect result does not matter and is not checked.
            ps::SetNonBlocking(filler, true, error);
            ps::ConnectSocket(filler, endpoint, error);
            fillers.push_back(filler);
        }
    }
    // A negative value brings back the default wait.
    SetConnectWaitMs(-1);
    EXPECT_EQ(ConnectWaitMs(), DefaultConnectWaitMs);
    for (ps::SocketHandle filler : fillers) ps::CloseSocket(filler, error);
    ps::CloseSocket(listener, error);
    EXPECT_TRUE(hung) << "the system accepted every handshake";
}

TEST_F(LobbyTransportTcp, BytesTheSocketCannotTakeWaitInOrder) {
    LoopbackServer server;
    ASSERT_TRUE(server.Ok());
    clTCPClient tcp;
    ASSERT_TRUE(tcp.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Accept());

    // The server reads nothing until the socket buffers are full and bytes wait in the FIFO.
    std::vector<uint8_t> accepted;
    unsigned seed = 0;
    // The bound of 2000 blocks, about 131 MB, ends the loop even if the system keeps making room.
    // Each block gets its own seed, so swapped blocks would differ from the expected stream.
    while (tcp.SendFifo().Count() == 0 && seed < 2000) {
        const std::vector<uint8_t> block = Pattern(65536, ++seed);
        // Only blocks that Send accepted count towards the expected stream.
        if (tcp.Send(block.data(), static_cast<uint32_t>(block.size()))) {
            accepted.insert(accepted.end(), block.begin(), block.end());
        }
    }
    ASSERT_GT(tcp.SendFifo().Count(), 0u);
    // Later sends queue behind the waiting bytes, even small ones.
    for (int i = 0; i < 3; ++i) {
        const std::vector<uint8_t> block = Pattern(700, ++seed);
        ASSERT_TRUE(tcp.Send(block.data(), 700));
        accepted.insert(accepted.end(), block.begin(), block.end());
    }
    // Both halves of the step are needed: reading at the server frees room in the socket buffers,
    // and FlushSend moves waiting bytes into that room.
    ASSERT_TRUE(PumpUntil(
        [&] {
            EXPECT_TRUE(tcp.FlushSend());
            server.ReadAvailable(1);
        },
        [&] { return server.RawBytes() == accepted.size(); }));
    EXPECT_EQ(tcp.SendFifo().Count(), 0u);
    EXPECT_TRUE(server.Stream() == accepted) << "bytes arrived out of order";
}

TEST_F(LobbyTransportTcp, ReceiveTimeOutCountsWholeSecondsWithoutData) {
    // Declared first, so the fake clock is in place before the client connects and is removed only
    // after the client is destroyed.
    lobbytest::FakeCalendar calendar;
    LoopbackServer server;
    ASSERT_TRUE(server.Ok());
    clTCPClient tcp;
    tcp.SetReceiveTimeout(180);
    ASSERT_TRUE(tcp.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Accept());

    // Exactly 180 seconds of silence is still within the limit; the 181st second is what fails
    // below.
    calendar.Advance(180);
    EXPECT_TRUE(tcp.Receive());
    const uint8_t ping = 1;
    ASSERT_TRUE(server.SendRaw(&ping, 1));  // data restarts the count
    ASSERT_TRUE(PumpUntil([&] { tcp.Receive(); }, [&] { return tcp.ReceiveFifo().Count() == 1; }));
    // Had the ping not restarted the count, 360 seconds would have passed by now and this Receive
    // would fail.
    calendar.Advance(180);
    EXPECT_TRUE(tcp.Receive());
    calendar.Advance(1);
    EXPECT_FALSE(tcp.Receive());
    EXPECT_EQ(tcp.Error(), TransportErrorReceiveTimeout);
    // A new connect clears the error and the bytes of the old link.
    ASSERT_TRUE(tcp.Connect("127.0.0.1", server.Port()));
    EXPECT_EQ(tcp.Error(), 0);
    // The ping byte was never taken out, so the FIFO held one byte until the new connect emptied
    // it.
    EXPECT_EQ(tcp.ReceiveFifo().Count(), 0u);
}

TEST_F(LobbyTransportTcp, UdpSocketSendsWholeDatagramsAndReportsABindFailure) {
    char local[AddressTextSize] = "127.0.0.1";
    ASSERT_TRUE(GetLocalAddress(local));
    int error = 0;
    ps::SocketHandle receiver = ps::CreateUdpSocket(error);
    ASSERT_TRUE(ps::BindSocket(receiver, ps::Endpoint{lobbytest::LoopbackAddress(), 0}, error));
    ps::Endpoint to;
    ASSERT_TRUE(ps::GetLocalEndpoint(receiver, to, error));

    clUDPSocket udp;
    // The third argument is the local port to bind, as the clash below shows; 0 leaves the choice
    // to the system.
    ASSERT_TRUE(udp.Open("127.0.0.1", to.port, 0, false));
    EXPECT_EQ(udp.State(), clUDPSocket::StateOpen);
    const uint8_t datagram[] = {9, 8, 7, 0xFF, 5};
    ASSERT_TRUE(udp.SendTo(datagram, sizeof datagram, "127.0.0.1", to.port));
    uint8_t buffer[16];
    ASSERT_EQ(ps::WaitReadable(receiver, 2000, error), ps::WaitStatus::Ready);
    // One call returns one datagram. The 16-byte buffer is larger than the 5 bytes sent, so
    // surplus bytes would show in the comparison.
    const ps::IoResult got = ps::ReceiveBytesFrom(receiver, buffer, sizeof buffer, nullptr);
    ASSERT_EQ(got.status, ps::IoStatus::Done);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + got.count),
              std::vector<uint8_t>(datagram, datagram + sizeof datagram));

    // The receiver's port is taken: binding a second socket there fails.
    clUDPSocket clash;
    EXPECT_FALSE(clash.Open("127.0.0.1", 1, to.port, false));
    EXPECT_EQ(clash.State(), clUDPSocket::StateClosed);
    EXPECT_NE(clash.Error(), 0);
    EXPECT_TRUE(udp.Close());
    EXPECT_EQ(udp.State(), clUDPSocket::StateClosed);
    // Closed only now, because the receiver has to hold its port while the clash is tested.
    ps::CloseSocket(receiver, error);
}
