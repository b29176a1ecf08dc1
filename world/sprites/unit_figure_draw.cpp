#include "world/sprites/unit_figure_draw.h"

#include <algorithm>

#include "graphics/sprites/animation_set.h"
#include "map/not_yet_built.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "world/not_yet_built.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

// Ring sources per class: the local player's units, then the other sides'.
constexpr int16_t LocalRingX[RingClassCount] = {0, 0, 0, 0, 0, 422, 722};
constexpr int16_t LocalRingY[RingClassCount] = {0, 33, 82, 155, 260, 0, 0};
constexpr int16_t OtherRingX[RingClassCount] = {218, 218, 218, 218, 218, 422, 722};
constexpr int16_t OtherRingY[RingClassCount] = {0, 33, 82, 155, 260, 228, 301};
// The small rings of the local player's units show the rank.
constexpr int16_t RankShiftX[8] = {0, 0, 66, 132, 198, 264, 264, 264};
constexpr int16_t RankShiftY[8] = {0, 408, 408, 408, 408, 408, 408, 408};
constexpr int BarHeight = 7;
constexpr int NoHealthShown = 15;
constexpr int StatusIconFrames = 8;

}  // namespace

bool ComputeFigureRing(int ringClass, bool localPlayer, int rank, int hitPoints, int maxHitPoints,
                       uint16_t manaBarLevel, FigureRing& out) {
    if (ringClass < 0 || ringClass >= RingClassCount) return false;
    // A maximum of 0 or less counts as 1, so that a broken record cannot divide by zero.
    const int level = std::max(15 - hitPoints * 15 / std::max(maxHitPoints, 1), 0);
    if (level > NoHealthShown) return false;
    out = FigureRing{};
    out.width = static_cast<int16_t>(RingWidths[ringClass]);
    out.height = static_cast<int16_t>(RingHeights[ringClass]);
    if (localPlayer) {
        out.sourceX = LocalRingX[ringClass];
        out.sourceY = LocalRingY[ringClass];
        if (ringClass <= 1) {
            const int r = std::clamp(rank, 0, 7);
            out.sourceX = static_cast<int16_t>(out.sourceX + RankShiftX[r]);
            out.sourceY = static_cast<int16_t>(out.sourceY + RankShiftY[r]);
        }
    } else {
        out.sourceX = OtherRingX[ringClass];
        out.sourceY = OtherRingY[ringClass];
    }
    out.healthSourceY = static_cast<int16_t>(level * BarHeight);
    const int m = 7 - static_cast<int>(manaBarLevel);
    if (localPlayer && manaBarLevel != 0xFFFF && m >= 0 && m < 8) {
        out.mana = true;
        out.manaSourceY = static_cast<int16_t>((m + 16) * BarHeight);
    }
    return true;
}

int FigureStatusIcon(const Unit& unit, bool localStatusMark) {
    if (unit.IsDead()) return -1;
    const uint16_t condition = unit.Condition();
    if (unit.diseased) return 5;
    if (unit.poisoned) return 6;
    if (condition & 16) return 7;
    if (localStatusMark && unit.owner == LocalSide()) return 0;
    if (condition & 8) return 3;
    if (condition & 1) return 1;
    if (condition & 2) return 2;
    if (condition & 4) return 4;
    static_assert(StatusIconFrames == 8);
    return -1;
}

void UnitSprite::DrawSprite(const SpriteRect* clip) {
    Unit* unit = owner != nullptr && owner->kind == ObjectKindUnitValue ? static_cast<Unit*>(owner)
                                                                        : nullptr;
    if (unit == nullptr || unit->inside) return;
    // Another side's invisible unit is not drawn at all.
    if (unit->secondMark && unit->owner != LocalSide()) return;
    if (IsFogOfWarOn() && !visible) {
        SetChildSpritesShown(false);
        return;
    }
    SetChildSpritesShown(true);
    const MapView* v = GetMapView();
    if (v == nullptr) return;
    const int ox = GetViewOriginX(v, 2), oy = GetViewOriginY(v, 2);
    if (clip != nullptr &&
        (drawRect.x - ox > clip->x + clip->width || drawRect.x - ox + drawRect.width < clip->x ||
         drawRect.y - oy > clip->y + clip->height || drawRect.y - oy + drawRect.height < clip->y)) {
        return;
    }
    const bool dying = sequence == FigureDying && frame >= lastStep - 2;
    if (unit->selected) {
        int ringClass = -1, anchorX = 0, anchorY = 0;
        FigureRing ring;
        const bool local = unit->owner == LocalSide();
        if (GetFigureRingPlacement(this, ringClass, anchorX, anchorY) &&
            ComputeFigureRing(ringClass, local, unit->IsHero() ? 7 : unit->Rank(),
                              unit->GetHitPoints(), unit->GetMaxHitPoints(1), GetManaBarLevel(unit),
                              ring)) {
            const int x = pixelX - anchorX - ox, y = pixelY - anchorY - oy;
            DrawRingPicture(ring.sourceX, ring.sourceY, ring.width, ring.height, x, y);
            const int barX = x + ring.width / 2 - 22, barY = y + ring.height + 1;
            DrawRingPicture(ring.healthSourceX, ring.healthSourceY, 44, 7, barX, barY);
            if (ring.mana) DrawRingPicture(ring.manaSourceX, ring.manaSourceY, 32, 7, barX, barY);
        }
    }
    if (baseKind != 0 && baseSlot != NoAnimationSlot && !dying) {
        const int baseFrameShown =
            baseDirectional ? row : (baseFrameCount > 0 ? frame % baseFrameCount : 0);
        baseFrame = static_cast<uint16_t>(baseFrameShown);
        DrawAnimationFrame(baseSlot, 0, 0, baseFrameShown, pixelX - ox, pixelY - oy);
    }
    if (animationSlot != NoAnimationSlot) {
        const int shownSequence =
            sequenceOverride != NoSequenceOverride ? sequenceOverride : sequence;
        DrawAnimationFrame(animationSlot, shownSequence, singleFacing ? 0 : row, frame, pixelX - ox,
                           pixelY - oy);
    }
    const int icon = FigureStatusIcon(*unit, HasStatusMark(unit));
    if (icon >= 0 && (unit->selected || !StatusIconsOverSelectionOnly())) {
        DrawStatusIcon(icon, pixelX - 30 - metricA - ox, pixelY - 20 - metricB - oy);
    }
}
