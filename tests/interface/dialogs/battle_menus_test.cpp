// The game menu, the options and the network status dialogs.
#include "dialogs/battle/battle_menus.h"

#include <gtest/gtest.h>

#include "frontend/online_links.h"
#include "graphics/display/display.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "records/game_mode.h"
#include "records/tooltip_level.h"
#include "scenario/outcome/battle_outcome.h"
#include "tests/interface/dialogs/dialog_fixture.h"

namespace {

using dialogtest::DialogTest;

TEST_F(DialogTest, MenuRowsGreyByGameModeAndOptions) {
    struct Case {
        uint16_t mode;
        uint8_t fixedLevel;
        std::array<bool, 7> greyed;
    };
    const Case cases[] = {
        {0, 0, {true, false, false, false, false, false, false}},  // no saved game
        {1, 0, {true, true, true, false, false, false, false}},
        {3, 0, {true, true, false, false, true, false, false}},
        {2, 1, {true, true, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SetGameMode(c.mode);
        GetProgramOptions().advanced.fixedHeroLevelOn = c.fixedLevel;
        GameMenuDialog menu;
        for (int row = 0; row < GameMenuDialog::RowCount; ++row)
            EXPECT_EQ(menu.RowGreyed(row), c.greyed[row]) << "mode " << c.mode << " row " << row;
    }
    // The fixture resets the program options around a test but leaves the game mode alone, so mode
    // 0 is put back here.
    SetGameMode(0);
}

// Takes the menu through its hit test, a change to the options and back, and the leave row with
// and without the outcome shown. Mode 0 is set first because rows 3 and 5, clicked below, are not
// greyed in it.
TEST_F(DialogTest, MenuRowsAreStrictAndActOnRelease) {
    SetGameMode(0);
    auto* menu = Install<GameMenuDialog>();
    EXPECT_EQ(menu->x, 380);
    EXPECT_EQ(menu->y, 12);
    // The box of row 0 leaves out its own edges: x 62 and y 84 miss while 63 and 85 hit, and y 115
    // misses again.
    EXPECT_EQ(menu->RowAt(menu->x + 63, menu->y + 85), 0);
    EXPECT_EQ(menu->RowAt(menu->x + 62, menu->y + 90), -1) << "left edge is outside";
    EXPECT_EQ(menu->RowAt(menu->x + 100, menu->y + 84), -1) << "top edge is outside";
    EXPECT_EQ(menu->RowAt(menu->x + 100, menu->y + 115), -1) << "bottom edge is outside";
    // Rows repeat at 37 pixels, so row 6 has its top edge at 84 + 222 = 306 and its first inner
    // line at 307.
    EXPECT_EQ(menu->RowAt(menu->x + 100, menu->y + 84 + 37 * 6 + 1), 6);

    // Options (row 3) replace the menu with the options dialog.
    InterfaceEvent down = At(ev::Press, menu->x + 100, menu->y + 90 + 37 * 3);
    InterfaceEvent up = At(ev::Click, menu->x + 100, menu->y + 90 + 37 * 3);
    EXPECT_TRUE(menu->OnButtonDown(&down));
    // The release swaps the dialog in the slot, so menu is stale from here until it is fetched
    // again below.
    EXPECT_TRUE(menu->OnButtonUp(&up));
    ASSERT_NE(Installed(), nullptr);
    EXPECT_EQ(Installed()->kind, dialogkind::GameOptions);

    // Esc on the options writes them and brings the menu back.
    InterfaceEvent esc = At(ev::Key, 0, 0, key::Escape);
    EXPECT_TRUE(Installed()->OnKey(&esc));
    ASSERT_NE(Installed(), nullptr);
    EXPECT_EQ(Installed()->kind, dialogkind::GameMenu);

    // After the outcome was shown, leave does nothing; the menu stays.
    SetBattleOutcomeShown(1);
    menu = static_cast<GameMenuDialog*>(Installed());
    InterfaceEvent leave = At(ev::Click, menu->x + 100, menu->y + 90 + 37 * 5);
    // A refused leave still returns true: the click counts as handled although nothing changes.
    EXPECT_TRUE(menu->OnButtonUp(&leave));
    EXPECT_EQ(Installed(), menu);
    SetBattleOutcomeShown(0);
    EXPECT_TRUE(menu->OnButtonUp(&leave));
    ASSERT_NE(Installed(), nullptr);
    EXPECT_EQ(Installed()->kind, dialogkind::Confirm);
    // TearDown deletes the view without emptying its slot first, so the open dialog is removed
    // here.
    ClearMapCursorObject(view_);
}

TEST_F(DialogTest, OptionCellsFollowTheOptionsAndFrameTheCurrentOnes) {
    OptionsRecord& o = GetProgramOptions().options;
    o.scrollSpeed = 3;
    o.soundVolume = 45;
    o.musicVolume = 9;  // outside the row: frames nothing
    o.brightness = 4;
    o.tooltipLevel = 1;
    // Cells are numbered in groups of five: scroll speed, sound, music, brightness, tooltip level.
    // Scroll speed counts from 1, so 3 gives cell 2; brightness 4 gives 15 + 4 = 19 and tooltip
    // level 1 gives 20 + 1 = 21.
    EXPECT_EQ(GameOptionsDialog::CurrentCells(), (std::array<int16_t, 5>{2, 7, -1, 19, 21}));

    auto* d = Install<GameOptionsDialog>();
    // On a black screen an unframed corner still reads 0 after the drawing, so a frame is the only
    // thing that can make it cyan.
    fixture_.FillPicture(0, 0);
    d->Draw(-1, -1, -1, -1);
    const uint16_t cyan = Rgb(0, 255, 255);
    EXPECT_EQ(Pixel(d->x + 164, d->y + 154), cyan) << "cell 7 framed for volume 45";
    EXPECT_EQ(Pixel(d->x + 103, d->y + 154), 0) << "cell 6 not framed";
    for (int cell = 10; cell < 15; ++cell) {
        int32_t cx = 0, cy = 0;
        GameOptionsDialog::CellCorner(cell, cx, cy);
        EXPECT_EQ(Pixel(d->x + cx, d->y + cy), 0) << "music cell " << cell;
    }

    // Choosing cells: the volume rounds, gamma 4 sets 32771, the tooltip level is live.
    auto click = [&](int cell) {
        int32_t cx = 0, cy = 0;
        GameOptionsDialog::CellCorner(cell, cx, cy);
        // The release alone makes the choice; the point lies 5 pixels inside the cell's corner.
        InterfaceEvent up = At(ev::Click, d->x + cx + 5, d->y + cy + 5);
        EXPECT_TRUE(d->OnButtonUp(&up)) << cell;
    };
    click(8);
    EXPECT_EQ(o.soundVolume, 90);
    click(12);
    EXPECT_EQ(o.musicVolume, 2);
    click(0);
    EXPECT_EQ(o.scrollSpeed, 1);
    click(22);
    EXPECT_EQ(GetTooltipLevel(), 2);
    EXPECT_EQ(GammaRampValue(4), 32771);
    EXPECT_EQ(GammaRampValue(0), 65535);
    ClearMapCursorObject(view_);
}

TEST(NetworkBar, LengthAndColour) {
    struct Case {
        double quality;
        uint32_t delay;
        int32_t length;
        Colour colour;
    };
    // Quality and delay each shorten the bar: at quality 100 the delay going from 199 to 200 takes
    // it from 65 to 60, and quality 99.9 does the same with no delay at all.
    const Case cases[] = {
        {98.5, 450, 45, {255, 255, 0}},  {100.0, 199, 65, {0, 255, 0}},
        {100.0, 200, 60, {100, 255, 0}}, {99.9, 0, 60, {100, 255, 0}},
        {90.0, 1200, 5, {100, 0, 0}},    {94.0, 999, 25, {255, 50, 0}},
    };
    for (const Case& c : cases) {
        const int32_t length = NetworkBarLength(c.quality, c.delay);
        EXPECT_EQ(length, c.length) << c.quality << " " << c.delay;
        const Colour colour = NetworkBarColour(length);
        EXPECT_EQ(colour.r, c.colour.r) << length;
        EXPECT_EQ(colour.g, c.colour.g) << length;
        EXPECT_EQ(colour.b, c.colour.b) << length;
    }
    EXPECT_EQ(NetworkQuality(5, 0), 100.0) << "nothing arrived yet";
    // The result agrees with 100 - 150 / 100. Both 98.5 and 100 are exact in binary, so plain
    // equality works on the doubles.
    EXPECT_EQ(NetworkQuality(150, 100), 98.5);
}

TEST_F(DialogTest, NetworkStatusClosesOnAnyClick) {
    auto* d = Install<NetworkStatusDialog>();
    EXPECT_EQ(d->kind, dialogkind::NetworkStatus);
    EXPECT_EQ(d->height, d->playerCount * 25 + 45);
    InterfaceEvent down = At(ev::Press, 1, 1);
    InterfaceEvent up = At(ev::Click, 1, 1);
    EXPECT_TRUE(d->OnButtonDown(&down)) << "even outside, the battlefield never sees it";
    EXPECT_TRUE(d->OnButtonUp(&up));
    EXPECT_EQ(Installed(), nullptr);
    // The click emptied the slot, so the key and drawing checks need a new dialog.
    d = Install<NetworkStatusDialog>();
    InterfaceEvent key = At(ev::Key, 0, 0, 'q');
    // A key is swallowed like a click, but it does not close the dialog.
    EXPECT_TRUE(d->OnKey(&key));
    EXPECT_EQ(Installed(), d);
    // A light background is needed here, since darkening would not show on black.
    fixture_.FillPicture(0, Rgb(200, 200, 200));
    d->Draw(-1, -1, -1, -1);
    EXPECT_EQ(Pixel(d->x + 1, d->y + 1), Rgb(128, 0, 0));
    EXPECT_NE(Pixel(d->x + 100, d->y + 20), Rgb(200, 200, 200)) << "darkened behind";
    EXPECT_EQ(Pixel(d->x - 1, d->y + 20), Rgb(200, 200, 200));
    ClearMapCursorObject(view_);
}

}  // namespace
