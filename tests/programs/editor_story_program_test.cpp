// A scenario made whole in the editor and played, with real clicks and keys: a new map keeps two
// sides; the second side is a computer player with a personality; three swordsmen of the first
// side stand beside one of the second; the sample's event "when the first side has no unit,
// defeat" is added, its condition's side is stepped once round all seven choices in its condition
// window and stored, and its action is stored from the action window; the default victory is
// switched off, so that only the event can end the battle; the map is saved, then played as a
// skirmish. The scenario's units count as the sides' own, so the event waits: the first side's
// swordsmen and hero (the sample's units carry no script of their own and are given no order)
// fall to the computer's swordsman, and when the last of them falls the event's defeat comes: the
// outcome box, then the defeat window.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/programs/editor_object_steps.h"

namespace {

using namespace tess_test;
namespace ed = editor_places;

constexpr int PlayersTab = 7, EventsTab = 4;
// The players page: a row per slot, 24 pixels apart; its check box and race button.
constexpr int SlotBoxX = ed::PageX + 20;
constexpr int SlotButtonX = ed::PageX + 115;
constexpr int SlotY(int slot) {
    return ed::PageY + 14 + 24 * slot;
}
// The settings dialog's personality and close buttons; the personality list's rows and take.
constexpr int PersonalityX = ed::PageX + 180, PersonalityY = ed::PageY + 129;
constexpr int SettingsCloseX = ed::PageX + 415, SettingsCloseY = ed::PageY + 128;
constexpr int PersonalityRowX = ed::PageX + 150;
constexpr int PersonalityRowY(int row) {
    return ed::PageY + 18 + 16 * row;
}
constexpr int TakeX = ed::PageX + 415, TakeY = ed::PageY + 92;
// The events page: the event-file button; the event-file window's rows, add and close.
constexpr int FilesButtonX = ed::PageX + 345, FilesButtonY = ed::PageY + 22;
constexpr int FileRowX = 150 + 108;
constexpr int FileRowY(int row) {
    return ed::PageY + 18 + 16 * row;
}
constexpr int AddX = 150 + 570, AddY = ed::PageY + 22;
// The events page's edit button; the event editor (hub): the condition button, the first
// action, close; the condition and action windows: the player (subject) button and OK.
constexpr int EditButtonX = ed::PageX + 345, EditButtonY = ed::PageY + 52;
constexpr Area HubFree{ed::PageX + 300, ed::PageY + 3, 40, 8};
constexpr int ConditionX = ed::PageX + 75, ConditionY = ed::PageY + 27;
constexpr int FirstActionX = ed::PageX + 70, FirstActionY = ed::PageY + 72;
constexpr int HubCloseX = ed::PageX + 410, HubCloseY = ed::PageY + 124;
constexpr Area EventDialogFree{150 + 634, ed::PageY + 3, 12, 8};
constexpr int SubjectX = 150 + 110, SubjectY = ed::PageY + 36;
constexpr int ConditionOkX = 150 + 370, ConditionOkY = ed::PageY + 124;
constexpr int ActionOkX = 150 + 370, ActionOkY = ed::PageY + 134;
constexpr int CloseFilesX = 150 + 570, CloseFilesY = ed::PageY + 124;
constexpr int ExitX = ed::PageX + 187, ExitY = ed::PageY + 102;
constexpr int YesX = 290 + 175, YesY = 448 + 122;
// The sample's army list: row 2 the swordsman. The sample's event files: row 0 "LOSE".
constexpr int SwordsmanRow = 2;
constexpr int LoseRow = 0;
// The battle's boxes: the victory conditions box's title, the outcome box's text.
constexpr Area VictoryTitleArea{330, 88, 140, 30};
constexpr Area OutcomeTextArea{300, 325, 200, 50};
// A corner of the defeat window's background.
constexpr Area DefeatCorner{690, 60, 100, 30};

bool IsDefeatRed(int r, int g, int b) {
    return std::abs(r - 0x55) <= 14 && g <= 0x20 && b <= 0x24;
}
PixelTest Colour(int r0, int g0, int b0) {
    return [=](int r, int g, int b) {
        return std::abs(r - r0) <= 8 && std::abs(g - g0) <= 8 && std::abs(b - b0) <= 8;
    };
}

bool IsGolden(int r, int g, int b) {
    return r > 190 && g > 140 && b < 120;
}

// The personality name of a slot in a saved scenario (the slot chunk at 668, 42 bytes a slot,
// the name at +10).
std::string SavedPersonality(const fs::path& file, int slot) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t at = 668 + 8 + 42 * static_cast<size_t>(slot) + 10;
    if (bytes.size() < at + 32 || std::memcmp(bytes.data() + 668, "SAIH", 4) != 0) return "?";
    return std::string(bytes.data() + at, strnlen(bytes.data() + at, 32));
}

TEST(ProgramEditorStory, ASideWithAPersonalityAndAnEditedEventArePlayedAsMadeInTheEditor) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    EditorObjectsRun run;
    ASSERT_TRUE(run.StartToMenu("EdWin"));
    ASSERT_TRUE(run.OpenEditor());
    ASSERT_TRUE(run.NewMap("Win by the event", "EdWin"));

    // Two sides: slots 6 to 3 stop playing, the last first.
    run.OpenTab(PlayersTab);
    for (const int slot : {5, 4, 3, 2}) {
        run.Click(SlotBoxX, SlotY(slot), 1);
        ASSERT_TRUE(run.WaitLog("Editor: player " + std::to_string(slot + 1) + " does not play."))
            << run.Diagnostics();
    }
    // The second side's settings: the personality for any race, row 1 of the list.
    run.Click(SlotButtonX, SlotY(1), 1);
    run.Pause(1000);
    run.Click(PersonalityX, PersonalityY, 1);
    run.Pause(1000);
    run.Click(PersonalityRowX, PersonalityRowY(1), 1);
    run.Pause(300);
    run.Click(TakeX, TakeY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: player 2's personality is Aggressive.ai."))
        << run.Diagnostics();
    run.Pause(400);
    run.Screenshot("edstory_personality");
    run.Click(SettingsCloseX, SettingsCloseY, 1);
    run.Pause(800);

    // Three swordsmen for the first side, one beside them for the second.
    run.OpenTab(ed::UnitsTab);
    run.ChooseRow(SwordsmanRow);
    run.PressMap(300, 200);
    ASSERT_TRUE(run.OpenDialogOn(300, 200));
    run.StepOwner(1);
    ASSERT_TRUE(run.CloseDialog());
    run.ChooseTool(0);
    run.PressMap(300, 248);
    run.PressMap(268, 224);
    run.PressMap(364, 224);
    ASSERT_TRUE(run.OpenDialogOn(364, 224));
    run.StepOwner(1);
    ASSERT_TRUE(run.CloseDialog());
    run.Screenshot("edstory_units");

    // The event: the sample's "LOSE" file, defeat when the first side has no unit; its
    // condition's side goes round the six sides and "any side" back to the first, and its action
    // is stored again.
    const PixelTest hub = Colour(50, 40, 64), eventDialog = Colour(40, 62, 46);
    run.OpenTab(EventsTab);
    run.Click(FilesButtonX, FilesButtonY, 1);
    run.Pause(1000);
    run.Click(FileRowX, FileRowY(LoseRow), 1);
    run.Pause(300);
    run.Click(AddX, AddY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: event 1 added (The battle is lost.).")) << run.Diagnostics();
    run.Pause(300);
    run.Click(CloseFilesX, CloseFilesY, 1);
    run.Pause(800);
    run.Click(EditButtonX, EditButtonY, 1);
    ASSERT_TRUE(run.WaitForPixels(HubFree, hub, 240, 15)) << "no event editor\n"
                                                          << run.Diagnostics();
    // A window of the hub: opened, its subject stepped `steps` times, a look, OK and the line
    // that says what was stored.
    const auto editInWindow = [&](int openX, int openY, int steps, int okX, int okY,
                                  const std::string& shot,
                                  const std::string& stored) -> ::testing::AssertionResult {
        run.Click(openX, openY, 1);
        if (!run.WaitForPixels(EventDialogFree, eventDialog, 72, 15))
            return ::testing::AssertionFailure() << "no window for " << shot << "\n"
                                                 << run.Diagnostics();
        for (int i = 0; i < steps; ++i) {
            run.Click(SubjectX, SubjectY, 1);
            run.Pause(300);
        }
        run.Screenshot(shot);
        run.Click(okX, okY, 1);
        if (!run.WaitLog(stored)) return ::testing::AssertionFailure() << run.Diagnostics();
        if (!run.WaitForNoPixels(EventDialogFree, eventDialog, 10, 15))
            return ::testing::AssertionFailure() << shot << ": the window stays";
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(editInWindow(ConditionX, ConditionY, 7, ConditionOkX, ConditionOkY,
                             "edstory_condition",
                             "Editor: event 1 has condition kind 4 for player 0."));
    ASSERT_TRUE(editInWindow(FirstActionX, FirstActionY, 0, ActionOkX, ActionOkY, "edstory_action",
                             "Editor: action 0 of event 1 (kind 4) is stored."));
    run.Click(HubCloseX, HubCloseY, 1);
    ASSERT_TRUE(run.WaitForNoPixels(HubFree, hub, 10, 15));
    run.Screenshot("edstory_event");

    // The file page: V off (no default victory), then Save As.
    run.OpenTab(ed::FileTab);
    run.Key("v");
    run.Pause(300);
    ASSERT_TRUE(run.SaveAs("EdWin"));
    const fs::path saved = run.UserFolder() / "Scenario" / "EdWin.SCN";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(SavedPersonality(saved, 1), "Aggressive.ai");
    {
        // The header's default-victory flag (offset 332) is off: only the event ends the battle.
        std::ifstream in(saved, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(bytes.size(), 352u);
        EXPECT_EQ(bytes[332], 0);
        EXPECT_NE(bytes.find("LOSE"), std::string::npos);
    }
    int firstSide = 0, secondSide = 0;
    for (const SavedObject& o : ReadSavedObjects(saved)) {
        if (o.tag != "ARMH") continue;
        firstSide += o.owner == 0 ? 1 : 0;
        secondSide += o.owner == 1 ? 1 : 0;
    }
    EXPECT_EQ(firstSide, 3);
    EXPECT_EQ(secondSide, 1);
    run.Pause(600);
    run.Click(ExitX, ExitY, 1);
    run.Pause(600);
    run.Click(YesX, YesY, 1);
    ASSERT_TRUE(run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 30))
        << "no menu after the editor\n"
        << run.Diagnostics();

    // The skirmish: the first side's units fall one by one, and with the last the event's
    // defeat comes: its outcome box, and on a click the defeat window.
    ASSERT_TRUE(run.ChooseSkirmish("Starting the sample battle EdWin."));
    ASSERT_TRUE(run.WaitLog("The battle's first frame: view at ", 60)) << run.Diagnostics();
    run.MoveTo(400, 580);
    if (run.WaitForPixels(VictoryTitleArea, IsGolden, 20, 5)) {
        run.Key("Return");
        run.WaitFor([&] { return run.Count(VictoryTitleArea, IsGolden) <= 2; }, 10);
    }
    run.Key("equal");
    run.Key("equal");
    const bool outcome = run.WaitForPixels(OutcomeTextArea, IsGolden, 20, 180);
    run.Screenshot("edstory_outcome");
    ASSERT_TRUE(outcome) << "no outcome box\n" << run.Diagnostics();
    run.Pause(500);
    run.Click(400, 350, 1);
    run.MoveTo(400, 40);
    const bool defeat = run.WaitForPixels(DefeatCorner, IsDefeatRed, 2500, 20);
    run.Screenshot("edstory_defeat");
    EXPECT_TRUE(defeat) << "no defeat window: " << run.Describe(DefeatCorner, "red", IsDefeatRed)
                        << "\n"
                        << run.Diagnostics();
    run.CloseAndExpectCleanExit();
}

}  // namespace
