// The editor's events page in the real program, driven with real clicks: a new map, the events
// tab (its edit button greyed while there is no event), the event-file window where the sample's
// "WINS" file is added, the event editor's hub, the condition window (the condition's player
// changed) and the action window, then the map saved; the saved file holds the event under the name
// the language's Events.txt gave it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/programs/battle_run.h"
#include "tests/programs/editor_object_steps.h"

namespace {

using namespace tess_test;
using namespace editor_places;

constexpr int WideX = 150;  // the event-file, condition and action windows
constexpr Area FilePageFree{PageX + 400, PageY + 20, 60, 20};
constexpr int EventsTabX = 687, EventsTabY = 576;
constexpr int FileTabX = 761, FileTabY = 576;
// Each window's free strip at its top, which shows its colour once the window has slid in.
// The events page: its free corner, the event-file button and the edit button.
constexpr Area EventsPageFree{PageX + 445, PageY + 3, 12, 6};
constexpr int FilesButtonX = PageX + 345, FilesButtonY = PageY + 22;
constexpr int EditButtonX = PageX + 345, EditButtonY = PageY + 52;
// The edit button's caption: drawn light while the button can be used, grey while it cannot.
constexpr Area EditCaption{PageX + 262, PageY + 41, 166, 20};
bool IsLightCaption(int r, int g, int b) {
    return r > 200 && g > 200 && b > 190;
}
bool IsGreyCaption(int r, int g, int b) {
    const int high = std::max({r, g, b}), low = std::min({r, g, b});
    return low >= 110 && high <= 145 && high - low <= 10;
}
// The event-file window: a gap between its lists, the file list's rows, add and close.
constexpr Area FilesFree{WideX + 498, PageY + 3, 8, 6};
constexpr int FileRowX = WideX + 108;
constexpr int FileRowY(int row) {
    return PageY + 18 + 16 * row;
}
constexpr int AddX = WideX + 570, AddY = PageY + 22;
constexpr int CloseFilesX = WideX + 570, CloseFilesY = PageY + 124;
// The hub: its free middle, the condition button, the first action and close.
constexpr Area HubFree{PageX + 300, PageY + 3, 40, 8};
constexpr int ConditionX = PageX + 75, ConditionY = PageY + 27;
constexpr int FirstActionX = PageX + 70, FirstActionY = PageY + 72;
constexpr int HubCloseX = PageX + 410, HubCloseY = PageY + 124;
// The condition and action windows: a free strip at the right, the player (subject) button and
// OK.
constexpr Area DialogFree{WideX + 634, PageY + 3, 12, 8};
constexpr int SubjectX = WideX + 110, SubjectY = PageY + 36;
constexpr int ConditionOkX = WideX + 370, ConditionOkY = PageY + 124;
constexpr int ActionOkX = WideX + 370, ActionOkY = PageY + 134;
// The message box.

PixelTest Colour(int r0, int g0, int b0) {
    return [=](int r, int g, int b) {
        return std::abs(r - r0) <= 8 && std::abs(g - g0) <= 8 && std::abs(b - b0) <= 8;
    };
}

struct EventsRun : EditorObjectsRun {
    ::testing::AssertionResult Shows(Area area, const PixelTest& test, const char* what) {
        if (WaitForPixels(area, test, static_cast<int>(area.width * area.height * 3 / 4), 15))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no " << what << "\n"
                                             << Describe(area, what, test) << Diagnostics();
    }
    ::testing::AssertionResult Gone(Area area, const PixelTest& test, const char* what) {
        if (WaitForNoPixels(area, test, 10, 15)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << " stays\n" << Diagnostics();
    }
    // The edit button's caption is grey (no light pixel, some grey ones) or light, on two looks
    // in a row.
    ::testing::AssertionResult EditCaptionIs(bool grey) {
        int agreed = 0;
        const bool seen = WaitFor(
            [&] {
                const int light = Count(EditCaption, IsLightCaption);
                const int dim = Count(EditCaption, IsGreyCaption);
                const bool looks = grey ? light == 0 && dim >= 15 : light >= 15;
                agreed = looks ? agreed + 1 : 0;
                return agreed >= 2;
            },
            15);
        if (seen) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the edit button's caption is not " << (grey ? "grey" : "light") << "\n"
               << Describe(EditCaption, "light", IsLightCaption) << "; "
               << Describe(EditCaption, "grey", IsGreyCaption) << "\n"
               << Diagnostics();
    }
};

TEST(ProgramEditorEvents, AnEventAddedAndEditedInItsWindowsIsSavedWithTheMap) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    const PixelTest filePage = Colour(40, 48, 74), eventsPage = Colour(46, 56, 60),
                    filesWindow = Colour(60, 52, 40), hub = Colour(50, 40, 64),
                    dialog = Colour(40, 62, 46), box = Colour(52, 44, 70);
    EventsRun run;
    ASSERT_TRUE(run.StartToMenu("EdEvents"));
    run.MoveTo(400, 300);
    run.Click(EditorX, EditorY, 1);
    ASSERT_TRUE(run.Shows(FilePageFree, filePage, "file page"));

    ASSERT_TRUE(run.NewMap("Events in the editor", "EdEvents"));

    // The events page, then its event files; the sample's files are LOSE, MESG and WINS.
    run.Click(EventsTabX, EventsTabY, 1);
    ASSERT_TRUE(run.Shows(EventsPageFree, eventsPage, "events page"));
    // Without an event the edit button cannot be used, and its grey caption says so.
    ASSERT_TRUE(run.EditCaptionIs(true));
    run.Screenshot("edevents_page_empty");
    run.Click(FilesButtonX, FilesButtonY, 1);
    ASSERT_TRUE(run.Shows(FilesFree, filesWindow, "event-file window"));
    run.Click(FileRowX, FileRowY(2), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Click(AddX, AddY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: event 1 added (The battle is won.).")) << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Screenshot("edevents_files_added");
    run.Click(CloseFilesX, CloseFilesY, 1);
    ASSERT_TRUE(run.Gone(FilesFree, filesWindow, "the event-file window"));
    ASSERT_TRUE(run.EditCaptionIs(false));
    run.Screenshot("edevents_page_one_event");

    // The hub, the condition window: the condition's player from the file's 1 to 2.
    run.Click(EditButtonX, EditButtonY, 1);
    ASSERT_TRUE(run.Shows(HubFree, hub, "event editor"));
    run.Screenshot("edevents_hub");
    run.Click(ConditionX, ConditionY, 1);
    ASSERT_TRUE(run.Shows(DialogFree, dialog, "condition window"));
    run.Click(SubjectX, SubjectY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Screenshot("edevents_condition");
    run.Click(ConditionOkX, ConditionOkY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: event 1 has condition kind 4 for player 2."))
        << run.Diagnostics();
    ASSERT_TRUE(run.Gone(DialogFree, dialog, "the condition window"));

    // The first action (the victory): its window, OK.
    run.Click(FirstActionX, FirstActionY, 1);
    ASSERT_TRUE(run.Shows(DialogFree, dialog, "action window"));
    run.Screenshot("edevents_action");
    run.Click(ActionOkX, ActionOkY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: action 0 of event 1 (kind 3) is stored."))
        << run.Diagnostics();
    ASSERT_TRUE(run.Gone(DialogFree, dialog, "the action window"));
    run.Click(HubCloseX, HubCloseY, 1);
    ASSERT_TRUE(run.Gone(HubFree, hub, "the event editor"));

    // Save As EdEvents: the warning about the sides without a start, then the result.
    run.Click(FileTabX, FileTabY, 1);
    ASSERT_TRUE(run.Shows(FilePageFree, filePage, "file page"));
    run.Click(SaveAsX, SaveAsY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Click(DialogOkX, DialogOkY, 1);
    ASSERT_TRUE(run.Shows(BoxArea, box, "start warning"));
    run.Click(BoxOkX, BoxOkY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: the scenario EdEvents is saved.")) << run.Diagnostics();

    const fs::path saved = run.UserFolder() / "Scenario" / "EdEvents.SCN";
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find("Victory when a side"), std::string::npos);
    run.CloseAndExpectCleanExit();
}

}  // namespace
