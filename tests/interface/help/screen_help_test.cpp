// The screen help overlay: its entries, their boxes and arrows, the first visit kept in Game.ini,
// and the window that cannot be dismissed in its first 250 ms; the tutorial scenario's check.
#include "dialogs/help/screen_help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dialogs/help/tutorial_start.h"
#include "frame/frame_state.h"
#include "frame/settings/ini_file.h"
#include "interface/interface_system.h"
#include "interface/screen_handlers.h"
#include "platform/bytes/bytes.h"
#include "platform/window/window.h"
#include "sample/interface/sample_interface.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/interface/interface_fixture.h"

namespace {

// An entry without a leading "<" is plain text. In the rows with a full target the prefix takes
// ten characters, each number padded to three and one blank after ">", so "< 12, 34> " is cut off
// whole. Letters in place of numbers give target 0,0 but keep the text, and an entry that ends
// inside its prefix has an empty text.
TEST(ScreenHelpEntries, ThreeFormsAndTheirTargets) {
    struct Case {
        const char* raw;
        bool pointing;
        int16_t x, y;
        const char* text;
    };
    const Case cases[] = {
        {"Plain words", false, 0, 0, "Plain words"},
        {"<>xPoints nowhere", true, 0, 0, "Points nowhere"},
        {"<400,300> At the middle", true, 400, 300, "At the middle"},
        {"< 12, 34> Small numbers", true, 12, 34, "Small numbers"},
        {"<  0,300> No arrow", true, 0, 300, "No arrow"},
        {"<abc,def> Broken target", true, 0, 0, "Broken target"},
        {"<4", true, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const HelpEntry e = ParseHelpEntry(c.raw);
        EXPECT_EQ(e.pointing, c.pointing) << c.raw;
        EXPECT_EQ(e.target.x, c.x) << c.raw;
        EXPECT_EQ(e.target.y, c.y) << c.raw;
        EXPECT_EQ(e.text, c.text) << c.raw;
    }
}

// The first box starts at 163 and each next one at the previous top plus its height plus the gap:
// 163 + 40 + 23 = 226, then 226 + 60 + 23 = 309. For two boxes the gap is 235 less both heights,
// so 200 gives 35, which is capped, and 300 gives -65, which is kept: 163 + 150 - 65 = 248.
TEST(ScreenHelpEntries, BoxesStackWithAGapOfAtMost23) {
    EXPECT_EQ(StackHelpBoxes({40, 60, 80}), (std::vector<int16_t>{163, 226, 309}));
    EXPECT_EQ(StackHelpBoxes({100, 100}), (std::vector<int16_t>{163, 286}));  // gap 35 -> 23
    EXPECT_EQ(StackHelpBoxes({150, 150}), (std::vector<int16_t>{163, 248}));  // gap -65 overlaps
    EXPECT_EQ(StackHelpBoxes({70}), (std::vector<int16_t>{163}));
    EXPECT_TRUE(StackHelpBoxes({}).empty());

    // The right and bottom corners are the last pixels inside the box: 227 + 350 - 1 = 576 and 163
    // + 40 - 1 = 202. In the tie, 402 is 175 pixels from the left edge at 227 and 175 from 577,
    // just past the right one.
    const HelpBox box{227, 163, 350, 40};
    const struct {
        HelpPoint target, start;
    } arrows[] = {{{0, 0}, {227, 163}},
                  {{800, 0}, {576, 163}},
                  {{0, 600}, {227, 202}},
                  {{800, 600}, {576, 202}},
                  {{402, 100}, {227, 163}}};  // a tie goes to the top left
    for (const auto& a : arrows) {
        const HelpPoint p = NearestHelpCorner(box, a.target);
        EXPECT_EQ(p.x, a.start.x) << a.target.x << "," << a.target.y;
        EXPECT_EQ(p.y, a.start.y) << a.target.x << "," << a.target.y;
    }
}

// Runs each test in the graphics fixture's folder with its own help texts, Game.ini and interface
// system. The settings and the interface are global, so TearDown has to remove them before the
// next test.
class ScreenHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture_.Start(CatalogueWriter{}, 1)) << fixture_.Failure();
        previous_ = std::filesystem::current_path();
        // The help texts and Game.ini are opened by relative paths, so the folder must change
        // before they are written and read.
        std::filesystem::current_path(fixture_.Folder());
        std::filesystem::create_directories("English");
        std::ofstream("English/ScreenHelp.txt") << "[CLICKTOCONTINUE] Click to continue\n"
                                                   "[SCREEN00_TEXT00] Welcome\n"
                                                   "[SCREEN00_TEXT01] <400,100> Points up here\n"
                                                   "[SCREEN00_TEXT02] <>xNo arrow\n";
        // 0 marks a screen as not yet visited and 1 as seen; only MainMenu can still show its help
        // by itself.
        std::ofstream("Game.ini") << "[HelpScreens]\nMainMenu=0\nHeroRace=1\n";
        GetFrameState().gameIni = std::make_unique<IniFile>();
        ASSERT_TRUE(GetFrameState().gameIni->Parse("Game.ini", false, false, true, false));
        ASSERT_TRUE(CreateInterfaceSystem());
        InterfaceTables tables;
        InterfaceLoadError error;
        ASSERT_TRUE(BuildTables(SampleInterface(), tables, error)) << error.detail;
        ASSERT_TRUE(GetInterfaceSystem()->InitWithTables(std::move(tables), InterfacePaintHook));
    }
    void TearDown() override {
        // The overlay is a window of the interface system, so it is closed while that system still
        // exists.
        CloseScreenHelp();
        DeleteInterfaceSystem();
        GetFrameState().gameIni.reset();
        std::filesystem::current_path(previous_);
    }
    // Through the interface's own dispatch, as the window's messages arrive.
    void Tick() {
        GetInterfaceSystem()->InterfaceInput(1, tess::window::WM_TIMER, InterfaceTimerId, 0);
    }
    void Escape() { GetInterfaceSystem()->InterfaceInput(1, tess::window::WM_KEYDOWN, 27, 1); }
    // Hands the event straight to the overlay's handler, past the interface's dispatch, so a test
    // can choose the code, position and control freely.
    void Send(uint32_t code, int32_t x = 0, int32_t y = 0, int32_t control = 0) {
        InterfaceEvent e;
        e.code = code;
        e.x = x;
        e.y = y;
        e.controlId = control;
        ScreenHelpHandler(&e);
    }

    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
    std::filesystem::path previous_;
};

// The check also records the visit: the first call for screen 0 returns true and stores 1 under
// MainMenu, so the same call then returns false.
TEST_F(ScreenHelpTest, FirstVisitShowsOnceAndIsKept) {
    EXPECT_TRUE(CheckScreenHelpFirstVisit(0));
    EXPECT_FALSE(CheckScreenHelpFirstVisit(0)) << "now seen";
    EXPECT_FALSE(CheckScreenHelpFirstVisit(2));
    EXPECT_FALSE(CheckScreenHelpFirstVisit(7)) << "a missing key counts as seen";
    EXPECT_FALSE(CheckScreenHelpFirstVisit(15));
    // A second IniFile reads from disk, which proves that the visit was written out and not just
    // changed in the settings held in memory.
    IniFile reread;
    ASSERT_TRUE(reread.Parse("Game.ini", false, false, true, false));
    EXPECT_EQ(reread.GetInt("HelpScreens", "MainMenu", "0"), 1) << "saved";
}

TEST_F(ScreenHelpTest, OverlayOpensModalAndClosesOnlyAfterFiveTicks) {
    // With 0 as the second argument the overlay opens on a first visit only; with 1 it opens even
    // when the screen was seen, as the end of this test shows.
    ShowScreenHelp(0, 0);
    InterfaceSystem* ui = GetInterfaceSystem();
    ASSERT_TRUE(ui->IsWindowOpen(ScreenHelpWindow));
    EXPECT_TRUE(ui->IsWindowModal(ScreenHelpWindow));
    EXPECT_EQ(ui->GetControlState(ScreenHelpWindow, ScreenHelpHotArea, 0), state::Normal);
    // The pointer stays on the live page, so the later checks of the hovered entry see what the
    // handler changed. It must not be used after the overlay closes, when there is no open page.
    const ScreenHelpPage* page = OpenScreenHelpPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->entryCount, 3);
    EXPECT_EQ(page->closingText, "Click to continue");
    EXPECT_TRUE(page->plain[0]);
    EXPECT_TRUE(page->pointing[1]);
    EXPECT_EQ(page->texts[1], "Points up here");
    EXPECT_EQ(page->targets[1].x, 400);

    // Hovering the pointing entry; the plain one never hovers.
    const HelpBox b = page->boxes[1];
    // The top left pixel belongs to the box while x + width does not, so a box covers exactly its
    // width in pixels.
    Send(ev::Move, b.x, b.y);
    EXPECT_EQ(page->hovered, 1);
    Send(ev::Move, b.x + b.width, b.y);
    EXPECT_EQ(page->hovered, -1) << "the right edge is outside";
    Send(ev::Move, page->boxes[0].x + 5, page->boxes[0].y + 5);
    EXPECT_EQ(page->hovered, -1);

    // The drawing of the hovered entry: its green frame and arrow.
    Send(ev::Move, b.x + 5, b.y + 5);
    // Blanks the picture first, so that green pixels can come only from the drawing below.
    fixture_.FillPicture(0, 0);
    DrawScreenHelp();
    EXPECT_EQ(fixture_.Pixel(0, b.x + 10, b.y), fixture_.Colour(0, 255, 0));
    EXPECT_EQ(fixture_.Pixel(0, 400, 100), fixture_.Colour(0, 255, 0)) << "the arrow's end";

    // Five ticks make up the 250 ms, 50 ms each. After four, at 200 ms, both the key and the click
    // must be refused.
    for (int tick = 0; tick < 4; ++tick) Tick();
    Escape();
    Send(ev::Click, 10, 10);
    EXPECT_TRUE(ui->IsWindowOpen(ScreenHelpWindow)) << "not in the first 250 ms";
    Tick();
    EXPECT_EQ(ScreenHelpOpenTicks(), 5);
    // Sent once the delay is over, so the overlay stays open because of the key itself and not
    // because of the time.
    Send(ev::Key, 0, 0, 'a');
    EXPECT_TRUE(ui->IsWindowOpen(ScreenHelpWindow)) << "other keys do nothing";
    Escape();
    EXPECT_FALSE(ui->IsWindowOpen(ScreenHelpWindow));
    EXPECT_EQ(OpenScreenHelpPage(), nullptr);

    // The first opening in this test already recorded the visit to screen 0.
    ShowScreenHelp(0, 0);
    EXPECT_FALSE(ui->IsWindowOpen(ScreenHelpWindow)) << "seen: only the help button shows it";
    ShowScreenHelp(0, 1);
    EXPECT_TRUE(ui->IsWindowOpen(ScreenHelpWindow));
}

// A missing text file still gives a page, with no entries, and the overlay keeps the same delay of
// five ticks before a click closes it. Otherwise a modal window could be left over the screen.
TEST_F(ScreenHelpTest, MissingFileGivesAnEmptyOverlayThatCloses) {
    std::filesystem::remove("English/ScreenHelp.txt");
    ShowScreenHelp(3, 1);
    ASSERT_NE(OpenScreenHelpPage(), nullptr);
    EXPECT_EQ(OpenScreenHelpPage()->entryCount, 0);
    for (int tick = 0; tick < 5; ++tick) Send(ev::Tick);
    Send(ev::Click, 10, 10);
    EXPECT_EQ(OpenScreenHelpPage(), nullptr);
}

TEST(TutorialScenario, TheSideChunkIsCheckedBeforeItIsRead) {
    // The buffer is filled with zeros, so the twelve characters copied without a terminator still
    // end where they should.
    std::vector<uint8_t> good(ScenarioHeaderSize + SideChunkSize + 10, 0);
    const char* text = "Tutorial one";
    std::copy(text, text + 12, good.begin() + ScenarioTextOffset);
    good[ScenarioSettingsOffset] = 7;
    // The side chunk has its tag at 352, its size at 356 and its data from 360, with 44 bytes for
    // each side; side 1 therefore starts at 404.
    tess::bytes::StoreU32(good.data() + 352, tess::bytes::FourCC("SIDH"));
    tess::bytes::StoreU32(good.data() + 356, SideChunkSize);
    good[360] = 1;       // side 0 active
    good[360 + 44] = 2;  // side 1's first byte
    TutorialScenario s;
    std::string error;
    ASSERT_TRUE(ParseTutorialScenario(good, s, error)) << error;
    EXPECT_EQ(s.scenarioText, "Tutorial one");
    EXPECT_EQ(s.settings[0], 7);
    EXPECT_EQ(s.sides[0][0], 1);
    EXPECT_EQ(s.sides[1][0], 2);

    // Each bad file differs from the good one in a single point: data cut off 100 bytes after the
    // header, another tag, or another size. A refusal can then be traced to one check.
    auto shortFile = good;
    shortFile.resize(ScenarioHeaderSize + 100);
    auto otherTag = good;
    tess::bytes::StoreU32(otherTag.data() + 352, tess::bytes::FourCC("MAPH"));
    auto otherSize = good;
    tess::bytes::StoreU32(otherSize.data() + 356, 308);
    for (const auto* bytes : {&shortFile, &otherTag, &otherSize}) {
        // Cleared each time, so the message found below must come from this call and not from the
        // file before.
        error.clear();
        EXPECT_FALSE(ParseTutorialScenario(*bytes, s, error));
        EXPECT_NE(error.find("Tutorial.scn"), std::string::npos) << error;
    }
}

}  // namespace
