/*
 * Turns what the event windows' controls hold into bytes of an event record, driven by two
 * constant tables that describe each condition and action kind. A store call reads the kind from
 * the record itself, so the kind must be set there before StoreCondition or StoreAction runs. List
 * rows become codes through the ChoiceRows the caller passes, which must match what the list
 * showed. Numbers are saturated to 16 bits and a negative row counts as row 0. The hero name and
 * the text of slot 3 share bytes, so both store paths ask an ownership check before writing them.
 */
#include "editor/events/event_rules.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "scenario/events/event_table.h"

namespace {

// The casts are needed because narrowing an int parameter inside braces is an error, even in a
// constexpr function.
constexpr Caption G(int group, int item) {
    return Caption{static_cast<int16_t>(group), static_cast<int16_t>(item)};
}
constexpr Caption Str(int number) {
    return Caption{-1, static_cast<int16_t>(number)};
}
constexpr Caption Same{-2, 0};
constexpr Caption Blank{-3, 0};

using CL = ChoiceList;
using CE = ConditionEntry;
using CS = ConditionStore;

// One offered condition kind. The kind is stored beside its look because the numbers have gaps and
// cannot serve as an index.
struct ConditionRow {
    int kind;
    ConditionLook look;
};

// Rows must stay in ascending order of kind: NextConditionKind takes the first row with a larger
// number, so a misplaced row would make the cycle skip kinds. A kind without a row here is not
// offered, and StoreCondition leaves its target alone.
constexpr ConditionRow ConditionRows[] = {
    {0, {G(112, 0), Str(202), CE::TimesToFire, Same, CL::OneRow, CS::TimesToFire}},
    {1, {G(112, 1), G(111, 0), CE::Amount, G(125, 3), CL::Armies, CS::ArmyCode}},
    {2, {G(112, 2), G(111, 2), CE::Disabled, G(110, 2), CL::Races, CS::Row}},
    {3, {G(112, 3), G(111, 1), CE::Amount, G(110, 3), CL::Buildings, CS::BuildingCode}},
    {4, {G(112, 4), G(111, 0), CE::Amount, G(125, 3), CL::Armies, CS::ArmyCode}},
    {5, {G(112, 5), G(111, 0), CE::Amount, G(125, 3), CL::Armies, CS::ArmyCode}},
    {6, {G(112, 6), G(111, 0), CE::Amount, G(110, 4), CL::Players, CS::PlayerRow}},
    {7, {G(112, 7), G(111, 2), CE::Disabled, G(110, 5), CL::TwoEntries, CS::TwoEntryCode}},
    {8, {G(113, 0), G(111, 1), CE::Amount, G(110, 3), CL::Buildings, CS::BuildingCode}},
    {9, {G(113, 1), G(111, 1), CE::Amount, G(110, 4), CL::Players, CS::PlayerRow}},
    {23, {G(113, 2), Str(204), CE::Disabled, Same, CL::EmptyRow, CS::Unchanged}},
    {24, {G(113, 3), G(111, 0), CE::Amount, G(125, 3), CL::Armies, CS::ArmyCode}},
    {25, {G(113, 4), G(111, 1), CE::Amount, G(110, 3), CL::Buildings, CS::BuildingCode}},
    {26, {G(113, 5), G(111, 1), CE::Amount, G(110, 3), CL::Buildings, CS::BuildingCode}},
    {27, {G(113, 6), G(111, 1), CE::Amount, Blank, CL::Unchanged, CS::Zero}},
    {28, {G(113, 7), G(111, 5), CE::Amount, Blank, CL::Unchanged, CS::Zero}},
    {29, {G(211, 0), G(111, 6), CE::Amount, G(211, 0), CL::Group121, CS::RowAndAmount}},
    {31, {G(211, 1), G(111, 2), CE::Disabled, Same, CL::Heroes, CS::HeroName}},
    {32, {G(211, 2), Same, CE::Disabled, Blank, CL::Commands, CS::Row}},
    {33, {G(211, 3), Same, CE::Disabled, Blank, CL::Players, CS::Row}},
    {34, {G(211, 4), Same, CE::Amount, G(211, 4), CL::Players, CS::RowAndAmount}},
    {35, {G(211, 5), Same, CE::Disabled, Blank, CL::Players, CS::Row}},
};

using AE = ActionEntry;
using TE = TextEntry;

// Indexed directly by kind, so the position of a row is its kind number and rows cannot be
// reordered or left out. Too few rows would still compile, with default looks at the end. The text
// column also decides who owns the shared bytes of slot 3, and the last column decides which kinds
// accept a map press, so both change behaviour and not only the display.
constexpr ActionLook ActionLooks[HighestActionKind + 1] = {
    {G(116, 0), G(119, 0), AE::Amount, G(206, 1), TE::SecondAmount, G(125, 0), CL::Group120, true},
    {G(116, 1), G(119, 2), AE::Amount, G(111, 2), TE::Disabled, G(125, 1), CL::Group121, false},
    {G(116, 2), G(119, 6), AE::Amount, G(111, 2), TE::Disabled, G(125, 2), CL::Group122, false},
    {G(116, 3), G(111, 2), AE::DisabledEmpty, G(111, 2), TE::Disabled, Same, CL::OneRow, false},
    {G(116, 4), G(111, 2), AE::DisabledEmpty, G(111, 2), TE::Disabled, Same, CL::OneRow, false},
    {G(116, 5), G(119, 1), AE::Amount, G(111, 2), TE::Disabled, G(125, 3), CL::Armies, true},
    {G(116, 6), G(111, 2), AE::DisabledEmpty, G(111, 2), TE::Disabled, G(125, 4), CL::Group123,
     true},
    {G(116, 7), G(111, 2), AE::DisabledEmpty, Same, TE::Text, Same, CL::Rows207, false},
    {G(117, 0), G(119, 5), AE::Amount, G(111, 2), TE::Disabled, Same, CL::OneRow, false},
    {G(117, 1), G(111, 2), AE::DisabledEmpty, G(114, 4), TE::Text, Same, CL::OneRow, false},
    {G(117, 1), G(111, 2), AE::DisabledEmpty, G(111, 2), TE::Text, Same, CL::OneRow, false},
    {G(117, 3), G(119, 3), AE::Amount, G(111, 2), TE::Disabled, Same, CL::OneRow, false},
    {G(117, 4), G(111, 2), AE::DisabledEmpty, Same, TE::Disabled, G(125, 5), CL::Features, true},
    {G(117, 5), G(111, 2), AE::DisabledEmpty, G(111, 2), TE::Disabled, G(125, 5), CL::Features,
     true},
    {G(117, 6), G(119, 2), AE::Amount, G(111, 2), TE::Disabled, Same, CL::OneRow, false},
    {G(117, 7), G(119, 7), AE::Amount, G(111, 2), TE::Disabled, G(125, 7), CL::Group122, false},
    {G(118, 0), G(111, 2), AE::DisabledEmpty, G(111, 2), TE::Disabled, Same, CL::OneRow, false},
    {G(118, 1), G(119, 4), AE::Amount, G(111, 2), TE::Disabled, G(125, 6), CL::Group124, false},
    {G(118, 2), Str(203), AE::DisabledEmpty, G(111, 3), TE::Text, Same, CL::OneRow, false},
    {G(118, 3), Str(203), AE::DisabledEmpty, G(111, 3), TE::EnabledEmpty, Same, CL::OneRow, false},
    {G(118, 4), Str(203), AE::DisabledEmpty, G(111, 3), TE::Text, Same, CL::Armies, true},
    {G(118, 5), Str(203), AE::DisabledEmpty, G(111, 4), TE::Text, Same, CL::Rows208, false},
    {G(118, 6), G(119, 6), AE::Amount, G(111, 2), TE::Text, G(125, 4), CL::Group122, false},
    {G(118, 7), Str(203), AE::DisabledEmpty, G(111, 2), TE::EnabledEmpty, Same, CL::Rows204, true},
    {G(205, 0), G(206, 0), AE::Amount, G(111, 3), TE::Text, Same, CL::None, false},
    {G(205, 1), G(206, 1), AE::Amount, G(111, 2), TE::EnabledEmpty, Same, CL::OneRow, true},
    {G(205, 2), G(111, 2), AE::DisabledEmpty, G(111, 2), TE::Text, Same, CL::OneRow, false},
    {G(205, 3), Str(210), AE::SecondAmount, Str(203), TE::EnabledEmpty, Same, CL::Flags, false},
    {G(205, 4), Str(203), AE::DisabledEmpty, G(111, 3), TE::Text, Same, CL::None, false},
    {G(205, 5), Str(203), AE::DisabledEmpty, G(111, 4), TE::Text, Same, CL::Rows208, false},
    {G(205, 6), G(27, 2), AE::SecondPlusOne, Str(203), TE::EnabledEmpty, Same, CL::Skills, false},
    {G(205, 7), G(27, 2), AE::SecondPlusOne, Str(203), TE::EnabledEmpty, Same, CL::OneRow, false},
    {G(276, 0), G(27, 2), AE::SecondPlusOne, Str(203), TE::EnabledEmpty, Same, CL::OneRow, false},
    {G(276, 1), G(27, 2), AE::SecondPlusOne, Str(203), TE::EnabledEmpty, Same, CL::Numbers, false},
    {G(276, 2), G(27, 2), AE::SecondPlusOne, Str(203), TE::EnabledEmpty, Same, CL::Numbers, false},
};

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// number.
int16_t Clamp16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// The code of a type list's row, -1 for the list's last row (and anything past it).
int32_t CodeOfRow(const std::vector<uint32_t>& codes, int32_t row) {
    // With three codes, rows 0 to 2 give their codes and row 3, the extra text row at the list's
    // end, gives -1. An empty code list gives -1 for every row.
    if (row < 0 || static_cast<size_t>(row) >= codes.size()) return -1;
    return static_cast<int32_t>(codes[static_cast<size_t>(row)]);
}

// Clears the whole field before copying, so no tail of a longer old text remains, and copies at
// most size - 1 characters so that a zero always ends it. `size` must be at least 1, since size -
// 1 would wrap at 0.
void PutText(ScenarioEvent& e, size_t at, size_t size, std::string_view text) {
    std::fill_n(e.bytes.begin() + static_cast<ptrdiff_t>(at), size, uint8_t{0});
    const size_t n = std::min(text.size(), size - 1);
    std::copy_n(text.begin(), n, e.bytes.begin() + static_cast<ptrdiff_t>(at));
}

// A kind outside the table keeps no text, so it never blocks the hero name.
bool KeepsText(int actionKind) {
    const ActionLook* look = FindActionLook(actionKind);
    return look != nullptr && look->text == TextEntry::Text;
}

}  // namespace

bool IsOfferedConditionKind(int kind) {
    return FindConditionLook(kind) != nullptr;
}

// The pointer leads into the constant table and stays valid for the whole run. Null is a normal
// answer, as a record may hold a kind the window does not offer.
const ConditionLook* FindConditionLook(int kind) {
    for (const ConditionRow& r : ConditionRows) {
        if (r.kind == kind) return &r.look;
    }
    return nullptr;
}

int NextConditionKind(int kind) {
    for (const ConditionRow& r : ConditionRows) {
        // The first larger kind wins, which steps over the gaps: 9 gives 23, 29 gives 31, and an
        // unoffered 15 gives 23. After 35 nothing is larger and the cycle restarts at 0.
        if (r.kind > kind) return r.kind;
    }
    return 0;
}

int NextConditionPlayer(int player) {
    // A value outside 0 to 5 restarts at 0, so 6 wraps and a stray number in a record is brought
    // back into the cycle.
    return player >= 0 && player < 6 ? player + 1 : 0;
}

bool StoreCondition(ScenarioEvent& e, const ConditionInput& in, const ChoiceRows& rows) {
    bool markerChanged = false;
    // An out-of-range number, including the 0 of an unreadable entry, keeps the stored marker and
    // reports no change. The comparison has to come before the write, or it would always find the
    // numbers equal.
    if (in.marker > 0 && in.marker <= HighestMarkerNumber) {
        markerChanged = in.marker != e.I16(event_field::AreaSize);
        e.SetI16(event_field::AreaSize, static_cast<int16_t>(in.marker));
    }
    const int16_t amount = Clamp16(in.amount);
    // Zero or less keeps the old amount. This runs before the kind is looked up, so the marker and
    // a positive amount are stored even for a kind that is not offered.
    if (amount > 0) e.SetI16(event_field::Amount, amount);
    const ConditionLook* look = FindConditionLook(e.U16(event_field::ConditionKind));
    if (look == nullptr) return markerChanged;
    const int32_t row = std::max(in.row, 0);
    switch (look->store) {
        case ConditionStore::TimesToFire:
            // The fire limit takes the entry's value unfiltered, so a 0 that the test above held
            // back from the amount is still stored here.
            e.SetI16(event_field::FireLimit, amount);
            e.SetI32(event_field::Code, 0);
            break;
        case ConditionStore::ArmyCode:
            e.SetI32(event_field::Code, CodeOfRow(rows.armyCodes, row));
            break;
        case ConditionStore::BuildingCode:
            e.SetI32(event_field::Code, CodeOfRow(rows.buildingCodes, row));
            break;
        case ConditionStore::Row:
            e.SetI32(event_field::Code, row);
            break;
        case ConditionStore::PlayerRow:
            // Rows 0 to 5 name players; row 6 or later is stored as -1.
            e.SetI32(event_field::Code, row < PlayerChoiceRows ? row : -1);
            break;
        case ConditionStore::TwoEntryCode:
            // Unlike the army and building lists, a row past the end leaves the old target in
            // place instead of storing -1.
            if (static_cast<size_t>(row) < rows.twoEntryCodes.size())
                e.SetI32(event_field::Code,
                         static_cast<int32_t>(rows.twoEntryCodes[static_cast<size_t>(row)]));
            break;
        case ConditionStore::Unchanged:
            break;
        case ConditionStore::Zero:
            e.SetI32(event_field::Code, 0);
            break;
        case ConditionStore::RowAndAmount:
            e.SetI32(event_field::Code, row);
            // Written again without the test for a positive value: an entry of 0 was skipped above
            // but replaces the old amount here.
            e.SetI16(event_field::Amount, amount);
            break;
        case ConditionStore::HeroName:
            // When slot 3 holds a text of its own, the name is dropped without notice and the
            // action's text survives. Otherwise a row without a hero stores an empty name, which
            // clears the field. The target code is not touched in either case.
            if (MayWriteHeroName(e)) {
                const std::string name = static_cast<size_t>(row) < rows.heroNames.size()
                                             ? rows.heroNames[static_cast<size_t>(row)]
                                             : std::string();
                PutText(e, ScenarioEvent::Slot(3, action_field::Text), action_field::TextSize,
                        name);
            }
            break;
    }
    return markerChanged;
}

bool MayWriteHeroName(const ScenarioEvent& e) {
    // An unused slot 3, or one whose kind keeps no text, such as kind 8, leaves the bytes to the
    // hero name. Kind 20 in a used slot 3 claims them.
    return !(e.SlotUsed(3) && KeepsText(e.U16(ScenarioEvent::Slot(3, action_field::Kind))));
}

bool MayWriteActionText(const ScenarioEvent& e, int slot) {
    // Only slot 3 overlaps the hero name, so slots 0 to 2 may be written whatever the condition
    // is.
    return slot != 3 || e.U16(event_field::ConditionKind) != 31;
}

const ActionLook* FindActionLook(int kind) {
    // The range test comes first because the kind is used directly as an array index.
    if (kind < 0 || kind > HighestActionKind) return nullptr;
    return &ActionLooks[kind];
}

// Answers from the table's last column, which makes that column the one place to edit when a kind
// should gain or lose a cell.
bool IsPositionedAction(int kind) {
    const ActionLook* look = FindActionLook(kind);
    return look != nullptr && look->cellShown;
}

bool StoreAction(ScenarioEvent& e, int slot, const ActionInput& in, const ChoiceRows& rows) {
    // All refusals come before the first write, so a false result means the record is unchanged.
    if (slot < 0 || slot > 3 || !e.SlotUsed(slot)) return false;
    const int kind = e.U16(ScenarioEvent::Slot(slot, action_field::Kind));
    if (FindActionLook(kind) == nullptr) return false;
    const auto at = [slot](size_t field) { return ScenarioEvent::Slot(slot, field); };
    const int16_t amount = Clamp16(in.amount);
    const int32_t row = std::max(in.row, 0);
    // Zero or less keeps the old first parameter. Kinds 27, 30, 33 and 34 overwrite it further
    // down with a row, so this write must stay ahead of the switch.
    if (amount > 0) e.SetI16(at(action_field::ParamA), amount);
    const auto target = [&](int32_t value) { e.SetI32(at(action_field::ParamC), value); };
    const auto text = [&] {
        // While condition kind 31 owns slot 3's bytes the text is skipped without notice; the
        // target and the parameters of the same action are still stored, and the result is still
        // true.
        if (MayWriteActionText(e, slot))
            PutText(e, at(action_field::Text), action_field::TextSize, in.text);
    };
    switch (kind) {
        case 0:
            target(row);
            // This kind's second entry holds a number, so the entry's numeric reading is stored
            // and its text is ignored.
            e.SetI16(at(action_field::ParamB), Clamp16(in.textNumber));
            break;
        case 1:
        case 2:
        case 6:
        case 15:
        case 17:
        case 23:
        case 25:
            target(row);
            break;
        case 3:
        case 4:
        case 8:
        case 11:
        case 14:
        case 16:
            // These kinds use no list row; storing 0 removes a target left behind by an earlier
            // kind of the slot.
            target(0);
            break;
        case 5:
            target(CodeOfRow(rows.armyCodes, row));
            break;
        case 7:
        case 21:
        case 22:
        case 26:
        case 29:
            text();
            target(row);
            break;
        case 9:
        case 10:
        case 24:
            text();
            target(0);
            break;
        case 12:
        case 13:
            target(CodeOfRow(rows.featureCodes, row));
            break;
        case 18:
        case 28:
            // The target is left as it is, unlike kinds 9, 10 and 24, which reset it to 0.
            text();
            break;
        case 20:
            target(CodeOfRow(rows.armyCodes, row));
            text();
            break;
        case 27:
            e.SetI16(at(action_field::ParamB), amount);
            // The two parameters trade places for this kind: the entry goes to the second and the
            // flag to the first. Rows 0 to 15 store their own number, so row 3 stores 3, and row
            // 16, the one after the last flag, stores 0xFFFF for all flags.
            e.SetU16(at(action_field::ParamA),
                     row >= EventFlagCount ? AllEventFlags : static_cast<uint16_t>(row));
            break;
        case 30:
        case 33:
        case 34:
            // The window's entry for these kinds is one higher than the stored value, so a typed 5
            // is stored as 4 and a typed 0 as -1. The subtraction uses the unclamped input: 40000
            // becomes 39999 and then saturates to 32767.
            e.SetI16(at(action_field::ParamB), Clamp16(in.amount - 1));
            e.SetI16(at(action_field::ParamA), Clamp16(row));
            break;
        case 31:
        case 32:
            e.SetI16(at(action_field::ParamB), Clamp16(in.amount - 1));
            break;
        default:  // 19: nothing more
            break;
    }
    return true;
}

// The cycle runs from kind 0 through kind 3 with indexes 0 to 5, kind 4 with indexes 0 to 5, then
// kind 1 and kind 2, and back to kind 0: fifteen clicks in all. An index outside 0 to 4 moves on
// to the next kind, so a stray value cannot trap the button. Kind 1 takes its index from the
// event's condition player.
Subject NextSubject(Subject s, int conditionPlayer) {
    switch (s.kind) {
        case 0:
            return {3, 0};
        case 3:
            return s.index >= 0 && s.index < 5 ? Subject{3, static_cast<int16_t>(s.index + 1)}
                                               : Subject{4, 0};
        case 4:
            return s.index >= 0 && s.index < 5 ? Subject{4, static_cast<int16_t>(s.index + 1)}
                                               : Subject{1, static_cast<int16_t>(conditionPlayer)};
        case 1:
            return {2, 0};
        case 2:
            return {0, 0};
        default:
            return s;
    }
}

Caption SubjectCaption(Subject s) {
    switch (s.kind) {
        case 0:
            return G(114, 1);
        case 1:
            return G(114, 2);
        case 2:
            return G(114, 3);
        case 3:
            // Index 6 has a caption for kind 3 although clicking stops at 5, so a record that
            // already holds it is still shown.
            return s.index >= 0 && s.index <= 6 ? G(109, s.index) : Same;
        case 4:
            return s.index >= 0 && s.index <= 5 ? G(115, s.index) : Same;
        default:
            return Same;
    }
}

// Skips leading spaces, takes at most one sign and stops at the first character that is not a
// digit: " -12abc" gives -12, while "abc" and "+-5" give 0.
int32_t ReadEntryNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    // The cast is required because isdigit is undefined for the negative values a plain char may
    // have.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Capping at 1048576 after each digit keeps a long run of digits from overflowing, and the
        // cap lies far above the 16-bit range, so the final clamp still gives 32767 or -32768.
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1 << 20);
    }
    return Clamp16(static_cast<int32_t>(negative ? -value : value));
}
