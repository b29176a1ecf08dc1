/*
 * Checks that the help box shows the lines stored for a building's animation slot and only gets a
 * closing time when the object is null, and that a hero's rank and type pick the group and entry
 * of the title.
 */
#include "dialogs/help/object_help.h"

#include <gtest/gtest.h>

#include "dialogs/help/help_texts.h"
#include "frontend/options/options_writer.h"
#include "map/map_state.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"

namespace {

TEST(ObjectHelp, ShowsTheSetsLinesAndHidesLaterForNull) {
    world_test::WorldBuilder world;
    SetTooltipLevel(2);
    world.AddBuildingType("BHLP", 2, 2);
    Building* building = world.AddBuilding("BHLP", 0, 5, 5);
    ASSERT_NE(building, nullptr);
    ASSERT_NE(building->sprite, nullptr);
    building->sprite->animationSlot = 12;
    // A reference into the shared help text state, so the assignment below loads slot 12 without a
    // help file and the reset at the end empties it for later tests.
    auto& lines = GetHelpTextState().lines[12];
    lines = {"Keep", "Holds the line", "", "More", ""};
    MapView* view = GetMapView();
    ASSERT_NE(view, nullptr);

    ShowObjectHelp(building);
    EXPECT_EQ(view->infoBox.shown, 1);
    EXPECT_EQ(view->infoBox.id, 12);
    EXPECT_EQ(view->infoBox.lines[0], "Keep");
    EXPECT_EQ(view->infoBox.lines[1], "Holds the line");
    EXPECT_EQ(view->infoBox.lines[3], "More");

    ShowObjectHelp(nullptr);
    EXPECT_NE(GetMapState().infoBoxCloseTime, 0u) << "the box closes after its delay";
    lines = {};
}

TEST(ObjectHelp, HeroTitlesComeFromTheRankBands) {
    struct Case {
        int rank, heroType, group, entry;
    } cases[] = {{-1, 0, -1, 0},  {0, 0, 8, 0},    {7, 2, 8, 7},   {8, 0, 9, 0},  {15, 5, 9, 7},
                 {16, 0, 246, 0}, {20, 6, 247, 4}, {3, 7, 218, 3}, {9, 8, 219, 1}};
    for (const Case& c : cases) {
        int group = 0, entry = 0;
        HeroTitleEntry(c.rank, c.heroType, group, entry);
        EXPECT_EQ(group, c.group) << c.rank << " " << c.heroType;
        // The entry is the rank modulo 8, so rank 20 gives 4; without a group it is not compared.
        if (c.group >= 0) EXPECT_EQ(entry, c.entry) << c.rank;
    }
}

}  // namespace
