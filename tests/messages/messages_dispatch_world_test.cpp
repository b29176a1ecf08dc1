// Messages the dispatcher handles itself, between two machines with worlds of their own: the
// resource gift (291), which every machine moves from its sender's side, and the host's per-side
// counters (533), also when a machine that is not the host sends them.

#include <gtest/gtest.h>

#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "tests/messages/messages_test_support.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"

namespace {

using tess::bytes::StoreU16;

// A gift as the players' dialog sends it: to every machine, moved here too.
void PostGift(TestNetwork& net, TestMachine& from, int row, int amount, int side) {
    uint8_t p[6];
    StoreU16(p, static_cast<uint16_t>(row));
    StoreU16(p + 2, static_cast<uint16_t>(amount));
    StoreU16(p + 4, static_cast<uint16_t>(side));
    net.On(from,
           [&] { SendNetMessage(0, 291, p, sizeof p, DispatchNetMessage, true, false, true); });
}

void PostCounters(TestNetwork& net, TestMachine& from, uint16_t first) {
    uint8_t p[81] = {};
    StoreU16(p, first);
    net.On(from,
           [&] { SendNetMessage(0, 533, p, sizeof p, DispatchNetMessage, true, false, false); });
}

TEST(MessagesDispatchWorld, AGiftMovesFromTheSendersSideOnEveryMachine) {
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    GiveOwnWorld(a);
    GiveOwnWorld(b);
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    // Both machines hold both sides' stocks: 300 gold and 60 stone for side 0, 50 gold for 1.
    for (TestMachine* m : {&a, &b}) {
        net.On(*m, [] {
            const int16_t first[4] = {300, 0, 0, 60};
            const int16_t second[4] = {50, 0, 0, 0};
            AddPlayerResources(0, first);
            AddPlayerResources(1, second);
        });
    }
    auto stock = [&](TestMachine& m, int side, int resource) {
        int16_t v = 0;
        net.On(m, [&] { v = GetSideResourceStock(side, resource); });
        return v;
    };
    auto agree = [&](int side, int resource, int value) {
        return stock(a, side, resource) == value && stock(b, side, resource) == value;
    };
    // A's player gives side 1 100 gold and 50 of row 2 (stone, the record's last stock).
    PostGift(net, a, 0, 100, 1);
    PostGift(net, a, 2, 50, 1);
    ASSERT_TRUE(net.PumpUntil([&] { return agree(1, 3, 50); }, 500));
    EXPECT_TRUE(agree(0, 0, 200));
    EXPECT_TRUE(agree(1, 0, 150));
    EXPECT_TRUE(agree(0, 3, 10));

    // B's player gives from side 1 alone, and only what it holds: 200 gold is more than its 150.
    PostGift(net, b, 0, 200, 0);
    ASSERT_TRUE(net.PumpUntil([&] { return a.state.drops.Refused(291) == 1; }, 500));
    // The 50 stone go back to side 0; a gift to its own side is refused.
    PostGift(net, b, 2, 50, 0);
    PostGift(net, b, 0, 150, 1);
    ASSERT_TRUE(net.PumpUntil([&] { return agree(1, 3, 0); }, 500));
    EXPECT_TRUE(agree(0, 3, 60));
    EXPECT_TRUE(agree(1, 0, 150));
    EXPECT_TRUE(agree(0, 0, 200));
    // So is a gift beyond the dialog's largest, though side 0 could pay it.
    PostGift(net, a, 0, 501, 1);
    ASSERT_TRUE(net.PumpUntil([&] { return b.state.drops.Refused(291) == 1; }, 500));
    EXPECT_TRUE(agree(1, 0, 150));
    EXPECT_TRUE(agree(0, 0, 200));
}

TEST(MessagesDispatchWorld, HostsCountersReachEveryMachine) {
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    GiveOwnWorld(a);
    GiveOwnWorld(b);
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    auto counter = [&](TestMachine& m) {
        uint16_t v = 0;
        net.On(m, [&] { v = GetPlayerStatCounter(0, 0); });
        return v;
    };
    PostCounters(net, a, 77);
    ASSERT_TRUE(net.PumpUntil([&] { return counter(b) == 77; }, 500));

    // The counters are the host's to send: refused, counted, never handled. B is next in line
    // for host, so the host refuses only after the departure time-out.
    PostCounters(net, b, 5);
    ASSERT_TRUE(net.PumpUntil([&] { return a.state.drops.notAllowed == 1; }, 1500, 20));
    EXPECT_EQ(counter(a), 0);
    EXPECT_EQ(a.state.drops.Refused(533), 1u);
}

}  // namespace
