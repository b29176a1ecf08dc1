// Message queues: the module queues with their effective types, the transport's send and receive
// queues with their replace and rank rules, and the stopwatch.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/transport/message_queue.h"
#include "lobby/transport/stopwatch.h"
#include "lobby/transport/transport_connection.h"
#include "tests/lobby/elements/elements_test_support.h"
#include "tests/lobby/transport/transport_test_support.h"

namespace {

class LobbyTransportQueue : public lobbytest::CountingAllocatorTest {};

// A status answer whose element 0 names the answered request as a one-byte binary element.
QueuedMessage* Status(uint8_t status, uint8_t answered, uint32_t origin = 0) {
    clDataList body;
    body.AddBinary(&answered, 1);
    clDataList results;
    body.AddList(results);
    return QueuedMessage::Create(status, &body, origin);
}

// A lobby message: element 0 the sub-type as text, element 1 its argument list.
QueuedMessage* Lobby(const char* subType, const char* innerCode = nullptr) {
    clDataList body;
    body.AddString(subType);
    clDataList arguments;
    if (innerCode != nullptr) arguments.AddString(innerCode);
    body.AddList(arguments);
    return QueuedMessage::Create(209, &body, 0);
}

QueuedMessage* Plain(uint8_t type, const char* text = "a") {
    clDataList body;
    body.AddString(text);
    return QueuedMessage::Create(type, &body, 0);
}

}  // namespace

TEST_F(LobbyTransportQueue, EffectiveTypesOfEveryKind) {
    struct Case {
        const char* what;
        QueuedMessage* message;
        uint16_t effective;
    };
    clDataList textStatus;
    textStatus.AddString("102");
    clDataList wideProxy;
    wideProxy.AddString("1025");
    const Case cases[] = {
        {"status, binary code", Status(38, 102), 102},
        {"status, text code", QueuedMessage::Create(39, &textStatus, 0), 102},
        {"lobby sub-type", Lobby("23"), 23},
        {"lobby answer", Lobby("38", "12"), 12},
        {"proxy code above 255", QueuedMessage::Create(204, &wideProxy, 0), 1025},
        {"plain type", Plain(77), 77},
        {"lobby without a readable sub-type", QueuedMessage::Create(209, nullptr, 0), 0},
        {"lobby answer without its list", Lobby("39"), 0},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.message, nullptr) << c.what;
        EXPECT_EQ(GetEffectiveType(*c.message), c.effective) << c.what;
        delete c.message;
    }
}

TEST_F(LobbyTransportQueue, TakesByTypeOldestFirstAndLeavesTheRest) {
    CMsgQueue queue;
    EXPECT_EQ(queue.PeekType(), 0u);
    ASSERT_TRUE(queue.Append(Status(38, 102)));
    ASSERT_TRUE(queue.Append(Lobby("23")));
    ASSERT_TRUE(queue.Append(Plain(19, "older")));
    ASSERT_TRUE(queue.Append(Plain(19, "newer")));
    EXPECT_EQ(queue.PeekType(), 102u);

    QueuedMessage* lobby = queue.TakeFirstOfType(23);
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->Type(), 209);
    delete lobby;
    EXPECT_EQ(queue.PeekType(), 102u);  // the status answer stayed in front

    QueuedMessage* info = queue.TakeFirstOfType(19);
    ASSERT_NE(info, nullptr);
    std::string text;
    ASSERT_TRUE(info->Body().ReadString(0, text));
    EXPECT_EQ(text, "older");
    delete info;

    EXPECT_EQ(queue.TakeFirstOfType(5), nullptr);
    // A wanted type above 255 never matches a status answer by its one-byte code.
    EXPECT_EQ(queue.TakeFirstOfType(102 + 256), nullptr);
    QueuedMessage* answer = queue.TakeFirstOfType(102);
    ASSERT_NE(answer, nullptr);
    delete answer;
    EXPECT_EQ(queue.Count(), 1u);
    // Destroying the queue frees the message left in it (the fixture checks every block).
}

TEST_F(LobbyTransportQueue, AHeadThatNoOneCanDispatchDoesNotBlockTheQueue) {
    CMsgQueue queue;
    ASSERT_TRUE(queue.Append(Lobby("not a number")));  // reads as sub-type 0
    ASSERT_TRUE(queue.Append(QueuedMessage::Create(38, nullptr, 0)));
    ASSERT_TRUE(queue.Append(Plain(102)));
    EXPECT_EQ(queue.PeekType(), 102u);
    EXPECT_EQ(queue.Count(), 1u);
    // Whatever PeekType reports, TakeFirstOfType finds that very message.
    QueuedMessage* message = queue.TakeFirstOfType(queue.PeekType());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Type(), 102);
    delete message;
    EXPECT_EQ(queue.PeekType(), 0u);
}

TEST_F(LobbyTransportQueue, AppendOwnsTheMessageEvenWhenItCannotStoreIt) {
    CMsgQueue queue;
    QueuedMessage* message = Plain(19);
    FailAllocation(1);  // the list node
    EXPECT_FALSE(queue.Append(message));
    StopFailing();
    EXPECT_EQ(queue.Count(), 0u);  // and the fixture sees the message freed
    QueuedMessage* copy = nullptr;
    {
        QueuedMessage* original = Lobby("38", "12");
        copy = original->Clone();
        delete original;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetEffectiveType(*copy), 12u);
    delete copy;
}

TEST_F(LobbyTransportQueue, SendQueuePacksWholeFramesBelowTheBlockLimit) {
    clSendMsgQueue queue;
    auto add = [&](size_t textLength) {
        clDataList body;
        body.AddString(std::string(textLength, 'p').c_str());
        clRNMessage* message = clRNMessage::Create(20, 0, 4, 1, &body);
        ASSERT_TRUE(queue.Add(0, *message));
        delete message;
    };
    add(392);  // frames of 6 + 's' + 392 + terminator = 400 bytes
    add(392);
    add(392);
    clDataBin block;
    EXPECT_EQ(queue.PackFront(block), 2u);
    EXPECT_EQ(block.Size(), 800u);
    queue.DropSent(2);
    EXPECT_EQ(queue.PackFront(block), 1u);
    EXPECT_EQ(block.Size(), 400u);
    queue.DropSent(1);
    EXPECT_EQ(queue.PackFront(block), 0u);

    add(1492);  // a 1500-byte frame goes alone
    add(10);
    EXPECT_EQ(queue.PackFront(block), 1u);
    EXPECT_EQ(block.Size(), 1500u);
}

TEST_F(LobbyTransportQueue, ReplaceAndRankRulesOfTheReceiveQueue) {
    clRcvMsgQueue queue;
    auto receive = [&](const char* text, uint8_t flagBits) {
        clDataList body;
        body.AddString(text);
        clRNMessage* message = clRNMessage::Create(7, 0, 4, 1, &body);
        std::vector<uint8_t> frame = lobbytest::FrameOf(*message);
        delete message;
        frame[3] = static_cast<uint8_t>((frame[3] & 0xC0) | flagBits);  // as the server sets them
        return queue.Add(0, frame.data(), static_cast<uint32_t>(frame.size()));
    };
    auto takeText = [&]() {
        clMessage* message = queue.TakeFirst();
        std::string text = "(none)";
        if (auto* service = dynamic_cast<clRNMessage*>(message))
            service->Body().ReadString(0, text);
        delete message;
        return text;
    };
    ASSERT_TRUE(receive("first", 0));
    ASSERT_TRUE(receive("old status", 0x20));  // asks to be replaced
    ASSERT_TRUE(receive("new status", 0x20));  // replaces it
    ASSERT_TRUE(receive("urgent", 0x03));      // a higher rank field goes in front
    EXPECT_EQ(queue.Count(), 3u);
    EXPECT_EQ(takeText(), "urgent");
    EXPECT_EQ(takeText(), "first");  // equal rank fields keep their order
    EXPECT_EQ(takeText(), "new status");
    EXPECT_EQ(takeText(), "(none)");

    // Any later message of the same class, rank field and key replaces a replaceable one; equal
    // ranks keep their arrival order.
    ASSERT_TRUE(receive("replaceable", 0x20));
    ASSERT_TRUE(receive("plain", 0));
    ASSERT_TRUE(receive("plain too", 0));
    EXPECT_EQ(queue.Count(), 2u);
    EXPECT_EQ(takeText(), "plain");
    EXPECT_EQ(takeText(), "plain too");
    EXPECT_EQ(queue.Count(), 0u);

    // A frame of an unknown class is refused and nothing is queued.
    std::vector<uint8_t> frame = lobbytest::ServiceFrame(7, 3);
    frame[3] = 0x80;
    EXPECT_FALSE(queue.Add(0, frame.data(), static_cast<uint32_t>(frame.size())));
    EXPECT_TRUE(queue.IsEmpty());
}

namespace {
uint64_t g_counter = 0;
bool FakeCounter(uint64_t& count, uint64_t& frequency) {
    count = g_counter;
    frequency = 3000;  // ticks per second
    return true;
}
bool BrokenCounter(uint64_t&, uint64_t&) {
    return false;
}
}  // namespace

TEST(LobbyTransportStopwatch, CountsMillisecondsFromTheLastStart) {
    SetStopwatchCounterSource(&FakeCounter);
    g_counter = 5000;
    EXPECT_EQ(ElapsedMs(), 0u);  // the first reading starts it
    g_counter += 4500;
    EXPECT_EQ(ElapsedMs(), 1500u);
    ASSERT_TRUE(StartStopwatch());
    g_counter += 2;
    EXPECT_EQ(ElapsedMs(), 0u);  // below one millisecond
    g_counter += 1;
    EXPECT_EQ(ElapsedMs(), 1u);
    // Past 32 bits of milliseconds only the low bits are kept.
    g_counter += 3000ull * 4294968ull;  // 4294968 s later
    EXPECT_EQ(ElapsedMs(), static_cast<uint32_t>(4294968000ull + 1));
    SetStopwatchCounterSource(&BrokenCounter);
    EXPECT_FALSE(StartStopwatch());
    SetStopwatchCounterSource(nullptr);
    ASSERT_TRUE(StartStopwatch());
    EXPECT_LT(ElapsedMs(), 1000u);
}
