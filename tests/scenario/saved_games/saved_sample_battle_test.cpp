// Saving and loading each sample battle, the non-square one and a random map included: the
// battle loaded from the save writes the same saved game again (except the random number, the
// preview and the date), and keeps its map's width and height.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "map/map_state.h"
#include "sample/scenario/sample_scenarios.h"
#include "scenario/battle/battle_world.h"
#include "scenario/saved_games/saved_games.h"
#include "tests/scenario/battle_fixture.h"
#include "world/objects/object_registry.h"

namespace {

class SavedSampleBattle : public battletest::BattleTest {};

std::vector<uint8_t> Comparable(std::vector<uint8_t> plain) {
    std::fill(plain.begin() + save_header::RandomNumber,
              plain.begin() + save_header::RandomNumber + 2, 0);
    std::fill(plain.begin() + save_header::Preview, plain.begin() + SavedGameHeaderSize, 0);
    return plain;
}

TEST_F(SavedSampleBattle, EachSampleBattleComesBackAsItWasSaved) {
    std::vector<std::string> names;
    for (const auto& s : samplescenario::Scenarios()) names.push_back(s.name);
    names.push_back("Random64");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(StartSampleBattle(name)) << GetBattleState().lastError;
        const int width = GetMapState().mapView->mapWidth;
        const int height = GetMapState().mapView->mapHeight;
        std::vector<uint8_t> first, second;
        ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), first));
        std::string error;
        ASSERT_TRUE(LoadSavedGameContent(first, name, error)) << error;
        EXPECT_EQ(GetMapState().mapView->mapWidth, width);
        EXPECT_EQ(GetMapState().mapView->mapHeight, height);
        ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), second));
        const std::vector<uint8_t> a = Comparable(first), b = Comparable(second);
        ASSERT_EQ(a.size(), b.size());
        const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
        EXPECT_TRUE(diff.first == a.end())
            << "first difference at offset " << (diff.first - a.begin());
        EndBattle(0, 0, 1);
    }
}

}  // namespace
