#include "graphics/sprites/battle_view_extent.h"

BattleViewExtent& GetBattleViewExtent() {
    static BattleViewExtent extent;
    return extent;
}
