// Honest battle traffic that crosses machines: a guest's tower shot, decided and sent by the host,
// reaches every machine; a finished upgrade changes the building everywhere; a conversion that
// holds the local player's units warns that player alone; a guest's sacrifice is carried out
// everywhere when it was paid for, and the host weighs a guest's abilities and gatherings against
// the casters and the corpses it holds; a side that the scenario's conditions beat leaves the map
// on every machine, and the beaten player's machine, taking over as host, takes nothing over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "battlescreen/buttons/command_messages.h"
#include "heroes/spells/spell_routines.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/presence/player_presence.h"
#include "messages/presence/presence_services.h"
#include "messages/screen_messages.h"
#include "platform/bytes/bytes.h"
#include "records/spell_effect_record.h"
#include "scenario/events/event_messages.h"
#include "scenario/events/event_state.h"
#include "scenario/events/event_world.h"
#include "tests/messages/battle_peers.h"
#include "world/buildings/building.h"
#include "world/buildings/production_costs.h"
#include "world/conversion/hold_abilities.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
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

// Sends one request from the guest to the host, which must take it.
void ExpectTaken(BattlePeers& peers, const std::vector<uint8_t>& request) {
    const uint64_t refused = peers.machines[0]->state.drops.Refused(NetCodeSpellEffect);
    peers.Post(GuestSide, peers.machines[0]->Id(), NetCodeSpellEffect, request);
    ASSERT_TRUE(peers.Idle());
    EXPECT_EQ(peers.machines[0]->state.drops.Refused(NetCodeSpellEffect), refused);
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

// The guest's sacrifice pays its crystal with its own spending, sent to every machine just
// before the request: the host makes a sacrifice only on that payment, once, and only when the
// latest spending paid its whole price (5 crystal a unit) out of what the side held.
TEST(BattleFlows, ASacrificeIsMadeOnlyOnThePaymentJustBeforeIt) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    const uint32_t* own = peers.ids.soldiers[GuestSide];
    uint32_t more[2] = {};
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            for (int k = 0; k < 2; ++k) {
                Unit* soldier = peers.worlds[m]->AddUnit("AHSX", GuestSide, 10 + k, 30);
                soldier->flags |= SacrificeFlag;
                more[k] = soldier->id;
            }
            const int16_t crystal[4] = {0, 0, 100, 0};
            AddPlayerResources(GuestSide, crystal);
        });
    }
    struct Spending {
        int16_t gold, crystal;
    };
    struct Step {
        const char* what;
        std::vector<Spending> paid;
        uint32_t first, second;
        bool taken;
    };
    const Step steps[] = {
        {"nothing paid", {}, own[0], own[1], false},
        {"less than its price", {{0, 5}}, own[0], own[1], false},
        {"paid before another spending", {{0, 10}, {20, 0}}, own[0], own[1], false},
        {"paid just before", {{0, 10}}, own[0], own[1], true},
        {"the same payment once more", {}, more[0], more[1], false},
        // The side's last crystal goes, and then it asks to pay with crystal it no longer holds.
        {"paid with crystal the side does not hold", {{0, 90}, {0, 10}}, more[0], more[1], false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const Spending& spending : step.paid) {
            peers.net.On(*peers.machines[GuestSide],
                         [&] { SendSpending(GuestSide, spending.gold, 0, spending.crystal, 0); });
        }
        ASSERT_TRUE(peers.Idle());
        const std::vector<uint8_t> request =
            SacrificeRequest(GuestSide, {{step.first, GuestSide}, {step.second, GuestSide}});
        if (!step.taken) {
            ExpectRefusedAndNothingMoved(peers, request);
            continue;
        }
        ExpectTaken(peers, request);
        for (int m = 0; m < Machines; ++m) {
            EXPECT_FALSE(Alive(peers.Digest(m, AllSides), step.first)) << "machine " << m;
        }
    }
}

// Gatherers ask the host for what they found around them: it takes the amounts that the corpses
// and the debris it sees there can give, from a live unit of the kind that gathers (the corpses'
// only with the side's code), and refuses more, other units and a wider clearing.
TEST(BattleFlows, AGuestsGatheringIsHeldToWhatLiesAroundTheGatherer) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    // Far from the other sides: a corpse gatherer with two corpse piles and a fallen figure
    // beside it, a debris gatherer with one pile of debris, a unit that gathers nothing and a
    // dead corpse gatherer.
    uint32_t corpses = 0, debris = 0, plain = 0, dead = 0;
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            world_test::WorldBuilder& w = *peers.worlds[m];
            w.AddArmyType("AUBX", 0);
            w.AddArmyType("AAGX", 0);
            corpses = w.AddUnit("AUBX", GuestSide, 20, 40)->id;
            debris = w.AddUnit("AAGX", GuestSide, 40, 40)->id;
            plain = w.AddUnit("AHSX", GuestSide, 41, 40)->id;
            dead = w.AddUnit("AUBX", GuestSide, 21, 40, 0)->id;
            Unit* body = w.AddUnit("AHSX", GuestSide, 22, 42, 0);
            body->state = ObjectStateDead;
            auto lay = [&](const char* code, int x, int y) {
                EffectSprite* e = AllocEffectSprite(FourCC(code), 0, 0, 0, 1, -1);
                ASSERT_NE(e, nullptr);
                e->cellX = static_cast<int16_t>(x);
                e->cellY = static_cast<int16_t>(y);
                w.Sprites().LinkSpriteIntoRow(e);
            };
            lay("EDTH", 20, 46);  // 6 cells away: within reach
            lay("EDT1", 18, 41);
            lay("EDTH", 26, 41);  // 37: beyond reach
            lay("EDB0", 43, 43);
            AppendOwnedCode(GuestSide, FourCC("PZOM"));
        });
    }
    struct Ask {
        const char* what;
        uint32_t caster;
        int16_t kind, a, gold, metal, crystal, stone;
        bool taken;
    };
    const Ask asks[] = {
        {"more gold than two piles and a figure give", corpses, 28, 7, 61, 0, 0, 0, false},
        {"more crystal than one figure gives", corpses, 28, 7, 0, 0, 21, 0, false},
        {"an amount below zero", corpses, 28, 7, -100, 0, 0, 0, false},
        {"a wider clearing", corpses, 28, 20, 0, 0, 0, 0, false},
        {"corpses gathered by a unit that gathers none", plain, 28, 7, 10, 0, 0, 0, false},
        {"corpses gathered by the debris gatherer", debris, 28, 7, 10, 0, 0, 0, false},
        {"a dead gatherer", dead, 28, 7, 0, 0, 0, 0, false},
        {"more crystal than one pile of debris gives", debris, 33, 7, 0, 0, 201, 0, false},
        {"more in all than one pile of debris gives", debris, 33, 7, 200, 300, 200, 300, false},
        {"debris gathered by the corpse gatherer", corpses, 33, 7, 0, 100, 0, 0, false},
        {"what two piles and a figure give", corpses, 28, 7, 40, 0, 20, 0, true},
        {"what one pile of debris gives", debris, 33, 7, 200, 200, 200, 200, true},
    };
    for (const Ask& ask : asks) {
        SCOPED_TRACE(ask.what);
        SpellEffectRecord r;
        r.casterId = static_cast<uint16_t>(ask.caster);
        r.side = GuestSide;
        r.stage = 1;
        r.spell = 255;
        r.kind = static_cast<uint16_t>(ask.kind);
        r.A() = static_cast<uint16_t>(ask.a);
        r.B() = static_cast<uint16_t>(ask.gold);
        r.C() = static_cast<uint16_t>(ask.metal);
        r.D() = static_cast<uint16_t>(ask.stone);
        r.E() = static_cast<uint16_t>(ask.crystal);
        std::vector<uint8_t> p(SpellEffectRecordSize, 0);
        WriteSpellEffectRecord(r, p.data());
        if (!ask.taken) {
            ExpectRefusedAndNothingMoved(peers, p);
            continue;
        }
        const WorldDigest before = peers.Digest(0, {GuestSide});
        ExpectTaken(peers, p);
        for (int m = 0; m < Machines; ++m) {
            const WorldDigest now = peers.Digest(m, {GuestSide});
            EXPECT_EQ(now.stocks[0], before.stocks[0] + ask.gold) << "machine " << m;
            EXPECT_EQ(now.stocks[2], before.stocks[2] + ask.crystal) << "machine " << m;
        }
    }
}

// Abilities, buildings' buttons and spells ask the host for effects: it takes what the caster it
// holds gives (its kind, the side's code, its level and reach, a hero's schools, a troop's
// spells), a button only when its crystal was paid just before, a weather button only while its
// building trains no unit and in the light and weather it is shown in; it refuses the rest.
TEST(BattleFlows, AGuestsAbilitiesAreWeighedAgainstTheCastersTheHostHolds) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    // The guest's casters, far from the other sides: a volley unit of level 5, the smaller
    // volley unit, a unit of no ability, a dead volley unit, a volley building and a building
    // that brings the storm; its hero, which has the first school, a healer and a drainer.
    uint32_t volleyUnit = 0, smaller = 0, plain = 0, dead = 0, volleyHall = 0, storm = 0;
    uint32_t rain = 0, tower = 0, hero = 0, healer = 0, drainer = 0;
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            world_test::WorldBuilder& w = *peers.worlds[m];
            for (const char* code : {"AEGX", "ASSC", "AHGW", "AHGB"}) w.AddArmyType(code, 0);
            w.AddBuildingType("BPCA", 2, 2);
            w.AddBuildingType("BKU0", 2, 2);
            w.AddBuildingType("BWL0", 2, 2);
            w.AddBuildingType("BPMT", 2, 2);
            Unit* a = w.AddUnit("AEGX", GuestSide, 30, 40);
            a->record.SetI16(unit_record::Rank, 5);
            volleyUnit = a->id;
            a->maxMana = a->mana = 100;
            Unit* b = w.AddUnit("ASSC", GuestSide, 32, 40);
            b->maxMana = b->mana = 100;
            smaller = b->id;
            plain = w.AddUnit("AHSX", GuestSide, 34, 40)->id;
            dead = w.AddUnit("AEGX", GuestSide, 36, 40, 0)->id;
            volleyHall = w.AddBuilding("BPCA", GuestSide, 30, 50)->id;
            storm = w.AddBuilding("BKU0", GuestSide, 36, 50)->id;
            rain = w.AddBuilding("BWL0", GuestSide, 40, 50)->id;
            tower = w.AddBuilding("BPMT", GuestSide, 44, 50)->id;
            Unit* h = w.AddUnit("AHKX", GuestSide, 38, 40);
            h->record.SetU8(unit_record::HeroFlag, 1);
            hero = h->id;
            GetPlayerHeroBlock(GuestSide)->schools[1] = 1;
            // The hero, the healer and the drainer have the mana their casts cost (so have the
            // volley units).
            PlayerHeroBlock* block = GetPlayerHeroBlock(GuestSide);
            block->maxMana = block->mana = 100;
            Unit* healerUnit = w.AddUnit("AHGW", GuestSide, 40, 40);
            Unit* drainerUnit = w.AddUnit("AHGB", GuestSide, 42, 40);
            for (Unit* u : {healerUnit, drainerUnit}) u->maxMana = u->mana = 100;
            healer = healerUnit->id;
            drainer = drainerUnit->id;
            AppendOwnedCode(GuestSide, FourCC("PSCL"));
            AppendOwnedCode(GuestSide, FourCC("PROD"));
            AppendOwnedCode(GuestSide, FourCC("PHOL"));
            AppendOwnedCode(GuestSide, FourCC("PDKC"));
            // The storm's button is the undead's (race 2); so is the guest's side here.
            GetSideRecord(GuestSide)->race = 2;
        });
    }
    constexpr uint8_t Ability = 255;
    struct Ask {
        const char* what;
        uint32_t caster;
        uint8_t spell;
        int16_t kind, a, b, c;
        uint8_t radius;
        bool taken;
        // The crystal the guest is given and pays just before; the host's night and rain;
        // whether the building trains a unit.
        int16_t crystal = 0;
        bool night = false;
        int rain = 0;
        bool training = false;
    };
    const Ask asks[] = {
        {"the volley of a level-5 unit", volleyUnit, Ability, 16, 60, 0, 10, 10, true},
        {"more damage than its level gives", volleyUnit, Ability, 16, 61, 0, 10, 10, false},
        {"beyond its reach", volleyUnit, Ability, 16, 60, 0, 10, 11, false},
        {"another damage type", volleyUnit, Ability, 16, 60, 4, 10, 10, false},
        {"the smaller unit's volley", smaller, Ability, 16, 37, 0, 10, 10, true},
        {"the smaller unit at the larger's damage", smaller, Ability, 16, 50, 0, 10, 10, false},
        {"a unit without the ability", plain, Ability, 16, 10, 0, 10, 10, false},
        {"a dead unit", dead, Ability, 16, 50, 0, 10, 10, false},
        {"healing from an ability", volleyUnit, Ability, 2, 10, 0, 0, 0, false},
        {"a harm only spells give", volleyUnit, Ability, 19, 10, 0, 0, 0, false},
        {"the building's volley", volleyHall, Ability, 16, 50, 4, 15, 15, true, 200},
        {"the building's volley unpaid", volleyHall, Ability, 16, 50, 4, 15, 15, false},
        {"the building's volley underpaid", volleyHall, Ability, 16, 50, 4, 15, 15, false, 199},
        {"the building's volley made stronger", volleyHall, Ability, 16, 51, 4, 15, 15, false, 200},
        {"the building's volley made wider", volleyHall, Ability, 16, 50, 4, 15, 16, false, 200},
        {"the weather from a building without it", volleyHall, Ability, 4, 0, 0, 0, 0, false, 40},
        {"the night's storm", storm, Ability, 4, 2, 0, 0, 0, true, 100, true},
        {"the night's storm by day", storm, Ability, 4, 2, 0, 0, 0, false, 100},
        {"the dry night's storm in the rain", storm, Ability, 4, 2, 0, 0, 0, false, 100, true, 1},
        {"the rainy night's storm", storm, Ability, 4, 3, 0, 0, 0, true, 100, true, 1},
        {"another weather", storm, Ability, 4, 4, 0, 0, 0, false, 100, true},
        // The side has the codes of every weather button, but the button of its race only.
        {"the rain of another race's building", rain, Ability, 4, 4, 0, 0, 0, false, 80},
        {"the day of another race's building", tower, Ability, 4, 0, 0, 0, 0, false, 40},
        {"the other tower's volley", tower, Ability, 16, 50, 4, 15, 15, true, 200},
        // The volley's hot key asks while the tower trains as well; the weather buttons do not.
        {"the volley of a tower that trains", tower, Ability, 16, 50, 4, 15, 15, true, 200, false,
         0, true},
        {"the storm of a building that trains", storm, Ability, 4, 2, 0, 0, 0, false, 100, true, 0,
         true},
        // Spells: a hero's of its school, a troop's own, and the mana drain around its casters.
        {"a hero's healing", hero, 7, 2, 100, 0, 0, 5, true},
        {"a hero's healing beyond the spell's", hero, 7, 2, 300, 0, 0, 5, false},
        {"a hero's spell of a school it lacks", hero, 21, 19, 20, 0, 0, 5, false},
        {"a healer's healing", healer, 7, 2, 100, 0, 0, 5, true},
        {"a healer's spell it lacks", healer, 21, 19, 20, 0, 0, 5, false},
        {"a kind its spell does not give", healer, 7, 25, 1, 0, 0, 5, false},
        {"a soldier's spell", plain, 7, 2, 100, 0, 0, 5, false},
        {"a drainer's drain", drainer, Ability, 1, 0, 0, 0, 10, true},
        {"a drain on named targets", drainer, Ability, 1, 0, 0, 0, 0, false},
        {"a soldier's drain", plain, Ability, 1, 0, 0, 0, 10, false},
    };
    Unit* trainee = nullptr;
    peers.net.On(*peers.machines[0], [&] {
        trainee = static_cast<Unit*>(GetObjectRegistry()->GetObjectById(plain, GuestSide));
    });
    for (const Ask& ask : asks) {
        SCOPED_TRACE(ask.what);
        if (ask.crystal > 0) {
            for (int m = 0; m < Machines; ++m) {
                peers.net.On(*peers.machines[m], [&] {
                    const int16_t crystal[4] = {0, 0, ask.crystal, 0};
                    AddPlayerResources(GuestSide, crystal);
                });
            }
            peers.net.On(*peers.machines[GuestSide],
                         [&] { SendSpending(GuestSide, 0, 0, ask.crystal, 0); });
            ASSERT_TRUE(peers.Idle());
        }
        peers.SetWeather(0, ask.night, ask.rain);
        Building* building = nullptr;
        peers.net.On(*peers.machines[0], [&] {
            building = AsBuilding(GetObjectRegistry()->GetObjectById(ask.caster, GuestSide));
        });
        if (building != nullptr && ask.training) {
            building->working = 1;
            building->worker = trainee;
        }
        std::vector<uint8_t> p(SpellEffectRecordSize, 0);
        tess::bytes::StoreU16(p.data(), static_cast<uint16_t>(ask.caster));
        p[2] = GuestSide;
        p[3] = 1;
        p[6] = ask.spell;
        p[8] = ask.radius;
        p[9] = 2;  // enemies
        tess::bytes::StoreU16(p.data() + 149, static_cast<uint16_t>(ask.kind));
        tess::bytes::StoreU16(p.data() + 151, 0xFFFF);
        tess::bytes::StoreU16(p.data() + 153, static_cast<uint16_t>(ask.a));
        tess::bytes::StoreU16(p.data() + 155, static_cast<uint16_t>(ask.b));
        tess::bytes::StoreU16(p.data() + 157, static_cast<uint16_t>(ask.c));
        // A spell that is taken is the record its routine sends.
        if (ask.taken && ask.spell != Ability) {
            peers.net.On(*peers.machines[GuestSide], [&] {
                Unit* caster =
                    static_cast<Unit*>(GetObjectRegistry()->GetObjectById(ask.caster, GuestSide));
                const uint32_t none[4] = {};
                std::vector<SpellEffectRecord> records;
                ASSERT_TRUE(BuildSpellEffects(caster, ask.spell, 1, none, records));
                ASSERT_EQ(records.front().A(), ask.a);
                WriteSpellEffectRecord(records.front(), p.data());
            });
        }
        if (!ask.taken) {
            ExpectRefusedAndNothingMoved(peers, p);
        } else {
            ExpectTaken(peers, p);
        }
        if (building != nullptr) {
            building->working = 0;
            building->worker = nullptr;
        }
        peers.SetWeather(0, false, 0);
    }
}

// Four crystal sprites of the guest combine: the guest's machine pays once and asks the host,
// which takes the four off the map and makes the merged unit at their meeting cell on every
// machine.
TEST(BattleFlows, FourUnitsCombineIntoOneOnEveryMachineAndThePriceIsTakenOnce) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    constexpr int16_t Crystal = 300;
    const int cells[4][2] = {{30, 20}, {31, 20}, {30, 21}, {31, 21}};
    uint32_t members[4] = {};
    int price = 0;
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            peers.worlds[m]->AddArmyType("AEBX", 0);
            peers.worlds[m]->AddArmyType("AEAX", 0);
            for (int k = 0; k < 4; ++k) {
                members[k] =
                    peers.worlds[m]->AddUnit("AEBX", GuestSide, cells[k][0], cells[k][1])->id;
            }
            const int16_t crystal[4] = {0, 0, Crystal, 0};
            AddPlayerResources(GuestSide, crystal);
            ProductionCost cost;
            GetProductionCost(FourCC("AEAX"), FourCC("AEBX"), GuestSide, cost);
            price = cost.costs[ResourceCrystal];
        });
    }
    ASSERT_GT(price, 0);
    peers.net.On(*peers.machines[GuestSide], [&] {
        Unit* group[4] = {};
        for (int k = 0; k < 4; ++k) {
            group[k] =
                static_cast<Unit*>(GetObjectRegistry()->GetObjectById(members[k], GuestSide));
        }
        OrderCombineGroup(group);
    });
    ASSERT_TRUE(peers.Idle());
    for (int m = 0; m < Machines; ++m) {
        SCOPED_TRACE(::testing::Message() << "machine " << m);
        const WorldDigest d = peers.Digest(m, {GuestSide});
        int merged = 0;
        for (const ObjectDigest& o : d.objects) {
            if (o.dead) continue;
            EXPECT_NE(o.code, FourCC("AEBX")) << "unit " << o.id << " stayed";
            if (o.code != FourCC("AEAX")) continue;
            ++merged;
            EXPECT_LE(std::max(std::abs(o.cellX - 30), std::abs(o.cellY - 20)), 1);
        }
        EXPECT_EQ(merged, 1);
        EXPECT_EQ(d.stocks[ResourceCrystal], Crystal - price);
        EXPECT_EQ(peers.machines[m]->state.drops.Total(), 0u);
    }
    EXPECT_EQ(peers.Digest(1, {GuestSide}).objects, peers.Digest(0, {GuestSide}).objects);
    EXPECT_EQ(peers.Digest(2, {GuestSide}).objects, peers.Digest(0, {GuestSide}).objects);
}

// What each machine shows and plays of a beaten side: its on-screen texts (line, colour) and
// its announcements.
struct Shown {
    std::vector<std::string> texts;
    std::vector<int> lines, colours, announcements;
    std::vector<bool> outcomes;  // the local side's victory or defeat
};
Shown g_shown[Machines];

void RecordText(const char* text, int32_t line) {
    g_shown[CurrentTestMachine()->index].texts.push_back(text);
    g_shown[CurrentTestMachine()->index].lines.push_back(line);
}
void RecordShow(int32_t, int32_t, int32_t colour, int32_t) {
    g_shown[CurrentTestMachine()->index].colours.push_back(colour);
}

class RecordingEventWorld : public EventWorld {
public:
    void PlayAnnouncement(int event) override {
        g_shown[CurrentTestMachine()->index].announcements.push_back(event);
    }
    void PlayLocalOutcome(bool victory) override {
        g_shown[CurrentTestMachine()->index].outcomes.push_back(victory);
    }
};

std::vector<uint8_t> SideResult(int side, bool won) {
    std::vector<uint8_t> p(3, 0);
    tess::bytes::StoreU16(p.data(), static_cast<uint16_t>(side));
    p[2] = won ? 1 : 0;
    return p;
}

// Before, a side that the scenario's conditions beat in a game of three was only marked out: its
// units and buildings stayed on every map, and nobody was told.
TEST(BattleFlows, ASideBeatenByTheScenarioLeavesTheMapOnEveryMachine) {
    for (Shown& s : g_shown) s = Shown{};
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    RecordingEventWorld world;
    SetEventWorld(&world);
    ScreenMessages& screen = GetScreenMessages();
    const ScreenMessages kept = screen;
    screen.setText = RecordText;
    screen.show = RecordShow;
    size_t beatenUnits = 0, beatenBuildings = 0;
    for (const ObjectDigest& o : peers.Digest(0, {HostileSide}).objects) {
        ++(o.kind == ObjectKindUnitValue ? beatenUnits : beatenBuildings);
    }
    ASSERT_GT(beatenUnits, 0u);
    ASSERT_GT(beatenBuildings, 0u);
    const size_t neutralBefore = peers.Digest(0, {NeutralSide}).objects.size();
    peers.Post(0, 0, NetCodeBattleOutcome, SideResult(HostileSide, false));
    ASSERT_TRUE(peers.Idle());
    SetEventWorld(nullptr);
    screen = kept;
    const WorldDigest first = peers.Digest(0, {0, 1, 2, 6});
    for (int m = 0; m < Machines; ++m) {
        SCOPED_TRACE(::testing::Message() << "machine " << m);
        const WorldDigest d = peers.Digest(m, {0, 1, 2, 6});
        EXPECT_TRUE(d == first) << Describe(d) << "\n" << Describe(first);
        EXPECT_EQ(d.sidesOut, (std::vector<int>{0, 0, 1, 0}));
        // Its units are taken off the map (the next update pass lets them go), its buildings
        // pass to the neutral side.
        const std::vector<ObjectDigest> beaten = peers.Digest(m, {HostileSide}).objects;
        EXPECT_EQ(beaten.size(), beatenUnits);
        for (const ObjectDigest& o : beaten) EXPECT_TRUE(o.dead) << "unit " << o.id;
        EXPECT_EQ(peers.Digest(m, {NeutralSide}).objects.size(), neutralBefore + beatenBuildings);
        int colour = -1;
        peers.net.On(*peers.machines[m], [&] {
            EXPECT_EQ(GetMessagesState().localGameOver, m == HostileSide ? 1 : 0);
            colour = GetSideColour(HostileSide);
        });
        EXPECT_EQ(peers.machines[m]->state.drops.Total(), 0u);
        const Shown& shown = g_shown[m];
        if (m == HostileSide) {
            // The beaten player sees its own defeat instead.
            EXPECT_EQ(shown.outcomes, std::vector<bool>{false});
            EXPECT_TRUE(shown.texts.empty());
            EXPECT_TRUE(shown.announcements.empty());
            continue;
        }
        EXPECT_TRUE(shown.outcomes.empty());
        ASSERT_EQ(shown.texts.size(), 1u);
        EXPECT_EQ(shown.lines, std::vector<int>{HostileSide});
        EXPECT_EQ(shown.colours, std::vector<int>{colour});
        EXPECT_EQ(shown.announcements, std::vector<int>{11});
    }
}

// The beaten player's game is over on its machine: when that machine becomes the host it only
// tells the outcome box, and makes no computer players and takes over no stamps or ids. Before,
// the flag was never set and a finished machine took the battle over.
TEST(BattleFlows, ALostLocalGameTakesNothingOverAsTheNewHost) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    RecordingEventWorld world;
    SetEventWorld(&world);
    peers.Post(0, 0, NetCodeBattleOutcome, SideResult(GuestSide, false));
    ASSERT_TRUE(peers.Idle());
    SetEventWorld(nullptr);
    static int notices = 0, recreated = 0;
    notices = recreated = 0;
    NetPresenceDialogs& dialogs = GetNetPresenceDialogs();
    NetComputerPlayers& computers = GetNetComputerPlayers();
    const NetPresenceDialogs keptDialogs = dialogs;
    const NetComputerPlayers keptComputers = computers;
    dialogs.hostChangedAfterGame = [] { ++notices; };
    computers.recreateAll = [] { ++recreated; };
    for (int m : {HostileSide, GuestSide}) {
        peers.net.On(*peers.machines[m], [&] { OnHostMigrated(); });
    }
    dialogs = keptDialogs;
    computers = keptComputers;
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(recreated, 1) << "the side still playing takes the battle over";
}

}  // namespace
