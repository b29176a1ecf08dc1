// The pile dialog (window 256) and its item window (257): the items of one pile shown one at a
// time, deletions made on a copy of the pile's record that Done stores back.
#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/items/item_page.h"
#include "editor/items/item_rules.h"
#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "editor/pages/page_switch.h"
#include "frame/system/logs.h"
#include "frame/texts/string_table.h"
#include "interface/interface_system.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "world/objects/world_object.h"

namespace {

namespace pile_window {
inline constexpr int32_t Window = 256;
// The slot buttons are 186 to 189 and a slot is the control id minus 186. Done follows at 190, so
// a fifth slot would take its id.
inline constexpr int32_t FirstSlotButton = 186;
inline constexpr int32_t DoneButton = 190;
inline constexpr int32_t SlotTexts = 187;
inline constexpr int32_t Depth = 2000;
}  // namespace pile_window

namespace item_window {
inline constexpr int32_t Window = 257;
inline constexpr int32_t DeleteButton = 230;
inline constexpr int32_t CloseButton = 82;
inline constexpr int32_t NameLabel = 12032;
inline constexpr int32_t BonusLabel = 12015;  // instances 1-3
inline constexpr int32_t Depth = 2100;
inline constexpr int32_t RandomItemString = 193;
inline constexpr int32_t TreasureString = 194;
}  // namespace item_window

constexpr int32_t SlideMs = 400;

// Returns a copy of the edit buffer as a pile record. A change to the copy counts only once its
// bytes are put back into the editor state, as PileItemHandler does.
GroundItemRecord Buffer() {
    GroundItemRecord r;
    // The byte arrays are assigned whole, so the two sizes have to stay equal.
    static_assert(GroundItemRecordSize == EditorPileRecordSize);
    r.bytes = GetEditorState().pileEditBuffer;
    return r;
}

// OpenPileDialog disables the page tabs and Done enables them again, so the tabs cannot be used to
// leave the page while a pile is being edited.
void SetTabs(InterfaceSystem& ui, int32_t tabState) {
    for (int32_t i = 0; i < editor_bar::TabCount; ++i)
        ui.SetControlState(editor_bar::Window, editor_bar::Tabs, i, tabState);
}

// Slot buttons: enabled below the count of the edited copy.
void ReadySlotButtons(InterfaceSystem& ui) {
    const int count = std::min<int>(PileCount(Buffer()), EditorPileSlots);
    for (int32_t slot = 0; slot < EditorPileSlots; ++slot) {
        ui.SetControlState(pile_window::Window, pile_window::FirstSlotButton + slot, 0,
                           slot < count ? state::Normal : state::Disabled);
    }
    ui.MarkWindowDirty(pile_window::Window);
}

// The interface text of a bonus kind, a format for its value; null for a kind without one.
const char* BonusFormat(InterfaceSystem& ui, int32_t kind) {
    if (kind >= 1 && kind <= 8) return ui.GetInterfaceText(188, kind - 1);
    switch (kind) {
        case 9:
        case 10:
        case 11:
            return ui.GetInterfaceText(189, kind - 9);
        case 14:
            return ui.GetInterfaceText(189, 3);
        case 15:
            return ui.GetInterfaceText(189, 5);
        case 16:
            return ui.GetInterfaceText(189, 4);
        case 17:
            return ui.GetInterfaceText(189, 6);
        default:
            return nullptr;
    }
}

// The format's one number put in; the format comes from the interface file, so only "%d" is
// replaced and nothing else of it is read as a format.
std::string FormatBonus(const char* format, int32_t value) {
    std::string text = format;
    const size_t at = text.find("%d");
    // Only the first "%d" is replaced: "+%d%%" with 3 becomes "+3%%". A format without one is
    // shown unchanged.
    if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
    return text;
}

}  // namespace

void OpenPileDialog(GroundItem* pile) {
    EditorState& s = GetEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    // A set editedPile means that the dialog is already open; a second pile would overwrite the
    // buffer and lose the edits in it.
    if (s.modalOpen != 0 || pile == nullptr || ui == nullptr || s.editedPile != nullptr) return;
    if (s.page != editor_page::Items) ScenarioEditorPage(editor_page::Items, false);
    // Set here as well as in the radio group below, because map presses look at the state and not
    // at the control.
    s.toolMode = 1;
    pile->SelectObject(1);
    ui->SelectRadioButton(item_page::Window, item_page::ToolGroup, 1);
    // From here on deletions touch only this buffer; the pile on the map keeps its items until
    // Done.
    std::copy(pile->record.bytes.begin(), pile->record.bytes.end(), s.pileEditBuffer.begin());
    s.editedPile = pile;
    // The window opens at its hidden position and then slides to the shown one, taking SlideMs.
    ui->OpenWindow(pile_window::Window, page_frame::X, page_frame::HiddenY, pile_window::Depth,
                   PileDialogHandler);
    ui->SlideWindow(pile_window::Window, page_frame::X, page_frame::ShownY, SlideMs, false);
    for (int32_t slot = 0; slot < EditorPileSlots; ++slot) {
        const char* caption = ui->GetInterfaceText(pile_window::SlotTexts, slot);
        ui->SetButtonText(pile_window::Window, pile_window::FirstSlotButton + slot, 0,
                          caption != nullptr ? caption : "");
    }
    // Must come after the copy into the buffer, as the count is read from there.
    ReadySlotButtons(*ui);
    ui->SetControlState(pile_window::Window, pile_window::DoneButton, 0, state::Normal);
    SetTabs(*ui, state::Disabled);
}

int32_t PileDialogHandler(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    // While a modal window is open the handler answers 1 and ignores the event.
    if (s.modalOpen != 0) return 1;
    if (event == nullptr || ui == nullptr || event->code != ev::Click) return 0;
    const int32_t id = event->controlId;
    if (id >= pile_window::FirstSlotButton && id < pile_window::FirstSlotButton + EditorPileSlots) {
        ShowPileItem(id - pile_window::FirstSlotButton);
    } else if (id == pile_window::DoneButton) {
        SetTabs(*ui, state::Normal);
        // The item window goes too, since its delete button works on the buffer of the edit that
        // ends here.
        ui->CloseWindow(item_window::Window);
        ui->CloseWindow(pile_window::Window);
        if (s.editedPile != nullptr) {
            {
                const EditorDisplayLock lock;
                // The whole record is replaced, the count and the slots together, while the
                // display is locked.
                s.editedPile->record = Buffer();
            }
            LogPrintf(StartupLog(), "Editor: the item pile at %d, %d holds %d.\n",
                      s.editedPile->CellX(), s.editedPile->CellY(), PileCount(Buffer()));
        }
        // Cleared last, after the store and the log line have used it; until then OpenPileDialog
        // refuses another pile.
        s.editedPile = nullptr;
        if (MapView* view = GetMapView()) InvalidateMapView(view);
    }
    return 0;
}

void ShowPileItem(int slot) {
    EditorState& s = GetEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (s.modalOpen != 0 || ui == nullptr || s.editedPile == nullptr) return;
    // Checked against the edited copy, not the pile on the map, which may still hold more items.
    if (slot < 0 || slot >= std::min<int>(PileCount(Buffer()), EditorPileSlots)) return;
    // The delete button carries no slot number, so PileItemHandler takes the slot from here.
    s.editedPileSlot = static_cast<int16_t>(slot);
    // Closes the window of the item shown before, so a new choice replaces it.
    ui->CloseWindow(item_window::Window);
    ui->OpenWindow(item_window::Window, page_frame::X, page_frame::ShownY, item_window::Depth,
                   PileItemHandler);
    ui->SetControlState(item_window::Window, item_window::DeleteButton, 0, state::Normal);
    ui->SetControlState(item_window::Window, item_window::CloseButton, 0, state::Normal);
    const ItemRecord item = PileSlot(Buffer(), slot);
    char text[128];
    std::string name;
    // Treasures are told by field128, which MakeEditorItemRecord sets to 1 for them. An item that
    // is neither a treasure nor of the random class shows the name in its record.
    if (item.field128 != 0)
        name = GetString(item_window::TreasureString, text, sizeof text);
    else if (item.kind == RandomItemClass)
        name = GetString(item_window::RandomItemString, text, sizeof text);
    else
        name = item.name;
    ui->SetControlText(item_window::Window, item_window::NameLabel, 0, name.c_str());
    for (int32_t line = 0; line < 3; ++line) {
        const size_t i = static_cast<size_t>(line);
        const char* format = BonusFormat(*ui, item.partType[i]);
        const int32_t value = item.field128 != 0 && line == 0 ? item.field124 : item.bonus[i];
        const std::string shown = format != nullptr ? FormatBonus(format, value) : std::string();
        ui->SetControlText(item_window::Window, item_window::BonusLabel, line + 1, shown.c_str());
    }
    ui->MarkWindowDirty(item_window::Window);
}

int32_t PileItemHandler(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (s.modalOpen != 0) return 1;
    if (event == nullptr || ui == nullptr || event->code != ev::Click) return 0;
    if (event->controlId == item_window::CloseButton) {
        ui->CloseWindow(item_window::Window);
        if (MapView* view = GetMapView()) InvalidateMapView(view);
    } else if (event->controlId == item_window::DeleteButton) {
        GroundItemRecord edited = Buffer();
        // The last item cannot be deleted, so a pile never becomes empty here; the window then
        // stays open and the buffer is unchanged.
        if (!DeletePileSlot(edited, s.editedPileSlot)) return 0;
        s.pileEditBuffer = edited.bytes;
        ui->CloseWindow(item_window::Window);
        // Brings the buttons in line with the new count: after a deletion from three items only
        // the first two stay enabled.
        ReadySlotButtons(*ui);
    }
    return 0;
}
