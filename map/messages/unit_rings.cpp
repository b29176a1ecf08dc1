// The turning rings around the local player's heroes (and units with an aura of their own): an
// arc of 600 of the 1,080 points of a circle, each a 2 x 2 block mixed with the ring's colour.

#include <algorithm>

#include "map/messages/map_overlays.h"
#include "map/messages/overlay_buffer.h"
#include "map/state/map_state.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "map/weather/weather.h"
#include "world/heroes/hero_unit_values.h"
#include "world/objects/object_registry.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"

namespace {

// Null passes through, and the cast happens only after the kind matches, so callers test one
// result for both cases.
Unit* AsUnit(WorldObject* o) {
    return o != nullptr && o->kind == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

// A ring entry keeps an id and an owner instead of a pointer, so each use looks the unit up again.
// Null means no registry, no such object, or an object that is not a unit, and callers must test
// for it.
Unit* RingUnit(const RingEntry& e) {
    const ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return nullptr;
    WorldObject* object = registry->GetObjectById(static_cast<int>(e.id), e.owner);
    return object != nullptr ? AsUnit(object) : nullptr;
}

// A pattern level's share of the ring colour, in quarters.
int Share(int level) {
    // Level 1 gives a quarter and level 2 a half; from level 3 up the ring colour replaces the
    // pixel, so there is no three-quarter step.
    return level >= 3 ? 4 : level;
}

// Moves each channel of the pixel towards the ring colour by the share. With a red of 10, a ring
// red of 31 and level 1 the result is 10 + 21 * 1 / 4 = 15; level 2 gives 20 and level 3 gives 31.
// The ring colour comes in with 5 bits per channel.
uint16_t Mix(uint16_t pixel, int red, int green, int blue, int level, bool is555) {
    const int share = Share(level);
    const int gBits = is555 ? 5 : 6, rShift = is555 ? 10 : 11;
    const int gMax = (1 << gBits) - 1;
    // A 5-bit green is widened to 6 bits by repeating its top bit at the bottom, so 31 becomes 63
    // and full green stays full in the 565 format.
    const int g = is555 ? green : (green << 1 | green >> 4);
    const int pr = pixel >> rShift & 31, pg = pixel >> 5 & gMax, pb = pixel & 31;
    const int r = pr + (red - pr) * share / 4;
    const int gg = pg + (g - pg) * share / 4;
    const int b = pb + (blue - pb) * share / 4;
    // In the 555 format bit 15 belongs to no channel and is carried over from the old pixel.
    return static_cast<uint16_t>((is555 ? pixel & 0x8000 : 0) | r << rShift | gg << 5 | b);
}

// The cells of the point pattern that are mixed, in a fixed order (a 2 x 2 block).
struct BlockPixel {
    int dx, dy;
};
// Lists the non-zero cells row by row and stops at the size of `out`. Drawing and restoring both
// call this, and the index in the list is also the index into the saved pixels, so the order must
// be the same for both.
int PatternPixels(const MapOverlays& o, BlockPixel (&out)[RingBlockPixels]) {
    int n = 0;
    for (int dy = 0; dy < RingPatternSize; ++dy)
        for (int dx = 0; dx < RingPatternSize && n < RingBlockPixels; ++dx)
            if (o.pattern[dx][dy] != 0) out[n++] = {dx, dy};
    return n;
}

}  // namespace

void StartUnitRings(int count, const PlayerHeroEntry* heroes) {
    MapOverlays* o = GetMapOverlays();
    if (o == nullptr) return;
    // A null hero list counts as zero rings, and a count beyond the capacity is cut to it.
    const int n = heroes != nullptr ? std::clamp(count, 0, RingCapacity) : 0;
    o->ringCount = static_cast<int16_t>(n);
    // Only the entries are cleared. The record of what was drawn (`ringDrawn`, `ringSaved`) stays,
    // so RestoreUnderUnitRings can still put back the pixels of earlier rings.
    for (int i = 0; i < RingCapacity; ++i) o->rings[i] = RingEntry{};
    for (int i = 0; i < n; ++i) {
        o->rings[i].owner = heroes[i].side;
        o->rings[i].id = heroes[i].id;
    }
    o->ringsShown = 1;
    // The saved weather chunk carries the flag.
    if (MapEffects* effects = GetMapEffects()) effects->ringsShown = 1;
    // Comes after the count and the ids are set, because it walks `ringCount` entries and looks
    // each unit up. Without it the new rings would stay inactive until the recompute counter ran
    // out.
    RecomputeUnitRings();
    o->ringFadeFrames = 0;
    o->ringRecomputeCounter = 0;
    o->ringPhase = 0;
}

// DrawUnitRings draws no ring once `ringsShown` is 0, but the fade count keeps IsUnitRingsActive
// true for RingFadeFrames more calls.
void StopUnitRings() {
    MapOverlays* o = GetMapOverlays();
    if (o == nullptr) return;
    o->ringsShown = 0;
    o->ringFadeFrames = RingFadeFrames;
    if (MapEffects* effects = GetMapEffects()) effects->ringsShown = 0;
}

// Not a plain query: each call during the fade uses up one frame of it, so an extra call shortens
// the fade.
bool IsUnitRingsActive() {
    MapOverlays* o = GetMapOverlays();
    if (o == nullptr) return false;
    if (o->ringFadeFrames > 0) {
        --o->ringFadeFrames;
        return true;
    }
    return o->ringsShown != 0;
}

// Refreshes radius, style and visibility of each entry. An entry starts as inactive and is
// switched on only at the end of its case, so a skipped unit shows no ring until a later pass
// finds it fit again.
void RecomputeUnitRings() {
    MapOverlays* o = GetMapOverlays();
    if (o == nullptr) return;
    for (int i = 0; i < o->ringCount; ++i) {
        RingEntry& e = o->rings[i];
        e.active = 0;
        Unit* unit = RingUnit(e);
        // A unit inside a building or aboard a carrier has no figure to ring.
        if (unit == nullptr || unit->IsDead() || !unit->OnMap()) continue;
        if (unit->IsHero()) {
            e.style = 0;
            e.radius = static_cast<int16_t>(std::clamp(GetAuraRadius(unit, 1), 0, RingRadii - 1));
            e.active = 1;
            continue;
        }
        // The byte after the aura radius holds the style of a unit that is no hero. Zero means no
        // ring here, while heroes use style 0 as their colour.
        const uint8_t style = unit->record.U8(unit_record::AuraRadius + 1);
        if (style == 0) continue;
        e.style = style;
        e.radius = static_cast<int16_t>(
            std::min<int>(unit->record.U8(unit_record::AuraRadius), RingRadii - 1));
        // Only five colour styles exist: a unit that names another shows no ring.
        e.active = style < RingStyleCount ? 1 : 0;
    }
}

// Draws over the pixels already in the view and saves them first. RestoreUnderUnitRings has to run
// between two drawings, or the second would save ringed pixels as background and lose the true
// ones.
void DrawUnitRings() {
    MapOverlays* o = GetMapOverlays();
    const MapView* view = GetMapView();
    if (o == nullptr || view == nullptr) return;
    if (++o->ringRecomputeCounter >= RingRecomputeFrames) {
        o->ringRecomputeCounter = 0;
        RecomputeUnitRings();
    }
    // The phase is the circle point where the arc starts; moving it on each call turns the ring.
    o->ringPhase = static_cast<int16_t>((o->ringPhase + RingPhaseStep) % RingCirclePoints);
    o->ringsDrawn = 1;
    // Restoring uses this copy, since StartUnitRings may reset the running phase in between.
    o->ringPhaseDrawn = o->ringPhase;
    if (o->ringCount == 0 || o->ringsShown == 0) return;
    OverlayBuffer buffer(*view);
    if (!buffer.Ready()) return;
    BlockPixel block[RingBlockPixels];
    const int pixels = PatternPixels(*o, block);
    const bool is555 = view->pixelFormat555 != 0;
    const int originX = GetViewOriginX(view, 1), originY = GetViewOriginY(view, 1);
    for (int i = 0; i < o->ringCount; ++i) {
        const RingEntry& e = o->rings[i];
        if (e.active == 0 || e.style < 0 || e.style >= RingStyleCount) continue;
        const Unit* unit = RingUnit(e);
        if (unit == nullptr || unit->sprite == nullptr) continue;
        const int radius = std::clamp<int>(e.radius, 0, RingRadii - 1);
        const int cx = unit->sprite->pixelX, cy = unit->sprite->pixelY;
        const int16_t* circleX = &o->circleX[static_cast<size_t>(radius) * RingCirclePoints];
        const int16_t* circleY = &o->circleY[static_cast<size_t>(radius) * RingCirclePoints];
        const size_t styleBase = static_cast<size_t>(e.style) * RingCirclePoints;
        for (int k = 0; k < RingArcPoints; ++k) {
            const size_t point = static_cast<size_t>(i) * RingArcPoints + k;
            // The arc wraps round the end of the circle: with 1,080 points and a phase of 700, k =
            // 599 falls on point 219. The colour is read by k and not by j, so the shading turns
            // with the arc.
            const int j = (o->ringPhase + k) % RingCirclePoints;
            const int x = cx + circleX[j] - originX, y = cy + circleY[j] - originY;
            o->ringPointSaved[point] = 0;
            bool inside = true;
            // A point is drawn whole or left out, which lets one flag in `ringPointSaved` stand
            // for all pixels of its block.
            for (int p = 0; p < pixels; ++p)
                inside = inside && buffer.Inside(x + block[p].dx, y + block[p].dy);
            if (!inside) continue;
            const int red = o->styleRed[styleBase + k], green = o->styleGreen[styleBase + k];
            const int blue = o->styleBlue[styleBase + k];
            for (int p = 0; p < pixels; ++p) {
                uint16_t& d = buffer.At(x + block[p].dx, y + block[p].dy);
                // Saved before mixing. A pixel of 0 is saved too but left unmixed.
                o->ringSaved[point * RingBlockPixels + p] = d;
                if (d != 0)
                    d = Mix(d, red, green, blue, o->pattern[block[p].dx][block[p].dy], is555);
            }
            o->ringPointSaved[point] = 1;
        }
        // Centre and radius are kept as drawn, because the unit may move or its aura change before
        // the pixels are put back.
        o->lastCentreX[i] = cx;
        o->lastCentreY[i] = cy;
        o->radiusDrawn[i] = static_cast<int16_t>(radius);
        o->ringDrawn[i] = 1;
    }
}

void RestoreUnderUnitRings() {
    MapOverlays* o = GetMapOverlays();
    const MapView* view = GetMapView();
    if (o == nullptr || view == nullptr || o->ringsDrawn == 0) return;
    OverlayBuffer buffer(*view);
    BlockPixel block[RingBlockPixels];
    const int pixels = PatternPixels(*o, block);
    const int originX = GetViewOriginX(view, 1), originY = GetViewOriginY(view, 1);
    // A ring's pixels go back whether or not its unit is still there: a hero that died or left
    // the map must not leave its last ring on the screen.
    for (int i = 0; i < RingCapacity; ++i) {
        if (o->ringDrawn[i] == 0) continue;
        // Cleared before the buffer is tested, so the saved pixels of this ring are given up when
        // the buffer is not ready.
        o->ringDrawn[i] = 0;
        if (!buffer.Ready()) continue;
        const int radius = o->radiusDrawn[i];
        const int16_t* circleX = &o->circleX[static_cast<size_t>(radius) * RingCirclePoints];
        const int16_t* circleY = &o->circleY[static_cast<size_t>(radius) * RingCirclePoints];
        // The points of the drawing, from the last to the first.
        for (int k = RingArcPoints - 1; k >= 0; --k) {
            const size_t point = static_cast<size_t>(i) * RingArcPoints + k;
            if (o->ringPointSaved[point] == 0) continue;
            const int j = (o->ringPhaseDrawn + k) % RingCirclePoints;
            const int x = o->lastCentreX[i] + circleX[j] - originX;
            const int y = o->lastCentreY[i] + circleY[j] - originY;
            for (int p = pixels - 1; p >= 0; --p) {
                // The view origin is read afresh here, so the bounds are tested again for each
                // pixel.
                if (!buffer.Inside(x + block[p].dx, y + block[p].dy)) continue;
                buffer.At(x + block[p].dx, y + block[p].dy) =
                    o->ringSaved[point * RingBlockPixels + p];
            }
            o->ringPointSaved[point] = 0;
        }
        if (i < o->ringCount && RingUnit(o->rings[i]) == nullptr) o->rings[i].active = 0;
    }
    o->ringsDrawn = 0;
}
