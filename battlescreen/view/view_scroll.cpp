/*
 * Moves the battle view, pauses the game and answers questions about the drag rectangle, all
 * through the shared BattleScreenState. Both scroll functions take a step size, turn an edge touch
 * into an offset and hand SetViewScroll the current origin plus that offset. EdgeScrollTick then
 * applies the pending scroll, which ScrollStepForTick does not do itself. A moved drag holds back
 * scrolling in both until CancelDragSelection clears it.
 */
#include "battlescreen/view/view_scroll.h"

#include <cstdlib>

#include "audio/sound/positional_sound.h"
#include "battlescreen/battle_screen_state.h"
#include "frame/clock/game_clock.h"
#include "frame/system/program_instance.h"
#include "frame/texts/string_table.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "map/messages/map_overlays.h"
#include "map/terrain/terrain_draw.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/clock/clock.h"
#include "platform/window/window.h"
#include "records/options_record.h"
#include "soundevents/ambience/ambience.h"

namespace w = tess::window;

namespace {

// Base index of the speed texts: the current speed is added to it, so 0 (paused) picks string 88
// and speed 3 picks string 91.
inline constexpr int32_t PausedText = 88;
inline constexpr int32_t PauseMessageSeconds = 3;

BattleScreenState& ScrollScreen() {
    return GetBattleScreenState();
}

w::WindowSystem* Windows() {
    return GetProgramWindows();
}

// While wallChainActive is set the step is 1, whatever scroll speed the options hold.
int32_t ScrollStep() {
    return ScrollScreen().wallChainActive
               ? 1
               : static_cast<int32_t>(GetProgramOptions().options.scrollSpeed);
}

// The view can scroll: a loaded map on a display that shows it.
MapView* ScrollableView(Display*& display) {
    MapView* view = GetMapView();
    display = GetDisplay();
    if (view == nullptr || !IsMapLoaded(view) || display == nullptr || display->IsBlackedOut())
        return nullptr;
    return view;
}

// The edge rule at (x, y): the outermost pixel row or column of the screen scrolls by s, a corner
// diagonally. True when an edge applied.
bool EdgeOffset(const Display& display, int32_t x, int32_t y, int32_t s, int32_t& dx, int32_t& dy) {
    bool applied = false;
    if (x <= 0) dx -= s, applied = true;
    if (y <= 0) dy -= s, applied = true;
    if (x >= display.GetScreenWidth() - 1) dx += s, applied = true;
    if (y >= display.GetScreenHeight() - 1) dy += s, applied = true;
    return applied;
}

void AfterScroll(MapView* view) {
    ApplyPendingScroll(view);
    AnimateTerrainTiles(view, tess::clock::TimeGetTime());
    if (AnimationManager* animations = GetAnimationManager()) animations->PurgeIdleAnimations();
}

}  // namespace

void EdgeScrollTick() {
    const int32_t s = ScrollStep();
    Display* display = nullptr;
    MapView* view = ScrollableView(display);
    if (view == nullptr) return;
    // A moved drag skips just the edge test; AfterScroll below still runs, so tile animation goes
    // on.
    if (!ScrollScreen().dragMoved) {
        // The pointer inside the window: in a window the client area's own outermost pixel
        // scrolls, and the pointer is never held inside it.
        int32_t x = -1, y = -1;
        // Without this flag a failed query would leave the point at (-1, -1), which EdgeOffset
        // takes for the top left corner, and the view would drift.
        bool known = false;
        if (w::WindowSystem* windows = Windows()) {
            int32_t ox = 0, oy = 0;
            if (windows->GetCursorPos(x, y) &&
                windows->GetClientOrigin(display->GetMainWindow(), ox, oy)) {
                // From desktop to client coordinates: with the client origin at (100, 50), a
                // pointer at (100, 300) becomes (0, 250) and scrolls left.
                x -= ox;
                y -= oy;
                known = true;
            }
        }
        int32_t dx = 0, dy = 0;
        if (known && EdgeOffset(*display, x, y, s, dx, dy)) {
            SetViewScroll(view, GetViewOriginX(view, 0) + dx, GetViewOriginY(view, 0) + dy);
        }
    }
    AfterScroll(view);
}

void ScrollStepForTick(int32_t x, int32_t y) {
    if (ScrollScreen().dragMoved) return;
    const int32_t s = ScrollStep();
    Display* display = nullptr;
    MapView* view = ScrollableView(display);
    if (view == nullptr) return;
    int32_t dx = 0, dy = 0;
    bool applied = EdgeOffset(*display, x, y, s, dx, dy);
    if (w::WindowSystem* windows = Windows()) {
        const struct {
            uint32_t key;
            int32_t x, y;
        } arrows[] = {
            {w::VK_UP, 0, -1}, {w::VK_DOWN, 0, 1}, {w::VK_LEFT, -1, 0}, {w::VK_RIGHT, 1, 0}};
        for (const auto& a : arrows) {
            if (!windows->IsKeyHeld(a.key)) continue;
            // Keys add to the edge offset: the right arrow held at the right edge moves by 2 * s,
            // while left and right together cancel out.
            dx += a.x * s;
            dy += a.y * s;
            applied = true;
        }
    }
    if (applied) SetViewScroll(view, GetViewOriginX(view, 0) + dx, GetViewOriginY(view, 0) + dy);
}

// Speed 0 is itself the paused state, so the branch is chosen from the game speed and not from a
// separate flag.
void TogglePause(uint8_t showMessage) {
    BattleScreenState& s = ScrollScreen();
    const int16_t speed = GetGameSpeed();
    if (speed != 0) {
        // Must be stored before the speed is set to 0, as resuming reads it back.
        s.savedGameSpeed = static_cast<uint16_t>(speed);
        SetGameSpeed(0);
        // The options keep their effect volume (a file written now stores it); the sounds are
        // muted through the pause flag of the volume table instead.
        SetEffectsPausedMute(1);
    } else {
        // A speed brought to 0 by the speed keys saved nothing: the start-up speed comes back.
        int16_t resumed = static_cast<int16_t>(s.savedGameSpeed);
        if (resumed < 1 || resumed > 5)
            resumed = static_cast<int16_t>(GetProgramOptions().options.gameSpeed + 1);
        if (resumed < 1 || resumed > 5) resumed = 3;
        SetGameSpeed(resumed);
        SetEffectsPausedMute(0);
    }
    // Comes after the mute flag has changed in either branch, so that the table is built with the
    // new flag.
    BuildDistanceVolumeTable();
    UpdateAmbientSounds();
    if (showMessage) {
        SetScreenMessageText(GetString(PausedText + GetGameSpeed(), nullptr, 0), -1);
        ShowScreenMessage(2, PauseMessageSeconds, -1, -1);
    }
}

void TogglePauseWithMessage() {
    TogglePause(1);
}

bool IsDragSelecting() {
    return ScrollScreen().dragMoved != 0;
}

bool GetDragRect(int16_t& x, int16_t& y, int16_t& width, int16_t& height) {
    const BattleScreenState& s = ScrollScreen();
    // A band dragged back onto its starting point yields no rectangle, though IsDragSelecting
    // still returns true. The outputs are left untouched on false.
    if (!s.dragMoved || (s.dragStartX == s.dragEndX && s.dragStartY == s.dragEndY)) return false;
    x = static_cast<int16_t>(s.dragStartX < s.dragEndX ? s.dragStartX : s.dragEndX);
    y = static_cast<int16_t>(s.dragStartY < s.dragEndY ? s.dragStartY : s.dragEndY);
    // Both end pixels belong to the band: a drag from 14 to 10 gives x = 10 and width 5.
    width = static_cast<int16_t>(std::abs(s.dragStartX - s.dragEndX) + 1);
    height = static_cast<int16_t>(std::abs(s.dragStartY - s.dragEndY) + 1);
    return true;
}

void CancelDragSelection() {
    ScrollScreen().dragArmed = 0;
    ScrollScreen().dragMoved = 0;
}
