/*
 * Runs the editor's values window and the two name windows, which edit the record of the unit or
 * building at the head of the selection. Opening a window resets its controls, fills them from the
 * record and switches the page to the dialog page; the handlers react to clicks, and the
 * confirming button writes the texts back before the window slides away. The values window keeps
 * its object kind, picture and class in the shared EditorState between these steps, while the
 * object itself is looked up again each time. The store functions take a record and strings, so
 * they work without a window.
 */
#include "editor/objects/object_values.h"

#include <algorithm>
#include <string>

#include "editor/mode/editor_state.h"
#include "editor/objects/object_rules.h"
#include "editor/objects/object_windows.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"
#include "world/objects/world_object.h"
#include "world/selection/selection.h"
#include "world/types/army_types.h"
#include "world/types/display_names.h"
#include "world/types/type_tables_state.h"

namespace od = object_dialog;
namespace op = object_pages;
namespace ep = editor_page;
namespace eu = editor_unit;
namespace ebuilding = editor_building;

namespace {

// Entries 0 to 11 have record offsets; the last one is enabled for units only.
constexpr int32_t ValuesEntryCount = 13;
// This is a record offset, not a limit: 66 + 2 * 3 = 72, the place of entry 3 in a unit record.
// StoreValues compares offsets with it to find the entry that needs the hit point range.
constexpr int16_t UnitMaxHitPoints = 72;
// The same entry 3 in a building record: 24 + 2 * 3 = 30.
constexpr int16_t BuildingMaxHitPoints = 30;

// Any page other than the units page is handled as the building page by both opening functions.
bool ValuesUnitPage(int16_t page) {
    return page == ep::Units;
}

// The kind is checked before the downcast, so callers get null when the head of the selection is
// not a unit and must test for it.
Unit* SelectedUnit() {
    WorldObject* o = GetSelectionHead();
    return EditorObjectKind(o) == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

Building* SelectedBuilding() {
    WorldObject* o = GetSelectionHead();
    return EditorObjectKind(o) == ObjectKindBuildingValue ? static_cast<Building*>(o) : nullptr;
}

uint16_t U16At(const uint8_t* bytes, size_t at) {
    return tess::bytes::LoadU16(bytes + at);
}

// The cast keeps the low 16 bits, so -5 is stored as 65531; FillValues casts back to int16_t to
// show -5 again.
void ValuesPutU16(uint8_t* bytes, size_t at, int32_t value) {
    tess::bytes::StoreU16(bytes + at, static_cast<uint16_t>(value));
}

// The record offsets of the values window's entries 0 to 11.
void EntryOffsets(bool unit, size_t (&out)[12]) {
    // StoreValues and FillValues both use this table, so an entry is written to the place it was
    // read from. Units use 66 to 74 and 84 to 92, buildings 24 to 32 and 34 to 42.
    for (size_t k = 0; k < 5; ++k) {
        out[k] = unit ? eu::FiveValues + 2 * k : ebuilding::Values + 2 * k;
        out[5 + k] = unit ? eu::FurtherValues + 2 * k : ebuilding::Values + 10 + 2 * k;
    }
    // Entries 10 and 11 are the outer two of three adjacent words, at 78 and 82 for a unit. The
    // middle word is the picture index, which has no text entry and is stored separately.
    out[10] = unit ? eu::ThreeValues : 44;
    out[11] = unit ? eu::ThreeValues + 4 : 48;
}

// The unit flag selects the offsets for every write here, so it must match the record that bytes
// belongs to; nothing in the function can detect a mismatch.
void StoreValues(uint8_t* bytes, bool unit, const std::string (&entries)[12],
                 const std::string& hitPoints, uint32_t picture, uint32_t classValue) {
    size_t offsets[12];
    EntryOffsets(unit, offsets);
    const size_t maxHitPoints = unit ? UnitMaxHitPoints : BuildingMaxHitPoints;
    for (size_t k = 0; k < 12; ++k) {
        // Only entry 3 falls in the hit point range, so a maximum of "0" or an empty text is
        // stored as 1. The other entries accept negative numbers, and an empty one is stored as 0.
        const TypedRange range = offsets[k] == maxHitPoints ? HitPointField : SignedField;
        ValuesPutU16(bytes, offsets[k], TypedFieldValue(entries[k], range));
    }
    ValuesPutU16(bytes, unit ? eu::PictureIndex : ebuilding::PictureIndex,
                 std::min<uint32_t>(picture, 4));
    const size_t classWord = unit ? eu::ClassWord : ebuilding::ClassWord;
    // Only the second byte of the class word is replaced; the first keeps what the record already
    // held.
    bytes[classWord + 1] = static_cast<uint8_t>(classValue);
    ValuesPutU16(bytes, unit ? eu::AfterClassWord : ebuilding::AfterClassWord, 5);
    ValuesPutU16(bytes, unit ? eu::HitPoints : ebuilding::HitPoints,
                 TypedFieldValue(hitPoints, HitPointField));
    // Clearing the mark is what tells edited values from those copied from the type when the
    // record was made.
    bytes[unit ? eu::ValuesUnedited : ebuilding::ValuesUnedited] = 0;
    // The game keeps a unit's stored values only when the editor made the record and its values
    // are marked edited: a unit of a scenario made elsewhere (its creation mark clear) must carry
    // the mark too once the designer has given it values.
    if (unit) bytes[eu::Created] = 1;
}

// The picture is chosen by shifting the image sideways by whole frames: index 3 moves it by three
// frame widths. The index is read from the editor state, so callers set it before calling.
void ShowPicture(int32_t window) {
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        const int32_t frame = static_cast<int32_t>(GetEditorState().valuesPictureIndex);
        ui->SetControlPictureOffset(window, od::Picture, 0, frame * od::PictureFrameWidth, 0);
        ui->MarkWindowDirty(window);
    }
}

void ShowClass(int32_t window, int32_t item) {
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->SetButtonText(window, od::ClassButton, 0, EditorText(od::ClassTexts, item).c_str());
}

// Returns without touching a control when no object of the wanted kind is selected, so the window
// then shows the defaults set by OpenObjectValuesWindow.
void FillValues(InterfaceSystem& ui, bool unit) {
    EditorState& s = GetEditorState();
    const uint8_t* bytes = nullptr;
    uint16_t classWord = 0;
    std::string typeName;
    if (unit) {
        const Unit* u = SelectedUnit();
        if (u == nullptr) return;
        bytes = u->record.bytes.data();
        // The index is signed here, so both ends are checked before the table is read. An index
        // outside the table leaves the class word 0.
        const int index = u->record.I16(unit_record::ArmyTypeIndex);
        const ArmyTables& armies = GetTypeTablesState().armies;
        if (index >= 0 && static_cast<size_t>(index) < armies.types.size())
            classWord = armies.types[static_cast<size_t>(index)].U16(ArmyField::ClassWord);
        const char* name = GetArmyName(index);
        typeName = name != nullptr ? name : "";
    } else {
        const Building* b = SelectedBuilding();
        if (b == nullptr) return;
        bytes = b->record.bytes.data();
        // Read as an unsigned word, the index cannot be negative, so the upper bound is enough.
        const int index = U16At(bytes, ebuilding::TypeIndex);
        const BuildingTables& buildings = GetTypeTablesState().buildings;
        if (static_cast<size_t>(index) < buildings.types.size())
            classWord = buildings.types[static_cast<size_t>(index)].U16(96);
        const char* name = GetBuildingName(index);
        typeName = name != nullptr ? name : "";
    }
    size_t offsets[12];
    EntryOffsets(unit, offsets);
    for (int32_t k = 0; k < 12; ++k) {
        const std::string text = std::to_string(static_cast<int16_t>(U16At(bytes, offsets[k])));
        ui.SetEditText(od::ValuesWindow, od::Entries, k, text.c_str());
    }
    // The limit of 4 keeps the index within the five frames that the picture button steps through,
    // even if the record holds a larger number.
    s.valuesPictureIndex =
        std::min<uint32_t>(U16At(bytes, unit ? eu::PictureIndex : ebuilding::PictureIndex), 4);
    // The class is the high byte of the type's class word: 0x0305 gives 3.
    s.valuesClassValue = classWord >> 8;
    ShowClass(od::ValuesWindow, static_cast<int32_t>(s.valuesClassValue));
    ui.SetControlText(od::ValuesWindow, od::TypeLabel, 0, typeName.c_str());
    const int16_t hitPoints =
        static_cast<int16_t>(U16At(bytes, unit ? eu::HitPoints : ebuilding::HitPoints));
    ui.SetScrollValue(od::ValuesWindow, od::HitPointScroll, 0, hitPoints);
    ui.SetEditText(od::ValuesWindow, od::HitPointEntry, 0, std::to_string(hitPoints).c_str());
}

// The kind noted at opening decides which record layout is written. If the selection head has
// become another kind, the lookup returns null and nothing is stored, but the window still closes.
void CloseValuesWindow(bool store) {
    EditorState& s = GetEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    const bool unit = s.valuesObjectKind == ObjectKindUnitValue;
    if (store && ui != nullptr) {
        // The texts are copied into strings first, and a null text becomes an empty one, so the
        // store functions always receive 12 usable entries.
        std::string entries[12];
        for (int32_t k = 0; k < 12; ++k) {
            const char* text = ui->GetControlText(od::ValuesWindow, od::Entries, k);
            entries[k] = text != nullptr ? text : "";
        }
        const char* hp = ui->GetControlText(od::ValuesWindow, od::HitPointEntry, 0);
        const std::string hitPoints = hp != nullptr ? hp : "";
        if (unit) {
            if (Unit* u = SelectedUnit())
                StoreUnitValues(u->record, entries, hitPoints, s.valuesPictureIndex,
                                s.valuesClassValue);
        } else if (Building* b = SelectedBuilding()) {
            StoreBuildingValues(b->record, entries, hitPoints, s.valuesPictureIndex,
                                s.valuesClassValue);
        }
    }
    if (ui != nullptr)
        ui->SlideWindow(od::ValuesWindow, od::ValuesX, op::HiddenY, op::SlideMs, true);
    PlayEditorSlideSound();
    // The page and the sub-dialog flag are restored even without an interface system; otherwise
    // the editor would stay on the dialog page.
    s.page = unit ? ep::Units : ep::Buildings;
    s.subDialogOpen = 0;
}

// The sub-dialog flag is left alone, because OpenObjectNameWindow does not set it either.
void CloseNameWindow(int32_t window, int16_t page) {
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->SlideWindow(window, od::DialogX, op::HiddenY, op::SlideMs, true);
    PlayEditorSlideSound();
    GetEditorState().page = page;
}

// Returns a copy, with a null text turned into an empty string, so the result does not depend on
// the control once the window closes.
std::string EntryText(InterfaceSystem& ui, int32_t window, int32_t control, int32_t instance) {
    const char* text = ui.GetControlText(window, control, instance);
    return text != nullptr ? text : "";
}

}  // namespace

void StoreUnitValues(UnitRecord& record, const std::string (&entries)[12],
                     const std::string& hitPoints, uint32_t picture, uint32_t classValue) {
    StoreValues(record.bytes.data(), true, entries, hitPoints, picture, classValue);
}

void StoreBuildingValues(BuildingRecord& record, const std::string (&entries)[12],
                         const std::string& hitPoints, uint32_t picture, uint32_t classValue) {
    StoreValues(record.bytes.data(), false, entries, hitPoints, picture, classValue);
}

void StoreUnitName(UnitRecord& record, const std::string& name, const std::string& rank,
                   const std::string& experience) {
    // The name is cut to one character less than the field size, which leaves room for a
    // terminating zero.
    record.SetName(name.substr(0, unit_record::NameSize - 1));
    // An emptied name unnames the unit, as it does a building: a nameless unit is no placed
    // hero and does not count against the limit of named objects.
    record.SetU8(eu::Named, name.empty() ? 0 : 1);
    // Ranks run from 0 to 7: "9" is stored as 7, and "-1" or an empty text as 0.
    ValuesPutU16(record.bytes.data(), unit_record::Rank,
                 static_cast<int32_t>(std::clamp<int64_t>(ReadTypedNumber(rank), 0, 7)));
    // The reader's own cap lies above INT32_MAX, so a very long number still ends at INT32_MAX
    // here and the stored value never reads as negative when taken as signed.
    tess::bytes::StoreU32(
        record.bytes.data() + unit_record::Experience,
        static_cast<uint32_t>(std::clamp<int64_t>(ReadTypedNumber(experience), 0, INT32_MAX)));
}

void StoreBuildingName(BuildingRecord& record, const std::string& name) {
    uint8_t* bytes = record.bytes.data();
    // The whole field is zeroed first, so a shorter name leaves no tail of the old one. With at
    // most 19 of the 20 bytes copied, the last byte stays zero and ends the text.
    std::fill_n(bytes + ebuilding::Name, ebuilding::NameSize, uint8_t{0});
    const size_t n = std::min(name.size(), ebuilding::NameSize - 1);
    std::copy_n(name.begin(), n, bytes + ebuilding::Name);
    bytes[ebuilding::Named] = name.empty() ? 0 : 1;
}

void OpenObjectValuesWindow(int16_t page) {
    EditorState& s = GetEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (s.modalOpen != 0 || ui == nullptr) return;
    const bool unit = ValuesUnitPage(page);
    // The editor state is changed only after the window has opened, so a failure leaves the
    // current page and flags as they were.
    if (!ui->OpenWindow(od::ValuesWindow, od::ValuesX, op::HiddenY, od::SubDepth,
                        ObjectValuesHandler))
        return;
    s.subDialogOpen = 1;
    s.valuesPictureIndex = 0;
    s.valuesClassValue = 0;
    // The kind has to be noted here because the page is overwritten on the next line, and closing
    // needs the kind to pick the record layout and the page to return to.
    s.valuesObjectKind = unit ? ObjectKindUnitValue : ObjectKindBuildingValue;
    s.page = ep::PageDialog;
    ui->SlideWindow(od::ValuesWindow, od::ValuesX, op::ShownY, op::SlideMs, false);
    // Every entry is emptied before FillValues runs, so texts from an earlier object cannot remain
    // when that call returns early.
    for (int32_t k = 0; k < ValuesEntryCount; ++k) {
        const bool used = unit || k < 12;
        ui->SetEditText(od::ValuesWindow, od::Entries, k, "");
        ui->SetEditState(od::ValuesWindow, od::Entries, k, used ? state::Normal : state::Disabled);
    }
    ui->SetControlState(od::ValuesWindow, od::ClassButton, 0, state::Normal);
    ShowClass(od::ValuesWindow, 0);
    for (const int32_t button : {77, 78, od::PictureButton})
        ui->SetControlState(od::ValuesWindow, button, 0, state::Normal);
    ui->SetScrollBarState(od::ValuesWindow, od::HitPointScroll, 0, state::Normal);
    // The scroll bar and its entry both start at 1, the lowest hit point value that can be stored.
    ui->SetScrollValue(od::ValuesWindow, od::HitPointScroll, 0, 1);
    ui->SetEditState(od::ValuesWindow, od::HitPointEntry, 0, state::Normal);
    ui->SetEditState(od::ValuesWindow, od::NameEntry, 0, unit ? state::Normal : state::Disabled);
    ui->SetEditText(od::ValuesWindow, od::HitPointEntry, 0, "1");
    // FillValues must come before ShowPicture, since it sets the picture index that ShowPicture
    // draws.
    FillValues(*ui, unit);
    ShowPicture(od::ValuesWindow);
    PlayEditorSlideSound();
}

// Returns 1 for a null event or while a modal window is open, and 0 in the other cases, whether or
// not the event changed anything.
int32_t ObjectValuesHandler(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    if (event == nullptr || s.modalOpen != 0) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    // Moving the scroll bar only rewrites the entry text. Closing reads the entry and not the bar,
    // so this copy is what makes a scrolled value count.
    if (event->code == ev::ScrollValue && event->controlId == od::HitPointScroll && ui != nullptr) {
        ui->SetEditText(od::ValuesWindow, od::HitPointEntry, 0,
                        std::to_string(event->value).c_str());
        return 0;
    }
    if (event->code != ev::Click) return 0;
    switch (event->controlId) {
        case od::PictureButton:
            // The index runs 0 to 4 and then wraps, matching the limit applied when it is loaded
            // and stored.
            s.valuesPictureIndex = (s.valuesPictureIndex + 1) % 5;
            ShowPicture(od::ValuesWindow);
            break;
        case od::ClassButton:
            // The class cycles through 1 to 4. A starting value of 0 moves to 1, and 4 or more
            // goes back to 1. The record is not changed until the window is confirmed.
            s.valuesClassValue = s.valuesClassValue >= 4 ? 1 : s.valuesClassValue + 1;
            ShowClass(od::ValuesWindow, static_cast<int32_t>(s.valuesClassValue) - 1);
            break;
        // Button 77 stores and closes; 78 closes without storing, which drops the changes held in
        // the entries and the editor state.
        case 77:
            CloseValuesWindow(true);
            break;
        case 78:
            CloseValuesWindow(false);
            break;
        default:
            break;
    }
    return 0;
}

void OpenObjectNameWindow(int16_t page) {
    EditorState& s = GetEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (s.modalOpen != 0 || ui == nullptr) return;
    if (ValuesUnitPage(page)) {
        if (!ui->OpenWindow(od::UnitNameWindow, od::DialogX, op::HiddenY, od::SubDepth,
                            UnitNameHandler))
            return;
        const int32_t w = od::UnitNameWindow;
        ui->SetEditState(w, od::NameEntry, 0, state::Normal);
        ui->SetEditText(w, od::NameEntry, 0, "");
        // In the unit window 80 stores and 74 cancels; the building window uses 77 and 78 for the
        // same two actions.
        for (const int32_t button : {74, 80}) ui->SetControlState(w, button, 0, state::Normal);
        for (int32_t i = 0; i < 3; ++i)
            ui->SetControlText(w, od::Captions, i, EditorText(od::NameTexts, i + 1).c_str());
        for (int32_t i = 0; i < 2; ++i) {
            ui->SetEditState(w, od::Entries, i, state::Normal);
            ui->SetEditText(w, od::Entries, i, "");
        }
        // The fields are filled only for a unit marked as named; for others the name, rank and
        // experience stay empty, whatever the record holds.
        if (const Unit* u = SelectedUnit(); u != nullptr && u->record.U8(eu::Named) != 0) {
            ui->SetEditText(w, od::NameEntry, 0, u->record.Name().c_str());
            ui->SetEditText(
                w, od::Entries, 0,
                std::to_string(U16At(u->record.bytes.data(), unit_record::Rank)).c_str());
            ui->SetEditText(w, od::Entries, 1,
                            std::to_string(tess::bytes::LoadU32(u->record.bytes.data() +
                                                                unit_record::Experience))
                                .c_str());
        }
        ui->SlideWindow(w, od::DialogX, op::ShownY, op::SlideMs, false);
    } else {
        if (!ui->OpenWindow(od::BuildingNameWindow, od::DialogX, op::HiddenY, od::SubDepth,
                            BuildingNameHandler))
            return;
        const int32_t w = od::BuildingNameWindow;
        ui->SetEditState(w, od::NameEntry, 0, state::Normal);
        ui->SetEditText(w, od::NameEntry, 0, "");
        for (const int32_t button : {77, 78}) ui->SetControlState(w, button, 0, state::Normal);
        ui->SetControlText(w, od::Captions, 0, EditorText(od::NameTexts, 1).c_str());
        if (const Building* b = SelectedBuilding();
            b != nullptr && b->record.bytes[ebuilding::Named] != 0) {
            // Reading stops at the first zero byte or after 19 characters, so a field without a
            // terminator cannot run into the bytes behind it.
            std::string name;
            for (size_t i = 0;
                 i + 1 < ebuilding::NameSize && b->record.bytes[ebuilding::Name + i] != 0; ++i)
                name += static_cast<char>(b->record.bytes[ebuilding::Name + i]);
            ui->SetEditText(w, od::NameEntry, 0, name.c_str());
        }
        ui->SlideWindow(w, od::DialogX, op::ShownY, op::SlideMs, false);
    }
    // Reached only if one of the windows opened, since both failure paths return earlier and keep
    // the old page.
    s.page = ep::PageDialog;
    PlayEditorSlideSound();
}

int32_t UnitNameHandler(InterfaceEvent* event) {
    if (event == nullptr || GetEditorState().modalOpen != 0) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event->code != ev::Click || ui == nullptr) return 0;
    if (event->controlId == 74) {
        CloseNameWindow(od::UnitNameWindow, ep::Units);
    } else if (event->controlId == 80) {
        // The pointer is fetched once and used again after the window closes, so the button update
        // concerns the same unit that was stored. It may be null, in which case nothing is stored
        // but the closing steps still run.
        Unit* unit = SelectedUnit();
        if (unit != nullptr) {
            StoreUnitName(unit->record, EntryText(*ui, od::UnitNameWindow, od::NameEntry, 0),
                          EntryText(*ui, od::UnitNameWindow, od::Entries, 0),
                          EntryText(*ui, od::UnitNameWindow, od::Entries, 1));
            RedrawMinimapForKind(ObjectKindUnitValue);
        }
        CloseNameWindow(od::UnitNameWindow, ep::Units);
        // The recount follows the store because StoreUnitName may have set or cleared the named
        // mark.
        RecountNamedObjects();
        UpdateNameButton(od::UnitDialog, unit);
    }
    return 0;
}

// Works like UnitNameHandler, but only the name is stored; rank and experience belong to units.
// Here too the store comes before the recount, since an emptied name clears the building's named
// mark.
int32_t BuildingNameHandler(InterfaceEvent* event) {
    if (event == nullptr || GetEditorState().modalOpen != 0) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event->code != ev::Click || ui == nullptr) return 0;
    if (event->controlId == 78) {
        CloseNameWindow(od::BuildingNameWindow, ep::Buildings);
    } else if (event->controlId == 77) {
        Building* building = SelectedBuilding();
        if (building != nullptr) {
            StoreBuildingName(building->record,
                              EntryText(*ui, od::BuildingNameWindow, od::NameEntry, 0));
            RedrawMinimapForKind(ObjectKindBuildingValue);
        }
        CloseNameWindow(od::BuildingNameWindow, ep::Buildings);
        RecountNamedObjects();
        UpdateNameButton(od::BuildingDialog, building);
    }
    return 0;
}
