// The effect record on three machines: what the host decides (a heal's hit points and its stamp,
// the cells of summoned units) every machine applies the same way, and later hits still land.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/clock/game_clock.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/spell_effect_record.h"
#include "terrain/paths/pass_grid.h"
#include "tests/messages/battle_peers.h"
#include "world/objects/object_registry.h"
#include "world/objects/population_counts.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

namespace {

using namespace battle_peers;
using tess::bytes::FourCC;

constexpr uint32_t FiveHours = 5u * 3600u * 1000u;

Unit* UnitHeld(uint32_t id, int side) {
    return static_cast<Unit*>(GetObjectRegistry()->GetObjectById(id, side));
}

// A request of the host's own for every machine: its soldier is the caster, the host completes it.
SpellEffectRecord HostEffectRequest(const StartIds& ids, uint16_t kind) {
    SpellEffectRecord r;
    r.casterId = static_cast<uint16_t>(ids.soldiers[HostSide][0]);
    r.side = HostSide;
    r.stage = 1;
    r.spell = 40;
    r.kind = kind;
    return r;
}

void PostHostEffect(BattlePeers& peers, const SpellEffectRecord& r) {
    std::vector<uint8_t> payload(SpellEffectRecordSize);
    WriteSpellEffectRecord(r, payload.data());
    peers.Post(0, 0, NetCodeSpellEffect, payload);
}

// Guests whose machines have run for hours longer than the battle take a heal and then the host's
// hit: the heal's stamp is on the battle's clock, so the later hit is not taken for an older one.
TEST(EffectMachines, AHealThenAHitLandOnEveryMachine) {
    tess::clock::ManualClock uptime(FiveHours);
    tess::clock::InstallClock(&uptime);
    {
        BattlePeers peers;
        ASSERT_TRUE(peers.ok);
        const uint32_t victim = peers.ids.soldiers[GuestSide][0];
        for (int m = 0; m < Machines; ++m) {
            peers.net.On(*peers.machines[m], [&] {
                UnitHeld(victim, GuestSide)->record.SetI16(unit_record::MaxHitPoints, 50);
                UnitHeld(victim, GuestSide)->record.SetI16(unit_record::HitPoints, 20);
            });
        }
        SetGameClock(1000);
        SpellEffectRecord heal = HostEffectRequest(peers.ids, 2);
        heal.targetCount = 1;
        heal.targetSides[0] = GuestSide;
        heal.targetIds[0] = static_cast<int16_t>(victim);
        heal.A() = 20;
        PostHostEffect(peers, heal);
        ASSERT_TRUE(peers.Idle());
        for (int m = 0; m < Machines; ++m) {
            peers.net.On(*peers.machines[m], [&] {
                EXPECT_EQ(UnitHeld(victim, GuestSide)->GetHitPoints(), 40) << "machine " << m;
            });
        }
        SetGameClock(2000);
        peers.net.On(*peers.machines[0], [&] {
            UnitHeld(victim, GuestSide)
                ->ChangeHitPoints(10, UnitHeld(peers.ids.soldiers[HostSide][0], HostSide), 1);
        });
        ASSERT_TRUE(peers.Idle());
        for (int m = 0; m < Machines; ++m) {
            peers.net.On(*peers.machines[m], [&] {
                EXPECT_EQ(UnitHeld(victim, GuestSide)->GetHitPoints(), 10) << "machine " << m;
            });
        }
    }
    tess::clock::InstallClock(nullptr);
}

// Summoned units asked for on cells where the guest's soldiers stand: the host gives each a cell
// of its own, every machine puts it there and marks it on the grid; a creature larger than the
// side's free places is not summoned.
TEST(EffectMachines, SummonsOntoTakenCellsGetFreeCellsMarkedAlikeOnEveryMachine) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    constexpr const char* Giant = "AHKX";
    int freePlaces = 0;
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            InstallPopulationCounts();
            // Soldiers that stand with hit points, one place each.
            FindArmyType(FourCC(Soldier))->SetI16(ArmyField::MaxHitPoints, 10);
            FindArmyType(FourCC(Soldier))->SetI16(ArmyField::UnitSize, 1);
            FindBuildingType(FourCC("BHBA"))->SetI16(BuildingField::Housing, 10);
            ObjectRegistry* registry = GetObjectRegistry();
            registry->UpdatePlayerCounts(HostSide);
            uint32_t units = 0, limit = 0;
            registry->CountPlayerUnits(HostSide, units, limit);
            freePlaces = static_cast<int>(limit) - static_cast<int>(units);
            FindArmyType(FourCC(Giant))
                ->SetI16(ArmyField::UnitSize, static_cast<int16_t>(freePlaces + 1));
        });
    }
    ASSERT_GE(freePlaces, 2);
    int takenX[2] = {}, takenY[2] = {};
    peers.net.On(*peers.machines[0], [&] {
        for (int k = 0; k < 2; ++k) {
            const MapSprite* s = UnitHeld(peers.ids.soldiers[GuestSide][k], GuestSide)->sprite;
            takenX[k] = s->cellX;
            takenY[k] = s->cellY;
        }
    });
    std::vector<uint32_t> before;
    peers.net.On(*peers.machines[0], [&] {
        for (WorldObject* o = GetObjectRegistry()->sideHeads[HostSide]; o; o = o->sideNext) {
            before.push_back(o->id);
        }
    });
    // Too large for the places left: nothing comes.
    SpellEffectRecord giant = HostEffectRequest(peers.ids, 6);
    giant.A() = 1;
    giant.C() = 1;
    giant.typeCode = FourCC(Giant);
    giant.cellX[0] = static_cast<int16_t>(takenX[0]);
    giant.cellY[0] = static_cast<int16_t>(takenY[0]);
    PostHostEffect(peers, giant);
    SpellEffectRecord summon = giant;
    summon.A() = 2;
    summon.typeCode = FourCC(Soldier);
    summon.cellX[1] = static_cast<int16_t>(takenX[1]);
    summon.cellY[1] = static_cast<int16_t>(takenY[1]);
    PostHostEffect(peers, summon);
    ASSERT_TRUE(peers.Idle());
    for (int m = 0; m < Machines; ++m) {
        SCOPED_TRACE(::testing::Message() << "machine " << m);
        peers.net.On(*peers.machines[m], [&] {
            std::vector<std::pair<int, int>> cells;
            for (WorldObject* o = GetObjectRegistry()->sideHeads[HostSide]; o; o = o->sideNext) {
                if (std::find(before.begin(), before.end(), o->id) != before.end()) continue;
                ASSERT_NE(o->sprite, nullptr);
                EXPECT_EQ(o->sprite->code, FourCC(Soldier));
                const int x = o->sprite->cellX, y = o->sprite->cellY;
                for (int k = 0; k < 2; ++k) {
                    EXPECT_FALSE(x == takenX[k] && y == takenY[k]) << "on a guest's soldier";
                }
                EXPECT_EQ(GetPassGrid()->Cell(0, x, y).occupant, o) << "not on the grid";
                cells.push_back({x, y});
            }
            ASSERT_EQ(cells.size(), 2u);
            EXPECT_NE(cells[0], cells[1]);
        });
    }
    const std::vector<int> sides = {HostSide, GuestSide};
    const WorldDigest host = peers.Digest(0, sides);
    for (int m = 1; m < Machines; ++m) {
        EXPECT_EQ(peers.Digest(m, sides), host) << "machine " << m << "\n"
                                                << Describe(peers.Digest(m, sides)) << "\nhost\n"
                                                << Describe(host);
    }
}

}  // namespace
