// Posting: who executes a message and when, and how small messages are batched.

#include <gtest/gtest.h>

#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "tests/messages/messages_test_support.h"

namespace {

constexpr int16_t FreeSizeCode = 3001;  // a set-up code: any payload size passes

int CountCode(const std::vector<RawDatagram>& raw, int16_t code) {
    int n = 0;
    for (const RawDatagram& d : raw) n += GetNetHeaderCode(d.bytes.data()) == code ? 1 : 0;
    return n;
}

TEST(MessagesPosting, OfflineSessionExecutesEachPostingOnceAndSendsNothing) {
    TestNetwork net;
    TestMachine& m = net.AddMachine();
    net.On(m, [&] {
        m.Session().InitNetConnection(nullptr, 1);
        m.Session().OpenNetSession("Solo", 1, DispatchNetMessage);
    });
    ASSERT_TRUE(m.Session().IsHosting());
    for (uint32_t to : {0u, 1u, 12345u}) net.Post(m, to, to, false, true);
    net.Post(m, 99, 0, false, false);  // not executed here, and nobody to send to
    net.On(m, [&] { EXPECT_EQ(PumpNetMessages(DispatchNetMessage), -1); });
    ASSERT_EQ(m.delivered.size(), 3u);
    EXPECT_EQ(m.delivered[0].serial, 0u);
    EXPECT_EQ(m.delivered[1].serial, 1u);
    EXPECT_EQ(m.delivered[2].serial, 12345u);
    EXPECT_EQ(net.loopback.Stats().sent, 0u);
}

int g_runs = 0;

TEST(MessagesPosting, WithoutASessionAPostingOnlyRunsHere) {
    MessagesState state;
    ScopedMessagesState current(state);
    SetNetCodeHandler(TestCode, [](const NetMessageHeader&, const uint8_t*, size_t) { ++g_runs; });
    g_runs = 0;
    const std::vector<uint8_t> payload = TestPayload(0, 4);
    SendNetMessage(0, TestCode, payload.data(), payload.size(), DispatchNetMessage, false, false,
                   true);
    SendNetMessage(0, TestCode, payload.data(), payload.size(), DispatchNetMessage, false, false,
                   false);
    EXPECT_EQ(g_runs, 1);
    SetNetCodeHandler(TestCode, nullptr);
}

class MessagesPostingTwo : public ::testing::Test {
protected:
    void SetUp() override {
        a_ = &net_.AddMachine();
        b_ = &net_.AddMachine();
        ASSERT_TRUE(net_.Host(*a_, "Alda"));
        ASSERT_TRUE(net_.Join(*b_, "Brin"));
        ASSERT_TRUE(net_.PumpUntil(
            [&] {
                return a_->state.reliable.KeptCount() == 0 && b_->state.reliable.KeptCount() == 0;
            },
            2000));
    }

    uint32_t LastSent(TestMachine& m) { return m.state.reliable.LastSentSequence(); }

    void PostSized(TestMachine& m, size_t size) {
        std::vector<uint8_t> payload(size, 0x5A);
        net_.On(m, [&] {
            m.Session().SendNetMessage(0, FreeSizeCode, payload.data(), payload.size(),
                                       DispatchNetMessage, false, false, false);
        });
    }

    TestNetwork net_;
    TestMachine* a_ = nullptr;
    TestMachine* b_ = nullptr;
};

TEST_F(MessagesPostingTwo, PostedToTheHostOnTheHostRunsOnceAndIsNotSent) {
    const uint32_t sent = LastSent(*a_);
    net_.Post(*a_, 1, 1, false, true);
    net_.PumpAll(20, 5);
    EXPECT_EQ(LastSent(*a_), sent);
    ASSERT_EQ(a_->delivered.size(), 1u);
    EXPECT_TRUE(b_->delivered.empty());
    // From a client the same posting runs there and on the host, once each.
    net_.Post(*b_, 2, 1, false, true);
    ASSERT_TRUE(net_.PumpUntil([&] { return a_->delivered.size() == 2; }, 200));
    ASSERT_EQ(b_->delivered.size(), 1u);
    EXPECT_EQ(a_->delivered[1].serial, 2u);
    EXPECT_EQ(a_->delivered[1].senderSlot, 1);
}

// A message posted by the handler of another posting goes out at once, right behind the batch
// that holds the first one, so that the order stays.
TEST_F(MessagesPostingTwo, NestedPostingIsNeverBatched) {
    b_->raw = true;
    a_->state.batchingEnabled = 1;
    SetNetCodeHandler(TestCode, [](const NetMessageHeader&, const uint8_t* payload, size_t) {
        if (tess::bytes::LoadU32(payload + 4) != 1) return;
        const std::vector<uint8_t> nested = TestPayload(0, 2);
        SendNetMessage(0, TestCode, nested.data(), nested.size(), DispatchNetMessage, false, false,
                       false);
    });
    const uint32_t sent = LastSent(*a_);
    net_.Post(*a_, 1, 0, false, true);
    InstallTestHandler();
    EXPECT_EQ(LastSent(*a_), sent + 2);  // the batch, then the nested message
    EXPECT_EQ(a_->Session().BatchLength(), 0u);
    net_.PumpAll(2, 1);
    const std::vector<RawDatagram> raw = TakeRaw(*b_);
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(GetNetHeaderCode(raw[0].bytes.data()), NetCodeBatch);
    EXPECT_EQ(GetNetHeaderCode(raw[1].bytes.data()), TestCode);
    EXPECT_LT(GetNetHeaderSequence(raw[0].bytes.data()), GetNetHeaderSequence(raw[1].bytes.data()));
}

TEST_F(MessagesPostingTwo, BatchNeverPassesItsLimit) {
    b_->raw = true;
    a_->state.batchingEnabled = 1;
    // One entry that fills a batch to the byte: 14 + 2 + 12 + 464 = 492.
    PostSized(*a_, NetMaxBatchSize - NetBatchHeaderSize - 2 - NetHeaderSize);
    EXPECT_EQ(a_->Session().BatchLength(), NetMaxBatchSize);
    EXPECT_TRUE(TakeRaw(*b_).empty());
    // The next entry does not fit: the full batch leaves first.
    PostSized(*a_, 10);
    EXPECT_EQ(a_->Session().BatchLength(), NetBatchHeaderSize + 2 + NetHeaderSize + 10);
    net_.PumpAll(1, 1);
    std::vector<RawDatagram> raw = TakeRaw(*b_);
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].bytes.size(), NetMaxBatchSize);
    // The waiting batch goes out at the next flush.
    net_.PumpAll(60, 5);
    raw = TakeRaw(*b_);
    EXPECT_EQ(CountCode(raw, NetCodeBatch), 1);
    EXPECT_EQ(a_->Session().BatchLength(), 0u);
    // An entry that could not fit even an empty batch, and a payload of the limit itself, are
    // sent alone.
    for (size_t size :
         {NetMaxBatchSize - NetBatchHeaderSize - 2 - NetHeaderSize + 1, NetMaxBatchSize}) {
        PostSized(*a_, size);
        EXPECT_EQ(a_->Session().BatchLength(), 0u);
        net_.PumpAll(1, 1);
        raw = TakeRaw(*b_);
        ASSERT_EQ(raw.size(), 1u);
        EXPECT_EQ(raw[0].bytes.size(), NetHeaderSize + size);
        EXPECT_EQ(GetNetHeaderCode(raw[0].bytes.data()), FreeSizeCode);
    }
}

// The entries of a batch run in order, as messages of the machine the batch came from.
TEST_F(MessagesPostingTwo, BatchEntriesRunInOrderAsTheirSender) {
    a_->state.batchingEnabled = 1;
    for (uint32_t serial = 0; serial < 12; ++serial) net_.Post(*a_, serial);
    EXPECT_GT(a_->Session().BatchLength(), 0u);
    ASSERT_TRUE(net_.PumpUntil([&] { return b_->delivered.size() == 12; }, 400));
    for (uint32_t serial = 0; serial < 12; ++serial) {
        EXPECT_EQ(b_->delivered[serial].serial, serial);
        EXPECT_EQ(b_->delivered[serial].senderSlot, 0);
    }
}

}  // namespace
