// The rules of the condition and action windows: the kind cycle, what each kind stores from the
// windows' entries and lists, the subject cycle, and the hero name that shares its bytes with
// the text of action slot 3.
#include "editor/events/event_rules.h"

#include <gtest/gtest.h>

#include "scenario/events/event_table.h"

namespace {

size_t At(int slot, size_t field) {
    return ScenarioEvent::Slot(slot, field);
}

ScenarioEvent WithCondition(int kind) {
    ScenarioEvent e;
    e.SetU16(event_field::ConditionKind, static_cast<uint16_t>(kind));
    e.SetI16(event_field::Amount, 7);
    e.SetI32(event_field::Code, 1234);
    e.SetI16(event_field::AreaSize, 2);
    e.SetI16(event_field::FireLimit, 1);
    return e;
}

ScenarioEvent WithAction(int slot, int kind) {
    ScenarioEvent e;
    e.bytes[At(slot, action_field::Used)] = 1;
    e.SetU16(At(slot, action_field::Kind), static_cast<uint16_t>(kind));
    e.SetI16(At(slot, action_field::ParamA), 9);
    e.SetI16(At(slot, action_field::ParamB), 9);
    e.SetI32(At(slot, action_field::ParamC), 9);
    return e;
}

ChoiceRows Rows() {
    ChoiceRows rows;
    rows.armyCodes = {0x41414141u, 0x42424242u};
    rows.buildingCodes = {0x43434343u};
    rows.featureCodes = {0x44444444u, 0x45454545u};
    rows.heroNames = {"Arven", "Brisk"};
    return rows;
}

TEST(EventConditionKinds, TheCycleRunsThroughTheOfferedKindsOnly) {
    const std::pair<int, int> cases[] = {{0, 1},   {8, 9},   {9, 23}, {23, 24}, {28, 29},
                                         {29, 31}, {34, 35}, {35, 0}, {12, 23}, {30, 31},
                                         {36, 0},  {999, 0}, {-1, 0}};
    for (const auto& [from, to] : cases) EXPECT_EQ(NextConditionKind(from), to) << from;
    for (int kind = 0; kind <= 40; ++kind) {
        const bool offered =
            (kind <= 9) || (kind >= 23 && kind <= 29) || (kind >= 31 && kind <= 35);
        EXPECT_EQ(IsOfferedConditionKind(kind), offered) << kind;
    }
    EXPECT_EQ(NextConditionPlayer(6), 0);
    EXPECT_EQ(NextConditionPlayer(2), 3);
}

TEST(EventConditionStore, EachKindStoresItsTargetAndAmount) {
    struct Case {
        int kind;
        ConditionInput input;  // marker, amount, row
        int32_t target;
        int16_t amount;
        int16_t fireLimit;
    };
    const Case cases[] = {
        // The timer: the entry is the times to fire (and, being above 0, the amount too), the
        // target 0.
        {0, {0, 3, 0}, 0, 3, 3},
        // Army and building lists: the type's code, -1 for the last row (and past it).
        {1, {0, 5, 1}, 0x42424242, 5, 1},
        {1, {0, 5, 2}, -1, 5, 1},
        {3, {0, 0, 0}, 0x43434343, 7, 1},
        {8, {0, 0, 1}, -1, 7, 1},
        // A row that names a player slot, and -1 past the six slots (the rows are players,
        // whatever the number of army or building types).
        {6, {0, 0, 5}, 5, 7, 1},
        {6, {0, 0, 6}, -1, 7, 1},
        {9, {0, 0, 3}, 3, 7, 1},
        {2, {0, 0, 4}, 4, 7, 1},
        // An empty or negative entry leaves the amount, except where it is stored as read.
        {24, {0, -4, 0}, 0x41414141, 7, 1},
        {29, {0, 0, 2}, 2, 0, 1},
        {34, {0, -3, 1}, 1, -3, 1},
        {27, {0, 4, 0}, 0, 4, 1},
        {23, {0, 0, 0}, 1234, 7, 1},
    };
    for (const Case& c : cases) {
        ScenarioEvent e = WithCondition(c.kind);
        StoreCondition(e, c.input, Rows());
        EXPECT_EQ(e.I32(event_field::Code), c.target) << "kind " << c.kind;
        EXPECT_EQ(e.I16(event_field::Amount), c.amount) << "kind " << c.kind;
        EXPECT_EQ(e.I16(event_field::FireLimit), c.fireLimit) << "kind " << c.kind;
    }
}

TEST(EventConditionStore, TheMarkerNumberChangesOnlyWithinTheMarkerAnimations) {
    const std::pair<int32_t, int16_t> cases[] = {{0, 2},   {-1, 2}, {2, 2},    {5, 5},
                                                 {10, 10}, {11, 2}, {30000, 2}};
    for (const auto& [entered, kept] : cases) {
        ScenarioEvent e = WithCondition(1);
        const bool changed = StoreCondition(e, {entered, 0, 0}, Rows());
        EXPECT_EQ(e.I16(event_field::AreaSize), kept) << entered;
        EXPECT_EQ(changed, kept != 2) << entered;
    }
}

TEST(EventHeroName, TheHeroNameAndTheTextOfActionSlot3DoNotOverwriteEachOther) {
    // Slot 3 free: kind 31 writes the chosen hero's name; a row without a hero empties it.
    ScenarioEvent free = WithCondition(31);
    StoreCondition(free, {0, 0, 1}, Rows());
    EXPECT_EQ(free.ActionText(3), "Brisk");
    StoreCondition(free, {0, 0, 5}, Rows());
    EXPECT_EQ(free.ActionText(3), "");

    // Slot 3 holds a message: the condition leaves the text alone.
    ScenarioEvent message = WithAction(3, 21);
    message.SetU16(event_field::ConditionKind, 31);
    const std::string text = "Hold the bridge";
    std::copy(text.begin(), text.end(), message.bytes.begin() + At(3, action_field::Text));
    StoreCondition(message, {0, 0, 0}, Rows());
    EXPECT_EQ(message.ActionText(3), text);

    // A kind-31 condition owns the bytes: the action window does not write slot 3's text, but
    // the other slots' texts.
    ScenarioEvent owned = WithAction(3, 28);
    owned.bytes[At(2, action_field::Used)] = 1;
    owned.SetU16(At(2, action_field::Kind), 28);
    owned.SetU16(event_field::ConditionKind, 31);
    const std::string hero = "Arven";
    std::copy(hero.begin(), hero.end(), owned.bytes.begin() + At(3, action_field::Text));
    ActionInput input;
    input.text = "Someone else";
    EXPECT_TRUE(StoreAction(owned, 3, input, Rows()));
    EXPECT_EQ(owned.ActionText(3), hero);
    EXPECT_TRUE(StoreAction(owned, 2, input, Rows()));
    EXPECT_EQ(owned.ActionText(2), "Someone else");
}

TEST(EventActionStore, EachKindStoresWhatItsControlsHold) {
    struct Case {
        int kind;
        int32_t amount;  // entry 3013
        std::string text;
        int32_t row;
        int16_t paramA, paramB;
        int32_t paramC;
        std::string stored;  // the slot's text afterwards
    };
    const Case cases[] = {
        {0, 4, "12", 3, 4, 12, 3, ""},
        {1, 0, "x", 2, 9, 9, 2, ""},  // an empty amount stays; no text kept
        {3, 0, "", 0, 9, 9, 0, ""},
        {5, 2, "", 1, 2, 9, 0x42424242, ""},
        {5, 2, "", 2, 2, 9, -1, ""},  // the list's last row names no army type
        {7, 0, "Speech", 1, 9, 9, 1, "Speech"},
        {9, 0, "Note", 0, 9, 9, 0, "Note"},
        {12, 0, "", 1, 9, 9, 0x45454545, ""},
        {12, 0, "", 2, 9, 9, -1, ""},
        {19, 3, "Ignored", 1, 3, 9, 9, ""},
        {20, 0, "Captain", 0, 9, 9, 0x41414141, "Captain"},
        // The flag timer: the second amount as entered, the row the flag, all flags past 15.
        {27, 5, "", 3, 3, 5, 9, ""},
        {27, 5, "", 16, -1, 5, 9, ""},
        {27, 0, "", 15, 15, 0, 9, ""},
        // Kinds 30-34 store the entry less one: an empty entry stores -1.
        {30, 1, "", 2, 2, 0, 9, ""},
        {30, 0, "", 0, 0, -1, 9, ""},
        {31, 0, "", 4, 9, -1, 9, ""},
        {32, 3, "", 0, 3, 2, 9, ""},
        {33, 0, "", 7, 7, -1, 9, ""},
        {34, 6, "", 0, 0, 5, 9, ""},
    };
    for (const Case& c : cases) {
        ScenarioEvent e = WithAction(1, c.kind);
        ActionInput input;
        input.amount = c.amount;
        input.text = c.text;
        input.textNumber = ReadEntryNumber(c.text);
        input.row = c.row;
        ASSERT_TRUE(StoreAction(e, 1, input, Rows())) << c.kind;
        EXPECT_EQ(e.I16(At(1, action_field::ParamA)), c.paramA) << "kind " << c.kind;
        EXPECT_EQ(e.I16(At(1, action_field::ParamB)), c.paramB) << "kind " << c.kind;
        EXPECT_EQ(e.I32(At(1, action_field::ParamC)), c.paramC) << "kind " << c.kind;
        EXPECT_EQ(e.ActionText(1), c.stored) << "kind " << c.kind;
    }
    ScenarioEvent all = WithAction(1, 27);
    ActionInput last;
    last.row = 16;
    StoreAction(all, 1, last, Rows());
    EXPECT_EQ(all.U16(At(1, action_field::ParamA)), AllEventFlags);
}

TEST(EventActionStore, NothingIsStoredForAnUnusedSlotOrAnUnknownKind) {
    ScenarioEvent unused = WithAction(0, 5);
    const ScenarioEvent before = unused;
    ActionInput input;
    input.amount = 8;
    EXPECT_FALSE(StoreAction(unused, 1, input, Rows()));
    EXPECT_FALSE(StoreAction(unused, 4, input, Rows()));
    EXPECT_EQ(unused, before);
    ScenarioEvent unknown = WithAction(0, 35);
    const ScenarioEvent unknownBefore = unknown;
    EXPECT_FALSE(StoreAction(unknown, 0, input, Rows()));
    EXPECT_EQ(unknown, unknownBefore);
    EXPECT_EQ(FindActionLook(35), nullptr);
    for (int kind : {0, 5, 6, 12, 13, 20, 23, 25}) EXPECT_TRUE(IsPositionedAction(kind)) << kind;
    for (int kind : {1, 7, 24, 27, 34, 35}) EXPECT_FALSE(IsPositionedAction(kind)) << kind;
}

TEST(EventActionSubject, TheSubjectCycle) {
    struct Case {
        Subject from;
        Subject to;
    };
    const Case cases[] = {
        {{0, 0}, {3, 0}}, {{3, 0}, {3, 1}}, {{3, 5}, {4, 0}}, {{4, 2}, {4, 3}},
        {{4, 5}, {1, 4}},  // the event's condition player
        {{1, 4}, {2, 0}}, {{2, 3}, {0, 0}}, {{7, 1}, {7, 1}}, {{3, 40}, {4, 0}},
    };
    for (const Case& c : cases) {
        const Subject next = NextSubject(c.from, 4);
        EXPECT_EQ(next.kind, c.to.kind) << c.from.kind << "/" << c.from.index;
        EXPECT_EQ(next.index, c.to.index) << c.from.kind << "/" << c.from.index;
    }
    EXPECT_EQ(SubjectCaption({3, 2}).group, 109);
    EXPECT_EQ(SubjectCaption({3, 2}).item, 2);
    EXPECT_EQ(SubjectCaption({4, 5}).group, 115);
    EXPECT_TRUE(SubjectCaption({7, 0}).Unchanged());
    EXPECT_TRUE(SubjectCaption({4, 9}).Unchanged());
}

TEST(EventEntries, NumbersSaturateAndTextIsZero) {
    const std::pair<const char*, int32_t> cases[] = {{"", 0},
                                                     {"abc", 0},
                                                     {"12", 12},
                                                     {" 7x", 7},
                                                     {"-5", -5},
                                                     {"99999", 32767},
                                                     {"-99999999999", -32768}};
    for (const auto& [text, value] : cases) EXPECT_EQ(ReadEntryNumber(text), value) << text;
}

}  // namespace
