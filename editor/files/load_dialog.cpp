// The load dialog (window 118): the scenario list's titles with a preview of the chosen one
// (window 258), Load and a double click (the same steps), the lists of random-map piece
// scenarios (keys G, D, R, W) and deleting a scenario of the user's own folder.
#include <algorithm>
#include <array>
#include <cctype>

#include "editor/files/editor_scenarios.h"
#include "editor/files/file_rules.h"
#include "editor/files/file_state.h"
#include "editor/files/file_windows.h"
#include "editor/files/message_box.h"
#include "editor/files/preview_reader.h"
#include "editor/mode/editor_state.h"
#include "editor/pages/page_switch.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "map/view/map_view.h"
#include "platform/files/files.h"
#include "scenario/files/scenario_file.h"
#include "scenario/list/scenario_list.h"

namespace ld = load_dialog;
namespace md = map_dialog;

namespace {

constexpr int32_t LoadWaitCursor = 5;

struct PieceList {
    char key;
    const char* folder;  // under "RANDOM\" of the working folder
    const char* rowPrefix;
};
// The row prefix starts with a backslash that the folder lacks: the folder is appended to a path,
// the prefix is shown in the list.
constexpr PieceList PieceLists[] = {
    {'G', "GRASS\\MAPS\\", "\\GRASS\\MAPS\\"},
    {'D', "DIRT\\MAPS\\", "\\DIRT\\MAPS\\"},
    {'R', "ROCK\\MAPS\\", "\\ROCK\\MAPS\\"},
    {'W', "WATER\\MAPS\\", "\\WATER\\MAPS\\"},
};

// The flag is cleared even without an interface system, since the file page ignores its keys while
// it is set.
void CloseLoadDialog() {
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->CloseWindow(ld::Window);
        ui->CloseWindow(md::Backdrop);
        ui->CloseWindow(ld::Preview);
    }
    GetEditorState().loadDialogOpen = 0;
}

// The chosen row: the title of the scenario list's entry (a row may show the title a map's maker
// gave it instead), or the text of a piece's row.
std::string SelectedRow() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return {};
    // In the title list the row number is the index into the scenario list, because FillTitles
    // adds rows in that order from 0. Piece rows have no such entry, so their text is read from
    // the control. No selection gives an empty string in both cases.
    if (GetEditorState().pieceListShown == 0) {
        const int32_t row = ui->GetControlValue(ld::Window, ld::List, 0);
        return row >= 0 ? GetScenarioList().GetTitle(row) : std::string();
    }
    const char* text = ui->GetSelectedListText(ld::Window, ld::List, 0);
    return text != nullptr ? std::string(text) : std::string();
}

// The list refilled with the titles of the scenario list.
void FillTitles() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    // Must go back to 0 with the refill, or SelectedRow would treat a title as a piece row.
    GetEditorState().pieceListShown = 0;
    // Load stays disabled until a row is chosen; ShowScenarioPreview enables it.
    ui->SetControlState(ld::Window, ld::Load, 0, state::Disabled);
    ui->SetControlState(ld::Window, ld::Cancel, 0, state::Normal);
    ui->SetListState(ld::Window, ld::List, 0, state::Normal);
    ui->ClearList(ld::Window, ld::List, 0);
    const ScenarioList& list = GetScenarioList();
    for (int i = 0; i < list.Count() && i < ListRowCapacity; ++i) {
        ui->AddListItem(ld::Window, ld::List, 0, list.GetShownTitle(i).c_str());
    }
}

// Writes the preview's pixels (black without them) into the preview picture under the display
// lock, which the render thread holds while it draws the picture.
void PutPreview(const std::array<uint16_t, ScenarioPreviewPixels>* pixels) {
    Display* d = GetDisplay();
    if (d == nullptr || !d->EnsurePictureLoaded(ld::PreviewPicture)) return;
    d->AcquireDisplayLock();
    const tess::display::Surface* surface = d->GetPictureSurface(ld::PreviewPicture);
    int32_t pitch = 0;
    uint8_t* bits = d->LockPicture(ld::PreviewPicture, nullptr, &pitch);
    if (bits != nullptr && surface != nullptr) {
        // The smaller of picture and preview bounds the copy, so neither the locked pixels nor the
        // source array is overrun.
        const int32_t width = std::min(surface->Width(), ScenarioPreviewSide);
        const int32_t height = std::min(surface->Height(), ScenarioPreviewSide);
        for (int32_t row = 0; row < height; ++row) {
            // The pitch counts bytes, so the row's start is found in bytes before the cast to
            // 16-bit pixels.
            auto* line = reinterpret_cast<uint16_t*>(bits + static_cast<size_t>(row) * pitch);
            for (int32_t col = 0; col < width; ++col) {
                // The source rows are packed without padding: row 2, column 3 is entry 2 x
                // ScenarioPreviewSide + 3.
                line[col] =
                    pixels ? (*pixels)[static_cast<size_t>(row) * ScenarioPreviewSide + col] : 0;
            }
        }
    }
    // The picture is unlocked only when locking gave pixels, while the display lock is released
    // either way.
    if (bits != nullptr) d->UnlockPicture(ld::PreviewPicture);
    d->ReleaseDisplayLock();
}

// Both the screen area and the window are marked, so that new pixels in the picture get drawn.
void InvalidatePreview() {
    if (Display* d = GetDisplay()) {
        d->InvalidateScreenRect(ld::PreviewX, ld::PreviewY, ScenarioPreviewSide,
                                ScenarioPreviewSide);
    }
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->MarkWindowDirty(ld::Preview);
}

}  // namespace

// Does nothing while a modal box is open or without an interface system. The window opens at y 600
// and slides up to 452 in 400 ms. The list is filled after its window is open, and the preview
// starts black so that no picture of an earlier visit remains.
void OpenLoadDialog() {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    s.loadDialogOpen = 1;
    s.pieceListShown = 0;
    ui->OpenWindow(ld::Preview, ld::PreviewX, ld::PreviewY, ld::PreviewDepth, nullptr);
    ui->OpenWindow(ld::Window, md::X, md::HiddenY, md::Depth, HandleLoadWindow);
    ui->SlideWindow(ld::Window, md::X, md::ShownY, md::SlideMs, false);
    PlayEditorSlideSound();
    ui->OpenWindow(md::Backdrop, 0, md::BackdropY, md::BackdropDepth, nullptr);
    FillTitles();
    PutPreview(nullptr);
    InvalidatePreview();
    ui->MarkWindowDirty(ld::Window);
}

// Turns the window's events into the dialog's commands. Like the file page, it returns 1 and does
// nothing while a modal box is open, so the list can't be used while a delete question waits.
int32_t HandleLoadWindow(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return 1;
    if (event == nullptr) return 0;
    switch (event->code) {
        case ev::Click:
            if (event->controlId == ld::Cancel) CloseLoadDialog();
            if (event->controlId == ld::Load) LoadSelectedScenario(false);
            break;
        case ev::ListSelect:
            ShowScenarioPreview();
            break;
        case ev::ListActivate:
            LoadSelectedScenario(true);
            break;
        case ev::Key: {
            const int32_t key = event->controlId;
            // toupper is defined just for character codes, so a key outside 0-255 becomes 0 and
            // matches no letter.
            const int upper = key >= 0 && key < 256 ? std::toupper(key) : 0;
            if (upper == 'G' || upper == 'D' || upper == 'R' || upper == 'W') {
                ListRandomMapPieces(key);
            } else if ((key == key::Delete || key == key::Backspace) && !SelectedRow().empty()) {
                // The deletion waits for the answer: DeleteSelectedScenario is stored here and
                // reads the selected row again when it runs.
                s.pendingAction = DeleteSelectedScenario;
                ShowEditorMessage(GetString(file_texts::DeleteQuestion, nullptr, 0), " ", " ",
                                  true);
            }
            break;
        }
        default:
            break;
    }
    return 0;
}

// Blanks the picture when nothing is selected. Otherwise it enables Load first, so a scenario
// whose preview can't be read can still be chosen for loading.
void ShowScenarioPreview() {
    const std::string row = SelectedRow();
    if (row.empty()) {
        PutPreview(nullptr);
        InvalidatePreview();
        return;
    }
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->SetControlState(ld::Window, ld::Load, 0, state::Normal);
    // Piece rows get no preview; the picture keeps what it showed before.
    if (GetEditorState().pieceListShown != 0) return;
    ScenarioList& list = GetScenarioList();
    // FindTitle reports an unknown title as 0xFFFF, which must not be used as an index.
    const uint16_t index = list.FindTitle(row);
    if (index == 0xFFFF) return;
    const std::string path = list.GetPath(index);
    std::vector<uint8_t> bytes;
    if (!tess::files::ReadWholeFile(path, bytes, MaxScenarioFileSize)) return;
    Display* d = GetDisplay();
    // The preview reader is told the display's pixel format, as PutPreview copies the values
    // unchanged.
    const bool format555 = d != nullptr && d->IsPixelFormat555();
    std::array<uint16_t, ScenarioPreviewPixels> pixels{};
    std::string reason;
    // A file without a preview, or a damaged one, leaves the picture as it was.
    if (ReadEditorPreview(bytes, GetFileNameWithExtension(path), format555, pixels, reason) ==
        PreviewRead::Read) {
        PutPreview(&pixels);
    }
    InvalidatePreview();
}

void LoadSelectedScenario(bool) {
    // Both the Load button and a double click take the same steps: the path costs are rebuilt
    // and the map is marked as held on either.
    EditorState& s = GetEditorState();
    const std::string row = SelectedRow();
    if (row.empty()) return;
    const bool piece = s.pieceListShown != 0;
    std::string title = row;
    EditorFileState& f = GetEditorFileState();
    if (piece) {
        InterfaceSystem* ui = GetInterfaceSystem();
        // A piece row's text carries the folder prefix, so the bare name is taken from pieceNames
        // by row number. The range check also covers no selection and a missing interface system,
        // which gives -1.
        const int32_t index = ui != nullptr ? ui->GetControlValue(ld::Window, ld::List, 0) : -1;
        if (index < 0 || index >= static_cast<int32_t>(f.pieceNames.size())) return;
        title = f.pieceNames[static_cast<size_t>(index)];
    } else if (GetScenarioList().FindTitle(row) == 0xFFFF) {
        return;
    }
    if (Display* d = GetDisplay()) d->SetMouseCursor(LoadWaitCursor);
    std::string reason;
    bool worldReplaced = false;
    if (!LoadEditorScenario(title, piece, reason, worldReplaced)) {
        // A damaged file is refused before the map changes and the dialog stays; a world that
        // could not be made afterwards leaves the editor without a map.
        if (worldReplaced) {
            CloseLoadDialog();
            RefreshEditorPage();
        }
        ShowEditorRefusal(EditorText(file_texts::Refusals, file_texts::LoadRefused), reason);
        return;
    }
    CloseLoadDialog();
    // A piece leaves the own name empty, so the Save button has no file it may replace without
    // asking. A normal scenario takes the name from the header just loaded.
    f.ownName = piece ? std::string() : s.header.Name();
    RefreshEditorPage();
}

// Refills the dialog's list with the piece scenarios of one terrain key, in either case. An
// unknown key leaves the list and the flags as they were.
void ListRandomMapPieces(int32_t key) {
    const int upper = std::toupper(key & 0xFF);
    const PieceList* chosen = nullptr;
    for (const PieceList& p : PieceLists) {
        if (p.key == upper) chosen = &p;
    }
    InterfaceSystem* ui = GetInterfaceSystem();
    if (chosen == nullptr || ui == nullptr) return;
    EditorFileState& f = GetEditorFileState();
    // From here on SelectedRow and LoadSelectedScenario treat rows as pieces, until FillTitles
    // sets the flag back.
    GetEditorState().pieceListShown = 1;
    f.pieceNames.clear();
    f.pieceFolder = chosen->folder;
    ui->SetListState(ld::Window, ld::List, 0, state::Normal);
    ui->ClearList(ld::Window, ld::List, 0);
    // For G this gives the working folder followed by "\RANDOM\GRASS\MAPS\*.SCN".
    const std::string pattern =
        tess::files::GetWorkingFolder() + "\\RANDOM\\" + chosen->folder + "*.SCN";
    for (const auto& found : tess::files::FindFiles(pattern)) {
        if (found.isFolder) continue;
        // Stops at the smaller of the two limits, so that names and rows stay equal in number.
        if (static_cast<int>(f.pieceNames.size()) >= std::min(MaxPieceRows, ListRowCapacity)) break;
        // Cuts the name at its first dot: "Hill.SCN" gives "Hill".
        const std::string name = found.name.substr(0, found.name.find('.'));
        // A skipped file adds neither a name nor a row, which keeps pieceNames in step with the
        // row numbers that LoadSelectedScenario uses.
        if (!IsSafeScenarioName(name)) continue;
        f.pieceNames.push_back(name);
        ui->AddListItem(ld::Window, ld::List, 0, (std::string(chosen->rowPrefix) + name).c_str());
    }
}

// Runs as the pending action once the delete question is answered. The action is cleared first, so
// it is gone whatever the answer; any answer but 1 changes nothing else.
void DeleteSelectedScenario() {
    EditorState& s = GetEditorState();
    s.pendingAction = nullptr;
    if (s.confirmAnswer != 1) return;
    // The row and the piece flag are read before FillTitles, which empties the list and resets the
    // flag.
    const std::string row = SelectedRow();
    std::string reason;
    const bool piece = s.pieceListShown != 0;
    bool deleted = false;
    if (!piece) deleted = DeleteEditorScenario(row, reason);
    // The titles are shown again whether or not the file was deleted, so a refused piece also
    // brings the dialog back from the piece list to the scenario list.
    FillTitles();
    PutPreview(nullptr);
    InvalidatePreview();
    if (!deleted) {
        // DeleteEditorScenario isn't called for a piece, so the reason has to be written here.
        if (piece) reason = row + " is a random-map piece and is not deleted here";
        ShowEditorRefusal(EditorText(file_texts::Refusals, file_texts::DeleteRefused), reason);
    }
}
