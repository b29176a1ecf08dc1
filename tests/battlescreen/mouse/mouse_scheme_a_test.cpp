/*
 * Sends made-up presses, drags and releases to the scheme A mouse handler and checks the command
 * left in the fixture's record. A test selects a head, sets the cursor mode or other screen state
 * where it matters, then sends events; the return value tells whether there is a command to carry
 * out, and its kind tells which. The cursor mode, the armed band and the last click live in the
 * shared battle screen state between events, so the order of events within a test matters. The
 * last test calls the minimap conversion directly.
 */
#include <gtest/gtest.h>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/cursor/cursor_modes.h"
#include "battlescreen/cursor/wall_chain.h"
#include "battlescreen/mouse/mouse_schemes.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "tests/battlescreen/mouse/battlefield_fixture.h"
#include "tests/battlescreen/mouse/scheme_world.h"
#include "world/selection/selection.h"

namespace {

using battlefield_test::Point;
using battlefield_test::SchemeWorld;
using tess::bytes::FourCC;

constexpr uint8_t Ctrl = MouseFlagCtrl, Shift = MouseFlagShift, Alt = MouseFlagAlt;

using BattleMouseSchemeA = SchemeWorld;

// The rows pin down which meaning of a right press wins when several could apply. Alt beats Shift
// on the ground (24, not 21), an own hall opens even when Ctrl is held by a building head (48),
// and a modifier without a variant falls back to the plain order, as Alt on a carrier gives 39.
TEST_F(BattleMouseSchemeA, RightPressOrderTable) {
    const Point ground = Cell(26, 10);
    const struct {
        const char* what;
        // The `head` written in the rows is the fixture's unit, not this field; null stands for an
        // empty selection.
        WorldObject* head;
        Point at;
        uint8_t flags;
        // Listed apart from the kind because the two can disagree: a press in the map's first
        // column writes kind 4 and still returns false.
        bool result;
        int16_t kind;
    } rows[] = {
        {"ground", head, ground, 0, true, 4},
        {"ground, Shift", head, ground, Shift, true, 21},
        {"ground, Alt wins over Shift", head, ground, Shift | Alt, true, 24},
        {"ground, Ctrl: each at its own speed", head, ground, Ctrl, true, 33},
        {"the map's first column", head, Cell(0, 10), 0, false, 4},
        {"enemy", head, On(enemy), 0, true, 3},
        {"enemy, Shift", head, On(enemy), Shift, true, 22},
        {"enemy, Alt", head, On(enemy), Alt, true, 23},
        {"allied unit", head, On(ally), 0, false, 0},
        {"allied building", head, On(allyHall), Shift, false, 0},
        {"own unit: move to it", head, On(own), 0, true, 4},
        {"own unit, Ctrl: its script menu", head, On(own), Ctrl, true, 60},
        {"selected own unit, Ctrl", head, On(head), Ctrl, true, 61},
        {"own carrier", head, On(carrier), 0, true, 39},
        {"own carrier, Shift", head, On(carrier), Shift, true, 40},
        {"own carrier, Alt has no variant", head, On(carrier), Alt, true, 39},
        {"own animal, herding head", herder, On(animal), Alt, true, 23},
        {"own animal, other head: move to it", head, On(animal), 0, true, 4},
        {"own tower, garrisoning head", garrisoner, On(tower), 0, true, 36},
        {"own tower, garrisoning head, Alt", garrisoner, On(tower), Alt, true, 38},
        {"own tower, head that cannot garrison", head, On(tower), 0, true, 4},
        {"free work place, working head", hero, On(site), Shift, true, 30},
        {"own hall opens", head, On(hall), 0, true, 48},
        {"own hall opens with nothing selected", nullptr, On(hall), 0, true, 48},
        {"own hall, Ctrl, building head: opens first", hall, On(hall), Ctrl, true, 48},
        {"nothing selected", nullptr, ground, 0, false, 0},
        {"another player's head", enemy, ground, 0, false, 0},
        {"producing head: rally point", hall, ground, 0, true, 12},
    };
    for (const auto& r : rows) {
        Select(r.head);
        // Emptied before each press, so that kind 0 can only mean that this press named no order.
        command = BattleCommand{};
        EXPECT_EQ(Click(BattleMouseHandlerA, false, r.at, r.flags), r.result) << r.what;
        EXPECT_EQ(command.kind, r.kind) << r.what;
    }
}

// An order on a building carries the selected actor, the target and the target's cell, while a
// plain move on the ground carries the cell with a null object.
TEST_F(BattleMouseSchemeA, OrderRecordsNameTheActorTheTargetAndTheCell) {
    Select(garrisoner);
    ASSERT_TRUE(Click(BattleMouseHandlerA, false, On(tower)));
    EXPECT_EQ(command.object, garrisoner);
    EXPECT_EQ(command.target, tower);
    EXPECT_EQ(command.x, 20);
    EXPECT_EQ(command.y, 5);
    // The rally point snaps to an own fighting building under the pointer.
    Select(hall);
    ASSERT_TRUE(Click(BattleMouseHandlerA, false, {On(tower).x, On(tower).y}));
    // Still the rally order of a producing head: the tower, a fighting building through the attack
    // of 5 the fixture gives it, only lends its cell (20, 5).
    EXPECT_EQ(command.kind, 12);
    EXPECT_EQ(command.object, hall);
    EXPECT_EQ(command.x, 20);
    EXPECT_EQ(command.y, 5);
    Select(head);
    ASSERT_TRUE(Click(BattleMouseHandlerA, false, Cell(26, 10)));
    // The two orders before this one named an actor, so null here also shows that no earlier actor
    // is carried over.
    EXPECT_EQ(command.object, nullptr);
    EXPECT_EQ(command.x, 26);
    EXPECT_EQ(command.y, 10);
}

// The option byte decides which family of orders a press without Ctrl uses, and Ctrl picks the
// other one. On the ground the pair is 4 and 33: with the byte at 1 a plain click gives 4 and Ctrl
// gives 33, with 0 they change places. Attack mode does the same with 26 and 57.
TEST_F(BattleMouseSchemeA, KeepPaceByteSwapsTheFamilies) {
    Select(head);
    const Point ground = Cell(26, 10);
    const struct {
        uint8_t keepPace;
        uint16_t mode;
        // Shift and Alt choose a variant inside the family. With the byte at 0, Ctrl in attack
        // mode leads back to the family of 26 and Shift then makes it 55, the same kind the
        // minimap test expects for Shift alone.
        uint8_t flags;
        int16_t kind;
    } cases[] = {
        {1, CursorModeNone, 0, 4},
        {1, CursorModeNone, Ctrl, 33},
        {0, CursorModeNone, 0, 33},
        {0, CursorModeNone, Ctrl, 4},
        {0, CursorModeNone, Alt, 35},
        {1, CursorModeAttack, 0, 26},
        {1, CursorModeAttack, Ctrl, 57},
        {0, CursorModeAttack, 0, 57},
        {0, CursorModeAttack, Ctrl | Shift, 55},
    };
    for (const auto& c : cases) {
        GetProgramOptions().options.mouseOption = c.keepPace;
        // Set for each case, since the release that completes a click ends the cursor mode.
        GetBattleScreenState().cursorMode = c.mode;
        EXPECT_TRUE(Click(BattleMouseHandlerA, false, ground, c.flags));
        EXPECT_EQ(command.kind, c.kind) << int{c.keepPace} << " " << c.mode << " " << int{c.flags};
    }
}

// The limit holds for each axis by itself: up to 3 pixels is a click on the ground (5), 4 on
// either axis is a band (2). The offset (3, 3) is more than 4 pixels long in a straight line and
// still counts as a click.
TEST_F(BattleMouseSchemeA, ClickOrBandByThreePixels) {
    Select(head);
    const Point ground = Cell(26, 10);
    const struct {
        int dx, dy;
        int16_t kind;
    } cases[] = {{3, 3, 5}, {-3, 0, 5}, {4, 0, 2}, {0, -4, 2}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Drag(BattleMouseHandlerA, ground, {ground.x + c.dx, ground.y + c.dy}));
        EXPECT_EQ(command.kind, c.kind) << c.dx << "," << c.dy;
    }
    // The band's rectangle in map pixels; a release over the panel strip still selects.
    ASSERT_TRUE(Drag(BattleMouseHandlerA, {100, 400}, {60, 470}));
    EXPECT_EQ(command.kind, 2);
    // The drag runs from right to left, so x and x2 hold the smaller and the larger coordinate,
    // not start and end: 100 to 60 comes out as 60 and 100.
    EXPECT_EQ(command.x, 60);
    EXPECT_EQ(command.y, 400);
    EXPECT_EQ(command.x2, 100);
    EXPECT_EQ(command.y2, 470);
    // A band over one own unit is a click on it.
    const Point unit = On(own);
    ASSERT_TRUE(Drag(BattleMouseHandlerA, {unit.x - 6, unit.y - 6}, {unit.x + 6, unit.y + 6}));
    // The drag covers 12 pixels on each axis, well past the click limit, so it is the single own
    // unit inside the band that turns kind 2 into kind 1.
    EXPECT_EQ(command.kind, 1);
    EXPECT_EQ(command.object, own);
}

// Ctrl and Alt choose the filter, and Alt wins when both are held (50, not Ctrl's 49). Shift
// changes to the adding kinds 20, 51 and 52, but needs a unit at the head: with the tower or
// nothing selected it gives the plain 2.
TEST_F(BattleMouseSchemeA, BandModifiersChooseTheFilterAndAddOnlyWithAUnitHead) {
    const Point from = Cell(26, 10), to = Cell(28, 12);
    const struct {
        WorldObject* head;
        uint8_t flags;
        int16_t kind;
    } cases[] = {{head, 0, 2},      {head, Ctrl, 49},         {head, Alt | Ctrl, 50},
                 {head, Shift, 20}, {head, Shift | Ctrl, 51}, {head, Shift | Alt, 52},
                 {tower, Shift, 2}, {nullptr, Shift, 2}};
    for (const auto& c : cases) {
        Select(c.head);
        EXPECT_TRUE(Drag(BattleMouseHandlerA, from, to, c.flags));
        EXPECT_EQ(command.kind, c.kind) << int{c.flags};
    }
}

// A second click on the same own unit is a double click while the tick counter is below 8: at 7 it
// gives kind 15, at 8 a plain select again. The test writes the counter by hand instead of letting
// time pass.
TEST_F(BattleMouseSchemeA, DoubleClickWithinEightTicks) {
    BattleScreenState& s = GetBattleScreenState();
    Select(head);
    ASSERT_TRUE(Click(BattleMouseHandlerA, true, On(own)));
    EXPECT_EQ(command.kind, 1);
    EXPECT_EQ(s.lastClickedObject, own);
    s.clickTicks = 7;
    ASSERT_TRUE(Click(BattleMouseHandlerA, true, On(own)));
    EXPECT_EQ(command.kind, 15);
    // The type to select goes into the screen state, while the command carries a rectangle exactly
    // one view wide.
    EXPECT_EQ(s.doubleClickTypeCode, FourCC("AHXX"));
    EXPECT_EQ(command.x2 - command.x, GetMapView()->viewWidth);
    // A third click is no second double click.
    ASSERT_TRUE(Click(BattleMouseHandlerA, true, On(own)));
    EXPECT_EQ(command.kind, 1);
    s.clickTicks = 8;
    ASSERT_TRUE(Click(BattleMouseHandlerA, true, On(own)));
    EXPECT_EQ(command.kind, 1);
    // Shift with a unit head toggles instead; Ctrl and Alt change nothing in a click.
    ASSERT_TRUE(Click(BattleMouseHandlerA, true, On(carrier), Shift));
    EXPECT_EQ(command.kind, 19);
    ASSERT_TRUE(Click(BattleMouseHandlerA, true, On(animal), Ctrl | Alt));
    EXPECT_EQ(command.kind, 1);
    // Another player's unit clicked in between keeps the unit remembered.
    ASSERT_TRUE(Click(BattleMouseHandlerA, true, On(own)));
    ASSERT_TRUE(Click(BattleMouseHandlerA, true, On(enemy)));
    EXPECT_EQ(command.kind, 1);
    EXPECT_EQ(command.object, enemy);
    ASSERT_TRUE(Click(BattleMouseHandlerA, true, On(own)));
    EXPECT_EQ(command.kind, 15);
}

// A left release has a meaning only after a press has armed the band. The stale start point (10,
// 10) lies far from the release, so a handler that looked at the points alone would report a band
// here.
TEST_F(BattleMouseSchemeA, ReleasesWithoutAnArmedBandAndHeldEventsGiveNothing) {
    BattleScreenState& s = GetBattleScreenState();
    Select(head);
    // The last band's points are not used again.
    s.dragStartX = 10;
    s.dragStartY = 10;
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventRelease, true, Cell(20, 10)));
    EXPECT_EQ(command.kind, 0);
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventHeld, true, Cell(20, 10)));
    // A right release ends an armed band without a command.
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventPress, true, Cell(20, 10)));
    // The press only arms the band and returns false; the drag is the first event with a command,
    // kind 11, and marks the band as moved.
    EXPECT_TRUE(Event(BattleMouseHandlerA, MouseEventDrag, true, Cell(22, 12)));
    EXPECT_EQ(command.kind, 11);
    EXPECT_EQ(s.dragMoved, 1);
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventRelease, false, Cell(22, 12)));
    // Both flags must fall together, or a later left release would still find this band and finish
    // it.
    EXPECT_EQ(s.dragArmed, 0);
    EXPECT_EQ(s.dragMoved, 0);
}

// In a cursor mode a press gives that mode's order or none; it does not fall back to its normal
// meaning. Move mode over an enemy therefore gives nothing, where a plain right click would
// attack.
TEST_F(BattleMouseSchemeA, CursorModePresses) {
    BattleScreenState& s = GetBattleScreenState();
    const Point ground = Cell(26, 10);
    const struct {
        const char* what;
        uint16_t mode;
        WorldObject* head;
        Point at;
        uint8_t flags;
        // Both buttons appear because a mode's order is not tied to the left one: the ground
        // attack with Alt and the waiting units' target are given with the right.
        bool left;
        bool result;
        // Without a local hero the placement writes kind 17 but returns false, so a caller has to
        // go by the result and not by the kind.
        int16_t kind;
    } rows[] = {
        {"move on the ground", CursorModeMove, head, ground, 0, true, true, 4},
        {"move onto an object", CursorModeMove, head, On(enemy), 0, true, false, 0},
        {"attack an object, Shift kept out", CursorModeAttack, head, On(own), Shift, true, true, 3},
        {"attack the ground, Alt", CursorModeAttack, head, ground, Alt, false, true, 56},
        {"attack with another player's head", CursorModeAttack, enemy, ground, 0, true, false, 0},
        {"script target", CursorModeScriptTarget, head, On(enemy), 0, true, true, 32},
        {"script target on the ground", CursorModeScriptTarget, head, ground, 0, true, false, 0},
        {"waiting units' target", CursorModeWaitingTarget, head, On(enemy), 0, false, true, 62},
        {"rally point", CursorModeRallyPoint, hall, ground, 0, true, true, 12},
        {"hero placement without a hero", CursorModeHeroPlacement, head, ground, 0, true, false,
         17},
        {"an unknown mode", 3, head, ground, 0, true, false, 0},
    };
    for (const auto& r : rows) {
        Select(r.head);
        s.cursorMode = r.mode;
        EXPECT_EQ(Event(BattleMouseHandlerA, MouseEventPress, r.left, r.at, r.flags), r.result)
            << r.what;
        EXPECT_EQ(command.kind, r.kind) << r.what;
        // The release after it ends the mode.
        s.dragArmed = 0;
        EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventRelease, r.left, r.at, r.flags));
        // Holds after refused presses too, the unknown mode 3 included, so a press that gave no
        // order does not leave the player stuck in the mode.
        EXPECT_EQ(s.cursorMode, CursorModeNone) << r.what;
    }
}

// With Shift a press queues a point (14) and the mode outlives the release. Once 15 points are
// counted, the same press gives 13, the kind a press without Shift gives on the minimap, and the
// release ends the mode although Shift is still held.
TEST_F(BattleMouseSchemeA, WaypointsQueueWithShiftUntilFifteen) {
    BattleScreenState& s = GetBattleScreenState();
    Select(head);
    s.cursorMode = CursorModeWaypoints;
    ASSERT_TRUE(Event(BattleMouseHandlerA, MouseEventPress, true, Cell(26, 10), Shift));
    EXPECT_EQ(command.kind, 14);
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventRelease, true, Cell(26, 10), Shift));
    EXPECT_EQ(s.cursorMode, CursorModeWaypoints);  // kept once
    // The full count is written directly instead of being built up by fifteen presses.
    s.waypointCount = 15;
    ASSERT_TRUE(Event(BattleMouseHandlerA, MouseEventPress, true, Cell(26, 10), Shift));
    EXPECT_EQ(command.kind, 13);
    EXPECT_EQ(command.object, head);
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventRelease, true, Cell(26, 10), Shift));
    EXPECT_EQ(s.cursorMode, CursorModeNone);
}

// Without Shift, a press with a wall code starts a chain. The drags extend it and return no
// command, and the release gives one command, 45, for the whole chain.
TEST_F(BattleMouseSchemeA, WallChainFromPressToRelease) {
    BattleScreenState& s = GetBattleScreenState();
    World().AddBuildingType("BWG0", 1, 1);
    LayPlain();
    Select(head);
    s.cursorMode = CursorModeBuildingPlacement;
    s.placementCode = FourCC("BWG0");
    // A wall code with Shift places one piece and starts no chain.
    ASSERT_TRUE(Event(BattleMouseHandlerA, MouseEventPress, true, Cell(5, 10), Shift));
    EXPECT_EQ(command.kind, 28);
    EXPECT_FALSE(IsWallChainActive());
    Event(BattleMouseHandlerA, MouseEventRelease, true, Cell(5, 10), Shift);

    // Set again so that the chain starts in placement mode, whatever the release with Shift left
    // behind.
    s.cursorMode = CursorModeBuildingPlacement;
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventPress, true, Cell(5, 10)));
    ASSERT_TRUE(IsWallChainActive());
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventDrag, true, Cell(7, 10)));
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventDrag, true, Cell(9, 11)));
    EXPECT_EQ(s.dragArmed, 0);  // the band stays out of it
    ASSERT_TRUE(Event(BattleMouseHandlerA, MouseEventRelease, true, Cell(9, 11)));
    EXPECT_EQ(command.kind, 45);
    EXPECT_EQ(command.object, head);
    // The drag spans columns 5 to 9, yet the chain through (5, 10), (7, 10) and (9, 11) counts
    // three pieces to build, not five.
    EXPECT_EQ(s.wallChainBuildCount, 3);
    EXPECT_FALSE(IsWallChainActive());
    EXPECT_EQ(s.cursorMode, CursorModeNone);

    // A right press abandons the chain and the placement.
    s.cursorMode = CursorModeBuildingPlacement;
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventPress, true, Cell(5, 10)));
    // Returns false because cancelling is no command; chain, pieces and mode are gone at the
    // press, without waiting for a release.
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventPress, false, Cell(7, 10)));
    EXPECT_FALSE(IsWallChainActive());
    EXPECT_EQ(GetWallChainCount(), 0);
    EXPECT_EQ(s.cursorMode, CursorModeNone);
}

TEST_F(BattleMouseSchemeA, HeroPlacementAndTheRightButtonThatCancelsPlacements) {
    BattleScreenState& s = GetBattleScreenState();
    World().AddArmyType("AHXX", 0);
    LayPlain();
    // The placement takes its actor from here and not from the selection: `head` is selected
    // below, and the command must still name `hero`.
    battlefield_test::GetFakes().localHero = hero;
    Select(head);
    s.placementCode = FourCC("AHXX");
    s.cursorMode = CursorModeHeroPlacement;
    ASSERT_TRUE(Event(BattleMouseHandlerA, MouseEventPress, true, Cell(26, 10)));
    EXPECT_EQ(command.kind, 17);
    EXPECT_EQ(command.object, hero);
    EXPECT_EQ(command.x, 26);
    EXPECT_EQ(s.cursorMode, CursorModeHeroPlacement);  // until the release
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventRelease, true, Cell(26, 10)));
    EXPECT_EQ(s.cursorMode, CursorModeNone);
    // The right button ends either placement at the press, the ghost gone.
    for (const uint16_t mode : {CursorModeHeroPlacement, CursorModeBuildingPlacement}) {
        s.cursorMode = mode;
        // Shown by hand for each mode, so that the 0 checked below proves that the press hid it.
        GetMapView()->ghostShown = 1;
        EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventPress, false, Cell(26, 10)));
        EXPECT_EQ(s.cursorMode, CursorModeNone) << mode;
        EXPECT_EQ(GetMapView()->ghostShown, 0) << mode;
    }
}

// The building belongs to player 1, so it is an ordinary enemy target until the quest setting is
// on. Alt stays held for the hero's second click to show that the visit (54) goes before Alt's
// attack variant (23).
TEST_F(BattleMouseSchemeA, QuestBuildingsAreVisitedByTheHeroWhileQuestsAreOn) {
    Building* quests = AddBuilding("BKXX", 1, 26, 14);
    quests->questFlag = 1;
    Select(hero);
    ASSERT_TRUE(Click(BattleMouseHandlerA, false, On(quests), Alt));
    EXPECT_EQ(command.kind, 23);  // quests off: attacked like any other building
    battlefield_test::GetFakes().questSettingOn = true;
    ASSERT_TRUE(Click(BattleMouseHandlerA, false, On(quests), Alt));
    EXPECT_EQ(command.kind, 54);
    Select(head);  // not a hero
    ASSERT_TRUE(Click(BattleMouseHandlerA, false, On(quests)));
    // Quests are still on here, so it is the missing hero flag alone that makes this a plain
    // attack.
    EXPECT_EQ(command.kind, 3);
}

// On the minimap an accepted press ends the mode by itself, with no release needed. Shift keeps
// the attack and waypoint modes for the next press but not the move mode, and a refused press
// leaves the mode as it was.
TEST_F(BattleMouseSchemeA, MinimapPressPerCursorMode) {
    BattleScreenState& s = GetBattleScreenState();
    const Point minimap{battlefield_test::MinimapLeft + 64, battlefield_test::MinimapTop + 32};
    Select(head);
    // Scheme A orders with the right button only.
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventPress, true, minimap));
    const struct {
        uint16_t mode;
        uint8_t flags;
        bool result;
        int16_t kind;
        uint16_t modeAfter;
    } cases[] = {
        {CursorModeNone, 0, true, 4, CursorModeNone},
        {CursorModeMove, Shift, true, 21, CursorModeNone},
        {CursorModeAttack, 0, true, 26, CursorModeNone},
        {CursorModeAttack, Shift, true, 55, CursorModeAttack},
        {CursorModeWaypoints, Shift, true, 14, CursorModeWaypoints},
        {CursorModeWaypoints, 0, true, 13, CursorModeNone},
        {CursorModeScriptTarget, 0, false, 0, CursorModeScriptTarget},
    };
    for (const auto& c : cases) {
        s.cursorMode = c.mode;
        EXPECT_EQ(Event(BattleMouseHandlerA, MouseEventPress, false, minimap, c.flags), c.result);
        EXPECT_EQ(command.kind, c.kind) << c.mode;
        EXPECT_EQ(s.cursorMode, c.modeAfter) << c.mode;
        if (c.result) {
            // Four minimap pixels make one cell on the fixture's map, so the offset (64, 32) is
            // cell (16, 8).
            EXPECT_EQ(command.x, 16);
            EXPECT_EQ(command.y, 8);
        }
    }
    // Outside the minimap, or with a building head, no order.
    s.cursorMode = CursorModeNone;
    // The head could still order a move on battlefield ground, so this point has to lie outside
    // both the minimap and the field.
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventPress, false, {500, 500}));
    Select(tower);
    EXPECT_FALSE(Event(BattleMouseHandlerA, MouseEventPress, false, minimap));
}

// The 128 pixels of a minimap side cover the whole map side, whatever its length: 127 * 32 / 128
// gives 31 and 127 * 16 / 128 gives 15, both rounded down. With the width's scale for both axes, y
// would be 31 on a map only 16 cells high.
TEST_F(BattleMouseSchemeA, MinimapScalesEachAxisByItsOwnSide) {
    MapView& view = *GetMapView();
    view.mapWidth = 32;
    view.mapHeight = 16;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(MinimapPointToCell(battlefield_test::MinimapLeft + 127,
                                   battlefield_test::MinimapTop + 127, x, y));
    EXPECT_EQ(x, 31);
    EXPECT_EQ(y, 15);
    // Valid offsets run from 0 to 127, so 128 and -1 are the nearest misses on either side.
    EXPECT_FALSE(MinimapPointToCell(battlefield_test::MinimapLeft + 128,
                                    battlefield_test::MinimapTop, x, y));
    EXPECT_FALSE(
        MinimapPointToCell(battlefield_test::MinimapLeft - 1, battlefield_test::MinimapTop, x, y));
}

}  // namespace
