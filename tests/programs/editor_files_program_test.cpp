// The editor's file page in the real program, driven with real clicks and keys: the menu's
// editor choice, a new 64 x 64 map, the terrain painted, the map saved as "EdTest", the editor
// left; the skirmish set-up lists "EdTest" and plays it against the computer on the painted
// ground; then the editor again loads "EdTest" and deletes it, and it is gone from the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "tests/programs/battle_run.h"
#include "tests/programs/editor_object_steps.h"

namespace {

using namespace tess_test;
using namespace editor_places;

// The load dialog's list.
constexpr int ListRowX = PageX + 150;
constexpr int ListRowY(int row) {
    return PageY + 18 + 16 * row;
}
constexpr int LoadButtonX = PageX + 425, LoadButtonY = PageY + 32;
// The question and the message box at (290, 448): yes, no, OK.
// The bar's first tab (terrain), the terrain page's list rows and its fill button.
constexpr int TerrainTabX = 687, TerrainTabY = 468;
constexpr int TerrainRowX = PageX + 100;
constexpr int TerrainRowY(int row) {
    return PageY + 18 + 16 * row;
}
constexpr int FillX = PageX + 410, FillY = PageY + 112;

bool IsPageFrame(int r, int g, int b) {
    return std::abs(r - 40) <= 8 && std::abs(g - 48) <= 8 && std::abs(b - 74) <= 8;
}
bool IsBoxFrame(int r, int g, int b) {
    return std::abs(r - 52) <= 8 && std::abs(g - 44) <= 8 && std::abs(b - 70) <= 8;
}

// The letters of the box's lines: bright on the dark frame.
bool IsBoxInk(int r, int g, int b) {
    return r > 150 && g > 120 && b < 230;
}

struct EditorRun : EditorObjectsRun {
    ::testing::AssertionResult OpenEditor() {
        MoveTo(400, 300);
        if (Click(EditorX, EditorY, 1) != 0) return ::testing::AssertionFailure() << "xdotool";
        if (!WaitForPixels(PageFree, IsPageFrame, 1000, 40))
            return ::testing::AssertionFailure()
                   << "no file page\n"
                   << Describe(PageFree, "frame", IsPageFrame) << Diagnostics();
        return ::testing::AssertionSuccess();
    }
    // How many rows of a line of the message box hold letters: the height of its font's ink.
    int LineInkRows(int line) const {
        int rows = 0;
        for (int y = 0; y < 24; ++y) {
            const Area row{290 + 100, 448 + 12 + 28 * line + y, 300, 1};
            if (Count(row, IsBoxInk) > 0) ++rows;
        }
        return rows;
    }
    // The ink heights of the box's three lines, once two looks agree.
    std::vector<int> LineHeights() {
        std::vector<int> last;
        for (int look = 0; look < 40; ++look) {
            std::vector<int> now = {LineInkRows(0), LineInkRows(1), LineInkRows(2)};
            if (now == last) return now;
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return last;
    }
    // Closes the message box that a command opened (its frame shows, then goes).
    bool CloseBox() {
        if (!WaitForPixels(BoxArea, IsBoxFrame, 400, 15)) return false;
        Click(BoxOkX, BoxOkY, 1);
        return WaitForNoPixels(BoxArea, IsBoxFrame, 10, 10);
    }
};

// The bar's file tab, the file page's Save As, the terrain page's rows.
constexpr int FileTabX = 761, FileTabY = 576;
constexpr Area BattleView{100, 60, 600, 300};
// The load dialog's preview over the minimap's place.
constexpr Area LoadPreview{11, 459, 128, 128};

// The sample's dirt (the tile the map is painted with) against its grass (a new map's ground).
bool IsDirt(int r, int g, int b) {
    return r > 100 && r > g + 15 && g > b + 10;
}

TEST(ProgramEditorFiles, AMapMadeAndSavedInTheEditorIsPlayedThenLoadedAndDeleted) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    EditorRun run;
    ASSERT_TRUE(run.StartToMenu("EdTest"));
    ASSERT_TRUE(run.OpenEditor());
    run.Screenshot("edfiles_file_page");

    // New: a 64 x 64 map named EdTest.
    run.Click(NewX, NewY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.TypeInto(TitleEntryX, TitleEntryY, "Made in the editor");
    run.TypeInto(NameEntryX, NameEntryY, "EdTest");
    run.Screenshot("edfiles_new_map_dialog");
    run.Click(DialogOkX, DialogOkY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: a new map of 64 x 64 cells.")) << run.Diagnostics();

    // The terrain page: Ground, Earth, then the dirt tile; the fill button and a press on the
    // map paint with it.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Click(TerrainTabX, TerrainTabY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    for (const int row : {1, 2, 3}) {
        run.Click(TerrainRowX, TerrainRowY(row), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    run.Screenshot("edfiles_terrain_page");
    run.Click(FillX, FillY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.Click(300, 200, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.Screenshot("edfiles_painted");

    // Save As "EdTest": the warning about the sides without a start, then the result.
    run.Click(FileTabX, FileTabY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    run.Click(SaveAsX, SaveAsY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Screenshot("edfiles_save_as_dialog");
    run.Click(DialogOkX, DialogOkY, 1);
    ASSERT_TRUE(run.WaitForPixels(BoxArea, IsBoxFrame, 400, 15)) << run.Diagnostics();
    run.Screenshot("edfiles_start_warning");
    {
        // One sentence over three lines, in one font: a short line takes no larger letters.
        const std::vector<int> heights = run.LineHeights();
        ASSERT_EQ(heights.size(), 3u);
        const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
        EXPECT_GT(*low, 4) << "a line of the warning shows no letters";
        EXPECT_LE(*high - *low, 2) << "the lines are " << heights[0] << ", " << heights[1] << ", "
                                   << heights[2] << " rows high";
    }
    run.Click(BoxOkX, BoxOkY, 1);
    // The result box takes the warning's place.
    ASSERT_TRUE(run.WaitLog("Editor: the scenario EdTest is saved.")) << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.Screenshot("edfiles_saved");
    ASSERT_TRUE(run.CloseBox()) << "no result box\n" << run.Diagnostics();
    const fs::path saved = run.UserFolder() / "Scenario" / "EdTest.SCN";
    EXPECT_TRUE(fs::exists(saved));

    // Exit, yes: the menu comes back.
    run.Click(ExitX, ExitY, 1);
    ASSERT_TRUE(run.WaitForPixels(BoxArea, IsBoxFrame, 400, 15)) << run.Diagnostics();
    run.Click(YesX, YesY, 1);
    ASSERT_TRUE(run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 30))
        << "no menu after the editor\n"
        << run.Diagnostics();

    // The skirmish set-up lists EdTest and starts it against the computer: the battle's ground
    // is the dirt painted in the editor.
    ASSERT_TRUE(run.ChooseSkirmish("Starting the sample battle EdTest."));
    ASSERT_TRUE(run.WaitLog("The battle's first frame: view at ", 60)) << run.Diagnostics();
    run.MoveTo(400, 300);
    EXPECT_TRUE(run.WaitForPixels(BattleView, IsDirt, 60000, 20))
        << run.Describe(BattleView, "dirt", IsDirt);
    run.Screenshot("edfiles_edtest_battle");
    run.CloseAndExpectCleanExit();

    // A damaged scenario beside it in the user's folder.
    {
        std::ifstream in(saved, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        bytes.resize(1500);
        std::ofstream out(run.UserFolder() / "Scenario" / "Broken.SCN", std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fs::remove(run.folders.StartupLog());

    // The editor again: the load list holds Broken (row 0), the sample's Crowns at War, then
    // EdTest (row 2).
    constexpr int EdTestRow = 2;
    ASSERT_TRUE(run.StartToMenu("EdTest"));
    ASSERT_TRUE(run.OpenEditor());
    run.Click(LoadX, LoadY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    run.Click(ListRowX, ListRowY(0), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.Click(LoadButtonX, LoadButtonY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: refused to load Broken.SCN")) << run.Diagnostics();
    ASSERT_TRUE(run.WaitForPixels(BoxArea, IsBoxFrame, 400, 15)) << run.Diagnostics();
    run.Screenshot("edfiles_damaged_refused");
    ASSERT_TRUE(run.CloseBox());

    run.Click(ListRowX, ListRowY(EdTestRow), 1);
    // The chosen scenario's preview, read from its file, shows the painted dirt.
    EXPECT_TRUE(run.WaitForPixels(LoadPreview, IsDirt, 8000, 10))
        << run.Describe(LoadPreview, "dirt", IsDirt);
    run.Screenshot("edfiles_load_dialog");
    run.Click(LoadButtonX, LoadButtonY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: EdTest.SCN is loaded.")) << run.Diagnostics();

    // Load again, EdTest chosen, Delete, yes: the file is gone and so is its row.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Click(LoadX, LoadY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    run.Click(ListRowX, ListRowY(EdTestRow), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.Key("Delete");
    ASSERT_TRUE(run.WaitForPixels(BoxArea, IsBoxFrame, 400, 15)) << run.Diagnostics();
    run.Screenshot("edfiles_delete_question");
    run.Click(YesX, YesY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: EdTest.SCN is deleted.")) << run.Diagnostics();
    EXPECT_FALSE(fs::exists(saved));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.Screenshot("edfiles_deleted");
    run.CloseAndExpectCleanExit();
}

}  // namespace
