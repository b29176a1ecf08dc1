// The victory conditions box: its two pages, the victory texts of "Victory.cfg", and when it is
// not worth showing at the start of a battle.

#include "dialogs/battle/victory_conditions_dialog.h"

#include <filesystem>
#include <fstream>

#include "dialog_fixture.h"
#include "dialogs/battle/battle_menus.h"
#include "frontend/menu/main_menu.h"
#include "records/game_rules.h"
#include "scenario/battle/battle_world.h"

namespace {

using dialogtest::DialogTest;

class VictoryBox : public DialogTest {
protected:
    void TearDown() override {
        SetGameMode(0xFFFF);
        DialogTest::TearDown();
    }
    bool Key(PopupDialog* d, int32_t code) {
        InterfaceEvent e = At(ev::Key, 0, 0, code);
        return d->OnKey(&e);
    }
};

TEST_F(VictoryBox, DescriptionAndConditionsMakeTwoPages) {
    VictoryFacts facts;
    facts.description = {"Hold the ford", "until the relief comes"};
    facts.mapName = "Trial";
    facts.options = {2, 5};
    facts.level = 3;
    auto* d = Install<VictoryConditionsDialog>(facts);
    EXPECT_EQ(d->page, 0);
    EXPECT_EQ(d->caption, "Trial");
    EXPECT_EQ(d->conditionLines.size(), 3u);
    EXPECT_EQ(d->height, 105 + 20 * 3);
    InterfaceEvent down = At(ev::LeftDown, 0, 0), up = At(ev::LeftUp, 0, 0);
    EXPECT_TRUE(d->OnButtonDown(&down));
    EXPECT_EQ(d->page, 1);
    EXPECT_TRUE(d->OnButtonUp(&up));
    ASSERT_EQ(Installed(), d);
    EXPECT_TRUE(Key(d, key::Enter));
    EXPECT_EQ(Installed(), nullptr);

    d = Install<VictoryConditionsDialog>(facts);
    Key(d, key::Escape);
    ASSERT_EQ(Installed(), d);
    EXPECT_EQ(d->page, 1);
    EXPECT_TRUE(d->OnButtonDown(&down));
    EXPECT_TRUE(d->OnButtonUp(&up));
    EXPECT_EQ(Installed(), nullptr);
}

TEST_F(VictoryBox, AConditionWithoutTextShowsNothingAtStart) {
    VictoryFacts facts;
    facts.condition = 9;
    VictoryConditionsDialog d(facts);
    EXPECT_FALSE(d.WorthShowing());
    EXPECT_EQ(d.page, 1);
    EXPECT_EQ(d.conditionLines.size(), 1u);  // the "nothing special" line
}

TEST_F(VictoryBox, VictoryTextsStopAtTheFirstMissingKey) {
    std::filesystem::create_directories("English");
    std::ofstream("English/Victory.cfg") << "/ victory texts\n"
                                         << "[Victory03_Text00] Destroy every keep.\n"
                                         << "[Victory03_Text01] Heroes count too.\n"
                                         << "[Victory03_Text03] Never shown.\n";
    VictoryFacts facts;
    facts.condition = 3;
    VictoryConditionsDialog d(facts);
    EXPECT_EQ(d.descriptionLines,
              (std::vector<std::string>{"Destroy every keep.", "Heroes count too."}));
    EXPECT_TRUE(d.WorthShowing());
    SetGameMode(3);
    EXPECT_FALSE(d.WorthShowing());
}

// The running battle's rule flags are the special conditions and its technology limit the
// level: a battle with rule flags or a limited technology has a conditions page to show.
TEST_F(VictoryBox, TheBattleRulesGiveTheConditionsAndTheLevel) {
    auto& rules = GetBattleGameRules();
    const auto saved = rules;
    struct Case {
        std::vector<size_t> flagOffsets;
        uint16_t technology;
        std::vector<int> options;
        int level;
    };
    const Case cases[] = {
        {{}, 5, {}, -1},      {{29, 35, 41}, 5, {1, 4, 7}, -1},
        {{30, 32}, 0, {}, 0},  // lock bytes are not flags
        {{33}, 4, {3}, 4},    {{}, 200, {}, -1},
    };
    for (const Case& c : cases) {
        rules.fill(0);
        for (size_t at : c.flagOffsets) rules[at] = 1;
        rules[game_rules::TechnologyLimit] = static_cast<uint8_t>(c.technology);
        const VictoryFacts f = GatherVictoryFacts();
        EXPECT_EQ(f.options, c.options) << c.technology;
        EXPECT_EQ(f.level, c.level) << c.technology;
        EXPECT_EQ(VictoryConditionsDialog(f).WorthShowing(), !c.options.empty() || c.level >= 0);
    }
    rules = saved;
}

// The box is titled as the map lists call the map ("Long Valley"), not by its file's name.
TEST_F(VictoryBox, TheCaptionIsTheMapsTitleNotItsFileName) {
    BattleState& battle = GetBattleState();
    const BattleState saved = battle;
    battle.currentScenarioName = "LongValley";
    battle.mapSettings.SetName("Long Valley");
    battle.randomMap = 0;
    EXPECT_EQ(GatherVictoryFacts().mapName, "Long Valley");
    battle = saved;
}

TEST_F(VictoryBox, AMultiplayerGameIsNotPaused) {
    SetGameMode(1);
    VictoryFacts facts;
    facts.description = {"x"};
    VictoryConditionsDialog d(facts);
    EXPECT_EQ(d.pausedByDialog, 0);
}

}  // namespace

// The battle key's box is shown only when no other dialog is open; an open one stays.
TEST_F(VictoryBox, TheKeysBoxLeavesAnOpenDialogAlone) {
    PopupDialog* menu = Install<GameMenuDialog>();
    EXPECT_FALSE(OpenVictoryConditionsDialog());
    EXPECT_EQ(Installed(), menu);
    ClearMapCursorObject(view_);
    EXPECT_TRUE(OpenVictoryConditionsDialog());
    EXPECT_NE(dynamic_cast<VictoryConditionsDialog*>(Installed()), nullptr);
}
