// Builders across machines: the host's worker and a guest's hero each put up a building by their
// players' orders, come out when it is done and go on playing; every machine keeps seeing them
// where their own machines have them. A guest's income building pays on every machine.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "frame/clock/game_clock.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/terrain_state.h"
#include "tests/messages/battle_peers.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/buildings/records_from_types.h"
#include "world/buildings/work_orders.h"
#include "world/combat/unit_combat.h"
#include "world/conversion/hold_abilities.h"
#include "world/heroes/hero_block.h"
#include "world/income/resource_income.h"
#include "world/objects/game_run_state.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
#include "world/placement/free_cell.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/type_records.h"
#include "world/types/type_tables_state.h"
#include "world/units/build_options.h"
#include "world/units/unit.h"

namespace {

using namespace battle_peers;
using tess::bytes::FourCC;

constexpr const char* Worker = "AWRK";
constexpr const char* Keep = "BKD1";
constexpr const char* Mine = "BRG2";
constexpr const char* HallCode = "BHBA";
const std::vector<int> EverySide = {HostSide, GuestSide, HostileSide, 6};

Unit* BuilderUnit(uint32_t id, int side) {
    WorldObject* o = GetObjectRegistry()->GetObjectById(id, side);
    return o != nullptr && o->kind == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

// On every machine: a keep at work at (40, 40) of `side`, its worker (a soldier of the side) taken
// off the map at (x, y) into it. The site's and the worker's ids.
std::pair<uint32_t, uint32_t> PlaceWorkingSite(BattlePeers& peers, int side, int x, int y) {
    uint32_t site = 0, worker = 0;
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            world_test::WorldBuilder& w = *peers.worlds[m];
            world_test::LayPlain();
            w.AddBuildingType(Keep, 3, 3);
            Building* b = w.AddBuilding(Keep, side, 40, 40);
            Unit* u = w.AddUnit(Soldier, side, x, y);
            u->TakeOffMap();
            b->working = 1;
            b->worker = u;
            site = b->id;
            worker = u->id;
        });
    }
    return {site, worker};
}

// Plays the battle on every machine as its screen does, 40 ms a frame: the figures step, the
// objects update, and the messages of the frame reach the others before the next.
void PlayOnEveryMachine(BattlePeers& peers, int frames) {
    for (int f = 0; f < frames; ++f) {
        SetGameClock(GetGameClock() + 40);
        for (int m = 0; m < Machines; ++m) {
            peers.net.On(*peers.machines[m], [&] {
                GetSpriteManager()->UpdateAllSprites();
                GetObjectRegistry()->UpdateAllObjects(GetGameClock());
            });
        }
        ASSERT_TRUE(peers.Idle());
    }
}

void ExpectTheHostsWorld(BattlePeers& peers, const char* after) {
    SCOPED_TRACE(after);
    const WorldDigest host = peers.Digest(0, EverySide);
    for (int m = 1; m < Machines; ++m) {
        const WorldDigest other = peers.Digest(m, EverySide);
        EXPECT_EQ(other, host) << "machine " << m << ":\n"
                               << Describe(other) << "\nhost:\n"
                               << Describe(host);
    }
    for (TestMachine* m : peers.machines) EXPECT_EQ(m->state.drops.Total(), 0u);
}

// The host's worker builds a hall and the guest's hero its keep, each by its own player's order
// on its own machine. When they are done both come out and are ordered, one order at a time, to
// walk to a mine, to hold it and to strike an enemy beside it. After every order the three
// machines hold the same world, positions included, and the guest's hold is taken by the host.
TEST(BuilderFlows, BuildersStayInStepOnEveryMachineAfterTheyBuilt) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    uint32_t worker = 0, hero = 0, mines[2] = {}, enemies[2] = {};
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            world_test::WorldBuilder& w = *peers.worlds[m];
            world_test::LayPlain();
            InstallOrderExecution();
            w.AddArmyType(Worker, 0);
            ArmyTypeRecord& builder = GetTypeTablesState().armies.types.back();
            builder.SetU16(ArmyField::Abilities + 4, 50);
            builder.SetI16(ArmyField::Abilities + 6, 1);
            for (const char* code : {Worker, "AHHR"})
                FindArmyType(FourCC(code))->SetU16(ArmyField::TargetClass, 3);
            w.AddBuildingType(Keep, 3, 3);
            w.AddBuildingType(Mine, 3, 2);
            for (const char* code : {Keep, HallCode}) {
                BuildingTypeRecord* type = FindBuildingType(FourCC(code));
                type->SetU16(BuildingField::ConstructionTime, 4);
                type->SetI16(BuildingField::MaxHitPoints, 300);
            }
            ConstructionRecord list;
            list.race = static_cast<uint16_t>(GetSideRace(HostSide));
            list.codes[0] = FourCC(HallCode);
            list.codes[1] = FourCC(Keep);
            GetTypeTablesState().buildings.constructions.push_back(list);
            Unit* u = w.AddUnit(Worker, HostSide, 10, 30, 50);
            u->record.SetI16(unit_record::Speed, 40);
            u->holdAbility = 1;
            u->record.SetI16(unit_record::Damage, 4);
            worker = u->id;
            Unit* h = w.AddUnit("AHHR", GuestSide, 34, 30, 50);
            h->record.SetU8(unit_record::HeroFlag, 1);
            h->record.SetI16(unit_record::Speed, 40);
            h->record.SetI16(unit_record::Damage, 4);
            hero = h->id;
            // The hero holds what lies within 6 cells.
            GetPlayerHeroBlock(GuestSide)->values[9] = 6;
            mines[0] = w.AddBuilding(Mine, 6, 12, 48)->id;
            mines[1] = w.AddBuilding(Mine, 6, 36, 48)->id;
            enemies[0] = w.AddUnit(Soldier, HostileSide, 16, 46, 30)->id;
            enemies[1] = w.AddUnit(Soldier, HostileSide, 40, 46, 30)->id;
            for (uint32_t id : {worker, hero, enemies[0], enemies[1]})
                BuilderUnit(id, -1)->MarkOnGrid(0);
            for (uint32_t id : mines)
                AsBuilding(GetObjectRegistry()->GetObjectById(id, 6))->MarkOnGrid(0);
        });
    }
    struct Builder {
        int side;
        uint32_t id;
        const char* code;
        int siteX, siteY;
        int mineX, mineY;
        uint32_t mine, enemy;
    };
    const Builder builders[2] = {
        {HostSide, worker, HallCode, 10, 36, 12, 44, mines[0], enemies[0]},
        {GuestSide, hero, Keep, 34, 36, 36, 44, mines[1], enemies[1]},
    };
    auto order = [&](const Builder& b, const auto& give) {
        peers.net.On(*peers.machines[b.side], [&] { give(BuilderUnit(b.id, b.side)); });
    };

    for (const Builder& b : builders) {
        order(b, [&](Unit* u) {
            ASSERT_TRUE(OrderBuild(u, FourCC(b.code), b.siteX, b.siteY, PlaceReplace));
        });
    }
    // They walk to their sites and go in; the sites stand on every machine.
    auto site = [&](const Builder& b) -> Building* {
        for (WorldObject* o = GetObjectRegistry()->sideHeads[b.side]; o; o = o->sideNext) {
            Building* s = AsBuilding(o);
            if (s != nullptr && s->Code() == FourCC(b.code) && s->sprite->cellX == b.siteX)
                return s;
        }
        return nullptr;
    };
    for (int frame = 0; frame < 200; ++frame) {
        bool standing = true;
        for (const Builder& b : builders) {
            for (int m = 0; m < Machines; ++m)
                peers.net.On(*peers.machines[m],
                             [&] { standing = standing && site(b) != nullptr; });
        }
        if (standing) break;
        PlayOnEveryMachine(peers, 1);
    }
    // On the hostile guest's machine another side's figure, a step behind there, stands on the
    // cell in front of each site when the work ends; the builder comes out where the host lets
    // it out all the same.
    std::vector<std::pair<int, int>> crowded;
    peers.net.On(*peers.machines[HostileSide], [&] {
        for (const Builder& b : builders) {
            ASSERT_NE(site(b), nullptr);
            int x = 0, y = 0;
            site(b)->GetRallyExit(x, y);
            AddUnitMark(GetPassGrid(), x, y, 0);
            crowded.emplace_back(x, y);
        }
    });
    PlayOnEveryMachine(peers, 150);
    peers.net.On(*peers.machines[HostileSide], [&] {
        for (const auto& [x, y] : crowded) RemoveUnitMark(GetPassGrid(), x, y, 0);
    });
    for (const Builder& b : builders) {
        for (int m = 0; m < Machines; ++m) {
            peers.net.On(*peers.machines[m], [&] {
                SCOPED_TRACE(::testing::Message() << "machine " << m << " side " << b.side);
                ASSERT_NE(site(b), nullptr);
                EXPECT_EQ(site(b)->working, 0);
                EXPECT_EQ(BuilderUnit(b.id, b.side)->inside, 0);
            });
        }
    }
    ExpectTheHostsWorld(peers, "built");

    for (const Builder& b : builders) {
        order(b, [&](Unit* u) {
            ASSERT_TRUE(OrderMoveTo(u, static_cast<uint16_t>(b.mineX),
                                    static_cast<uint16_t>(b.mineY), NoSpeedOverride, 0, 0,
                                    QueueReplace, false, nullptr));
        });
    }
    PlayOnEveryMachine(peers, 150);
    ExpectTheHostsWorld(peers, "moved");

    for (const Builder& b : builders)
        order(b, [&](Unit* u) { ASSERT_TRUE(HoldEnemiesAround(u, 0)); });
    PlayOnEveryMachine(peers, 5);
    SetGameClock(GetGameClock() + 120000);
    PlayOnEveryMachine(peers, 60);
    for (const Builder& b : builders) {
        for (int m = 0; m < Machines; ++m) {
            peers.net.On(*peers.machines[m], [&] {
                EXPECT_EQ(GetObjectRegistry()->GetObjectById(b.mine, -1)->owner, b.side)
                    << "machine " << m;
            });
        }
    }
    ExpectTheHostsWorld(peers, "held");

    for (const Builder& b : builders) {
        order(b, [&](Unit* u) {
            ASSERT_TRUE(OrderTarget(u, GetObjectRegistry()->GetObjectById(b.enemy, HostileSide),
                                    NoSpeedOverride, 0, 0, QueueReplace, false, nullptr));
        });
    }
    PlayOnEveryMachine(peers, 150);
    // Every machine plays the strikes: the owner's as its own, the others as its machine sent.
    for (const Builder& b : builders) {
        for (int m = 0; m < Machines; ++m) {
            peers.net.On(*peers.machines[m], [&] {
                const Unit* u = BuilderUnit(b.id, b.side);
                EXPECT_EQ(u->remoteCurrent.kind, RemoteSlotPlaceAndAct) << "machine " << m;
                if (m == b.side) EXPECT_EQ(u->action.type, ActionOnTarget);
            });
        }
    }
    ExpectTheHostsWorld(peers, "attacked");
}

}  // namespace

namespace {

// A guest holds a gold mine and has sent a worker in. Every machine reckons the guest's income
// each period from the same mine (its rate twice, and one more for the worker) and takes it from
// the mine's stock; the guest's machine hands it out in portions and sends the guest's stocks to
// the others, which take them over.
TEST(BuilderFlows, AGuestsIncomeBuildingPaysOnEveryMachine) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    auto* const savedRunState = GetGameRunStateSource().runState;
    GetGameRunStateSource().runState = [] { return int16_t{2}; };
    SetGameMode(1);
    constexpr int16_t Stock = 3000, Rate = 2;
    uint32_t mine = 0, worker = 0;
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            world_test::WorldBuilder& w = *peers.worlds[m];
            w.AddArmyType(Worker, 0);
            ArmyTypeRecord& type = GetTypeTablesState().armies.types.back();
            type.SetU16(ArmyField::Abilities + 4, 50);
            type.SetI16(ArmyField::Abilities + 6, 1);
            w.AddBuildingType(Mine, 3, 2);
            FindBuildingType(FourCC(Mine))->SetU8(BuildingField::GarrisonCapacity, 4);
            Building* b = w.AddBuilding(Mine, GuestSide, 36, 40);
            b->SetStock(ResourceGold, Stock);
            b->SetRate(ResourceGold, Rate);
            mine = b->id;
            worker = w.AddUnit(Worker, GuestSide, 36, 44)->id;
        });
    }
    peers.net.On(*peers.machines[GuestSide], [&] {
        ASSERT_TRUE(RequestGarrison(BuilderUnit(worker, GuestSide), GuestSide, mine));
    });
    ASSERT_TRUE(peers.Idle());
    // Ten seconds: the first period at once, then one every four seconds.
    for (int f = 0; f < 250; ++f) {
        SetGameClock(GetGameClock() + 40);
        for (int m = 0; m < Machines; ++m) {
            peers.net.On(*peers.machines[m], [&] { DeliverResourceTransfers(GetGameClock()); });
        }
        ASSERT_TRUE(peers.Idle());
    }
    constexpr int Periods = 3, PerPeriod = Rate * 2 + 1;
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            SCOPED_TRACE(::testing::Message() << "machine " << m);
            const Building* b = AsBuilding(GetObjectRegistry()->GetObjectById(mine, GuestSide));
            EXPECT_EQ(b->garrisonCount, 1);
            EXPECT_EQ(b->Stock(ResourceGold), Stock - Periods * PerPeriod);
            // The guest's own machine has handed out the last period's portions but for the
            // last; the others hold what the guest's machine sent at the last period.
            const int gold = GetSideResourceStock(GuestSide, ResourceGold);
            EXPECT_GE(gold, 400 + (Periods - 1) * PerPeriod);
            EXPECT_LE(gold, 400 + Periods * PerPeriod);
        });
        EXPECT_EQ(peers.machines[m]->state.drops.Total(), 0u);
    }
    SetGameMode(0);
    GetGameRunStateSource().runState = savedRunState;
}

}  // namespace

namespace {

// The host finds the cells where units come out of a building the guest opens, of a building
// that falls, and of the guest's carrier unloading; on the hostile guest's machine the ground of
// each of those cells is closed. Every machine puts each unit on the host's cell all the same.
TEST(BuilderFlows, UnitsLetOutStandOnTheHostsCellsEverywhere) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    enum Way { Opened, Fell, Unloaded };
    struct Case {
        const char* what;
        Way way;
    };
    const Case cases[] = {{"a building opened", Opened},
                          {"a building fallen", Fell},
                          {"a carrier unloaded", Unloaded}};
    int x = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 12;
        uint32_t holder = 0, unit = 0;
        int cellX = 0, cellY = 0;
        for (int m = 0; m < Machines; ++m) {
            peers.net.On(*peers.machines[m], [&] {
                world_test::WorldBuilder& w = *peers.worlds[m];
                world_test::LayPlain();
                w.AddArmyType(Worker, 0);
                ArmyTypeRecord& type = GetTypeTablesState().armies.types.back();
                type.SetU16(ArmyField::Abilities + 4, 50);
                type.SetI16(ArmyField::Abilities + 6, 1);
                w.AddBuildingType(Keep, 2, 2);
                FindBuildingType(FourCC(Keep))->SetU8(BuildingField::GarrisonCapacity, 4);
                Unit* inside = w.AddUnit(Worker, GuestSide, x - 4, 40);
                unit = inside->id;
                if (c.way == Unloaded) {
                    Unit* carrier = w.AddUnit(Worker, GuestSide, x, 40);
                    carrier->flags |= UnitFlagCarrier;
                    holder = carrier->id;
                    ASSERT_TRUE(EmbarkUnit(carrier, inside));
                    cellX = x;
                    cellY = 40;
                } else {
                    Building* b = w.AddBuilding(Keep, GuestSide, x, 40);
                    holder = b->id;
                    ASSERT_TRUE(b->GarrisonUnit(inside));
                    // The guest's machine asks from three rows below the building's cell.
                    cellX = x;
                    cellY = 43;
                }
            });
        }
        // Closed ground there, on that machine only.
        uint8_t* ground = nullptr;
        peers.net.On(*peers.machines[HostileSide], [&] {
            ground =
                &GetTerrainState().terrainClass[static_cast<size_t>(cellX * MaxMapCells + cellY)];
            *ground = 12;
        });
        peers.net.On(*peers.machines[GuestSide], [&] {
            WorldObject* o = GetObjectRegistry()->GetObjectById(holder, GuestSide);
            if (c.way == Unloaded) {
                ASSERT_TRUE(UnloadCarriedUnits(static_cast<Unit*>(o), 0, -1));
            } else {
                AsBuilding(o)->SendGarrisonCommand(-1, c.way == Fell ? 1 : 0);
            }
        });
        ASSERT_TRUE(peers.Idle());
        for (int m = 0; m < Machines; ++m) {
            peers.net.On(*peers.machines[m], [&] {
                const Unit* u = BuilderUnit(unit, GuestSide);
                EXPECT_EQ(u->inside, 0) << "machine " << m;
                EXPECT_EQ(u->sprite->cellX, cellX) << "machine " << m;
                EXPECT_EQ(u->sprite->cellY, cellY) << "machine " << m;
            });
        }
        for (TestMachine* m : peers.machines) EXPECT_EQ(m->state.drops.Total(), 0u);
        *ground = 0;
    }
}

}  // namespace

namespace {

// The building's side may tell the others its work is done (the table lets it), but the cell
// where its builder comes out is the host's to choose: sent from the side's own machine, it
// would put the builder anywhere on the map. Every machine lets the builder out in front of the
// building instead.
TEST(BuilderFlows, ASidesOwnCompletionDoesNotChooseItsBuildersCell) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    const std::pair<uint32_t, uint32_t> ids = PlaceWorkingSite(peers, HostileSide, 40, 41);
    const uint32_t site = ids.first, builder = ids.second;
    std::vector<uint8_t> done(14, 0);
    tess::bytes::StoreU32(done.data(), site);
    tess::bytes::StoreU16(done.data() + 4, HostileSide);
    done[6] = 1;
    done[7] = 1;
    tess::bytes::StoreU16(done.data() + 8, 100);
    peers.Post(HostileSide, 0, NetCodeConstructionComplete, done);
    ASSERT_TRUE(peers.Idle());
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            SCOPED_TRACE(::testing::Message() << "machine " << m);
            const Unit* u = BuilderUnit(builder, HostileSide);
            EXPECT_EQ(u->inside, 0);
            EXPECT_EQ(u->sprite->cellX, 40);
            EXPECT_EQ(u->sprite->cellY, 43);
        });
    }
}

}  // namespace

namespace {

// A worker its player calls out of a site comes out where the host finds room for it: the side's
// machine says the worker leaves, the host chooses the cell and tells every machine, which puts
// the worker there. A machine whose own map closes that cell would otherwise let it out elsewhere.
TEST(BuilderFlows, AWorkerCalledOutOfASiteStandsOnTheHostsCellEverywhere) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    uint32_t site = 0, worker = 0;
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            world_test::WorldBuilder& w = *peers.worlds[m];
            world_test::LayPlain();
            w.AddBuildingType(Keep, 3, 3);
            Building* b = w.AddBuilding(Keep, GuestSide, 40, 40);
            Unit* u = w.AddUnit(Soldier, GuestSide, 30, 40);
            u->TakeOffMap();
            b->working = 1;
            b->workStart = GetGameClock();
            b->workEnd = GetGameClock() + 20000;
            b->worker = u;
            site = b->id;
            worker = u->id;
        });
    }
    // Closed ground where the worker went in, on that machine only.
    uint8_t* ground = nullptr;
    peers.net.On(*peers.machines[HostileSide], [&] {
        ground = &GetTerrainState().terrainClass[static_cast<size_t>(30 * MaxMapCells + 40)];
        *ground = 12;
    });
    peers.net.On(*peers.machines[GuestSide], [&] {
        AsBuilding(GetObjectRegistry()->GetObjectById(site, GuestSide))->SendTrainingReport();
    });
    ASSERT_TRUE(peers.Idle());
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            SCOPED_TRACE(::testing::Message() << "machine " << m);
            const Unit* u = BuilderUnit(worker, GuestSide);
            ASSERT_NE(u, nullptr);
            EXPECT_EQ(u->inside, 0);
            EXPECT_EQ(u->sprite->cellX, 30);
            EXPECT_EQ(u->sprite->cellY, 40);
            EXPECT_EQ(AsBuilding(GetObjectRegistry()->GetObjectById(site, GuestSide))->worker,
                      nullptr);
        });
    }
    for (TestMachine* m : peers.machines) EXPECT_EQ(m->state.drops.Total(), 0u);
    *ground = 0;
}

}  // namespace

namespace {

// A site that falls with its worker inside lets the worker out where the host finds room below
// it; the other machines, which destroy the site at the host's word, put the worker on that cell.
TEST(BuilderFlows, AWorkerOfAFallenSiteStandsOnTheHostsCellEverywhere) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    const std::pair<uint32_t, uint32_t> ids = PlaceWorkingSite(peers, GuestSide, 30, 40);
    const uint32_t site = ids.first, worker = ids.second;
    // The host's cell: the free one nearest to below the site's cell, closed on one machine.
    int cellX = -1, cellY = -1;
    peers.net.On(*peers.machines[HostSide], [&] {
        const MapSprite* s = GetObjectRegistry()->GetObjectById(site, GuestSide)->sprite;
        const FreeCellResult c = FindFreeCell(s->cellX, s->cellY + 1, 0, nullptr, 0, false,
                                              GetUnitFootprintSize(BuilderUnit(worker, GuestSide)));
        ASSERT_TRUE(c.Found());
        cellX = c.x;
        cellY = c.y;
    });
    uint8_t* ground = nullptr;
    peers.net.On(*peers.machines[HostileSide], [&] {
        ground = &GetTerrainState().terrainClass[static_cast<size_t>(cellX * MaxMapCells + cellY)];
        *ground = 12;
    });
    peers.net.On(*peers.machines[HostSide], [&] { SendObjectDeath(site, -1); });
    ASSERT_TRUE(peers.Idle());
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            SCOPED_TRACE(::testing::Message() << "machine " << m);
            const Unit* u = BuilderUnit(worker, GuestSide);
            ASSERT_NE(u, nullptr);
            EXPECT_EQ(u->inside, 0);
            EXPECT_EQ(u->sprite->cellX, cellX);
            EXPECT_EQ(u->sprite->cellY, cellY);
        });
    }
    for (TestMachine* m : peers.machines) EXPECT_EQ(m->state.drops.Total(), 0u);
    *ground = 0;
}

}  // namespace
