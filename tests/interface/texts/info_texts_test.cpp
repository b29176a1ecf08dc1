// The info box's texts by tooltip level and command code, formatted safely, and the box's place.
#include "battlescreen/panel/info_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/frame_state.h"
#include "frame/texts/string_table.h"
#include "interface/campaign_map_links.h"
#include "records/options_record.h"
#include "records/tooltip_level.h"
#include "tests/interface/texts/numbered_string_table.h"

namespace {

// The cases place a filled InfoText beside a pointer, then build such records from command codes
// and panel areas at different tooltip levels. This function is the text measure handed to
// PlacePanelInfo, so the expected boxes follow from string lengths alone, without a loaded font.
// The building cases read a string table written to a temporary folder, and they set the tooltip
// level before each build because the level decides which lines appear.
int EightPerCharacter(const std::string& line) {
    return static_cast<int>(line.size()) * 8;
}

TEST(PanelInfoPlace, SizeAndPlaceBesideThePointer) {
    InfoText t;
    t.line1 = std::string(17, 'a');  // 136 pixels: a box 140 wide
    PlacedInfoBox box;
    ASSERT_TRUE(PlacePanelInfo(t, 100, 650, 1024, 768, box, EightPerCharacter));
    EXPECT_EQ(box.width, 140u);
    EXPECT_EQ(box.height, 16u);
    EXPECT_EQ(box.x, 4u) << "x0 = 20 on a 1024 screen";
    EXPECT_EQ(box.y, 676u);
    ASSERT_TRUE(PlacePanelInfo(t, 100, 650, 800, 600, box, EightPerCharacter));
    EXPECT_EQ(box.x, 153u) << "not left of the small map on 800";

    // Three long lines at the right edge: the box ends one pixel before it.
    t.line2 = t.line3 = std::string(60, 'b');
    // The widest line sets the width: 60 characters make 480 pixels and a box of 484, so ending at
    // 799 puts its left edge at 315. Three lines give 3 x 12 + 4 = 40 in height, as one line gave
    // 16.
    ASSERT_TRUE(PlacePanelInfo(t, 790, 460, 800, 600, box, EightPerCharacter));
    EXPECT_EQ(box.x + box.width, 799u);
    EXPECT_EQ(box.height, 40u);
    EXPECT_EQ(box.y, 486u);
    // Low on the strip: above the pointer, never above the strip's top.
    ASSERT_TRUE(PlacePanelInfo(t, 400, 580, 800, 600, box, EightPerCharacter));
    // Below the pointer the box would start at 580 + 26 = 606, off a screen 600 high, so it sits
    // its own height above: 580 - 40 = 540. With the pointer at 470 it fits below, at 496.
    EXPECT_EQ(box.y, 540u);
    ASSERT_TRUE(PlacePanelInfo(t, 400, 470, 800, 600, box, EightPerCharacter));
    EXPECT_EQ(box.y, 496u);
    t.amounts[1] = 5;
    t.amounts[3] = 7;
    ASSERT_TRUE(PlacePanelInfo(t, 400, 300, 800, 600, box, EightPerCharacter));
    // Three lines take 36 and the margin 4; the two non-zero amounts share a single row of 17, for
    // a height of 57.
    EXPECT_EQ(box.height, 36u + 17u + 4u);
    EXPECT_FALSE(PlacePanelInfo(InfoText{}, 400, 300, 800, 600, box, EightPerCharacter));
}

class InfoTextTest : public ::testing::Test {
protected:
    // LoadStringTable takes no path, so the working directory must be the temporary folder, with
    // the table already written, before the call. The old directory is saved first for TearDown to
    // restore.
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("info_texts_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "English");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        // These three texts carry conversions for the formatting cases; the other texts the cases
        // expect read as T and their number.
        WriteNumberedStringTable(
            "[0103] Room for %d more\n[0124] Heals %d%s%n\n[0519] %d places\n");
        ASSERT_TRUE(LoadStringTable());
    }
    void TearDown() override {
        FreeStringTable();
        SetTooltipLevel(0);
        // The process has to leave the folder before it is removed, or it would be left standing
        // in a deleted directory.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_, previous_;
};

TEST_F(InfoTextTest, CommandTextsByLevelAndAvailability) {
    struct Case {
        int32_t code;
        uint16_t level;
        bool available;
        bool shows;
        const char *line1, *line2, *line3;
        std::array<uint16_t, 5> amounts;
    };
    // Level 2 adds an explanation to the lines of level 1: code 68 shows T517 and T673 at level 1,
    // and T672 comes between them at level 2. When the command is unavailable, T518 takes the
    // second line instead. Codes 100 and 104 leave the first line empty and still count as shown.
    const Case cases[] = {
        {5, 1, true, true, "T141", "", "", {}},
        {12, 1, true, true, "T224", "", "", {0, 0, 0, 0, 20}},
        {12, 2, true, true, "T224", "T225", "", {0, 0, 0, 0, 20}},
        {13, 2, false, true, "T146", "T147", "T148", {}},  // no selection: no amount
        {20, 2, true, true, "T63", "Room for 0 more", "", {}},
        {26, 2, true, true, "T123", "Heals 0%s%n", "", {}},  // the extra conversions stay text
        {68, 2, true, true, "T517", "T672", "T673", {}},
        {68, 1, true, true, "T517", "T673", "", {}},
        {68, 1, false, true, "T517", "T518", "", {}},
        {69, 1, false, true, "T509", "T510", "", {0, 0, 0, 0, 40}},
        {69, 2, false, true, "T509", "T511", "T510", {0, 0, 0, 0, 40}},
        {100, 2, true, true, "", "T73", "T74", {}},
        {104, 2, true, true, "", "T85", "T86", {}},
        {100, 1, true, false, "", "", "", {}},
        {14, 1, false, true, "T100", "T115", "", {}},
        {11, 2, true, false, "", "", "", {}},
        {106, 2, true, false, "", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " at level " + std::to_string(c.level));
        SetTooltipLevel(c.level);
        InfoText info;
        // The old text proves that a build at level 1 or 2 clears the record even when it returns
        // false, as code 100 does at level 1.
        info.line1 = "old";
        EXPECT_EQ(BuildCommandInfo(c.code, info, c.available), c.shows);
        EXPECT_EQ(info.line1, c.line1);
        EXPECT_EQ(info.line2, c.line2);
        EXPECT_EQ(info.line3, c.line3);
        EXPECT_EQ(info.amounts, c.amounts);
    }
    SetTooltipLevel(0);
    InfoText untouched;
    untouched.line1 = "kept";
    EXPECT_FALSE(BuildCommandInfo(5, untouched, true));
    EXPECT_EQ(untouched.line1, "kept") << "level 0 leaves the record as it was";
}

TEST_F(InfoTextTest, PanelAndAreaTextsByLevel) {
    // One record serves all the calls, so each text check follows the build that should have
    // written it.
    InfoText info;
    SetTooltipLevel(1);
    EXPECT_FALSE(BuildRightPanelInfo(info));
    EXPECT_FALSE(BuildInfoAreaInfo(35, 0, info)) << "queue entries are full only";
    EXPECT_TRUE(BuildInfoAreaInfo(40, 0, info));
    EXPECT_EQ(info.line1, "T211");
    EXPECT_TRUE(BuildPortraitAreaInfo(1, 0, info)) << "without a living hero";
    EXPECT_EQ(info.line1, "T33");
    SetTooltipLevel(2);
    EXPECT_TRUE(BuildLeftPanelInfo(info));
    EXPECT_EQ(info.line3, "T32");
    EXPECT_TRUE(BuildInfoAreaInfo(60, 0, info));
    EXPECT_EQ(info.line2, "T624");
    EXPECT_FALSE(BuildInfoAreaInfo(33, 0, info));
    EXPECT_FALSE(BuildInfoAreaInfo(32, 3, info)) << "nothing selected";
}

}  // namespace
