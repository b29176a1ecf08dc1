// The game types whose victory is counted show the map's side counter when the battle is
// prepared: 0 for each side that plays, none for the others.
#include <gtest/gtest.h>

#include "map/view/map_view.h"
#include "scenario/battle/battle_world.h"
#include "tests/scenario/battle_fixture.h"

namespace {

class GameTypeCounter : public battletest::BattleTest {};

TEST_F(GameTypeCounter, CountedGameTypesShowTheSidesThatPlay) {
    struct Case {
        uint16_t type;
        bool shown;
    };
    for (const Case c : {Case{7, true}, Case{8, true}, Case{3, false}, Case{0, false}}) {
        ApplySinglePlayerSetup(2);
        auto& rules = GetBattleGameRules();
        rules[game_rules::GameType] = static_cast<uint8_t>(c.type);
        rules[game_rules::GameType + 1] = 0;
        ASSERT_TRUE(StartScenarioGame(DefaultSampleMap)) << GetBattleState().lastError;
        const MapCounter& counter = GetMapView()->mapCounter;
        EXPECT_EQ(counter.shown, c.shown ? 1 : 0) << c.type;
        if (c.shown) {
            for (int side = 0; side < MapCounterSlots; ++side)
                EXPECT_EQ(counter.values[side], side < 2 ? 0 : -1) << c.type << "/" << side;
        }
        EndBattle(0, 0, 1);
    }
}

}  // namespace
