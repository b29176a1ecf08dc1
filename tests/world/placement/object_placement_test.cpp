// Placement tests at the map's edges and the missile code of an attacker.

#include "world/placement/object_placement.h"

#include <gtest/gtest.h>

#include "dialogs/help/help_texts.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "tests/world/world_builder.h"
#include "world/placement/army_texts.h"

using tess::bytes::FourCC;

namespace {

int PixelX(int cell) {
    return cell * 32 + 16;
}
int PixelY(int cell) {
    return cell * 24 + 12;
}

TEST(WorldPlacement, BuildingsAtTheOuterFrameAreRefusedWithoutTouchingTheFlag) {
    world_test::WorldBuilder world;
    world.AddBuildingType("BKD1", 3, 3);
    world.AddArmyType("AHSW", 0, 3, 3);
    world_test::LayPlain();

    ASSERT_TRUE(CanPlaceObjectAt(FourCC("BKD1"), PixelX(10), PixelY(10), 0, false));
    EXPECT_EQ(GetEditorPlacementFlag(), 1);
    // Left column 0 (centre 1, width 3) and row 0: refused early, the flag keeps its 1.
    EXPECT_FALSE(CanPlaceObjectAt(FourCC("BKD1"), PixelX(1), PixelY(10), 0, false));
    EXPECT_FALSE(CanPlaceObjectAt(FourCC("BKD1"), PixelX(10), PixelY(0), 0, false));
    EXPECT_EQ(GetEditorPlacementFlag(), 1);
    // Reaching past the last row is refused by the footprint test, which clears the flag.
    EXPECT_FALSE(
        CanPlaceObjectAt(FourCC("BKD1"), PixelX(10), PixelY(world_test::MapCells - 2), 0, false));
    EXPECT_EQ(GetEditorPlacementFlag(), 0);

    // A unit's footprint: free cells of a passable cost pass; the map's frame cells are blocked
    // by the cost grid.
    EXPECT_TRUE(CanPlaceObjectAt(FourCC("AHSW"), PixelX(20), PixelY(10), 0, false));
    EXPECT_FALSE(
        CanPlaceObjectAt(FourCC("AHSW"), PixelX(world_test::MapCells - 1), PixelY(10), 0, false));
    // A unit standing in the footprint blocks it.
    ASSERT_NE(world.AddUnit("AHSW", 1, 12, 12), nullptr);
    EXPECT_FALSE(CanPlaceObjectAt(FourCC("AHSW"), PixelX(13), PixelY(12), 0, false));
    EXPECT_FALSE(CanPlaceObjectAt(FourCC("BKD1"), PixelX(12), PixelY(12), 0, false));
}

TEST(WorldPlacement, MissileCodesByKind) {
    struct Case {
        const char* attacker;
        int kind;
        const char* missile;
    };
    for (const Case& c : {Case{"AKMX", 0, "EMAP"}, Case{"AKMX", 6, "EMFP"}, Case{"AHHX", 1, "EMIF"},
                          Case{"AHCX", 1, "EMC0"}, Case{"AHCX", 3, "EMF0"}, Case{"AHCX", 9, "EMA0"},
                          Case{"BTWR", 6, "EMA2"}}) {
        StatusRecord attack;
        attack.values[1] = static_cast<int16_t>(c.kind);
        EXPECT_EQ(SubstituteAnimCode(attack, FourCC(c.attacker), 0), FourCC(c.missile))
            << c.attacker << " " << c.kind;
    }
}

}  // namespace

namespace {

// The panel's texts: the help title, the description's lines, and the requirement in the first
// line the description left free.
TEST(WorldArmyTexts, TheRequirementTakesTheFirstFreeLine) {
    HelpTextState& help = GetHelpTextState();
    const std::vector<HelpRecord> saved = help.records;
    HelpRecord tower;
    tower.code = FourCC("BWTX");
    tower.kind = HelpKindOther;
    tower.name = "Tower";
    tower.description = "Shoots.";
    tower.requirement = "Needs a keep.";
    help.records = {tower};
    ArmyTexts texts;
    ComposeArmyTexts(FourCC("BWTX"), texts);
    EXPECT_EQ(texts.title, "Tower  ");
    EXPECT_EQ(texts.lines[0], "Shoots.");
    EXPECT_EQ(texts.lines[1], "Needs a keep.");
    EXPECT_EQ(texts.lines[2], "");
    ComposeArmyTexts(FourCC("BXXX"), texts);  // no help record: all empty
    EXPECT_EQ(texts.title, "");
    EXPECT_EQ(texts.lines[1], "");
    help.records = saved;
}

}  // namespace
