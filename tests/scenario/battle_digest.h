// What a battle is at a moment, as text to compare: every object on the map with its cell and
// hit points, the sides' stocks, owned codes, the income timer and the statistics' counters.
// PlayBattleTicks plays the battle as its screen does, without drawing and running all along: 40 ms
// ticks, the objects' update, income, and the unit scripts of the local and the neutral side every
// tenth tick.
#pragma once

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "frame/clock/game_clock.h"
#include "world/income/resource_income.h"
#include "world/objects/game_run_state.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sides/sides_state.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"

namespace battletest {

inline void PlayBattleTicks(int ticks) {
    // The battle screen's run state, running: income waits while the game is halted.
    GetGameRunStateSource().runState = [] { return int16_t{2}; };
    for (int i = 0; i < ticks; ++i) {
        SetGameClock(GetGameClock() + 40);
        const uint32_t now = GetGameClock();
        if (SpriteManager* sprites = GetSpriteManager()) sprites->UpdateAllSprites();
        if (ObjectRegistry* registry = GetObjectRegistry()) registry->UpdateAllObjects(now);
        DeliverResourceTransfers(now);
        if (i % 10 == 9) {
            RunPlayerObjectAI(0);
            RunPlayerObjectAI(6);
        }
    }
}

inline uint32_t HashBytes(const void* data, size_t size) {
    uint32_t h = 2166136261u;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

inline std::string BattleDigest() {
    std::ostringstream o;
    if (SpriteManager* m = GetSpriteManager()) {
        for (int r = 0; r < m->GetRowCount(); ++r) {
            for (MapSprite* s = m->GetRowSprites(r); s != nullptr; s = s->rowNext) {
                if (s->spriteClass != SpriteClassUnit && s->spriteClass != SpriteClassBuilding)
                    continue;
                o << int(s->spriteClass) << ' ';
                for (int k = 0; k < 4; ++k) o << static_cast<char>((s->code >> (8 * k)) & 0xFF);
                o << " cell " << s->cellX << ',' << s->cellY;
                if (WorldObject* w = s->owner) {
                    o << " side " << w->owner << " hp " << w->GetHitPoints();
                    if (s->spriteClass == SpriteClassUnit) {
                        const Unit* u = static_cast<const Unit*>(w);
                        o << " carried " << u->carriedCount;
                    }
                }
                o << '\n';
            }
        }
    }
    SidesState& sides = GetSidesState();
    for (int side = 0; side < SideRecordCount; ++side) {
        const size_t i = static_cast<size_t>(side);
        o << "side " << side << " stocks";
        for (int16_t v : GetSideRecord(side)->stocks) o << ' ' << v;
        o << " owns";
        for (int k = 0; k < sides.technology.ownedCount[i]; ++k) {
            const uint32_t code = sides.technology.owned[i][static_cast<size_t>(k)];
            o << ' ' << std::string(reinterpret_cast<const char*>(&code), 4);
        }
        o << " sight " << sides.technology.sightBonus[i];
        o << " bonuses "
          << HashBytes(GetWorldObjectsState().typeBonus[side],
                       sizeof GetWorldObjectsState().typeBonus[side]);
        o << '\n';
    }
    // When the next income period falls, counted from now, and the portions still to come.
    const SideResourcesState& res = sides.resources;
    o << "income in " << static_cast<int32_t>(res.periodTimer - GetGameClock()) << " pending "
      << int(res.transfersPending) << '\n';
    const SideStatisticsState& stats = sides.statistics;
    o << "statistics " << HashBytes(&stats.units, sizeof stats.units) << ' '
      << HashBytes(&stats.buildings, sizeof stats.buildings) << ' '
      << HashBytes(&stats.resources, sizeof stats.resources) << ' '
      << HashBytes(&stats.events, sizeof stats.events) << '\n';
    return o.str();
}

}  // namespace battletest
