// What the editor's event windows store, as pure rules: the condition kinds the condition window
// offers and what each shows and stores, the action kinds of the action window and what each
// stores, the subjects of an action, and who owns the bytes that the hero name of condition kind
// 31 shares with the text of action slot 3. The windows (editor/events/*_window.cpp) read their
// controls and call these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ScenarioEvent;

inline constexpr int HighestActionKind = 34;
inline constexpr int HighestMarkerNumber = 10;  // markers "EEE0" to "EEE9"
inline constexpr int EventFlagCount = 16;
inline constexpr uint16_t AllEventFlags = 0xFFFF;
// The player list of the choice lists has one row per player slot.
inline constexpr int PlayerChoiceRows = 6;

// The choice list a condition kind or an action kind fills list 9014 with.
enum class ChoiceList : uint8_t {
    Unchanged,   // the list keeps what the previous kind left
    OneRow,      // one row, string 203
    EmptyRow,    // one empty row
    Armies,      // army types, then string 197
    Buildings,   // building types, then string 198
    Features,    // feature types, then string 199
    Races,       // 15:0-7, then 104:0
    Players,     // 109:0-5
    TwoEntries,  // the game data's two-entry table
    Heroes,      // the placed named heroes
    Commands,    // 81 command tooltips
    Group120,
    Group121,
    Group122,
    Group123,
    Group124,
    Flags,    // 16 flag rows (string 201), then string 200
    Skills,   // 214:0-7
    Numbers,  // 0-254
    Rows207,  // string 207, string 206
    Rows208,  // string 208, string 209
    Rows204,  // 204:3, 204:4
    None,     // not touched
};

// A caption: an interface text (group, item), a string-table text (group -1, item = number),
// "unchanged" (group -2) or empty (group -3).
struct Caption {
    int16_t group = -2;
    int16_t item = 0;
    bool Unchanged() const { return group == -2; }
    bool Empty() const { return group == -3; }
    bool StringTable() const { return group == -1; }
};

// --- Condition window ---------------------------------------------------------------------

enum class ConditionEntry : uint8_t { TimesToFire, Amount, Disabled };
enum class ConditionStore : uint8_t {
    TimesToFire,   // times to fire = entry value; target 0
    ArmyCode,      // army code, -1 for the last row
    BuildingCode,  // building code, -1 for the last row
    Row,           // the row
    PlayerRow,     // the row when it names a player slot, else -1
    TwoEntryCode,  // the code of the row's entry
    Unchanged,     // the target stays
    Zero,          // target 0
    RowAndAmount,  // the row; amount = entry value, also 0 or less
    HeroName,      // the hero name = the row's hero, empty when there is none
};

struct ConditionLook {
    Caption kindCaption;   // button 240
    Caption amountLabel;   // label 12007
    ConditionEntry entry;  // entry 3013
    Caption listLabel;     // label 12009
    ChoiceList list;       // list 9014
    ConditionStore store;
};

// Whether the condition window offers a kind (0-9, 23-29, 31-35).
bool IsOfferedConditionKind(int kind);
// The window's look for an offered kind; null for any other.
const ConditionLook* FindConditionLook(int kind);
// The kind after `kind` in the window's cycle: 0-9, 23-29, 31-35, then 0 again. A kind the
// window does not offer (a scenario may hold one) goes on to the next offered kind.
int NextConditionKind(int kind);
// The condition player after `player`: 0-6, then 0.
int NextConditionPlayer(int player);

// What the choice lists hold, so that a row can be turned into what is stored.
struct ChoiceRows {
    std::vector<uint32_t> armyCodes;
    std::vector<uint32_t> buildingCodes;
    std::vector<uint32_t> featureCodes;
    std::vector<uint32_t> twoEntryCodes;
    std::vector<std::string> heroNames;
};

// What the condition window's controls hold when OK is pressed.
struct ConditionInput {
    int32_t marker = 0;  // entry 3014 as a number (0 when not a number)
    int32_t amount = 0;  // entry 3013 as a number
    int32_t row = 0;     // the selected row of list 9014, 0 when none
};

// Stores the condition window's input into the event: the marker number (1-10 only; the caller
// replaces the map marker when it changed), the amount and the target by the kind's rule. True
// when the marker number changed.
bool StoreCondition(ScenarioEvent& event, const ConditionInput& input, const ChoiceRows& rows);

// The hero name of condition kind 31 and the text of action slot 3 are the same bytes. Each edit
// writes them only while they are its own: the condition writes the hero name unless slot 3
// holds an action whose kind keeps a text there; the action window writes slot 3's text only
// while the condition is not kind 31.
bool MayWriteHeroName(const ScenarioEvent& event);
bool MayWriteActionText(const ScenarioEvent& event, int slot);

// --- Action window ------------------------------------------------------------------------

enum class ActionEntry : uint8_t { Amount, SecondPlusOne, SecondAmount, DisabledEmpty };
enum class TextEntry : uint8_t { Text, SecondAmount, EnabledEmpty, Disabled, Untouched };

struct ActionLook {
    Caption name;         // label 12013
    Caption amountLabel;  // label 12007 instance 0
    ActionEntry amount;   // entry 3013
    Caption textLabel;    // label 12007 instance 1
    TextEntry text;       // entry 3015
    Caption listLabel;    // label 12009 instance 0
    ChoiceList list;      // list 9014
    bool cellShown;       // the positioned kinds
};

// The window's look for kinds 0-34; null for any other.
const ActionLook* FindActionLook(int kind);
// The kinds that act at a cell: 0, 5, 6, 12, 13, 20, 23, 25.
bool IsPositionedAction(int kind);

struct ActionInput {
    int32_t amount = 0;      // entry 3013 as a number
    std::string text;        // entry 3015
    int32_t textNumber = 0;  // entry 3015 as a number
    int32_t row = 0;         // the selected row of list 9014, 0 when none
};

// Stores the action window's input into slot `slot` by its kind's rules. False (nothing stored)
// for an unused slot or a kind outside 0-34.
bool StoreAction(ScenarioEvent& event, int slot, const ActionInput& input, const ChoiceRows& rows);

struct Subject {
    int16_t kind = 0;
    int16_t index = 0;
};
// The subject after a click on button 191; another kind stays as it is.
Subject NextSubject(Subject subject, int conditionPlayer);
// The caption of button 191 for a subject; an unchanged caption for an unknown kind.
Caption SubjectCaption(Subject subject);

// A number typed into an entry: decimal, 0 when it does not start with one, saturated to 16 bits.
int32_t ReadEntryNumber(std::string_view text);
