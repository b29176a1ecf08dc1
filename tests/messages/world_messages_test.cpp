// World messages on machines with battle worlds of their own: buildings handed to another side,
// a group transformation, the effect record's target search, and stamped healing.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/sectors/sector_graph.h"
#include "frame/clock/game_clock.h"
#include "map/view/map_view.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/options_record.h"
#include "terrain/paths/pass_grid.h"
#include "tests/messages/messages_test_support.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/buildings/building_sprite.h"
#include "world/buildings/production_costs.h"
#include "world/buildings/work_orders.h"
#include "world/combat/combat_state.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/orders/order_execution.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/type_records.h"
#include "world/types/type_tables_state.h"
#include "world/units/build_options.h"
#include "world/units/unit.h"
#include "worldmessages/object_creation.h"
#include "worldmessages/world_handlers.h"

namespace {

using tess::bytes::FourCC;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

constexpr const char* Soldier = "AHSX";
constexpr const char* Knight = "AHKX";
constexpr const char* Hall = "BHBA";
constexpr const char* TallHall = "BHBT";

// Suites that run before these in the same program may have replaced the handlers they watch.
void ReinstallWorldHandlers() {
    SetNetCodeHandler(NetCodeTransferBuildings, HandleBuildingTransferList);
    SetNetCodeHandler(NetCodeOwnerChange, HandleBuildingOwnerChange);
    SetNetCodeHandler(320, HandleObjectStateRequest);
    SetNetCodeHandler(507, HandleRemoveUnit);
    SetNetCodeHandler(NetCodeUnitRecreate, HandleUnitRecreate);
}

// Three machines, each with its own battle world holding the same objects with the same ids.
struct ThreeWorlds {
    explicit ThreeWorlds(int lossPercent = 0) : net(Conditions(lossPercent)) {
        ReinstallWorldHandlers();
        for (int i = 0; i < 3; ++i) machines[i] = &net.AddMachine();
        for (int i = 0; i < 3; ++i) {
            GiveOwnWorld(*machines[i]);
            net.On(*machines[i], [&] {
                worlds[i] = std::make_unique<world_test::WorldBuilder>();
                worlds[i]->AddArmyType(Soldier, 0);
                worlds[i]->AddArmyType(Knight, 0);
                worlds[i]->AddBuildingType(Hall, 2, 2);
            });
        }
        ok = net.Host(*machines[0], "Alda") && net.Join(*machines[1], "Brin") &&
             net.Join(*machines[2], "Cora");
    }
    ~ThreeWorlds() {
        for (int i = 2; i >= 0; --i) net.On(*machines[i], [&] { worlds[i].reset(); });
    }
    static platform::session::LoopbackConditions Conditions(int lossPercent) {
        platform::session::LoopbackConditions c;
        c.lossPercent = lossPercent;
        c.seed = 3407;
        return c;
    }
    // Runs `work` on every machine.
    template <typename Work>
    void OnEach(Work work) {
        for (int i = 0; i < 3; ++i) net.On(*machines[i], [&] { work(i); });
    }
    bool Idle() {
        return net.PumpUntil(
            [&] {
                for (TestMachine* m : machines) {
                    if (m->state.reliable.KeptCount() != 0) return false;
                }
                return true;
            },
            4000);
    }

    TestNetwork net;
    TestMachine* machines[3] = {};
    std::unique_ptr<world_test::WorldBuilder> worlds[3];
    bool ok = false;
};

void Post(TestNetwork& net, TestMachine& from, uint32_t to, int16_t code,
          const std::vector<uint8_t>& payload) {
    net.On(from, [&] {
        SendNetMessage(to, code, payload.data(), payload.size(), DispatchNetMessage, false, false,
                       true);
    });
}

int g_ownerChanges[3] = {};

void CountOwnerChange(const NetMessageHeader& header, const uint8_t* payload, size_t size) {
    ++g_ownerChanges[CurrentTestMachine()->index];
    HandleBuildingOwnerChange(header, payload, size);
}

// A building passes to another side by a list (260). Side 2's holder stands by side 1's keep
// and its machine asks the host, which weighs the reach and tells every machine once (323); a
// side out of the game leaves its keep to the neutral side through the host's list for everyone,
// which each machine carries out itself. Either way every machine changes the owner exactly once.
// A list with no holder of the side in reach, and the list for everyone from a player's machine,
// change nothing anywhere and are counted as refused on the host.
TEST(MessagesWorldMachines, TransferListChangesTheOwnerOncePerMachine) {
    constexpr const char* Keep = "BKPA";
    struct Case {
        const char* what;
        int sender;
        uint8_t side, everyone;
        bool holder;
        int owner, changes;
        bool refused;
    };
    const Case cases[] = {
        {"a conversion", 2, 2, 0, true, 2, 1, false},
        {"a side out leaves its keep", 0, 6, 1, false, 6, 0, false},
        {"no holder in reach", 2, 2, 0, false, 1, 0, true},
        {"for everyone from a player", 2, 2, 1, true, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(std::begin(g_ownerChanges), std::end(g_ownerChanges), 0);
        ThreeWorlds w;
        ASSERT_TRUE(w.ok);
        uint32_t keepId = 0;
        w.OnEach([&](int i) {
            w.worlds[i]->AddBuildingType(Keep, 2, 2);
            keepId = w.worlds[i]->AddBuilding(Keep, 1, 8, 8)->id;
            SetSidePresent(2, true);
            Unit* holder = w.worlds[i]->AddUnit(Soldier, 2, c.holder ? 10 : 40, c.holder ? 9 : 40);
            holder->holdAbility = 1;
        });
        SetNetCodeHandler(NetCodeOwnerChange, CountOwnerChange);
        std::vector<uint8_t> list(19, 0);
        list[0] = c.side;
        list[1] = 1;
        list[2] = c.everyone;
        StoreU16(list.data() + 3, static_cast<uint16_t>(keepId));
        const uint64_t refused = w.machines[0]->state.drops.Refused(NetCodeTransferBuildings);
        Post(w.net, *w.machines[c.sender], 0, NetCodeTransferBuildings, list);
        ASSERT_TRUE(w.Idle());
        w.OnEach([&](int i) {
            SCOPED_TRACE(::testing::Message() << "machine " << i);
            // What a refused sender does to its own copy is its own affair.
            if (c.refused && i == c.sender) return;
            const WorldObject* keep = GetObjectRegistry()->GetObjectById(keepId, -1);
            ASSERT_NE(keep, nullptr);
            EXPECT_EQ(keep->owner, c.owner);
            EXPECT_EQ(GetObjectRegistry()->entries[keepId].currentOwner, c.owner);
            EXPECT_EQ(g_ownerChanges[i], c.changes);
        });
        EXPECT_EQ(w.machines[0]->state.drops.Refused(NetCodeTransferBuildings),
                  refused + (c.refused ? 1 : 0));
        SetNetCodeHandler(NetCodeOwnerChange, HandleBuildingOwnerChange);
    }
}

int Gold(int side) {
    return GetSideResourceStock(side, ResourceGold);
}

int Metal(int side) {
    return GetSideResourceStock(side, ResourceMetal);
}

// Side 1 turns three soldiers into knights with one request on a network that loses one
// datagram in ten: every machine replaces the three with the host's ids and takes the price of
// the three once.
TEST(MessagesWorldMachines, GroupTransformationPaysOnce) {
    ThreeWorlds w(10);
    ASSERT_TRUE(w.ok);
    // The soldier and the knight that the command panel makes of it.
    const char* soldier = "AUIX";
    const char* knight = "AUJX";
    std::vector<uint32_t> oldIds;
    std::vector<int> metalBefore;
    int16_t price = 0;
    w.OnEach([&](int i) {
        w.worlds[i]->AddArmyType(soldier, 0);
        w.worlds[i]->AddArmyType(knight, 0);
        oldIds.clear();
        for (int k = 0; k < 3; ++k)
            oldIds.push_back(w.worlds[i]->AddUnit(soldier, 1, 4 + k, 6)->id);
        const int16_t metal[4] = {0, 1000, 0, 0};
        AddPlayerResources(1, metal);
        metalBefore.push_back(Metal(1));
        ProductionCost cost;
        GetProductionCost(FourCC(knight), FourCC(soldier), 1, cost);
        price = static_cast<int16_t>(cost.costs[ResourceMetal]);
    });
    ASSERT_GT(price, 0);
    std::vector<uint8_t> group(109, 0);
    for (int k = 0; k < 3; ++k) {
        StoreU16(group.data() + 2 * k, static_cast<uint16_t>(oldIds[k]));
        StoreU16(group.data() + 32 + 2 * k, 0xFFFF);
        group[69 + k] = static_cast<uint8_t>(4 + k);
        group[85 + k] = 9;
    }
    group[64] = static_cast<uint8_t>((3 << 3) | 1);
    StoreU32(group.data() + 65, FourCC(knight));
    StoreU16(group.data() + 103, static_cast<uint16_t>(3 * price));  // metal
    Post(w.net, *w.machines[1], w.machines[0]->Id(), 502, group);
    ASSERT_TRUE(w.Idle());
    w.OnEach([&](int i) {
        SCOPED_TRACE(::testing::Message() << "machine " << i);
        EXPECT_EQ(Metal(1), metalBefore[i] - 3 * price);
        int knights = 0, soldiers = 0;
        for (WorldObject* o = GetObjectRegistry()->sideHeads[1]; o != nullptr; o = o->sideNext) {
            if (o->kind != ObjectKindUnitValue || o->IsDead() || o->sprite == nullptr) continue;
            const uint32_t code = o->sprite->code;
            knights += code == FourCC(knight);
            soldiers += code == FourCC(soldier) && o->inside == 0;
        }
        EXPECT_EQ(knights, 3);
        EXPECT_EQ(soldiers, 0);
        for (uint32_t id = 2003; id < 2006; ++id) {
            EXPECT_NE(GetObjectRegistry()->GetObjectById(id, 1), nullptr) << "id " << id;
        }
        // (Datagrams lost during the joins may leave unknown senders; nothing is refused.)
        EXPECT_EQ(w.machines[i]->state.drops.malformed + w.machines[i]->state.drops.notAllowed, 0u);
    });

    // The same group with ids already filled in, from a machine that is not the host: refused
    // everywhere, nothing changes and nothing is paid.
    std::vector<int> metalAfter;
    w.OnEach([&](int) { metalAfter.push_back(Metal(1)); });
    for (int k = 0; k < 3; ++k) StoreU16(group.data() + 32 + 2 * k, 2100 + k);
    Post(w.net, *w.machines[2], 0, 502, group);
    ASSERT_TRUE(w.net.PumpUntil(
        [&] {
            return w.machines[0]->state.drops.notAllowed == 1 &&
                   w.machines[1]->state.drops.notAllowed == 1;
        },
        2000, 20));
    for (int i = 0; i < 2; ++i) {
        w.net.On(*w.machines[i], [&] {
            EXPECT_EQ(GetObjectRegistry()->GetObjectById(2100, 1), nullptr);
            EXPECT_EQ(Metal(1), metalAfter[i]);
        });
    }
}

// An effect record to be completed by the host: the source, a radius, kind 2 (healing by A).
std::vector<uint8_t> HealingRequest(const Unit* source, int radius, int amount) {
    std::vector<uint8_t> r(321, 0);
    StoreU16(r.data(), static_cast<uint16_t>(source->id));
    r[2] = static_cast<uint8_t>(source->owner);
    r[3] = 1;
    r[8] = static_cast<uint8_t>(radius);
    StoreU16(r.data() + 149, 2);
    StoreU16(r.data() + 151, 0xFFFF);
    StoreU16(r.data() + 153, static_cast<uint16_t>(amount));
    return r;
}

class MessagesWorldEffects : public ::testing::Test {
protected:
    void SetUp() override {
        ReinstallWorldHandlers();
        world_.AddArmyType(Soldier, 0);
        host_ = &net_.AddMachine();
        net_.On(*host_, [&] {
            host_->Session().InitNetConnection(nullptr, 1);
            host_->Session().OpenNetSession("Solo", 1, DispatchNetMessage);
        });
    }

    world_test::WorldBuilder world_;
    TestNetwork net_;
    TestMachine* host_ = nullptr;
};

// The host's search visits the rows y - r to y + r, both included, and stops at the map's edge:
// a wounded soldier on the last row of the circle, or on the map's last row, is healed; one a
// row further is not.
TEST_F(MessagesWorldEffects, SearchCoversTheWholeCircleUpToTheMapsEdge) {
    struct Case {
        int sourceY;
        int targetY;
        bool healed;
    };
    const Case cases[] = {
        {10, 13, true},   // the row y + r
        {10, 7, true},    // the row y - r
        {10, 14, false},  // outside
        {29, 31, true},   // the map's last row
        {2, 0, true},     // the map's first row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "source row " << c.sourceY << ", target row " << c.targetY);
        Unit* source = world_.AddUnit(Soldier, 1, 10, c.sourceY);
        Unit* target = world_.AddUnit(Soldier, 1, 10, c.targetY, 4);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(target, nullptr);
        target->record.SetI16(unit_record::MaxHitPoints, 10);
        const std::vector<uint8_t> request = HealingRequest(source, 3, 5);
        Post(net_, *host_, 0, 503, request);
        EXPECT_EQ(target->GetHitPoints(), c.healed ? 9 : 4);
        for (Unit* u : {source, target}) {
            u->TakeOffMap();
            u->state = ObjectStateDead;
        }
    }
}

// A completed healing record carries its stamp: applied twice, it heals once. Each heal that
// lands tells the control panel, which shows the unit's hit points.
TEST_F(MessagesWorldEffects, HealingWithTheSameStampAppliesOnce) {
    Unit* target = world_.AddUnit(Soldier, 1, 5, 5, 4);
    ASSERT_NE(target, nullptr);
    target->record.SetI16(unit_record::MaxHitPoints, 10);
    static int s_notices = 0;
    s_notices = 0;
    const PanelNotices savedNotices = GetPanelNotices();
    GetPanelNotices().unitChanged = [](const Unit*, int kind) { s_notices += kind == 0; };
    std::vector<uint8_t> record(321, 0);
    StoreU16(record.data(), 0xFFFF);
    record[5] = 1;
    record[13] = 1;
    StoreU16(record.data() + 37, static_cast<uint16_t>(target->id));
    StoreU16(record.data() + 149, 2);
    StoreU16(record.data() + 153, 9);
    StoreU32(record.data() + 301, 5000);
    // Without a source and a caster effect the record does nothing at all.
    Post(net_, *host_, 0, 503, record);
    EXPECT_EQ(target->GetHitPoints(), 4);
    StoreU16(record.data(), static_cast<uint16_t>(target->id));
    record[2] = 1;
    Post(net_, *host_, 0, 503, record);
    EXPECT_EQ(target->GetHitPoints(), 9);
    target->record.SetI16(unit_record::HitPoints, 3);
    Post(net_, *host_, 0, 503, record);
    EXPECT_EQ(target->GetHitPoints(), 3);
    StoreU32(record.data() + 301, 5001);
    Post(net_, *host_, 0, 503, record);
    EXPECT_EQ(target->GetHitPoints(), 9);
    EXPECT_EQ(s_notices, 2);
    GetPanelNotices() = savedNotices;
}

// The host's mass transformation (kind 26) turns every living troop among the targets into the
// table's unit, a named one too; a unit with a portrait of its own, a hero and an animal keep
// their looks.
TEST_F(MessagesWorldEffects, MassTransformationSparesOwnPortraitsHeroesAndAnimals) {
    world_.AddArmyType("AOSX", 0);
    world_.AddArmyType("ACSH", 0);
    Unit* caster = world_.AddUnit(Soldier, 1, 2, 2);
    Unit* plain = world_.AddUnit(Soldier, 1, 5, 5);
    Unit* named = world_.AddUnit(Soldier, 1, 7, 5);
    Unit* portrayed = world_.AddUnit(Soldier, 1, 9, 5);
    Unit* hero = world_.AddUnit(Soldier, 1, 11, 5);
    Unit* sheep = world_.AddUnit("ACSH", 1, 13, 5);
    ASSERT_TRUE(caster && plain && named && portrayed && hero && sheep);
    named->record.SetU8(unit_record::CustomValues, 1);
    portrayed->record.SetU8(unit_record::CustomValues, 1);
    portrayed->ownPortrait = 1;
    hero->record.SetU8(unit_record::HeroFlag, 1);
    const Unit* targets[] = {plain, named, portrayed, hero, sheep};
    const bool changes[] = {true, true, false, false, false};
    std::vector<uint8_t> r(321, 0);
    StoreU16(r.data(), static_cast<uint16_t>(caster->id));
    r[2] = 1;
    r[3] = 1;
    r[5] = 5;
    for (int i = 0; i < 5; ++i) {
        r[13 + i] = 1;
        StoreU16(r.data() + 37 + 2 * i, static_cast<uint16_t>(targets[i]->id));
    }
    StoreU16(r.data() + 149, 26);
    StoreU16(r.data() + 151, 0xFFFF);
    uint32_t ids[5];
    for (int i = 0; i < 5; ++i) ids[i] = targets[i]->id;
    Post(net_, *host_, 0, 503, r);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(::testing::Message() << "target " << i);
        const WorldObject* o = GetObjectRegistry()->GetObjectById(ids[i], 1);
        EXPECT_EQ(o == nullptr || o->IsDead(), changes[i]);
    }
}

// A heal brings a building to the hit points the host healed it to, once per stamp: it does not
// gain that whole value again on top of what it has.
TEST_F(MessagesWorldEffects, HealingABuildingBringsItToTheHostsValue) {
    world_.AddBuildingType(Hall, 2, 2);
    Unit* caster = world_.AddUnit(Soldier, 1, 5, 5);
    Building* hall = world_.AddBuilding(Hall, 1, 10, 10);
    ASSERT_TRUE(caster && hall);
    hall->SetRecI16(building_record::MaxHitPoints, 100);
    hall->SetHitPoints(50);
    std::vector<uint8_t> record(321, 0);
    StoreU16(record.data(), static_cast<uint16_t>(caster->id));
    record[2] = 1;
    record[3] = 1;
    record[5] = 1;
    record[13] = 1;
    StoreU16(record.data() + 37, static_cast<uint16_t>(hall->id));
    StoreU16(record.data() + 149, 2);
    StoreU16(record.data() + 151, 0xFFFF);
    StoreU16(record.data() + 153, 10);
    SetGameClock(3000);
    Post(net_, *host_, 0, 503, record);
    EXPECT_EQ(hall->GetHitPoints(), 60);
    SetGameClock(4000);
    Post(net_, *host_, 0, 503, record);
    EXPECT_EQ(hall->GetHitPoints(), 70);
}

// Damage beyond what a building has left ends its hit points at 0, never below.
TEST_F(MessagesWorldEffects, DamageLeavesABuildingAtZeroHitPoints) {
    world_.AddBuildingType(Hall, 2, 2);
    Unit* caster = world_.AddUnit(Soldier, 1, 5, 5);
    Building* hall = world_.AddBuilding(Hall, 0, 10, 10);
    ASSERT_NE(caster, nullptr);
    ASSERT_NE(hall, nullptr);
    hall->SetHitPoints(5);
    std::vector<uint8_t> record(321, 0);
    StoreU16(record.data(), static_cast<uint16_t>(caster->id));
    record[2] = 1;
    record[3] = 1;
    record[5] = 1;
    record[6] = 30;
    record[13] = 0;
    StoreU16(record.data() + 37, static_cast<uint16_t>(hall->id));
    StoreU16(record.data() + 149, 19);
    StoreU16(record.data() + 151, 0xFFFF);
    StoreU16(record.data() + 153, 160);
    Post(net_, *host_, 0, 503, record);
    EXPECT_EQ(hall->GetHitPoints(), 0);
}

}  // namespace

namespace {

// A side that gives up is out of the game on every machine, at once and only once.
TEST(MessagesWorldMachines, SurrenderTakesTheSideOutEverywhere) {
    ThreeWorlds w;
    ASSERT_TRUE(w.ok);
    w.OnEach([&](int) {
        for (int side = 0; side < 3; ++side) SetSidePresent(side, true);
    });
    // Side 2's machine gives up.
    Post(w.net, *w.machines[2], 0, 540, {2, 0});
    ASSERT_TRUE(w.Idle());
    w.OnEach([&](int i) {
        SCOPED_TRACE(::testing::Message() << "machine " << i);
        EXPECT_TRUE(IsSideOut(2));
        EXPECT_FALSE(IsSideOut(1));
        EXPECT_EQ(w.machines[i]->state.drops.Total(), 0u);
    });
    // Another machine cannot give up for side 2's neighbour.
    Post(w.net, *w.machines[1], 0, 540, {0, 0});
    ASSERT_TRUE(
        w.net.PumpUntil([&] { return w.machines[2]->state.drops.notAllowed == 1; }, 2000, 20));
    w.net.On(*w.machines[2], [] { EXPECT_FALSE(IsSideOut(0)); });
}

}  // namespace

namespace {

// Buildings' cross-fades run only with the animation option on.
struct ScopedAnimationOption {
    ScopedAnimationOption() : saved(GetProgramOptions().options.spriteEffects) {
        GetProgramOptions().options.spriteEffects = 1;
    }
    ~ScopedAnimationOption() { GetProgramOptions().options.spriteEffects = saved; }
    uint8_t saved;
};

// A builder of side 1 asks for a construction site: every machine makes it with the host's id,
// under construction at 1 hit point with the builder inside, fading in, and only side 1's machine
// pays. A
// second site on the same cell is not made.
TEST(MessagesWorldMachines, ConstructionSiteAppearsOnceWithTheHostsId) {
    ThreeWorlds w;
    ASSERT_TRUE(w.ok);
    ScopedAnimationOption animations;
    uint32_t builderId = 0;
    std::vector<int> goldBefore;
    ProductionCost price;
    w.OnEach([&](int i) {
        world_test::LayPlain();
        // A site three rows high: a site is made on the rows its placement was tested on.
        w.worlds[i]->AddBuildingType(TallHall, 3, 3);
        // The soldiers may build the hall: the host answers with the price of the builder's option.
        ArmyTypeRecord* soldier = FindArmyType(FourCC(Soldier));
        soldier->SetU16(ArmyField::Abilities + 4, 50);
        soldier->SetI16(ArmyField::Abilities + 6, 1);
        ConstructionRecord list;
        list.race = static_cast<uint16_t>(GetSideRace(1));
        list.codes[0] = FourCC(TallHall);
        GetTypeTablesState().buildings.constructions.push_back(list);
        Unit* builder = w.worlds[i]->AddUnit(Soldier, 1, 6, 6);
        builderId = builder->id;
        ProductEntry option;
        ASSERT_TRUE(FindConstructionOption(builder, FourCC(TallHall), option));
        price = option.cost;
        goldBefore.push_back(Gold(1));
    });
    std::vector<uint8_t> site(25, 0);
    StoreU16(site.data(), 0xFFFF);
    StoreU32(site.data() + 2, FourCC(TallHall));
    StoreU16(site.data() + 6, 40);  // gold: the host puts its own price in its answer
    StoreU32(site.data() + 14, 30000);
    StoreU32(site.data() + 18, 1u | (builderId << 16));
    site[22] = 10;
    site[23] = 10;
    Post(w.net, *w.machines[1], w.machines[0]->Id(), 270, site);
    ASSERT_TRUE(w.Idle());
    const uint32_t siteId = builderId + 1;
    w.OnEach([&](int i) {
        SCOPED_TRACE(::testing::Message() << "machine " << i);
        const Building* b = AsBuilding(GetObjectRegistry()->GetObjectById(siteId, 1));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->owner, 1);
        EXPECT_EQ(b->working, 1);
        EXPECT_EQ(b->GetHitPoints(), 1);
        // On the cells the host tested: the footprint's top row is the message's row.
        ASSERT_NE(b->sprite, nullptr);
        EXPECT_EQ(b->sprite->cellX, 10);
        EXPECT_EQ(b->sprite->cellY, 10);
        ASSERT_NE(b->worker, nullptr);
        EXPECT_EQ(b->worker->id, builderId);
        EXPECT_NE(b->worker->inside, 0);
        EXPECT_EQ(Gold(1), i == 1 ? std::max(goldBefore[i] - price.costs[0], 0) : goldBefore[i]);
        // The site fades in from the bare ground to its first construction picture.
        const auto* sprite = static_cast<const BuildingSprite*>(b->sprite);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->fadeRunning, 1);
        EXPECT_EQ(sprite->fadeOldSequence, -1);
        EXPECT_EQ(sprite->fadeNewSequence, 5);
        EXPECT_EQ(sprite->fadeLevel, 15);
    });
    // The host's answer once more, with a new id for the same cell: nothing more is made.
    StoreU16(site.data(), static_cast<uint16_t>(siteId + 1));
    Post(w.net, *w.machines[0], 0, 270, site);
    ASSERT_TRUE(w.Idle());
    w.OnEach([&](int) { EXPECT_EQ(GetObjectRegistry()->GetObjectById(siteId + 1, 1), nullptr); });
}

// Side 1's building on every machine, or null.
Building* BuildingOfSide1() {
    for (WorldObject* o = GetObjectRegistry()->sideHeads[1]; o != nullptr; o = o->sideNext) {
        if (Building* b = AsBuilding(o)) return b;
    }
    return nullptr;
}

// A player's orders on a guest's machine, played by its own order steps: a worker ordered to
// build walks to the site and asks the host, which answers with its id and price; the site stands
// on every machine with the worker inside, only the guest pays, and when the host finds it built
// it rises everywhere and lets the worker out. Ordered into the new hall (which has garrison
// room), the worker is taken in on every machine.
TEST(MessagesWorldMachines, AGuestsWorkerBuildsAndGarrisonsByItsOrders) {
    ThreeWorlds w;
    ASSERT_TRUE(w.ok);
    uint32_t workerId = 0;
    std::vector<int> goldBefore;
    ProductionCost price;
    w.OnEach([&](int i) {
        InstallOrderExecution();
        world_test::LayPlain();
        ArmyTypeRecord* soldier = FindArmyType(FourCC(Soldier));
        soldier->SetU16(ArmyField::Abilities + 4, 50);
        soldier->SetI16(ArmyField::Abilities + 6, 1);
        FindBuildingType(FourCC(Hall))->SetU8(BuildingField::GarrisonCapacity, 4);
        ConstructionRecord list;
        list.race = static_cast<uint16_t>(GetSideRace(1));
        list.codes[0] = FourCC(Hall);
        GetTypeTablesState().buildings.constructions.push_back(list);
        Unit* worker = w.worlds[i]->AddUnit(Soldier, 1, 4, 4);
        worker->record.SetI16(unit_record::Speed, 40);
        workerId = worker->id;
        ProductEntry option;
        ASSERT_TRUE(FindConstructionOption(worker, FourCC(Hall), option));
        price = option.cost;
        goldBefore.push_back(Gold(1));
    });
    auto worker = [&] {
        return static_cast<Unit*>(GetObjectRegistry()->GetObjectById(workerId, 1));
    };
    // Steps the guest's orders until its worker is inside something (or gives up).
    auto stepUntilInside = [&] {
        bool inside = false;
        for (int frame = 0; frame < 400 && !inside; ++frame) {
            w.OnEach([&](int i) {
                SetGameClock(GetGameClock() + 40);
                if (i == 1) w.worlds[1]->Sprites().UpdateAllSprites();
            });
            ASSERT_TRUE(w.Idle());
            w.net.On(*w.machines[1], [&] { inside = worker()->inside != 0; });
        }
    };

    w.net.On(*w.machines[1],
             [&] { ASSERT_TRUE(OrderBuild(worker(), FourCC(Hall), 12, 12, PlaceReplace)); });
    stepUntilInside();
    w.OnEach([&](int i) {
        SCOPED_TRACE(::testing::Message() << "machine " << i);
        Building* site = BuildingOfSide1();
        ASSERT_NE(site, nullptr);
        EXPECT_EQ(site->Code(), FourCC(Hall));
        EXPECT_EQ(site->working, 1);
        EXPECT_EQ(site->worker, worker());
        EXPECT_NE(worker()->inside, 0);
        EXPECT_EQ(Gold(1), i == 1 ? std::max(goldBefore[i] - price.costs[0], 0) : goldBefore[i]);
    });

    // The building time passes on every machine; the host's check finishes it everywhere.
    w.OnEach([&](int) {
        Building* site = BuildingOfSide1();
        ASSERT_NE(site, nullptr);
        SetGameClock(site->workEnd + 1000);
        site->BuildingUpdate(GetGameClock());
    });
    ASSERT_TRUE(w.Idle());
    w.OnEach([&](int i) {
        SCOPED_TRACE(::testing::Message() << "machine " << i);
        Building* hall = BuildingOfSide1();
        ASSERT_NE(hall, nullptr);
        EXPECT_EQ(hall->working, 0);
        EXPECT_EQ(hall->GetHitPoints(), hall->GetMaxHitPoints(1));
        EXPECT_EQ(hall->worker, nullptr);
        EXPECT_EQ(worker()->inside, 0);
        EXPECT_EQ(Gold(1), i == 1 ? std::max(goldBefore[i] - price.costs[0], 0) : goldBefore[i]);
    });

    uint32_t hallId = 0;
    w.net.On(*w.machines[1], [&] {
        Building* hall = BuildingOfSide1();
        hallId = hall->id;
        int x = 0, y = 0;
        hall->GetBuildingExitCell(x, y);
        ASSERT_TRUE(OrderGarrison(worker(), hall->id, x, y, PlaceReplace));
    });
    stepUntilInside();
    w.OnEach([&](int i) {
        SCOPED_TRACE(::testing::Message() << "machine " << i);
        const Building* hall = BuildingOfSide1();
        ASSERT_NE(hall, nullptr);
        EXPECT_EQ(hall->id, hallId);
        EXPECT_EQ(hall->garrisonCount, 1);
        EXPECT_EQ(hall->garrisonIds[0], workerId);
        EXPECT_NE(worker()->inside, 0);
    });
}

}  // namespace

namespace {

class MessagesWorldGarrison : public MessagesWorldEffects {};

// A tower keeps one id per garrison place: a unit taking two places fills the last free ones,
// and one that finds no place left stays outside. The count never passes the four ids.
TEST_F(MessagesWorldGarrison, TowerCountNeverPassesItsFourIds) {
    world_.AddBuildingType("BHTX", 1, 1);
    struct Case {
        int16_t before;
        int16_t after;
        bool inside;
    };
    const Case cases[] = {{0, 2, true}, {3, 4, true}, {4, 4, false}};
    int column = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << " inside before");
        Building* tower = world_.AddBuilding("BHTX", 1, column, 4);
        Unit* worker = world_.AddUnit("AABX", 1, column, 8);
        column += 4;
        ASSERT_NE(tower, nullptr);
        ASSERT_NE(worker, nullptr);
        tower->garrisonCount = c.before;
        for (int k = 0; k < c.before; ++k) tower->garrisonIds[k] = 7;
        std::vector<uint8_t> payload(4);
        StoreU32(payload.data(), worker->id | (1u << 14) | (tower->id << 18));
        Post(net_, *host_, 0, 276, payload);
        EXPECT_EQ(tower->garrisonCount, c.after);
        EXPECT_EQ(worker->inside != 0, c.inside);
        for (int k = c.before; k < c.after; ++k) EXPECT_EQ(tower->garrisonIds[k], worker->id);
    }
}

}  // namespace

namespace {

// The summoner troop and the creature its call makes.
constexpr const char* Summoner = "AUGX";
constexpr const char* Summoned = "AGBA";

int SummonedOfSide(int side) {
    int n = 0;
    for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr; o = o->sideNext) {
        n += o->kind == ObjectKindUnitValue && o->sprite != nullptr &&
             o->sprite->code == FourCC(Summoned);
    }
    return n;
}

// A summoning of two creatures by side 1's summoner, asked by its machine: the host picks the
// ids and every machine makes the same two units, once; with no room left under the side's unit
// limit the summoning makes none.
TEST(MessagesWorldMachines, SummoningMakesTheSameUnitsEverywhere) {
    for (const int housing : {10, 0}) {
        SCOPED_TRACE(::testing::Message() << "housing " << housing);
        ThreeWorlds w;
        ASSERT_TRUE(w.ok);
        static int s_housing = 0;
        s_housing = housing;
        auto previous = GetRegistryHooks().buildingHousing;
        GetRegistryHooks().buildingHousing = [](const WorldObject*) { return s_housing; };
        uint32_t casterId = 0;
        w.OnEach([&](int i) {
            w.worlds[i]->AddArmyType(Summoner, 0);
            w.worlds[i]->AddArmyType(Summoned, 0);
            // Each creature takes one place under the side's unit limit, and the summoner has the
            // mana its call costs.
            FindArmyType(FourCC(Summoned))->SetI16(ArmyField::UnitSize, 1);
            Unit* summoner = w.worlds[i]->AddUnit(Summoner, 1, 6, 6);
            summoner->maxMana = summoner->mana = 40;
            casterId = summoner->id;
            w.worlds[i]->AddBuilding(Hall, 1, 20, 20);
            GetObjectRegistry()->UpdatePlayerCounts(1);
        });
        std::vector<uint8_t> r(321, 0);
        StoreU16(r.data(), static_cast<uint16_t>(casterId));
        r[2] = 1;
        r[3] = 1;
        r[6] = 13;  // the summoning spell's number, which the summoner's call carries
        StoreU16(r.data() + 149, 6);
        StoreU16(r.data() + 151, 0xFFFF);
        StoreU16(r.data() + 153, 2);  // A: two units
        StoreU16(r.data() + 157, 1);  // C: their size
        for (int i = 0; i < 2; ++i) {
            StoreU16(r.data() + 201 + 2 * i, static_cast<uint16_t>(10 + 2 * i));
            StoreU16(r.data() + 249 + 2 * i, 10);
        }
        StoreU32(r.data() + 297, FourCC(Summoned));
        Post(w.net, *w.machines[1], w.machines[0]->Id(), 503, r);
        ASSERT_TRUE(w.Idle());
        w.OnEach([&](int i) {
            SCOPED_TRACE(::testing::Message() << "machine " << i);
            EXPECT_EQ(SummonedOfSide(1), housing > 0 ? 2 : 0);
            if (housing > 0) {
                for (uint32_t id : {casterId + 2, casterId + 3}) {
                    EXPECT_NE(GetObjectRegistry()->GetObjectById(id, 1), nullptr) << id;
                }
            }
            EXPECT_EQ(w.machines[i]->state.drops.Total(), 0u);
        });
        GetRegistryHooks().buildingHousing = previous;
    }
}

}  // namespace

namespace {

// A stat change moves one value of each living target by B and keeps it within its bounds.
TEST_F(MessagesWorldEffects, StatChangeStaysWithinItsBounds) {
    struct Case {
        int16_t a;
        int16_t b;
        size_t field;
        int16_t before;
        int16_t after;
    };
    const Case cases[] = {
        {2, 5, unit_record::MaxHitPoints, 10, 15},
        {0, -200, unit_record::CombatValue, 12, 1},
        {3, 2000, unit_record::Damage, 7, 999},
        {7, 5, unit_record::Speed, 9, 9},  // no such stat: nothing changes
    };
    Unit* caster = world_.AddUnit(Soldier, 1, 3, 3);
    ASSERT_NE(caster, nullptr);
    int column = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stat " << c.a << " by " << c.b);
        Unit* target = world_.AddUnit(Soldier, 1, column++, 9);
        ASSERT_NE(target, nullptr);
        target->record.SetI16(c.field, c.before);
        std::vector<uint8_t> r(321, 0);
        StoreU16(r.data(), static_cast<uint16_t>(caster->id));
        r[2] = 1;
        r[5] = 1;
        r[13] = 1;
        StoreU16(r.data() + 37, static_cast<uint16_t>(target->id));
        StoreU16(r.data() + 149, 31);
        StoreU16(r.data() + 151, 0xFFFF);
        StoreU16(r.data() + 153, static_cast<uint16_t>(c.a));
        StoreU16(r.data() + 155, static_cast<uint16_t>(c.b));
        Post(net_, *host_, 0, 503, r);
        EXPECT_EQ(target->record.I16(c.field), c.after);
    }
}

}  // namespace

namespace {

// Corpses within the circle are cleared up to its last row y + r; one a row further stays.
TEST_F(MessagesWorldEffects, CorpsesAreClearedUpToTheCirclesLastRow) {
    Unit* onEdge = world_.AddUnit(Soldier, 1, 10, 13, 0);
    Unit* beyond = world_.AddUnit(Soldier, 1, 10, 14, 0);
    Unit* alive = world_.AddUnit(Soldier, 1, 10, 12);
    ASSERT_NE(onEdge, nullptr);
    ASSERT_NE(beyond, nullptr);
    ASSERT_NE(alive, nullptr);
    ClearCorpsesAround(10, 10, 3, true, false);
    EXPECT_NE(onEdge->inside, 0);
    EXPECT_EQ(beyond->inside, 0);
    EXPECT_EQ(alive->inside, 0);
}

int g_recreations = 0;
uint32_t g_recreationStamp = 0;

// A machine that lacks an object gets its whole record once the object has stood for 2 s on the
// clock its registration was taken on; asked sooner, the host stays silent. The record's stamp is
// the battle's time, the clock that deaths are marked on, which the receiver compares it with.
TEST_F(MessagesWorldEffects, ObjectRecordIsSentOnceTheObjectHasStoodTwoSeconds) {
    tess::clock::InstallClock(&net_.clock);
    Unit* unit = world_.AddUnit(Soldier, 1, 4, 4);
    ASSERT_NE(unit, nullptr);
    g_recreations = 0;
    SetNetCodeHandler(254, [](const NetMessageHeader&, const uint8_t* payload, size_t) {
        ++g_recreations;
        g_recreationStamp = tess::bytes::LoadU32(payload + 138);
    });
    std::vector<uint8_t> ask(5, 0);
    StoreU32(ask.data(), unit->id);
    ask[4] = 1;
    net_.clock.Advance(1500);
    Post(net_, *host_, 0, 320, ask);
    EXPECT_EQ(g_recreations, 0);
    net_.clock.Advance(1000);
    SetGameClock(41000);
    Post(net_, *host_, 0, 320, ask);
    EXPECT_EQ(g_recreations, 1);
    EXPECT_EQ(g_recreationStamp, 41000u);
    SetNetCodeHandler(NetCodeUnitRecreate, HandleUnitRecreate);
    tess::clock::InstallClock(nullptr);
}

}  // namespace

namespace {

// Stamped hit points: the newer of two updates stays, whatever the order they arrive in.
TEST_F(MessagesWorldEffects, OlderHitPointUpdateIsIgnored) {
    Unit* unit = world_.AddUnit(Soldier, 1, 4, 4);
    ASSERT_NE(unit, nullptr);
    auto update = [&](int hitPoints, uint32_t stamp) {
        std::vector<uint8_t> p(8, 0);
        StoreU16(p.data(), static_cast<uint16_t>(unit->id));
        StoreU16(p.data() + 2, static_cast<uint16_t>((hitPoints << 4) | 1));
        StoreU32(p.data() + 4, stamp);
        Post(net_, *host_, 0, 506, p);
    };
    update(7, 200);
    EXPECT_EQ(unit->GetHitPoints(), 7);
    update(3, 100);
    EXPECT_EQ(unit->GetHitPoints(), 7);
}

// 527 shows the assassination's effect where the stroke landed, at the pixel it carries, in the
// row of that pixel.
TEST_F(MessagesWorldEffects, AssassinationEffectStandsAtItsPixel) {
    SetNetCodeHandler(527, HandleAssassination);
    std::vector<uint8_t> p(8, 0);
    StoreU16(p.data(), 5);
    StoreU16(p.data() + 2, 6);
    StoreU16(p.data() + 4, 5 * 32 + 3);
    StoreU16(p.data() + 6, 6 * 24 + 20);
    Post(net_, *host_, 0, 527, p);
    const MapSprite* effect = nullptr;
    for (MapSprite* s = world_.Sprites().GetRowSprites(6); s != nullptr; s = s->rowNext) {
        if (s->spriteClass == SpriteClassEffect) effect = s;
    }
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->code, FourCC("EZ43"));
    EXPECT_EQ(effect->pixelX, 5 * 32 + 3);
    EXPECT_EQ(effect->pixelY, 6 * 24 + 20);
}

// What an applied effect record shows on its target: a teleport moves the figure itself to the
// centre of its new cell, marks it there and ends the step it was taking; the record's tint lasts
// its duration on the battle's clock; an impact that rises from the ground stands at the figure's
// own pixel, a row in front of it; the target effect rides on the figure with the animation and
// emitter of the effect table.
TEST_F(MessagesWorldEffects, TeleportTintImpactAndTargetEffectShowOnTheTarget) {
    Unit* caster = world_.AddUnit(Soldier, 1, 2, 2);
    Unit* target = world_.AddUnit(Soldier, 1, 5, 5);
    ASSERT_TRUE(caster && target);
    SetGameClock(7000);
    const auto record = [&](int kind, int x, int y, int16_t tint, uint32_t impact,
                            uint32_t targetEffect = 0) {
        std::vector<uint8_t> r(321, 0);
        StoreU32(r.data() + 133, targetEffect);
        StoreU16(r.data(), static_cast<uint16_t>(caster->id));
        r[2] = 1;
        r[5] = 1;
        r[13] = 1;
        StoreU16(r.data() + 37, static_cast<uint16_t>(target->id));
        StoreU32(r.data() + 137, 500);
        StoreU32(r.data() + 145, impact);
        StoreU16(r.data() + 149, static_cast<uint16_t>(kind));
        StoreU16(r.data() + 151, static_cast<uint16_t>(tint));
        StoreU16(r.data() + 201, static_cast<uint16_t>(x));
        StoreU16(r.data() + 249, static_cast<uint16_t>(y));
        return r;
    };
    Post(net_, *host_, 0, 503, record(18, 12, 9, 3, 0));
    UnitSprite* figure = static_cast<UnitSprite*>(target->sprite);
    EXPECT_EQ(figure->cellX, 12);
    EXPECT_EQ(figure->cellY, 9);
    EXPECT_EQ(figure->pixelX, CellCenterPixelX(12));
    EXPECT_EQ(figure->pixelY, CellCenterPixelY(9));
    EXPECT_EQ(figure->cutShort, 1);
    EXPECT_EQ(world_.Grid().Cell(0, 12, 9).occupant, target);
    EXPECT_EQ(world_.Grid().Cell(0, 5, 5).occupant, nullptr);
    EXPECT_EQ(figure->orderFlashKind, 3);
    EXPECT_EQ(figure->orderFlashEnd, 7500u);

    // Kind 19 leaves the damage to the host's completion and only shows the effects.
    figure->MoveSpriteToPixel(CellCenterPixelX(12) + 5, CellCenterPixelY(9) + 7);
    Post(net_, *host_, 0, 503, record(19, 12, 9, -1, FourCC("EZ18"), FourCC("EBLS")));
    const EffectSprite* riding = static_cast<const EffectSprite*>(figure->childHead);
    ASSERT_NE(riding, nullptr);
    EXPECT_EQ(riding->code, FourCC("EZ21"));
    EXPECT_EQ(riding->hasEmitter, 1);
    const MapSprite* impact = nullptr;
    for (int row = 0; row < 20; ++row) {
        for (MapSprite* s = world_.Sprites().GetRowSprites(row); s != nullptr; s = s->rowNext) {
            if (s->spriteClass == SpriteClassEffect && s->code == FourCC("EZ18")) impact = s;
        }
    }
    ASSERT_NE(impact, nullptr);
    EXPECT_EQ(impact->pixelX, figure->pixelX);
    EXPECT_EQ(impact->pixelY, figure->pixelY);
    EXPECT_EQ(impact->cellY, figure->cellY - 1);
}

// Removal decided by the host: a hero is never removed; another unit leaves the map everywhere.
TEST_F(MessagesWorldEffects, HostNeverRemovesAHero) {
    for (const bool hero : {true, false}) {
        SCOPED_TRACE(hero ? "hero" : "soldier");
        Unit* unit = world_.AddUnit(Soldier, 1, hero ? 4 : 8, 4);
        ASSERT_NE(unit, nullptr);
        unit->record.SetU8(unit_record::HeroFlag, hero ? 1 : 0);
        const std::vector<uint8_t> p = {
            static_cast<uint8_t>(unit->id & 0xFF), static_cast<uint8_t>(unit->id >> 8),
            static_cast<uint8_t>(1 | RemoveEverywhere | RemoveHostDecides)};
        Post(net_, *host_, 0, 507, p);
        EXPECT_EQ(unit->IsDead(), !hero);
    }
}

}  // namespace

namespace {

// A repair order as the repair dialog sends it: normal kind, the hit points to restore, the
// seconds, and gold alone as its price.
std::vector<uint8_t> RepairOrder(uint32_t buildingId, int side, int16_t hitPoints, int16_t seconds,
                                 int16_t gold) {
    std::vector<uint8_t> p(20, 0);
    StoreU32(p.data(), buildingId);
    StoreU16(p.data() + 4, static_cast<uint16_t>(side));
    StoreU16(p.data() + 8, static_cast<uint16_t>(hitPoints));
    StoreU16(p.data() + 10, static_cast<uint16_t>(seconds));
    StoreU16(p.data() + 12, static_cast<uint16_t>(gold));
    return p;
}

Building* DamagedHall(world_test::WorldBuilder& world, int side, int x) {
    Building* hall = world.AddBuilding(Hall, side, x, 8);
    if (hall == nullptr) return nullptr;
    hall->SetRecI16(building_record::MaxHitPoints, 100);
    hall->SetHitPoints(60);
    const int16_t stock[4] = {500, 0, 0, 0};
    AddPlayerResources(side, stock);
    return hall;
}

// Single play: the order pays its price once and starts the repair; an order for a dead id, for a
// building its side does not own, with a negative price or cut short changes nothing.
TEST_F(MessagesWorldEffects, RepairOrderPaysOnceAndStartsTheRepair) {
    world_.AddBuildingType(Hall, 2, 2);
    tess::clock::InstallClock(&net_.clock);
    Building* hall = DamagedHall(world_, 0, 8);
    ASSERT_NE(hall, nullptr);
    const int before = Gold(0);
    Post(net_, *host_, 0, NetCodeBuildingOrder, RepairOrder(hall->id, 0, 40, 45, 30));
    EXPECT_EQ(Gold(0), before - 30);
    EXPECT_EQ(hall->repairing, 1);
    EXPECT_EQ(hall->repairAmount, 40);
    EXPECT_EQ(hall->repairEnd, hall->repairStart + 45000);

    Building* other = DamagedHall(world_, 0, 14);
    ASSERT_NE(other, nullptr);
    std::vector<uint8_t> shortOrder = RepairOrder(other->id, 0, 40, 45, 30);
    shortOrder.resize(12);
    struct Case {
        const char* what;
        std::vector<uint8_t> order;
    };
    const Case cases[] = {
        {"dead id", RepairOrder(other->id + 40, 0, 40, 45, 30)},
        {"not the owner", RepairOrder(other->id, 1, 40, 45, 30)},
        {"negative price", RepairOrder(other->id, 0, 40, 45, -30)},
        {"cut short", shortOrder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int gold = Gold(0);
        Post(net_, *host_, 0, NetCodeBuildingOrder, c.order);
        EXPECT_EQ(Gold(0), gold);
        EXPECT_EQ(other->repairing, 0);
    }
    tess::clock::InstallClock(nullptr);
}

// Side 1's machine orders a repair on a network that loses one datagram in ten: every machine
// takes the price once and repairs. Another machine's order for side 1 is refused everywhere.
TEST(MessagesWorldMachines, RepairOrderPaysOnceOnEveryMachine) {
    ThreeWorlds w(10);
    ASSERT_TRUE(w.ok);
    uint32_t hallId = 0;
    std::vector<int> goldBefore;
    w.OnEach([&](int i) {
        Building* hall = DamagedHall(*w.worlds[i], 1, 8);
        ASSERT_NE(hall, nullptr);
        hallId = hall->id;
        goldBefore.push_back(Gold(1));
    });
    Post(w.net, *w.machines[1], 0, NetCodeBuildingOrder, RepairOrder(hallId, 1, 40, 45, 30));
    ASSERT_TRUE(w.Idle());
    w.OnEach([&](int i) {
        SCOPED_TRACE(::testing::Message() << "machine " << i);
        const Building* hall = AsBuilding(GetObjectRegistry()->GetObjectById(hallId, 1));
        ASSERT_NE(hall, nullptr);
        EXPECT_EQ(hall->repairing, 1);
        EXPECT_EQ(hall->repairAmount, 40);
        EXPECT_EQ(Gold(1), goldBefore[i] - 30);
        EXPECT_EQ(w.machines[i]->state.drops.malformed + w.machines[i]->state.drops.notAllowed, 0u);
    });

    std::vector<int> goldAfter;
    w.OnEach([&](int) {
        AsBuilding(GetObjectRegistry()->GetObjectById(hallId, 1))->repairing = 0;
        goldAfter.push_back(Gold(1));
    });
    Post(w.net, *w.machines[2], 0, NetCodeBuildingOrder, RepairOrder(hallId, 1, 40, 45, 30));
    ASSERT_TRUE(w.net.PumpUntil(
        [&] {
            return w.machines[0]->state.drops.notAllowed == 1 &&
                   w.machines[1]->state.drops.notAllowed == 1;
        },
        2000, 20));
    for (int i = 0; i < 2; ++i) {
        w.net.On(*w.machines[i], [&] {
            EXPECT_EQ(AsBuilding(GetObjectRegistry()->GetObjectById(hallId, 1))->repairing, 0);
            EXPECT_EQ(Gold(1), goldAfter[i]);
        });
    }
}

}  // namespace

namespace {

// Each machine keeps its own battle: a unit counted by every machine is counted once on each,
// and every machine keeps the sector graph of its own map (one shared graph would belong to the
// last machine that built it).
TEST(MessagesWorldMachines, EachMachineKeepsItsOwnCountsAndSectorGraph) {
    ThreeWorlds w;
    ASSERT_TRUE(w.ok);
    w.OnEach([&](int i) {
        w.worlds[i]->AddArmyType("AHEX", 0);
        GetCombatState().ahexCount[1] = 0;
    });
    SpawnRecord request;
    request.owner = 1;
    request.code = FourCC("AHEX");
    request.x = 12;
    request.y = 12;
    // The host makes it for side 1, as a map event does.
    w.net.On(*w.machines[0], [&] { PostSpawnRecord(request); });
    ASSERT_TRUE(w.Idle());
    w.OnEach([&](int i) {
        SCOPED_TRACE(::testing::Message() << "machine " << i);
        EXPECT_EQ(GetCombatState().ahexCount[1], 1);
        EXPECT_TRUE(SectorGraphExists());
    });
}

}  // namespace

namespace {

// A spawned unit gains its record's experience and, while its side's hero lives, the bonus of
// the hero's level (9 at level 10); an animal gains no bonus.
TEST_F(MessagesWorldEffects, SpawnedUnitGainsTheLivingHerosLevelBonus) {
    world_.AddArmyType("ACSH", 0);
    Unit* hero = world_.AddUnit(Knight, 1, 2, 2);
    ASSERT_NE(hero, nullptr);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    GetPlayerHeroBlock(1)->level = 10;
    struct Case {
        const char* code;
        bool withHero;
        int experience;
    };
    const Case cases[] = {{Soldier, false, 3}, {Soldier, true, 12}, {"ACSH", true, 3}};
    int32_t id = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << (c.withHero ? " with hero" : ""));
        if (c.withHero) SetSideHeroUnit(1, hero, 0);
        SpawnRecord r;
        r.id = id++;
        r.owner = 1;
        r.code = FourCC(c.code);
        r.x = 10;
        r.y = 10;
        r.experience = 3;
        Unit* unit = SpawnUnit(r);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->record.I16(unit_record::Experience), c.experience);
    }
}

}  // namespace
