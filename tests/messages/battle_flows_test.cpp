// Honest battle traffic that crosses machines: a guest's tower shot, decided and sent by the host,
// reaches every machine; a finished upgrade changes the building everywhere; a conversion that
// holds the local player's units warns that player alone; a guest's sacrifice is carried out
// everywhere, and the host weighs a guest's abilities against the casters it holds.

#include <gtest/gtest.h>

#include <vector>

#include "battlescreen/buttons/command_messages.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "tests/messages/battle_peers.h"
#include "world/buildings/building.h"
#include "world/conversion/hold_abilities.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/orders/order_execution.h"
#include "world/sides/side_records.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "worldmessages/world_handlers.h"

namespace {

using namespace battle_peers;
using tess::bytes::FourCC;

int g_shots[Machines] = {};

void CountShot(const NetMessageHeader& header, const uint8_t* payload, size_t size) {
    ++g_shots[CurrentTestMachine()->index];
    HandleObjectAction(header, payload, size);
}

// Only the host decides a tower's shot, also for a guest's tower: the others take it from the
// host whatever side the tower is.
TEST(BattleFlows, HostSendsAGuestTowersShotToEveryMachine) {
    std::fill(std::begin(g_shots), std::end(g_shots), 0);
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    SetNetCodeHandler(NetCodeObjectAction, CountShot);
    ObjectAction shot;
    shot.objectId = static_cast<uint16_t>(peers.ids.halls[GuestSide]);
    shot.owner = GuestSide;
    shot.targetId = static_cast<uint16_t>(peers.ids.soldiers[HostileSide][0]);
    shot.targetOwner = HostileSide;
    shot.damage = 5;
    std::vector<uint8_t> payload(ObjectActionPayloadSize);
    EncodeObjectAction(shot, payload.data());
    peers.Post(0, 0, NetCodeObjectAction, payload);
    ASSERT_TRUE(peers.Idle());
    SetNetCodeHandler(NetCodeObjectAction, HandleObjectAction);
    for (int m = 0; m < Machines; ++m) {
        SCOPED_TRACE(::testing::Message() << "machine " << m);
        EXPECT_EQ(g_shots[m], 1);
        EXPECT_EQ(peers.machines[m]->state.drops.Refused(NetCodeObjectAction), 0u);
    }
}

// The guest's hall finishes its upgrade: on every machine it becomes the new building, 100 hit
// points stronger; a second message for the same code changes nothing more.
TEST(BattleFlows, FinishedUpgradeChangesTheBuildingEverywhere) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    const uint32_t hall = peers.ids.halls[GuestSide];
    std::vector<uint8_t> upgrade(12, 0);
    tess::bytes::StoreU32(upgrade.data(), hall);
    tess::bytes::StoreU32(upgrade.data() + 4, GuestSide);
    tess::bytes::StoreU32(upgrade.data() + 8, FourCC("BHBB"));
    int16_t before = 0, maxBefore = 0;
    peers.net.On(*peers.machines[0], [&] {
        const Building* b = AsBuilding(GetObjectRegistry()->GetObjectById(hall, GuestSide));
        before = b->GetHitPoints();
        maxBefore = b->RecI16(building_record::MaxHitPoints);
    });
    for (int repeat = 0; repeat < 2; ++repeat) peers.Post(1, 0, NetCodeBuildingUpgrade, upgrade);
    ASSERT_TRUE(peers.Idle());
    for (int m = 0; m < Machines; ++m) {
        SCOPED_TRACE(::testing::Message() << "machine " << m);
        peers.net.On(*peers.machines[m], [&] {
            const Building* b = AsBuilding(GetObjectRegistry()->GetObjectById(hall, GuestSide));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->Code(), FourCC("BHBB"));
            EXPECT_EQ(b->GetHitPoints(), before + 100);
            EXPECT_EQ(b->RecI16(building_record::MaxHitPoints), maxBefore + 100);
        });
        EXPECT_EQ(peers.machines[m]->state.drops.Total(), 0u);
    }
}

int g_alerts[Machines] = {};

// The hostile side's hall converts: the guest's hall stands within reach, the host's does not.
// Only the guest's machine warns its player.
TEST(BattleFlows, HeldUnitsWarnOnlyThePlayerWhoseBuildingIsNear) {
    std::fill(std::begin(g_alerts), std::end(g_alerts), 0);
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    // Keeps (buildings a conversion takes): the guest's within reach of the hostile hall, the
    // host's beyond it. Every machine shows a corner of the map far from the hostile hall.
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            peers.worlds[m]->AddBuildingType("BKD1", 2, 2);
            peers.worlds[m]->AddBuilding("BKD1", GuestSide, 36, 12);
            peers.worlds[m]->AddBuilding("BKD1", HostSide, 6, 40);
            GetMapView()->viewCellsWide = GetMapView()->viewCellsHigh = 10;
        });
    }
    auto* const saved = GetPanelNotices().mapAlert;
    GetPanelNotices().mapAlert = [](int, int) { ++g_alerts[CurrentTestMachine()->index]; };
    bool held = false;
    peers.net.On(*peers.machines[HostileSide], [&] {
        held = HoldUnitsAroundBuilding(AsBuilding(
            GetObjectRegistry()->GetObjectById(peers.ids.halls[HostileSide], HostileSide)));
    });
    ASSERT_TRUE(held);
    ASSERT_TRUE(peers.Idle());
    GetPanelNotices().mapAlert = saved;
    EXPECT_EQ(g_alerts[HostSide], 0);
    EXPECT_EQ(g_alerts[GuestSide], 1);
    EXPECT_EQ(g_alerts[HostileSide], 0);
    for (TestMachine* m : peers.machines) EXPECT_EQ(m->state.drops.Total(), 0u);
}

const std::vector<int> AllSides = {HostSide, GuestSide, HostileSide, 6};

// Whether a machine holds a live object under the id.
bool Alive(const WorldDigest& digest, uint32_t id) {
    for (const ObjectDigest& o : digest.objects) {
        if (o.id == id && !o.dead) return true;
    }
    return false;
}

// Sends one request from the guest to the host, which must refuse it: no machine's world moves.
void ExpectRefusedAndNothingMoved(BattlePeers& peers, const std::vector<uint8_t>& request) {
    WorldDigest before[Machines];
    for (int m = 0; m < Machines; ++m) before[m] = peers.Digest(m, AllSides);
    const uint64_t refused = peers.machines[0]->state.drops.Refused(NetCodeSpellEffect);
    peers.Post(GuestSide, peers.machines[0]->Id(), NetCodeSpellEffect, request);
    ASSERT_TRUE(peers.Idle());
    EXPECT_EQ(peers.machines[0]->state.drops.Refused(NetCodeSpellEffect), refused + 1);
    for (int m = 0; m < Machines; ++m) {
        EXPECT_EQ(peers.Digest(m, AllSides), before[m]) << "machine " << m;
    }
}

// The guest gives up its two soldiers as its sacrifice button does: it pays the crystal on every
// machine and asks the host, which takes them off every machine. Before that, the same request
// changed in one way each (what only the host can know) is refused and moves nothing anywhere.
TEST(BattleFlows, AGuestsSacrificeIsCarriedOutEverywhereAndItsForgeriesNowhere) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    const uint32_t* own = peers.ids.soldiers[GuestSide];
    const uint32_t hostSoldier = peers.ids.soldiers[HostSide][1];
    // A fallen soldier and a live knight (whose type a sacrifice may not take) of the guest's.
    uint32_t fallen = 0, knight = 0;
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            Unit* body = peers.worlds[m]->AddUnit("AHSX", GuestSide, 30, 8, 0);
            body->flags |= SacrificeFlag;
            fallen = body->id;
            knight = peers.worlds[m]->AddUnit("AHKX", GuestSide, 31, 8)->id;
            const int16_t crystal[4] = {0, 0, 10, 0};
            AddPlayerResources(GuestSide, crystal);
        });
    }
    auto changed = [&](auto change) {
        std::vector<uint8_t> p = SacrificeRequest(GuestSide, {{own[0], GuestSide}});
        change(p.data());
        return p;
    };
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> forged = {
        {"another side's unit beside its own",
         SacrificeRequest(GuestSide, {{own[0], GuestSide}, {hostSoldier, HostSide}})},
        {"another side's unit under its own side",
         SacrificeRequest(GuestSide, {{hostSoldier, GuestSide}})},
        {"for another side", SacrificeRequest(HostSide, {{hostSoldier, HostSide}})},
        {"a fallen unit", SacrificeRequest(GuestSide, {{fallen, GuestSide}})},
        {"a unit its type keeps", SacrificeRequest(GuestSide, {{knight, GuestSide}})},
        {"a building", SacrificeRequest(GuestSide, {{peers.ids.halls[GuestSide], GuestSide}})},
        {"one unit twice", SacrificeRequest(GuestSide, {{own[0], GuestSide}, {own[0], GuestSide}})},
        {"no unit", SacrificeRequest(GuestSide, {})},
        {"a knight summoned",
         changed([](uint8_t* p) { tess::bytes::StoreU32(p + 297, FourCC("AHKX")); })},
        {"a caster named", changed([&](uint8_t* p) { tess::bytes::StoreU16(p, own[1]); })},
        {"targets searched around", changed([](uint8_t* p) { p[8] = 10; })},
    };
    for (const auto& [what, request] : forged) {
        SCOPED_TRACE(what);
        ExpectRefusedAndNothingMoved(peers, request);
    }

    const uint64_t refused = peers.machines[0]->state.drops.Refused(NetCodeSpellEffect);
    peers.net.On(*peers.machines[GuestSide], [&] {
        const SacrificeTarget targets[2] = {{static_cast<uint16_t>(own[0]), GuestSide, 6, 6},
                                            {static_cast<uint16_t>(own[1]), GuestSide, 7, 6}};
        SendSpending(GuestSide, 0, 0, 10, 0);
        SendEffectRecordToHost(SacrificeRecord(GuestSide, targets, 2, false));
    });
    ASSERT_TRUE(peers.Idle());
    EXPECT_EQ(peers.machines[0]->state.drops.Refused(NetCodeSpellEffect), refused);
    const WorldDigest host = peers.Digest(0, AllSides);
    for (int m = 0; m < Machines; ++m) {
        SCOPED_TRACE(::testing::Message() << "machine " << m);
        const WorldDigest now = peers.Digest(m, AllSides);
        EXPECT_EQ(now, host) << Describe(now) << "\n" << Describe(host);
        EXPECT_FALSE(Alive(now, own[0]));
        EXPECT_FALSE(Alive(now, own[1]));
        EXPECT_TRUE(Alive(now, hostSoldier));
        peers.net.On(*peers.machines[m],
                     [&] { EXPECT_EQ(GetSideResourceStock(GuestSide, ResourceCrystal), 0); });
    }
}

// Abilities and buildings (no spell number) ask the host for volleys and weather: it takes what
// the caster it holds gives (its kind, the side's code, its level and reach) and refuses more.
TEST(BattleFlows, AGuestsAbilitiesAreWeighedAgainstTheCastersTheHostHolds) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    // The guest's casters, far from the other sides: a volley unit of level 5, the smaller
    // volley unit, a unit of no ability, a dead volley unit, a volley building and a building
    // that brings the storm.
    uint32_t volleyUnit = 0, smaller = 0, plain = 0, dead = 0, volleyHall = 0, storm = 0;
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            world_test::WorldBuilder& w = *peers.worlds[m];
            w.AddArmyType("AEGX", 0);
            w.AddArmyType("ASSC", 0);
            w.AddBuildingType("BPCA", 2, 2);
            w.AddBuildingType("BKU0", 2, 2);
            Unit* a = w.AddUnit("AEGX", GuestSide, 30, 40);
            a->record.SetI16(unit_record::Rank, 5);
            volleyUnit = a->id;
            smaller = w.AddUnit("ASSC", GuestSide, 32, 40)->id;
            plain = w.AddUnit("AHSX", GuestSide, 34, 40)->id;
            dead = w.AddUnit("AEGX", GuestSide, 36, 40, 0)->id;
            volleyHall = w.AddBuilding("BPCA", GuestSide, 30, 50)->id;
            storm = w.AddBuilding("BKU0", GuestSide, 36, 50)->id;
            AppendOwnedCode(GuestSide, FourCC("PHOL"));
            AppendOwnedCode(GuestSide, FourCC("PDKC"));
        });
    }
    struct Ask {
        const char* what;
        uint32_t caster;
        int16_t kind, a, b, c;
        uint8_t radius;
        bool taken;
    };
    const Ask asks[] = {
        {"the volley of a level-5 unit", volleyUnit, 16, 60, 0, 10, 10, true},
        {"more damage than its level gives", volleyUnit, 16, 61, 0, 10, 10, false},
        {"beyond its reach", volleyUnit, 16, 60, 0, 10, 11, false},
        {"another damage type", volleyUnit, 16, 60, 4, 10, 10, false},
        {"the smaller unit's volley", smaller, 16, 37, 0, 10, 10, true},
        {"the smaller unit at the larger's damage", smaller, 16, 50, 0, 10, 10, false},
        {"a unit without the ability", plain, 16, 10, 0, 10, 10, false},
        {"a dead unit", dead, 16, 50, 0, 10, 10, false},
        {"healing from an ability", volleyUnit, 2, 10, 0, 0, 0, false},
        {"a harm only spells give", volleyUnit, 19, 10, 0, 0, 0, false},
        {"the building's volley", volleyHall, 16, 50, 4, 15, 15, true},
        {"the building's volley made stronger", volleyHall, 16, 51, 4, 15, 15, false},
        {"the building's volley made wider", volleyHall, 16, 50, 4, 15, 16, false},
        {"the weather from a building without it", volleyHall, 4, 0, 0, 0, 0, false},
        {"the night's storm", storm, 4, 2, 0, 0, 0, true},
        {"another weather", storm, 4, 4, 0, 0, 0, false},
    };
    for (const Ask& ask : asks) {
        SCOPED_TRACE(ask.what);
        std::vector<uint8_t> p(SpellEffectRecordSize, 0);
        tess::bytes::StoreU16(p.data(), static_cast<uint16_t>(ask.caster));
        p[2] = GuestSide;
        p[3] = 1;
        p[6] = 255;
        p[8] = ask.radius;
        p[9] = 2;  // enemies
        tess::bytes::StoreU16(p.data() + 149, static_cast<uint16_t>(ask.kind));
        tess::bytes::StoreU16(p.data() + 151, 0xFFFF);
        tess::bytes::StoreU16(p.data() + 153, static_cast<uint16_t>(ask.a));
        tess::bytes::StoreU16(p.data() + 155, static_cast<uint16_t>(ask.b));
        tess::bytes::StoreU16(p.data() + 157, static_cast<uint16_t>(ask.c));
        if (!ask.taken) {
            ExpectRefusedAndNothingMoved(peers, p);
            continue;
        }
        const uint64_t refused = peers.machines[0]->state.drops.Refused(NetCodeSpellEffect);
        peers.Post(GuestSide, peers.machines[0]->Id(), NetCodeSpellEffect, p);
        ASSERT_TRUE(peers.Idle());
        EXPECT_EQ(peers.machines[0]->state.drops.Refused(NetCodeSpellEffect), refused);
    }
}

}  // namespace
