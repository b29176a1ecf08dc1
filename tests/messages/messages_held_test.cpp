// Holding messages back while a battle loads, and replaying them afterwards.

#include <gtest/gtest.h>

#include <vector>

#include "messages/messages_state.h"
#include "messages/session/held_messages.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"

namespace {

// Stands for the ordinary message in these tests. The load's hold keeps it back, while loading
// progress and the side hero's code run at once, so the log shows which path a message took.
constexpr int16_t ChatCode = 290;

// What ran, in order: the code and the first payload word.
std::vector<std::pair<int, uint32_t>> g_ran;

// The handler for all three codes. A payload too short for a 32-bit word is logged as 0 instead of
// being read past its end.
void Record(const NetMessageHeader& header, const uint8_t* payload, size_t size) {
    g_ran.emplace_back(header.code, size >= 4 ? tess::bytes::LoadU32(payload) : 0);
}

class MessagesHeld : public ::testing::Test {
protected:
    void SetUp() override {
        g_ran.clear();
        for (int16_t code :
             {ChatCode, int16_t{NetCodeSideHero}, int16_t{NetCodeLoadingProgressA}}) {
            SetNetCodeHandler(code, Record);
        }
    }
    // Also removes a handler that a test put in place of Record, so the next test starts without
    // it.
    void TearDown() override {
        for (int16_t code :
             {ChatCode, int16_t{NetCodeSideHero}, int16_t{NetCodeLoadingProgressA}}) {
            SetNetCodeHandler(code, nullptr);
        }
    }

    // Puts the value in the first payload word, where Record reads it, and leaves the rest zero.
    // The size follows the code: 90 bytes for chat, 24 for the side hero, 4 otherwise. Unless the
    // message is held, its handler has run by the time this returns, so tests can check g_ran
    // straight away.
    static void Post(int16_t code, uint32_t value) {
        size_t size = 4;
        if (code == ChatCode) size = 90;
        if (code == NetCodeSideHero) size = 24;
        std::vector<uint8_t> payload(size, 0);
        tess::bytes::StoreU32(payload.data(), value);
        SendNetMessage(0, code, payload.data(), payload.size(), DispatchNetMessage, false, false,
                       true);
    }

    // Must stay declared before current_, which takes a reference to it: members are built in this
    // order and destroyed in reverse.
    MessagesState state_;
    ScopedMessagesState current_{state_};
};

using Ran = std::vector<std::pair<int, uint32_t>>;

TEST_F(MessagesHeld, HeldMessagesReplayInArrivalOrderExactlyOnce) {
    HoldMessagesDuringLoad();
    Post(ChatCode, 1);
    Post(NetCodeLoadingProgressA, 40);  // exempt: runs at once
    Post(ChatCode, 2);
    Post(NetCodeSideHero, 7);  // the heroes' announcement is never held
    Post(ChatCode, 3);
    EXPECT_EQ(g_ran, (Ran{{NetCodeLoadingProgressA, 40}, {NetCodeSideHero, 7}}));
    g_ran.clear();
    StopHoldingNetMessages();
    EXPECT_EQ(g_ran, (Ran{{ChatCode, 1}, {ChatCode, 2}, {ChatCode, 3}}));
    EXPECT_FALSE(IsHoldingNetMessages());
    g_ran.clear();
    // With the log cleared, a lone 4 shows both that posting is direct again and that none of 1 to
    // 3 runs a second time.
    Post(ChatCode, 4);
    EXPECT_EQ(g_ran, (Ran{{ChatCode, 4}}));
}

// A message that arrives from the network while the held ones are replayed runs after them,
// never before the older messages of its sender; what a replayed handler posts itself runs at
// once, as every local posting does.
TEST_F(MessagesHeld, DuringTheReplayOnlyNetworkArrivalsWaitBehindTheHeldOnes) {
    SetNetCodeHandler(ChatCode, [](const NetMessageHeader& h, const uint8_t* p, size_t n) {
        Record(h, p, n);
        // Only value 1 triggers the extra messages, so 10 and 20, which come back through this
        // same handler, do not start another round.
        if (tess::bytes::LoadU32(p) == 1) {
            Post(ChatCode, 10);
            uint8_t message[NetHeaderSize + 90] = {};
            NetMessageHeader header;
            header.code = ChatCode;
            WriteNetHeader(message, header);
            tess::bytes::StoreU32(message + NetHeaderSize, 20);
            NetDelivery arrival;
            arrival.fromNetwork = true;
            arrival.senderSlot = 0;
            MessagesState& s = GetMessagesState();
            // The arrival is a local variable, so the pointer to it must be put back before the
            // handler returns.
            const NetDelivery* previous = s.delivery;
            s.delivery = &arrival;
            DispatchNetMessage(message, sizeof message);
            s.delivery = previous;
        }
    });
    HoldMessagesDuringLoad();
    Post(ChatCode, 1);
    Post(ChatCode, 2);
    StopHoldingNetMessages();
    // 10 runs nested inside the handling of 1, while 20 joins the queue behind 2, which was
    // already held.
    EXPECT_EQ(g_ran, (Ran{{ChatCode, 1}, {ChatCode, 10}, {ChatCode, 2}, {ChatCode, 20}}));
}

TEST_F(MessagesHeld, SecondHoldKeepsTheFirstListAndWhatIsHeld) {
    const uint16_t first[] = {NetCodeLoadingProgressA};
    const uint16_t second[] = {static_cast<uint16_t>(ChatCode)};
    HoldNetMessages(1, first);
    Post(ChatCode, 1);
    // The second list would let chat through and hold loading progress. Chat 2 is still held and
    // progress 3 still runs, so the first list stays in force.
    HoldNetMessages(1, second);
    Post(ChatCode, 2);
    Post(NetCodeLoadingProgressA, 3);
    EXPECT_EQ(g_ran, (Ran{{NetCodeLoadingProgressA, 3}}));
    g_ran.clear();
    StopHoldingNetMessages();
    EXPECT_EQ(g_ran, (Ran{{ChatCode, 1}, {ChatCode, 2}}));
}

TEST_F(MessagesHeld, FullBufferHandsFurtherMessagesOnAtOnce) {
    HoldMessagesDuringLoad();
    for (uint32_t i = 0; i < NetMaxHeldMessages; ++i) Post(ChatCode, i);
    EXPECT_TRUE(g_ran.empty());
    // One message beyond the limit is neither dropped nor swapped for a held one. It overtakes
    // them all, so arrival order is lost once the buffer is full.
    Post(ChatCode, 5000);
    EXPECT_EQ(g_ran, (Ran{{ChatCode, 5000}}));
    g_ran.clear();
    StopHoldingNetMessages();
    ASSERT_EQ(g_ran.size(), static_cast<size_t>(NetMaxHeldMessages));
    EXPECT_EQ(g_ran.back().second, static_cast<uint32_t>(NetMaxHeldMessages - 1));
}

TEST_F(MessagesHeld, UnknownCodeIsIgnored) {
    const uint8_t payload[4] = {};
    SendNetMessage(0, 777, payload, sizeof payload, DispatchNetMessage, false, false, true);
    SendNetMessage(0, 3009, payload, sizeof payload, DispatchNetMessage, false, false, true);
    EXPECT_TRUE(g_ran.empty());
    // A code nobody handles leaves no trace in the drop counters either.
    EXPECT_EQ(state_.drops.Total(), 0u);
}

}  // namespace
