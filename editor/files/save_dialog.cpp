// Saving: the Save button, the Save As dialog (window 117 with a Save caption and the size
// button disabled), the warning about a side without a start position, the question when the
// name is taken, and the result box.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "editor/files/editor_scenarios.h"
#include "editor/files/file_state.h"
#include "editor/files/file_windows.h"
#include "editor/files/message_box.h"
#include "editor/mode/editor_state.h"
#include "interface/interface_system.h"
#include "scenario/list/scenario_list.h"

namespace md = map_dialog;
namespace ft = file_texts;

namespace {

// Ignores case, so "Delta" equals "DELTA". The lengths are compared first because std::equal takes
// the second range's length on trust, and the casts are needed because tolower is undefined for
// negative char values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void CloseSaveAsDialog() {
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->CloseWindow(md::Window);
        ui->CloseWindow(md::Backdrop);
    }
}

// Writes the editor header's scenario and tells the result; the list is rescanned by the write.
void WriteAndReport() {
    // Only a positive result makes the header's name the designer's own, and only a negative one
    // selects text 6 as the last line.
    const int8_t written = WriteEditorScenario();
    if (written > 0) GetEditorFileState().ownName = GetEditorState().header.Name();
    // Cleared before the box opens, so that its OK merely closes it and does not run a step left
    // from an earlier question.
    GetEditorState().pendingAction = nullptr;
    ShowEditorMessageTexts(ft::Results, 0, 1, written < 0 ? 6 : 2, false);
}

void AskNameTaken(bool fromNewMap) {
    EditorState& s = GetEditorState();
    // OnNameTakenAnswer serves both dialogs and the Save button, and this flag is how it tells a
    // new map from a save.
    s.nameQuestionFromNewMap = fromNewMap ? 1 : 0;
    s.pendingAction = OnNameTakenAnswer;
    ShowEditorMessageTexts(ft::NameTaken, 0, 1, 2, true);
}

// The box has just an OK button, so this warns without offering a way back: closing it runs `then`
// and the save goes on.
void WarnNoStartPosition(void (*then)()) {
    GetEditorState().pendingAction = then;
    ShowEditorMessageTexts(ft::NoStartPosition, 0, 1, 2, false);
}

}  // namespace

void SaveEditedScenario() {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return;
    // Another scenario of this name is replaced only after the designer says so.
    const std::string name = s.header.Name();
    // Saving again under the scenario's own name asks nothing. With ownName "Delta", a header
    // named "DELTA" passes, while "River" brings the question if that name is taken.
    if (!SameName(name, GetEditorFileState().ownName) && IsScenarioNameTaken(name)) {
        AskNameTaken(false);
        return;
    }
    if (EditorStartPositionsMissing()) {
        WarnNoStartPosition(SaveAfterWarning);
        return;
    }
    SaveAfterWarning();
}

void SaveAfterWarning() {
    // No dialog entries are handed over. After Save As, the handler has already collected the
    // title and name into the header.
    CollectScenarioHeader(false, {}, {});
    WriteAndReport();
}

// Uses the New-map window with another handler, so each shared control is set again here: OK gets
// a Save caption, the size is shown but cannot be changed, and both entries start with the
// header's texts.
void OpenSaveAsDialog() {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    ui->OpenWindow(md::Window, md::X, md::HiddenY, md::Depth, HandleSaveAsWindow);
    ui->SlideWindow(md::Window, md::X, md::ShownY, md::SlideMs, false);
    PlayEditorSlideSound();
    ui->OpenWindow(md::Backdrop, 0, md::BackdropY, md::BackdropDepth, nullptr);
    ui->SetControlState(md::Window, md::Cancel, 0, state::Normal);
    ui->SetControlState(md::Window, md::Ok, 0, state::Normal);
    ui->SetButtonText(md::Window, md::Ok, 0, EditorText(ft::SaveAsOk, 2).c_str());
    ui->SetControlState(md::Window, md::Size, 0, state::Disabled);
    const std::string size = EditorText(ft::MapSizes, GetEditorFileState().mapSizeChoice);
    ui->SetButtonText(md::Window, md::Size, 0, size.c_str());
    ui->SetEditState(md::Window, md::Title, 0, state::Normal);
    ui->SetEditState(md::Window, md::Name, 0, state::Normal);
    const ScenarioHeader& h = s.header;
    ui->SetEditText(md::Window, md::Name, 0, h.Name().c_str());
    // The title is read in place from the header's bytes, up to the first zero byte or 199
    // characters, so a field with no zero byte cannot lead the read further.
    const char* title =
        reinterpret_cast<const char*>(h.bytes.data() + scenario_header::Description);
    ui->SetEditText(md::Window, md::Title, 0, std::string(title, ::strnlen(title, 199)).c_str());
    ui->MarkWindowDirty(md::Window);
}

int32_t HandleSaveAsWindow(InterfaceEvent* event) {
    if (GetEditorState().modalOpen != 0) return 1;
    if (event == nullptr) return 0;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return 0;
    if (event->code == ev::EntryKey) {
        const bool named = !MapDialogEntry(md::Name).empty();
        ui->SetControlState(md::Window, md::Ok, 0, named ? state::Normal : state::Disabled);
        return 0;
    }
    if (event->code != ev::Click) return 0;
    if (event->controlId == md::Cancel) {
        CloseSaveAsDialog();
    } else if (event->controlId == md::Ok) {
        // Needed besides the entry-key branch: OK is enabled when the dialog opens, even if the
        // header has no name yet.
        if (MapDialogEntry(md::Name).empty()) return 0;
        CollectScenarioHeader(true, MapDialogEntry(md::Title), MapDialogEntry(md::Name));
        // Unlike the Save button, this does not compare with ownName, so choosing the current name
        // again also asks if it is taken.
        if (IsScenarioNameTaken(GetEditorState().header.Name())) {
            AskNameTaken(false);
        } else if (EditorStartPositionsMissing()) {
            // The dialog stays open under the warning, because SaveAsAfterWarning reads its
            // entries again.
            WarnNoStartPosition(SaveAsAfterWarning);
        } else {
            CloseSaveAsDialog();
            WriteAndReport();
        }
    }
    return 0;
}

// The entries must be read before the dialog closes, since they belong to its window.
void SaveAsAfterWarning() {
    CollectScenarioHeader(true, MapDialogEntry(md::Title), MapDialogEntry(md::Name));
    CloseSaveAsDialog();
    WriteAndReport();
}

// Run by the question box once it has closed and stored the answer, 1 for yes. The header already
// holds the new name, as it was collected before the question.
void OnNameTakenAnswer() {
    EditorState& s = GetEditorState();
    // After a no, an open dialog stays as it is, so another name can be typed.
    if (s.confirmAnswer != 1) {
        GetScenarioList().Refresh();
        return;
    }
    // The designer takes the name: a later Save may replace that file.
    GetEditorFileState().ownName = s.header.Name();
    if (s.nameQuestionFromNewMap == 1) {
        if (GetEditorFileState().randomMapMade == 1) {
            s.namedObjectCount = 0;
            if (InterfaceSystem* ui = GetInterfaceSystem()) {
                ui->CloseWindow(md::Window);
                ui->CloseWindow(md::Backdrop);
                ui->CloseWindow(load_dialog::Preview);
            }
        } else {
            StartBlankEditorMap();
        }
        return;
    }
    if (EditorStartPositionsMissing()) {
        // This replaces the pending action while the current one is still running. The box code
        // clears only the action it started, so the new one survives until the warning is closed.
        WarnNoStartPosition(SaveAfterWarning);
        return;
    }
    CollectScenarioHeader(false, {}, {});
    CloseSaveAsDialog();
    WriteAndReport();
}
