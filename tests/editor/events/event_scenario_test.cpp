// Events added from the sample's event files and edited as the windows store them, saved with a
// new map and read back by the game's own scenario reader.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/events/event_files.h"
#include "editor/events/event_rules.h"
#include "editor/files/editor_scenarios.h"
#include "editor/files/file_state.h"
#include "editor/mode/editor_state.h"
#include "scenario/files/scenario_load.h"
#include "scenario/list/scenario_list.h"
#include "tests/scenario/battle_fixture.h"

namespace {

class EditorEvents : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (IsSkipped()) return;
        ResetEditorFileState();
        ResetEditorState();
        GetScenarioList().Scan(scan_word::SortByTitle);
    }
    static int Row(const std::string& file) {
        const std::vector<std::string> files = ListEventFiles();
        const auto it = std::find(files.begin(), files.end(), file);
        return it == files.end() ? -1 : static_cast<int>(it - files.begin());
    }
};

TEST_F(EditorEvents, EventsWrittenInTheEditorAreReadBackByTheScenarioReader) {
    CollectScenarioHeader(true, "Events made in the editor", "EdEvents", true);
    ASSERT_TRUE(StartBlankEditorWorld());
    EventTable& table = GetEventTable();
    ASSERT_EQ(table.count, 1);
    std::string reason;
    const int wins = AddEventFromFile(table, Row("WINS.EVT"), LookupEventName, reason);
    ASSERT_EQ(wins, 1) << reason;
    const int message = AddEventFromFile(table, Row("MESG.EVT"), LookupEventName, reason);
    ASSERT_EQ(message, 2) << reason;
    // The name key became the language's text, cut to the field's 20 characters.
    EXPECT_EQ(table.events[1].Text(event_field::Name, EventNameSize), "Victory when a side ");

    // Event 1: side 2's units all gone (the condition window's kind 4, any type, amount 0).
    ScenarioEvent& victory = table.events[1];
    victory.SetI16(event_field::Player, 2);
    StoreCondition(victory, {3, 0, 2}, {});  // marker 3; the army list's last row: any type
    EXPECT_EQ(victory.I32(event_field::Code), -1);
    // Event 2: its message retyped, its reinforcement of the first army type.
    ScenarioEvent& timed = table.events[2];
    ActionInput text;
    text.text = "The ford is ours";
    ASSERT_TRUE(StoreAction(timed, 0, text, {}));
    ChoiceRows rows;
    rows.armyCodes = {0x41424344u};
    ActionInput units;
    units.amount = 4;
    ASSERT_TRUE(StoreAction(timed, 1, units, rows));
    timed.SetI16(event_field::Time, 90);
    const EventTable held = table;

    CollectScenarioHeader(false, {}, {});
    ASSERT_EQ(WriteEditorScenario(), 1);
    FreeBattleWorld(true);
    ResetEventTable();
    ASSERT_EQ(LoadScenarioFile("EdEvents", 1, 0), 0) << GetScenarioLoadError();
    EXPECT_EQ(GetEventTable().count, 3);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(GetEventTable().events[static_cast<size_t>(n)],
                  held.events[static_cast<size_t>(n)])
            << "event " << n;
    }
    const ScenarioEvent& read = GetEventTable().events[2];
    EXPECT_EQ(read.ActionText(0), "The ford is ours");
    EXPECT_EQ(read.I16(ScenarioEvent::Slot(1, action_field::ParamA)), 4);
    EXPECT_EQ(read.I32(ScenarioEvent::Slot(1, action_field::ParamC)), 0x41424344);
    EXPECT_EQ(GetEventTable().events[1].I16(event_field::AreaSize), 3);
    EXPECT_EQ(GetScenarioEventConditionKind(1), 4);
}

}  // namespace
