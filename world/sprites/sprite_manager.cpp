// The sprite manager: row lists, the active list, the per-frame step and draw list, and the
// searches.

#include "world/sprites/sprite_manager.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "audio/sound/audio_state.h"
#include "audio/sound/positional_sound.h"
#include "frame/clock/game_clock.h"
#include "graphics/sprites/battle_view_extent.h"
#include "records/saved_game_stream.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "terrain/paths/pass_grid.h"
#include "world/mapservices/map_effect_requests.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/records/play_mode_source.h"
#include "world/sprites/battle_ambience_control.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/status_pass.h"
#include "world/units/unit.h"

namespace {
// Without a terrain view the width is 0, so callers that clamp a column to width - 1 get -1 and
// their column range is empty.
int ManagerMapWidth() {
    const TerrainView* v = GetTerrainView();
    return v != nullptr ? v->mapWidth : 0;
}

// The same view in two units. The fields stay 0 when there is no terrain view, so callers need no
// null test of their own.
struct ViewCells {
    int x = 0, y = 0, w = 0, h = 0;      // origin and size in cells
    int px = 0, py = 0, pw = 0, ph = 0;  // origin and size in map pixels
};
ViewCells GetViewCells() {
    ViewCells c;
    const TerrainView* v = GetTerrainView();
    if (v == nullptr) return c;
    // The second argument picks the unit of the origin: 0 gives cells, 2 gives map pixels.
    c.x = GetViewOriginX(v, 0);
    c.y = GetViewOriginY(v, 0);
    c.w = GetViewCellsWide(v);
    c.h = GetViewCellsHigh(v);
    c.px = GetViewOriginX(v, 2);
    c.py = GetViewOriginY(v, 2);
    c.pw = GetViewPixelWidth(v);
    c.ph = GetViewPixelHeight(v);
    return c;
}

// The kind is tested first, so the movement kind is asked of units only; an object of another kind
// counts as being on the ground layer.
bool AirLayer(const WorldObject* o) {
    return o->GetKind() == ObjectKindUnitValue && GetUnitMovementKind(o) == 1;
}
}  // namespace

// The row count is clamped once here, and the row walks below take it as their bound without
// testing it again.
SpriteManager::SpriteManager(int rows) {
    rowCount = std::clamp(rows, 0, MaxSpriteRows);
}

// --- Row and active lists --------------------------------------------------------------------

void SpriteManager::LinkSpriteIntoRow(MapSprite* s) {
    // A linked sprite is taken out first, so calling this again after its cell changed moves it to
    // its new place. The unlink goes by linkedRow and not by cellY, which may already hold the new
    // row.
    if (s->inRow) UnlinkSpriteFromRow(s);
    s->inRow = 1;
    const TerrainView* v = GetTerrainView();
    const int height = std::min(v != nullptr ? v->mapHeight : rowCount, rowCount);
    // A row outside the map is corrected in the sprite itself, not just for the list: on a map of
    // 100 rows a cellY of 120 becomes 99.
    s->cellY = static_cast<int16_t>(std::clamp<int>(s->cellY, 0, std::max(height - 1, 0)));
    const int r = s->cellY;
    s->linkedRow = static_cast<int16_t>(r);
    if (rowHeads[r] == nullptr) {
        s->rowNext = s->rowPrev = nullptr;
        rowHeads[r] = rowTails[r] = s;
    } else {
        // Each row is kept in ascending cellX, and a newcomer goes before sprites of the same
        // column: into 3, 5, 5, 9 a new 5 is put right after the 3. The searches that break off at
        // the first larger column depend on this order.
        MapSprite* at = rowHeads[r];
        while (at != nullptr && at->cellX < s->cellX) at = at->rowNext;
        // No sprite stands further right, so the newcomer becomes the tail. The tail must stay
        // correct because drawing walks the rows backwards from it.
        if (at == nullptr) {
            s->rowPrev = rowTails[r];
            s->rowNext = nullptr;
            rowTails[r]->rowNext = s;
            rowTails[r] = s;
        } else {
            s->rowNext = at;
            s->rowPrev = at->rowPrev;
            if (at->rowPrev != nullptr) {
                at->rowPrev->rowNext = s;
            } else {
                rowHeads[r] = s;
            }
            at->rowPrev = s;
        }
    }
    // Linking also registers the owner: it goes into its player's list, and while it lives it is
    // marked on the grid. A dead owner is listed but not marked.
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry != nullptr && s->owner != nullptr) {
        registry->AddToPlayerListChecked(s->owner);
        if (!s->owner->IsDead()) s->owner->MarkOnGrid(0);
    }
}

// Does nothing for a sprite that is in no row. It leaves the owner's registration alone and clears
// rowNext, so a walk that may unlink the current sprite has to read the next one beforehand.
void SpriteManager::UnlinkSpriteFromRow(MapSprite* s) {
    if (!s->inRow) return;
    s->inRow = 0;
    const int r = s->linkedRow;
    s->linkedRow = -1;
    if (r >= 0 && r < rowCount) {
        if (s->rowPrev != nullptr) {
            // Head and tail are moved only when they really point to this sprite, so a sprite
            // without neighbours that is not the head cannot empty the row.
            s->rowPrev->rowNext = s->rowNext;
        } else if (rowHeads[r] == s) {
            rowHeads[r] = s->rowNext;
        }
        if (s->rowNext != nullptr) {
            s->rowNext->rowPrev = s->rowPrev;
        } else if (rowTails[r] == s) {
            rowTails[r] = s->rowPrev;
        }
    }
    s->rowNext = s->rowPrev = nullptr;
}

// New sprites go to the front, and a second call changes nothing. A sprite added while the list is
// being stepped therefore lies behind the walk and waits for the next frame, unless a destruction
// restarts the walk from the head.
void SpriteManager::AddToActiveList(MapSprite* s) {
    if (s->inActiveList) return;
    s->activePrev = nullptr;
    s->activeNext = activeHead;
    if (activeHead != nullptr) activeHead->activePrev = s;
    activeHead = s;
    s->inActiveList = 1;
}

void SpriteManager::RemoveFromActiveList(MapSprite* s) {
    if (!s->inActiveList) return;
    if (s->activePrev != nullptr) {
        s->activePrev->activeNext = s->activeNext;
    } else {
        // No predecessor means that the sprite is the head. The inActiveList test above makes sure
        // of this, since an unlisted sprite has a null activePrev too and would otherwise wipe the
        // list.
        activeHead = s->activeNext;
    }
    if (s->activeNext != nullptr) s->activeNext->activePrev = s->activePrev;
    s->activeNext = s->activePrev = nullptr;
    s->inActiveList = 0;
}

MapSprite* SpriteManager::GetRowSprites(int row) const {
    return row >= 0 && row < rowCount ? rowHeads[row] : nullptr;
}

// Clears the pointers to a dying sprite that the linked sprites and the sound slots hold. It has
// to run while the sprite's memory is still valid, because its class is read first.
void SpriteManager::ForgetDestroyedSprite(MapSprite* sprite) {
    const bool childKind =
        sprite->spriteClass == SpriteClassEffect || sprite->spriteClass == SpriteClassLight;
    for (int r = 0; r < rowCount; ++r) {
        for (MapSprite* s = rowHeads[r]; s != nullptr; s = s->rowNext) {
            if (s->spriteClass == SpriteClassMissile) {
                auto* m = static_cast<MissileSprite*>(s);
                // The missile flies on with a null shooter, so code that uses the pointer during
                // the flight has to test it.
                if (m->shooter == sprite) m->shooter = nullptr;
            }
            // Only effects and lights are looked for among children. The parent is not known here,
            // so each linked sprite with children is asked to detach the dying one.
            if (childKind && s->childHead != nullptr) s->DetachChildSprite(sprite);
        }
    }
    // The two slot arrays differ in length, 3 ambient and 2 positional, and the pointer comparison
    // tells which one is being walked.
    for (AmbientSoundSlot* slots : {ambient, positional}) {
        const int n = slots == ambient ? 3 : 2;
        for (int i = 0; i < n; ++i) {
            if (slots[i].sprite == sprite) slots[i] = AmbientSoundSlot{};
        }
    }
}

// The head is read anew on each pass because unlinking moves it. The sprites go back to their
// pools and the manager itself stays usable.
void SpriteManager::ClearSpriteRows() {
    for (int r = 0; r < rowCount; ++r) {
        while (MapSprite* s = rowHeads[r]) {
            s->UnlinkSprite();
            if (rowHeads[r] == s) rowHeads[r] = s->rowNext;  // never loop on a broken link
            ReleasePooledObject(s);
        }
        rowTails[r] = nullptr;
    }
    while (activeHead != nullptr) RemoveFromActiveList(activeHead);
}

// --- Walks -----------------------------------------------------------------------------------

bool SpriteManager::VisitAllSprites(SavedGameStream& stream) {
    // Sprites are saved from the top row down and by column within a row. The first failure ends
    // the walk, so the stream may then hold only part of the sprites and the caller has to heed
    // the result.
    for (int r = 0; r < rowCount; ++r) {
        for (MapSprite* s = rowHeads[r]; s != nullptr; s = s->rowNext) {
            if (!s->SaveSprite(stream)) return false;
        }
    }
    return true;
}

// Visits the sprites in the same order as the saving walk, but has no result to report: one sprite
// cannot stop the others.
void SpriteManager::BroadcastToSprites(SavedGameStream& stream) {
    for (int r = 0; r < rowCount; ++r) {
        for (MapSprite* s = rowHeads[r]; s != nullptr; s = s->rowNext)
            s->WriteScenarioRecord(stream);
    }
}

void SpriteManager::MarkAllSpritesSeen() {
    for (int r = 0; r < rowCount; ++r) {
        for (MapSprite* s = rowHeads[r]; s != nullptr; s = s->rowNext) {
            s->visible = 1;
            // Features get only the visible mark; their discovered and fogged fields stay as they
            // were. For the others discovered outlasts the next visibility pass, which may clear
            // visible again but still leaves them in the draw list.
            if (s->spriteClass != SpriteClassFeature) {
                s->discovered = 1;
                s->fogged = 0;
            }
        }
    }
}

// Writes the living units back into the pass grid from their sprites' cells. Without a grid it
// does nothing.
void SpriteManager::RestoreUnitOccupancy() {
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr) return;
    const int last = std::min(grid->height - 1, rowCount);
    for (int r = 0; r < last; ++r) {
        for (MapSprite* s = rowHeads[r]; s != nullptr; s = s->rowNext) {
            WorldObject* o = s->owner;
            if (s->spriteClass != SpriteClassUnit || s->sequence == 1 || o == nullptr ||
                o->inactive || o->GetHitPoints() <= 0 || !grid->InMap(s->cellX, s->cellY)) {
                continue;
            }
            // Air units use layer 1 and the rest layer 0, so a flyer and a ground unit can each be
            // the occupant of the same cell.
            PassCell& c = grid->Cell(AirLayer(o) ? 1 : 0, s->cellX, s->cellY);
            if (c.occupant != o) {
                // CellOccupied is set only when the unit displaces another occupant; in an empty
                // cell the flags stay untouched. Of several units on one cell and layer, the last
                // one walked stays as occupant.
                if (c.occupant != nullptr) c.flags |= CellOccupied;
                c.occupant = o;
            }
        }
    }
}

// --- Per frame -------------------------------------------------------------------------------

SpriteManager::Window SpriteManager::ViewWindow() const {
    // Both ends are inclusive and kept within the map. The margin is 2 rows above, 6 below and 6
    // columns on each side: a view at column 20, row 30 of 25 by 20 cells gives columns 14 to 51
    // and rows 28 to 56.
    const ViewCells v = GetViewCells();
    return {std::max(v.y - 2, 0), std::min(rowCount - 1, v.y + v.h + 6), std::max(v.x - 6, 0),
            std::min(ManagerMapWidth() - 1, v.x + v.w + 6)};
}

// Only the destruction happens here. A caller that is walking a list has to start again from its
// head, as the step loops below do.
void SpriteManager::DestroyAndRestart(MapSprite* sprite) {
    DestroySpriteOwner(sprite);
}

// Runs the map services and sound first, then three stepping passes: a rare one over effects and
// lights, the active list, and the sprites near the view. The clock is read once, so all steps of
// a frame get the same time. The result is false on every path.
bool SpriteManager::UpdateAllSprites() {
    const uint32_t now = GetGameClock();
    ++frameCounter;
    AdvanceVoiceCounter();
    // Sight is renewed on every fourth call, and never in play mode 0. Fog takes precedence over
    // shroud, and the timed map effects expire on the same beat.
    visionPhase = static_cast<uint8_t>((visionPhase + 1) & 3);
    if (visionPhase == 0 && CurrentPlayMode() != 0) {
        if (GetMapSight().fogOn()) {
            GetMapSight().fogVisionPass();
        } else if (GetMapSight().shroudOn()) {
            GetMapSight().shroudVisionPass();
        }
        GetMapEffectRequests().expire();
    }
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry != nullptr) registry->TickWaitingUnits();
    RunAmbientSoundPass();
    RunUnitStatusPass();

    hundredFrames = static_cast<uint16_t>((hundredFrames + 1) % 100);
    // Once in 100 frames the effects and lights of the whole map are stepped. The last pass
    // reaches only those near the view, so without this sweep one that ends off screen could stay
    // in its row.
    if (hundredFrames == 0) {
        for (int r = 0; r < rowCount; ++r) {
            for (MapSprite* s = rowHeads[r]; s != nullptr;) {
                MapSprite* next = s->rowNext;
                if ((s->spriteClass == SpriteClassEffect || s->spriteClass == SpriteClassLight) &&
                    !s->StepSprite(now)) {
                    DestroySpriteOwner(s);
                    // The destruction may have changed the row, so the saved next pointer is
                    // dropped and the row is walked from its head again. Sprites already stepped
                    // get a second step with the same clock value.
                    next = rowHeads[r];
                }
                s = next;
            }
        }
    }

    for (MapSprite* s = activeHead; s != nullptr;) {
        MapSprite* next = s->activeNext;
        // A false result means that the sprite is finished. Whatever is still needed from it, its
        // cell, owner and remains code, has to be read before DestroySpriteOwner.
        if (!s->StepSprite(now)) {
            if ((s->spriteClass == SpriteClassUnit || s->spriteClass == SpriteClassBuilding) &&
                s->owner != nullptr && s->owner->owner == LocalSide()) {
                // The local side loses what this sprite could see, so the area around it is marked
                // for renewal. The radius adds the side's bonus and a margin of 3 to the sprite's
                // own: a bonus of 1 and a radius of 6 give 10.
                GetMapSight().markSightStale(
                    s->cellX, s->cellY,
                    GetSideSightBonus(s->owner->owner) + s->moveSightRadius + 3);
            }
            if (s->spriteClass == SpriteClassUnit) {
                const uint32_t remains = static_cast<UnitSprite*>(s)->remainsCode;
                if (remains != 0) {
                    // The remains appear at the unit's exact pixels and are then moved to a cell
                    // two rows higher, but not above row 0: from row 1 they go to row 0. If no
                    // effect can be allocated, the unit goes without remains.
                    if (EffectSprite* e = AllocEffectSprite(remains, 0, 0, 0, 1, -1)) {
                        e->PlaceSprite(s->pixelX, s->pixelY, nullptr);
                        e->MoveSpriteToTile(s->cellX, std::max(s->cellY - 2, 0));
                    }
                }
            }
            DestroySpriteOwner(s);
            // As with the rows, the saved next pointer is not used after a destruction; the walk
            // begins again at the current head.
            next = activeHead;
        }
        s = next;
    }

    const Window w = ViewWindow();
    const ViewCells v = GetViewCells();
    // This pass does not ask whether a sprite is on the active list too. One that is on both is
    // stepped twice in a frame, so its step has to bear a second call with the same time.
    for (int r = w.row0; r <= w.row1; ++r) {
        for (MapSprite* s = rowHeads[r]; s != nullptr;) {
            MapSprite* next = s->rowNext;
            bool step = false;
            const uint8_t c = s->spriteClass;
            // Missiles, particles and unassigned sprites are not stepped here even inside the
            // window, and units have the narrower rule below.
            if (s->cellX >= w.col0 && s->cellX <= w.col1 && c != SpriteClassUnit &&
                c != SpriteClassUnassigned && c != SpriteClassParticle && c != SpriteClassMissile) {
                step = true;
            } else if (c == SpriteClassUnit && s->sequence == 0) {
                const auto* u = static_cast<const UnitSprite*>(s);
                // With a view at column 20 and 25 columns wide, near(4) takes columns 16 to 48.
                // The margin of 8 counts in full only sideways, because the outer loop covers just
                // 2 rows above the view and 6 below.
                auto near = [&](int n) {
                    return s->cellX >= v.x - n && s->cellX < v.x + v.w + n && s->cellY >= v.y - n &&
                           s->cellY < v.y + v.h + n;
                };
                // A unit at rest is stepped only for what can be seen: its idle animation within 8
                // cells of the view, or its wake within 4.
                step = (u->hasIdleAnimation && near(8)) || (u->wakeCount != 0 && near(4));
            }
            if (step && !s->StepSprite(now)) {
                DestroySpriteOwner(s);
                next = rowHeads[r];
            }
            s = next;
        }
    }
    return false;
}

// Collects the sprites that touch the area, sorts them by depth and draws them in that order. The
// redraw rectangle is in view pixels and null means the whole view; the clip made from it is in
// map pixels, as the sprites' draw rectangles are.
bool SpriteManager::DrawVisibleSprites(const SpriteRect* redraw) {
    const ViewCells v = GetViewCells();
    int row0, row1, col0, col1, band0, band1, bandc0, bandc1;
    SpriteRect clip;
    const int width = ManagerMapWidth();
    if (redraw == nullptr) {
        clip = {static_cast<int16_t>(v.px), static_cast<int16_t>(v.py), static_cast<int16_t>(v.pw),
                static_cast<int16_t>(v.ph)};
        // Pictures reach beyond their own cell, so sprites are gathered from 14 rows and 10
        // columns around the area; the rectangle test below drops those that do not reach it. The
        // band values have no such margin and serve the map effects alone.
        row0 = std::max(v.y - 14, 0);
        row1 = std::min(rowCount - 1, v.y + v.h + 14);
        col0 = std::max(v.x - 10, 0);
        col1 = std::min(width - 1, v.x + v.w + 10);
        band0 = std::max(v.y, 0);
        band1 = std::min(rowCount - 1, v.y + v.h);
        bandc0 = std::max(v.x, 0);
        bandc1 = std::min(width - 1, v.x + v.w);
    } else {
        // Redraw pixels are divided by the cell size and added to the view's origin cell, which
        // gives the map cells under the rectangle's two corners.
        const int cx1 = v.x + redraw->x / CellWidth, cy1 = v.y + redraw->y / CellHeight;
        const int cx2 = v.x + (redraw->x + redraw->width) / CellWidth;
        const int cy2 = v.y + (redraw->y + redraw->height) / CellHeight;
        row0 = std::max(cy1 - 14, 0);
        row1 = std::min(rowCount - 1, cy2 + 14);
        col0 = std::max(cx1 - 10, 0);
        col1 = std::min(width - 1, cx2 + 10);
        band0 = std::max(cy1, 0);
        band1 = std::min(rowCount - 1, cy2);
        bandc0 = std::max(cx1, 0);
        bandc1 = std::min(width - 1, cx2);
        clip = {static_cast<int16_t>(redraw->x + v.px), static_cast<int16_t>(redraw->y + v.py),
                redraw->width, redraw->height};
    }
    // A partial redraw draws inside its rectangle only: around it the last frame's picture stays.
    std::optional<ScopedViewRedrawClip> redrawClip;
    if (redraw != nullptr) redrawClip.emplace(redraw->x, redraw->y, redraw->width, redraw->height);
    // The map effects are drawn before the first sprite, so sprites cover them.
    GetMapEffectRequests().drawInRows(band0, band1, bandc0, bandc1, clip.x, clip.y,
                                      clip.x + clip.width, clip.y + clip.height);
    // The list has a fixed size. Once it is full the walk ends, and the sprites not yet reached,
    // those of the lower rows, are missing from this frame.
    drawCount = 0;
    for (int r = row0; r <= row1 && drawCount < DrawListCapacity; ++r) {
        // Rows are read from the right. Since the sort keeps the order of equals, of two sprites
        // in a row with the same depth the left one is drawn later and covers the right one.
        for (MapSprite* s = rowTails[r]; s != nullptr && drawCount < DrawListCapacity;
             s = s->rowPrev) {
            if (s->cellX < col0 || s->cellX > col1) continue;
            const SpriteRect& d = s->drawRect;
            // Rectangles that only touch do not count as overlapping: with a clip from 100 of
            // width 50, a sprite that starts at 150 is left out.
            if (!(d.x < clip.x + clip.width && d.y < clip.y + clip.height &&
                  d.x + d.width > clip.x && d.y + d.height > clip.y)) {
                continue;
            }
            // A sprite out of sight is still listed if it was discovered earlier; one that was
            // never seen is skipped.
            if (!s->visible && !s->discovered) continue;
            drawList[drawCount++] = s;
        }
    }
    // Stable insertion sort by depth: a sprite moves before its neighbour only when strictly
    // shallower.
    for (int i = 1; i < drawCount; ++i) {
        MapSprite* s = drawList[i];
        // Depths are asked for again at each comparison, so GetDrawDepth must give the same answer
        // throughout the sort.
        const int32_t depth = s->GetDrawDepth();
        int j = i;
        while (j > 0 && depth < drawList[j - 1]->GetDrawDepth()) {
            drawList[j] = drawList[j - 1];
            --j;
        }
        drawList[j] = s;
    }
    // The sprites get the caller's rectangle in view pixels, not the clip in map pixels, and null
    // still stands for the whole view.
    for (int i = 0; i < drawCount; ++i) drawList[i]->DrawSprite(redraw);
    return false;
}

namespace {
// A building whose anchor cell is not seen is still seen through three more cells of its
// footprint: its bottom row and the two sides of its middle row.
bool BuildingFootprintSeen(const MapSprite* s) {
    // The anchor is the middle of the top row. A 3 by 3 building at column 10, row 20 is tested at
    // (10, 22), (11, 21) and (9, 21). A size of 0 counts as 1, and an unknown type is not seen.
    const BuildingTypeRecord* type = FindBuildingType(s->code);
    if (type == nullptr) return false;
    const int w = std::max<int>(type->U8(BuildingField::FootprintWidth), 1);
    const int h = std::max<int>(type->U8(BuildingField::FootprintHeight), 1);
    return GetMapSight().cellVisible(s->cellX, s->cellY + h - 1) ||
           GetMapSight().cellVisible(s->cellX + w / 2, s->cellY + h / 2) ||
           GetMapSight().cellVisible(s->cellX - w / 2, s->cellY + h / 2);
}
}  // namespace

void SpriteManager::UpdateSpriteVisibility(int x0, int y0, int x1, int y1) {
    // Only one call in four does the work. This counter is separate from visionPhase, so the two
    // passes need not fall in the same frame.
    visibilityPhase = static_cast<uint8_t>((visibilityPhase + 1) & 3);
    if (visibilityPhase != 1) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, 320);
    y1 = std::min({y1, 255, rowCount - 1});
    // With neither fog nor shroud in force, every sprite in the area counts as seen and no cell is
    // looked up.
    const bool fog = GetMapSight().fogOn() || GetMapSight().shroudOn();
    for (int r = y0; r <= y1; ++r) {
        for (MapSprite* s = rowHeads[r]; s != nullptr; s = s->rowNext) {
            if (s->cellX < x0 || s->cellX > x1) continue;
            if (s->spriteClass == SpriteClassFeature) {
                s->visible = 1;
                continue;
            }
            bool seen = !fog || GetMapSight().cellVisible(s->cellX, s->cellY);
            if (!seen && s->spriteClass == SpriteClassBuilding) seen = BuildingFootprintSeen(s);
            // Only a change is written and redrawn, which spares the picture of sprites whose
            // state stays the same. Coming into sight also sets discovered, which is not taken
            // back here when the sprite goes out of sight.
            if (seen != (s->visible != 0)) {
                s->visible = seen ? 1 : 0;
                if (seen) s->discovered = 1;
                s->InvalidateSprite();
            }
        }
    }
}

// Ends at the first sprite near the view whose IdleFlourish accepts, so at most one flourish is
// accepted per call. False means that none did.
bool SpriteManager::ForEachVisibleSprite() {
    const Window w = ViewWindow();
    for (int r = w.row0; r <= w.row1; ++r) {
        for (MapSprite* s = rowHeads[r]; s != nullptr; s = s->rowNext) {
            if (s->cellX >= w.col0 && s->cellX <= w.col1 && s->IdleFlourish()) return true;
        }
    }
    return false;
}

// --- Searches --------------------------------------------------------------------------------

MapSprite* SpriteManager::GetSpriteAtCell(int x, int y) const {
    if (x < 0 || y < 0 || x >= ManagerMapWidth() || y >= rowCount) return nullptr;
    // Class and visibility are not looked at. If several sprites share the cell, the first in the
    // row is taken, normally the one linked last. The break relies on the column order.
    for (MapSprite* s = rowHeads[y]; s != nullptr; s = s->rowNext) {
        if (s->cellX == x) return s;
        if (s->cellX > x) break;
    }
    return nullptr;
}

// Searches from the bottom row up, so a sprite standing further down the screen wins over one
// behind it. Only the hit rectangle counts: at 100 with width 20 it covers pixels 100 to 119, and
// an empty one matches nothing.
MapSprite* SpriteManager::FindSpriteAtPoint(int viewX, int viewY) const {
    const ViewCells v = GetViewCells();
    const int x = viewX + v.px, y = viewY + v.py;
    const Window w = ViewWindow();
    for (int r = w.row1; r >= w.row0; --r) {
        for (MapSprite* s = rowHeads[r]; s != nullptr; s = s->rowNext) {
            if (s->cellX < w.col0 || s->cellX > w.col1) continue;
            const SpriteRect& h = s->hitRect;
            if (x >= h.x && x <= h.x + h.width - 1 && y >= h.y && y <= h.y + h.height - 1) return s;
        }
    }
    return nullptr;
}

int SpriteManager::FindObjectsInRect(int viewX, int viewY, int width, int height, int32_t filter,
                                     MapSprite** out, int max) const {
    const ViewCells v = GetViewCells();
    return FindObjects(false, viewX + v.px, viewY + v.py, width, height, filter, out, max);
}

// A point is not the same as a rectangle of size 0: it skips sprites without an owner and can end
// in a finer hit test by class.
int SpriteManager::FindObjectsAtPoint(int viewX, int viewY, int32_t filter, MapSprite** out,
                                      int max) const {
    const ViewCells v = GetViewCells();
    return FindObjects(true, viewX + v.px, viewY + v.py, 0, 0, filter, out, max);
}

// With max above 1 the matches are written in the order found, from the bottom row up, until max
// is reached. With max 1 they are gathered first and the one nearest the centre is chosen. A null
// out still gives the count.
int SpriteManager::FindObjects(bool pointForm, int mx, int my, int width, int height,
                               int32_t filter, MapSprite** out, int max) const {
    if (max < 1) return 0;
    const Window w = ViewWindow();
    const int local = LocalSide();
    // Both shortcuts need the complete set of bits; a filter with only some of them goes through
    // the tests one by one.
    const bool allClasses = (filter & FilterAllClasses) == FilterAllClasses;
    const bool allSides = (filter & FilterAllSides) == FilterAllSides;
    MapSprite* candidates[SingleChoiceCapacity];
    int candidateCount = 0;
    int count = 0;
    for (int r = w.row1; r >= w.row0; --r) {
        for (MapSprite* s = rowHeads[r]; s != nullptr; s = s->rowNext) {
            if (s->cellX > w.col1) break;
            if (s->cellX < w.col0) continue;
            const SpriteRect& h = s->hitRect;
            bool inside;
            if (pointForm) {
                if (s->owner == nullptr) continue;
                inside =
                    mx >= h.x && mx <= h.x + h.width - 1 && my >= h.y && my <= h.y + h.height - 1;
            } else {
                // Here touching edges count as a hit, unlike in the draw test: a sprite ending at
                // 100 is found by a rectangle that starts at 100.
                inside = h.x <= mx + width && h.x + h.width >= mx && h.y <= my + height &&
                         h.y + h.height >= my;
            }
            if (!inside) continue;
            if (s->owner != nullptr && s->owner->inactive) continue;
            if ((filter & FilterDiscovered) && !s->discovered) continue;
            int side = NeutralSide;
            bool sideExempt = false;
            const uint8_t c = s->spriteClass;
            // When all classes are wanted this block is skipped, and with it the alive, air,
            // ground and timed mark bits; side then keeps its neutral value.
            if (!allClasses) {
                if (c == SpriteClassUnit) {
                    if (!(filter & FilterUnits) || s->owner == nullptr) continue;
                    const WorldObject* o = s->owner;
                    if ((filter & FilterAlive) && o->GetHitPoints() <= 0) continue;
                    // The air and ground bits narrow the choice instead of widening it: with both
                    // set, no unit passes. To get both layers, leave both out.
                    if ((filter & FilterAir) && !AirLayer(o)) continue;
                    if ((filter & FilterGround) && AirLayer(o)) continue;
                    if ((filter & FilterNoTimedMark) && o->GetKind() == ObjectKindUnitValue &&
                        static_cast<const Unit*>(o)->secondMark) {
                        continue;
                    }
                    side = o->owner;
                } else if (c == SpriteClassBuilding) {
                    if (!(filter & FilterBuildings) || s->owner == nullptr) continue;
                    if ((filter & FilterAlive) && s->owner->GetHitPoints() <= 0) continue;
                    side = s->owner->owner;
                } else if (c == SpriteClassParticle) {
                    // Particles need no class bit of their own, but they still go through the side
                    // test as neutral.
                    side = NeutralSide;
                } else {
                    int bit = 0;
                    switch (c) {
                        case SpriteClassFeature:
                            bit = FilterFeatures;
                            break;
                        case SpriteClassItem:
                            bit = FilterItems;
                            break;
                        case SpriteClassMarker:
                            bit = FilterMarkers;
                            break;
                        case SpriteClassEffect:
                        case SpriteClassLight:
                            bit = FilterEffects;
                            break;
                        case SpriteClassUnassigned:
                        case SpriteClassMissile:
                            bit = FilterMissiles;
                            break;
                        default:
                            bit = 0;
                            break;
                    }
                    if (!(filter & bit)) continue;
                    // The remaining classes are chosen by their class bit alone and skip the side
                    // test.
                    sideExempt = true;
                }
            }
            if (pointForm) {
                // Up to its class limit a sprite is hit anywhere in its rectangle, which makes
                // small ones easy to pick; beyond it the exact hit test decides. A unit 110 wide
                // passes by rectangle, one of 111 needs the test. Classes without a limit are
                // tested at any width.
                int limit = -1;
                switch (c) {
                    case SpriteClassUnit:
                        limit = 110;
                        break;
                    case SpriteClassBuilding:
                    case SpriteClassFeature:
                        limit = 100;
                        break;
                    case SpriteClassItem:
                        limit = 50;
                        break;
                    default:
                        limit = -1;
                        break;
                }
                if ((limit < 0 || h.width > limit) && !s->HitTestSprite(mx - h.x, my - h.y)) {
                    continue;
                }
            }
            if (!sideExempt && !allSides) {
                // One matching side bit is enough. FilterOtherSides takes in allied and neutral
                // sprites as well, and the range tests keep side and local from indexing outside
                // the alliance table.
                const bool match =
                    ((filter & FilterLocalSide) && side == local) ||
                    ((filter & FilterAlliedSides) && side >= 0 && side < SideCount && local >= 0 &&
                     local < SideCount && GetWorldObjectsState().alliance[local][side]) ||
                    ((filter & FilterOtherSides) && side != local);
                if (!match) continue;
                if ((filter & FilterSideDiscovered) && !s->discovered) continue;
            }
            if (max == 1) {
                // Once the candidate array is full, further matches are ignored; the walk starts
                // at the bottom, so those kept are the lowest on the screen.
                if (candidateCount < SingleChoiceCapacity) candidates[candidateCount++] = s;
                continue;
            }
            if (out != nullptr) out[count] = s;
            if (++count >= max) return max;
        }
    }
    if (max != 1) return count;
    if (candidateCount == 0) return 0;
    if (candidateCount == 1) {
        if (out != nullptr) out[0] = candidates[0];
        return 1;
    }
    // The distance between centres is the larger of the two offsets: 30 across and 12 down count
    // as 30. On a tie the candidate found first stays, and one at 10000 or more is not chosen.
    const int cx = pointForm ? mx : mx + width / 2;
    const int cy = pointForm ? my : my + height / 2;
    MapSprite* best = nullptr;
    int bestDistance = 10000;
    for (int i = 0; i < candidateCount; ++i) {
        const SpriteRect& h = candidates[i]->hitRect;
        const int d = std::max(std::abs(h.x + h.width / 2 - cx), std::abs(h.y + h.height / 2 - cy));
        if (d < bestDistance) {
            bestDistance = d;
            best = candidates[i];
        }
    }
    if (best == nullptr) return 0;
    if (out != nullptr) out[0] = best;
    return 1;
}

// A negative radius means 1000 cells. The loops cover a square and the squared distance then cuts
// it to a circle: with radius 5 an offset of (3, 4) gives 25 and passes, (4, 4) gives 32 and
// fails. Ties go to the sprite found first, in the lower row.
MapSprite* SpriteManager::FindNearestSpriteByCode(uint32_t code, int x, int y, int radius) const {
    if (radius < 0) radius = 1000;
    const int width = ManagerMapWidth();
    MapSprite* best = nullptr;
    int64_t bestDistance = 0;
    const int64_t limit = static_cast<int64_t>(radius) * radius;
    for (int r = std::min(y + radius, rowCount - 1); r >= std::max(y - radius, 0); --r) {
        for (MapSprite* s = rowHeads[r]; s != nullptr; s = s->rowNext) {
            if (s->cellX < std::max(x - radius, 0)) continue;
            if (s->cellX > std::min(x + radius, width - 1)) break;
            if (s->code != code) continue;
            const int64_t dx = s->cellX - x, dy = s->cellY - y;
            const int64_t d = dx * dx + dy * dy;
            if (d > limit) continue;
            if (best == nullptr || d < bestDistance) {
                best = s;
                bestDistance = d;
            }
        }
    }
    return best;
}

// Fills out with up to n living units of the side, nearest first, and returns how many. The array
// must have room for n entries, where n is held to 1 to 256. A code of -1 accepts any unit type.
int SpriteManager::FindNearestUnitSprites(int side, MapSprite** out, int n, int refX, int refY,
                                          int x0, int y0, int x1, int y1, int64_t code) const {
    if (out == nullptr) return 0;
    n = std::clamp(n, 1, 256);
    const ViewCells v = GetViewCells();
    // Negative values stand for defaults: the reference becomes the view's centre, and the far
    // corner becomes the map's edge.
    if (refX < 0) refX = v.x + v.w / 2;
    if (refY < 0) refY = v.y + v.h / 2;
    if (x1 < 0) x1 = ManagerMapWidth() - 1;
    if (y1 < 0) y1 = rowCount - 1;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, rowCount - 1);
    // Runs parallel to out and is kept in ascending order, so the last held entry is the farthest
    // one and the first to be replaced.
    int distances[256];
    int held = 0;
    for (int r = y0; r <= y1; ++r) {
        for (MapSprite* s = rowHeads[r]; s != nullptr; s = s->rowNext) {
            if (s->cellX > x1) break;
            if (s->cellX < x0) continue;
            const WorldObject* o = s->owner;
            if (s->spriteClass != SpriteClassUnit || o == nullptr || o->GetHitPoints() < 1 ||
                o->owner != side || o->inactive) {
                continue;
            }
            if (code != -1 && s->code != static_cast<uint32_t>(code)) continue;
            // The distance is the sum of the column and row offsets, not the straight line that
            // the search by code uses.
            const int d = std::abs(refX - s->cellX) + std::abs(refY - s->cellY);
            int at;
            // While there is room the list grows; after that a unit gets in only if it is strictly
            // nearer than the farthest one, whose place it takes.
            if (held < n) {
                at = held++;
            } else if (d < distances[held - 1]) {
                at = held - 1;
            } else {
                continue;
            }
            // Farther and equal entries move back one place. With n 3 and distances 2, 5, 7, a new
            // 5 replaces the 7 and ends up before the old 5.
            while (at > 0 && distances[at - 1] >= d) {
                out[at] = out[at - 1];
                distances[at] = distances[at - 1];
                --at;
            }
            out[at] = s;
            distances[at] = d;
        }
    }
    return held;
}

// The channel already plays another sound, so the slots that held it are only reset; nothing is
// stopped here.
void SpriteManager::OnAmbientChannelStolen(int32_t channel) {
    for (AmbientSoundSlot& slot : ambient) {
        if (slot.channel == channel) slot = AmbientSoundSlot{};
    }
    for (AmbientSoundSlot& slot : positional) {
        if (slot.channel == channel) slot = AmbientSoundSlot{};
    }
    // A sprite that kept the channel for its own loop forgets it, so that it never releases the
    // louder sound that now plays there.
    const auto forget = [channel](MapSprite* s) {
        if (s->sound.channel == channel) {
            s->sound.channel = -1;
            s->sound.movementState = 0;
        }
        // The sprite's sound record can hold a second channel number in values2[0], which must be
        // forgotten on its own.
        if (s->sound.values2[0] == channel) s->sound.values2[0] = -1;
    };
    // Rows and active list are both walked, because a sprite may be in one and not the other.
    // Visiting it twice does no harm: the second time nothing matches.
    for (int r = 0; r < rowCount; ++r) {
        for (MapSprite* s = rowHeads[r]; s != nullptr; s = s->rowNext) forget(s);
    }
    for (MapSprite* s = activeHead; s != nullptr; s = s->activeNext) forget(s);
}

// --- The program-wide manager ----------------------------------------------------------------

SpriteManager* GetSpriteManager() {
    // Null before the first manager is created and after it is deleted, so callers have to test
    // the result.
    return GetWorldObjectsState().spriteManager;
}

SpriteManager* CreateSpriteManager(int rowCount) {
    // The sounds are stopped while the old manager still exists, because it holds their slots.
    // Only then is it deleted and replaced.
    StopAmbientSounds();
    DeleteSpriteManager();
    GetWorldObjectsState().spriteManager = new SpriteManager(rowCount);
    // The battle's sounds: distance and pan tables, the pass counters, and the slots cleared when
    // a louder sound takes their channel.
    BuildDistanceVolumeTable();
    BuildPanTable();
    ResetSoundPassCounters();
    if (SoundSystem* sound = GetAudioState().sound.get()) {
        // The callback captures no manager but looks up the current one at each call, so it stays
        // valid when the manager is replaced and does nothing when there is none.
        sound->SetChannelStolenCallback([](int32_t channel) {
            if (SpriteManager* manager = GetSpriteManager()) {
                manager->OnAmbientChannelStolen(channel);
            }
        });
    }
    return GetWorldObjectsState().spriteManager;
}

// Empties the manager but keeps the object, so pointers to it stay valid. Sounds are shared by the
// program and are ended only when the current manager is reset.
void ResetSpriteManager(SpriteManager* manager) {
    if (manager == nullptr) return;
    if (manager == GetSpriteManager()) {
        StopAmbientSounds();
        // The battle's reverb and its streams (weather, terrain) end with its world.
        if (SoundSystem* sound = GetAudioState().sound.get()) {
            sound->SetEaxEnvironment(sound->IsEaxEnabled() ? 1 : -1);
            sound->CloseAllSoundStreams();
        }
    }
    manager->ClearSpriteRows();
}

// Can be called when there is no manager, as on the first creation, since deleting null does
// nothing. The pointer is cleared so that later lookups see null.
void DeleteSpriteManager() {
    WorldObjectsState& s = GetWorldObjectsState();
    delete s.spriteManager;
    s.spriteManager = nullptr;
}

// A missing manager counts as not busy.
bool IsSpriteManagerBusy(const SpriteManager* sprites) {
    return sprites != nullptr && sprites->aiHold != 0;
}
