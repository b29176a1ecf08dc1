// One frame of the battle view.

#include "map/frame/render_frame.h"

#include <algorithm>

#include "graphics/display/display.h"
#include "map/cursor/placement_ghost.h"
#include "map/displays/on_map_displays.h"
#include "map/effects/map_effects.h"
#include "map/fog/fog_of_war.h"
#include "map/messages/map_overlays.h"
#include "map/requests/battle_screen_marks.h"
#include "map/requests/cursor_object.h"
#include "map/state/map_state.h"
#include "map/terrain/terrain_draw.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "map/weather/weather.h"
#include "platform/clock/clock.h"
#include "soundevents/ambience/ambience.h"
#include "world/objects/object_map_links.h"
#include "world/sprites/sprite_manager.h"

namespace {

struct Box {
    int16_t x = 0, y = 0, width = 0, height = 0;
    bool operator!=(const Box& o) const {
        return x != o.x || y != o.y || width != o.width || height != o.height;
    }
};

void ListBoxEdges(MapView* view, const Box& b) {
    AddDirtyRect(view, b.x, b.y, b.width, 1, false);
    AddDirtyRect(view, b.x, b.y, 1, b.height, false);
    AddDirtyRect(view, b.x, b.y + b.height - 1, b.width, 1, false);
    AddDirtyRect(view, b.x + b.width - 1, b.y, 1, b.height, false);
}

// Everything that a frame draws inside one view rectangle (null: the whole view).
void DrawViewRect(MapView* view, const DirtyRect* r) {
    const bool fog = IsFogOfWarOn(), shroud = IsShroudOn();
    DrawTerrainRect(view, r);
    if (fog) DrawFogRect(r);
    if (SpriteManager* sprites = GetSpriteManager()) {
        if (r == nullptr) {
            sprites->DrawVisibleSprites(nullptr);
        } else {
            const SpriteRect s{static_cast<int16_t>(r->left), static_cast<int16_t>(r->top),
                               static_cast<int16_t>(r->right - r->left),
                               static_cast<int16_t>(r->bottom - r->top)};
            sprites->DrawVisibleSprites(&s);
        }
    }
    if (shroud) DrawShroudRect(r);
    const int x = r ? r->left : 0, y = r ? r->top : 0;
    const int w = r ? r->right - r->left : view->viewWidth;
    const int h = r ? r->bottom - r->top : view->viewHeight;
    DrawResourceCounters(x, y, w, h);
    DrawPopulationDisplay(x, y, w, h);
    if (view->mapTimer.running) DrawMapTimer(x, y, w, h);
    if (view->mapCounter.shown) DrawMapCounter(x, y, w, h);
    DrawInfoBox(x, y, w, h);
    // The rectangle's ground and sprites cover the dialog where it lies over them: the dialog
    // is drawn whole again so that it stays on top.
    if (view->cursorObject != nullptr) {
        if (auto draw = GetCursorObjectDialog().draw)
            draw(view->cursorObject, 0, 0, view->viewWidth, view->viewHeight);
    }
}

// Moves the old picture when the origin moved; true when it did.
bool ScrollPicture(MapView* view, Display* display) {
    if (display == nullptr) return ScrollMapView(view, nullptr, 0);
    int32_t pitch = 0;
    uint8_t* pixels = display->LockPicture(0, nullptr, &pitch);
    uint16_t* at = nullptr;
    if (pixels != nullptr && view->viewX >= 0 && view->viewY >= 0 &&
        view->viewX + view->viewWidth <= display->GetScreenWidth() &&
        view->viewY + view->viewHeight <= display->GetScreenHeight()) {
        at = reinterpret_cast<uint16_t*>(pixels + static_cast<ptrdiff_t>(view->viewY) * pitch +
                                         view->viewX * 2);
    }
    const int lastOriginY = view->lastOriginY;
    const bool moved = ScrollMapView(view, at, pitch);
    if (pixels != nullptr) display->UnlockPicture(0);
    // A picture moved down carries the ground into the panel edge's top rows, which no listed
    // rectangle covers (the edge's own rectangle moved down with it): the edge goes back at once.
    if (moved && view->originY < lastOriginY) DrawViewBottomStrip(view, -1, 0, 0, 0);
    return moved;
}

}  // namespace

void MeasureFrameRate(uint32_t now) {
    MapState& s = GetMapState();
    const uint32_t frameTime =
        s.lastFrameTime == 0 ? 10 : std::max<uint32_t>(now - s.lastFrameTime, 1);
    s.lastFrameTime = now;
    s.frameRateSum += 1000 / frameTime;
    if (s.frameCounter == 10) {
        s.frameCounter = 0;
        s.framesPerSecond = static_cast<int32_t>(s.frameRateSum / 10);
        s.frameRateSum = 0;
    } else {
        ++s.frameCounter;
    }
    if (s.framesPerSecond <= 6) {
        s.frameSlowness = 20;
    } else if (s.framesPerSecond <= 12) {
        s.frameSlowness = std::min(s.frameSlowness + 1, 20);
    } else {
        s.frameSlowness = std::max(s.frameSlowness - 1, 0);
    }
    SetFrameSlowness(s.frameSlowness);
}

int32_t GetFramesPerSecond() {
    return GetMapState().framesPerSecond;
}

int32_t GetFrameSlowness() {
    return GetMapState().frameSlowness;
}

bool RenderMapView(MapView* view, int, int x, int y, int width, int height) {
    if (view == nullptr) return true;
    Display* display = GetDisplay();
    HeroHeartbeatTick();
    if (x < 0) x = view->viewX;
    if (y < 0) y = view->viewY;
    if (width < 0) width = view->viewWidth;
    if (height < 0) height = view->viewHeight;
    if (display != nullptr && display->IsBlackedOut()) {
        display->FillRectRGB(0, x, y, width, height, 0, 0, 0);
        display->DrawBlackoutPicture();
        return true;
    }
    if (GetBattleScreenMarks().wallChainActive()) view->fullRedraw = 1;
    UpdateWeatherSoundVolume();

    if (display != nullptr) display->LockDisplay(1);
    // The ground marks come and go with the load: when they do, the whole view is drawn again,
    // or the redrawn rectangles would show them in some places and not in others.
    const bool marksShed = MapEffectsShedByLoad();
    MeasureFrameRate(tess::clock::TimeGetTime());
    if (marksShed != MapEffectsShedByLoad()) view->fullRedraw = 1;

    bool moved = false;
    Box dragNow;
    bool dragShown = false;
    const bool noMap = (view->fullRedraw || view->redrawPending) && !IsMapLoaded(view);
    if (noMap) {
        if (display != nullptr) display->FillRectRGB(0, x, y, width, height, 0, 0, 0);
        DrawViewBottomStrip(view, -1, 0, 0, 0);
    } else {
        // The boxes come off before the scroll moves the picture under them.
        RestoreUnderMessages();
        if (view->originX != view->lastOriginX || view->originY != view->lastOriginY) {
            moved = ScrollPicture(view, display);
        }
        SpriteManager* sprites = GetSpriteManager();
        if (IsMapLoaded(view) && sprites != nullptr) sprites->UpdateAllSprites();
        if (view->mapTimer.running) MapTimerTick();

        dragShown =
            GetBattleScreenMarks().dragRect(dragNow.x, dragNow.y, dragNow.width, dragNow.height);
        const Box dragLast{view->dragBoxX, view->dragBoxY, view->dragBoxWidth, view->dragBoxHeight};
        if (view->dragBoxShown && (!dragShown || dragNow != dragLast)) {
            ListBoxEdges(view, dragLast);
        }

        // The last frame's rings and drops come off before anything is drawn; the light may
        // change; the markers' last boxes are drawn again.
        RestoreUnderUnitRings();
        DrawWeatherLayer();
        TimeOfDayTick();
        UpdateLightning();
        if (AreWaypointMarkersActive()) InvalidateMarkerSegments();

        if (IsFogOfWarOn()) {
            UpdateFogRegion(view->originX - 1, view->originY - 1, view->viewCellsWide + 2,
                            view->viewCellsHigh + 2, true);
        }
        if (IsShroudOn()) {
            UpdateShroudRegion(view->originX - 1, view->originY, view->viewCellsWide + 2,
                               view->viewCellsHigh + 2, true);
        }
        if (sprites != nullptr) {
            sprites->UpdateSpriteVisibility(0, 0, view->mapWidth, view->mapHeight);
        }

        if (view->fullRedraw) {
            DrawViewRect(view, nullptr);
        } else if (view->redrawPending) {
            MergeDirtyRects(view);
            for (int i = 0; i < view->dirtyCount && i < DirtyRectCapacity; ++i) {
                if (!view->dirtyValid[i]) continue;
                const DirtyRect r = view->dirtyRects[i];
                DrawViewRect(view, &r);
            }
        }
    }

    if (!noMap) {
        UpdateWeatherParticles();
        DrawUnitRings();
        if (AreWaypointMarkersActive()) AnimateWaypointMarkers();
        DrawMainMessage();
        // A message stands under an open dialog, not over its rows: the dialog is drawn again
        // over the boxes. The pixels saved under a box hold the dialog, so that putting them back
        // in the next frame leaves it whole.
        if (view->cursorObject != nullptr && MessagesShown()) {
            if (auto draw = GetCursorObjectDialog().draw)
                draw(view->cursorObject, 0, 0, view->viewWidth, view->viewHeight);
        }
    }
    // The main thread may take the ghost away while this frame runs: what was drawn is erased.
    const bool ghostDrawn = view->ghostShown != 0;
    if (ghostDrawn) DrawCursorObject(view);
    if (dragShown) {
        ListBoxEdges(view, dragNow);
        if (display != nullptr) {
            display->SetClipRect(view->viewX, view->viewY, view->viewWidth, view->viewHeight);
            display->DrawRectOutlineRGB(0, view->viewX + dragNow.x, view->viewY + dragNow.y,
                                        dragNow.width, dragNow.height, 0, 255, 0);
            display->SetClipRect(0, 0, 0, 0);
        }
    }

    // Rain, rings and messages draw over the whole view: while any of them is shown (or a ring
    // or message is still clearing) the whole view is presented. The last two count their
    // clearing frames down when asked, so they are asked once per frame.
    const bool wholeView =
        view->fullRedraw != 0 || IsWeatherActive() || IsUnitRingsActive() || MessagesNeedRedraw();
    if (wholeView) {
        DrawViewBottomStrip(view, -1, 0, 0, 0);
    } else {
        for (int i = 0; i < view->dirtyCount && i < DirtyRectCapacity; ++i) {
            if (!view->dirtyValid[i]) continue;
            const DirtyRect& r = view->dirtyRects[i];
            DrawViewBottomStrip(view, r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
    }

    if (display != nullptr) {
        // What changed is listed for the presentation before the screen layers are composed,
        // so that a layer over the view is drawn again over the new picture.
        if (wholeView || moved) {
            display->MergeDirtyRect(x, y, width, height);
        } else if (view->redrawPending) {
            for (int i = 0; i < view->dirtyCount && i < DirtyRectCapacity; ++i) {
                if (!view->dirtyValid[i]) continue;
                const DirtyRect& r = view->dirtyRects[i];
                const int left = std::max(r.left, 0), top = std::max(r.top, 0);
                const int right = std::min(r.right, view->viewWidth);
                const int bottom = std::min(r.bottom, view->viewHeight);
                if (left >= right || top >= bottom) continue;
                display->MergeDirtyRect(view->viewX + left, view->viewY + top, right - left,
                                        bottom - top);
            }
        }
        const uint32_t now = tess::clock::TimeGetTime();
        display->StepMovingLayers();
        display->StepLayerAnimations(now);
        display->ComposeLayers();
        // The frame copies what it listed wherever it lies: the display's own presentation
        // rectangle (the panel strip below the view during a battle) does not limit it. One copy
        // per frame: a screen that cannot be restored is not waited for under the lock.
        const DisplayRect kept = display->GetPresentRect();
        display->SetPresentRect(0, 0, display->GetScreenWidth(), display->GetScreenHeight());
        display->PresentFrame(1, 0, 0, 0);
        display->SetPresentRect(kept.x, kept.y, kept.width, kept.height);
    }

    // The frame's marks are cleared while the lock is still held: a dialog that the main thread
    // installs (or a rectangle it marks) between the unlock and the clearing would have its
    // redraw wiped, and the page would show only where later frames happened to redraw.
    view->dragBoxShown = dragShown ? 1 : 0;
    view->dragBoxX = dragNow.x;
    view->dragBoxY = dragNow.y;
    view->dragBoxWidth = dragNow.width;
    view->dragBoxHeight = dragNow.height;
    EndMapFrame(view);
    // The ghost drawn this frame, its figure and its footprint's outline, is erased or drawn
    // again by the next one.
    if (ghostDrawn) {
        AddDirtyRect(view, view->ghostBoxX, view->ghostBoxY, view->ghostBoxWidth,
                     view->ghostBoxHeight, true);
        const DirtyRect& outline = view->ghostOutline;
        if (outline.right > outline.left) {
            AddDirtyRect(view, outline.left, outline.top, outline.right - outline.left,
                         outline.bottom - outline.top, true);
        }
    }
    if (display != nullptr) display->LockDisplay(0);
    return true;
}
