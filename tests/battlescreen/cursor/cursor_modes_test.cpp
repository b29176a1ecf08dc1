/*
 * Runs the wall chain, the cursor mode switch, the pointer shape and the click markers on a small
 * battlefield, and reads the outcome back through their getters, the battle screen state and the
 * map view. A chain test starts its chain once, adds pieces by cell and then asks for piece codes,
 * which change as neighbours join. The mode and pointer tests write the mode, selection or drag
 * fields of the shared battle screen state first, since the calls under test take their answer
 * from there. Later steps in a test build on what earlier ones left behind.
 */
#include "battlescreen/cursor/cursor_modes.h"

#include <gtest/gtest.h>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/cursor/click_markers.h"
#include "battlescreen/cursor/cursor_shape.h"
#include "battlescreen/cursor/wall_chain.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "tests/battlescreen/mouse/battlefield_fixture.h"
#include "world/objects/object_pools.h"
#include "world/selection/selection.h"
#include "world/types/army_types.h"
#include "world/types/type_tables_state.h"

namespace {

using battlefield_test::Battlefield;
using tess::bytes::FourCC;
using tess::bytes::FourCCText;

class BattleCursorModes : public Battlefield {
protected:
    // StartWallChain is given only a cell, so the placement code and mode must be in the battle
    // screen state before it runs. The chain then holds one piece, at index 0.
    void StartChain(const char* code, int16_t x, int16_t y) {
        World().AddBuildingType(code, 1, 1);
        LayPlain();
        GetBattleScreenState().placementCode = FourCC(code);
        GetBattleScreenState().cursorMode = CursorModeBuildingPlacement;
        StartWallChain(x, y);
    }
    // An index without a piece gives an empty string, so a comparison with a real code fails
    // instead of reading an unset one.
    static std::string PieceCode(int i) {
        int x = 0, y = 0;
        uint32_t code = 0;
        return GetWallChainPiece(i, x, y, code) ? FourCCText(code) : "";
    }
};

// The grid has a step of two cells counted from the start, and a cell between two grid places goes
// to the lower one. From (5, 4) the columns are odd and the rows even, so (8, 5) becomes (7, 4)
// and (9, 5) becomes (9, 4).
TEST_F(BattleCursorModes, ChainPiecesSnapToTheStartsGridAndRefusalsChangeNothing) {
    StartChain("BWG0", 5, 4);
    World().AddBuildingType("BKXX", 1, 1);
    AddBuilding("BKXX", 1, 11, 4);  // where no piece can stand
    const struct {
        int x, y;
        bool added;
        int snappedX, snappedY;
    } cases[] = {
        {6, 4, false, 0, 0},                         // snaps onto the start
        {7, 4, true, 7, 4},   {8, 5, false, 0, 0},   // snaps onto (7, 4)
        {0, 4, false, 0, 0},                         // an odd grid has no column 0
        {9, 5, true, 9, 4},   {11, 4, false, 0, 0},  // occupied ground
        {32, 4, false, 0, 0}, {-1, 4, false, 0, 0},  // off the map
    };
    for (const auto& c : cases) {
        // The count before the call is also the index a new piece gets, so it serves both for the
        // count check and for reading the piece back.
        const int before = GetWallChainCount();
        EXPECT_EQ(AddWallChainPiece(c.x, c.y), c.added) << c.x << "," << c.y;
        ASSERT_EQ(GetWallChainCount(), before + (c.added ? 1 : 0));
        if (!c.added) continue;
        int x = 0, y = 0;
        uint32_t code = 0;
        ASSERT_TRUE(GetWallChainPiece(before, x, y, code));
        EXPECT_EQ(x, c.snappedX);
        EXPECT_EQ(y, c.snappedY);
    }
    // A row of three: the middle piece runs horizontally, the ends are ends.
    EXPECT_EQ(PieceCode(0), "BWG0");
    EXPECT_EQ(PieceCode(1), "BWG1");
    EXPECT_EQ(PieceCode(2), "BWG0");
    // The three refused cells after (9, 4) must not move the chain's last position.
    EXPECT_EQ(GetBattleScreenState().wallChainLastX, 9);
}

// The chain first grows into a cross around (4, 4), the piece at index 1, whose code is read again
// as neighbours join: upright with two, junction with four.
TEST_F(BattleCursorModes, ChainHoldsSixtyFourPiecesAndShapesVerticalRuns) {
    StartChain("BWN0", 4, 2);
    ASSERT_TRUE(AddWallChainPiece(4, 4));
    ASSERT_TRUE(AddWallChainPiece(4, 6));
    EXPECT_EQ(PieceCode(1), "BWN2");
    // A piece with neighbours both ways is a junction.
    ASSERT_TRUE(AddWallChainPiece(2, 4));
    ASSERT_TRUE(AddWallChainPiece(6, 4));
    EXPECT_EQ(PieceCode(1), "BWN0");
    // The cross has five pieces, so 59 are still to come: four full rows of 14 from y = 8 to 14,
    // then three in the row at 16. The count is tested in both loops, so the filling stops right
    // at the capacity.
    for (int y = 8; y <= 30 && GetWallChainCount() < WallChainCapacity; y += 2) {
        for (int x = 2; x <= 28 && GetWallChainCount() < WallChainCapacity; x += 2) {
            ASSERT_TRUE(AddWallChainPiece(x, y)) << x << "," << y;
        }
    }
    ASSERT_EQ(GetWallChainCount(), 64);
    // This cell is on the map, on the grid and still free, so only the full chain can refuse it.
    EXPECT_FALSE(AddWallChainPiece(30, 30));
    EXPECT_EQ(GetWallChainCount(), 64);
}

// The middle of a row of three would turn from BWG0 to BWG1, but here it keeps the code it was
// placed with.
TEST_F(BattleCursorModes, ShapesLeaveCodesOutsideTheFamiliesAlone) {
    StartChain("BWRA", 4, 4);
    ASSERT_TRUE(AddWallChainPiece(6, 4));
    ASSERT_TRUE(AddWallChainPiece(8, 4));
    EXPECT_EQ(PieceCode(1), "BWRA");
}

TEST_F(BattleCursorModes, WaypointModeAnchorsAtAUnitHeadAndPlacementShowsItsGhost) {
    BattleScreenState& s = GetBattleScreenState();
    Unit* unit = AddUnit("AHXX", 0, 6, 7);
    Building* tower = AddBuilding("BKXX", 0, 12, 3);
    SelectOnly(tower);
    // A count other than zero shows whether entering the mode resets it.
    s.waypointCount = 3;
    SetCursorMode(CursorModeWaypoints, 0, 0, 0, 0);
    EXPECT_EQ(s.cursorMode, CursorModeWaypoints);
    EXPECT_EQ(GetWaypointCount(), 3);  // no unit at the head: the old count stays

    SelectOnly(unit);
    SetCursorMode(CursorModeWaypoints, 0, 0, 0, 0);
    int16_t ax = 0, ay = 0;
    GetWaypointAnchor(ax, ay);
    EXPECT_EQ(ax, 6);
    EXPECT_EQ(ay, 7);
    EXPECT_EQ(GetWaypointCount(), 0);
    // An index one past the last slot reads as zero.
    EXPECT_EQ(GetWaypoint(WaypointCapacity), 0u);

    const MapView& view = *GetMapView();
    // The third argument, 5, comes back as the radius of the range drawn around the ghost.
    SetCursorMode(CursorModeBuildingPlacement, FourCC("BWG0"), 5, 10, 9);
    EXPECT_EQ(view.ghostShown, 1);
    EXPECT_EQ(view.ghost.rangeOn, 1);
    EXPECT_EQ(view.ghost.rangeRadius, 5);
    CancelPlacement();
    EXPECT_EQ(view.ghostShown, 0);
    EXPECT_EQ(s.cursorMode, CursorModeNone);
    // The hero placement needs the local player's hero.
    SetCursorMode(CursorModeHeroPlacement, FourCC("AHXX"), 0, 0, 0);
    EXPECT_EQ(view.ghostShown, 0);
}

TEST_F(BattleCursorModes, PointerShapes) {
    World().AddArmyType("AHXX", 0);
    // The type is taken from the end of the table, so this must directly follow the AddArmyType
    // call.
    GetTypeTablesState().armies.types.back().SetU16(ArmyField::TargetClass, 1);
    Unit* head = AddUnit("AHXX", 0, 3, 3);
    Unit* enemy = AddUnit("AHXX", 1, 10, 5);
    Unit* guarded = AddUnit("AHXX", 1, 8, 5);
    guarded->flags = 1u << 21;  // the head's target class does not reach it
    Unit* ally = AddUnit("AHXX", 2, 12, 5);
    SetSidesAllied(0, 2, true);
    Unit* carrier = AddUnit("AHXX", 0, 14, 5);
    carrier->flags = 1u << 24;
    Unit* animal = AddUnit("ACSH", 0, 16, 5);
    Unit* other = AddUnit("AHXX", 1, 18, 5);
    const battlefield_test::Point ground = Cell(20, 10);
    BattleScreenState& s = GetBattleScreenState();

    // The strip begins at its top line itself, not one below it.
    EXPECT_EQ(GetBattleCursorShape(100, s.panelStripTop, 0), CursorPanelStrip);
    const struct {
        uint16_t mode;
        int32_t shape;
    } modes[] = {{CursorModeMove, CursorMove},
                 {CursorModeAttack, CursorAttack},
                 {CursorModeWaypoints, CursorWaypoint},
                 {CursorModeScriptTarget, CursorPickTarget},
                 {CursorModeWaitingTarget, CursorPickTarget},
                 {CursorModeRallyPoint, CursorActOn},
                 {CursorModeBuildingPlacement, CursorPlain}};
    // The pointer stays over the enemy, which would give the attack shape without a mode. The
    // other shapes therefore show that a mode goes before the object under the pointer.
    SelectOnly(head);
    for (const auto& m : modes) {
        s.cursorMode = m.mode;
        EXPECT_EQ(GetBattleCursorShape(On(enemy).x, On(enemy).y, 0), m.shape) << m.mode;
    }
    // With a mode still set, the cases below would not depend on the object or the selection.
    s.cursorMode = CursorModeNone;

    const struct {
        const char* what;
        WorldObject* selected;
        battlefield_test::Point at;
        int32_t shape;
    } cases[] = {
        {"ground", head, ground, CursorMove},
        {"enemy", head, On(enemy), CursorAttack},
        {"enemy out of the head's reach", head, On(guarded), CursorActOn},
        {"ally", head, On(ally), CursorActOn},
        {"own carrier", head, On(carrier), CursorEnter},
        {"own animal", head, On(animal), CursorActOn},
        {"own unit", head, On(head), CursorActOn},
        {"no head", nullptr, ground, CursorPlain},
        {"another player's head", other, ground, CursorPlain},
    };
    // The shape depends on the selected head as well as on the target: the same ground gives the
    // move shape for an own unit and the plain one for another side's unit or no selection.
    for (const auto& c : cases) {
        if (c.selected != nullptr) {
            SelectOnly(c.selected);
        } else {
            ClearSelection();
        }
        EXPECT_EQ(GetBattleCursorShape(c.at.x, c.at.y, 0), c.shape) << c.what;
    }
    // A head that herds animals may act on them.
    SelectOnly(head);
    // The same animal gave the act-on shape before this flag was set.
    head->flags = 1u << 7;
    EXPECT_EQ(GetBattleCursorShape(On(animal).x, On(animal).y, 0), CursorEnter);
    // While the band is dragged the pointer stays plain.
    s.dragArmed = 1;
    // The band is 30 wide, and the ground under the pointer would otherwise give the move shape.
    s.dragStartX = 10;
    s.dragEndX = 40;
    EXPECT_EQ(GetBattleCursorShape(ground.x, ground.y, 0), CursorPlain);
}

TEST_F(BattleCursorModes, ClickMarkersFollowTheOption) {
    // Set before both calls, so that only orderMarkers differs between them. The first call counts
    // on that option being off.
    GetProgramOptions().options.visualEffects = 3;
    const ObjectPools& pools = *GetObjectPools();
    const uint16_t before = pools.LiveCount(PoolParticles);
    ShowMoveMarker(100, 100);
    EXPECT_EQ(pools.LiveCount(PoolParticles), before);
    GetProgramOptions().options.orderMarkers = 1;
    ShowMoveMarker(100, 100);
    EXPECT_EQ(pools.LiveCount(PoolParticles), before + 1);
}

}  // namespace
