// Scrolling the battle view, the pause and the rubber band's rectangle. The display is the test's
// own 800 x 600 one (its GetDisplay comes first on the link line and replaces the game library's).
#include "battlescreen/view/view_scroll.h"

#include <gtest/gtest.h>

#include "audio/sound/positional_sound.h"
#include "battlescreen/battle_screen_state.h"
#include "frame/clock/game_clock.h"
#include "graphics/display/display.h"
#include "map/view/map_view.h"
#include "records/options_record.h"
#include "tests/world/world_builder.h"

Display* GetDisplay() {
    static Display* display = [] {
        auto* d = new Display();
        d->SetDisplayState(255, 1, 800, 600, 16);
        return d;
    }();
    return display;
}

namespace {

TEST(BattleView, TheBandRectangleSpansBothCornersInclusively) {
    ResetBattleScreenState();
    BattleScreenState& s = GetBattleScreenState();
    int16_t x = 0, y = 0, w = 0, h = 0;
    s.dragStartX = 10, s.dragStartY = 20, s.dragEndX = 4, s.dragEndY = 30;
    EXPECT_FALSE(GetDragRect(x, y, w, h)) << "not moved yet";
    s.dragArmed = s.dragMoved = 1;
    EXPECT_TRUE(IsDragSelecting());
    ASSERT_TRUE(GetDragRect(x, y, w, h));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 11);
    s.dragEndX = 10, s.dragEndY = 20;
    EXPECT_FALSE(GetDragRect(x, y, w, h)) << "a band on one point";
    CancelDragSelection();
    EXPECT_FALSE(IsDragSelecting());
    EXPECT_EQ(s.dragArmed, 0);
}

// Pausing mutes the effects without touching the options' volume, so an options file written while
// paused keeps the volume, and a volume chosen while paused is what the resume plays at.
TEST(BattleView, PauseMutesTheEffectsButKeepsTheOptionsVolume) {
    ResetBattleScreenState();
    OptionsRecord& o = GetProgramOptions().options;
    o.soundVolume = 90;
    o.gameSpeed = 3;  // start-up speed 4
    SetGameSpeed(2);

    TogglePause(0);
    EXPECT_EQ(GetGameSpeed(), 0);
    EXPECT_EQ(o.soundVolume, 90);
    EXPECT_EQ(GetEffectsVolume(), 0);
    o.soundVolume = 30;  // chosen in the options while paused
    TogglePause(0);
    EXPECT_EQ(GetGameSpeed(), 2);
    EXPECT_EQ(GetEffectsVolume(), 30);

    // The speed keys brought the speed to 0 without a pause: the start-up speed comes back.
    ResetBattleScreenState();
    SetGameSpeed(0);
    TogglePause(0);
    EXPECT_EQ(GetGameSpeed(), 4);
    SetGameSpeed(3);
}

TEST(BattleView, TheTickScrollsByEdgesAndCornersButNotWhileDragging) {
    ResetBattleScreenState();
    world_test::WorldBuilder world(64);
    MapView* view = GetMapView();
    view->mapLoaded = 1;
    view->viewCellsWide = 25;
    view->viewCellsHigh = 19;
    view->viewWidth = 800;
    view->viewHeight = 456;
    GetProgramOptions().options.scrollSpeed = 2;
    const struct {
        int x, y, dx, dy;
    } cases[] = {
        {0, 0, -2, -2}, {799, 300, 2, 0}, {400, 599, 0, 2}, {1, 1, 0, 0}, {798, 598, 0, 0}};
    for (const auto& c : cases) {
        view->originX = view->pendingOriginX = 20;
        view->originY = view->pendingOriginY = 20;
        ScrollStepForTick(c.x, c.y);
        EXPECT_EQ(view->pendingOriginX, 20 + c.dx) << c.x << "," << c.y;
        EXPECT_EQ(view->pendingOriginY, 20 + c.dy) << c.x << "," << c.y;
    }
    // A wall chain being laid out scrolls one cell at a time; a band being dragged not at all.
    view->pendingOriginX = view->pendingOriginY = 20;
    GetBattleScreenState().wallChainActive = 1;
    ScrollStepForTick(0, 0);
    EXPECT_EQ(view->pendingOriginX, 19);
    GetBattleScreenState().dragMoved = 1;
    ScrollStepForTick(0, 0);
    EXPECT_EQ(view->pendingOriginX, 19);
    ResetBattleScreenState();
}

}  // namespace
