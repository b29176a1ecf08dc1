/*
 * Connects the rules block in the editor's file state with the two windows that show it.
 * ShowScenarioRulesPage fills the page from the block, and the page's handler then changes the
 * block click by click and redraws what changed. OpenScenarioSwitches puts the second window on
 * top and sets modalOpen, which makes the page's handler refuse events until the close button
 * clears it. Lock bytes are written at once in both windows, while the switch values stay in the
 * check boxes and reach the block only on closing.
 */
#include "editor/rules/rules_page.h"

#include <string>

#include "editor/files/file_state.h"
#include "editor/mode/editor_state.h"
#include "editor/rules/rules_block.h"
#include "frame/texts/string_table.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"

namespace rp = rules_page;
namespace sw = switches_window;

namespace {

constexpr int32_t SwitchesX = 150;
constexpr int32_t SwitchesY = 448;
constexpr int32_t SwitchesDepth = 300;
constexpr int32_t RulesBackdropDepth = 299;
constexpr int32_t RulesCaptionTopLeft = 2;
constexpr int32_t Centred = 1;

// Returns a reference into the shared file state, so every change made through it is at once the
// editor's current rules.
RulesBlock& Block() {
    return GetEditorFileState().rules;
}

const char* LockFile(uint8_t lock) {
    return lock != 0 ? "Locked.bmp" : "Unlocked.bmp";
}

void RulesShowLock(uint8_t lock, int32_t picture) {
    // Without a display only the picture is skipped; the lock byte itself has been changed by the
    // caller.
    if (Display* display = GetDisplay()) display->SetPictureFile(picture, LockFile(lock));
}

void CaptionRule(InterfaceSystem& ui, int32_t button) {
    const RuleText text = RuleCaption(Block(), button);
    const char* caption = ui.GetInterfaceText(text.group, text.item);
    // A text that isn't found becomes an empty caption, so no null pointer reaches the button.
    ui.SetButtonText(rp::Window, button, 0, caption != nullptr ? caption : "");
}

void ShowNumber(InterfaceSystem& ui) {
    const std::string number = std::to_string(RulesNumber(Block()));
    ui.SetControlText(rp::Window, rp::NumberLabel, 0, number.c_str());
}

}  // namespace

void ShowScenarioRulesPage() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    RulesBlock& block = Block();
    // Must come before the captions, since it changes the block itself: a loaded level of 9
    // becomes 5 here, and RuleCaption would otherwise ask for entry 9.
    ClampTechnologyLevel(block);
    const int32_t w = rp::Window;
    ui->SetLabelAlignment(w, rp::NumberLabel, 0, Centred);
    ui->SetLabelAlignment(w, rp::TitleLabel, 0, Centred);
    ui->SetControlText(w, rp::TitleLabel, 0, GetString(rp::TitleText, nullptr, 0));
    ui->SetControlState(w, rp::Switches, 0, state::Normal);
    for (int32_t button = rp::FirstLockButton; button <= rp::LastLockButton; ++button)
        ui->SetControlState(w, button, 0, state::Normal);
    for (const int32_t button : RuleButtons) {
        ui->SetButtonTextAlign(w, button, 0, RulesCaptionTopLeft);
        CaptionRule(*ui, button);
    }
    ui->SetScrollValue(w, rp::NumberScroll, 0, RulesNumber(block));
    ShowNumber(*ui);
    for (const RuleLock& lock : PageLocks) RulesShowLock(block[lock.offset], lock.picture);
    ui->MarkWindowDirty(w);
}

int32_t HandleScenarioRulesWindow(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    // The result 1 marks a refused event; handled and ignored events both give 0.
    if (s.modalOpen != 0 || event == nullptr) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return 0;
    RulesBlock& block = Block();
    if (event->code == ev::ScrollValue && event->controlId == rp::NumberScroll) {
        // The label is written from the stored number, not from the event, so it shows the value
        // after saturation.
        SetRulesNumber(block, event->value);
        ShowNumber(*ui);
        ui->MarkWindowDirty(rp::Window);
        return 0;
    }
    if (event->code != ev::Click) return 0;
    int32_t picture = 0;
    if (event->controlId == rp::Switches) {
        OpenScenarioSwitches();
    } else if (ApplyRuleButton(block, event->controlId)) {
        CaptionRule(*ui, event->controlId);
    } else if (event->controlId >= rp::FirstLockButton && event->controlId <= rp::LastLockButton) {
        if (uint8_t* lock = RuleLockOfButton(block, event->controlId, picture)) {
            *lock = *lock != 0 ? 0 : 1;
            RulesShowLock(*lock, picture);
        }
    }
    ui->MarkWindowDirty(rp::Window);
    return 0;
}

void OpenScenarioSwitches() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    const int32_t w = sw::Window;
    // The modal state is set only after the window has opened. Setting it earlier would leave the
    // page refusing events with no close button to end that.
    if (!ui->OpenWindow(w, SwitchesX, SwitchesY, SwitchesDepth, HandleScenarioSwitchesWindow))
        return;
    ui->OpenWindow(sw::Backdrop, 0, SwitchesY, RulesBackdropDepth, nullptr);
    EditorState& s = GetEditorState();
    s.page = editor_page::PageDialog;
    s.modalOpen = 1;
    const RulesBlock& block = Block();
    for (int k = 0; k < sw::SwitchCount; ++k) {
        const char* caption = ui->GetInterfaceText(sw::CaptionGroup, k + 1);
        ui->SetButtonText(w, sw::Box, k, caption != nullptr ? caption : "");
        ui->SetControlState(w, sw::Box, k, state::Normal);
        ui->SetControlState(w, sw::FirstLockButton + k, 0, state::Normal);
        // Value and lock lie side by side: switch 3 has its value at byte 35 and its lock at 36.
        const size_t at = rules_block::FirstSwitch + 2 * static_cast<size_t>(k);
        RulesShowLock(block[at + 1], sw::FirstLockPicture + k);
        ui->SetControlValue(w, sw::Box, k, block[at] != 0 ? 1 : 0);
    }
    ui->SetControlState(w, sw::Close, 0, state::Normal);
    ui->MarkWindowDirty(w);
}

// The window is the modal dialog while it is open, so it has no guard of its own.
int32_t HandleScenarioSwitchesWindow(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event == nullptr || event->code != ev::Click || ui == nullptr) return 0;
    RulesBlock& block = Block();
    int32_t picture = 0;
    if (event->controlId == sw::Close) {
        // The one place where the switch values enter the block. It must run before CloseWindow,
        // while the window still holds the check boxes, and it reduces each value to 0 or 1.
        for (int k = 0; k < sw::SwitchCount; ++k) {
            block[rules_block::FirstSwitch + 2 * static_cast<size_t>(k)] =
                ui->GetCheckValue(sw::Window, sw::Box, k) != 0 ? 1 : 0;
        }
        ui->CloseWindow(sw::Window);
        ui->CloseWindow(sw::Backdrop);
        EditorState& s = GetEditorState();
        // Undoes what OpenScenarioSwitches set, so that the rules page accepts events again.
        s.modalOpen = 0;
        s.page = editor_page::Rules;
    } else if (uint8_t* lock = RuleLockOfButton(block, event->controlId, picture);
               lock != nullptr && event->controlId >= sw::FirstLockButton) {
        *lock = *lock != 0 ? 0 : 1;
        RulesShowLock(*lock, picture);
        ui->MarkWindowDirty(sw::Window);
    }
    return 0;
}
