// The vision passes over the viewers of the local side and its allies, gathered from the world's
// sprites: unit figures and buildings with an object.

#include <algorithm>
#include <vector>

#include "map/fog/fog_of_war.h"
#include "map/state/map_state.h"
#include "world/objects/object_map_links.h"
#include "world/objects/world_object.h"
#include "world/sprites/sprite_manager.h"
#include "world/technology/tech_records.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

namespace {
// The viewers of the local side and its allies: unit figures and buildings with an object.
std::vector<FogViewer> CollectFogViewers() {
    std::vector<FogViewer> viewers;
    SpriteManager* m = GetSpriteManager();
    if (m == nullptr) return viewers;
    const int local = LocalSide();
    for (int r = 0; r < m->rowCount; ++r) {
        for (MapSprite* s = m->rowHeads[r]; s != nullptr; s = s->rowNext) {
            if ((s->spriteClass != SpriteClassUnit && s->spriteClass != SpriteClassBuilding) ||
                s->owner == nullptr || !AreSidesAllied(local, s->owner->owner)) {
                continue;
            }
            s->visible = 1;
            FogViewer v;
            v.x = s->cellX;
            v.y = s->cellY;
            v.radius = GetSideSightBonus(s->owner->owner) + s->moveSightRadius;
            v.coneKind = s->sightValue1;
            if (s->spriteClass == SpriteClassUnit) {
                v.facing = s->row & 7;
                // The eye of a tall figure stands above its anchor cell.
                v.footprintShift = -((GetUnitFootprintSize(s->owner) - 1) / 2);
                if (s->owner->GetKind() == ObjectKindUnitValue) {
                    const Unit* unit = static_cast<const Unit*>(s->owner);
                    v.heightBonus = (unit->flags & (1u << 21)) != 0 ? 6 : 0;
                }
            } else {
                const BuildingTypeRecord* type = FindBuildingType(s->code);
                const int height = type != nullptr
                                       ? std::max<int>(type->U8(BuildingField::FootprintHeight), 1)
                                       : 1;
                v.footprintShift = (height - 1) / 2;
                v.heightBonus = 6;
            }
            viewers.push_back(v);
        }
    }
    return viewers;
}
}  // namespace

void FogVisionPass() {
    if (GetMapState().fogPassRunning) return;
    const FogOfWar* fog = GetFogOfWar();
    if (fog == nullptr || fog->fogOn == 0) return;
    // Viewers are gathered only on the frames whose phase processes them.
    RunFogVisionPass(GetMapState().visionPhase % 5 == 0 ? CollectFogViewers()
                                                        : std::vector<FogViewer>{});
}

void ShroudVisionPass() {
    const FogOfWar* fog = GetFogOfWar();
    if (fog == nullptr || fog->shroudOn == 0) return;
    if (GetMapState().visionPhase % 5 == 0) {
        // Nothing is hidden by fog in this mode: every sprite is shown.
        if (SpriteManager* m = GetSpriteManager()) {
            for (int r = 0; r < m->rowCount; ++r) {
                for (MapSprite* s = m->rowHeads[r]; s != nullptr; s = s->rowNext) s->visible = 1;
            }
        }
        std::vector<FogViewer> viewers = CollectFogViewers();
        for (FogViewer& v : viewers) v.footprintShift = 0;
        RunShroudVisionPass(viewers);
    } else {
        RunShroudVisionPass({});
    }
}
