// The units page (2, window 99) and the buildings page (3, window 109): the tool choice, the
// type to place with its placement ghost, and the type statistics window (110).
#include <algorithm>

#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "editor/objects/object_rules.h"
#include "editor/objects/object_windows.h"
#include "editor/pages/page_handlers.h"
#include "editor/unitpages/type_statistics.h"
#include "interface/interface_system.h"
#include "map/cursor/placement_ghost.h"
#include "map/view/map_view.h"
#include "world/types/display_names.h"
#include "world/types/type_tables_state.h"

namespace od = object_dialog;
namespace op = object_pages;
namespace ep = editor_page;

namespace {

// The first button stores the entries and closes the dialog, the second closes it without storing.
constexpr int32_t UnitsOkButton = 77;
constexpr int32_t UnitsCancelButton = 78;

// Where the dialog's entries are stored in the army and the building type records.
struct TypeLayout {
    // The offsets here are in bytes from the start of the record.
    size_t name;
    size_t nameSize;
    // Offset k belongs to edit field k of the dialog. The order is that of the dialog, not of the
    // record, so filling and storing must both go through this table.
    size_t entries[TypeDialogEntries];
    // Not a further field but a repeat of one of the offsets in `entries`. StoreTypeDialog
    // compares against it to find the entry that needs the hit point range.
    size_t maxHitPoints;
    size_t picture;
    // Only the high byte of this word, at offset + 1, is read or written here; the low byte is
    // kept.
    size_t classWord;
};

// Entry 3 is the maximum hit points in both layouts, at 36 here and at 42 for buildings. The name
// takes bytes 6 to 27 and so ends just before entry 10 at 28; a larger name size would run into
// that entry.
constexpr TypeLayout ArmyLayout = {
    6, 22, {30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 28, 94, 96, 98, 100, 50, 54}, 36, 52, 90};
constexpr TypeLayout BuildingLayout = {
    5, 21, {36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 26, 28, 30, 32, 34, 56, 60}, 42, 58, 96};

// The type whose dialog is open, and whether it is a building type.
int openType = -1;
// Set together with openType when a dialog opens. It keeps its value after closing, when openType
// is -1 and no record is addressed.
bool openBuilding = false;

// Writes the dialog into either kind of record, with the layout supplying the offsets. It touches
// only the record it is given and no window or editor state, so the two exported store functions
// can be used without an open dialog.
template <typename Record>
void StoreTypeDialog(Record& type, const TypeLayout& layout,
                     const std::string (&entries)[TypeDialogEntries], const std::string& name,
                     uint32_t picture, uint32_t classValue) {
    for (int k = 0; k < TypeDialogEntries; ++k) {
        const size_t at = layout.entries[k];
        // The hit point entry is recognised by its offset rather than by its position in the
        // dialog, so the entries can be reordered in the layout without changing this line.
        const TypedRange range = at == layout.maxHitPoints ? HitPointField : SignedField;
        type.SetI16(at, TypedFieldValue(entries[k], range));
    }
    // The dialog has five pictures, 0 to 4; a larger index is stored as 4.
    type.SetU16(layout.picture, static_cast<uint16_t>(std::min<uint32_t>(picture, 4)));
    type.SetU8(layout.classWord + 1, static_cast<uint8_t>(classValue));
    type.SetText(layout.name, layout.nameSize, name);
    // The same offset serves army and building records. A zero here is what IsCustomisedType tests
    // for.
    type.SetU8(ArmyField::StockType, 0);
}

int32_t PageWindow(bool building) {
    return building ? op::BuildingWindow : op::UnitWindow;
}

int32_t ListType(bool building, int32_t row) {
    return building ? GetBuildingListType(row) : GetUnitListType(row);
}

// Gives 0 for a type outside its table, which ShowGhost takes as nothing to place. An army index
// must be below both the size of the array and the loaded type count; a building index is tested
// against the array alone.
uint32_t TypeCode(bool building, int32_t type) {
    const TypeTablesState& t = GetTypeTablesState();
    if (type < 0) return 0;
    if (building)
        return static_cast<size_t>(type) < t.buildings.types.size()
                   ? t.buildings.types[static_cast<size_t>(type)].Code()
                   : 0;
    return static_cast<size_t>(type) < t.armies.types.size() && type < t.armies.typeCount
               ? t.armies.types[static_cast<size_t>(type)].Code()
               : 0;
}

// The placement ghost follows the chosen type while the place tool is on.
void ShowGhost(bool building, int32_t type) {
    MapView* view = GetMapView();
    if (view == nullptr) return;
    // With a tool other than Place the code is forced to 0, so the same call that shows a ghost
    // also removes it when the tool changes.
    const uint32_t code =
        GetEditorState().toolMode == object_tool::Place ? TypeCode(building, type) : 0;
    const EditorDisplayLock lock;
    if (code != 0) {
        SetPlacementGhost(view, 1, code, building ? 0 : 3, 0, EditorNeutralOwner);
    } else {
        SetPlacementGhost(view, 0, 0, 0, 0, 0);
    }
}

// The selected row of the page's list, or -1 when there is no interface.
int32_t SelectedRow(bool building) {
    InterfaceSystem* ui = GetInterfaceSystem();
    return ui != nullptr ? ui->GetControlValue(PageWindow(building),
                                               building ? op::BuildingList : op::UnitList, 0)
                         : -1;
}

// Serves both pages; `building` picks the window, the list, the type table and the selection
// field. It gives 1 for an event it ignores because a modal window is open, and 0 once the
// interface was there to be asked.
int32_t PageHandler(InterfaceEvent* event, bool building) {
    EditorState& s = GetEditorState();
    if (event == nullptr || s.modalOpen != 0) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return 0;
    const int32_t window = PageWindow(building);
    const int32_t list = building ? op::BuildingList : op::UnitList;
    if (event->code == ev::OptionClick && event->controlId == op::ToolGroup) {
        s.toolMode = static_cast<int16_t>(event->value);
        // The ghost is refreshed after the mode is stored, because ShowGhost reads the mode from
        // the editor state.
        ShowGhost(building, ListType(building, SelectedRow(building)));
    } else if ((event->code == ev::ListSelect || event->code == ev::ListActivate) &&
               event->controlId == list) {
        // Picking a type implies placing it, so the tool changes first and the radio group is
        // moved to its first button to match. If this came after ShowGhost, the pick would show no
        // ghost while another tool was on.
        s.toolMode = object_tool::Place;
        ui->SelectRadioButton(window, op::ToolGroup, 0);
        const int32_t row = SelectedRow(building);
        const int32_t type = ListType(building, row);
        // Decides whether the statistics button is enabled: a building needs a type inside the
        // loaded count, a unit only a selected row.
        const bool ready =
            building ? type >= 0 && type < GetTypeTablesState().buildings.typeCount : row >= 0;
        ui->SetControlState(window, op::StatisticsButton, 0,
                            ready ? state::Normal : state::Disabled);
        (building ? s.selectedBuildingType : s.selectedUnitType) =
            static_cast<int16_t>(std::max(type, -1));
        ShowGhost(building, type);
    } else if (event->code == ev::Click && event->controlId == op::StatisticsButton) {
        // The type is looked up again from the selected row, not taken from the stored selection.
        // A row without a type opens nothing.
        const int32_t type = ListType(building, SelectedRow(building));
        if (type >= 0) {
            if (building) {
                OpenBuildingTypeDialog(type);
            } else {
                OpenUnitTypeDialog(type);
            }
        }
    }
    return 0;
}

void ShowTypePicture() {
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        const auto frame = static_cast<int32_t>(GetEditorState().valuesPictureIndex);
        // The pictures lie side by side in one image, so picture 3 is shown by shifting it three
        // frame widths.
        ui->SetControlPictureOffset(od::TypeWindow, od::Picture, 0, frame * od::PictureFrameWidth,
                                    0);
        ui->MarkWindowDirty(od::TypeWindow);
    }
}

void ShowTypeClass(int32_t item) {
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->SetButtonText(od::TypeWindow, od::ClassButton, 0,
                          EditorText(od::ClassTexts, item).c_str());
}

// Loads a record into the controls. The picture and the class have no edit field; they wait in the
// editor state until CloseTypeDialog stores them. The layout must be the one that belongs to the
// record's type.
template <typename Record>
void FillTypeDialog(InterfaceSystem& ui, const Record& type, const TypeLayout& layout,
                    const char* displayName) {
    EditorState& s = GetEditorState();
    for (int k = 0; k < TypeDialogEntries; ++k)
        ui.SetEditText(od::TypeWindow, od::Entries, k,
                       std::to_string(type.I16(layout.entries[k])).c_str());
    // Read as unsigned and capped like the stored value, so a field of 0xFFFF shows picture 4.
    s.valuesPictureIndex = std::min<uint32_t>(type.U16(layout.picture), 4);
    ShowTypePicture();
    s.valuesClassValue = type.U8(layout.classWord + 1);
    ShowTypeClass(static_cast<int32_t>(s.valuesClassValue));
    ui.SetEditText(od::TypeWindow, od::NameEntry, 0, displayName != nullptr ? displayName : "");
}

// Opens the dialog for one record and fills it. It gives false, with no window left open, when a
// modal window is up, the index is outside the table or the dialog window fails to open.
bool OpenTypeDialog(int index, bool building) {
    EditorState& s = GetEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (s.modalOpen != 0 || ui == nullptr) return false;
    const TypeTablesState& t = GetTypeTablesState();
    const size_t count = building ? t.buildings.types.size() : t.armies.types.size();
    if (index < 0 || static_cast<size_t>(index) >= count) return false;
    ui->OpenWindow(od::Backdrop, 0, od::BackdropY, od::DialogDepth, nullptr);
    // The window opens at its hidden position and is then slid into view. The backdrop is already
    // open at this point, so a failure must close it again.
    if (!ui->OpenWindow(od::TypeWindow, od::ValuesX, op::HiddenY, od::SubDepth,
                        TypeDialogHandler)) {
        ui->CloseWindow(od::Backdrop);
        return false;
    }
    s.subDialogOpen = 1;
    s.valuesPictureIndex = 0;
    s.valuesClassValue = 0;
    s.page = ep::PageDialog;
    // The type is remembered only after the window has opened, so a failed attempt does not change
    // which record the OK button would store.
    openType = index;
    openBuilding = building;
    ui->SlideWindow(od::TypeWindow, od::ValuesX, op::ShownY, op::SlideMs, false);
    PlayEditorSlideSound();
    // Old texts are cleared and the fields enabled before FillTypeDialog writes the new values.
    for (int k = 0; k < TypeDialogEntries; ++k) {
        ui->SetEditText(od::TypeWindow, od::Entries, k, "");
        ui->SetEditState(od::TypeWindow, od::Entries, k, state::Normal);
    }
    // One more edit field follows the 17 stored entries, at index 17. It is enabled for army types
    // only, and neither filling nor storing covers it.
    ui->SetEditState(od::TypeWindow, od::Entries, TypeDialogEntries,
                     building ? state::Disabled : state::Normal);
    ui->SetEditState(od::TypeWindow, od::NameEntry, 0, state::Normal);
    for (const int32_t c : {od::PictureButton, UnitsOkButton, UnitsCancelButton, od::ClassButton})
        ui->SetControlState(od::TypeWindow, c, 0, state::Normal);
    const auto i = static_cast<size_t>(index);
    if (building) {
        FillTypeDialog(*ui, t.buildings.types[i], BuildingLayout, GetBuildingName(index));
    } else {
        FillTypeDialog(*ui, t.armies.types[i], ArmyLayout, GetArmyName(index));
    }
    return true;
}

// Ends the dialog, writing its contents into the type table first when `store` is set. The record
// is chosen by openType and openBuilding, so both must still be those of the open dialog.
void CloseTypeDialog(bool store) {
    EditorState& s = GetEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    if (store) {
        std::string entries[TypeDialogEntries];
        for (int k = 0; k < TypeDialogEntries; ++k) {
            const char* text = ui->GetControlText(od::TypeWindow, od::Entries, k);
            entries[k] = text != nullptr ? text : "";
        }
        const char* name = ui->GetControlText(od::TypeWindow, od::NameEntry, 0);
        TypeTablesState& t = GetTypeTablesState();
        // An openType of -1 turns into a huge index here; the tests for openType >= 0 below keep
        // it from being used.
        const auto i = static_cast<size_t>(openType);
        if (openBuilding && openType >= 0 && i < t.buildings.types.size()) {
            // Must come before the store, while the record still holds the values that are about
            // to be overwritten.
            KeepStockBuildingType(i);
            StoreBuildingTypeDialog(t.buildings.types[i], entries, name != nullptr ? name : "",
                                    s.valuesPictureIndex, s.valuesClassValue);
        } else if (!openBuilding && openType >= 0 && i < t.armies.types.size()) {
            KeepStockArmyType(i);
            StoreArmyTypeDialog(t.armies.types[i], entries, name != nullptr ? name : "",
                                s.valuesPictureIndex, s.valuesClassValue);
        }
    }
    ui->SlideWindow(od::TypeWindow, od::ValuesX, op::HiddenY, op::SlideMs, true);
    ui->CloseWindow(od::Backdrop);
    PlayEditorSlideSound();
    // Returns to the page that the dialog was opened from, undoing the page change in
    // OpenTypeDialog.
    s.page = openBuilding ? ep::Buildings : ep::Units;
    s.subDialogOpen = 0;
    openType = -1;
}

}  // namespace

void StoreArmyTypeDialog(ArmyTypeRecord& type, const std::string (&entries)[TypeDialogEntries],
                         const std::string& name, uint32_t picture, uint32_t classValue) {
    StoreTypeDialog(type, ArmyLayout, entries, name, picture, classValue);
}

void StoreBuildingTypeDialog(BuildingTypeRecord& type,
                             const std::string (&entries)[TypeDialogEntries],
                             const std::string& name, uint32_t picture, uint32_t classValue) {
    StoreTypeDialog(type, BuildingLayout, entries, name, picture, classValue);
}

void OpenUnitTypeDialog(int index) {
    OpenTypeDialog(index, false);
}

void OpenBuildingTypeDialog(int index) {
    OpenTypeDialog(index, true);
}

// Picture and class clicks change only the editor state and the display. The type record stays as
// it was until OK, so Cancel has nothing to restore.
int32_t TypeDialogHandler(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    if (event == nullptr || s.modalOpen != 0) return 1;
    if (event->code != ev::Click) return 0;
    switch (event->controlId) {
        case UnitsOkButton:
            CloseTypeDialog(true);
            break;
        case UnitsCancelButton:
            CloseTypeDialog(false);
            break;
        case od::PictureButton:
            // Steps through 0 to 4 and returns to 0 after 4.
            s.valuesPictureIndex = (s.valuesPictureIndex + 1) % 5;
            ShowTypePicture();
            break;
        case od::ClassButton:
            // Steps through 1 to 4: 4 goes back to 1, and 0 goes to 1 as well.
            s.valuesClassValue = s.valuesClassValue + 1 >= 5 ? 1 : s.valuesClassValue + 1;
            ShowTypeClass(static_cast<int32_t>(s.valuesClassValue) - 1);
            break;
        default:
            break;
    }
    return 0;
}

int32_t UnitPageHandler(InterfaceEvent* event) {
    return PageHandler(event, false);
}

int32_t BuildingPageHandler(InterfaceEvent* event) {
    return PageHandler(event, true);
}
