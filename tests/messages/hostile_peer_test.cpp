// A guest turned hostile in a short battle of three machines: beside its honest traffic it sends,
// for every battle code, payloads that name the other sides' objects, player indexes and sides,
// the host's own objects, and values below zero or out of range. The honest machines still agree,
// what the other sides own is as the honest battle leaves it, and every refusal is counted by
// code.

#include <gtest/gtest.h>

#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "tests/messages/battle_peers.h"

namespace {

using namespace battle_peers;

// The codes a hostile guest must never get through with another side's objects or values.
constexpr int16_t GuardedCodes[] = {250, 253, 270, 271, 276, 291, 400, 401, 403, 404,
                                    405, 407, 454, 456, 457, 458, 460, 480, 481, 500,
                                    501, 502, 505, 507, 511, 512, 522, 523, 526, 532};

const std::vector<int> OtherSides = {HostSide, GuestSide};

TEST(HostilePeer, HonestMachinesAgreeAndOtherSidesAreUntouched) {
    WorldDigest honest[2];
    {
        BattlePeers peers;
        ASSERT_TRUE(peers.ok);
        peers.HonestFirstHalf();
        peers.HonestSecondHalf();
        for (int m = 0; m < 2; ++m) honest[m] = peers.Digest(m, OtherSides);
        ASSERT_EQ(honest[0], honest[1]) << Describe(honest[0]) << "\n" << Describe(honest[1]);
        // The honest battle did what it set out to: knights, upgraded halls, the gift paid.
        int knights = 0, greatHalls = 0;
        for (const ObjectDigest& o : honest[0].objects) {
            knights += o.code == tess::bytes::FourCC("AHKX");
            greatHalls += o.code == tess::bytes::FourCC("BHBB");
        }
        EXPECT_EQ(knights, 2);
        EXPECT_EQ(greatHalls, 2);
        // Host and guest did the same but for the guest's gift of 50 gold to the host.
        ASSERT_EQ(honest[0].stocks.size(), 8u);
        EXPECT_EQ(honest[0].stocks[0], honest[0].stocks[4] + 100);
    }

    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    peers.HonestFirstHalf();
    for (int16_t code : BattleCodes()) {
        // A gift the hostile side can pay is its own to give and changes its taker's stock:
        // the random payloads leave it out; the laid-out attacks try the gifts it cannot pay.
        if (code == NetCodeResourceTransfer) continue;
        for (const auto& payload : HostilePayloads(code, peers.ids, 61)) {
            peers.PostRemote(HostileSide, code, payload);
        }
        peers.net.PumpAll(2, 5);
    }
    for (const Attack& attack : StructuredAttacks(peers.ids)) {
        peers.PostRemote(HostileSide, attack.code, attack.payload);
        peers.net.PumpAll(2, 5);
    }
    ASSERT_TRUE(peers.Idle());
    peers.HonestSecondHalf();

    const WorldDigest host = peers.Digest(0, {HostSide, GuestSide, HostileSide});
    const WorldDigest guest = peers.Digest(1, {HostSide, GuestSide, HostileSide});
    EXPECT_EQ(host, guest) << Describe(host) << "\n" << Describe(guest);
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(::testing::Message() << "machine " << m);
        const WorldDigest now = peers.Digest(m, OtherSides);
        EXPECT_EQ(now, honest[m]) << Describe(now) << "\n" << Describe(honest[m]);
        EXPECT_TRUE(peers.RefusalsAddUp(m));
    }
    const NetDropCounters& hostDrops = peers.machines[0]->state.drops;
    for (int16_t code : GuardedCodes) {
        EXPECT_GT(hostDrops.Refused(code), 0u) << "code " << code << " was never refused";
    }
}

}  // namespace
