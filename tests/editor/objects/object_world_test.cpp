// The editor's object tools on a blank map of the sample install: presses of the unit, building
// and feature tools place and remove objects, the property handling names and moves them, and a
// scenario saved with units, buildings, features and a changed army type is read back by the
// game's scenario reader with all of it, the values, ranks and orders the designer gave its units
// included. Over the sample interface (without a display): the units page's orders tool and the
// naming button's limit of nine named objects.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "editor/files/editor_scenarios.h"
#include "editor/files/file_state.h"
#include "editor/mode/editor_state.h"
#include "editor/objects/object_rules.h"
#include "editor/objects/object_values.h"
#include "editor/objects/object_windows.h"
#include "editor/objects/unit_orders.h"
#include "editor/pages/page_handlers.h"
#include "editor/pages/page_switch.h"
#include "editor/screen/map_tools.h"
#include "editor/unitpages/type_statistics.h"
#include "interface/interface_system.h"
#include "interface/interface_types.h"
#include "map/cursor/placement_ghost.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "sample/interface/sample_interface.h"
#include "scenario/files/scenario_load.h"
#include "terrain/grid/view_frame.h"
#include "tests/interface/interface_fixture.h"
#include "tests/scenario/battle_fixture.h"
#include "world/buildings/building.h"
#include "world/objects/object_pools.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/feature_types.h"
#include "world/types/type_records.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"
#include "worldmessages/object_creation.h"

namespace {

using tess::bytes::FourCC;
namespace ep = editor_page;
namespace eu = editor_unit;

class EditorObjects : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (IsSkipped()) return;
        ResetEditorFileState();
        ResetEditorState();
        CollectScenarioHeader(true, "Objects", "EdObjects", true);
        ASSERT_TRUE(StartBlankEditorWorld());
        EditorState& s = GetEditorState();
        s.modalOpen = 0;
        s.placeOwner = EditorOwnerNotChosen;
        s.unitPlaceTicks = s.buildingPlaceTicks = 100;
    }
    // A press of the tool at the centre of a cell (the view stands at the map's origin).
    static InterfaceEvent PressAt(int cellX, int cellY, uint32_t flags = EventLeft) {
        InterfaceEvent e;
        e.code = ev::Press;
        CellToViewPixel(GetMapView(), cellX, cellY, e.x, e.y);
        e.x += 16;
        e.y += 12;
        e.flags = flags;
        return e;
    }
    static int16_t ArmyIndex(const char* code) {
        const ArmyTables& t = GetTypeTablesState().armies;
        for (size_t i = 0; i < t.types.size(); ++i)
            if (t.types[i].Code() == FourCC(code)) return static_cast<int16_t>(i);
        return -1;
    }
    static int16_t BuildingIndex(const char* code) {
        const BuildingTables& t = GetTypeTablesState().buildings;
        for (size_t i = 0; i < t.types.size(); ++i)
            if (t.types[i].Code() == FourCC(code)) return static_cast<int16_t>(i);
        return -1;
    }
    // The objects standing on the map, by kind.
    template <typename T>
    static std::vector<T*> Placed(uint16_t kind) {
        std::vector<T*> out;
        const SpriteManager* m = GetSpriteManager();
        for (int row = 0; m != nullptr && row < m->GetRowCount(); ++row) {
            for (MapSprite* s = m->GetRowSprites(row); s != nullptr; s = s->rowNext)
                if (s->owner != nullptr && s->owner->GetKind() == kind)
                    out.push_back(static_cast<T*>(s->owner));
        }
        return out;
    }
    static void PlaceUnitAt(const char* code, int cellX, int cellY) {
        EditorState& s = GetEditorState();
        s.page = ep::Units;
        s.toolMode = object_tool::Place;
        s.selectedUnitType = ArmyIndex(code);
        s.unitPlaceTicks = 100;
        PlaceUnitClick(PressAt(cellX, cellY));
    }
    static void PlaceBuildingAt(const char* code, int cellX, int cellY) {
        EditorState& s = GetEditorState();
        s.page = ep::Buildings;
        s.toolMode = object_tool::Place;
        s.selectedBuildingType = BuildingIndex(code);
        s.buildingPlaceTicks = 100;
        PlaceBuildingClick(PressAt(cellX, cellY));
    }
};

TEST_F(EditorObjects, PlacedUnitsAndBuildingsTakeTheOwnerAndTheThrottles) {
    ASSERT_GE(ArmyIndex("AHSX"), 0);
    PlaceUnitAt("AHSX", 10, 10);
    auto units = Placed<Unit>(ObjectKindUnitValue);
    ASSERT_EQ(units.size(), 1u);
    // The first unit sets the owner that was not chosen to the neutral side.
    EXPECT_EQ(GetEditorState().placeOwner, 6);
    EXPECT_EQ(units[0]->owner, 6);
    EXPECT_EQ(units[0]->record.I16(eu::Owner), 6);
    EXPECT_EQ(units[0]->record.I16(eu::OrderKind), 2);
    EXPECT_EQ(units[0]->sprite->cellX, 10);
    EXPECT_EQ(units[0]->sprite->cellY, 10);

    // A second press within two ticks places nothing; after them it does, for the chosen owner.
    GetEditorState().placeOwner = 0;
    GetEditorState().unitPlaceTicks = 1;
    PlaceUnitClick(PressAt(14, 10));
    EXPECT_EQ(Placed<Unit>(ObjectKindUnitValue).size(), 1u);
    GetEditorState().unitPlaceTicks = 2;
    PlaceUnitClick(PressAt(14, 10));
    units = Placed<Unit>(ObjectKindUnitValue);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(GetEditorState().unitPlaceTicks, 0);

    // Buildings wait three ticks.
    ASSERT_GE(BuildingIndex("BKHX"), 0);
    PlaceBuildingAt("BKHX", 30, 30);
    GetEditorState().buildingPlaceTicks = 2;
    PlaceBuildingClick(PressAt(40, 30));
    auto buildings = Placed<Building>(ObjectKindBuildingValue);
    ASSERT_EQ(buildings.size(), 1u);
    EXPECT_EQ(buildings[0]->owner, 0);
    EXPECT_EQ(tess::bytes::LoadU16(buildings[0]->record.bytes.data() + editor_building::Owner), 0);

    // A press on an occupied cell is refused.
    PlaceBuildingAt("BKHX", 30, 30);
    EXPECT_EQ(Placed<Building>(ObjectKindBuildingValue).size(), 1u);
}

TEST_F(EditorObjects, RemovingTakesOnlyThePagesKindAndRecountsNames) {
    PlaceUnitAt("AHSX", 10, 10);
    PlaceUnitAt("AHSX", 16, 10);
    PlaceBuildingAt("BKHX", 30, 30);
    auto units = Placed<Unit>(ObjectKindUnitValue);
    ASSERT_EQ(units.size(), 2u);
    Unit* named = units[0]->sprite->cellX == 10 ? units[0] : units[1];
    StoreUnitName(named->record, "Aldric", "1", "0");
    RecountNamedObjects();
    EXPECT_EQ(GetEditorState().namedObjectCount, 1);

    // The units page's remove tool leaves a building alone.
    EditorState& s = GetEditorState();
    s.page = ep::Units;
    s.toolMode = object_tool::Remove;
    const Building* keep = Placed<Building>(ObjectKindBuildingValue)[0];
    PlaceUnitClick(PressAt(keep->sprite->cellX, keep->sprite->cellY));
    EXPECT_EQ(Placed<Building>(ObjectKindBuildingValue).size(), 1u);

    // Removing the unnamed unit keeps the count, removing the named one lowers it.
    PlaceUnitClick(PressAt(16, 10));
    EXPECT_EQ(Placed<Unit>(ObjectKindUnitValue).size(), 1u);
    EXPECT_EQ(s.namedObjectCount, 1);
    PlaceUnitClick(PressAt(10, 10));
    EXPECT_TRUE(Placed<Unit>(ObjectKindUnitValue).empty());
    EXPECT_EQ(s.namedObjectCount, 0);
}

TEST_F(EditorObjects, ASelectedUnitMovesToARightPressOnOpenGround) {
    PlaceUnitAt("AHSX", 10, 10);
    Unit* unit = Placed<Unit>(ObjectKindUnitValue)[0];
    EditorState& s = GetEditorState();
    s.toolMode = object_tool::Select;
    unit->SelectObject(0);
    PlaceUnitClick(PressAt(20, 12, EventRight));
    EXPECT_EQ(unit->sprite->cellX, 20);
    EXPECT_EQ(unit->sprite->cellY, 12);
    // On the buildings page a selected unit stays.
    s.page = ep::Buildings;
    PlaceBuildingClick(PressAt(25, 12, EventRight));
    EXPECT_EQ(unit->sprite->cellX, 20);
    ClearSelection();
}

TEST_F(EditorObjects, AFeatureDragPaintsFromItsTenthStepAndARightPressPaintsExactly) {
    // The sample's first palette list has rows 0 and 1, of the group that varies among rows
    // 0-3, 6, 7, 9-12, 15 and 16: a left drag paints only those of them that exist.
    EditorState& s = GetEditorState();
    s.page = ep::Features;
    s.toolMode = object_tool::Place;
    s.category = 0;
    ASSERT_GE(GetFeatureListCount(0), 2);
    s.selectedFeatureType = 1;
    const uint32_t rowCodes[2] = {GetFeatureCode(GetFeatureListEntry(0, 0)),
                                  GetFeatureCode(GetFeatureListEntry(0, 1))};
    // The screen counts every drag step and hold before the tool sees it.
    auto drag = [&](int cellX, int cellY, uint32_t button) {
        ++s.featureDragEvents;
        InterfaceEvent e = PressAt(cellX, cellY, button);
        e.code = ev::HeldMove;
        PlaceFeatureClick(e);
    };
    for (const uint32_t button : {EventRight, EventLeft}) {
        for (Feature* f : Placed<Feature>(ObjectKindFeature)) DestroySpriteOwner(f->sprite);
        const int row = button == EventRight ? 2 : 30;
        PlaceFeatureClick(PressAt(2, row, button));
        ASSERT_EQ(Placed<Feature>(ObjectKindFeature).size(), 1u);
        for (int step = 1; step <= 9; ++step) drag(2 + 3 * step, row, button);
        EXPECT_EQ(Placed<Feature>(ObjectKindFeature).size(), 1u) << "before the tenth step";
        drag(40, row, button);
        if (button == EventRight) {
            EXPECT_EQ(Placed<Feature>(ObjectKindFeature).size(), 2u) << "at the tenth step";
        }
        for (int step = 11; step < 40; ++step)
            drag(2 + 3 * ((step - 11) % 20), row + 6 + 6 * ((step - 11) / 20), button);
        std::set<uint32_t> codes;
        for (const Feature* f : Placed<Feature>(ObjectKindFeature)) codes.insert(f->sprite->code);
        if (button == EventRight) {
            EXPECT_EQ(Placed<Feature>(ObjectKindFeature).size(), 31u);
            EXPECT_EQ(codes, (std::set<uint32_t>{rowCodes[1]}));
        } else {
            EXPECT_GT(Placed<Feature>(ObjectKindFeature).size(), 1u);
            for (const uint32_t code : codes)
                EXPECT_TRUE(code == rowCodes[0] || code == rowCodes[1]) << code;
        }
    }
}

TEST_F(EditorObjects, AScenarioWithObjectsAndAChangedTypeReadsBack) {
    PlaceUnitAt("AHSX", 10, 10);
    GetEditorState().placeOwner = 1;
    PlaceUnitAt("AHKX", 12, 20);
    GetEditorState().placeOwner = 0;
    PlaceBuildingAt("BKHX", 30, 30);
    GetEditorState().placeOwner = 1;
    PlaceBuildingAt("BKHX", 50, 40);
    // A feature of the first palette list, pressed on.
    {
        EditorState& s = GetEditorState();
        s.page = ep::Features;
        s.toolMode = object_tool::Place;
        s.category = 0;
        s.selectedFeatureType = 0;
        PlaceFeatureClick(PressAt(5, 50));
    }
    ASSERT_EQ(Placed<Feature>(ObjectKindFeature).size(), 1u);
    for (Unit* u : Placed<Unit>(ObjectKindUnitValue)) {
        if (u->sprite->cellX == 12) {
            StoreUnitName(u->record, "Brennor", "2", "50");
            StoreUnitOrders(u->record, 3, "Scout");
        }
    }
    // One army type changed for this scenario.
    std::string entries[TypeDialogEntries];
    ASSERT_GE(ArmyIndex("AHKX"), 0);
    ArmyTypeRecord& knight = GetTypeTablesState().armies.types[ArmyIndex("AHKX")];
    for (int k = 0; k < TypeDialogEntries; ++k) entries[k] = "7";
    entries[3] = "321";
    const ArmyTypeRecord shipped = knight;
    KeepStockArmyType(static_cast<size_t>(ArmyIndex("AHKX")));  // as the type window does
    StoreArmyTypeDialog(knight, entries, "Iron Knight", 2, 1);

    CollectScenarioHeader(false, {}, {});
    ASSERT_EQ(WriteEditorScenario(), 1);
    const std::vector<uint8_t> file = ReadFileBytes(UserScenario("EdObjects"));
    int customised = 0;
    for (size_t at = 0; at + 4 <= file.size(); ++at)
        if (tess::bytes::LoadU32(file.data() + at) == FourCC("GAMH")) ++customised;
    EXPECT_EQ(customised, 1);

    // The game's reader: its new world starts from the shipped types, then takes the scenario's.
    FreeBattleWorld(true);
    ASSERT_EQ(LoadScenarioFile("EdObjects", 1, 0), 0) << GetScenarioLoadError();
    EXPECT_EQ(GetScenarioLoadError(), "");
    EXPECT_EQ(GetTypeTablesState().armies.types[ArmyIndex("AHKX")].I16(36), 321);
    EXPECT_EQ(GetTypeTablesState().armies.types[ArmyIndex("AHKX")].Text(6, 22), "Iron Knight");
    const auto units = Placed<Unit>(ObjectKindUnitValue);
    ASSERT_EQ(units.size(), 2u);
    const Unit* brennor = units[0]->sprite->cellX == 12 ? units[0] : units[1];
    EXPECT_EQ(brennor->sprite->cellY, 20);
    EXPECT_EQ(brennor->owner, 1);
    EXPECT_EQ(brennor->record.Name(), "Brennor");
    EXPECT_EQ(brennor->record.U8(eu::Named), 1);
    EXPECT_EQ(OrderNameOf(brennor->record), "Scout");
    EXPECT_EQ(brennor->record.I16(eu::OrderKind), 3);
    const auto buildings = Placed<Building>(ObjectKindBuildingValue);
    ASSERT_EQ(buildings.size(), 2u);
    std::set<int16_t> owners;
    for (const Building* b : buildings) owners.insert(b->owner);
    EXPECT_EQ(owners, (std::set<int16_t>{0, 1}));
    EXPECT_EQ(Placed<Feature>(ObjectKindFeature).size(), 1u);

    // In a game the named unit keeps its record; the other is made from its army type.
    FreeBattleWorld(true);
    ASSERT_TRUE(CreateBattleWorld(64, 64, 1));
    ASSERT_EQ(LoadScenarioFile("EdObjects", 0, 0), 0) << GetScenarioLoadError();
    CreatePendingObjects();
    const auto played = Placed<Unit>(ObjectKindUnitValue);
    ASSERT_EQ(played.size(), 2u);
    for (const Unit* u : played) {
        const bool named = u->sprite->cellX == 12;
        EXPECT_EQ(u->record.Name(), named ? "Brennor" : "") << u->sprite->cellX;
        EXPECT_EQ(u->record.I16(eu::OrderKind), named ? 3 : 2);
        // The order name's bytes are where the battle keeps the unit's reach bonus and size:
        // "Scout" would give it a reach of over a hundred cells.
        EXPECT_EQ(u->record.U8(unit_record::ReachBonus), 0);
        EXPECT_EQ(u->owner, named ? 1 : 6);
    }

    // The next battle world, of another scenario or a random map, has the shipped types again.
    FreeBattleWorld(true);
    ASSERT_TRUE(CreateBattleWorld(64, 64, 1));
    EXPECT_EQ(GetTypeTablesState().armies.types[ArmyIndex("AHKX")].bytes, shipped.bytes);
}

TEST_F(EditorObjects, ValuesRanksAndOrdersTheDesignerGaveUnitsReachTheBattle) {
    // Five unnamed units and a named one, in a row.
    for (int k = 0; k < 6; ++k) PlaceUnitAt("AHSX", 8 + 4 * k, 10);
    std::map<int, Unit*> at;
    for (Unit* u : Placed<Unit>(ObjectKindUnitValue)) at[u->sprite->cellX] = u;
    ASSERT_EQ(at.size(), 6u);
    std::string entries[UnitValueEntries];
    for (int k = 0; k < UnitValueEntries; ++k) entries[k] = "5";
    entries[0] = "77";  // the combat value
    // 8: values stored by the values window, and orders.
    StoreUnitValues(at[8]->record, entries, "40", 2, 1);
    StoreUnitOrders(at[8]->record, 0, "Defend Hero");
    // 12: orders and a rank only; its values stay the army type's.
    StoreUnitOrders(at[12]->record, 3, "Scout");
    at[12]->record.SetI16(unit_record::Rank, 2);
    // 16: a record as the sample scenarios write it (no editor marks) with a value of its own
    // that was never stored by the values window: it is rebuilt from the type as it always was.
    at[16]->record.SetU8(eu::Created, 0);
    at[16]->record.SetU8(eu::ValuesUnedited, 0);
    at[16]->record.SetI16(eu::FiveValues, 77);
    // 20: such a record whose values the designer then stored: they are the designer's.
    at[20]->record.SetU8(eu::Created, 0);
    at[20]->record.SetU8(eu::ValuesUnedited, 0);
    StoreUnitValues(at[20]->record, entries, "40", 2, 1);
    // 24: untouched. 28: named, with the orders window's first name.
    StoreUnitName(at[28]->record, "Aldric", "3", "0");
    StoreUnitOrders(at[28]->record, 1, "Defend Hero");
    CollectScenarioHeader(false, {}, {});
    ASSERT_EQ(WriteEditorScenario(), 1);

    FreeBattleWorld(true);
    ASSERT_TRUE(CreateBattleWorld(64, 64, 1));
    ASSERT_EQ(LoadScenarioFile("EdObjects", 0, 0), 0) << GetScenarioLoadError();
    CreatePendingObjects();
    std::map<int, const Unit*> played;
    for (const Unit* u : Placed<Unit>(ObjectKindUnitValue)) played[u->sprite->cellX] = u;
    ASSERT_EQ(played.size(), 6u);
    ASSERT_GE(ArmyIndex("AHSX"), 0);
    const int16_t typeCombat =
        GetTypeTablesState().armies.types[ArmyIndex("AHSX")].I16(ArmyField::CombatValue);
    ASSERT_NE(typeCombat, 77);
    struct Expected {
        int cellX;
        int16_t combat, hitPoints, orderKind, rank;
        const char* name;
    };
    const Expected cases[] = {
        {8, 77, 40, 0, 0, ""},          {12, typeCombat, -1, 3, 2, ""},
        {16, typeCombat, -1, 2, 0, ""}, {20, 77, 40, 2, 0, ""},
        {24, typeCombat, -1, 2, 0, ""}, {28, typeCombat, -1, 1, 3, "Aldric"},
    };
    for (const Expected& c : cases) {
        const Unit* u = played[c.cellX];
        ASSERT_NE(u, nullptr) << c.cellX;
        EXPECT_EQ(u->record.I16(eu::FiveValues), c.combat) << c.cellX;
        if (c.hitPoints >= 0) EXPECT_EQ(u->record.I16(eu::HitPoints), c.hitPoints) << c.cellX;
        EXPECT_EQ(u->record.I16(eu::OrderKind), c.orderKind) << c.cellX;
        EXPECT_EQ(u->record.I16(unit_record::Rank), c.rank) << c.cellX;
        EXPECT_EQ(u->record.Name(), c.name) << c.cellX;
        // No letter of an order name lands in the battle's own state of the unit.
        EXPECT_EQ(u->record.U8(unit_record::ReachBonus), 0) << c.cellX;
        EXPECT_EQ(u->record.U8(unit_record::Size), 0) << c.cellX;
        EXPECT_EQ(u->record.I16(unit_record::Condition), 0) << c.cellX;
    }
}

// The editor's windows of the sample interface, without a display.
class EditorObjectWindows : public EditorObjects {
protected:
    void SetUp() override {
        EditorObjects::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(CreateInterfaceSystem());
        InterfaceTables tables;
        InterfaceLoadError error;
        ASSERT_TRUE(BuildTables(SampleInterface(), tables, error)) << error.detail;
        ASSERT_TRUE(GetInterfaceSystem()->InitWithTables(std::move(tables), nullptr));
        GetEditorState().mapOpen = 1;
    }
    void TearDown() override {
        DeleteInterfaceSystem();
        EditorObjects::TearDown();
    }
    static InterfaceSystem& Ui() { return *GetInterfaceSystem(); }
    static void Send(int32_t (*handler)(InterfaceEvent*), uint32_t code, int32_t control,
                     int32_t value = 0) {
        InterfaceEvent e;
        e.code = code;
        e.controlId = control;
        e.value = value;
        handler(&e);
    }
    static std::string Caption(int32_t window, int32_t control, int32_t instance) {
        const ControlInstance* c = Ui().FindControl(window, control, instance);
        return c != nullptr ? c->buffer : std::string("(none)");
    }
    static size_t Rows(int32_t window, int32_t list) {
        const ControlInstance* c = Ui().FindControl(window, list, 0);
        return c != nullptr ? c->rows.size() : 999;
    }
};

// The picture of the last object chosen does not follow the pointer onto another page.
TEST_F(EditorObjectWindows, EveryPageOpensWithoutThePlacementGhost) {
    EditorState& s = GetEditorState();
    s.mapOpen = 1;
    ScenarioEditorPage(ep::Units, true);
    for (const int16_t page :
         {ep::Terrain, ep::Sites, ep::Buildings, ep::Events, ep::Features, ep::Rules, ep::Players,
          ep::StartPositions, ep::File, ep::Items, ep::Units}) {
        SetPlacementGhost(GetMapView(), 1, FourCC("AHSX"), 3, 0, 6);
        ASSERT_EQ(GetMapView()->ghostShown, 1);
        ScenarioEditorPage(page, false);
        ASSERT_EQ(s.page, page);
        EXPECT_EQ(GetMapView()->ghostShown, 0) << "page " << page;
    }
}

TEST_F(EditorObjectWindows, TheUnitsPagesFourthToolOpensTheOrdersWindowOnAUnitOnly) {
    namespace op = object_pages;
    namespace od = object_dialog;
    PlaceUnitAt("AHSX", 10, 10);
    PlaceBuildingAt("BKHX", 30, 30);
    ASSERT_EQ(Placed<Unit>(ObjectKindUnitValue).size(), 1u);
    Unit* unit = Placed<Unit>(ObjectKindUnitValue)[0];
    EditorState& s = GetEditorState();

    // The buildings page has the three tools, the units page a fourth, orders.
    ScenarioEditorPage(ep::Buildings, true);
    EXPECT_EQ(Caption(op::BuildingWindow, 65, 2), Ui().GetInterfaceText(74, 4));
    EXPECT_EQ(Ui().FindControl(op::BuildingWindow, 65, 3), nullptr);
    ScenarioEditorPage(ep::Units, false);
    ASSERT_EQ(s.page, ep::Units);
    ASSERT_TRUE(Ui().IsWindowOpen(op::UnitWindow));
    for (int32_t tool = 0; tool < 4; ++tool) {
        EXPECT_EQ(Caption(op::UnitWindow, 65, tool), Ui().GetInterfaceText(74, 2 * tool)) << tool;
        EXPECT_EQ(Ui().GetControlState(op::UnitWindow, 65, tool), state::Normal) << tool;
    }
    EXPECT_EQ(Caption(op::UnitWindow, 65, 3), "Orders");

    Send(UnitPageHandler, ev::OptionClick, op::ToolGroup, object_tool::Orders);
    EXPECT_EQ(s.toolMode, object_tool::Orders);
    // A press on a building opens nothing; on the unit the orders window with four kinds.
    PlaceUnitClick(PressAt(30, 30));
    EXPECT_FALSE(Ui().IsWindowOpen(od::OrdersWindow));
    EXPECT_EQ(s.page, ep::Units);
    PlaceUnitClick(PressAt(10, 10));
    ASSERT_TRUE(Ui().IsWindowOpen(od::OrdersWindow));
    EXPECT_TRUE(Ui().IsWindowOpen(od::Backdrop));
    EXPECT_EQ(GetSelectionHead(), unit);
    EXPECT_EQ(s.page, ep::PageDialog);
    EXPECT_EQ(Rows(od::OrdersWindow, 9005), 4u);
    EXPECT_EQ(Rows(od::OrdersWindow, 9006), 2u);
    // OK stores the chosen kind and name and closes the backdrop the tool opened.
    Ui().SetControlValue(od::OrdersWindow, 9005, 0, 0);
    Ui().SetControlValue(od::OrdersWindow, 9006, 0, 1);
    Send(OrdersWindowHandler, ev::Click, 73);
    EXPECT_EQ(unit->record.I16(eu::OrderKind), 0);
    EXPECT_EQ(OrderNameOf(unit->record), "Scout");
    EXPECT_EQ(s.page, ep::Units);
    EXPECT_FALSE(Ui().IsWindowOpen(od::Backdrop));
    ClearSelection();
}

// The owner button of a placed building: the building is drawn in its new owner's colour, from
// the owner word the drawing reads, and new buildings follow the owner last chosen.
TEST_F(EditorObjectWindows, ABuildingsOwnerStepShowsItInTheNewOwnersColour) {
    namespace od = object_dialog;
    GetEditorState().placeOwner = 0;
    PlaceBuildingAt("BKHX", 20, 8);
    ASSERT_EQ(Placed<Building>(ObjectKindBuildingValue).size(), 1u);
    Building* building = Placed<Building>(ObjectKindBuildingValue)[0];
    EXPECT_EQ(building->ownerWords[0], 0);
    EditorState& s = GetEditorState();
    s.toolMode = object_tool::Select;
    PlaceBuildingClick(PressAt(20, 8));
    ASSERT_TRUE(Ui().IsWindowOpen(od::BuildingDialog));
    for (const int16_t owner : {1, 2}) {
        Send(BuildingDialogHandler, ev::Click, od::OwnerButton);
        EXPECT_EQ(building->owner, owner);
        EXPECT_EQ(building->ownerWords[0], owner) << "the colour the building is drawn in";
        EXPECT_EQ(tess::bytes::LoadU16(building->record.bytes.data() + editor_building::Owner),
                  owner);
        EXPECT_EQ(s.placeOwner, owner);
    }
    ClearSelection();
}

TEST_F(EditorObjectWindows, NineNamedObjectsDisableTheNamingButtonOfAnUnnamedUnitOnly) {
    namespace od = object_dialog;
    // Nine units in two rows of the view, and a building.
    auto cellOf = [](int k) { return std::pair<int, int>{4 + 4 * (k % 5), 8 + 6 * (k / 5)}; };
    for (int k = 0; k < 9; ++k) PlaceUnitAt("AHSX", cellOf(k).first, cellOf(k).second);
    PlaceBuildingAt("BKHX", 12, 20);
    std::map<std::pair<int, int>, Unit*> at;
    for (Unit* u : Placed<Unit>(ObjectKindUnitValue)) at[{u->sprite->cellX, u->sprite->cellY}] = u;
    ASSERT_EQ(at.size(), 9u);
    ASSERT_EQ(Placed<Building>(ObjectKindBuildingValue).size(), 1u);
    Building* building = Placed<Building>(ObjectKindBuildingValue)[0];
    // Eight named units and a named building.
    for (int k = 0; k < 8; ++k) {
        ASSERT_NE(at[cellOf(k)], nullptr) << k;
        StoreUnitName(at[cellOf(k)]->record, "Hero" + std::to_string(k), "0", "0");
    }
    StoreBuildingName(building->record, "Tower");
    RecountNamedObjects();
    ASSERT_EQ(GetEditorState().namedObjectCount, 9);
    EditorState& s = GetEditorState();
    s.page = ep::Units;
    s.toolMode = object_tool::Select;
    // The open dialog follows the pressed unit: an unnamed one may not take a tenth name, a
    // named one keeps its button to rename.
    const std::pair<int, int> steps[] = {cellOf(8), cellOf(0), cellOf(6), cellOf(8)};
    for (const auto& cell : steps) {
        PlaceUnitClick(PressAt(cell.first, cell.second));
        ASSERT_TRUE(Ui().IsWindowOpen(od::UnitDialog)) << cell.first << ", " << cell.second;
        EXPECT_EQ(Ui().GetControlState(od::UnitDialog, od::NameButton, 0),
                  cell == cellOf(8) ? state::Disabled : state::Normal)
            << cell.first << ", " << cell.second;
    }
    // An empty name unnames the building: eight names leave room for the ninth.
    StoreBuildingName(building->record, "");
    RecountNamedObjects();
    EXPECT_EQ(s.namedObjectCount, 8);
    PlaceUnitClick(PressAt(cellOf(0).first, cellOf(0).second));
    PlaceUnitClick(PressAt(cellOf(8).first, cellOf(8).second));
    EXPECT_EQ(Ui().GetControlState(od::UnitDialog, od::NameButton, 0), state::Normal);
    ClearSelection();
}

}  // namespace
