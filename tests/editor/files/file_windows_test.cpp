// The file page's windows on the sample interface: the question and the message box with their
// pending actions, the page refusing everything while a box is open, its single-key flags, and
// the New-map dialog's size button and OK.
#include "editor/files/file_windows.h"

#include <gtest/gtest.h>

#include "editor/files/file_state.h"
#include "editor/files/message_box.h"
#include "editor/mode/editor_mode.h"
#include "editor/mode/editor_state.h"
#include "frame/system/user_folders.h"
#include "platform/files/files.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

namespace eb = editor_box;
namespace md = map_dialog;

// The pending action takes no arguments, so it leaves its results in these two, which SetUp
// resets. 99 is neither yes (1) nor no (0) and so marks an action that has not run.
int actionsRun = 0;
uint32_t answerSeen = 99;

// Copies the answer at the moment the action runs, which proves that the handler stored it before
// the call.
void CountingAction() {
    ++actionsRun;
    answerSeen = GetEditorState().confirmAnswer;
}

// An action that asks a further question keeps that question's continuation.
void AskAgain() {
    ++actionsRun;
    // The handler has to drop its own pending action before calling this one. Clearing it
    // afterwards would wipe the continuation set here.
    GetEditorState().pendingAction = CountingAction;
    ShowEditorMessage("again", "", "", true);
}

// Runs the window handlers against the sample interface. The editor's state is reached through
// global getters and outlives a test, so it is reset around each one; otherwise an open box or a
// pending action would carry over into the next.
class EditorFileWindows : public FrontendScreenTest {
protected:
    void SetUp() override {
        FrontendScreenTest::SetUp();
        ResetEditorState();
        ResetEditorFileState();
        actionsRun = 0;
        answerSeen = 99;
    }
    void TearDown() override {
        ResetEditorState();
        FrontendScreenTest::TearDown();
    }
    // Calls the handler directly instead of going through the interface, so the click arrives even
    // if the window is closed or the control disabled. The handler's result is dropped; a test
    // that needs it builds the event itself.
    static void Click(int32_t (*handler)(InterfaceEvent*), int32_t control) {
        InterfaceEvent e = Event(ev::Click, control);
        handler(&e);
    }
    static void KeyTo(int32_t (*handler)(InterfaceEvent*), int32_t key) {
        InterfaceEvent e = Event(ev::Key, key);
        handler(&e);
    }
    // The "(none)" text keeps a missing control apart from one whose caption is empty.
    std::string Caption(int32_t window, int32_t control) {
        const ControlInstance* c = Ui().FindControl(window, control, 0);
        return c != nullptr ? c->buffer : std::string("(none)");
    }
};

TEST_F(EditorFileWindows, TheAnswerRunsThePendingActionOnce) {
    // No runs the action just as Yes does, and only the stored answer tells them apart. No comes
    // second, so a 1 left over from the Yes round would be noticed.
    for (const int32_t button : {eb::Yes, eb::No}) {
        actionsRun = 0;
        GetEditorState().pendingAction = CountingAction;
        ShowEditorMessage("a", "b", "c", true);
        EXPECT_EQ(GetEditorState().modalOpen, 1u);
        EXPECT_TRUE(Ui().IsWindowOpen(eb::Question));
        EXPECT_TRUE(Ui().IsWindowOpen(eb::Backdrop));
        // Anything but a click of yes or no leaves the question open.
        Click(HandleQuestionWindow, eb::Ok);
        InterfaceEvent key = Event(ev::Key, 'y');
        HandleQuestionWindow(&key);
        EXPECT_EQ(actionsRun, 0);
        Click(HandleQuestionWindow, button);
        EXPECT_EQ(actionsRun, 1);
        EXPECT_EQ(answerSeen, button == eb::Yes ? 1u : 0u);
        EXPECT_EQ(GetEditorState().modalOpen, 0u);
        EXPECT_EQ(GetEditorState().pendingAction, nullptr);
        EXPECT_FALSE(Ui().IsWindowOpen(eb::Question));
        EXPECT_FALSE(Ui().IsWindowOpen(eb::Backdrop));
    }
}

TEST_F(EditorFileWindows, AnActionThatAsksAgainKeepsItsContinuation) {
    GetEditorState().pendingAction = AskAgain;
    ShowEditorMessage("first", "", "", true);
    Click(HandleQuestionWindow, eb::Yes);
    EXPECT_EQ(actionsRun, 1);
    EXPECT_EQ(GetEditorState().pendingAction, CountingAction);
    // Both questions use the same window, so the first must be closed before its action runs.
    // Closing it afterwards would take down the question AskAgain had just opened.
    EXPECT_EQ(GetEditorState().modalOpen, 1u);
    EXPECT_TRUE(Ui().IsWindowOpen(eb::Question));
    Click(HandleQuestionWindow, eb::No);
    // One run of AskAgain and one of CountingAction make 2. The second answer, No, is the one the
    // continuation sees.
    EXPECT_EQ(actionsRun, 2);
    EXPECT_EQ(answerSeen, 0u);
    EXPECT_EQ(GetEditorState().modalOpen, 0u);
}

TEST_F(EditorFileWindows, TheMessageBoxLeavesTheLastAnswerAlone) {
    GetEditorState().confirmAnswer = 1;
    GetEditorState().pendingAction = CountingAction;
    // The last argument, false, opens the message box with its single OK instead of the question.
    // Text 6 goes to the third line, which is instance 2 of the Line control because instances
    // count from 0.
    ShowEditorMessageTexts(file_texts::Results, 0, 1, 6, false);
    EXPECT_TRUE(Ui().IsWindowOpen(eb::Message));
    const ControlInstance* third = Ui().FindControl(eb::Message, eb::Line, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->buffer, "The file could not be written!");
    Click(HandleMessageWindow, eb::Ok);
    EXPECT_EQ(actionsRun, 1);
    EXPECT_EQ(answerSeen, 1u);
    EXPECT_FALSE(Ui().IsWindowOpen(eb::Message));
}

TEST_F(EditorFileWindows, TheFilePageDoesNothingWhileABoxIsOpenAndExitAsksFirst) {
    ShowEditorMessage("busy", "", "", false);
    InterfaceEvent e = Event(ev::Click, file_page::New);
    // The refused click still returns 1; what shows the refusal is that the New-map window stays
    // closed.
    EXPECT_EQ(HandleFilePageWindow(&e), 1);
    EXPECT_FALSE(Ui().IsWindowOpen(md::Window));
    // The box has to be closed first, or the Exit click below would be ignored just as the New
    // click was.
    Click(HandleMessageWindow, eb::Ok);

    Click(HandleFilePageWindow, file_page::Exit);
    EXPECT_TRUE(Ui().IsWindowOpen(eb::Question));
    EXPECT_EQ(GetEditorState().pendingAction, ExitScenarioEditor);
    // No: the editor stays as it was.
    GetEditorState().running = 1;
    // The pending exit action runs on No as well and must look at the answer itself. running was
    // set to 1 just before, so a change would show that it left the editor anyway.
    Click(HandleQuestionWindow, eb::No);
    EXPECT_EQ(GetEditorState().running, 1);
    EXPECT_EQ(GetEditorState().modalOpen, 0u);
}

TEST_F(EditorFileWindows, KeysSetTheHeaderFlagsUnlessTheLoadDialogIsOpen) {
    ScenarioHeader& h = GetEditorState().header;
    struct Case {
        int32_t key;
        size_t at;
        uint8_t value;
    };
    // For H, V and X the letter's case carries the meaning: uppercase sets the flag to 1 and
    // lowercase clears it to 0, so folding the case first would break them. Each set comes before
    // its clear, so the rows expecting 0 have something to change.
    const Case cases[] = {
        {'T', scenario_header::GameMode, 3},       {'c', scenario_header::GameMode, 2},
        {'M', scenario_header::GameMode, 1},       {'s', scenario_header::GameMode, 0},
        {'H', scenario_header::HeroesFlag, 1},     {'h', scenario_header::HeroesFlag, 0},
        {'V', scenario_header::DefaultVictory, 1}, {'v', scenario_header::DefaultVictory, 0},
        {'X', scenario_header::PreviewFlag, 1},    {'x', scenario_header::PreviewFlag, 0},
    };
    for (const Case& c : cases) {
        KeyTo(HandleFilePageWindow, c.key);
        EXPECT_EQ(h.bytes[c.at], c.value) << char(c.key);
    }
    // I does nothing; with the load dialog open no key does anything.
    const ScenarioHeader before = h;
    KeyTo(HandleFilePageWindow, 'I');
    GetEditorState().loadDialogOpen = 1;
    // The table above ended with the game mode and the heroes flag at 0. If these keys were obeyed
    // they would become 3 and 1, and the comparison would fail.
    KeyTo(HandleFilePageWindow, 'T');
    KeyTo(HandleFilePageWindow, 'H');
    EXPECT_EQ(h.bytes, before.bytes);
}

TEST_F(EditorFileWindows, TheNewMapDialogCyclesTheFourSizesAndWantsAName) {
    OpenNewMapDialog();
    ASSERT_TRUE(Ui().IsWindowOpen(md::Window));
    EXPECT_EQ(Ui().GetControlState(md::Window, md::Ok, 0), state::Disabled);
    // The labels start at 128 because each is read after a click; the fourth click wraps back to
    // 64, choice 0.
    const char* sizes[] = {"Size 128 x 128", "Size 192 x 192", "Size 256 x 256", "Size 64 x 64"};
    EXPECT_EQ(Caption(md::Window, md::Size), "Size 64 x 64");
    for (const char* size : sizes) {
        Click(HandleNewMapWindow, md::Size);
        EXPECT_EQ(Caption(md::Window, md::Size), size);
    }
    EXPECT_EQ(GetEditorFileState().mapSizeChoice, 0);
    Ui().SetEditText(md::Window, md::Name, 0, "Lakes");
    // Setting the text does not tell the handler anything. The key event makes it look at the
    // field again and decide whether OK is enabled.
    InterfaceEvent typed = Event(ev::EntryKey, md::Name, 0, 's');
    HandleNewMapWindow(&typed);
    EXPECT_EQ(Ui().GetControlState(md::Window, md::Ok, 0), state::Normal);
    Ui().SetEditText(md::Window, md::Name, 0, "");
    // The same 's' is sent while the field is empty, so OK must follow the text in the field and
    // not the key in the event.
    HandleNewMapWindow(&typed);
    EXPECT_EQ(Ui().GetControlState(md::Window, md::Ok, 0), state::Disabled);
    Click(HandleNewMapWindow, md::Cancel);
    EXPECT_FALSE(Ui().IsWindowOpen(md::Window));
    EXPECT_FALSE(Ui().IsWindowOpen(md::Backdrop));
}

TEST_F(EditorFileWindows, SaveAsksBeforeReplacingAnotherScenarioOfTheName) {
    // The working folder is the user's folder here: its Scenario folder holds "Taken".
    CreateUserFolders(0);
    const std::string folder = GetScenarioFolder(1);
    ASSERT_TRUE(tess::files::CreateFolders(folder));
    const std::string path = folder + "\\Taken.SCN";
    // The content is 3 bytes long, so a size of 3 after the answer No shows that the file was not
    // replaced.
    ASSERT_TRUE(tess::files::WriteFileAtomically(path, "old", 3));
    GetEditorState().mapOpen = 1;
    GetEditorState().header.SetName("Taken");
    Click(HandleFilePageWindow, file_page::Save);
    EXPECT_TRUE(Ui().IsWindowOpen(eb::Question));
    EXPECT_EQ(GetEditorState().pendingAction, OnNameTakenAnswer);
    // No: nothing is written.
    Click(HandleQuestionWindow, eb::No);
    EXPECT_EQ(tess::files::FileSize(path), 3);
    EXPECT_FALSE(Ui().IsWindowOpen(eb::Message));
    // The scenario the designer took the name for is replaced without a question.
    GetEditorFileState().ownName = "taken";
    Click(HandleFilePageWindow, file_page::Save);
    EXPECT_FALSE(Ui().IsWindowOpen(eb::Question));
    EXPECT_TRUE(Ui().IsWindowOpen(eb::Message));
}

TEST_F(EditorFileWindows, TheLoadDialogListsThePiecesOfAKeysFolder) {
    const std::string folder = tess::files::GetWorkingFolder() + "\\RANDOM\\GRASS\\MAPS";
    ASSERT_TRUE(tess::files::CreateFolders(folder));
    // The extension counts in either case and is cut from the listed name, while the text file
    // must be left out.
    for (const char* name : {"Hills.SCN", "Vale.scn", "notes.txt"})
        ASSERT_TRUE(tess::files::WriteFileAtomically(folder + "\\" + name, "x", 1));
    OpenLoadDialog();
    ASSERT_TRUE(Ui().IsWindowOpen(load_dialog::Window));
    EXPECT_EQ(GetEditorState().loadDialogOpen, 1);
    EXPECT_EQ(Ui().GetControlState(load_dialog::Window, load_dialog::Load, 0), state::Disabled);
    KeyTo(HandleLoadWindow, 'g');
    EXPECT_EQ(GetEditorState().pieceListShown, 1);
    EXPECT_EQ(GetEditorFileState().pieceNames, (std::vector<std::string>{"Hills", "Vale"}));
    const ControlInstance* list = Ui().FindControl(load_dialog::Window, load_dialog::List, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows.size(), 2u);
    // The rows show the path below the RANDOM folder, whereas pieceNames holds the bare names.
    EXPECT_EQ(list->rows[0], "\\GRASS\\MAPS\\Hills");
    // Another key's folder has none; Cancel closes the dialog and its preview.
    KeyTo(HandleLoadWindow, 'D');
    // This test made no pieces for D, so the list must come back empty instead of keeping the two
    // names found for G.
    EXPECT_TRUE(GetEditorFileState().pieceNames.empty());
    Click(HandleLoadWindow, load_dialog::Cancel);
    EXPECT_FALSE(Ui().IsWindowOpen(load_dialog::Window));
    EXPECT_FALSE(Ui().IsWindowOpen(load_dialog::Preview));
    // The flag has to be cleared on closing, since the file page ignores its keys while it is set.
    EXPECT_EQ(GetEditorState().loadDialogOpen, 0);
}

}  // namespace
