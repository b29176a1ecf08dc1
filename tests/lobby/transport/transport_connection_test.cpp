// Transport connections and server connections against a small service on the loopback address:
// frames cut from the stream however the reads split or merge them, sending, keep-alive and
// time-out on a hand-turned clock, a dropped link, malformed frames, and the UDP side channel.
#include "lobby/transport/transport_connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lobby/elements/message_types.h"
#include "lobby/transport/address.h"
#include "lobby/transport/server_connection.h"
#include "tests/lobby/elements/elements_test_support.h"
#include "tests/lobby/transport/transport_test_support.h"

namespace ps = platform::sockets;
using lobbytest::FrameOf;
using lobbytest::LoopbackServer;
using lobbytest::PumpUntil;
using lobbytest::ServiceFrame;

namespace {

// Runs real client connections against a loopback service. The test plays the server, writing raw
// bytes and reading back decoded messages, while the client moves data when Pump is called, or
// IsConnected on a CConnection. PumpUntil repeats such a step until a condition holds, because the
// arrival of bytes cannot be foreseen. Received frames stay undecoded until a message is taken,
// and whoever takes it deletes it. Tests about time set up the FakeCalendar before they open a
// connection, and only the flood test needs a second thread.
class LobbyTransportConnection : public lobbytest::CountingAllocatorTest {
protected:
    // A TCP-only connection as the client makes them, connected to `server` and accepted there.
    clTransportConnection* Open(LoopbackServer& server, uint32_t keepAlive = 30,
                                uint32_t receiveTimeout = 180) {
        // These are EXPECT checks because ASSERT needs a function that returns void. The caller
        // owns the returned connection.
        EXPECT_TRUE(server.Ok());
        clTransportConnection* connection =
            clTransportConnection::Create(TransportFlagsTcpOnly, keepAlive, 4, 1, receiveTimeout);
        EXPECT_NE(connection, nullptr);
        EXPECT_TRUE(connection->Connect("127.0.0.1", server.Port(), 0));
        // The system completes the handshake from the listen backlog, so Connect can succeed
        // before Accept runs and one thread is enough for both ends.
        EXPECT_TRUE(server.Accept());
        return connection;
    }
};

// The placeholder survives both for a message that is not a service message and for a service
// message without a first text element, so it differs from a text that is present but empty.
std::string FirstText(const clMessage* message) {
    std::string text = "(no text)";
    if (auto* service = dynamic_cast<const clRNMessage*>(message))
        service->Body().ReadString(0, text);
    return text;
}

// Takes every waiting message and returns the first text of each.
std::vector<std::string> TakeTexts(clTransportConnection& connection) {
    std::vector<std::string> texts;
    // A null ends the loop, but it does not prove that the queue is empty: NextMessage also
    // returns null after it has consumed a UDP id answer itself.
    while (clMessage* message = connection.NextMessage()) {
        texts.push_back(FirstText(message));
        delete message;
    }
    return texts;
}

// Builds the frame through the real encoder, so its size is the text plus 8 bytes: a 6-byte
// header, the element mark and the terminator. The message is only needed until its bytes are
// copied out.
std::vector<uint8_t> TextFrame(uint8_t type, const std::string& text) {
    clDataList body;
    body.AddString(text.c_str());
    clRNMessage* message = clRNMessage::Create(type, 0, 4, 1, &body);
    std::vector<uint8_t> frame = FrameOf(*message);
    delete message;
    return frame;
}

}  // namespace

// The four frames are 9, 20, 8 and 6 bytes long, so the stream has 43 bytes and is cut at 1 to 42.
// One connection serves every round, so a byte left over from one split would spoil the next.
TEST_F(LobbyTransportConnection, FramesAreCutAtEverySplitOfTheStream) {
    LoopbackServer server;
    std::unique_ptr<clTransportConnection> connection(Open(server));
    const std::vector<std::vector<uint8_t>> frames = {
        TextFrame(19, "a"), TextFrame(102, "second frame"), TextFrame(1, ""),
        std::vector<uint8_t>{0, 0, 6, 0, 58, 0x41}};  // an empty body: a frame of the header alone
    std::vector<uint8_t> stream;
    std::vector<size_t> ends;
    for (const auto& frame : frames) {
        stream.insert(stream.end(), frame.begin(), frame.end());
        ends.push_back(stream.size());
    }
    for (size_t split = 1; split < stream.size(); ++split) {
        // Counts the frames that end at or before the split. The ends are 9, 29, 37 and 43: a
        // split at 29 completes two frames, and a split at 30 still only two.
        size_t complete = 0;
        while (complete < ends.size() && ends[complete] <= split) ++complete;
        ASSERT_TRUE(server.SendRaw(stream.data(), split));
        // Until the rest arrives, exactly the complete frames can be taken; nothing is decoded
        // before it is taken.
        ASSERT_TRUE(PumpUntil([&] { ASSERT_TRUE(connection->Pump()); },
                              [&] {
                                  // The byte count is needed besides the frame count. At a split
                                  // of 12 one frame is complete after 9 bytes, and the round must
                                  // not go on until the other 3 have arrived. It also shows that
                                  // complete frames keep their bytes in the FIFO until they are
                                  // taken.
                                  return connection->Tcp()->ReceiveFifo().Count() == split &&
                                         connection->WaitingMessages() == complete;
                              }))
            << "split at " << split;
        ASSERT_TRUE(server.SendRaw(stream.data() + split, stream.size() - split));
        // An ASSERT inside a lambda leaves only the lambda, so the outer ASSERT on PumpUntil is
        // what ends the test.
        ASSERT_TRUE(PumpUntil([&] { ASSERT_TRUE(connection->Pump()); },
                              [&] { return connection->WaitingMessages() == frames.size(); }))
            << "split at " << split;
        EXPECT_EQ(TakeTexts(*connection),
                  (std::vector<std::string>{"a", "second frame", "", "(no text)"}))
            << "split at " << split;
    }
}

TEST_F(LobbyTransportConnection, LargeFramesAndManyFramesInOneRead) {
    LoopbackServer server;
    std::unique_ptr<clTransportConnection> connection(Open(server));
    const std::string big(5000, 'b');  // spans several 1000-byte receive pieces
    std::vector<uint8_t> stream;
    for (int i = 0; i < 20; ++i) {
        // Seven small frames, m0 to m6, stand before the big one and twelve stand behind it.
        const std::vector<uint8_t> frame = TextFrame(20, i == 7 ? big : "m" + std::to_string(i));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // The big frame's header arrives alone first, then everything else at once.
    const size_t bigStart = stream.size() - 12 * TextFrame(20, "m10").size() - (big.size() + 8);
    // This sends 71 bytes: the seven 10-byte frames and one byte of the big frame. Seven messages
    // wait, while the eighth does not yet have its whole length field.
    ASSERT_TRUE(server.SendRaw(stream.data(), bigStart + 3));
    ASSERT_TRUE(
        PumpUntil([&] { connection->Pump(); }, [&] { return connection->WaitingMessages() == 7; }));
    ASSERT_TRUE(server.SendRaw(stream.data() + bigStart + 3, stream.size() - bigStart - 3));
    // The seven earlier messages have not been taken, so the count of 20 covers them and the
    // thirteen new ones.
    ASSERT_TRUE(PumpUntil([&] { connection->Pump(); },
                          [&] { return connection->WaitingMessages() == 20; }));
    const std::vector<std::string> texts = TakeTexts(*connection);
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts[6], "m6");
    EXPECT_EQ(texts[7], big);
    EXPECT_EQ(texts[19], "m19");
}

TEST_F(LobbyTransportConnection, SendsServiceAndRelayMessagesInQueueOrder) {
    LoopbackServer server;
    std::unique_ptr<clTransportConnection> connection(Open(server));
    clDataList login;
    login.AddString("player");
    login.AddInt(-1);
    // Sending only queues the message; nothing reaches the socket before the pump below.
    ASSERT_TRUE(connection->SendServiceMessage(ServiceType::LOGIN, 4, 1, &login));
    ASSERT_TRUE(connection->SendServiceMessage(ServiceType::JOINWAITMODULE, 4, 1, nullptr));
    const uint8_t payload[] = {241, 2, 3};
    // 4660 is 0x1234, so swapped bytes would come back as a different player id. With no replace
    // flag the relay message shares the queue with the service messages and keeps its place behind
    // them.
    ASSERT_TRUE(connection->SendGameMessage(5, 4660, 0, payload, sizeof payload));
    EXPECT_EQ(connection->SendQueue().Count(), 3u);
    // One pump empties the whole queue, not just its first message.
    ASSERT_TRUE(connection->Pump());
    EXPECT_EQ(connection->SendQueue().Count(), 0u);

    ASSERT_TRUE(server.ReceiveMessages(3));
    auto& got = server.Messages();
    auto* first = dynamic_cast<clRNMessage*>(got[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Type(), ServiceType::LOGIN);
    EXPECT_EQ(first->ModuleHigh(), 4);
    EXPECT_EQ(first->ModuleLow(), 1);
    std::string name;
    int32_t number = 0;
    ASSERT_TRUE(first->Body().ReadString(0, name));
    ASSERT_TRUE(first->Body().ReadInt32(1, number));
    EXPECT_EQ(name, "player");
    EXPECT_EQ(number, -1);
    EXPECT_EQ(got[1]->Type(), ServiceType::JOINWAITMODULE);
    auto* relay = dynamic_cast<clGameMessage*>(got[2]);
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->PlayerId(), 4660);
    ASSERT_EQ(relay->PayloadSize(), 3u);
    EXPECT_EQ(relay->Payload()[0], 241);
}

TEST_F(LobbyTransportConnection, KeepAliveFollowsTheLastSend) {
    // The calendar has to be in place before the connection opens, so that the connection's first
    // time stamps come from the hand-turned clock.
    lobbytest::FakeCalendar calendar;
    LoopbackServer server;
    std::unique_ptr<clTransportConnection> connection(Open(server, 30));

    calendar.Advance(30);
    ASSERT_TRUE(connection->Pump());
    EXPECT_EQ(connection->SendQueue().Count(), 0u);  // 30 s is not more than 30 s
    // A pump sends what is queued before it checks the interval, so the keep-alive made here has
    // to wait for the following pump.
    calendar.Advance(1);
    ASSERT_TRUE(connection->Pump());
    EXPECT_EQ(connection->SendQueue().Count(), 1u);  // queued on this pump ...
    ASSERT_TRUE(connection->Pump());
    EXPECT_EQ(connection->SendQueue().Count(), 0u);  // ... and sent on the next
    ASSERT_TRUE(server.ReceiveMessages(1));
    EXPECT_EQ(server.RawBytes(), 6u);  // a keep-alive is a header without a body
    auto* alive = dynamic_cast<clRNMessage*>(server.Messages()[0]);
    ASSERT_NE(alive, nullptr);
    EXPECT_EQ(alive->Type(), ServiceType::STILLALIVE);
    EXPECT_EQ(alive->ModuleHigh(), 4);
    EXPECT_EQ(alive->ModuleLow(), 1);
    EXPECT_EQ(alive->Body().Count(), 0u);

    // Any other send restarts the wait.
    calendar.Advance(20);
    // This send falls 20 s after the keep-alive, and the pump after the next advance comes 40 s
    // after it but only 20 s after the chat message. If only keep-alives restarted the wait, one
    // would be queued there.
    ASSERT_TRUE(connection->SendServiceMessage(ServiceType::CHAT, 4, 1, nullptr));
    ASSERT_TRUE(connection->Pump());
    calendar.Advance(20);
    ASSERT_TRUE(connection->Pump());
    EXPECT_EQ(connection->SendQueue().Count(), 0u);
    // The count is the total since the connection was accepted, so 2 means the keep-alive and the
    // chat message.
    ASSERT_TRUE(server.ReceiveMessages(2));
    EXPECT_EQ(server.Messages()[1]->Type(), ServiceType::CHAT);

    // No keep-alive at all with an interval of 0.
    LoopbackServer quietServer;
    // The receive time-out is 0 as well, which turns it off too: after 100000 silent seconds the
    // pump still succeeds.
    std::unique_ptr<clTransportConnection> quiet(Open(quietServer, 0, 0));
    calendar.Advance(100000);
    ASSERT_TRUE(quiet->Pump());
    EXPECT_EQ(quiet->SendQueue().Count(), 0u);
}

TEST_F(LobbyTransportConnection, AServerThatStaysSilentPastTheTimeOutBreaksTheLink) {
    lobbytest::FakeCalendar calendar;
    LoopbackServer server;
    // With the keep-alive off, the receive time-out is the only timer that can act here.
    std::unique_ptr<clTransportConnection> connection(Open(server, 0, 180));
    // Exactly 180 s of silence is still allowed; the limit must be exceeded.
    calendar.Advance(180);
    ASSERT_TRUE(connection->Pump());
    ASSERT_TRUE(server.SendRaw(TextFrame(19, "alive")));
    ASSERT_TRUE(PumpUntil([&] { ASSERT_TRUE(connection->Pump()); },
                          [&] { return connection->WaitingMessages() == 1; }));
    // The wait counts from the frame just received, and 181 s is the first whole second past the
    // limit.
    calendar.Advance(181);
    EXPECT_FALSE(connection->Pump());
    EXPECT_EQ(connection->Tcp()->Error(), TransportErrorReceiveTimeout);
    EXPECT_TRUE(connection->Tcp()->IsConnected());  // the socket is open; the link is not
    // A broken link does not discard its queue: the message that arrived in time can still be
    // taken.
    EXPECT_EQ(TakeTexts(*connection), std::vector<std::string>{"alive"});
}

TEST_F(LobbyTransportConnection, ADroppedLinkIsReportedAndWhatArrivedBeforeStays) {
    LoopbackServer server;
    CConnection connection;
    ASSERT_TRUE(connection.Connect("127.0.0.1", server.Port(), 1, 30, 7, 99));
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(server.SendRaw(TextFrame(102, "last words")));
    // IsConnected does the pumping for a CConnection, so calling it is what brings the bytes in.
    ASSERT_TRUE(PumpUntil([&] { EXPECT_TRUE(connection.IsConnected()); },
                          [&] { return connection.Transport()->WaitingMessages() == 1; }));
    server.CloseClient();
    // The pump step is empty because the condition itself pumps through IsConnected.
    ASSERT_TRUE(PumpUntil([] {}, [&] { return !connection.IsConnected(); }));
    EXPECT_EQ(connection.Transport()->Tcp()->Error(), SocketErrorPeerClosed);
    EXPECT_FALSE(connection.IsConnected());  // and it stays broken

    QueuedMessage* message = connection.Receive();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Type(), 102);
    // The origin is the identifier given to Connect, which marks each wrapped message with the
    // link it came from.
    EXPECT_EQ(message->Origin(), 7u);
    delete message;
    EXPECT_EQ(connection.Receive(), nullptr);
    // After Disconnect the object can still be called: Send refuses and Receive returns null.
    connection.Disconnect();
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_FALSE(connection.Send(19, 1, clDataList()));
    EXPECT_EQ(connection.Receive(), nullptr);
}

TEST_F(LobbyTransportConnection, MalformedFramesBreakTheLinkWithoutQueueingThem) {
    // Applying the same XOR twice restores the byte, so the body reads as ']' whatever the
    // constant is.
    const uint8_t badBody =
        static_cast<uint8_t>(0x5D ^ GetScrambleConstant());  // unscrambles to ']'
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The first three bytes are the length, high byte first, and the top two bits of the fourth
    // are the class: 0x40 gives 1 (relay), 0x80 gives 2 and 0xC0 gives 3. The oversized case sends
    // only 6 bytes, so it has to be refused from its header, without waiting for the rest.
    const Case cases[] = {
        {"length below the header", {0, 0, 5, 0, 19, 0x41}},
        {"length above the largest frame", {0x2D, 0xC6, 0xC1, 0, 19, 0x41}},  // 3,000,001
        {"class 2", {0, 0, 6, 0x80, 19, 0x41}},
        {"class 3", {0, 0, 6, 0xC0, 19, 0x41}},
        {"body that is not an element list", {0, 0, 7, 0, 19, 0x41, badBody}},
        {"relay frame shorter than its header", {0, 0, 6, 0x40, 5, 0}},
    };
    for (const Case& c : cases) {
        LoopbackServer server;
        std::unique_ptr<clTransportConnection> connection(Open(server));
        std::vector<uint8_t> stream = TextFrame(19, "good");
        stream.insert(stream.end(), c.bytes.begin(), c.bytes.end());
        ASSERT_TRUE(server.SendRaw(stream));
        // The reader takes the good frame; the bad one behind it breaks the link.
        bool failed = false;
        // Texts are collected over all passes, because the good frame may be taken in an earlier
        // pass than the one that reports the failure.
        std::vector<std::string> texts;
        ASSERT_TRUE(PumpUntil(
            [&] {
                // Messages must be taken inside the loop. A body is decoded only when its frame is
                // taken, so a bad element list can first show in the result of a later pump.
                failed = !connection->Pump();
                for (const std::string& text : TakeTexts(*connection)) texts.push_back(text);
            },
            [&] { return failed; }))
            << c.what;
        EXPECT_EQ(texts, std::vector<std::string>{"good"}) << c.what;
        // The failure is lasting: a later pump does not skip the bad frame and carry on.
        EXPECT_FALSE(connection->Pump()) << c.what;
    }
}

TEST_F(LobbyTransportConnection, UdpIdAnswerIsHandledInsideATcpOnlyConnection) {
    LoopbackServer server;
    std::unique_ptr<clTransportConnection> connection(Open(server));
    EXPECT_EQ(connection->Udp(), nullptr);
    // The answer and an ordinary message travel in one write, to show that handling the first does
    // not disturb the second.
    std::vector<uint8_t> stream = TextFrame(UdpConnectIdType, "777");
    const std::vector<uint8_t> next = TextFrame(19, "next");
    stream.insert(stream.end(), next.begin(), next.end());
    ASSERT_TRUE(server.SendRaw(stream));
    ASSERT_TRUE(
        PumpUntil([&] { connection->Pump(); }, [&] { return connection->WaitingMessages() == 2; }));
    // The answer counts as a waiting message until this call consumes it. The null result
    // therefore does not mean that the queue is empty: "next" is still behind it.
    EXPECT_EQ(connection->NextMessage(), nullptr);  // the answer never reaches the owner
    EXPECT_EQ(connection->ServerUdpId(), 777u);
    EXPECT_EQ(connection->PendingRelayCount(), 1u);  // the connect event, with nowhere to go
    EXPECT_EQ(TakeTexts(*connection), std::vector<std::string>{"next"});
    ASSERT_TRUE(connection->Pump());
    EXPECT_EQ(connection->PendingRelayCount(), 0u);  // dropped, not sent over TCP
    // Reads the server side to prove that the dropped event left no bytes on the TCP stream.
    EXPECT_EQ(server.ReadAvailable(20), 0u);
}

TEST_F(LobbyTransportConnection, SideChannelExchangesIdsAndSendsOnlyTheNewestReplaceable) {
    char local[AddressTextSize] = "127.0.0.1";
    ASSERT_TRUE(GetLocalAddress(local));
    LoopbackServer server;
    ASSERT_TRUE(server.Ok());
    int error = 0;
    ps::SocketHandle datagrams = ps::CreateUdpSocket(error);
    // The client derives the datagram port as the TCP port plus one, so the test must own exactly
    // that port. It binds before the client connects, so that no datagram can come too early.
    const uint16_t udpPort = static_cast<uint16_t>(server.Port() + 1);
    if (!ps::BindSocket(datagrams, ps::Endpoint{lobbytest::LoopbackAddress(), udpPort}, error)) {
        // GTEST_SKIP returns from the test, so the socket is closed first.
        ps::CloseSocket(datagrams, error);
        GTEST_SKIP() << "the port after the server's is taken";
    }
    std::unique_ptr<clTransportConnection> connection(
        clTransportConnection::Create(TransportFlagTcp | TransportFlagUdp, 30, 4, 1, 180));
    ASSERT_TRUE(connection->Connect("127.0.0.1", server.Port(), 0));
    ASSERT_TRUE(server.Accept());
    EXPECT_EQ(connection->UdpPort(), udpPort);
    // An id is never 0 while connected, since 0 stands for no id, as the checks after Disconnect
    // show.
    ASSERT_GE(connection->OwnUdpId(), 1u);
    ASSERT_LE(connection->OwnUdpId(), 32767u);

    // The client announced its id over TCP.
    ASSERT_TRUE(server.ReceiveMessages(1));
    auto* announce = dynamic_cast<clRNMessage*>(server.Messages()[0]);
    ASSERT_NE(announce, nullptr);
    EXPECT_EQ(announce->Type(), UdpConnectIdType);
    EXPECT_EQ(announce->ModuleHigh(), UdpConnectIdModuleHigh);
    EXPECT_EQ(announce->ModuleLow(), UdpConnectIdModuleLow);
    EXPECT_EQ(FirstText(announce), std::to_string(connection->OwnUdpId()));

    const uint8_t payload[] = {17, 1, 2};
    // The replace flag sends the message over the side channel, which cannot be used until the
    // server's id is known.
    EXPECT_FALSE(connection->SendGameMessage(1, 3, MessageFlagReplace, payload, 3));  // not ready

    ASSERT_TRUE(server.SendRaw(TextFrame(UdpConnectIdType, "777")));
    ASSERT_TRUE(
        PumpUntil([&] { connection->Pump(); }, [&] { return connection->WaitingMessages() == 1; }));
    // Taking the message is what stores the server's id and queues the connect event, so the sends
    // below depend on this call.
    EXPECT_EQ(connection->NextMessage(), nullptr);
    EXPECT_EQ(connection->ServerUdpId(), 777u);

    // Two replaceable messages of one kind before a pump: only the newer one goes out.
    const uint8_t older[] = {17, 1, 2};
    const uint8_t newer[] = {17, 9, 9};
    ASSERT_TRUE(connection->SendGameMessage(1, 3, MessageFlagReplace, older, 3));
    ASSERT_TRUE(connection->SendGameMessage(1, 3, MessageFlagReplace, newer, 3));
    EXPECT_EQ(connection->PendingRelayCount(), 2u);  // the connect event and the newer message
    ASSERT_TRUE(connection->Pump());
    EXPECT_EQ(connection->PendingRelayCount(), 0u);

    std::vector<std::vector<uint8_t>> received;
    uint8_t buffer[256];
    // Each wait is limited to 2 s, so a lost datagram ends in the size check below instead of a
    // hang.
    while (received.size() < 2 &&
           ps::WaitReadable(datagrams, 2000, error) == ps::WaitStatus::Ready) {
        const ps::IoResult io = ps::ReceiveBytesFrom(datagrams, buffer, sizeof buffer, nullptr);
        if (io.status != ps::IoStatus::Done) break;
        received.emplace_back(buffer, buffer + io.count);
    }
    // A third datagram would be the older message, so silence here proves that it was replaced and
    // not just delayed.
    EXPECT_EQ(ps::WaitReadable(datagrams, 50, error), ps::WaitStatus::TimedOut);
    // The socket is closed before the ASSERT checks, which would otherwise leave the test with it
    // still open.
    ps::CloseSocket(datagrams, error);
    ASSERT_EQ(received.size(), 2u);
    std::unique_ptr<clGameMessage> event(DecodeGameMessage(received[0].data(), received[0].size()));
    std::unique_ptr<clGameMessage> relay(DecodeGameMessage(received[1].data(), received[1].size()));
    ASSERT_NE(event, nullptr);
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(event->Type(), EventUdpConnect);
    EXPECT_EQ(event->Flags(), MessageFlagReplace);
    // 777 is 0x309, written as four bytes with the low byte first: 09 03 00 00. The fifth byte is
    // the event's own payload.
    EXPECT_EQ(std::vector<uint8_t>(event->Payload(), event->Payload() + event->PayloadSize()),
              (std::vector<uint8_t>{0x09, 0x03, 0, 0, 0}));  // server id 777 first, then the event
    EXPECT_EQ(relay->PlayerId(), 3);
    EXPECT_EQ(std::vector<uint8_t>(relay->Payload(), relay->Payload() + relay->PayloadSize()),
              (std::vector<uint8_t>{0x09, 0x03, 0, 0, 17, 9, 9}));

    EXPECT_TRUE(connection->Disconnect());
    // Both ids go back to 0, so an id from this session is not carried beyond the disconnect.
    EXPECT_EQ(connection->ServerUdpId(), 0u);
    EXPECT_EQ(connection->OwnUdpId(), 0u);
}

TEST_F(LobbyTransportConnection, ServerConnectionReconnectsAndWrapsWhatArrives) {
    LoopbackServer first;
    LoopbackServer second;
    CConnection connection;
    EXPECT_FALSE(connection.IsConnected());
    ASSERT_TRUE(connection.Connect("127.0.0.1", first.Port(), 2, 30, 0, 0));
    ASSERT_TRUE(first.Accept());
    // A second connect replaces the transport: the first server sees the link close.
    ASSERT_TRUE(connection.Connect("127.0.0.1", second.Port() | 0x10000u, 2, 30, 5, 6));
    ASSERT_TRUE(second.Accept());
    // Connect was given the port with bit 16 set and keeps only the low 16 bits; for example 70536
    // (5000 + 65536) becomes 5000.
    EXPECT_EQ(connection.Port(), second.Port());
    EXPECT_STREQ(connection.Host(), "127.0.0.1");
    EXPECT_EQ(connection.Identifier(), 5u);
    EXPECT_EQ(connection.ExtraValue(), 6u);
    // The server notices the close only by reading, so the pump step reads from the first server.
    ASSERT_TRUE(PumpUntil([&] { first.ReadAvailable(5); }, [&] { return first.PeerClosed(); }));

    clDataList body;
    body.AddString("hello");
    ASSERT_TRUE(connection.Send(ServiceType::PLAYERINFO, 2, body));
    // IsConnected pumps the transport, so whatever Send left in the queue goes out before the
    // server waits for it.
    ASSERT_TRUE(connection.IsConnected());
    ASSERT_TRUE(second.ReceiveMessages(1));
    auto* sent = dynamic_cast<clRNMessage*>(second.Messages()[0]);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->ModuleHigh(), ConnectionModuleHigh);
    EXPECT_EQ(sent->ModuleLow(), 2);
    EXPECT_EQ(sent->Flags(), 0);

    // A relay frame on a server link has no reader: it is passed over for the next message.
    const uint8_t payload[] = {1, 2};
    clGameMessage* relay = clGameMessage::Create(9, 5, 0, payload, 2);
    std::vector<uint8_t> stream = FrameOf(*relay);
    delete relay;
    const std::vector<uint8_t> answer = TextFrame(ServiceType::RNSUCCESS, "x");
    stream.insert(stream.end(), answer.begin(), answer.end());
    ASSERT_TRUE(second.SendRaw(stream));
    // The relay frame counts as waiting too, because it is passed over only when Receive takes it.
    ASSERT_TRUE(PumpUntil([&] { connection.IsConnected(); },
                          [&] { return connection.Transport()->WaitingMessages() == 2; }));
    QueuedMessage* message = connection.Receive();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Type(), ServiceType::RNSUCCESS);
    EXPECT_EQ(message->Origin(), 5u);
    delete message;

    // A failed connect leaves a transport that reports no link.
    uint16_t closedPort = 0;
    {
        // The server lives only in this scope, so its port is closed again before the connect
        // below tries it.
        LoopbackServer gone;
        closedPort = gone.Port();
    }
    EXPECT_FALSE(connection.Connect("127.0.0.1", closedPort, 2, 30, 0, 0));
    // The link to the second server was up until now; the failed connect has already replaced it
    // and does not fall back to it.
    EXPECT_FALSE(connection.IsConnected());
}

namespace {

// A server that writes maximal frames as fast as the client's socket takes them: the client holds
// at most one frame's bytes, decodes only what its reader takes, and still gets every frame.
TEST_F(LobbyTransportConnection, AFloodingServerIsReadOneMaximalFrameAtATime) {
    LoopbackServer server;
    CConnection connection;
    ASSERT_TRUE(connection.Connect("127.0.0.1", server.Port(), 1, 30, 0, 0));
    ASSERT_TRUE(server.Accept());
    // The 8 bytes taken off are the 6-byte header, the element mark and the terminator, which
    // makes the frame exactly MAXMESSAGESIZE long.
    const std::vector<uint8_t> frame = ServiceFrame(20, MAXMESSAGESIZE - 8, 'f');
    ASSERT_EQ(frame.size(), MAXMESSAGESIZE);
    constexpr int Frames = 8;
    // Sending needs its own thread: once the socket buffers are full the writer has to wait for
    // the reader, and the reader is this thread.
    std::thread flood([&] {
        for (int i = 0; i < Frames; ++i) {
            // A slow reader under load must not end the flood early.
            if (!server.SendRaw(frame, 30000)) return;
        }
    });

    uint32_t largestHeld = 0;
    int taken = 0;
    // The limit uses the real steady clock, so a stalled transfer ends the loop and fails on the
    // count instead of running forever.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (taken < Frames && std::chrono::steady_clock::now() < limit) {
        ASSERT_TRUE(connection.IsConnected());
        clTransportConnection* transport = connection.Transport();
        // Sampled after IsConnected has pumped and before Receive takes a frame out, when the FIFO
        // is at its fullest.
        largestHeld = std::max(largestHeld, transport->Tcp()->ReceiveFifo().Count());
        ASSERT_EQ(transport->ReceiveQueue().Count(), 0u) << "decoded outside the read phase";
        QueuedMessage* message = connection.Receive();
        // Null is normal while a frame is still incomplete, so the loop naps briefly and pumps
        // again.
        if (message == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        std::string text;
        EXPECT_TRUE(message->Body().ReadString(0, text));
        EXPECT_EQ(text.size(), MAXMESSAGESIZE - 8);
        delete message;
        ++taken;
    }
    flood.join();
    EXPECT_EQ(taken, Frames);
    EXPECT_LE(largestHeld, ReceiveBufferLimit);
    // Guards the upper bound above: a maximum of 0 would satisfy it without any bytes having been
    // observed.
    EXPECT_GT(largestHeld, 0u);
}

}  // namespace
