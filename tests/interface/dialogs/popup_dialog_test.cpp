// The dialog slot, the shared helpers, the hint box and the message, confirm and battle message
// dialogs, drawn on the real display in memory.
#include <gtest/gtest.h>

#include "battlescreen/screen/battle_screen.h"
#include "dialogs/battle/message_dialogs.h"
#include "graphics/display/display.h"
#include "messages/dispatch/start_sync.h"
#include "messages/dispatch/start_sync_services.h"
#include "records/tooltip_level.h"
#include "scenario/outcome/battle_outcome.h"
#include "tests/interface/dialogs/dialog_fixture.h"
#include "world/units/unit.h"

namespace {

using dialogtest::DialogTest;
using dialogtest::Sent;

// Shared by the tests in this file that create a CountedDialog, so a test that reads it must set
// it to 0 first.
int g_destroyed = 0;
// A plain 50 by 40 dialog whose destructor counts, which makes it visible when the slot or a
// caller gives up ownership.
struct CountedDialog : PopupDialog {
    CountedDialog(int32_t x = 100, int32_t y = 100) : PopupDialog(50, 40, x, y) {}
    ~CountedDialog() override { ++g_destroyed; }
};

TEST_F(DialogTest, TheSlotOwnsOneDialog) {
    ASSERT_EQ(fixture_.display().GetScreenWidth(), 800);
    g_destroyed = 0;
    CountedDialog* first = Install<CountedDialog>();
    auto second = std::make_unique<CountedDialog>();
    CountedDialog* raw = second.get();
    // The slot is taken, so ownership comes back in a temporary pointer. That temporary dies at
    // the end of this check, which is why the count is already 1 two lines below, while the first
    // dialog is still alive.
    EXPECT_EQ(SetMapCursorObject(view_, std::move(second)).get(), raw) << "refused, handed back";
    EXPECT_EQ(Installed(), first);
    EXPECT_EQ(g_destroyed, 1) << "the refused one was destroyed by its owner, the caller";
    ClearMapCursorObject(view_);
    EXPECT_EQ(Installed(), nullptr);
    EXPECT_EQ(g_destroyed, 2);
    ClearMapCursorObject(view_);  // nothing installed: nothing happens
    Install<CountedDialog>();
    DeleteMapView();
    // The view is gone after DeleteMapView, so the fixture's pointer to it must not be kept.
    view_ = nullptr;
    EXPECT_EQ(g_destroyed, 3) << "the end of the battle destroys the installed dialog";
}

TEST_F(DialogTest, DefaultPlaceByWidthAndEdges) {
    // The place used when x and y are both -1, by screen width. 800 and 640 share one place, so
    // the position does not shrink further with the narrower screen.
    for (const auto& [w, x, y] : {std::tuple{1600, 1084, 420},
                                  {1280, 924, 332},
                                  {1024, 684, 120},
                                  {800, 460, 40},
                                  {640, 460, 40}}) {
        // Only the view's idea of the width changes; the display itself stays as it was.
        view_->screenWidth = w;
        PopupDialog d(100, 50, -1, -1);
        EXPECT_EQ(d.x, x) << w;
        EXPECT_EQ(d.y, y) << w;
    }
    // Given coordinates are used as they are. The area is half open: 100 pixels from x 10 end at
    // 109, and 50 from y 20 end at 69.
    PopupDialog d(100, 50, 10, 20);
    EXPECT_TRUE(d.Contains(10, 20));
    EXPECT_TRUE(d.Contains(109, 69));
    EXPECT_FALSE(d.Contains(110, 20)) << "right edge is outside";
    EXPECT_FALSE(d.Contains(10, 70)) << "bottom edge is outside";
}

TEST_F(DialogTest, TextButtonLooks) {
    const uint16_t light = Rgb(200, 165, 70), dark = Rgb(54, 12, 5);
    struct Case {
        int32_t look;
        uint16_t topLeft, bottomRight, inside;
    };
    // Look 1 differs from look 0 only in its lighter inside. Look 2 keeps the inside of look 0 but
    // swaps the light and dark edges, so the button seems pushed in.
    const Case cases[] = {{0, light, dark, Rgb(140, 80, 30)},
                          {1, light, dark, Rgb(150, 90, 40)},
                          {2, dark, light, Rgb(140, 80, 30)}};
    for (const Case& c : cases) {
        // Clearing to 0 makes an undrawn pixel tell itself apart from the button's colours, and
        // removes the button of the previous case.
        fixture_.FillPicture(0, 0);
        DrawTextButton(c.look, 100, 100, 128, 25, "");
        EXPECT_EQ(Pixel(100, 100), c.topLeft) << c.look;
        // The last pixel inside: 100 + 128 - 1 = 227 across and 100 + 25 - 1 = 124 down.
        EXPECT_EQ(Pixel(227, 124), c.bottomRight) << c.look;
        EXPECT_EQ(Pixel(101, 101), c.inside) << c.look;
        EXPECT_EQ(Pixel(228, 125), 0) << "nothing beyond the button";
    }
    fixture_.FillPicture(0, 0);
    DrawTextButton(3, 100, 100, 128, 25, "");
    EXPECT_EQ(Pixel(100, 100), 0) << "other looks draw nothing";
}

TEST_F(DialogTest, TooltipCheckAndSharedTick) {
    SetTooltipLevel(2);
    CountedDialog d;
    InterfaceEvent e = At(ev::Tick, 120, 120);
    // 5000 is later than the refresh time of 1000, so the next refresh is set a second ahead, to
    // 6000. The tick at 5500 comes too early and must leave it alone.
    e.time = 5000;
    uint32_t next = 1000;
    EXPECT_FALSE(SharedDialogTick(d, e, next));
    EXPECT_EQ(next, 6000u);
    e.time = 5500;
    SharedDialogTick(d, e, next);
    EXPECT_EQ(next, 6000u) << "not yet later than the refresh time";
}

// --- the hint box ------------------------------------------------------------------------------

TEST(HintParser, ReadsWhatMatchesAndZeroesTheRest) {
    struct Case {
        const char* text;
        HintSpec expected;
    };
    // Parsing stops at the first part that does not match. With Corner(x) the 10 and 20 already
    // read are kept, but To(1,2) and the words are dropped although they are well formed. A
    // missing closing quote is accepted, and so is a space before a number.
    const Case cases[] = {
        {"At(10,20) Corner(3) To(200,40) \"Build here\"", {10, 20, 3, 200, 40, "Build here"}},
        {"At(10,20) Corner(3) To(200,40) \"no closing quote",
         {10, 20, 3, 200, 40, "no closing quote"}},
        {"At( -5,7) Corner(1) To(0,0) \"x\"", {-5, 7, 1, 0, 0, "x"}},
        {"At(10,20) Corner(x) To(1,2) \"words\"", {10, 20, 0, 0, 0, ""}},
        {"nonsense", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const HintSpec h = ParseHintSpec(c.text);
        EXPECT_EQ(h.atX, c.expected.atX) << c.text;
        EXPECT_EQ(h.atY, c.expected.atY) << c.text;
        EXPECT_EQ(h.corner, c.expected.corner) << c.text;
        EXPECT_EQ(h.toX, c.expected.toX) << c.text;
        EXPECT_EQ(h.toY, c.expected.toY) << c.text;
        EXPECT_EQ(h.words, c.expected.words) << c.text;
    }
    const std::string longText = "At(1,2) Corner(0) To(3,4) \"" + std::string(400, 'w') + "\"";
    // Words are cut at 255 characters, here from 400.
    EXPECT_EQ(ParseHintSpec(longText).words.size(), 255u);
}

TEST_F(DialogTest, HintBoxSizeLineAndDrawing) {
    CountedDialog* d = Install<CountedDialog>(100, 100);
    // The size is enlarged before the hint is parsed, as the box is laid out against the dialog's
    // width.
    d->width = 300;
    d->height = 200;
    // 24 characters of 8 pixels: two lines within 150 pixels.
    ParseHintPanelText(*d, "At(10,20) Corner(3) To(200,40) \"one two three four five six\"");
    EXPECT_EQ(d->hintShown, 1);
    EXPECT_EQ(d->hintWidth, 160);
    EXPECT_EQ(d->hintHeight, 48);
    // Corner 3 starts the line at the bottom right pixel of the hint box: 10 + 160 - 1 = 169 and
    // 20 + 48 - 1 = 67. The end is taken straight from To(200,40). Both are counted from the
    // dialog's corner.
    EXPECT_EQ(d->arrowX1, 169);
    EXPECT_EQ(d->arrowY1, 67);
    EXPECT_EQ(d->arrowX2, 200);
    EXPECT_EQ(d->arrowY2, 40);

    // A grey ground, so that the black inside of the box cannot be mistaken for pixels that were
    // never drawn.
    fixture_.FillPicture(0, Rgb(80, 80, 80));
    DrawHintPanel(*d, -1, -1, -1, -1);
    // Screen positions add the dialog's corner at 100,100: the box starts at 110,120 and the line
    // ends at 300,140.
    EXPECT_EQ(Pixel(110, 120), Rgb(0, 255, 0)) << "green border";
    EXPECT_EQ(Pixel(115, 160), 0) << "black inside";
    EXPECT_EQ(Pixel(300, 140), Rgb(0, 255, 0)) << "the line's end";
    EXPECT_EQ(Pixel(109, 120), Rgb(80, 80, 80));

    HideHintPanel(*d);
    EXPECT_EQ(d->hintShown, 0);
    fixture_.FillPicture(0, 0);
    DrawHintPanel(*d, -1, -1, -1, -1);
    EXPECT_EQ(Pixel(110, 120), 0) << "a hidden hint draws nothing";
}

// --- message boxes ---------------------------------------------------------------------------

TEST_F(DialogTest, MessageBoxHaltsTheBattleAndKeepOpenSwallowsEverything) {
    MessageDialog* box = Install<MessageDialog>(nullptr, 1, 330, 160);
    EXPECT_EQ(box->kind, 12);
    EXPECT_EQ(box->x, (800 - 330) / 2);
    EXPECT_EQ(box->y, (450 - 160) / 2);
    // The run state is 0 while the box is open and goes back to 2 when it is removed, whichever
    // way that happens.
    EXPECT_EQ(GetGameRunState(), 0);
    InterfaceEvent esc = At(ev::Key, 0, 0, key::Escape);
    InterfaceEvent down = At(ev::Press, box->x + 5, box->y + 5);
    InterfaceEvent up = At(ev::Click, box->x + 5, box->y + 5);
    // With keepOpen the events are reported as handled but change nothing, so they cannot reach
    // whatever lies behind the box.
    EXPECT_TRUE(box->OnKey(&esc));
    EXPECT_TRUE(box->OnButtonDown(&down));
    EXPECT_TRUE(box->OnButtonUp(&up));
    EXPECT_EQ(Installed(), box) << "keepOpen: only other code removes it";
    DismissMessageDialog(Installed());
    EXPECT_EQ(Installed(), nullptr);
    EXPECT_EQ(GetGameRunState(), 2);

    // Without keepOpen a click closes it and returns the panel to the selection.
    box = Install<MessageDialog>(nullptr, 0, 330, 160);
    // The events made for the first box still fit, because this one has the same size and so the
    // same centred place.
    EXPECT_TRUE(box->OnButtonDown(&down));
    EXPECT_TRUE(box->OnButtonUp(&up));
    EXPECT_EQ(Installed(), nullptr);
    EXPECT_EQ(GetGameRunState(), 2);
}

TEST_F(DialogTest, OutcomeBoxLetsTheBattleRunAndEndsWithAClickOrEsc) {
    for (const char* code : {"EZDV", "EZDD"}) {
        SCOPED_TRACE(code);
        BattleOutcomeBox* box = Install<BattleOutcomeBox>(code, 0);
        EXPECT_EQ(box->kind, 12);
        EXPECT_EQ(box->x, (800 - 368) / 2);
        // Unlike the message box, the outcome box leaves the run state at 2.
        EXPECT_EQ(GetGameRunState(), 2);
        InterfaceEvent key = At(ev::Key, 0, 0, 'a');
        EXPECT_TRUE(box->OnKey(&key)) << "every key is swallowed";
        EXPECT_EQ(Installed(), box);
        InterfaceEvent esc = At(ev::Key, 0, 0, key::Escape);
        EXPECT_TRUE(box->OnKey(&esc));
        EXPECT_EQ(Installed(), nullptr);
        EXPECT_EQ(GetGameRunState(), 2);
    }
}

// A network game that ends while the outcome is shown ends the battle through the outcome box;
// a waiting box or another dialog stays for the tear-down to handle.
TEST_F(DialogTest, ANetworkGameEndingWithTheOutcomeShownDismissesTheOutcomeBox) {
    InstallCursorObjectDialog();
    struct Case {
        const char* frame;  // null: a waiting box
        bool dismissed;
        int endNowResult;
    };
    // The expected result is 1 for EZDV and 0 for EZDD; the waiting box leaves the -1 set
    // beforehand.
    for (const Case c : {Case{"EZDV", true, 1}, Case{"EZDD", true, 0}, Case{nullptr, false, -1}}) {
        SCOPED_TRACE(c.frame != nullptr ? c.frame : "waiting box");
        GetOutcomeState() = OutcomeState{};
        // Neither outcome gives -1, so it shows whether the result was written at all. The state
        // is global and must be reset for each case.
        GetOutcomeState().endNowResult = -1;
        // Both boxes have kind 12, so the kind alone cannot tell an outcome box from a waiting
        // one. This case fails if the tear-down relies on it.
        PopupDialog* box = c.frame != nullptr
                               ? static_cast<PopupDialog*>(Install<BattleOutcomeBox>(c.frame, 0))
                               : Install<MessageDialog>(nullptr, 1, 330, 160);
        // The waiting box is asked directly: the tear-down itself would go on to free the world.
        if (c.dismissed) {
            TearDownNetworkGame();
        } else {
            EXPECT_FALSE(GetNetGameTearDown().dismissOutcomeBox());
        }
        EXPECT_EQ(Installed() == nullptr, c.dismissed);
        EXPECT_EQ(GetOutcomeState().endNow, c.dismissed);
        EXPECT_EQ(GetOutcomeState().endNowResult, c.endNowResult);
        // The waiting box is still installed and has to go. After a dismissal the slot is null,
        // and the old pointer is only compared, not followed.
        if (Installed() == box) ClearMapCursorObject(view_);
    }
    GetOutcomeState() = OutcomeState{};
}

// --- the confirmation ------------------------------------------------------------------------

TEST_F(DialogTest, ConfirmButtonsAndPlaces) {
    auto* d =
        Install<ConfirmDialog>(ConfirmDialog::LeaveBattle, "Leave", "a", "b", nullptr, "No", "Yes");
    EXPECT_EQ(d->x, 220);
    EXPECT_EQ(d->y, 110);
    // The null third line is not counted.
    EXPECT_EQ(d->bodyLineCount, 2);
    EXPECT_EQ(d->buttonCount, 2);
    // Button 0 covers x 40 to 167, which is 128 pixels, and its last row is 204. The gap up to
    // button 1 at 198 belongs to neither.
    EXPECT_EQ(d->ButtonAt(d->x + 40, d->y + 181), 0);
    EXPECT_EQ(d->ButtonAt(d->x + 167, d->y + 204), 0);
    EXPECT_EQ(d->ButtonAt(d->x + 168, d->y + 190), -1);
    EXPECT_EQ(d->ButtonAt(d->x + 198, d->y + 190), 1);
    EXPECT_EQ(d->ButtonAt(d->x + 200, d->y + 205), -1);

    // Pressed on 1, released on 0: nothing.
    InterfaceEvent down = At(ev::Press, d->x + 200, d->y + 190);
    InterfaceEvent up = At(ev::Click, d->x + 50, d->y + 190);
    EXPECT_TRUE(d->OnButtonDown(&down));
    EXPECT_EQ(d->pressedButton, 1);
    EXPECT_TRUE(d->OnButtonUp(&up));
    EXPECT_EQ(Installed(), d);

    // Drawn: the pressed look under the pointer, the other normal.
    InterfaceEvent over = At(ev::Move, d->x + 200, d->y + 190);
    // The pressed look needs both calls: the first marks button 1 as pressed, the second puts the
    // pointer over it.
    d->OnButtonDown(&over);
    d->OnPointerMove(&over);
    fixture_.FillPicture(0, 0);
    d->Draw(-1, -1, -1, -1);
    EXPECT_EQ(Pixel(d->x + 198, d->y + 180), Rgb(54, 12, 5)) << "button 1 pressed";
    EXPECT_EQ(Pixel(d->x + 40, d->y + 180), Rgb(200, 165, 70)) << "button 0 normal";
    fixture_.FillPicture(0, 0);
    // The redraw rectangle starts at x + width, the first column outside the dialog, so there is
    // no overlap and nothing may be drawn.
    d->Draw(d->x + d->width, d->y, 10, 10);
    EXPECT_EQ(Pixel(d->x + 198, d->y + 180), 0) << "a rectangle only touching the right edge";

    InterfaceEvent esc = At(ev::Key, 0, 0, key::Escape);
    EXPECT_TRUE(d->OnKey(&esc));
    EXPECT_EQ(Installed(), nullptr);

    // A null second label leaves one button, which is placed further in: x 116 hits it, while x
    // 40, where button 0 of a pair would be, hits nothing.
    auto* one = Install<ConfirmDialog>(ConfirmDialog::QuitProgram, "Quit", "a", nullptr, nullptr,
                                       "OK", nullptr);
    EXPECT_EQ(one->buttonCount, 1);
    EXPECT_EQ(one->ButtonAt(one->x + 116, one->y + 190), 0);
    EXPECT_EQ(one->ButtonAt(one->x + 40, one->y + 190), -1);
    ClearMapCursorObject(view_);
}

TEST_F(DialogTest, ConfirmingLeaveSendsMessage540OnlyWhenAsked) {
    // Leaving stops the battle logic with either setting; the option decides only whether the
    // other players are told.
    for (const uint8_t announce : {0, 1}) {
        SCOPED_TRACE(int{announce});
        // The list of sent messages outlives a round of the loop, so it is emptied to keep the
        // count below exact.
        Sent().clear();
        GetProgramOptions().advanced.announceQuit = announce;
        // Set to active first, so that the 0 checked after the click is a real change.
        SetBattleLogicActive(1);
        auto* d =
            Install<ConfirmDialog>(ConfirmDialog::LeaveBattle, "t", "a", "b", nullptr, "No", "Yes");
        InterfaceEvent down = At(ev::Press, d->x + 200, d->y + 190);
        InterfaceEvent up = At(ev::Click, d->x + 200, d->y + 190);
        d->OnButtonDown(&down);
        EXPECT_TRUE(d->OnButtonUp(&up));
        EXPECT_EQ(Installed(), nullptr);
        EXPECT_EQ(IsBattleLogicActive(), 0);
        if (!announce) {
            EXPECT_TRUE(Sent().empty());
            continue;
        }
        ASSERT_EQ(Sent().size(), 1u);
        const std::vector<uint8_t>& m = Sent()[0];
        // Guards the step back of two bytes from the end just below.
        ASSERT_GE(m.size(), 2u);
        const std::array<uint8_t, 2> side = EncodePlayerLeft(static_cast<int16_t>(LocalSide()));
        // The side is the last two bytes of the message; what stands before it is not compared.
        EXPECT_EQ(std::vector<uint8_t>(m.end() - 2, m.end()),
                  std::vector<uint8_t>(side.begin(), side.end()));
    }
    EXPECT_EQ(EncodePlayerLeft(3), (std::array<uint8_t, 2>{3, 0}));
    // The side is a signed 16-bit number, low byte first, so -1 becomes two 0xFF bytes.
    EXPECT_EQ(EncodePlayerLeft(-1), (std::array<uint8_t, 2>{0xFF, 0xFF}));
}

TEST_F(DialogTest, ConfirmDoesNothingOnceTheOutcomeWasShown) {
    // With the outcome already shown, the click on Yes is still handled but has no effect: the
    // dialog stays and nothing is sent, even with the announcement switched on.
    SetBattleOutcomeShown(1);
    GetProgramOptions().advanced.announceQuit = 1;
    auto* d =
        Install<ConfirmDialog>(ConfirmDialog::LeaveBattle, "t", "a", nullptr, nullptr, "No", "Yes");
    InterfaceEvent down = At(ev::Press, d->x + 200, d->y + 190);
    InterfaceEvent up = At(ev::Click, d->x + 200, d->y + 190);
    d->OnButtonDown(&down);
    EXPECT_TRUE(d->OnButtonUp(&up));
    EXPECT_EQ(Installed(), d);
    EXPECT_TRUE(Sent().empty());
    ClearMapCursorObject(view_);
}

// --- the battle's message --------------------------------------------------------------------

TEST_F(DialogTest, BattleMessageLinesAndClosing) {
    // Lines stand 30 pixels apart and are centred on 180: two lines move up and down by 15, and
    // three put the middle one back at 180.
    const struct {
        const char* lines[3];
        std::vector<int32_t> tops;  // of the drawn lines, from the dialog's top
    } cases[] = {{{"one", nullptr, nullptr}, {180}},
                 {{"one", "two", nullptr}, {165, 195}},
                 {{"one", "two", "three"}, {150, 180, 210}}};
    for (const auto& c : cases) {
        // Not installed in the slot, since only the line positions are asked for.
        BattleMessageDialog d("Title", c.lines[0], c.lines[1], c.lines[2]);
        for (size_t i = 0; i < c.tops.size(); ++i)
            EXPECT_EQ(d.LineTop(static_cast<int>(i)) - d.y, c.tops[i]);
    }
    auto* d = Install<BattleMessageDialog>("Title", "line", nullptr, nullptr);
    EXPECT_EQ(d->x, 100);
    EXPECT_EQ(d->y, 51);
    InterfaceEvent outside = At(ev::Press, 5, 5);
    // A press outside is not taken, so it stays free for others to handle, and the release that
    // follows does not close the dialog.
    EXPECT_FALSE(d->OnButtonDown(&outside));
    InterfaceEvent outsideUp = At(ev::Click, 5, 5);
    EXPECT_FALSE(d->OnButtonUp(&outsideUp));
    EXPECT_EQ(Installed(), d);
    InterfaceEvent down = At(ev::Press, d->x + 10, d->y + 10);
    InterfaceEvent up = At(ev::Click, d->x + 10, d->y + 10);
    EXPECT_TRUE(d->OnButtonDown(&down));
    EXPECT_TRUE(d->OnButtonUp(&up));
    EXPECT_EQ(Installed(), nullptr);

    d = Install<BattleMessageDialog>("Title", "line", nullptr, nullptr);
    InterfaceEvent esc = At(ev::Key, 0, 0, key::Escape);
    // Escape needs no press before it and closes at once.
    EXPECT_TRUE(d->OnKey(&esc));
    EXPECT_EQ(Installed(), nullptr);
}

}  // namespace
