// The New-map dialog (window 117): the map size button, the title and name entries, OK for a
// blank map (or the random map made), and Ctrl+R for a random map of the chosen size.
#include "editor/files/editor_scenarios.h"
#include "editor/files/file_rules.h"
#include "editor/files/file_state.h"
#include "editor/files/file_windows.h"
#include "editor/files/message_box.h"
#include "editor/mode/editor_state.h"
#include "editor/pages/page_switch.h"
#include "frame/system/random_numbers.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "map/view/map_view.h"
#include "scenario/battle/battle_world.h"

namespace md = map_dialog;
namespace ld = load_dialog;

namespace {

constexpr int32_t WaitCursor = 5;
constexpr int RandomTerrainKinds = 7;  // Woods to Dirt; ice, snow and water are not offered
constexpr int ResourceLevels = 3;

void SetWaitCursor() {
    if (Display* display = GetDisplay()) display->SetMouseCursor(WaitCursor);
}

// Shared by every way out except Cancel, which closes its two windows in the handler and leaves
// the preview alone.
void CloseMapDialog() {
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->CloseWindow(md::Window);
        ui->CloseWindow(md::Backdrop);
        ui->CloseWindow(ld::Preview);
    }
}

// The size choice is itself the index into the text group, so the texts and the choices must keep
// the same order.
void ShowSizeCaption(InterfaceSystem& ui) {
    const std::string caption =
        EditorText(file_texts::MapSizes, GetEditorFileState().mapSizeChoice);
    ui.SetButtonText(md::Window, md::Size, 0, caption.c_str());
}

// The generated map stays: the dialog closes with it.
void KeepRandomMap() {
    EditorState& s = GetEditorState();
    if (MapView* view = GetMapView()) view->mapLoaded = 1;
    s.namedObjectCount = 0;
    // SaveEditedScenario compares the header's name with ownName, so recording it here lets a
    // later Save under this name go through without the name-taken question.
    GetEditorFileState().ownName = s.header.Name();
    CloseMapDialog();
}

// Reads the reason from the battle state's lastError, so a caller that holds its own reason must
// store it there first, as MakeEditorRandomMap does. The refusal box is opened last, over the
// refreshed page.
void MapNotMade() {
    GetEditorState().mapOpen = 0;
    RefreshEditorPage();
    ShowEditorRefusal(EditorText(file_texts::Refusals, file_texts::MapRefused),
                      GetBattleState().lastError.empty() ? std::string("the map could not be made")
                                                         : GetBattleState().lastError);
}

}  // namespace

// Gives an empty string both for an empty entry and when there is no interface, so callers need
// only one test. The Save As dialog uses the same window and reads its entries through here too.
std::string MapDialogEntry(int32_t entry) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* text = ui != nullptr ? ui->GetControlText(md::Window, entry, 0) : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

// Opens the window at its hidden height and slides it into view. Nothing happens while a message
// box is open.
void OpenNewMapDialog() {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    // A flag left at 1 from an earlier dialog would make OK keep that map instead of starting a
    // blank one.
    GetEditorFileState().randomMapMade = 0;
    ui->OpenWindow(md::Window, md::X, md::HiddenY, md::Depth, HandleNewMapWindow);
    ui->SlideWindow(md::Window, md::X, md::ShownY, md::SlideMs, false);
    PlayEditorSlideSound();
    ui->OpenWindow(md::Backdrop, 0, md::BackdropY, md::BackdropDepth, nullptr);
    ui->SetControlState(md::Window, md::Cancel, 0, state::Normal);
    ui->SetControlState(md::Window, md::Size, 0, state::Normal);
    // OK stays off until the handler sees text in the name entry.
    ui->SetControlState(md::Window, md::Ok, 0, state::Disabled);
    GetEditorFileState().mapSizeChoice = 0;
    ShowSizeCaption(*ui);
    ui->SetEditState(md::Window, md::Title, 0, state::Normal);
    ui->SetEditState(md::Window, md::Name, 0, state::Normal);
    ui->MarkWindowDirty(md::Window);
}

// Returns 1 only while a message box is open, which blocks the whole dialog; in every other case
// it returns 0, whether or not the event was used.
int32_t HandleNewMapWindow(InterfaceEvent* event) {
    if (GetEditorState().modalOpen != 0) return 1;
    if (event == nullptr) return 0;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return 0;
    EditorFileState& f = GetEditorFileState();
    // Ctrl+R comes in two forms: a plain key with its code in controlId, or a key typed in an
    // entry with its code in value. This test must stand before the general entry-key branch,
    // which would otherwise take the second form for ordinary typing.
    if ((event->code == ev::Key && event->controlId == md::CtrlR) ||
        (event->code == ev::EntryKey && event->value == md::CtrlR)) {
        MakeEditorRandomMap();
        return 0;
    }
    if (event->code == ev::EntryKey) {
        const bool named = !MapDialogEntry(md::Name).empty();
        ui->SetControlState(md::Window, md::Ok, 0, named ? state::Normal : state::Disabled);
        return 0;
    }
    if (event->code != ev::Click) return 0;
    switch (event->controlId) {
        case md::Cancel:
            ui->CloseWindow(md::Window);
            ui->CloseWindow(md::Backdrop);
            break;
        case md::Size:
            f.mapSizeChoice = NextNewMapSizeChoice(f.mapSizeChoice);
            ShowSizeCaption(*ui);
            break;
        case md::Ok: {
            const std::string name = MapDialogEntry(md::Name);
            if (name.empty()) break;
            // The header is filled before the name is checked, because the check and the later
            // steps read the name from the header and not from the entry.
            CollectScenarioHeader(true, MapDialogEntry(md::Title), name, f.randomMapMade == 0);
            if (IsScenarioNameTaken(GetEditorState().header.Name())) {
                // The flag and the pending action are set before the question opens. The dialog
                // stays open beneath it, and OnNameTakenAnswer then chooses between the random and
                // the blank map as the two branches below do.
                GetEditorState().nameQuestionFromNewMap = 1;
                GetEditorState().pendingAction = OnNameTakenAnswer;
                ShowEditorMessageTexts(file_texts::NameTaken, 0, 1, 2, true);
            } else if (f.randomMapMade == 1) {
                KeepRandomMap();
            } else {
                StartBlankEditorMap();
            }
            break;
        }
        default:
            break;
    }
    return 0;
}

// Runs from OK or from the answer to the name question. The dialog closes before the world is
// made, so its title and name must already be in the header.
void StartBlankEditorMap() {
    SetWaitCursor();
    CloseMapDialog();
    const bool made = StartBlankEditorWorld();
    GetEditorFileState().ownName = GetEditorState().header.Name();
    if (!made) {
        MapNotMade();
        return;
    }
    RefreshEditorPage();
    if (Display* display = GetDisplay()) display->InvalidateScreenRect(0, 452, 800, 148);
}

// Replaces the world at once but leaves the dialog open on success, so Ctrl+R can be pressed again
// before OK keeps the result.
void MakeEditorRandomMap() {
    InterfaceSystem* ui = GetInterfaceSystem();
    // From now on the dialog can only be left through OK: the old map is gone.
    if (ui != nullptr) ui->SetControlState(md::Window, md::Cancel, 0, state::Disabled);
    SetWaitCursor();
    CollectScenarioHeader(true, MapDialogEntry(md::Title), MapDialogEntry(md::Name), true);
    ScenarioHeader& header = GetEditorState().header;
    // Only the header gets this name. OK reads the name entry, so the designer must still type one
    // there to leave the dialog.
    if (header.Name().empty()) header.SetName("Random");
    const int terrainKind = RollDice(1, RandomTerrainKinds, -1);
    const int resourceLevel = RollDice(1, ResourceLevels, -1);
    std::string reason;
    if (!MakeEditorRandomWorld(terrainKind, resourceLevel, reason)) {
        // Cancel was disabled above, so a failure has to close the dialog itself.
        CloseMapDialog();
        GetBattleState().lastError = reason;
        MapNotMade();
        return;
    }
    RefreshEditorPage();
}
