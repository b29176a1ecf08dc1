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

#include "frame/clock/game_clock.h"
#include "frontend/loading/loading_screen.h"
#include "frontend/setup/setup_messages.h"
#include "heroes/spells/spell_routines.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "records/spell_effect_record.h"
#include "tests/messages/battle_peers.h"
#include "world/buildings/building.h"
#include "world/buildings/production_costs.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"
#include "world/units/unit_requests.h"
#include "worldmessages/world_handlers.h"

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
            knights += o.code == tess::bytes::FourCC(Knight);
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
            // A side that gives itself up leaves the map: its buildings pass to the neutral side
            // on every machine. That is its own to do; the random payloads leave it out.
            if (code == 450 && payload.size() >= 3 && payload[2] == 0 &&
                tess::bytes::LoadU16(payload.data()) == HostileSide) {
                continue;
            }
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
    for (int16_t code : {260, 273, 310, 311, 450, 500, 502, 503, 519, 526, 531, 532}) {
        EXPECT_NE(std::find(structured.begin(), structured.end(), code), structured.end())
            << "code " << code << " has no laid-out attack";
    }
}

// Once the game's installers ran (the world's, the items', the events', the set-up's and the
// loading screen's), every code of the dispatcher's table has a rule of who may send it: a code
// left without one would be refused, and is a fault.
TEST(HostilePeer, EveryCodeOfTheDispatcherHasARule) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    InstallSetupMessageHandlers();
    InstallLoadingMessageHandlers();
    for (int code = 0; code <= INT16_MAX; ++code) {
        const NetCodeInfo* info = FindNetCodeInfo(static_cast<int16_t>(code));
        if (info == nullptr) continue;
        EXPECT_NE(info->authority, NetAuthority::Unset) << "code " << code << " has no rule";
    }
}

// A spell of a school that gives the kind (with a unit or building it makes where the kind makes
// one); -1 when no spell gives it.
std::pair<int, uint32_t> SpellGivingKind(int kind) {
    static const char* const codes[] = {nullptr, "AUIX", "AUBX", "AUJX", "AAEF",
                                        "AASP",  "BMBP", "BWBR", "BWGC", "AHIX"};
    for (int spell = 3; spell <= 102; ++spell) {
        for (const char* c : codes) {
            const uint32_t code = c != nullptr ? tess::bytes::FourCC(c) : 0;
            if (SpellGivesEffect(spell, kind, code)) return {spell, code};
        }
    }
    return {-1, 0};
}

// Every kind of effect asked of the host from a caster of the hostile side that does not give
// it: its plain soldier, its fallen soldier, its hero without the spell's school, its building
// of another race's button and its hall; as an ability (no spell number) and as a spell that
// gives the kind. Each is refused, twice, and moves nothing of the other sides.
TEST(HostilePeer, NoEffectKindIsTakenFromACasterThatDoesNotGiveIt) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    peers.HonestFirstHalf();
    const std::pair<const char*, uint32_t> casters[] = {
        {"a plain soldier", peers.ids.soldiers[HostileSide][1]},
        {"a fallen soldier", peers.ids.hostileBody},
        {"a hero without the spell", peers.ids.hostileHero},
        {"a building of another race", peers.ids.rainTower},
        {"a hall", peers.ids.halls[HostileSide]},
    };
    for (int kind = 0; kind <= 34; ++kind) {
        // The sacrifice names no caster: the laid-out attacks try it.
        if (kind == 27) continue;
        const auto [spell, code] = SpellGivingKind(kind);
        for (const auto& [what, caster] : casters) {
            for (int number : {int(AbilitySpellNumber), spell}) {
                if (number < 0) continue;
                SCOPED_TRACE(::testing::Message()
                             << what << ", kind " << kind << ", spell " << number);
                std::vector<uint8_t> p(SpellEffectRecordSize, 0);
                tess::bytes::StoreU16(p.data(), static_cast<uint16_t>(caster));
                p[2] = HostileSide;
                p[3] = 1;
                p[4] = 1;
                p[5] = 2;
                p[6] = static_cast<uint8_t>(number);
                p[13] = HostSide;
                p[14] = GuestSide;
                tess::bytes::StoreU16(p.data() + 37,
                                      static_cast<uint16_t>(peers.ids.soldiers[HostSide][1]));
                tess::bytes::StoreU16(p.data() + 39,
                                      static_cast<uint16_t>(peers.ids.halls[GuestSide]));
                tess::bytes::StoreU32(p.data() + 85, 7);
                tess::bytes::StoreU32(p.data() + 137, 60000);
                tess::bytes::StoreU16(p.data() + 149, static_cast<uint16_t>(kind));
                tess::bytes::StoreU16(p.data() + 151, 0xFFFF);
                for (int k = 0; k < 5; ++k) tess::bytes::StoreU16(p.data() + 153 + 2 * k, 1);
                tess::bytes::StoreU16(p.data() + 155, 100);
                for (int k = 0; k < 2; ++k) {
                    tess::bytes::StoreU16(p.data() + 201 + 2 * k, 40);
                    tess::bytes::StoreU16(p.data() + 249 + 2 * k, 40);
                }
                tess::bytes::StoreU32(p.data() + 297, code);
                for (int time = 0; time < 2; ++time) SendForged(peers, 503, p, true);
            }
        }
    }
    ASSERT_TRUE(peers.Idle());
}

// What the hostile side asks for its own side alone, beyond what it has: a group
// transformation that names its soldier twice (two new units of one), and its victory while the
// others still play. Each is refused on every machine, twice, and no machine's world moves;
// giving itself up is its own to do, and every machine then has it out.
TEST(HostilePeer, ASideGetsNoMoreThanItHasAndMayGiveItselfUp) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    peers.HonestFirstHalf();
    const std::vector<int> all = {HostSide, GuestSide, HostileSide, 6};
    std::vector<uint8_t> twice(109, 0);
    const uint16_t soldier = static_cast<uint16_t>(peers.ids.soldiers[HostileSide][1]);
    tess::bytes::StoreU16(twice.data(), soldier);
    tess::bytes::StoreU16(twice.data() + 2, soldier);
    tess::bytes::StoreU16(twice.data() + 32, 0xFFFF);
    twice[64] = static_cast<uint8_t>((2 << 3) | HostileSide);
    tess::bytes::StoreU32(twice.data() + 65, tess::bytes::FourCC(Knight));
    const std::vector<uint8_t> won = {HostileSide, 0, 1};
    for (const auto& [code, payload] :
         {std::pair<int16_t, std::vector<uint8_t>>{502, twice}, {450, won}}) {
        SCOPED_TRACE(::testing::Message() << "code " << code);
        WorldDigest before[Machines];
        for (int m = 0; m < Machines; ++m) before[m] = peers.Digest(m, all);
        uint64_t refused[Machines];
        for (int m = 0; m < Machines; ++m)
            refused[m] = peers.machines[m]->state.drops.Refused(code);
        for (int time = 0; time < 2; ++time) peers.Post(HostileSide, 0, code, payload);
        ASSERT_TRUE(peers.Idle());
        for (int m = 0; m < Machines; ++m) {
            // The sender's own machine runs its message as posted; the others refuse it.
            if (m != HostileSide) {
                EXPECT_EQ(peers.machines[m]->state.drops.Refused(code), refused[m] + 2);
            }
            if (m != HostileSide || code == 502) {
                const WorldDigest now = peers.Digest(m, all);
                EXPECT_EQ(now, before[m]) << "machine " << m << "\n" << Describe(now);
            }
        }
    }
    const uint64_t refused = peers.machines[0]->state.drops.Refused(450);
    peers.Post(HostileSide, 0, 450, {HostileSide, 0, 0});
    ASSERT_TRUE(peers.Idle());
    EXPECT_EQ(peers.machines[0]->state.drops.Refused(450), refused);
    for (int m = 0; m < Machines; ++m) {
        const WorldDigest now = peers.Digest(m, {HostSide, GuestSide, HostileSide});
        EXPECT_EQ(now.sidesOut, (std::vector<int>{0, 0, 1})) << "machine " << m;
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
    int16_t price[4];
    peers.TransformPrice(HostileSide, price);
    for (int time = 0; time < 2; ++time) {
        peers.Post(HostileSide, peers.machines[0]->Id(), 500,
                   TransformRequest(peers.ids.soldiers[HostileSide][1], HostileSide, price));
    }
    ASSERT_TRUE(peers.Idle());
    EXPECT_EQ(peers.machines[0]->state.drops.Refused(500), refused + 1);
    for (int m = 0; m < Machines; ++m) {
        SCOPED_TRACE(::testing::Message() << "machine " << m);
        const WorldDigest now = peers.Digest(m, {HostileSide});
        int knights = 0, soldiers = 0;
        for (const ObjectDigest& o : now.objects) {
            if (o.dead) continue;
            knights += o.code == tess::bytes::FourCC(Knight);
            soldiers += o.code == tess::bytes::FourCC(Soldier);
        }
        // The first half made one knight and spawned one soldier beside the second.
        EXPECT_EQ(knights, 2) << Describe(now);
        EXPECT_EQ(soldiers, 1) << Describe(now);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(now.stocks[k], before.stocks[k] - price[k]) << k;
    }
}

// What the hostile side's machine may ask the host to make for its own side: what its world made
// (a hall's training at the hall's exit, once a training; units hired at a building and paid just
// before; a combine's merged unit once its four members left; the two young of a fallen unit; a
// shooter's brood). Each honest request makes one unit on every machine; each forged one (a code
// never trained, a cell far from the building, a second unit for one training or one payment, a
// placement after the battle started) is refused and moves nothing on any machine.
TEST(HostilePeer, AUnitIsMadeForASideOnlyWhenTheHostsWorldBacksIt) {
    using tess::bytes::FourCC;
    using tess::bytes::StoreU16;
    using tess::bytes::StoreU32;
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    const std::vector<int> all = {HostSide, GuestSide, HostileSide, 6};
    // The hostile side's house of hire (crystal to pay it), four combine members, a fallen unit
    // that leaves young and a shooter that breeds.
    uint32_t members[4] = {}, fallen = 0;
    int hireX = -1, hireY = -1;
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            world_test::WorldBuilder& w = *peers.worlds[m];
            for (const char* code : {"AUKX", "AEBX", "AEAX", "AWKX", "AWJX", "AOSX"}) {
                w.AddArmyType(code, 0);
            }
            w.AddBuildingType("BPAH", 2, 2);
            w.AddBuilding("BPAH", HostileSide, 46, 30)->GetRallyExit(hireX, hireY);
            for (int k = 0; k < 4; ++k) members[k] = w.AddUnit("AEBX", HostileSide, 40 + k, 40)->id;
            Unit* body = w.AddUnit("AWKX", HostileSide, 50, 44, 0);
            body->state = ObjectStateDead;
            fallen = body->id;
            w.AddUnit("AOSX", HostileSide, 56, 50);
            const int16_t crystal[4] = {0, 0, 300, 0};
            AddPlayerResources(HostileSide, crystal);
        });
    }
    ASSERT_GE(hireX, 0);
    const SpawnRecord trained = peers.TrainedSoldier(HostileSide);
    auto spawn = [&](const char* code, int x, int y, int16_t experience = 0) {
        SpawnRecord r;
        r.owner = HostileSide;
        r.code = FourCC(code);
        r.x = static_cast<int16_t>(x);
        r.y = static_cast<int16_t>(y);
        r.experience = experience;
        std::vector<uint8_t> p(SpawnRecordSize);
        WriteSpawnRecord(r, p.data());
        return p;
    };
    std::vector<uint8_t> placement(137, 0);
    StoreU32(placement.data(), 0xFFFFFFFFu);
    StoreU32(placement.data() + 4, HostileSide);
    StoreU32(placement.data() + 8, FourCC(Soldier));
    StoreU16(placement.data() + 12, 30 * 32);
    StoreU16(placement.data() + 14, 30 * 24);
    // 510 as the house's button pays a hire: gold, metal, stone, crystal on the wire.
    const std::vector<uint8_t> payHire = {HostileSide, 0, 0, 0, 0, 0, 0, 0, 125, 0};

    struct Step {
        const char* what;
        // Messages the side's machine sends first, as its game does (executed there too).
        std::vector<std::pair<int16_t, std::vector<uint8_t>>> before;
        int16_t code;
        std::vector<uint8_t> payload;
        const char* made;  // the unit made, or null: refused
        // Game time that passes before the step.
        uint32_t waitMs = 0;
    };
    // The combine's price, which the leader's machine pays before it takes the members off.
    int16_t combinePrice = 0;
    peers.net.On(*peers.machines[0], [&] {
        ProductionCost cost;
        GetProductionCost(FourCC("AEAX"), FourCC("AEBX"), HostileSide, cost);
        combinePrice = static_cast<int16_t>(cost.costs[ResourceCrystal]);
    });
    ASSERT_GT(combinePrice, 0);
    const std::vector<uint8_t> payCombine = {HostileSide,
                                             0,
                                             0,
                                             0,
                                             0,
                                             0,
                                             0,
                                             0,
                                             static_cast<uint8_t>(combinePrice),
                                             static_cast<uint8_t>(combinePrice >> 8)};
    std::vector<std::pair<int16_t, std::vector<uint8_t>>> takeMembers;
    for (uint32_t id : members) {
        takeMembers.push_back({507,
                               {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                                static_cast<uint8_t>(HostileSide | RemoveEverywhereBit |
                                                     RemoveHostDecidesBit | RemoveDropOrdersBit)}});
    }
    const Step steps[] = {
        {"a soldier trained at the hall", {}, 250, spawn(Soldier, trained.x, trained.y), Soldier},
        {"the same soldier sent again", {}, 250, spawn(Soldier, trained.x, trained.y), nullptr},
        {"a knight the hall never trains", {}, 250, spawn(Knight, trained.x, trained.y), nullptr},
        // A training later: what refuses the next two is not the time.
        {"a soldier far from the hall",
         {},
         250,
         spawn(Soldier, trained.x + 12, trained.y),
         nullptr,
         21000},
        {"a soldier with experience it never earned",
         {},
         250,
         spawn(Soldier, trained.x, trained.y, 500),
         nullptr},
        {"the next training's soldier", {}, 250, spawn(Soldier, trained.x, trained.y), Soldier},
        {"a unit hired without paying", {}, 250, spawn("AUKX", hireX, hireY), nullptr},
        {"a unit hired and paid", {{510, payHire}}, 250, spawn("AUKX", hireX, hireY), "AUKX"},
        {"a second unit of one payment", {}, 250, spawn("AUKX", hireX, hireY), nullptr},
        {"a merged unit whose members are there", {}, 250, spawn("AEAX", 41, 40), nullptr},
        {"a merged unit of four members taken off, not paid", takeMembers, 250,
         spawn("AEAX", 41, 40), nullptr},
        {"the merged unit once paid", {{510, payCombine}}, 250, spawn("AEAX", 41, 40), "AEAX"},
        {"a second merged unit of them", {}, 250, spawn("AEAX", 41, 40), nullptr},
        {"the fallen unit's first young", {}, 250, spawn("AWJX", 50, 44), "AWJX"},
        {"its second young", {}, 250, spawn("AWJX", 50, 44), "AWJX"},
        {"a third young", {}, 250, spawn("AWJX", 50, 44), nullptr},
        {"a young where nothing fell", {}, 250, spawn("AWJX", 20, 44), nullptr},
        {"a brood beside its shooter", {}, 250, spawn("AOSX", 58, 50), "AOSX"},
        {"a second brood at once", {}, 250, spawn("AOSX", 58, 50), nullptr},
        {"a brood out of the shooter's reach", {}, 250, spawn("AOSX", 20, 50), nullptr, 2000},
        {"troops placed after the battle started", {}, 253, placement, nullptr},
    };
    auto count = [&](int m, const char* code) {
        int n = 0;
        for (const ObjectDigest& o : peers.Digest(m, {HostileSide}).objects) {
            n += !o.dead && o.code == FourCC(code);
        }
        return n;
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        SetGameClock(GetGameClock() + step.waitMs);
        for (const auto& [code, payload] : step.before) peers.Post(HostileSide, 0, code, payload);
        ASSERT_TRUE(peers.Idle());
        WorldDigest before[Machines];
        int had[Machines] = {};
        for (int m = 0; m < Machines; ++m) {
            before[m] = peers.Digest(m, all);
            if (step.made != nullptr) had[m] = count(m, step.made);
        }
        const uint64_t refused = peers.machines[0]->state.drops.Refused(step.code);
        const int times = step.made != nullptr ? 1 : 2;
        for (int time = 0; time < times; ++time) {
            peers.PostRemote(HostileSide, step.code, step.payload);
        }
        ASSERT_TRUE(peers.Idle());
        peers.net.PumpAll(2, 5);
        if (step.made == nullptr) {
            EXPECT_EQ(peers.machines[0]->state.drops.Refused(step.code), refused + 2);
        } else {
            EXPECT_EQ(peers.machines[0]->state.drops.Refused(step.code), refused);
        }
        for (int m = 0; m < Machines; ++m) {
            if (step.made != nullptr) {
                EXPECT_EQ(count(m, step.made), had[m] + 1) << "machine " << m;
            } else {
                const WorldDigest now = peers.Digest(m, all);
                EXPECT_EQ(now, before[m]) << "machine " << m << "\n" << Describe(now);
            }
        }
    }
}

// The hostile side's own transformations beyond what its panel offers or at a price the host's
// production costs do not give: each is refused, twice, and moves nothing on any machine. Its
// panel's own group transformation makes its knights and charges the host's price for each.
TEST(HostilePeer, ATransformationIsTakenOnlyAsThePanelOffersItAtTheHostsPrice) {
    using tess::bytes::FourCC;
    using tess::bytes::StoreU16;
    using tess::bytes::StoreU32;
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    const std::vector<int> all = {HostSide, GuestSide, HostileSide, 6};
    const uint32_t* soldiers = peers.ids.soldiers[HostileSide];
    int16_t price[4], crystalPrice[4] = {};
    peers.TransformPrice(HostileSide, price);
    peers.net.On(*peers.machines[0], [&] {
        ProductionCost cost;
        GetProductionCost(FourCC("AUKX"), FourCC(Soldier), HostileSide, cost);
        for (int k = 0; k < 4; ++k) crystalPrice[k] = static_cast<int16_t>(cost.costs[k]);
    });
    ASSERT_GT(price[1], 1);
    ASSERT_GT(crystalPrice[2], 0);
    auto into = [&](const char* code, const int16_t* at) {
        std::vector<uint8_t> p = TransformRequest(soldiers[1], HostileSide, at);
        StoreU32(p.data() + 5, FourCC(code));
        return p;
    };
    auto group = [&](int count, int paidFor) {
        std::vector<uint8_t> p(109, 0);
        for (int i = 0; i < count; ++i) {
            StoreU16(p.data() + 2 * i, static_cast<uint16_t>(soldiers[i]));
            p[69 + i] = static_cast<uint8_t>(46 + i);
            p[85 + i] = 6;
        }
        StoreU16(p.data() + 32, 0xFFFF);
        p[64] = static_cast<uint8_t>((count << 3) | HostileSide);
        StoreU32(p.data() + 65, FourCC(Knight));
        for (int k = 0; k < 4; ++k) StoreU16(p.data() + 101 + 2 * k, price[k] * paidFor);
        return p;
    };
    const int16_t nothing[4] = {};
    const int16_t half[4] = {price[0], static_cast<int16_t>(price[1] / 2), price[2], price[3]};
    std::vector<uint8_t> raise(19, 0);
    StoreU16(raise.data(), static_cast<uint16_t>(peers.ids.halls[HostileSide]));
    raise[2] = HostileSide;
    StoreU16(raise.data() + 3, 0xFFFF);
    StoreU32(raise.data() + 5, FourCC(Soldier));
    const std::pair<const char*, std::pair<int16_t, std::vector<uint8_t>>> forged[] = {
        {"for nothing", {500, into(Knight, nothing)}},
        {"at half the price", {500, into(Knight, half)}},
        {"into what the panel never makes of it", {500, into("AUAX", price)}},
        {"at a price the side's stock cannot give", {500, into("AUKX", crystalPrice)}},
        {"a hall raising a soldier in its place", {501, raise}},
        {"two soldiers at the price of one", {502, group(2, 1)}},
    };
    for (const auto& [what, message] : forged) {
        SCOPED_TRACE(what);
        const auto& [code, payload] = message;
        WorldDigest before[Machines];
        for (int m = 0; m < Machines; ++m) before[m] = peers.Digest(m, all);
        const uint64_t refused = peers.machines[0]->state.drops.Refused(code);
        for (int time = 0; time < 2; ++time) peers.PostRemote(HostileSide, code, payload);
        ASSERT_TRUE(peers.Idle());
        EXPECT_EQ(peers.machines[0]->state.drops.Refused(code), refused + 2);
        for (int m = 0; m < Machines; ++m) {
            const WorldDigest now = peers.Digest(m, all);
            EXPECT_EQ(now, before[m]) << "machine " << m << "\n" << Describe(now);
        }
    }
    const WorldDigest before = peers.Digest(0, {HostileSide});
    peers.PostRemote(HostileSide, 502, group(2, 2));
    ASSERT_TRUE(peers.Idle());
    for (int m = 0; m < Machines; ++m) {
        SCOPED_TRACE(::testing::Message() << "machine " << m);
        const WorldDigest now = peers.Digest(m, {HostileSide});
        int knights = 0;
        for (const ObjectDigest& o : now.objects) knights += !o.dead && o.code == FourCC(Knight);
        EXPECT_EQ(knights, 2) << Describe(now);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(now.stocks[k], before.stocks[k] - 2 * price[k]) << k;
    }
}

}  // namespace
