// The reliable layer seen from the wire: a test plays one machine (B) by hand through its
// session layer and watches what the other machines (A, the host, and C) do with it.

#include <gtest/gtest.h>

#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "tests/messages/messages_test_support.h"

using tess::bytes::LoadU16;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

// Sets up a session of three machines, lets it go quiet, then turns B raw so that a test reads B's
// incoming datagrams and writes its answers by hand. From then on nothing is acknowledged for B
// unless the test does it. The tests number B's messages from last_, the last number A and C both
// hold from B, so setup has to finish before a message is built. Messages go in through FromB, and
// the results show in what A sent back, in the serials A and C handed on, and in A's kept
// messages. The final test uses a smaller session of its own, to reach the very start of a stream.
class MessagesReliable : public ::testing::Test {
protected:
    void SetUp() override {
        a_ = &net_.AddMachine();
        b_ = &net_.AddMachine();
        c_ = &net_.AddMachine();
        ASSERT_TRUE(net_.Host(*a_, "Alda"));
        ASSERT_TRUE(net_.Join(*b_, "Brin"));
        ASSERT_TRUE(net_.Join(*c_, "Cora"));
        // Must come before B turns raw: a message still waiting for B's acknowledgement would stay
        // kept and upset the later KeptCount checks.
        ASSERT_TRUE(net_.PumpUntil([&] { return Settled(); }, 2000));
        b_->raw = true;
        // Throws away what B has received so far, so a test sees only datagrams sent after setup.
        TakeRaw(*b_);
        // B is in slot 1. A and C must agree on the number, because one message from B goes to
        // both and has to fit both streams.
        last_ = A().state.reliable.GetLastSequenceFromSlot(1);
        ASSERT_EQ(last_, C().state.reliable.GetLastSequenceFromSlot(1));
        ASSERT_GE(last_, 0);
    }

    // True when no machine, B included, still keeps a sent message that waits for an
    // acknowledgement.
    bool Settled() {
        for (auto& m : net_.machines) {
            if (m->state.reliable.KeptCount() != 0) return false;
        }
        return true;
    }

    TestMachine& A() { return *a_; }
    TestMachine& C() { return *c_; }

    // A test message from B with a sequence number relative to the last one A and C have.
    std::vector<uint8_t> Chat(int64_t offset, uint32_t serial, size_t size = TestPayloadSize) {
        // Offset 1 is the next number expected. With last_ at 4, offset 3 gives number 7 and
        // leaves 5 and 6 missing.
        std::vector<uint8_t> bytes =
            RawMessage(TestCode, static_cast<uint32_t>(last_ + offset), NetAllPlayers, size);
        // The serial is the second 32-bit word of the payload. A payload under 8 bytes has no room
        // for the two words and is left as RawMessage made it.
        if (size >= 8) {
            StoreU32(bytes.data() + NetHeaderSize, 1);
            StoreU32(bytes.data() + NetHeaderSize + 4, serial);
        }
        return bytes;
    }

    void FromB(const std::vector<uint8_t>& bytes) {
        // Target 0 reaches A and C alike. The pump then lets them handle the message and answer,
        // so a test can check right after the call.
        SendRaw(*b_, 0, bytes);
        net_.PumpAll(2, 1);
    }

    // Control messages that A sent to B since the last call: {code, number}.
    std::vector<std::pair<int16_t, uint32_t>> ControlsFromA() {
        std::vector<std::pair<int16_t, uint32_t>> out;
        // Taking the datagrams also empties B's queue, which is why some tests call this only to
        // clear old answers.
        for (const RawDatagram& d : TakeRaw(*b_)) {
            // C gets the same messages from B, and its answers would otherwise mix with A's.
            if (d.from != A().Id()) continue;
            const int16_t code = GetNetHeaderCode(d.bytes.data());
            if (code == NetCodeAcknowledge || code == NetCodeResendRequest) {
                out.emplace_back(code, GetNetHeaderSequence(d.bytes.data()));
            }
        }
        return out;
    }

    std::vector<uint32_t> Serials(TestMachine& m) {
        std::vector<uint32_t> s;
        for (const Delivered& d : m.delivered) s.push_back(d.serial);
        return s;
    }

    TestNetwork net_;
    TestMachine* a_ = nullptr;
    TestMachine* b_ = nullptr;
    TestMachine* c_ = nullptr;
    int64_t last_ = -1;
};

using Control = std::pair<int16_t, uint32_t>;

TEST_F(MessagesReliable, EarlyMessageWaitsForTheMissingOne) {
    FromB(Chat(1, 5));
    EXPECT_EQ(ControlsFromA(), (std::vector<Control>{{NetCodeAcknowledge, last_ + 1}}));
    FromB(Chat(3, 7));
    // 7 is kept back; 6 is asked for, and nothing new is acknowledged.
    EXPECT_EQ(Serials(A()), (std::vector<uint32_t>{5}));
    EXPECT_EQ(ControlsFromA(), (std::vector<Control>{{NetCodeResendRequest, last_ + 2}}));
    EXPECT_EQ(A().state.reliable.GetLinkStatFromSlot(1), 1u);
    // The missing number closes the gap, so A hands on 6 and then the held 7 in the same step.
    FromB(Chat(2, 6));
    EXPECT_EQ(Serials(A()), (std::vector<uint32_t>{5, 6, 7}));
    EXPECT_EQ(Serials(C()), (std::vector<uint32_t>{5, 6, 7}));
    // One acknowledgement stands for both messages: it names the highest number now received
    // without a gap.
    EXPECT_EQ(ControlsFromA(), (std::vector<Control>{{NetCodeAcknowledge, last_ + 3}}));
    EXPECT_EQ(A().state.reliable.HeldCount(1), 0);
}

TEST_F(MessagesReliable, DuplicateIsAcknowledgedAgainButNotHandled) {
    FromB(Chat(1, 5));
    FromB(Chat(2, 6));
    // Drops the acknowledgements of the first two messages, so the check below sees only the
    // answer to the repeat.
    ControlsFromA();
    FromB(Chat(1, 5));
    EXPECT_EQ(Serials(A()), (std::vector<uint32_t>{5, 6}));
    // The answer names last_ + 2, the newest number in order, and not the repeated last_ + 1. A
    // sender that missed earlier acknowledgements catches up at once.
    EXPECT_EQ(ControlsFromA(), (std::vector<Control>{{NetCodeAcknowledge, last_ + 2}}));
}

TEST_F(MessagesReliable, NumberFarAheadAsksForNoMoreThanAWindow) {
    // This leaves 99,999 numbers missing. One request for each would flood the sender, so the
    // requests are bounded by the reorder window.
    FromB(Chat(100000, 9));
    const auto controls = ControlsFromA();
    EXPECT_LE(controls.size(), static_cast<size_t>(NetReorderWindow));
    EXPECT_TRUE(Serials(A()).empty());
    // The stream is not stuck: the next expected number still goes through.
    FromB(Chat(1, 5));
    EXPECT_EQ(Serials(A()), (std::vector<uint32_t>{5}));
}

TEST_F(MessagesReliable, OneAcknowledgementCoversEveryLowerNumber) {
    for (uint32_t i = 0; i < 3; ++i) net_.Post(A(), i);
    net_.PumpAll(2, 1);
    uint32_t highest = 0;
    for (const RawDatagram& d : TakeRaw(*b_)) {
        if (GetNetHeaderCode(d.bytes.data()) == TestCode) {
            highest = std::max(highest, GetNetHeaderSequence(d.bytes.data()));
        }
    }
    // C answers by itself, but an entry is kept until every receiver has acknowledged it, so all
    // three still wait for B.
    ASSERT_EQ(A().state.reliable.KeptCount(), 3);
    // Only the highest number is named; the count falling from 3 to 0 shows that the two lower
    // entries were freed with it.
    SendRaw(*b_, A().Id(), RawMessage(NetCodeAcknowledge, highest, NetAllPlayers, 0));
    net_.PumpAll(2, 1);
    EXPECT_EQ(A().state.reliable.KeptCount(), 0);
}

// While all 32 kept entries wait, the next send receives until an acknowledgement frees one.
TEST_F(MessagesReliable, FullKeptTableWaitsForAFreeEntry) {
    for (uint32_t i = 0; i < NetKeptMessages; ++i) net_.Post(A(), i);
    net_.PumpAll(2, 1);
    ASSERT_EQ(A().state.reliable.KeptCount(), NetKeptMessages);
    uint32_t lowest = UINT32_MAX;
    for (const RawDatagram& d : TakeRaw(*b_)) {
        if (GetNetHeaderCode(d.bytes.data()) == TestCode) {
            // An acknowledgement covers every lower number too, so only the lowest one frees
            // exactly one entry.
            lowest = std::min(lowest, GetNetHeaderSequence(d.bytes.data()));
        }
    }
    struct Context {
        TestMachine* b;
        uint32_t number;
        int rounds = 0;
    } context{b_, lowest};
    A().state.waitHookContext = &context;
    // The lambda captures nothing and gets its state through the context pointer.
    A().state.waitHook = [](void* p) {
        auto* ctx = static_cast<Context*>(p);
        // Answering only in the fifth round shows that the send really waited. The equality test
        // makes B answer once, not in each later round.
        if (++ctx->rounds == 5) {
            SendRaw(*ctx->b, 0, RawMessage(NetCodeAcknowledge, ctx->number, NetAllPlayers, 0));
        }
    };
    // Does not return until the hook's acknowledgement has freed an entry, as no other call here
    // makes B answer.
    net_.Post(A(), 99);
    EXPECT_GE(context.rounds, 5);
    // One entry was freed and the new message took it: 32 - 1 + 1 = 32.
    EXPECT_EQ(A().state.reliable.KeptCount(), NetKeptMessages);
    // B was slow but did answer, so the wait must not have cost it its place in the session.
    EXPECT_EQ(A().Session().GetNetPlayerCount(), 3);
}

// A peer that never acknowledges does not hang a waiting machine: after the limit it is treated
// as gone and the wait ends.
TEST_F(MessagesReliable, SilentPeerIsTreatedAsGoneAfterTheLimit) {
    A().state.peerTimeoutMs = 400;
    const uint32_t start = net_.clock.NowMs();
    const std::vector<uint8_t> payload = TestPayload(0, 1);
    // No pump follows, so the timeout, the removal of B and the end of the wait all happen inside
    // this one call.
    net_.On(A(), [&] {
        A().Session().SendNetMessage(0, TestCode, payload.data(), payload.size(),
                                     DispatchNetMessage, false, true, false);
    });
    EXPECT_LT(net_.clock.NowMs() - start, 5000u);
    EXPECT_EQ(A().state.drops.peersTimedOut, 1u);
    EXPECT_EQ(A().Session().GetNetPlayerCount(), 2);
    EXPECT_EQ(A().playersLeft, std::vector<int>{1});
    // B was the only one still owing an acknowledgement, so its removal releases the entry.
    EXPECT_EQ(A().state.reliable.KeptCount(), 0);
    // C, which answered, is still there and got the message.
    EXPECT_EQ(Serials(C()), (std::vector<uint32_t>{1}));
}

// Malformed and unauthorised messages are dropped and counted, the receivers are unharmed, and
// the sender's stream goes on with its next message.
TEST_F(MessagesReliable, MalformedMessagesAreDroppedWithoutHarm) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool sequenced;  // takes a number of B's stream
    };
    std::vector<Case> cases;
    // Offset of B's next unused number. Malformed sequenced messages and good ones both use it up.
    int64_t next = 1;
    // Every case is built while next is still 1; the loop below writes the real number just before
    // sending.
    auto chatAt = [&](size_t size) { return Chat(next, 0xBAD, size); };
    cases.push_back({"shorter than a header", {0x22, 0x01, 0x00, 0x00, 0x07}, false});
    {
        std::vector<uint8_t> ack = RawMessage(NetCodeAcknowledge, 1, NetAllPlayers, 4);
        cases.push_back({"acknowledgement with a payload", ack, false});
    }
    cases.push_back({"payload one byte short", chatAt(TestPayloadSize - 1), true});
    cases.push_back({"payload one byte long", chatAt(TestPayloadSize + 1), true});
    {
        std::vector<uint8_t> unknown = RawMessage(777, 0, NetAllPlayers, 4);
        cases.push_back({"unknown code", unknown, true});
    }
    {
        // A batch that claims three entries but holds two.
        std::vector<uint8_t> batch = RawMessage(NetCodeBatch, 0, NetAllPlayers, 2);
        // Each entry is a 16-bit length followed by a whole message with its own header. The
        // entries carry no stream number; only the batch itself has one.
        for (int i = 0; i < 2; ++i) {
            std::vector<uint8_t> entry =
                RawMessage(TestCode, NetUnsequenced, NetAllPlayers, TestPayloadSize);
            uint8_t len[2];
            StoreU16(len, static_cast<uint16_t>(entry.size()));
            batch.insert(batch.end(), len, len + 2);
            batch.insert(batch.end(), entry.begin(), entry.end());
        }
        StoreU16(batch.data() + NetHeaderSize, 3);
        cases.push_back({"batch count larger than its entries", batch, true});
        std::vector<uint8_t> overflow = batch;
        // The count is right again at 2, so the only thing wrong is the first entry's length of
        // 400.
        StoreU16(overflow.data() + NetHeaderSize, 2);
        StoreU16(overflow.data() + NetBatchHeaderSize, 400);
        cases.push_back({"batch entry longer than the batch", overflow, true});
        // The payload is 2 bytes of count, 2 of length and 4 of entry. Count and length both match
        // the bytes, leaving the missing entry header as the only defect.
        std::vector<uint8_t> tiny = RawMessage(NetCodeBatch, 0, NetAllPlayers, 2 + 2 + 4);
        StoreU16(tiny.data() + NetHeaderSize, 1);
        StoreU16(tiny.data() + NetBatchHeaderSize, 4);
        cases.push_back({"batch entry shorter than a header", tiny, true});
    }
    {
        // Start of round 1 for side 0, which B does not play.
        std::vector<uint8_t> claim = RawMessage(NetCodeStartRound1, 0, NetAllPlayers, 4, 0);
        StoreU16(claim.data() + NetHeaderSize, 1);
        StoreU16(claim.data() + NetHeaderSize + 2, 0);
        cases.push_back({"order for a side the sender does not run", claim, true});
        std::vector<uint8_t> badSide = claim;
        StoreU16(badSide.data() + NetHeaderSize + 2, 9);
        cases.push_back({"side index out of range", badSide, true});
    }
    {
        std::vector<uint8_t> closed = RawMessage(NetCodeSessionClosed, 0, NetAllPlayers, 0, 0);
        cases.push_back({"session closed, not from the host", closed, true});
        std::vector<uint8_t> table = RawMessage(NetCodePlayerTable, 0, NetAllPlayers, 292, 0);
        StoreU32(table.data() + NetHeaderSize + 288, 200);
        cases.push_back({"player table, not from the host", table, true});
        std::vector<uint8_t> joined = RawMessage(NetCodePlayerJoined, 0, NetAllPlayers, 44, 0);
        cases.push_back({"player joined, not from the host", joined, true});
        std::vector<uint8_t> left = RawMessage(NetCodePlayerLeft, 0, NetAllPlayers, 12, 0);
        cases.push_back({"player left, not from the host", left, true});
    }

    // Good serials start at 100 and stay far below 0xBAD, so a malformed chat that got through
    // could not pass for a good one.
    uint32_t serial = 100;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t dropsA = A().state.drops.Total();
        const uint64_t dropsC = C().state.drops.Total();
        // The number has to be the next one expected. Otherwise the message would count as early
        // or repeated, and its content would not be what is tested.
        if (c.sequenced && c.bytes.size() >= NetHeaderSize) {
            SetNetHeaderSequence(c.bytes.data(), static_cast<uint32_t>(last_ + next));
            ++next;
        }
        FromB(c.bytes);
        // The sum is compared, so it is enough that one of the two receivers counts a drop.
        EXPECT_GT(A().state.drops.Total() + C().state.drops.Total(), dropsA + dropsC);
        // A good message right after it is handled everywhere, in order.
        FromB(Chat(next++, serial));
        ASSERT_FALSE(A().delivered.empty());
        EXPECT_EQ(A().delivered.back().serial, serial);
        ASSERT_FALSE(C().delivered.empty());
        EXPECT_EQ(C().delivered.back().serial, serial);
        EXPECT_EQ(A().delivered.back().senderSlot, 1);
        ++serial;
        for (TestMachine* m : {a_, c_}) {
            EXPECT_EQ(m->Session().GetNetPlayerCount(), 3);
            EXPECT_TRUE(m->Session().IsLocalPlayerCreated());
            EXPECT_EQ(m->Session().GetHostId(), A().Id());
            // Shows that the start order B sent for side 0 left no mark.
            EXPECT_EQ(m->state.startSync.ready[0][0], 0);
        }
    }
    // One good message was sent per case, so an equal count means that no malformed one was handed
    // on.
    EXPECT_EQ(A().delivered.size(), cases.size());
}

// A player that has just joined numbers its messages from 1. When its second message arrives
// before its first, the first is asked for, not skipped.
TEST(MessagesReliableJoin, FirstMessageOfANewPlayerIsNotSkipped) {
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    // A must have nothing left to be acknowledged before B turns raw and stops answering.
    ASSERT_TRUE(net.PumpUntil([&] { return a.state.reliable.KeptCount() == 0; }, 2000));
    b.raw = true;
    TakeRaw(b);
    // Numbers here are absolute, not relative to an earlier one, because the test is about the
    // first numbers of the stream.
    auto chat = [](uint32_t number, uint32_t serial) {
        std::vector<uint8_t> bytes = RawMessage(TestCode, number, NetAllPlayers, TestPayloadSize);
        StoreU32(bytes.data() + NetHeaderSize + 4, serial);
        return bytes;
    };
    SendRaw(b, 0, chat(2, 2));
    net.PumpAll(2, 1);
    // Number 2 is held: had A taken it as the start of the stream, it would have been delivered
    // here and number 1 lost.
    EXPECT_TRUE(a.delivered.empty());
    bool asked = false;
    for (const RawDatagram& d : TakeRaw(b)) {
        asked = asked || (GetNetHeaderCode(d.bytes.data()) == NetCodeResendRequest &&
                          GetNetHeaderSequence(d.bytes.data()) == 1);
    }
    EXPECT_TRUE(asked);
    // Number 1 fills the gap and releases the held number 2, so both arrive in order.
    SendRaw(b, 0, chat(1, 1));
    net.PumpAll(2, 1);
    ASSERT_EQ(a.delivered.size(), 2u);
    EXPECT_EQ(a.delivered[0].serial, 1u);
    EXPECT_EQ(a.delivered[1].serial, 2u);
}

}  // namespace
