// The file page (window 83): its five buttons and the single-key commands that set flags of the
// scenario's header or export the map as a random-map piece.
#include <cctype>

#include "editor/files/editor_scenarios.h"
#include "editor/files/file_rules.h"
#include "editor/files/file_windows.h"
#include "editor/files/message_box.h"
#include "editor/mode/editor_mode.h"
#include "editor/mode/editor_state.h"
#include "editor/pages/page_switch.h"
#include "interface/interface_types.h"

namespace {

// The mode is stored low byte first: mode 3 writes 3 and then 0.
void SetGameModeField(uint16_t mode) {
    ScenarioHeader& h = GetEditorState().header;
    h.bytes[scenario_header::GameMode] = static_cast<uint8_t>(mode & 0xFF);
    h.bytes[scenario_header::GameMode + 1] = static_cast<uint8_t>(mode >> 8);
}

// Letters handled in the switch return at once, so the piece export below sees just what is left
// over. For H, V and X the case of the letter is the value: the capital sets the flag to 1 and the
// small letter clears it. The mode letters T, C, S and M do the same in either case.
void FilePageKey(int32_t key) {
    ScenarioHeader& h = GetEditorState().header;
    switch (key) {
        case 'T':
        case 't':
            SetGameModeField(3);
            return;
        case 'C':
        case 'c':
            SetGameModeField(2);
            return;
        case 'S':
        case 's':
            SetGameModeField(0);
            return;
        case 'M':
        case 'm':
            SetGameModeField(1);
            return;
        case 'H':
        case 'h':
            h.bytes[scenario_header::HeroesFlag] = key == 'H' ? 1 : 0;
            return;
        case 'V':
        case 'v':
            h.bytes[scenario_header::DefaultVictory] = key == 'V' ? 1 : 0;
            return;
        case 'X':
        case 'x':
            h.bytes[scenario_header::PreviewFlag] = key == 'X' ? 1 : 0;
            return;
        case 'i':
            ScenarioEditorPage(editor_page::Items, false);
            return;
        default:
            break;
    }
    // Any key but G, D, R and W, in either case, ends here silently; the refusal sound is kept for
    // an export that was asked for and failed.
    PieceExport kind;
    if (!FindPieceExport(key, kind)) return;
    // The export needs a map; a name that does not fit or a file not written is refused.
    if (GetEditorState().mapOpen == 0 || !ExportRandomMapPiece(key)) PlayEditorRefusalSound();
}

}  // namespace

// Returns 1 without handling the event while a modal box is open, and 0 otherwise.
int32_t HandleFilePageWindow(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return 1;
    if (event == nullptr) return 0;
    if (event->code == ev::Click) {
        switch (event->controlId) {
            case file_page::New:
                OpenNewMapDialog();
                break;
            case file_page::Load:
                OpenLoadDialog();
                break;
            case file_page::Save:
                if (s.mapOpen != 0) SaveEditedScenario();
                break;
            case file_page::SaveAs:
                if (s.mapOpen != 0) OpenSaveAsDialog();
                break;
            case file_page::Exit:
                // Leaving is stored as the pending action before the question is shown; nothing is
                // closed here.
                s.pendingAction = ExitScenarioEditor;
                ShowEditorMessageTexts(file_texts::Results, 5, 3, 4, true);
                break;
            default:
                break;
        }
    } else if (event->code == ev::Key && s.loadDialogOpen == 0) {
        // A key event carries its key code in controlId. Keys are passed on just while the load
        // dialog is closed, because there G, D, R and W list pieces instead of exporting the map.
        FilePageKey(event->controlId);
    }
    return 0;
}
