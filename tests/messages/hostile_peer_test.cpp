// A guest turned hostile in a short battle of three machines: beside its honest traffic it sends,
// for every battle code, payloads that name the other sides' objects, player indexes and sides,
// the host's own objects, and values below zero or out of range; every code one byte short, one
// byte long and empty; and the attacks laid out as the game lays out its messages, each twice.
// After each message the host has refused it and what the other sides own is as it was; at the
// end the honest machines agree and the other sides are as the honest battle leaves them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "tests/messages/battle_peers.h"

namespace {

using namespace battle_peers;

const std::vector<int> OtherSides = {HostSide, GuestSide, 6};

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < std::min<size_t>(bytes.size(), 24); ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out + (bytes.size() > 24 ? "... (" + std::to_string(bytes.size()) + " bytes)" : "");
}

// Sends one forged message from the hostile guest; checks that the host refused it (when
// `mustBeRefused`) and that neither honest machine's digest of the other sides moved.
void SendForged(BattlePeers& peers, int16_t code, const std::vector<uint8_t>& payload,
                bool mustBeRefused, std::map<int16_t, int>* passed = nullptr) {
    SCOPED_TRACE(::testing::Message() << "code " << code << " payload " << Hex(payload));
    const WorldDigest before[2] = {peers.Digest(0, OtherSides), peers.Digest(1, OtherSides)};
    const uint64_t refused = peers.machines[0]->state.drops.Refused(code);
    peers.PostRemote(HostileSide, code, payload);
    peers.net.PumpAll(2, 5);
    const bool wasRefused = peers.machines[0]->state.drops.Refused(code) > refused;
    if (mustBeRefused) EXPECT_TRUE(wasRefused) << "the host took it";
    if (!wasRefused && passed != nullptr) ++(*passed)[code];
    for (int m = 0; m < 2; ++m) {
        const WorldDigest now = peers.Digest(m, OtherSides);
        EXPECT_EQ(now, before[m]) << "machine " << m << "\n"
                                  << Describe(now) << "\n"
                                  << Describe(before[m]);
    }
}

// The codes whose random payloads can be the hostile side's own business: a message that is
// anyone's to send (a chat line, an item pile's state, an unknown object's question), or one
// that speaks for its own side when the random bytes happen to name it. Only these may pass.
bool MayPassWhenRandom(int16_t code) {
    const NetCodeInfo* info = FindNetCodeInfo(code);
    return info != nullptr && info->authority != NetAuthority::HostOnly &&
           info->authority != NetAuthority::Refused;
}

TEST(HostilePeer, EveryForgedMessageIsRefusedAndLeavesTheOtherSidesAsTheyWere) {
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
        ASSERT_GE(honest[0].stocks.size(), 8u);
        EXPECT_EQ(honest[0].stocks[0], honest[0].stocks[4] + 100);
    }

    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    peers.HonestFirstHalf();
    std::map<int16_t, int> passed;
    for (int16_t code : BattleCodes()) {
        const NetCodeInfo* info = FindNetCodeInfo(code);
        ASSERT_NE(info, nullptr);
        // A length its code does not have: one byte short, one byte long, none.
        if (info->size > 0) {
            for (size_t size : {size_t(info->size) - 1, size_t(info->size) + 1, size_t(0)}) {
                if (info->altSize >= 0 && size == size_t(info->altSize)) continue;
                SendForged(peers, code, std::vector<uint8_t>(size, 0), true);
            }
        }
        // A gift the hostile side can pay is its own to give and changes its taker's stock:
        // the random payloads leave it out; the laid-out attacks try the gifts it cannot pay.
        if (code == NetCodeResourceTransfer) continue;
        for (const auto& payload : HostilePayloads(code, peers.ids, 61)) {
            SendForged(peers, code, payload, !MayPassWhenRandom(code), &passed);
        }
    }
    for (const Attack& attack : StructuredAttacks(peers.ids)) {
        // A request sent twice is refused twice.
        for (int time = 0; time < 2; ++time) SendForged(peers, attack.code, attack.payload, true);
    }
    for (const auto& [code, count] : passed) {
        std::printf("code %d: %d random payloads passed the host's checks harmlessly\n", code,
                    count);
    }
    ASSERT_TRUE(peers.Idle());
    peers.HonestSecondHalf();

    const WorldDigest host = peers.Digest(0, {HostSide, GuestSide, HostileSide, 6});
    const WorldDigest guest = peers.Digest(1, {HostSide, GuestSide, HostileSide, 6});
    EXPECT_EQ(host, guest) << Describe(host) << "\n" << Describe(guest);
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(::testing::Message() << "machine " << m);
        const WorldDigest now = peers.Digest(m, OtherSides);
        EXPECT_EQ(now, honest[m]) << Describe(now) << "\n" << Describe(honest[m]);
        EXPECT_TRUE(peers.RefusalsAddUp(m));
    }
}

// Every code the dispatcher knows, outside the session's own and the set-up's (which the
// set-up's hostile test attacks), is one this test attacks: a code added to the table without
// a place here fails.
TEST(HostilePeer, EveryCodeOfTheDispatcherIsAttacked) {
    const std::vector<int16_t> attacked = BattleCodes();
    for (int code = NetCodeLastTransport + 1; code <= INT16_MAX; ++code) {
        if (code >= NetCodeSetupFirst && code <= NetCodeSetupLast) continue;
        if (FindNetCodeInfo(static_cast<int16_t>(code)) == nullptr) continue;
        EXPECT_NE(std::find(attacked.begin(), attacked.end(), code), attacked.end())
            << "code " << code << " is not attacked";
    }
    std::vector<int16_t> structured;
    for (const Attack& a : StructuredAttacks(StartIds{})) structured.push_back(a.code);
    for (int16_t code : {260, 273, 310, 311, 500, 503, 519, 531}) {
        EXPECT_NE(std::find(structured.begin(), structured.end(), code), structured.end())
            << "code " << code << " has no laid-out attack";
    }
}

// A side's own transformation asked twice (an honest double click, or a forged repeat): the
// host makes one knight and charges once; the second request finds the soldier gone.
TEST(HostilePeer, ATransformationAskedTwiceMakesOneUnitAndChargesOnce) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    peers.HonestFirstHalf();
    const WorldDigest before = peers.Digest(0, {HostileSide});
    const uint64_t refused = peers.machines[0]->state.drops.Refused(500);
    for (int time = 0; time < 2; ++time) {
        peers.Post(HostileSide, peers.machines[0]->Id(), 500,
                   TransformRequest(peers.ids.soldiers[HostileSide][1], HostileSide, 30));
    }
    ASSERT_TRUE(peers.Idle());
    EXPECT_EQ(peers.machines[0]->state.drops.Refused(500), refused + 1);
    for (int m = 0; m < Machines; ++m) {
        SCOPED_TRACE(::testing::Message() << "machine " << m);
        const WorldDigest now = peers.Digest(m, {HostileSide});
        int knights = 0, soldiers = 0;
        for (const ObjectDigest& o : now.objects) {
            if (o.dead) continue;
            knights += o.code == tess::bytes::FourCC("AHKX");
            soldiers += o.code == tess::bytes::FourCC("AHSX");
        }
        // The first half made one knight and spawned one soldier beside the second.
        EXPECT_EQ(knights, 2) << Describe(now);
        EXPECT_EQ(soldiers, 1) << Describe(now);
        EXPECT_EQ(now.stocks[0], before.stocks[0] - 30) << Describe(now);
    }
}

}  // namespace
