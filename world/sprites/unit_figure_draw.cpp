/*
 * Draws a unit's figure in layers, from the bottom up: wake marks, selection ring with its bars,
 * base animation, body, status icon. The Compute functions and FigureStatusIcon only work out what
 * to show and where it lies in the source pictures; DrawSprite gathers the unit's state, asks them
 * and paints the result. Positions are kept in absolute map pixels, and the view origin is
 * subtracted only when drawing. UpdateDrawRect builds the bounds in map pixels from the same
 * anchors and metrics, so a change to what DrawSprite paints has to be matched there, because a
 * figure whose rectangle misses the clip is skipped.
 */
#include "world/sprites/unit_figure_draw.h"

#include <algorithm>

#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/view_pictures.h"
#include "platform/clock/clock.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "world/mapservices/map_sight.h"
#include "world/sides/side_records.h"
#include "world/sprites/cut_scene_talk.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/sprites/unit_group_source.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

// Ring sources per class: the local player's units, then the other sides'.
constexpr int16_t LocalRingX[RingClassCount] = {0, 0, 0, 0, 0, 422, 722};
// The first five rings are stacked in one column, so each value is the sum of the RingHeights
// before it: 33, 33 + 49 = 82, 82 + 73 = 155, 155 + 105 = 260. A changed height moves every ring
// below it.
constexpr int16_t LocalRingY[RingClassCount] = {0, 33, 82, 155, 260, 0, 0};
constexpr int16_t OtherRingX[RingClassCount] = {218, 218, 218, 218, 218, 422, 722};
// The two largest rings share their columns with the local player's, one ring height lower: 228
// and 301 are the heights of classes 5 and 6.
constexpr int16_t OtherRingY[RingClassCount] = {0, 33, 82, 155, 260, 228, 301};
// The small rings of the local player's units show the rank.
constexpr int16_t RankShiftX[8] = {0, 0, 66, 132, 198, 264, 264, 264};
// Rank 0 keeps the plain ring. Ranks 1 to 5 step through variants 66 pixels apart in the block 408
// lower, and ranks 6 and 7 reuse the variant of rank 5.
constexpr int16_t RankShiftY[8] = {0, 408, 408, 408, 408, 408, 408, 408};
constexpr int BarHeight = 7;
constexpr int NoHealthShown = 15;
constexpr int StatusIconFrames = 8;
constexpr int16_t SpeakingShiftX = 330, SpeakingShiftY = 408;
constexpr uint32_t SpeakingBlinkMs = 250;
// The drawing mode of the stat-bonus, illusion and invisibility looks.
constexpr int TranslucentLook = 9;
constexpr int HealthBarWidth = 44, ManaBarWidth = 32;

// Where the ring of a figure goes: the class and anchor point of its standing sequence (sequence 0
// serves figures without a walk animation as well).
bool RingPlacement(const UnitSprite& figure, int& ringClass, int& anchorX, int& anchorY) {
    if (figure.animationSlot == NoAnimationSlot) return false;
    // The standing sequence is used whatever the figure is doing, so the ring keeps its size and
    // place while the figure walks, fights or dies.
    ringClass = GetAnimationDirParam(figure.animationSlot, FigureStanding);
    return GetAnimationDirPoint(figure.animationSlot, FigureStanding, anchorX, anchorY);
}

// The team colour of a side's figures: its side record's colour.
int SideColour(int side) {
    const SideRecord* record = GetSideRecord(side);
    return record != nullptr && record->colour < TeamCount ? record->colour : -1;
}

// Without a sprite manager the answer is false, so the icons are shown.
bool StatusIconsOverSelectionOnly() {
    const SpriteManager* sprites = GetSpriteManager();
    return sprites != nullptr && sprites->statusIconsOverSelectionOnly != 0;
}

// The wake marks go straight into the locked screen, cut to the view and to the screen.
void DrawWakes(MapSprite& figure, const TerrainView* view) {
    Display* display = GetDisplay();
    // Leaving before the lock spares figures without wakes a lock of the screen.
    if (display == nullptr || figure.wakeCount == 0) return;
    int32_t pitch = 0;
    uint8_t* bytes = display->LockPicture(0, nullptr, &pitch);
    if (bytes == nullptr) return;
    const SpriteRect clip{
        0, 0, static_cast<int16_t>(std::min(GetViewPixelWidth(view), display->GetScreenWidth())),
        static_cast<int16_t>(std::min(GetViewPixelHeight(view), display->GetScreenHeight()))};
    // The pitch comes in bytes while the marks are written as 16-bit pixels, hence the half. Every
    // path that got a picture must reach the unlock below.
    figure.DrawWakeMarks(reinterpret_cast<uint16_t*>(bytes), pitch / 2, &clip);
    display->UnlockPicture(0);
}

}  // namespace

// The figure that a running cut-scene has made talk (units have no character video of their
// own: only buildings show one). The pointer is only compared, never followed.
bool IsSpeakingUnit(const Unit* unit) {
    // The sprite check matters for the comparison below: a unit without a figure would otherwise
    // equal a null talking sprite and count as speaking.
    if (unit == nullptr || unit->sprite == nullptr) return false;
    return static_cast<const void*>(CutSceneTalkingSprite()) ==
           static_cast<const void*>(unit->sprite);
}

bool ComputeFigureRing(int ringClass, bool localPlayer, int rank, int hitPoints, int maxHitPoints,
                       uint16_t manaBarLevel, FigureRing& out) {
    if (ringClass < 0 || ringClass >= RingClassCount) return false;
    // A maximum of 0 or less counts as 1, so that a broken record cannot divide by zero.
    const int level = std::max(15 - hitPoints * 15 / std::max(maxHitPoints, 1), 0);
    // The level runs from 0 (full) to 15 (empty): 30 of 40 hit points give 15 - 450 / 40 = 4. Only
    // negative hit points can pass 15: with a maximum of 40, -5 gives 16 and no ring, while -1
    // still truncates to 15.
    if (level > NoHealthShown) return false;
    // The output is untouched when the function returns false. The reset clears a mana flag left
    // from an earlier use of the same record.
    out = FigureRing{};
    out.width = static_cast<int16_t>(RingWidths[ringClass]);
    out.height = static_cast<int16_t>(RingHeights[ringClass]);
    if (localPlayer) {
        out.sourceX = LocalRingX[ringClass];
        out.sourceY = LocalRingY[ringClass];
        // Only classes 0 and 1, 44 and 65 pixels wide, fit the 66 pixel step between the rank
        // variants; class 2 is already 97 wide.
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
    // Mana rows follow the 16 health rows in the bar picture, fullest first: level 7 gives row 16
    // (y 112), level 0 gives row 23 (y 161). Levels above 7 make m negative and leave the bar out.
    const int m = 7 - static_cast<int>(manaBarLevel);
    if (localPlayer && manaBarLevel != 0xFFFF && m >= 0 && m < 8) {
        out.mana = true;
        out.manaSourceY = static_cast<int16_t>((m + 16) * BarHeight);
    }
    return true;
}

bool ComputeSpeakingRing(int ringClass, int16_t& sourceX, int16_t& sourceY) {
    if (ringClass < 0 || ringClass >= RingClassCount) return false;
    sourceX = static_cast<int16_t>(LocalRingX[ringClass] + SpeakingShiftX);
    sourceY = static_cast<int16_t>(LocalRingY[ringClass] + SpeakingShiftY);
    return true;
}

bool SpeakingRingShown(uint32_t realTime) {
    // Even quarter seconds show the ring: 0 to 249 ms shown, 250 to 499 hidden, 500 to 749 shown
    // again.
    return (realTime / SpeakingBlinkMs) % 2 == 0;
}

// A unit shows one icon, so the order of the tests is the priority. Condition 9 (8 and 1) gives
// icon 3, but a local unit with the status mark gets 0 instead, and a poisoned one gets 6 before
// either.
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

bool HasStatusMark(const Unit* unit) {
    return unit != nullptr && unit->leadershipSelector != 0;
}

int GetBloodKind(const Unit* unit) {
    if (unit == nullptr || unit->sprite == nullptr) return 0;
    return unit->sprite->metricC;
}

void UnitSprite::DrawSprite(const SpriteRect* clip) {
    // The kind is checked before the cast because the owner is held as a general object; a figure
    // with any other owner draws nothing.
    Unit* unit = owner != nullptr && owner->kind == ObjectKindUnitValue ? static_cast<Unit*>(owner)
                                                                        : nullptr;
    if (unit == nullptr || unit->inside) return;
    const int local = LocalSide();
    // Another side's invisible unit is not drawn at all.
    if (unit->secondMark && unit->owner != local) return;
    if (GetMapSight().fogOn() && !visible) {
        // Child sprites are hidden along with a figure lost in the fog, and shown again below
        // before the clip test, so their state doesn't depend on which rectangle is being redrawn.
        SetChildSpritesShown(false);
        return;
    }
    SetChildSpritesShown(true);
    const TerrainView* v = GetTerrainView();
    if (v == nullptr) return;
    const int ox = GetViewOriginX(v, 2), oy = GetViewOriginY(v, 2);
    if (!DrawRectMeetsClip(clip)) return;
    DrawWakes(*this, v);
    // The base disappears for the end of the death: with a last step of 10, from frame 8 on.
    const bool dying = sequence == FigureDying && frame >= lastStep - 2;
    const bool speaking = IsSpeakingUnit(unit);
    int ringClass = -1, anchorX = 0, anchorY = 0;
    FigureRing ring;
    const bool isLocal = unit->owner == local;
    // The order of the conditions matters: RingPlacement fills in the ring class and anchor that
    // ComputeFigureRing and the drawing below use.
    if ((unit->selected || speaking) && RingPlacement(*this, ringClass, anchorX, anchorY) &&
        ComputeFigureRing(ringClass, isLocal, unit->IsHero() ? 7 : unit->Rank(),
                          unit->GetHitPoints(), unit->GetMaxHitPoints(1), GetManaBarLevel(unit),
                          ring)) {
        const int x = pixelX - anchorX - ox, y = pixelY - anchorY - oy;
        // Only the ring's source is replaced, which also drops any rank variant; its size and the
        // bar sources stay. The result needs no check, since ComputeFigureRing has already
        // accepted the class.
        if (speaking) ComputeSpeakingRing(ringClass, ring.sourceX, ring.sourceY);
        const bool ringShown = !speaking || SpeakingRingShown(tess::clock::TimeGetTime());
        // The speaking unit that is not selected shows its ring alone.
        const bool withBars = unit->selected;
        if (withBars && isLocal) {
            const int group = GetUnitGroup(unit->id);
            if (group >= 0)
                DrawViewPicture(GroupDigitPicture, (group + 32) * 5, 33, 5, 7, x - 5, y - 7);
        }
        if (ringShown) {
            DrawViewPicture(RingPicture, ring.sourceX, ring.sourceY, ring.width, ring.height, x, y);
        }
        if (withBars) {
            // The bars are centred under the ring with a one pixel gap: for the 97 wide ring, barX
            // is x + 48 - 22 = x + 26.
            const int barX = x + ring.width / 2 - HealthBarWidth / 2, barY = y + ring.height + 1;
            DrawViewPicture(RingPicture, ring.healthSourceX, ring.healthSourceY, HealthBarWidth,
                            BarHeight, barX, barY);
            // The mana bar starts at the same corner as the health bar and so has to be drawn
            // after it.
            if (ring.mana) {
                DrawViewPicture(RingPicture, ring.manaSourceX, ring.manaSourceY, ManaBarWidth,
                                BarHeight, barX, barY);
            }
        }
    }
    if (baseKind != 0 && baseSlot != NoAnimationSlot && !dying) {
        // A directional base takes its frame from the facing; others loop with the body's frame,
        // so frame 9 of a four-frame base shows 1. The count is tested first to avoid a modulo by
        // zero.
        const int baseFrameShown =
            baseDirectional ? row : (baseFrameCount > 0 ? frame % baseFrameCount : 0);
        baseFrame = static_cast<uint16_t>(baseFrameShown);
        // Colour 0 and no effects.
        DrawAnimationFrameWith(baseSlot, 0, 0, 0, baseFrameShown, pixelX - ox, pixelY - oy, 0, 0,
                               -1);
    }
    if (animationSlot != NoAnimationSlot) {
        const int shownSequence =
            sequenceOverride != NoSequenceOverride ? sequenceOverride : sequence;
        // An illusion looks translucent only to its own side; to others it is drawn like a real
        // unit. The secondMark case can only be a local unit here, as others returned early.
        const bool translucent =
            unit->speedBonus != 0 || (unit->IsIllusion() && isLocal) || unit->secondMark != 0;
        DrawAnimationFrameWith(animationSlot, shownSequence, SideColour(unit->owner),
                               singleFacing ? 0 : row, frame, pixelX - ox, pixelY - oy,
                               translucent ? TranslucentLook : -1, orderFlashKind, -1);
    }
    const int icon = FigureStatusIcon(*unit, HasStatusMark(unit));
    if (icon >= 0 && (unit->selected || !StatusIconsOverSelectionOnly())) {
        if (const AnimationManager* m = GetAnimationManager()) {
            const uint16_t slot = m->GetAnimationSlot(AnimationCategoryEffect, StatusIconAnimation);
            DrawAnimationFrameWith(slot, 0, -1, 0, icon, pixelX - barOffsetX - metricA - ox,
                                   pixelY - barOffsetY - metricB - oy, -1, -1, -1);
        }
    }
}

void UnitSprite::UpdateDrawRect() {
    const ArmyTypeRecord* type = FindArmyType(code);
    const bool noWalk = type != nullptr && (type->U32(ArmyField::Flags) & (1u << 5)) != 0;
    const int shown = noWalk ? 0 : sequence;
    int l = 0, t = 0, r = 0, b = 0;
    if (!GetAnimationFrameRect(animationSlot, shown, l, t, r, b)) {
        // Without a frame rectangle the figure counts as one cell wide and one cell high, standing
        // on its anchor point.
        l = -CellWidth / 2;
        r = CellWidth / 2;
        t = -CellHeight;
        b = 0;
    }
    int left = pixelX + l, top = pixelY + t, right = pixelX + r, bottom = pixelY + b;
    auto include = [&](int x0, int y0, int x1, int y1) {
        left = std::min(left, x0);
        top = std::min(top, y0);
        right = std::max(right, x1);
        bottom = std::max(bottom, y1);
    };
    // This call overwrites l, t, r and b, which is possible only because the body's bounds were
    // already taken from them.
    if (baseKind != 0 && baseSlot != NoAnimationSlot &&
        GetAnimationFrameRect(baseSlot, 0, l, t, r, b)) {
        include(pixelX + l, pixelY + t, pixelX + r, pixelY + b);
    }
    int ringClass = -1, ax = 0, ay = 0;
    // The ring is included even when the unit isn't selected, so selecting it needs no new
    // rectangle. The extra 8 pixels are the gap of 1 and the bar height of 7.
    if (RingPlacement(*this, ringClass, ax, ay) && ringClass >= 0 && ringClass < RingClassCount) {
        include(pixelX - ax, pixelY - ay, pixelX - ax + RingWidths[ringClass],
                pixelY - ay + RingHeights[ringClass] + 8);
    }
    // The band above the figure that the status icon and its bars may take.
    int16_t valueB = 0;
    if (const AnimationManager* m = GetAnimationManager()) {
        if (const ActionRecord* a = m->Action(animationSlot, static_cast<int16_t>(shown))) {
            valueB = static_cast<int16_t>(a->spriteValueB);
        }
    }
    // Raises the top to at least 75 pixels above the sequence's value: with a value of 20, to 95
    // above the anchor. The next call then only widens the left edge to the icon's position.
    include(left, pixelY - valueB - 75, right, bottom);
    include(pixelX - barOffsetX - metricA - 1, top, right, bottom);
    // The wake margin is added last, so that it surrounds everything gathered so far.
    if (wakeEnabled) {
        left -= 40;
        top -= 40;
        right += 40;
        bottom += 40;
    }
    // The rectangle is stored as a corner and a size, not as two corners.
    drawRect = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top)};
}
