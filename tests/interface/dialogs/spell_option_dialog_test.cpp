/*
 * Drives a dialog of four option cells with scripted presses, moves, releases and keys, and checks
 * which index reaches its callback. The press picks the cell and the release confirms it; leaving
 * with a cell pressed, or using the close button, reports -1, and Esc reports nothing. The
 * callback writes to globals that SetUp renews, and it also notes whether the dialog had already
 * left the view. The last test opens the dialog by spell kind instead and checks which texts and
 * icons fill the cells.
 */
#include "dialogs/battle/spell_option_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "heroes/spells/spell_book_actions.h"
#include "heroes/spells/spell_book_texts.h"
#include "platform/bytes/bytes.h"
#include "tests/interface/dialogs/dialog_fixture.h"

namespace {

using dialogtest::DialogTest;

std::vector<int> g_told;
bool g_goneWhenTold = false;
// Tell is a plain function without access to the fixture, so the view it inspects is handed over
// here.
MapView* g_view = nullptr;
void Tell(int index) {
    g_told.push_back(index);
    // Looked up during the call itself: a callback may open another dialog, which works only if
    // this one has already made room.
    g_goneWhenTold = GetMapCursorObject(g_view) == nullptr;
}

class SpellOptions : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        g_told.clear();
        g_view = view_;
    }
    // Bit i of the mask enables cell i: 0xF enables all four, 0xD all but cell 1.
    SpellOptionDialog* Open(uint8_t enabledMask = 0xF) {
        SpellOptionChoices choices;
        for (size_t i = 0; i < 4; ++i) {
            choices.icons[i] = tess::bytes::FourCC("EWTH");
            choices.texts[i] = "Option " + std::to_string(i);
            choices.enabled[i] = (enabledMask >> i) & 1;
        }
        return Install<SpellOptionDialog>("Change Weather", choices, Tell, 0, 0);
    }
    // A press at a point of the dialog, then moves and a release at other points.
    void Press(SpellOptionDialog* d, int dx, int dy) {
        InterfaceEvent e = At(ev::Press, d->x + dx, d->y + dy);
        d->OnButtonDown(&e);
    }
};

TEST_F(SpellOptions, ACellPressedAndReleasedInsideIsChosenAfterTheDialogIsGone) {
    struct Case {
        int dx, dy;  // the press, relative to the dialog
        int releaseDx, releaseDy;
        int told;
    };
    const Case cases[] = {
        {60, 70, 300, 420, 0},    // released elsewhere inside: still cell 0
        {248, 70, 160, 70, 1},    // the last column of cell 1
        {60, 257, 60, 257, 2},    // the last row of cell 2
        {200, 200, 200, 200, 3},  //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        g_told.clear();
        SpellOptionDialog* d = Open();
        // The release destroys the dialog, so its position is copied while d is still valid.
        const int32_t x = d->x, y = d->y;
        Press(d, c.dx, c.dy);
        InterfaceEvent up = At(ev::Click, x + c.releaseDx, y + c.releaseDy);
        EXPECT_TRUE(d->OnButtonUp(&up));
        EXPECT_EQ(g_told, std::vector<int>{c.told});
        EXPECT_TRUE(g_goneWhenTold);
        EXPECT_EQ(Installed(), nullptr);
    }
}

TEST_F(SpellOptions, LeavingWithAPressedCellOrTheCloseButtonGivesUp) {
    SpellOptionDialog* d = Open();
    // A press in cell 0 followed by a move 5 pixels beyond the left edge gives up at once, without
    // waiting for a release.
    Press(d, 100, 100);
    InterfaceEvent out = At(ev::Move, d->x - 5, d->y + 100);
    EXPECT_FALSE(d->OnPointerMove(&out));
    EXPECT_EQ(g_told, std::vector<int>{-1});
    EXPECT_EQ(Installed(), nullptr);

    g_told.clear();
    d = Open();
    // Press and release are at different points of the close button; what counts is that both lie
    // on it.
    Press(d, 140, 370);
    InterfaceEvent up = At(ev::Click, d->x + 167, d->y + 398);
    EXPECT_TRUE(d->OnButtonUp(&up));
    EXPECT_EQ(g_told, std::vector<int>{-1});
    EXPECT_EQ(Installed(), nullptr);

    // Esc closes without a word to the callback.
    g_told.clear();
    d = Open();
    InterfaceEvent esc = At(ev::Key, 0, 0, key::Escape);
    EXPECT_TRUE(d->OnKey(&esc));
    EXPECT_EQ(Installed(), nullptr);
    EXPECT_TRUE(g_told.empty());
}

TEST_F(SpellOptions, ADisabledCellCanBeNeitherHoveredNorChosen) {
    SpellOptionDialog* d = Open(0xF & ~0x2);  // cell 1 disabled
    InterfaceEvent over = At(ev::Move, d->x + 200, d->y + 100);
    d->OnPointerMove(&over);
    EXPECT_EQ(d->option, -1);
    Press(d, 200, 100);
    InterfaceEvent up = At(ev::Click, d->x + 200, d->y + 100);
    // The release is consumed, yet nothing is chosen: the dialog stays and the callback is not
    // called.
    EXPECT_TRUE(d->OnButtonUp(&up));
    EXPECT_EQ(Installed(), d);
    EXPECT_TRUE(g_told.empty());
    // The refused press leaves the dialog usable, so an enabled cell can still be hovered.
    InterfaceEvent onCell0 = At(ev::Move, d->x + 100, d->y + 100);
    d->OnPointerMove(&onCell0);
    EXPECT_EQ(d->option, 0);
    ClearMapCursorObject(view_);
}

TEST_F(SpellOptions, TheSpellsBlocksComeFromTheSpellTexts) {
    ResetSpellTexts();
    SpellTexts& texts = GetSpellTexts();
    texts.spells[42].name = "Elementalism";
    // Each text names its own index, so the checks below show which part of the table the dialog
    // took.
    for (size_t i = 0; i < texts.options.size(); ++i) texts.options[i] = "T" + std::to_string(i);
    Open();  // whatever is installed gives way
    ASSERT_TRUE(OpenSpellOptionDialog(SpellOptionElementals, Tell));
    auto* d = static_cast<SpellOptionDialog*>(Installed());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, SpellOptionDialogKind);
    EXPECT_EQ(d->title, "Elementalism");
    EXPECT_EQ(d->options.icons[2], tess::bytes::FourCC("AAEF"));
    // This kind uses the four texts from index 4 on: cell 0 shows T4 and cell 3 shows T7.
    EXPECT_EQ(d->options.texts[0], "T4");
    EXPECT_EQ(d->options.texts[3], "T7");
    EXPECT_EQ(d->options.sequence[1], 8);
    EXPECT_EQ(d->options.frame[1], 3);
    // An unknown kind is refused.
    EXPECT_FALSE(OpenSpellOptionDialog(7, Tell));
    ClearMapCursorObject(view_);
    ResetSpellTexts();
}

}  // namespace
