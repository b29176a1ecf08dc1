// Messages the dispatcher handles itself, between two machines with worlds of their own: the
// resource gift to one side (291) from any machine and the host's per-side counters (533), and
// the counters sent by a machine that is not the host.

#include <gtest/gtest.h>

#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "tests/messages/messages_test_support.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"

namespace {

using tess::bytes::StoreU16;

void PostTransfer(TestNetwork& net, TestMachine& from, int kind, int amount, int side) {
    uint8_t p[6];
    StoreU16(p, static_cast<uint16_t>(kind));
    StoreU16(p + 2, static_cast<uint16_t>(amount));
    StoreU16(p + 4, static_cast<uint16_t>(side));
    net.On(from,
           [&] { SendNetMessage(0, 291, p, sizeof p, DispatchNetMessage, true, false, false); });
}

void PostCounters(TestNetwork& net, TestMachine& from, uint16_t first) {
    uint8_t p[81] = {};
    StoreU16(p, first);
    net.On(from,
           [&] { SendNetMessage(0, 533, p, sizeof p, DispatchNetMessage, true, false, false); });
}

TEST(MessagesDispatchWorld, HostsTransferAndCountersReachTheirSideOnly) {
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    GiveOwnWorld(a);
    GiveOwnWorld(b);
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    auto stock = [&](TestMachine& m, int resource, int side = 1) {
        int16_t v = 0;
        net.On(m, [&] { v = GetSideResourceStock(side, resource); });
        return v;
    };
    const int16_t crystalBefore = stock(b, 3);
    // Kind 2 is crystal, stored at position 3.
    PostTransfer(net, a, 2, 50, 1);
    ASSERT_TRUE(net.PumpUntil([&] { return stock(b, 3) != crystalBefore; }, 500));
    EXPECT_EQ(stock(b, 3), crystalBefore + 50);
    EXPECT_EQ(stock(a, 3), crystalBefore) << "only the named side's machine takes it";

    auto counter = [&](TestMachine& m) {
        uint16_t v = 0;
        net.On(m, [&] { v = GetPlayerStatCounter(0, 0); });
        return v;
    };
    PostCounters(net, a, 77);
    ASSERT_TRUE(net.PumpUntil([&] { return counter(b) == 77; }, 500));

    // A gift from the machine that is not the host reaches its side as well: the giver paid
    // already. Its counters are the host's to send: refused, counted, never handled. B is next in
    // line for host, so the host refuses only after the departure time-out.
    const int16_t goldBefore = stock(a, 0, 0);
    PostTransfer(net, b, 0, 70, 0);
    PostCounters(net, b, 5);
    ASSERT_TRUE(net.PumpUntil([&] { return a.state.drops.notAllowed == 1; }, 1500, 20));
    EXPECT_EQ(stock(a, 0, 0), goldBefore + 70);
    EXPECT_EQ(counter(a), 0);
    EXPECT_EQ(a.state.drops.Refused(533), 1u);
    // A gift is never a loss: an amount that reads below zero is refused.
    PostTransfer(net, b, 0, 0x8000, 0);
    ASSERT_TRUE(net.PumpUntil([&] { return a.state.drops.Refused(291) == 1; }, 500));
    EXPECT_EQ(stock(a, 0, 0), goldBefore + 70);
}

}  // namespace
