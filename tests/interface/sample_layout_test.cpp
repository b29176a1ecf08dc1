// The sample screens' layout as the interface places it, filled with the longest texts each
// control shows in play: every text fits its control and no two texts are drawn over each other.
// The fonts are the sample's own, so that a text is measured as the screen draws it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/text/outline_font.h"
#include "interface/file/interface_file.h"
#include "interface/interface_system.h"
#include "sample/animation/dialog_picture_sets.h"
#include "sample/animation/sample_sets.h"
#include "sample/interface/sample_interface.h"
#include "tests/graphics/sprites/sprite_test_support.h"
#include "tests/interface/interface_fixture.h"
#include "tests/interface/layout_check.h"
#include "world/sprites/unit_figure_draw.h"
#include "world/units/hero_texts.h"

namespace {

// The sample's sets take seconds to make; every case that reads them reads the same ones.
const sampleanim::SampleSets& SampleSets() {
    static const sampleanim::SampleSets sets = sampleanim::BuildSampleSets();
    return sets;
}

using namespace tess_test;
namespace fs = std::filesystem;

const std::string SampleDir = TESS_SAMPLE_DIR;

class SampleLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fonts.Load(SampleDir + "/English/Font.ini", SampleDir + "/Fonts/"))
            << fonts.LastError();
        InterfaceTables tables;
        InterfaceLoadError error;
        ASSERT_TRUE(BuildTables(SampleInterface(), tables, error)) << error.detail;
        ASSERT_TRUE(ui.InitWithTables(std::move(tables), nullptr));
        // The smaller fonts that the program's start-up gives the interface's fonts.
        for (auto [font, smaller] :
             {std::pair{1, 5}, {3, 7}, {5, 2}, {8, 6}, {6, 2}, {7, 2}, {13, 14}})
            ui.DefineFontFallback(font, smaller);
    }

    // The longest of the texts of `groups` (texts 0-7 each), as the screen measures them.
    std::string Longest(std::vector<int32_t> groups, int32_t font) {
        std::string best;
        for (int32_t g : groups)
            for (int32_t n = 0; n < TextsPerGroup; ++n) {
                const char* t = ui.GetInterfaceText(g, n);
                if (t && Width(font, t) > Width(font, best)) best = t;
            }
        return best;
    }
    int32_t Width(int32_t font, const std::string& text) {
        return text.empty() ? 0 : fonts.TextWidth(font - 1, text.c_str());
    }
    std::string Faults(int32_t window) {
        return JoinLines(LayoutFaults(WindowTextBoxes(ui, window),
                                      [this](int32_t f, auto& t) { return Width(f, t); }));
    }

    FontManager fonts;
    FakeGraphics g;
    InterfaceSystem ui{&g};
};

// A hero's title is the one its level-ups gave it (the record's profession at 42, 0..19), and
// before it has one the calling it began with (the record's class at 44, 0..3): a level-2 warrior
// without a title is a warrior, not the first title of the list.
TEST_F(SampleLayout, AHerosRankNameReadsItsTitleThenItsCalling) {
    ASSERT_TRUE(CreateInterfaceSystem());
    InterfaceTables tables;
    InterfaceLoadError error;
    ASSERT_TRUE(BuildTables(SampleInterface(), tables, error)) << error.detail;
    ASSERT_TRUE(GetInterfaceSystem()->InitWithTables(std::move(tables), nullptr));
    HeroRecordBytes hero{};
    auto set = [&](size_t offset, int16_t v) {
        hero[offset] = static_cast<uint8_t>(v);
        hero[offset + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    };
    set(36, 0);  // a human
    set(46, 2);
    set(44, 0);  // a warrior
    set(42, -1);
    EXPECT_EQ(GetRankName(hero, true), GetInterfaceSystem()->GetInterfaceText(91, 0));
    set(42, 9);  // the title of a level-up
    EXPECT_EQ(GetRankName(hero, true), GetInterfaceSystem()->GetInterfaceText(9, 1));
    EXPECT_NE(GetInterfaceSystem()->GetInterfaceText(91, 0), std::string());
    DeleteInterfaceSystem();
}

TEST_F(SampleLayout, HeroRosterRowsShowCaptionAndValueSideBySide) {
    constexpr int32_t Roster = 316;
    ASSERT_TRUE(ui.OpenWindow(Roster, 0, 0, 100, nullptr));
    const int32_t font = ui.FindControl(Roster, 12046, 0)->def->LabelFont();
    const std::string rows[8] = {Longest({132, 245}, font),
                                 "49",
                                 Longest({91, 222}, font),
                                 Longest({8, 9, 218, 219, 246, 247}, font),
                                 "1000",
                                 "1000",
                                 "19000",
                                 "-"};
    ui.SetControlText(Roster, 12045, 0, "Bartholomew");
    for (int32_t row = 0; row < 8; ++row)
        ASSERT_TRUE(ui.SetControlText(Roster, 12046, row, rows[row].c_str())) << row;
    EXPECT_EQ(Faults(Roster), "");
}

TEST_F(SampleLayout, SetupPagePickersAndButtonsShowTheirWholeCaptions) {
    constexpr int32_t Page = 253;
    ASSERT_TRUE(ui.OpenWindow(Page, 0, 0, 100, nullptr));
    const int32_t font = ui.FindControl(Page, 222, 0)->def->ButtonFontNormal();
    // The technology picker's longest line and the label beside it, as the page fills them.
    const char* technology = ui.GetInterfaceText(174, 5);
    ASSERT_NE(technology, nullptr);
    char line[128];
    std::snprintf(line, sizeof line, technology, 5);
    const std::string captions[6] = {Longest({172, 173}, font), line,
                                     Longest({175}, font),      Longest({176}, font),
                                     Longest({177}, font),      Longest({178}, font)};
    for (int32_t i = 0; i < 6; ++i)
        ASSERT_TRUE(ui.SetButtonText(Page, 222, i, captions[i].c_str())) << i;
    ui.SetControlText(Page, 12009, 1, (std::string(ui.GetInterfaceText(174, 2)) + " 5").c_str());
    // The resolution's captions are texts 0 and 1 of groups 171 and 258.
    std::string resolution;
    for (int32_t group : {171, 258})
        for (int32_t n : {0, 1})
            if (const char* t = ui.GetInterfaceText(group, n);
                t && Width(font, t) > Width(font, resolution))
                resolution = t;
    ui.SetButtonText(Page, 223, 0, resolution.c_str());
    ui.SetButtonText(Page, 249, 0, Longest({212}, font).c_str());
    EXPECT_EQ(Faults(Page), "");
}

TEST_F(SampleLayout, DialogsShowTheirTextsWhole) {
    // The set-up's options, rule flags, random-map settings and warning; the roster's saved-game
    // question, preview, delete confirmation and password; with the texts they open with.
    for (int32_t window : {303, 306, 254, 293, 1, 2, 260, 261}) {
        ASSERT_TRUE(ui.OpenWindow(window, 0, 0, 100, nullptr)) << window;
        // The check boxes' captions, as the windows fill them: the rule flags from group 238, the
        // advanced options from group 233 (and 236).
        for (int32_t i = 0; i < 7 && window == 306; ++i)
            ui.SetButtonText(306, 285, i, ui.GetInterfaceText(238, i + 1));
        for (int32_t i = 0; i < 6 && window == 303; ++i)
            ui.SetButtonText(303, 261, i,
                             i < 5 ? ui.GetInterfaceText(233, i + 1) : ui.GetInterfaceText(236, 0));
        EXPECT_EQ(Faults(window), "") << "window " << window;
        ui.CloseWindow(window);
    }
}

// The editor's start-positions page: its label shows a player's random start, start cell or the
// lack of one whole.
TEST_F(SampleLayout, StartPositionsLabelShowsItsTextsWhole) {
    constexpr int32_t Page = 121;
    constexpr int32_t CellLabel = 12002;
    ASSERT_TRUE(ui.OpenWindow(Page, 150, 452, 100, nullptr));
    const int32_t font = ui.FindControl(Page, CellLabel, 0)->def->LabelFont();
    for (const std::string& text : {Longest({83}, font), std::string("255, 255")}) {
        ASSERT_TRUE(ui.SetControlText(Page, CellLabel, 0, text.c_str()));
        EXPECT_EQ(Faults(Page), "") << text;
    }
}

TEST_F(SampleLayout, StatisticsRowsShowTheHeroesNamesWhole) {
    // A row of the battle statistics is named after its side's hero: the computer's heroes take
    // names of the sample's naming sets, whose longest the name column shows whole beside the
    // first column of gauges (x 160).
    constexpr int32_t Statistics = 324, RowName = 12063, FirstGauge = 160;
    ASSERT_TRUE(ui.OpenWindow(Statistics, 0, 0, 100, nullptr));
    const char* names[] = {"Vexthrax the Cruel",
                           "Skarthrax Bonegrinder",
                           "Dame Aveline of Ashford",
                           "Sir Aldric of Westmar",
                           "Player 1",
                           "Malthrax the Black",
                           "Dame Brisa of Stonby"};
    for (int32_t row = 0; row < 7; ++row) {
        const ControlInstance* label = ui.FindControl(Statistics, RowName, row);
        ASSERT_NE(label, nullptr) << row;
        EXPECT_LE(label->x + label->def->width, FirstGauge) << row;
        ASSERT_TRUE(ui.SetControlText(Statistics, RowName, row, names[row])) << row;
    }
    EXPECT_EQ(Faults(Statistics), "");
}

// The sample's animation sets as the game loads them.
class SampleSetsLayout : public ::testing::Test {
protected:
    void SetUp() override {
        const sampleanim::SampleSets& sets = SampleSets();
        spritetest::Members records, pictures;
        for (const auto& m : sets.records) records.push_back({m.name, m.bytes});
        for (const auto& m : sets.pictures) pictures.push_back({m.name, m.bytes});
        fs::create_directories(folder);
        ASSERT_TRUE(archives.InitArchiveManager());
        ASSERT_TRUE(spritetest::OpenSetArchives(archives, folder.string(), records, pictures));
    }
    void TearDown() override {
        archives.ShutdownArchiveManager();
        fs::remove_all(folder);
    }
    uint16_t Load(const char* code) {
        animations.ReserveAnimationSlots(4, 1);
        animations.LoadAnimation(4, 0, spritetest::Code(code));
        return animations.GetAnimationSlot(4, 0);
    }

    const fs::path folder = fs::temp_directory_path() / ("layout" + std::to_string(::getpid()));
    ArchiveManager archives;
    AnimationManager animations{AnimationSlotCapacity, 64 << 20, &archives};
};

TEST_F(SampleSetsLayout, DialogPicturesCoverTheirDialogs) {
    // A dialog draws its picture under its title and rows: a picture of the dialog's whole size,
    // with the dialog's corner where the picture's anchor is drawn. The game menu, and the
    // tutorial's and quests' page.
    const struct {
        const char* code;
        int32_t width, height;
    } dialogs[] = {{"EMDG", 400, 431}, {"EMDQ", 376, 417}};
    for (const auto& d : dialogs) {
        const uint16_t slot = Load(d.code);
        AnimationManager::FrameRect frame;
        ASSERT_TRUE(animations.GetAnimationFrameRect(slot, 0, frame)) << d.code;
        EXPECT_EQ(
            JoinLines(FrameFaults(
                d.code, {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top},
                {0, 0, d.width, d.height})),
            "");
    }
}

TEST_F(SampleSetsLayout, SelectionFrameSurroundsEveryFigure) {
    for (const char* code : {"AHPX", "AHSX", "AOWX", "AHHX"}) {
        const uint16_t slot = Load(code);
        AnimationManager::FrameRect body;
        ASSERT_TRUE(animations.GetAnimationFrameRect(slot, 0, body)) << code;
        const int ringClass = animations.GetAnimationActionParam(slot, 0);
        ASSERT_TRUE(ringClass >= 0 && ringClass < RingClassCount) << code;
        uint16_t px = 0, py = 0;
        animations.GetAnimationActionPoint(slot, 0, px, py);
        EXPECT_EQ(JoinLines(SelectionFrameFaults(
                      code, {-px, -py, RingWidths[ringClass], RingHeights[ringClass]},
                      {body.left, body.top, body.right - body.left, body.bottom - body.top})),
                  "");
    }
}

TEST(SampleOutcomeBoxes, ShowTheirEmblemOverTheWordsAndLeaveTheSidesClear) {
    // The victory and defeat boxes write only their words at the foot (title, then two hint
    // lines): the picture above them is the box's whole look, never an empty panel.
    for (const bool victory : {true, false}) {
        SCOPED_TRACE(victory ? "victory" : "defeat");
        const sampleanim::SpriteSheet s = sampleanim::OutcomeBoxSheet(victory);
        ASSERT_EQ(s.width, 368);
        ASSERT_EQ(s.height, 410);
        const int column = victory ? sampleanim::VictoryColumn : sampleanim::DefeatColumn;
        std::set<uint8_t> emblem;
        for (int y = 40; y < 290; ++y)
            for (int x = column - 120; x < column + 120; ++x) emblem.insert(s.At(x, y));
        EXPECT_GE(emblem.size(), 12u) << "the area above the words is a flat panel";
        // The words stand on the banner: the title's rows and the two hint lines to the foot,
        // which the box may lift to a few pixels above its edge; no rule crosses their rows.
        std::set<uint8_t> underWords;
        for (int y = 322; y < 406; ++y) {
            for (int x = column - 110; x < column + 110; ++x) {
                ASSERT_NE(s.At(x, y), sampleanim::Transparent) << x << "," << y;
                if (y >= 372) underWords.insert(s.At(x, y));
            }
        }
        EXPECT_EQ(underWords.size(), 1u) << "a line crosses the hint lines";
        // Beside the banner the map (and a message line on it) shows through.
        for (int y = 0; y < 410; ++y)
            for (int x = 0; x < column - sampleanim::BannerHalfWidth; ++x)
                ASSERT_EQ(s.At(x, y), sampleanim::Transparent) << x << "," << y;
    }
    // The game's sets carry these very pictures.
    const sampleanim::SampleSets& sets = SampleSets();
    for (const bool victory : {true, false}) {
        const std::string name = std::string(victory ? "EZDV" : "EZDD") + ActionRleSuffix[0];
        const auto it = std::find_if(sets.pictures.begin(), sets.pictures.end(),
                                     [&](const sampleanim::Member& m) { return m.name == name; });
        ASSERT_NE(it, sets.pictures.end()) << name;
        EXPECT_EQ(it->bytes,
                  sampleanim::EncodeRunLength(sampleanim::OutcomeBoxSheet(victory), false))
            << name;
    }
}

TEST(SampleRepairDialog, EveryNumberHasTheIconOfWhatItCounts) {
    // The dialog writes bare numbers (gold, stone, metal, crystal, time of each offer; hit points
    // and time left at the foot): the pictures under them say what each one is.
    const auto iconShown = [](const sampleanim::SpriteSheet& s, int x, int y) {
        std::set<uint8_t> inks;
        for (int j = 0; j < sampleanim::RepairIconSize; ++j)
            for (int i = 0; i < sampleanim::RepairIconSize; ++i)
                inks.insert(s.At(x - sampleanim::RepairIconSize - 3 + i, y + j));
        return inks.size() >= 3;
    };
    const sampleanim::SpriteSheet offers = sampleanim::RepairOfferSheet();
    ASSERT_EQ(offers.width, 2 * sampleanim::RepairOfferWidth);
    ASSERT_EQ(offers.height, 2 * sampleanim::RepairOfferHeight);
    for (int row = 0; row < 2; ++row)
        for (int frame = 0; frame < 2; ++frame)
            for (const sampleanim::OfferNumber& n : sampleanim::RepairOfferNumbers[frame])
                EXPECT_TRUE(iconShown(offers, sampleanim::RepairOfferWidth * frame + n.x,
                                      sampleanim::RepairOfferHeight * row + n.y))
                    << "offer " << frame << " look " << row << " number at " << n.x << "," << n.y;
    // The dialog's own positions: the offers at (46, 72) and (46, 207).
    EXPECT_EQ(sampleanim::RepairOfferNumbers[0][0].x + 46, 204);
    EXPECT_EQ(sampleanim::RepairOfferNumbers[0][4].y + 72, 162);
    EXPECT_EQ(sampleanim::RepairOfferNumbers[1][4].y + 207, 298);
    const sampleanim::SpriteSheet frame = sampleanim::RepairFrameSheet();
    EXPECT_TRUE(iconShown(frame, 192, 346)) << "hit points";
    EXPECT_TRUE(iconShown(frame, 306, 346)) << "time left";
}

TEST(SampleBuildingDialog, EveryCellAndTheTextsStandInAWell) {
    // The building dialog draws its products' pictures in a grid and the hovered product's texts
    // below it: its frame shows where each goes, not one empty panel.
    const sampleanim::SpriteSheet s = sampleanim::ProductDialogSheet();
    ASSERT_EQ(s.width, 528);
    ASSERT_EQ(s.height, 436);
    const uint8_t body = s.At(20, 200);
    for (int cell = 0; cell < 9; ++cell) {
        const int left = sampleanim::ProductGridLeft + sampleanim::ProductCellStep * (cell % 4);
        const int top = sampleanim::ProductGridTop + sampleanim::ProductCellStep * (cell / 4);
        const int middle = sampleanim::ProductPictureSize / 2;
        EXPECT_NE(s.At(left - 2, top + middle), body) << "cell " << cell << " left edge";
        EXPECT_NE(s.At(left + middle, top - 2), body) << "cell " << cell << " top edge";
        EXPECT_NE(s.At(left + middle, top + middle), body) << "cell " << cell;
    }
    EXPECT_NE(s.At(300, 300), body) << "the texts' panel";
}

TEST(SampleDisplayPanels, ResourceCountersAndPriceTagsShowTheResourcesIcons) {
    // The counters over the battle view (rows 0 to 3: gold, stone, metal, crystal) and the price
    // tags of the building dialog (rows 4 to 7) show what they count, not a flat square.
    const sampleanim::SpriteSheet s = sampleanim::DisplayPanelSheet();
    for (int row = 0; row < 8; ++row) {
        std::set<uint8_t> inks;
        for (int y = 20 * row + 3; y < 20 * row + 16; ++y)
            for (int x = 0; x < 13; ++x) inks.insert(s.At(x, y));
        EXPECT_GE(inks.size(), 3u) << "row " << row;
    }
}

}  // namespace
