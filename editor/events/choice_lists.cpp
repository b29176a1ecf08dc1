// The choice lists that the condition and action windows fill list 9014 with, each selecting the
// row of the current value, and what the rows of the type and hero lists stand for.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "battlescreen/panel/info_texts.h"
#include "editor/events/event_windows.h"
#include "frame/texts/string_table.h"
#include "interface/interface_system.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/types/display_names.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace ew = event_windows;

namespace {

// Commands 0 to 80, one row each.
constexpr int32_t CommandRows = 81;
// Rows 0 to 254, so each row's number equals its text.
constexpr int32_t NumberRows = 255;

// Adds rows to the choice list of one window. Rows are numbered in the order of the Add calls, so
// a case must add them in the order that its Select call counts on. It holds only a reference to
// the interface and is meant to live for one fill.
struct Filler {
    InterfaceSystem& ui;
    int32_t window;
    void Add(const std::string& text) const {
        ui.AddListItem(window, ew::ChoiceList, 0, text.c_str());
    }
    void AddGroup(int32_t group, int32_t first, int32_t last) const {
        for (int32_t i = first; i <= last; ++i) {
            const char* text = ui.GetInterfaceText(group, i);
            // A missing text still gets an empty row; skipping it would shift the rows after it
            // away from their item numbers.
            Add(text != nullptr ? text : "");
        }
    }
    void AddString(int32_t number) const { Add(GetString(number, nullptr, 0)); }
    void Select(int32_t row) const { ui.SetControlValue(window, ew::ChoiceList, 0, row); }
};

// Finds the row of a type code; with duplicates the first one counts. An unknown code gives the
// number of codes, which is the extra row the type lists add after the names: with three codes
// that is row 3, the fourth.
int32_t RowOfCode(const std::vector<uint32_t>& codes, int32_t value) {
    for (size_t i = 0; i < codes.size(); ++i) {
        if (static_cast<int32_t>(codes[i]) == value) return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(codes.size());  // the list's last row
}

void AddNames(const Filler& f, size_t count, const char* (*name)(int)) {
    for (size_t i = 0; i < count; ++i) {
        const char* text = name(static_cast<int>(i));
        f.Add(text != nullptr ? text : "");
    }
}

std::string CommandTitle(int32_t command) {
    InfoText info;
    if (BuildCommandInfo(command, info, true) && !info.line1.empty()) return info.line1;
    // The placeholder keeps one row for each command, so the row number remains the command
    // number.
    return "-*-";
}

}  // namespace

// Collects what the rows of the type and hero lists stand for, in the order in which
// FillChoiceList adds them. The windows call it again when they store, to turn the selected row
// back into a code or a name.
ChoiceRows CurrentChoiceRows() {
    ChoiceRows rows;
    const TypeTablesState& t = GetTypeTablesState();
    // The count is limited to the table's size, so a count that is too large cannot lead past the
    // records.
    const size_t armies = std::min<size_t>(t.armies.armyCount, t.armies.records.size());
    for (size_t i = 0; i < armies; ++i) rows.armyCodes.push_back(t.armies.records[i].code);
    const size_t buildings =
        std::min<size_t>(static_cast<size_t>(std::max<int16_t>(t.buildings.typeCount, 0)),
                         t.buildings.records.size());
    for (size_t i = 0; i < buildings; ++i)
        rows.buildingCodes.push_back(t.buildings.records[i].code);
    const size_t features = std::min<size_t>(
        static_cast<size_t>(std::max<int16_t>(t.features.typeCount, 0)), t.features.records.size());
    for (size_t i = 0; i < features; ++i) rows.featureCodes.push_back(t.features.records[i].code);
    // Without a registry the hero list stays empty. Heroes come side by side, each side in the
    // order of its object chain.
    if (const ObjectRegistry* registry = GetObjectRegistry()) {
        for (int side = 0; side < SideCount; ++side) {
            for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
                if (o->kind != ObjectKindUnitValue) continue;
                const auto* unit = static_cast<const Unit*>(o);
                // Only units with custom values count as heroes. The kind test before the cast
                // ensures that the object is a unit.
                if (unit->record.U8(unit_record::CustomValues) == 0) continue;
                rows.heroNames.push_back(unit->record.Name());
            }
        }
    }
    return rows;
}

// Rebuilds the list and selects the row of the value. The hero list ignores the value and goes by
// the name instead.
void FillChoiceList(InterfaceSystem& ui, int32_t window, ChoiceList list, int32_t value,
                    const std::string& heroName) {
    // Leaves before the list is cleared, so rows that a caller added beforehand stay.
    if (list == ChoiceList::Unchanged || list == ChoiceList::None) return;
    ui.ClearList(window, ew::ChoiceList, 0);
    const Filler f{ui, window};
    const ChoiceRows rows = CurrentChoiceRows();
    // For values that may be unset: when the test fails, no row is selected by this function.
    const auto selectValueIf = [&](bool when) {
        if (when) f.Select(value);
    };
    switch (list) {
        case ChoiceList::OneRow:
            f.AddString(203);
            break;
        case ChoiceList::EmptyRow:
            f.Add("");
            break;
        case ChoiceList::Armies:
            AddNames(f, rows.armyCodes.size(), GetArmyName);
            f.AddString(197);
            f.Select(RowOfCode(rows.armyCodes, value));
            break;
        case ChoiceList::Buildings:
            AddNames(f, rows.buildingCodes.size(), GetBuildingName);
            f.AddString(198);
            f.Select(RowOfCode(rows.buildingCodes, value));
            break;
        case ChoiceList::Features:
            AddNames(f, rows.featureCodes.size(), GetFeatureName);
            f.AddString(199);
            f.Select(RowOfCode(rows.featureCodes, value));
            break;
        case ChoiceList::Races:
            f.AddGroup(15, 0, 7);
            // Items 0 to 7 of the first group fill rows 0 to 7, and this single text becomes row
            // 8.
            f.AddGroup(104, 0, 0);
            selectValueIf(value >= 0);
            break;
        case ChoiceList::Players:
            f.AddGroup(109, 0, PlayerChoiceRows - 1);
            selectValueIf(value >= 0);
            break;
        case ChoiceList::TwoEntries:
            // The game data's two-entry table holds no entries.
            break;
        case ChoiceList::Heroes:
            for (size_t i = 0; i < rows.heroNames.size(); ++i) {
                f.Add(rows.heroNames[i]);
                // The comparison ignores case. When two heroes share the name, both rows are
                // selected in turn, so the later one stands.
                if (!heroName.empty() &&
                    strcasecmp(rows.heroNames[i].c_str(), heroName.c_str()) == 0)
                    f.Select(static_cast<int32_t>(i));
            }
            break;
        case ChoiceList::Commands:
            for (int32_t c = 0; c < CommandRows; ++c) f.Add(CommandTitle(c));
            selectValueIf(value != -1);
            break;
        case ChoiceList::Group120:
            f.AddGroup(120, 0, 4);
            selectValueIf(value != -1);
            break;
        case ChoiceList::Group121:
            f.AddGroup(121, 0, 3);
            selectValueIf(value != -1);
            break;
        case ChoiceList::Group122:
            f.AddGroup(122, 0, 1);
            selectValueIf(value != -1);
            break;
        case ChoiceList::Group123:
            f.AddGroup(123, 0, 5);
            selectValueIf(value != -1);
            break;
        case ChoiceList::Group124:
            f.AddGroup(124, 0, 1);
            selectValueIf(value != -1);
            break;
        case ChoiceList::Flags: {
            const std::string format = GetString(201, nullptr, 0);
            for (int i = 0; i < EventFlagCount; ++i) {
                // The text is the string table's; only its one number is put in.
                const size_t at = format.find("%d");
                // The number replaces the two characters of "%d": with "Flag %d", row 3 reads
                // "Flag 3". A text without the mark is repeated unchanged, so the number of rows
                // stays the same.
                f.Add(at == std::string::npos
                          ? format
                          : format.substr(0, at) + std::to_string(i) + format.substr(at + 2));
            }
            f.AddString(200);
            // The value for all flags belongs to the row added just above, whose number is
            // EventFlagCount; any other value is itself the row. The cast keeps the low 16 bits,
            // so a word read as signed or as unsigned compares alike.
            f.Select(static_cast<uint16_t>(value) == AllEventFlags ? EventFlagCount : value);
            break;
        }
        case ChoiceList::Skills:
            f.AddGroup(214, 0, 7);
            selectValueIf(static_cast<uint16_t>(value) != AllEventFlags);
            break;
        case ChoiceList::Numbers:
            for (int i = 0; i < NumberRows; ++i) f.Add(std::to_string(i));
            selectValueIf(static_cast<uint16_t>(value) != AllEventFlags);
            break;
        case ChoiceList::Rows207:
            f.AddString(207);
            f.AddString(206);
            f.Select(value);
            break;
        case ChoiceList::Rows208:
            f.AddString(208);
            f.AddString(209);
            f.Select(value);
            break;
        case ChoiceList::Rows204:
            // Items 3 and 4 become rows 0 and 1, so the value counts rows here and not text items.
            f.AddGroup(204, 3, 4);
            f.Select(value);
            break;
        case ChoiceList::Unchanged:
        case ChoiceList::None:
            break;
    }
    ui.MarkControlDirty(window, ew::ChoiceList, 0);
}
