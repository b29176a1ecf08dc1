/*
 * Checks the map timer, the resource counters and the info box drawn over the map, through the
 * state they leave behind rather than through pixels. Tests that need a view first reset the
 * fakes, then create the view, and delete it at the end, because the displays keep their state in
 * the view and in the global map state. The timer follows the game clock, which the test sets by
 * hand, and acts only when ticked. The info box closes by the platform clock, and only when it is
 * drawn.
 */
#include "map/displays/on_map_displays.h"

#include <gtest/gtest.h>

#include "frame/clock/game_clock.h"
#include "frontend/options/options_writer.h"
#include "map/map_state.h"
#include "platform/clock/clock.h"
#include "tests/map/map_fakes.h"
#include "world/sides/local_side.h"
#include "world/sides/side_records.h"

namespace {

// The input is in milliseconds. The five glyphs are tens and units of the minutes, a separator
// (11), then tens and units of the seconds; -1 leaves the first place blank. 65000 ms is 1:05,
// giving -1, 1, 11, 0, 5.
TEST(MapTimer, GlyphsLeaveOutALeadingZeroAndCapAt99Minutes) {
    using G = std::array<int, 5>;
    EXPECT_EQ(MapTimerGlyphs(65000), (G{-1, 1, 11, 0, 5}));
    EXPECT_EQ(MapTimerGlyphs(0), (G{-1, 0, 11, 0, 0}));
    EXPECT_EQ(MapTimerGlyphs(99 * 60000), (G{9, 9, 11, 0, 0}));
    // 720999 ms still reads 12:00, since a started second is dropped and not rounded up.
    EXPECT_EQ(MapTimerGlyphs(12 * 60000 + 999), (G{1, 2, 11, 0, 0}));
}

TEST(MapTimer, RunsOnTheGameClockAndRaisesItsFlagOnce) {
    fakes::Reset();
    MapView* view = CreateMapView(0, 0, 1024, 768, 0, 0, 1024, 624, 64, 64);
    ASSERT_NE(view, nullptr);
    SetGameClock(1000);
    // The start time is given in seconds while the duration is kept in milliseconds: 100000 s is
    // cut to 5940 s.
    StartMapTimer(100000, -1);
    EXPECT_EQ(GetMapTimerDuration(), 5940u * 1000) << "at most 99 minutes";
    EXPECT_EQ(view->mapTimer.box.x, 1024 - 70);

    // Starting again replaces the running timer and counts from the current game clock, 1000.
    StartMapTimer(65, 7);
    EXPECT_EQ(MapTimerGlyphs(GetMapTimerDuration() - GetMapTimerElapsed()),
              (std::array<int, 5>{-1, 1, 11, 0, 5}));
    SetGameClock(1000 + 64000);
    MapTimerTick();
    EXPECT_TRUE(IsMapTimerRunning());
    EXPECT_EQ(GetMapTimerElapsed(), 64000u);
    EXPECT_TRUE(fakes::raisedFlags.empty());
    // The timer ends once the elapsed time equals the duration, not one tick later.
    SetGameClock(1000 + 65000);
    MapTimerTick();
    EXPECT_FALSE(IsMapTimerRunning());
    // A tick after the end must not raise flag 7 a second time.
    SetGameClock(1000 + 70000);
    MapTimerTick();
    EXPECT_EQ(fakes::raisedFlags, std::vector<int>{7}) << "raised once";
    DeleteMapView();
}

TEST(ResourceCounters, DigitsAndPositionsFollowTheLayout) {
    EXPECT_EQ(CountDigits(7), 1);
    EXPECT_EQ(CountDigits(12345), 5);
    EXPECT_EQ(CountDigits(0), 1);
    fakes::Reset();
    MapView* view = CreateMapView(0, 0, 1024, 768, 0, 0, 1024, 624, 64, 64);
    // Until the layout is set, the 800 positions apply; then those of the screen width.
    EXPECT_EQ(ResourceCounterBox(view, 0).x, 575);
    SetResourceCounterLayout(4);
    EXPECT_EQ(ResourceCounterBox(view, 0).x, 799);
    EXPECT_EQ(ResourceCounterBox(view, 3).x, 964);
    SetResourceCounterLayout(5);
    EXPECT_EQ(ResourceCounterBox(view, 2).y, 51);
    DeleteMapView();
}

// A price paid redraws the counter of what was paid (gold, metal, stone, crystal from the left):
// the stock and the counter that shows it are kept in two orders, and a mix-up leaves a counter
// showing what the side no longer holds.
TEST(ResourceCounters, PayingAResourceRedrawsTheCounterThatShowsIt) {
    fakes::Reset();
    MapView* view = CreateMapView(0, 0, 1024, 768, 0, 0, 1024, 624, 64, 64);
    ASSERT_NE(view, nullptr);
    SetResourceCounterLayout(4);
    const struct {
        int resource, counter;
    } cases[] = {{ResourceGold, 0}, {ResourceMetal, 1}, {ResourceStone, 2}, {ResourceCrystal, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "resource " << c.resource);
        // Each case starts with an empty dirty list, so the single rectangle found below comes
        // from this payment alone.
        view->fullRedraw = 0;
        view->dirtyCount = 0;
        view->dirtyValid.fill(0);
        int16_t amounts[4] = {};
        amounts[c.resource] = 1;
        SpendPlayerResources(LocalSide(), amounts);
        ASSERT_EQ(view->dirtyCount, 1);
        const DirtyRect& r = view->dirtyRects[0];
        for (int k = 0; k < 4; ++k) {
            const DisplayBox b = ResourceCounterBox(view, k);
            // A counter is covered only when its whole box lies inside the rectangle. Checking all
            // four also catches a redraw that spans several counters.
            const bool covered = r.left <= b.x && r.right >= b.x + b.width && r.top <= b.y &&
                                 r.bottom >= b.y + b.height;
            EXPECT_EQ(covered, k == c.counter) << "counter " << k;
        }
    }
    DeleteMapView();
}

TEST(InfoBox, LinesAndLabelAreCutAndTheBoxHidesLater) {
    fakes::Reset();
    SetTooltipLevel(2);
    MapView* view = CreateMapView(0, 0, 800, 600, 0, 0, 800, 456, 64, 64);
    const std::string longLine(400, 'x');
    ShowInfoBox(7, longLine.c_str(), nullptr, "c", nullptr, "e", 1, 2);
    const InfoBox& box = view->infoBox;
    EXPECT_EQ(box.shown, 1);
    EXPECT_EQ(box.box.x, 70);
    EXPECT_EQ(box.lines[0].size(), 255u);
    // A null line becomes an empty string.
    EXPECT_EQ(box.lines[1], "");
    EXPECT_EQ(box.lines[4], "e");
    EXPECT_LE(box.label.size(), 31u);
    // This only notes a closing time; the box itself is taken down by a later draw.
    HideInfoBoxLater();
    EXPECT_NE(GetMapState().infoBoxCloseTime, 0u);
    // At tooltip level 1 the box is not shown at all.
    SetTooltipLevel(1);
    ShowInfoBox(8, "a", "b", "c", "d", "e", 0, 0);
    EXPECT_EQ(view->infoBox.shown, 0);
    DeleteMapView();
}

TEST(InfoBox, APendingCloseTakesEffectAtTheFirstFrameAfterItsDelay) {
    fakes::Reset();
    // A local clock makes the delay exact: the box is still shown after 2199 ms and gone after
    // 2201 ms.
    tess::clock::ManualClock clock(50000);
    tess::clock::InstallClock(&clock);
    SetTooltipLevel(2);
    MapView* view = CreateMapView(0, 0, 800, 600, 0, 0, 800, 456, 64, 64);
    ShowInfoBox(3, "a", "b", "c", "d", "e", 0, 0);
    HideInfoBoxLater();
    clock.Advance(2199);
    DrawInfoBox(-1, -1, -1, -1);
    EXPECT_EQ(view->infoBox.shown, 1);
    clock.Advance(2);
    DrawInfoBox(-1, -1, -1, -1);
    EXPECT_EQ(view->infoBox.shown, 0);
    // Zero means that no close is pending.
    EXPECT_EQ(GetMapState().infoBoxCloseTime, 0u);
    DeleteMapView();
    // The clock lives on this test's stack, so it must be uninstalled before the test returns.
    tess::clock::InstallClock(nullptr);
}

}  // namespace
