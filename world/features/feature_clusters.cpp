/*
 * Marks features that stand close together as dense. One pass over the sprite rows counts, for
 * each clustering feature, the neighbours that are still unmarked, and decides by that count, with
 * a dice roll in the middle cases. Marks made earlier in the pass lower the counts of later
 * features, so the result depends on the order of the walk.
 */
#include "world/features/feature_clusters.h"

#include "frame/system/random_numbers.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"

namespace {

struct Offset {
    int dx, dy;
};
constexpr Offset Neighbours[7] = {{-1, 0}, {-2, 1}, {-1, 1}, {-1, 2}, {0, 1}, {0, 2}, {1, 1}};

// The class test must come before the callers' casts to FeatureSprite, and null is accepted
// because a cell may hold no sprite.
bool IsClusterFeature(const MapSprite* s) {
    return s != nullptr && s->spriteClass == SpriteClassFeature &&
           IsClusteringFeatureType(s->typeIndex);
}

}  // namespace

bool IsClusteringFeatureType(int typeIndex) {
    return (typeIndex >= 0 && typeIndex <= 22) || (typeIndex >= 29 && typeIndex <= 38);
}

void MarkDenseFeatureClusters() {
    const SpriteManager* manager = GetSpriteManager();
    if (manager == nullptr) return;
    for (int row = 0; row < manager->GetRowCount(); ++row) {
        for (MapSprite* s = manager->GetRowSprites(row); s != nullptr; s = s->rowNext) {
            if (!IsClusterFeature(s)) continue;
            int clear = 0;
            for (const Offset& o : Neighbours) {
                const MapSprite* n = manager->GetSpriteAtCell(s->cellX + o.dx, s->cellY + o.dy);
                if (IsClusterFeature(n) && static_cast<const FeatureSprite*>(n)->dense == 0) {
                    ++clear;
                }
            }
            bool mark = clear >= 4;
            // Two unmarked neighbours mark on a roll of 1 to 49, three on 1 to 74; four or more
            // mark without a roll, fewer than two never do.
            if (clear == 2) mark = RollDice(1, 100, 0) < 50;
            if (clear == 3) mark = RollDice(1, 100, 0) < 75;
            if (mark) static_cast<FeatureSprite*>(s)->dense = 1;
        }
    }
}
