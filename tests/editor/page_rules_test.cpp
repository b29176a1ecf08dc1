// The page switch's rules: what closes, what opens and which page is shown after each request,
// with and without a map.
#include "editor/pages/page_rules.h"

#include <gtest/gtest.h>

namespace {

// The current page is an argument of every call and the answer comes back as a plan, so the rows
// need no open window and none depends on the row before it.
TEST(EditorPageRules, EachRequestClosesOpensAndShowsTheRightPage) {
    // The rows fill this by position: the label, four inputs, then the expected plan. Two
    // neighbouring bools or numbers swapped here or in a row still compile and only change what is
    // checked.
    struct Case {
        const char* what;
        int16_t current, requested;
        bool force, map;
        bool ignored;
        int32_t closeWindow;
        bool closeSlides;
        int closeMode;
        bool rebuild, remark;
        int16_t page;
        int32_t openWindow;
        int openMode;
    };
    // In the plan, window 0 means none and display mode -1 means no mode is asked for. Terrain to
    // sites (0 to 1) closes 283 with mode 1 and opens 307 with -1, so the grid stays; terrain to
    // units (0 to 2) closes the same way but opens 99 with mode 0, which removes it. Without a
    // map, a request for page 2 from page 9 closes 83 and opens 83 again, while page 4 is kept as
    // the page with nothing opened.
    const Case cases[] = {
        {"the start opens the file page", 9, 9, true, false, false, 0, false, -1, false, false, 9,
         83, 0},
        {"the tab of the page shown does nothing", 0, 0, false, true, true, 0, false, -1, false,
         false, 0, 0, -1},
        {"file page to terrain: at once, then the grid", 9, 0, false, true, false, 83, false, 0,
         false, false, 0, 283, 1},
        {"terrain to sites keeps the grid and rebuilds the costs", 0, 1, false, true, false, 283,
         true, 1, true, true, 1, 307, -1},
        {"terrain to units removes the grid", 0, 2, false, true, false, 283, true, 1, true, false,
         2, 99, 0},
        {"leaving the items page marks the objects again", 12, 3, false, true, false, 231, true, 0,
         false, true, 3, 109, 0},
        {"a page that needs a map falls back to the file page, shown again", 9, 2, false, false,
         false, 83, false, 0, false, false, 9, 83, 0},
        {"the sites page without a map marks the objects too", 9, 1, false, false, false, 83, false,
         0, false, true, 9, 83, 0},
        {"the events page without a map keeps its number", 9, 4, false, false, false, 83, false, 0,
         false, false, 4, 0, -1},
        {"leaving the editor closes the page", 5, -1, false, true, false, 87, true, 0, false, false,
         -1, 0, -1},
        {"a page dialog has no window to close", 10, 7, false, true, false, 0, false, -1, false,
         false, 7, 119, 0},
        {"a number beyond the pages opens nothing", 6, 13, false, true, false, 190, true, 0, false,
         false, 13, 0, -1},
    };
    // An ignored request has its other fields compared too, so its plan must still hold 0, false
    // and -1 there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PageSwitchPlan p = PlanPageSwitch(c.current, c.requested, c.force, c.map);
        EXPECT_EQ(p.ignored, c.ignored);
        EXPECT_EQ(p.closeWindow, c.closeWindow);
        EXPECT_EQ(p.closeSlides, c.closeSlides);
        EXPECT_EQ(p.closeDisplayMode, c.closeMode);
        EXPECT_EQ(p.rebuildPathCosts, c.rebuild);
        EXPECT_EQ(p.remarkObjects, c.remark);
        EXPECT_EQ(p.page, c.page);
        EXPECT_EQ(p.openWindow, c.openWindow);
        EXPECT_EQ(p.openDisplayMode, c.openMode);
    }
}

}  // namespace
