// The editor's players and rules pages in the real program, driven with real clicks: a new map
// keeps two sides, the second side gets a computer personality from the personality list, the
// rules page and its switches window change the rules, and the map saved as "EdSides" carries
// them: the skirmish set-up plays it against the computer.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/programs/battle_run.h"
#include "tests/programs/editor_object_steps.h"

namespace {

using namespace tess_test;
using namespace editor_places;

// The bar's rules and players tabs.
constexpr int RulesTab = 6, PlayersTab = 7;
// The players page: a row per slot, 24 pixels apart; its check box and race button.
constexpr int SlotBoxX = PageX + 20;
constexpr int SlotButtonX = PageX + 115;
constexpr int SlotY(int slot) {
    return PageY + 14 + 24 * slot;
}
// The settings dialog's personality and close buttons; the list's rows and take button.
constexpr int PersonalityX = PageX + 180, PersonalityY = PageY + 129;
constexpr int CloseX = PageX + 415, CloseY = PageY + 128;
constexpr int ListRowX = PageX + 150;
constexpr int ListRowY(int row) {
    return PageY + 18 + 16 * row;
}
constexpr int TakeX = PageX + 415, TakeY = PageY + 92;
// The rules page's technology and sight buttons and switches button; the switches window's
// first box and its close button.
constexpr int TechnologyX = PageX + 95, TechnologyY = PageY + 34;
constexpr int SightX = PageX + 95, SightY = PageY + 82;
constexpr int QuestsX = PageX + 330, QuestsY = PageY + 82;
constexpr int SwitchesX = PageX + 395, SwitchesY = PageY + 133;
constexpr int FirstSwitchX = PageX + 20, FirstSwitchY = 448 + 15;
constexpr int SwitchesCloseX = PageX + 420, SwitchesCloseY = 448 + 136;
constexpr Area SwitchesFrame{PageX + 200, 448 + 40, 40, 10};

// A slot's colour swatch beside its colour button: the side's colour, or a grey frame when the
// slot does not play.
constexpr Area Swatch(int slot) {
    return {PageX + 300 + 4, PageY + 4 + 24 * slot + 4, 17, 12};
}
constexpr int SideColours[6][3] = {{200, 50, 50},  {60, 100, 200}, {50, 160, 60},
                                   {160, 60, 160}, {80, 80, 80},   {200, 160, 0}};
PixelTest IsSideColour(int colour) {
    return [colour](int r, int g, int b) {
        const int* c = SideColours[colour];
        return std::abs(r - c[0]) <= 12 && std::abs(g - c[1]) <= 12 && std::abs(b - c[2]) <= 12;
    };
}

// The bar's ten tabs: each caption inside its tab (CheckScreen) and each tab on the screen.
void ExpectWholeTabs(const EditorObjectsRun& run, const std::string& name) {
    run.CheckScreen(name, {"window82/"});
    int tabs = 0;
    for (const DrawnText& t : run.Layout().texts) {
        if (t.owner.rfind("window82/49.", 0) != 0) continue;
        ++tabs;
        EXPECT_LE(t.in.x + t.in.width, 800) << name << ": the tab \"" << t.text << "\"";
    }
    EXPECT_EQ(tabs, 10) << name;
}

bool IsPageFrame(int r, int g, int b) {
    return std::abs(r - 40) <= 8 && std::abs(g - 48) <= 8 && std::abs(b - 74) <= 8;
}
bool IsDialogFrame(int r, int g, int b) {
    return std::abs(r - 52) <= 8 && std::abs(g - 44) <= 8 && std::abs(b - 70) <= 8;
}
bool IsBoxFrame(int r, int g, int b) {
    return IsDialogFrame(r, g, b);
}

// The editor's own steps (the editor from the menu, log lines, typing) come from the object pages'.
struct EditorRun : EditorObjectsRun {
    // A tab of the bar, and the page's frame settled where it slides to.
    bool OpenTab(int tab) {
        Click(TabX(tab), TabY(tab), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        return WaitForPixels(PageFree, IsPageFrame, 400, 20) ||
               WaitForPixels(PageFree, IsDialogFrame, 400, 20);
    }
    bool CloseBox() {
        if (!WaitForPixels(BoxArea, IsBoxFrame, 400, 15)) return false;
        Click(BoxOkX, BoxOkY, 1);
        return WaitForNoPixels(BoxArea, IsBoxFrame, 10, 10);
    }
};

// A byte of the rules block in a saved scenario's header (at 284); the quest setting is its 24th.
constexpr size_t QuestSetting = 24;
int SavedRulesByte(const fs::path& file, size_t offset) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t at = 284 + offset;
    return at < bytes.size() ? static_cast<uint8_t>(bytes[at]) : -1;
}

// The personality name of a slot in a saved scenario: the slot chunk follows the header and the
// side records (at 668), its body 8 bytes on, 42 bytes a slot with the name at +10.
std::string SavedPersonality(const fs::path& file, int slot) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t at = 668 + 8 + 42 * static_cast<size_t>(slot) + 10;
    if (bytes.size() < at + 32 || std::memcmp(bytes.data() + 668, "SAIH", 4) != 0) return "?";
    return std::string(bytes.data() + at, strnlen(bytes.data() + at, 32));
}

TEST(ProgramEditorPlayers, SidesAPersonalityAndRulesSetInTheEditorArePlayed) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    EditorRun run;
    ASSERT_TRUE(run.StartToMenu("EdSides"));
    ASSERT_TRUE(run.OpenEditor());
    ASSERT_TRUE(run.NewMap("Two sides", "EdSides"));

    // The players page: slot 3 cannot stop while slot 6 plays; from the last slot up, sides 6 to
    // 3 stop, and two sides are left.
    ASSERT_TRUE(run.OpenTab(PlayersTab)) << run.Diagnostics();
    ExpectWholeTabs(run, "edplayers_players_page");
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_GT(run.Count(Swatch(slot), IsSideColour(slot)), 150)
            << "slot " << slot << ": " << run.Describe(Swatch(slot), "colour", IsSideColour(slot));
    }
    run.Click(SlotBoxX, SlotY(2), 1);
    EXPECT_FALSE(run.WaitLog("Editor: player 3 does not play.", 1));
    for (const int slot : {5, 4, 3, 2}) {
        run.Click(SlotBoxX, SlotY(slot), 1);
        ASSERT_TRUE(run.WaitLog("Editor: player " + std::to_string(slot + 1) + " does not play."))
            << run.Diagnostics();
    }
    run.Screenshot("edplayers_two_sides");
    EXPECT_EQ(run.Count(Swatch(5), IsSideColour(5)), 0) << "a slot that does not play";

    // Side 2's settings: the personality list offers the sample's personality for any race.
    run.Click(SlotButtonX, SlotY(1), 1);
    ASSERT_TRUE(run.WaitForPixels(PageFree, IsDialogFrame, 600, 20)) << run.Diagnostics();
    run.Screenshot("edplayers_settings");
    run.Click(PersonalityX, PersonalityY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Click(ListRowX, ListRowY(1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Screenshot("edplayers_personality_list");
    run.Click(TakeX, TakeY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: player 2's personality is Aggressive.ai."))
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.Screenshot("edplayers_personality_taken");
    run.Click(CloseX, CloseY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));

    // The rules page and its switches window.
    ASSERT_TRUE(run.OpenTab(RulesTab)) << run.Diagnostics();
    run.Click(SightX, SightY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Click(QuestsX, QuestsY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Screenshot("edplayers_rules_page");
    run.Click(SwitchesX, SwitchesY, 1);
    ASSERT_TRUE(run.WaitForPixels(SwitchesFrame, IsDialogFrame, 300, 20)) << run.Diagnostics();
    run.Click(FirstSwitchX, FirstSwitchY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Screenshot("edplayers_switches");
    run.Click(SwitchesCloseX, SwitchesCloseY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // Save As "EdSides": the warning about the sides without a start, then the result.
    ASSERT_TRUE(run.OpenTab(FileTab)) << run.Diagnostics();
    run.Click(SaveAsX, SaveAsY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Click(DialogOkX, DialogOkY, 1);
    ASSERT_TRUE(run.WaitForPixels(BoxArea, IsBoxFrame, 400, 15)) << run.Diagnostics();
    run.Click(BoxOkX, BoxOkY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: the scenario EdSides is saved.")) << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(run.CloseBox()) << run.Diagnostics();
    const fs::path saved = run.UserFolder() / "Scenario" / "EdSides.SCN";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(SavedPersonality(saved, 1), "Aggressive.ai");
    EXPECT_EQ(SavedPersonality(saved, 0), "");
    // The quest setting, on for a new map, went off with its button.
    EXPECT_EQ(SavedRulesByte(saved, QuestSetting), 0);

    run.Click(ExitX, ExitY, 1);
    ASSERT_TRUE(run.WaitForPixels(BoxArea, IsBoxFrame, 400, 15)) << run.Diagnostics();
    run.Click(YesX, YesY, 1);
    ASSERT_TRUE(run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 30))
        << "no menu after the editor\n"
        << run.Diagnostics();

    // The skirmish set-up plays EdSides against the computer.
    ASSERT_TRUE(run.ChooseSkirmish("Starting the sample battle EdSides."));
    ASSERT_TRUE(run.WaitLog("The battle's first frame: view at ", 60)) << run.Diagnostics();
    run.MoveTo(400, 300);
    run.Screenshot("edplayers_battle");
    run.CloseAndExpectCleanExit();
}

}  // namespace
