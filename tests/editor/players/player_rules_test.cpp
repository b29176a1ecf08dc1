// The players page's and the rules page's rules alone: contiguous player slots, the cycling
// buttons and their wraps, the lock each button flips, the rules block's buttons and captions,
// and the computer-player slot records as a scenario carries them.
#include "editor/players/player_rules.h"

#include <gtest/gtest.h>

#include "editor/files/ai_slots.h"
#include "editor/rules/rules_block.h"
#include "world/sides/side_records.h"

namespace {

namespace ps = player_settings;

// Exercises the editor's rule functions by direct calls on side records, rules blocks and slot
// records built on the spot, with no window or world open. Most tests loop over a table of cases
// and start each case from a fresh, zeroed record, so one case can't leak into the next. A rule
// function changes a byte of the record it is given or returns a pointer into it, and the test
// then reads that byte back by field, by offset or through the caption.
std::array<bool, PlayerSlotCount> Playing(int count) {
    std::array<bool, PlayerSlotCount> playing{};
    for (int i = 0; i < count; ++i) playing[static_cast<size_t>(i)] = true;
    return playing;
}

TEST(EditorPlayerSlots, PlayersAlwaysFillTheFirstSlots) {
    struct Case {
        int playing;  // slots 0 .. playing-1 play
        int slot;
        bool play;
        bool allowed;
    };
    const Case cases[] = {
        {2, 0, false, false},  // slots 0 and 1 never stop
        {6, 1, false, false},  //
        {3, 4, true, false},   // a gap before slot 4
        {3, 3, true, true},    //
        {4, 4, true, true},    //
        {5, 3, false, false},  // slot 4 still plays
        {4, 3, false, true},   //
        {6, 5, false, true},   //
        {2, 5, true, false},   //
        {2, 6, true, false},   // no such slot
        {2, -1, true, false},
    };
    // Turning a slot on is allowed just after the last playing one: with 3 playing, slot 3 may
    // join but slot 4 may not. Turning off works from the end: with 4 playing, slot 3 may stop,
    // with 5 it may not. Slots 6 and -1 lie outside the array and must be answered with false.
    for (const Case& c : cases) {
        EXPECT_EQ(MayPlayerSlotPlay(Playing(c.playing), c.slot, c.play), c.allowed)
            << c.playing << " playing, slot " << c.slot << (c.play ? " on" : " off");
    }
}

TEST(EditorPlayerSettings, CyclingButtonsStepAndWrapWithinTheirRanges) {
    struct Case {
        int32_t button;
        int count;
    };
    const Case cases[] = {{ps::Race, 12}, {ps::Resources, 5}, {ps::Team, 5}, {ps::Skill, 8}};
    // The default branch reads the skill field, so a new button added to the cases needs its own
    // label here or it is checked against aiLevel.
    auto value = [](const SideRecord& s, int32_t button) -> int {
        switch (button) {
            case ps::Race:
                return s.race;
            case ps::Resources:
                return s.startingLevel;
            case ps::Team:
                return s.team;
            default:
                return s.aiLevel;
        }
    };
    for (const Case& c : cases) {
        SideRecord side;
        // Running up to the count itself includes the wrap: for Team the values read 1, 2, 3, 4
        // and then 5 % 5 = 0. This relies on the fresh record starting at 0.
        for (int step = 1; step <= c.count; ++step) {
            ASSERT_TRUE(CycleSideField(side, c.button));
            EXPECT_EQ(value(side, c.button), step % c.count) << c.button << " step " << step;
        }
    }
    SideRecord side;
    EXPECT_FALSE(CycleSideField(side, ps::Close));
    // A value out of range from a file steps back into the range.
    side.race = 40;
    // The result must be 0. Plain modulo stepping would give 41 % 12 = 5, a valid race that nobody
    // chose.
    CycleSideField(side, ps::Race);
    EXPECT_EQ(side.race, 0);
    // Six clicks of the colour button bring the first colour back.
    uint16_t colour = 2;
    for (int i = 0; i < ColourCount; ++i) colour = NextCycleValue(colour, ColourCount);
    EXPECT_EQ(colour, 2);
}

TEST(EditorPlayerSettings, EachLockButtonFlipsItsOwnByteAndPicture) {
    struct Case {
        int32_t button;
        int32_t picture;
        // A pointer to member lets the table name the field, so the test can compare addresses.
        // Comparing values would prove nothing, as the locks of a fresh record are all equal.
        uint8_t SideRecord::*field;
    };
    const Case cases[] = {{ps::RaceLock, 503, &SideRecord::editorA},
                          {ps::TeamLock, 506, &SideRecord::editorB},
                          {ps::ResourcesLock, 505, &SideRecord::editorC},
                          {ps::SkillLock, 504, &SideRecord::editorD}};
    for (const Case& c : cases) {
        SideRecord side;
        int32_t picture = 0;
        uint8_t* lock = SideLockOfButton(side, c.button, picture);
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock, &(side.*c.field)) << c.button;
        EXPECT_EQ(picture, c.picture);
    }
    SideRecord side;
    int32_t picture = 7;
    // Race cycles a value and has no lock byte of its own, so callers must be ready for a null
    // pointer.
    EXPECT_EQ(SideLockOfButton(side, ps::Race, picture), nullptr);
    // Read back through the record's bytes: the locks sit at offsets 4, 10, 14 and 18.
    side.editorA = 1;
    // Four different values, so two locks written at each other's offsets would show up.
    side.editorB = 2;
    side.editorC = 3;
    side.editorD = 4;
    tess::bytes::ByteWriter w;
    side.Write(w);
    const std::vector<uint8_t> bytes = w.Take();
    // An assert, because the lines below index up to byte 19 of the vector.
    ASSERT_EQ(bytes.size(), SideRecordSize);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[10], 2);
    EXPECT_EQ(bytes[14], 3);
    EXPECT_EQ(bytes[18], 4);
}

TEST(EditorPlayerSettings, RaceNamesComeFromTwoTextGroups) {
    EXPECT_EQ(RaceNameText(0).group, 15);
    EXPECT_EQ(RaceNameText(7).item, 7);
    // The second group counts from 1: race 9 is item 1 and race 11 is item 3, the race less 8. A
    // race beyond the known ones, such as 200, falls back to group 15.
    EXPECT_EQ(RaceNameText(9).group, 104);
    EXPECT_EQ(RaceNameText(9).item, 1);
    EXPECT_EQ(RaceNameText(11).item, 3);
    EXPECT_EQ(RaceNameText(200).group, 15);
}

TEST(EditorScenarioRules, ButtonsStepTheirBytesAndCaptionTheValue) {
    RulesBlock block{};
    // Technology 0-5 and line of sight 0-2 step and wrap.
    for (int step = 1; step <= 6; ++step) {
        ApplyRuleButton(block, rules_page::Technology);
        EXPECT_EQ(RulesWord(block, rules_block::Technology), step % 6);
        EXPECT_EQ(RuleCaption(block, rules_page::Technology).item, step % 6);
    }
    for (int step = 1; step <= 3; ++step) {
        ApplyRuleButton(block, rules_page::Sight);
        EXPECT_EQ(RulesWord(block, rules_block::Sight), step % 3);
        // The sight captions start at item 5 for value 0, so the three clicks show items 6, 7 and
        // 5.
        EXPECT_EQ(RuleCaption(block, rules_page::Sight).item, 5 + step % 3);
    }
    struct Toggle {
        int32_t button;
        size_t offset;
        int32_t group, whenOn, whenOff;
    };
    // Both caption items are listed because no one formula gives them: RuleB shows item 0 when on
    // and 1 when off, while RuleF shows 1 when on and 0 when off.
    const Toggle toggles[] = {{rules_page::RuleB, 3, 106, 0, 1},
                              {rules_page::RuleD, 6, 106, 4, 5},
                              {rules_page::RuleE, 9, 106, 6, 7},
                              {rules_page::RuleF, 24, 107, 1, 0}};
    for (const Toggle& t : toggles) {
        RulesBlock b{};
        ASSERT_TRUE(ApplyRuleButton(b, t.button));
        EXPECT_EQ(b[t.offset], 1) << t.button;
        EXPECT_EQ(RuleCaption(b, t.button).group, t.group);
        EXPECT_EQ(RuleCaption(b, t.button).item, t.whenOn);
        ApplyRuleButton(b, t.button);
        EXPECT_EQ(b[t.offset], 0);
        EXPECT_EQ(RuleCaption(b, t.button).item, t.whenOff);
        // Nothing else of the block moved.
        b[t.offset] = 0;
        EXPECT_EQ(b, RulesBlock{});
    }
    // This button opens the switches window and has no byte to step, hence false.
    EXPECT_FALSE(ApplyRuleButton(block, rules_page::Switches));
}

TEST(EditorScenarioRules, LockButtonsFlipTheirLockBytes) {
    struct Case {
        int32_t button;
        size_t offset;
        int32_t picture;
    };
    // From button 278 on, each button moves the lock by two bytes and the picture by one: 281 is 3
    // further, so offset 30 + 6 = 36 and picture 507 + 3 = 510.
    const Case cases[] = {{264, 4, 497},  {265, 2, 498},  {266, 10, 500},
                          {267, 28, 502}, {268, 20, 501}, {269, 7, 499},
                          {278, 30, 507}, {281, 36, 510}, {284, 42, 513}};
    for (const Case& c : cases) {
        RulesBlock block{};
        int32_t picture = 0;
        uint8_t* lock = RuleLockOfButton(block, c.button, picture);
        ASSERT_NE(lock, nullptr) << c.button;
        // The returned pointer points into the block, so subtracting the block's start gives the
        // offset.
        EXPECT_EQ(lock - block.data(), static_cast<ptrdiff_t>(c.offset)) << c.button;
        EXPECT_EQ(picture, c.picture);
    }
    RulesBlock block{};
    int32_t picture = 0;
    // 285 and 270 come right after the last button of each run in the table, which catches a range
    // check that is off by one.
    EXPECT_EQ(RuleLockOfButton(block, 285, picture), nullptr);
    EXPECT_EQ(RuleLockOfButton(block, 270, picture), nullptr);
}

TEST(EditorScenarioRules, TechnologyIsClampedAndTheNumberSaturates) {
    RulesBlock block{};
    block[rules_block::Technology] = 9;
    ClampTechnologyLevel(block);
    EXPECT_EQ(RulesWord(block, rules_block::Technology), 5);
    // The number is held to 0 to 65535 instead of being cut to 16 bits, which would turn -3 into
    // 65533 and 70000 into 4464.
    for (const auto& [value, stored] :
         {std::pair{40, 40}, {-3, 0}, {70000, 0xFFFF}, {0xFFFF, 0xFFFF}}) {
        SetRulesNumber(block, value);
        EXPECT_EQ(RulesNumber(block), stored) << value;
    }
}

TEST(EditorAISlotRecords, RoundTripAndHostileNamesAreDropped) {
    EditorAISlots slots{};
    slots[0].reserved = {-1, 2, -3, 4, -5};
    const std::string name = "Aggressive.ai";
    std::copy(name.begin(), name.end(), slots[1].aiFile.begin());
    const ScenarioSlotBody body = PackEditorAISlots(slots);
    // The low byte of -1. Negative values in the reserved numbers show that their sign survives
    // packing.
    EXPECT_EQ(body[0], 0xFF);
    // A slot record takes 42 bytes: five reserved numbers in the first 10, then the 32-byte file
    // name. Slot 1's name therefore starts at 42 + 10.
    EXPECT_EQ(body[42 + 10], 'A');
    const EditorAISlots back = UnpackEditorAISlots(body);
    EXPECT_EQ(back[0].reserved, slots[0].reserved);
    EXPECT_EQ(std::string(back[1].aiFile.data()), name);

    for (const std::string& hostile :
         {std::string("..\\x.ai"), std::string("../x.ai"), std::string("/etc/x.ai"),
          std::string("x.exe"), std::string(31, 'a')}) {
        ScenarioSlotBody b = body;
        // The old name must be cleared first. Copied straight over Aggressive.ai, x.exe would
        // leave x.exessive.ai, which ends in .ai and would test something else.
        std::fill_n(b.begin() + 42 + 10, 32, uint8_t{0});
        std::copy(hostile.begin(), hostile.end(), b.begin() + 42 + 10);
        EXPECT_EQ(UnpackEditorAISlots(b)[1].aiFile[0], 0) << hostile;
    }
    // A name that fills its field without an end is dropped, not read past the field.
    ScenarioSlotBody unterminated = body;
    std::fill_n(unterminated.begin() + 42 + 10, 32, uint8_t{'a'});
    EXPECT_EQ(UnpackEditorAISlots(unterminated)[1].aiFile[0], 0);
}

}  // namespace
