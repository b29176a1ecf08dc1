// The cursor choice that the screens share and the paint hook without a battle, on the real
// display with the sample cursors.
#include "interface/screen_handlers.h"

#include <gtest/gtest.h>

#include "graphics/display/display.h"
#include "graphics/display/mouse_cursor.h"
#include "interface/interface_system.h"
#include "program/main_loop.h"
#include "sample/graphics/cursor_sample.h"
#include "sample/interface/sample_interface.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/interface/interface_fixture.h"

namespace {

// Cursor and paint cases share one set-up: the display and sample cursors start first, then the
// interface, its front-end screen and the test page. After hands one event straight to the screen
// handler and reads back the cursor number requested from the display, so a result depends on the
// hover switch and on the events sent earlier in the same case.
class ScreenHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        CatalogueWriter writer;
        AddSampleCursors(writer);
        ASSERT_TRUE(fixture_.Start(writer, 1)) << fixture_.Failure();
        ASSERT_TRUE(CreateInterfaceSystem());
        InterfaceTables tables;
        InterfaceLoadError error;
        ASSERT_TRUE(BuildTables(SampleInterface(), tables, error)) << error.detail;
        ui_ = GetInterfaceSystem();
        ASSERT_TRUE(ui_->InitWithTables(std::move(tables), InterfacePaintHook));
        ASSERT_TRUE(ui_->OpenScreen(0, FrontEndScreenHandler));
        // The test page at (200, 150): its button 503 at (320, 230), 160 x 32.
        ASSERT_TRUE(ui_->OpenWindow(SampleTestPageWindow, 200, 150, 100, nullptr));
        ASSERT_TRUE(ui_->SetControlState(SampleTestPageWindow, 503, 0, state::Normal));
    }
    void TearDown() override {
        // The hover switch is not part of the fixture, and one case turns it off; turning it on
        // here keeps that from reaching the next case.
        SetHoverCursorEnabled(1);
        DeleteInterfaceSystem();
    }
    int32_t After(uint32_t code, int32_t x, int32_t y) {
        InterfaceEvent e;
        e.code = code;
        e.x = x;
        e.y = y;
        FrontEndScreenHandler(&e);
        return fixture_.display().Cursor().requested;
    }

    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
    InterfaceSystem* ui_ = nullptr;
};

// The steps depend on their order. A press that began on the button keeps cursor 3 even at (50,
// 50), until the release there gives 4; a press that began on the backdrop stays at 4.
TEST_F(ScreenHandlers, CursorFollowsClickableControlsAndPresses) {
    SetHoverCursorEnabled(1);
    const struct {
        const char* what;
        uint32_t code;
        int32_t x, y, cursor;
    } steps[] = {
        {"over the button", ev::Move, 330, 240, 2},
        {"over the backdrop", ev::Move, 50, 50, 4},
        {"pressed on the button", ev::LeftDown, 330, 240, 3},
        {"held and moved away", ev::Move, 50, 50, 3},
        {"released", ev::LeftUp, 50, 50, 4},
        {"pressed on the backdrop", ev::LeftDown, 50, 50, 4},
        {"a tick over the button", ev::Tick, 330, 240, 2},
    };
    for (const auto& s : steps) EXPECT_EQ(After(s.code, s.x, s.y), s.cursor) << s.what;
    // The last press in the table has no release of its own, so this one ends it.
    After(ev::LeftUp, 50, 50);
}

// The move over the backdrop first sets cursor 4. With the switch off, the same move and press
// that gave 2 and 3 above must leave that 4 standing.
TEST_F(ScreenHandlers, HoverCursorsOffLeaveTheCursorAlone) {
    SetHoverCursorEnabled(1);
    ASSERT_EQ(After(ev::Move, 50, 50), 4);
    SetHoverCursorEnabled(0);
    EXPECT_EQ(After(ev::Move, 330, 240), 4);
    EXPECT_EQ(After(ev::LeftDown, 330, 240), 4);
    After(ev::LeftUp, 330, 240);
}

TEST_F(ScreenHandlers, PanelPaintsWithoutABattleDrawNothing) {
    for (const int32_t paint : {TextPopupHighlightPaint, 21087, 21019, 21476}) {
        // The paint code goes in the first word.
        const int32_t record[PaintRecordWords] = {paint, 0, 0, 0, 0, 0, 800, 150, 0, 0, 800, 150};
        EXPECT_EQ(InterfacePaintHook(record), 0) << paint;
    }
}

}  // namespace
