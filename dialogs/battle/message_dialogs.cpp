/*
 * Runs the boxes that take over a battle's input and turns their clicks and keys into what
 * follows: the scenario ends, the player leaves, the program quits or play goes on. The boxes
 * share the map view's one dialog slot, and closing a box destroys it, so the handlers copy what
 * they still need, such as the frame code or a held page, before they close. For the message boxes
 * the four-letter frame code picks the outcome. The quit question can also hold a tutorial page
 * and put it back when it is answered No.
 */
#include "dialogs/battle/message_dialogs.h"

#include <algorithm>
#include <string>

#include "dialogs/battle/dialog_battle_calls.h"
#include "dialogs/battle/dialog_network.h"
#include "dialogs/battle/dialog_panel_calls.h"
#include "dialogs/battle/victory_conditions_dialog.h"
#include "dialogs/help/object_help.h"
#include "graphics/display/display.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/map_operations.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/options_record.h"
#include "records/program_status.h"
#include "records/tooltip_level.h"
#include "scenario/cutscenes/cut_scene.h"
#include "scenario/outcome/battle_outcome.h"
#include "world/units/unit.h"

namespace {

// Rows kept clear under the outcome box's last line.
constexpr int32_t OutcomeFootMargin = 8;

// The boxes are centred in the battle view; without a view the whole screen stands in for it.
int32_t ViewWidth() {
    const MapView* v = GetMapView();
    return v ? GetViewPixelWidth(v) : DialogScreenWidth();
}
int32_t ViewHeight() {
    const MapView* v = GetMapView();
    if (v) return GetViewPixelHeight(v);
    const Display* d = GetDisplay();
    // With neither a view nor a display, 600 rows are assumed so that the centring still has a
    // number to work with.
    return d ? d->GetScreenHeight() : 600;
}

// Other takes in the waiting box and any unknown code, so only the two outcome codes can end a
// scenario.
enum class Outcome { Victory, Defeat, Other };
Outcome OutcomeOf(uint32_t code) {
    if (code == tess::bytes::FourCC("EZDV")) return Outcome::Victory;
    if (code == tess::bytes::FourCC("EZDD")) return Outcome::Defeat;
    return Outcome::Other;
}

void PanelBackToSelection() {
    panelcalls::SetPanelPage(panelcalls::SelectionPage());
    panelcalls::RefreshCommandPanel(1);
}

// Texts of the dialogs' 80-character fields.
std::string Field(const char* text) {
    // Keeps at most 79 characters, as the 80th place of such a field is its terminator: a text of
    // 85 loses its last 6. Null gives an empty text.
    return text ? std::string(text).substr(0, 79) : std::string();
}

}  // namespace

// --- the message box ---------------------------------------------------------------------------

MessageDialog::MessageDialog(const char* code, uint8_t keep, int32_t w, int32_t h)
    : PopupDialog(w, h, (ViewWidth() - 330) / 2, (ViewHeight() - 160) / 2) {
    frameCode = tess::bytes::FourCC(code ? code : "EZDW");
    frameAnim = DialogAnimation(code ? code : "EZDW");
    pointerDown = 0;
    kind = dialogkind::Message;
    keepOpen = keep;
    battlecalls::SetGameRunState(0);
}

MessageDialog::~MessageDialog() {
    battlecalls::SetGameRunState(2);
}

bool MessageDialog::OnPointerMove(InterfaceEvent*) {
    return false;
}

// The position is not tested: a press beside the box is taken as well as one on it.
bool MessageDialog::OnButtonDown(InterfaceEvent*) {
    if (battlecalls::IsDragSelecting()) return false;
    if (GetTooltipLevel() >= 2) ShowObjectHelp(nullptr);
    // A box that must stay open is never armed, so no release can close it.
    if (!keepOpen) pointerDown = 1;
    return true;
}

bool MessageDialog::OnButtonUp(InterfaceEvent*) {
    // Only a press this box has seen arms the release. The release of a click begun before the box
    // opened therefore does not dismiss it.
    if (!pointerDown || keepOpen) {
        pointerDown = 0;
        return !battlecalls::IsDragSelecting();
    }
    // The box is destroyed here: only the remembered frame is used afterwards.
    const Outcome outcome = OutcomeOf(frameCode);
    ClearMapCursorObject(GetMapView());
    switch (outcome) {
        case Outcome::Victory:
            // The box is already gone here; with a cut scene loaded, this click does not end the
            // scenario itself.
            if (IsCutSceneLoaded()) return false;
            tess::clock::SleepMs(1000);
            EndScenarioWithResult(0, 0);
            return true;
        case Outcome::Defeat:
            if (IsCutSceneLoaded()) return false;
            tess::clock::SleepMs(1000);
            EndScenario();
            return true;
        case Outcome::Other:
            PanelBackToSelection();
            return true;
    }
    return true;
}

bool MessageDialog::OnKey(InterfaceEvent* event) {
    // Other keys are reported as handled too, which keeps them from the battle while the box is
    // up.
    if (!event || event->controlId != key::Escape || keepOpen) return true;
    const Outcome outcome = OutcomeOf(frameCode);
    // Esc ends the scenario at once, without the click's cut scene test and one-second wait. The
    // code is read first because this call destroys the box.
    ClearMapCursorObject(GetMapView());
    if (outcome == Outcome::Victory)
        EndScenarioWithResult(0, 0);
    else if (outcome == Outcome::Defeat)
        EndScenario();
    else
        PanelBackToSelection();
    return true;
}

bool MessageDialog::OnTick(InterfaceEvent*) {
    if (GetTooltipLevel() >= 2) ShowObjectHelp(nullptr);
    const int32_t condition = GetVictoryConditionNumber();
    // The defeat box ends the scenario by itself once the map timer is within 10000 of its
    // duration: with 600000, from 590000 on. In 64 bits a short duration just gives a negative
    // limit (4000 gives -6000), which any elapsed time from 0 up has reached.
    if (IsMapTimerRunning() &&
        int64_t{GetMapTimerElapsed()} >= int64_t{GetMapTimerDuration()} - 10000 &&
        (condition == 4 || condition == 5) && OutcomeOf(frameCode) == Outcome::Defeat) {
        EndScenario();
    }
    return false;
}

bool MessageDialog::UpdateCursor(InterfaceEvent* event) {
    return CaptureCursor(event);
}

void MessageDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
}

BattleOutcomeBox::BattleOutcomeBox(const char* code, uint8_t keep)
    : MessageDialog(code, keep, 368, 410) {
    // The base constructor has turned a null code into the waiting box's; here null stands for
    // victory, so code and animation are set again.
    frameCode = tess::bytes::FourCC(code ? code : "EZDV");
    frameAnim = DialogAnimation(code ? code : "EZDV");
    // Replaces the base's placing, which assumes 330 by 160, with one for the real size: a 1024 by
    // 768 view gives 328, 179.
    x = (ViewWidth() - 368) / 2;
    y = (ViewHeight() - 410) / 2;
    pointerDown = 0;
    kind = dialogkind::Message;
    keepOpen = keep;
    battlecalls::SetGameRunState(0);
    // The state 2 must come last: the base constructor and the line above halt the simulation, and
    // the battle is to run on beneath this box.
    battlecalls::SetGameRunState(2);
}

BattleOutcomeBox::~BattleOutcomeBox() {
    battlecalls::SetGameRunState(2);
}

void BattleOutcomeBox::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    const Outcome outcome = OutcomeOf(frameCode);
    Display* d = GetDisplay();
    // Returns before the clip rectangle is set, so there is nothing to reset on this path.
    if (!d || outcome == Outcome::Other) return;
    const bool victory = outcome == Outcome::Victory;
    const int32_t column = x + (victory ? 197 : 174);
    d->SetClipRect(cx, cy, cw, ch);
    d->DrawTextCentered(1, column, y + (victory ? 329 : 328),
                        DialogString(victory ? 828 : 829).c_str());
    // The two small lines keep a margin above the box's foot: a font taller than the box leaves
    // room for lifts both. A line's rows are taken as half as much again as the font's measure
    // (an outline font measures only its capitals' height; the descenders hang below).
    const std::string last = DialogString(831);
    // A negative measure counts as 0. The division comes last and rounds down: a measure of 3
    // gives 9 / 2 = 4 rows.
    const int32_t rows = std::max(0, d->GetTextLineHeight(2, last.c_str())) * 3 / 2;
    // How far the last line would reach past the box height of 410, margin included. A measure of
    // 10 gives 15 rows and 397 + 15 + 8 - 410 = 10, so the lines move up to 372 and 387; a measure
    // of 3 gives -1 and no lift.
    const int32_t lift = std::max(0, 397 + rows + OutcomeFootMargin - 410);
    d->DrawTextCentered(2, column, y + 382 - lift, DialogString(830).c_str());
    d->DrawTextCentered(2, column, y + 397 - lift, last.c_str());
    d->SetClipRect(0, 0, 0, 0);
}

// The box passed must be the installed one, since it is the view's slot that gets cleared. A popup
// of another type counts as Other: it is closed and the scenario goes on.
void DismissMessageDialog(PopupDialog* box) {
    if (!box) return;
    auto* message = dynamic_cast<MessageDialog*>(box);
    const Outcome outcome = message ? OutcomeOf(message->frameCode) : Outcome::Other;
    ClearMapCursorObject(GetMapView());
    if (outcome == Outcome::Victory)
        EndScenarioWithResult(0, 0);
    else if (outcome == Outcome::Defeat)
        EndScenario();
}

bool DismissShownOutcomeBox() {
    auto* box = dynamic_cast<MessageDialog*>(FindInstalledDialog(dialogkind::Message));
    // The waiting box has the same kind as the outcome boxes, so the code must be checked; it is
    // left standing.
    if (box == nullptr || OutcomeOf(box->frameCode) == Outcome::Other) return false;
    DismissMessageDialog(box);
    return true;
}

// --- the confirmation --------------------------------------------------------------------------

ConfirmDialog::ConfirmDialog(uint16_t why, const char* t, const char* line1, const char* line2,
                             const char* line3, const char* button0, const char* button1)
    : PopupDialog(376, 269, -1, -1) {
    static constexpr DialogPlace Places[4] = {{612, 390}, {452, 300}, {332, 180}, {220, 110}};
    const DialogPlace p = PlaceByScreenWidth(DialogScreenWidth(), Places);
    x = p.x;
    y = p.y;
    kind = dialogkind::Confirm;
    frameAnim = DialogAnimation("EMDM");
    title = Field(t);
    bodyLines = {Field(line1), Field(line2), Field(line3)};
    buttonLabels = {Field(button0), Field(button1)};
    // The count goes by the last line with text, not by how many have any: a first and third line
    // with an empty second still count as 3.
    bodyLineCount = !bodyLines[2].empty() ? 3 : !bodyLines[1].empty() ? 2 : 1;
    buttonCount = !buttonLabels[1].empty() ? 2 : 1;
    purpose = why;
}

// The ranges mirror the places where Draw puts the buttons, so change both together. An offset of
// 180 lies in the gap between two buttons and gives -1, but is on the button when there is only
// one (116 to 243).
int16_t ConfirmDialog::ButtonAt(int32_t px, int32_t py) const {
    const int32_t dx = px - x, dy = py - y;
    if (dy < 181 || dy >= 205) return -1;
    if (buttonCount == 2) {
        if (dx >= 40 && dx < 168) return 0;
        if (dx >= 198 && dx < 326) return 1;
        return -1;
    }
    return dx >= 116 && dx < 244 ? 0 : -1;
}

bool ConfirmDialog::OnPointerMove(InterfaceEvent* event) {
    Invalidate();
    if (!event || battlecalls::IsDragSelecting()) return false;
    DialogTooltipCheck(*this, *event);
    hoverButton = ButtonAt(event->x, event->y);
    return false;
}

bool ConfirmDialog::OnTick(InterfaceEvent* event) {
    if (!event) return false;
    DialogTooltipCheck(*this, *event);
    hoverButton = ButtonAt(event->x, event->y);
    return false;
}

bool ConfirmDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting() || !Contains(event->x, event->y)) return false;
    pointerDown = 1;
    const int16_t b = ButtonAt(event->x, event->y);
    if (b >= 0) {
        // The release compares against this button, and Draw shows it as pressed only while the
        // pointer is over it.
        pressedButton = b;
        changed = 1;
        panelcalls::RefreshCommandPanel(1);
    }
    return true;
}

bool ConfirmDialog::OnButtonUp(InterfaceEvent* event) {
    Invalidate();
    // The press is forgotten before any return below, so no path leaves a button looking pressed.
    const int16_t pressed = pressedButton;
    pressedButton = -1;
    if (battlecalls::IsDragSelecting()) return false;
    pointerDown = 0;
    const int16_t b = event ? ButtonAt(event->x, event->y) : -1;
    // A click counts only when press and release meet on the same button; pressing 0 and releasing
    // on 1 does nothing, and the question stays.
    if (b < 0 || b != pressed) return true;
    if (b == 0) {
        AnswerNo();
        return true;
    }
    // Once the battle's outcome is shown, the Yes button does nothing.
    if (IsBattleOutcomeShown()) return true;
    if (purpose == LeaveBattle) {
        // This destroys the dialog, so nothing below may read a member; the rest uses only globals
        // and free functions.
        CloseActiveDialog();
        SetGameState(0);
        battlecalls::SetBattleLogicActive(0);
        if (GetProgramOptions().advanced.announceQuit) {
            const std::array<uint8_t, 2> payload =
                EncodePlayerLeft(static_cast<int16_t>(LocalSide()));
            // The announcement has to go out before the session is closed below.
            SendDialogMessage(PlayerLeftMessage, payload.data(), payload.size(), true);
        }
        CloseDialogNetSession();
        ScheduleBattleEnd(0);
    } else if (purpose == QuitProgram) {
        CloseDialogNetSession();
        // The quit is only requested here, and the dialog is not closed.
        if (InterfaceSystem* ui = GetInterfaceSystem()) ui->RequestQuit();
    }
    return true;
}

bool ConfirmDialog::OnKey(InterfaceEvent* event) {
    if (!event || event->controlId != key::Escape) return false;
    AnswerNo();
    return true;
}

namespace {
uint32_t closeQuestionsAnsweredNo = 0;
}  // namespace

void ConfirmDialog::AnswerNo() {
    // The dialog is destroyed by the closing: what it gives back is taken first.
    std::unique_ptr<PopupDialog> page = std::move(heldPage);
    // Only the window's close question counts, not a confirmation opened in another way.
    if (closeQuestion) ++closeQuestionsAnsweredNo;
    CloseActiveDialog();
    // The page goes back last, because the slot is free only after the question has closed.
    if (page != nullptr) SetMapCursorObject(GetMapView(), std::move(page));
}

bool ConfirmDialog::UpdateCursor(InterfaceEvent* event) {
    if (!event || !Contains(event->x, event->y)) return false;
    if (Display* d = GetDisplay())
        d->SetMouseCursor(ButtonAt(event->x, event->y) >= 0 ? DialogCursorLive
                                                            : DialogCursorInside);
    return true;
}

void ConfirmDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    Display* d = GetDisplay();
    if (!d) return;
    d->SetClipRect(cx, cy, cw, ch);
    if (!title.empty()) d->DrawTextCentered(1, x + 180, y + 67, title.c_str());
    // Keeps the block of lines centred on 130 at 20 rows a line: one at 130, two at 120 and 140,
    // three at 110, 130 and 150.
    int32_t lineY = y + (bodyLineCount == 1 ? 130 : bodyLineCount == 2 ? 120 : 110);
    for (const std::string& line : bodyLines) {
        // An empty line takes no height, so the next one moves up into its place.
        if (line.empty()) continue;
        d->DrawTextCentered(19, x + 180, lineY, line.c_str());
        lineY += 20;
    }
    // While a button is held, only that one can change its look: pressed with the pointer on it,
    // plain with the pointer off it. Hovering shows only when no press is pending.
    auto look = [&](int16_t b) {
        if (pressedButton == b && hoverButton == b) return 2;
        if (pressedButton < 0 && hoverButton == b) return 1;
        return 0;
    };
    // A single button starts at 116, so its middle, 116 + 64 = 180, falls on the column of the
    // title and the lines.
    const int32_t firstX = buttonCount == 2 ? x + 40 : x + 116;
    if (!buttonLabels[0].empty())
        DrawTextButton(look(0), firstX, y + 180, 128, 25, buttonLabels[0].c_str());
    if (buttonCount == 2 && !buttonLabels[1].empty())
        DrawTextButton(look(1), x + 198, y + 180, 128, 25, buttonLabels[1].c_str());
    d->SetClipRect(0, 0, 0, 0);
}

bool OpenConfirmDialog(uint16_t purpose) {
    MapView* view = GetMapView();
    if (!view) return false;
    ClearMapCursorObject(view);
    const bool leave = purpose == ConfirmDialog::LeaveBattle;
    // The No text (482) goes first because OnButtonUp treats button 0 as No. The temporary strings
    // live until the end of this statement, and the constructor copies them.
    auto dialog = std::make_unique<ConfirmDialog>(
        purpose, DialogString(leave ? 308 : 321).c_str(), DialogString(leave ? 313 : 483).c_str(),
        DialogString(leave ? 314 : 484).c_str(), nullptr, DialogString(482).c_str(),
        DialogString(481).c_str());
    if (SetMapCursorObject(view, std::move(dialog))) return false;
    PlayInterfaceClick();
    return true;
}

bool IsConfirmDialogOpen(uint16_t purpose) {
    // The battle's message box is of the same kind.
    const auto* open = dynamic_cast<const ConfirmDialog*>(FindInstalledDialog(dialogkind::Confirm));
    return open && open->purpose == purpose;
}

bool AskQuitOnClose() {
    MapView* view = GetMapView();
    if (!view) return false;
    std::unique_ptr<PopupDialog> page;
    // The page is taken out before OpenConfirmDialog clears the slot, which would end it.
    if (FindInstalledDialog(dialogkind::TutorialText) != nullptr) page = TakeMapCursorObject(view);
    if (!OpenConfirmDialog(ConfirmDialog::QuitProgram)) {
        // The question did not open, so the page returns to the view instead of being destroyed
        // with the local pointer.
        if (page != nullptr) SetMapCursorObject(view, std::move(page));
        return false;
    }
    auto* question = dynamic_cast<ConfirmDialog*>(FindInstalledDialog(dialogkind::Confirm));
    if (question != nullptr) {
        // Marked only after opening: OpenConfirmDialog makes a plain quit confirmation, which
        // neither holds pages nor counts its No answers.
        question->closeQuestion = true;
        question->heldPage = std::move(page);
    }
    return true;
}

bool HoldPageBehindCloseQuestion(std::unique_ptr<PopupDialog>& page) {
    auto* question = dynamic_cast<ConfirmDialog*>(FindInstalledDialog(dialogkind::Confirm));
    // The page is moved only after these tests, so on false the caller still owns it.
    if (question == nullptr || !question->closeQuestion || page == nullptr) return false;
    // A page that replaces a held one ends it, as it would end a page shown.
    question->heldPage = std::move(page);
    return true;
}

uint32_t CloseQuestionsAnsweredNo() {
    return closeQuestionsAnsweredNo;
}

std::array<uint8_t, 2> EncodePlayerLeft(int16_t side) {
    // Goes through an unsigned value so that the shift brings in no sign bits. The low byte comes
    // first: side 3 gives 3, 0 and side -1 gives 255, 255.
    const auto v = static_cast<uint16_t>(side);
    return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
}

// --- the battle's message ----------------------------------------------------------------------

BattleMessageDialog::BattleMessageDialog(const char* t, const char* line1, const char* line2,
                                         const char* line3)
    : PopupDialog(600, 348, -1, -1) {
    // The same kind as ConfirmDialog, so a search by kind can find either; code that wants the
    // confirmation must check the type as well.
    kind = dialogkind::Confirm;
    frameAnim = DialogAnimation("EMDV");
    closeAnim = DialogAnimation("EMDC");
    x = (ViewWidth() - 600) / 2;
    y = (ViewHeight() - 348) / 2;
    title = Field(t);
    bodyLines = {Field(line1), Field(line2), Field(line3)};
    // Counts the lines with text, unlike ConfirmDialog; LineTop centres the block by this number.
    bodyLineCount = 0;
    for (const std::string& l : bodyLines)
        if (!l.empty()) ++bodyLineCount;
}

bool BattleMessageDialog::OnPointerMove(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    close.Move(*this, *event);
    if (!close.Over(*this, event->x, event->y)) Invalidate();
    return false;
}

bool BattleMessageDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.Press(*this, *event)) return true;
    if (!Contains(event->x, event->y)) return false;
    close.pointerDown = 1;
    return true;
}

bool BattleMessageDialog::OnButtonUp(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    const bool onClose = close.Over(*this, event->x, event->y);
    // On the close button the release needs an earlier press on it (armed); elsewhere in the box
    // the release alone closes it.
    if ((onClose && close.armed) || (!onClose && Contains(event->x, event->y))) {
        // Both flags are cleared before the closing, since the box is destroyed by it.
        close.armed = close.pointerDown = 0;
        CloseActiveDialog();
        return true;
    }
    close.armed = close.pointerDown = 0;
    if (Contains(event->x, event->y)) return true;
    Invalidate();
    return false;
}

bool BattleMessageDialog::OnTick(InterfaceEvent*) {
    return false;
}

bool BattleMessageDialog::OnKey(InterfaceEvent* event) {
    return CloseOnEscape(event);
}

bool BattleMessageDialog::UpdateCursor(InterfaceEvent* event) {
    if (!event || !Contains(event->x, event->y)) return false;
    if (Display* d = GetDisplay())
        d->SetMouseCursor(close.Over(*this, event->x, event->y) ? DialogCursorLive
                                                                : DialogCursorInside);
    return true;
}

void BattleMessageDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    DrawFrame(closeAnim, close.look, x + close.dx, y + close.dy, cx, cy, cw, ch);
    Display* d = GetDisplay();
    if (!d) return;
    d->SetClipRect(cx, cy, cw, ch);
    if (!title.empty()) d->DrawTextCentered(13, x + 292, y + 76, title.c_str());
    // Lines keep their own index even when an earlier one is empty. With LineTop, one line stands
    // at y + 180, two at 165 and 195, three at 150, 180 and 210.
    for (int i = 0; i < 3; ++i)
        if (!bodyLines[i].empty())
            d->DrawTextCentered(11, x + 292, LineTop(i), bodyLines[i].c_str());
    d->SetClipRect(0, 0, 0, 0);
}
