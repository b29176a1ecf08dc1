// The sides, the computer personalities and the rules block that the editor's players and rules
// pages set, saved and read back: by the game's scenario reader and set-up readers, and by the
// editor's own load.
#include <gtest/gtest.h>

#include "editor/files/editor_scenarios.h"
#include "editor/files/file_state.h"
#include "editor/mode/editor_state.h"
#include "editor/players/personality_list.h"
#include "editor/rules/rules_block.h"
#include "scenario/files/scenario_load.h"
#include "scenario/files/scenario_setup_readers.h"
#include "scenario/list/scenario_list.h"
#include "tests/scenario/battle_fixture.h"
#include "world/sides/sides_state.h"

namespace {

// Saves one scenario from the editor and reads it back in three ways: the set-up readers, the
// game's loader and the editor's load. The fixture first makes a blank editor world on top of the
// battle fixture, and the test edits the shared side records, slot personalities and rules block
// directly. Those states are global, so the test copies what it needs and resets them before each
// load. Otherwise values left in memory would pass for values read from the file.
class EditorPlayersFiles : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // A skip in the base SetUp leaves only that function, so without this check the editor's
        // set-up would run on a fixture that was not prepared.
        if (IsSkipped()) return;
        ResetEditorFileState();
        ResetEditorState();
        GetScenarioList().Scan(scan_word::SortByTitle);
        CollectScenarioHeader(true, "Sides and rules", "SidesRules", true);
        ASSERT_TRUE(StartBlankEditorWorld());
    }
    static void SetPersonality(int slot, const std::string& file) {
        auto& name = GetEditorState().aiSlots[static_cast<size_t>(slot)].aiFile;
        // The zeros left behind the copied name end the string, so the file name must be shorter
        // than its 32-byte field.
        name.fill(0);
        std::copy(file.begin(), file.end(), name.begin());
    }
};

TEST_F(EditorPlayersFiles, SidesPersonalitiesAndRulesComeBack) {
    // Three players; slot 1 a computer with a personality, its race locked, on team 2.
    for (int side = 3; side < 6; ++side) GetSideRecord(side)->present = 0;
    for (int side = 0; side < 3; ++side) {
        SideRecord& r = *GetSideRecord(side);
        // The starts differ by side, 10, 20 and 30, so sides read back in the wrong order are
        // noticed.
        r.startX = 10 + 10 * side;
        r.startY = 12;
    }
    SideRecord& computer = *GetSideRecord(1);
    computer.race = 9;
    computer.editorA = 1;
    computer.team = 2;
    computer.editorB = 1;
    computer.startingLevel = 4;
    computer.aiLevel = 6;
    computer.editorD = 1;
    computer.colour = 4;
    computer.editorF = 1;
    SetPersonality(1, "Aggressive.ai");
    // A reference to the live block: the button calls below edit the very rules that are saved.
    RulesBlock& rules = GetEditorFileState().rules;
    ApplyRuleButton(rules, rules_page::Sight);
    ApplyRuleButton(rules, rules_page::RuleD);
    SetRulesNumber(rules, 77);
    int32_t picture = 0;
    for (const int32_t button : {264, 267, 280})
        if (uint8_t* lock = RuleLockOfButton(rules, button, picture)) *lock = 1;
    // Switches lie two bytes apart, each followed by its lock, so this sets the switch with index
    // 3 and leaves its lock alone.
    rules[rules_block::FirstSwitch + 2 * 3] = 1;
    // A copy, since the reference above would show the reset and reloaded block later on.
    const RulesBlock saved = rules;

    // The call in SetUp came before the edits to sides and rules, so the header is collected again
    // ahead of the write.
    CollectScenarioHeader(false, {}, {});
    // Success is 1 here, while LoadScenarioFile below answers 0 for success.
    ASSERT_EQ(WriteEditorScenario(), 1);

    // The set-up's readers: the header's rules, the sides and the personality.
    std::vector<uint8_t> plain;
    std::string reason;
    ASSERT_TRUE(ReadScenarioSetupBytes("SidesRules", plain, reason)) << reason;
    ScenarioHeader header;
    ASSERT_TRUE(ReadScenarioHeaderFromBytes(plain, header, reason)) << reason;
    EXPECT_EQ(header.PlayerCount(), 3);
    // Compares the whole block, so the locks and the switch are checked along with the values.
    EXPECT_TRUE(
        std::equal(saved.begin(), saved.end(), header.bytes.begin() + scenario_header::Rules));
    std::array<uint8_t, SetupSlotRecordsSize> slots{};
    ASSERT_TRUE(ReadScenarioAISettings(plain, slots));
    EXPECT_STREQ(reinterpret_cast<const char*>(slots.data() + 42 + 10), "Aggressive.ai");
    // Byte 10 begins slot 0's name, which must stay empty: the personality belongs to slot 1
    // alone.
    EXPECT_EQ(slots[10], 0);

    // The game's scenario reader makes the sides from the file.
    const std::array<SideRecord, SideRecordCount> held = GetSidesState().resources.records;
    FreeBattleWorld(true);
    ResetSidesState();
    ASSERT_EQ(LoadScenarioFile("SidesRules", 1, 0), 0) << GetScenarioLoadError();
    for (int side = 0; side < 6; ++side) {
        const SideRecord& r = *GetSideRecord(side);
        const SideRecord& h = held[static_cast<size_t>(side)];
        EXPECT_EQ(r.present, h.present) << side;
        EXPECT_EQ(r.race, h.race) << side;
        EXPECT_EQ(r.editorA, h.editorA) << side;
        EXPECT_EQ(r.team, h.team) << side;
        EXPECT_EQ(r.editorB, h.editorB) << side;
        EXPECT_EQ(r.aiLevel, h.aiLevel) << side;
        EXPECT_EQ(r.editorD, h.editorD) << side;
        EXPECT_EQ(r.colour, h.colour) << side;
        EXPECT_EQ(r.editorF, h.editorF) << side;
        // The start is compared for present sides only. The other fields are checked on all six,
        // including the three taken out.
        if (h.present == 1) EXPECT_EQ(r.startX, h.startX) << side;
    }

    // The editor's load brings the personalities and the rules back.
    ResetEditorFileState();
    ResetEditorState();
    // The list was scanned in SetUp, before this scenario was written, so it is refreshed ahead of
    // the load.
    GetScenarioList().Refresh();
    bool replaced = false;
    ASSERT_TRUE(LoadEditorScenario("SidesRules", false, reason, replaced)) << reason;
    EXPECT_STREQ(GetEditorState().aiSlots[1].aiFile.data(), "Aggressive.ai");
    EXPECT_EQ(GetEditorState().aiSlots[0].aiFile[0], 0);
    EXPECT_EQ(GetEditorFileState().rules, saved);
    std::string display;
    EXPECT_TRUE(FindSlotPersonalityName("Aggressive.ai", display));
}

}  // namespace
