// Serves the game's dialogs and help to the scenarios below them.

#include <memory>

#include "dialogs/battle/message_dialogs.h"
#include "dialogs/battle/objectives_message.h"
#include "dialogs/battle/popup_dialog.h"
#include "dialogs/battle/quest_dialog.h"
#include "dialogs/battle/tutorial_text_dialog.h"
#include "dialogs/help/help_texts.h"
#include "scenario/events/scenario_dialogs.h"

namespace {

// Building the page before touching the slot means that a page held back by the close question
// leaves the dialog now on screen where it is.
void ShowTutorialText(MapView* view, const std::string& name, uint8_t notifyOnClose,
                      int32_t eventIndex, int32_t slot) {
    std::unique_ptr<PopupDialog> page =
        std::make_unique<TutorialTextDialog>(name, notifyOnClose, eventIndex, slot);
    // The window's close question is answered before the page is read.
    if (HoldPageBehindCloseQuestion(page)) return;
    // The slot accepts a new dialog when it is free, so the old one has to go first; the outcome
    // box and the quest dialog below keep the same order.
    ClearMapCursorObject(view);
    SetMapCursorObject(view, std::move(page));
}

void ShowOutcomeBox(MapView* view, const char* frameCode) {
    ClearMapCursorObject(view);
    SetMapCursorObject(view, std::make_unique<BattleOutcomeBox>(frameCode, 0));
}

void ShowQuestDialog(MapView* view, int16_t mode, const uint8_t* record, const Building* giver) {
    ClearMapCursorObject(view);
    SetMapCursorObject(view, std::make_unique<QuestDialog>(mode, record, giver));
}

bool PopupShown(const MapView* view) {
    return GetMapCursorObject(view) != nullptr;
}

// The text goes to the popup that is open at this moment; with the slot empty the call does
// nothing and the text is dropped.
void ShowPopupHint(MapView* view, const std::string& text) {
    if (PopupDialog* popup = GetMapCursorObject(view)) ParseHintPanelText(*popup, text);
}

void LoadCommandHelp(int32_t race) {
    LoadHelpCfg(race);
}

}  // namespace

// Stores function pointers and opens nothing itself, so it has to run before a scenario uses one
// of these entries. closePopup is ClearMapCursorObject itself, not a wrapper.
void InstallScenarioDialogs() {
    ScenarioDialogs& dialogs = GetScenarioDialogs();
    dialogs.showTutorialText = ShowTutorialText;
    dialogs.showOutcomeBox = ShowOutcomeBox;
    dialogs.showQuestDialog = ShowQuestDialog;
    dialogs.closePopup = ClearMapCursorObject;
    dialogs.popupShown = PopupShown;
    dialogs.showPopupHint = ShowPopupHint;
    dialogs.showBattleObjectives = ShowBattleMessageDialog;
    dialogs.loadHelpTexts = LoadHelpTexts;
    dialogs.loadCommandHelp = LoadCommandHelp;
}
