#include "world/buildings/work_orders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "map/messages/map_overlays.h"
#include "map/view/map_view.h"
#include "messages/screen_messages.h"
#include "records/game_rules.h"
#include "terrain/paths/pass_grid.h"
#include "tests/world/buildings/building_fixture.h"
#include "world/buildings/product_lists.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
#include "world/sides/side_records.h"
#include "worldmessages/world_handlers.h"

using building_test::BuildingWorld;
using tess::bytes::FourCC;
using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

class WorldBuildingOrders : public BuildingWorld {
protected:
    void SetUp() override {
        BuildingWorld::SetUp();
        for (int16_t code : {270, 276, 519, 520, 522})
            SetNetCodeHandler(code, building_test::Record);
        world->AddArmyType("ABIG", 0);
        GetTypeTablesState().armies.types.back().SetI16(ArmyField::UnitSize, 4);
        world->AddArmyType("AMID", 0);
        GetTypeTablesState().armies.types.back().SetI16(ArmyField::UnitSize, 2);
        world->AddArmyType("ASML", 0);
        GetTypeTablesState().armies.types.back().SetI16(ArmyField::UnitSize, 1);
        world->AddArmyType("ASHP", 2);
    }
    void TearDown() override {
        SetSideComputerControlled(0, false);
        BuildingWorld::TearDown();
    }
    // A keep that race 0 may build and a worker type with the building ability.
    void AddKeepAndWorkerTypes() {
        AddType("BHKE", 3, 3, 200);
        ConstructionRecord list;
        list.race = 0;
        list.kind = 0;
        list.codes[0] = FourCC("BHKE");
        GetTypeTablesState().buildings.constructions.push_back(list);
        world->AddArmyType("AWRK", 0);
        ArmyTypeRecord& t = GetTypeTablesState().armies.types.back();
        t.SetU16(ArmyField::Abilities + 4, 50);
        t.SetI16(ArmyField::Abilities + 6, 1);
    }
    Unit* Carrier(int side, int x, int y) {
        Unit* ship = world->AddUnit("ASHP", side, x, y);
        ship->flags |= UnitFlagCarrier;
        return ship;
    }
};

TEST_F(WorldBuildingOrders, ACarrierHoldsEightPlaces) {
    Unit* ship = Carrier(0, 5, 5);
    Unit* big = world->AddUnit("ABIG", 0, 7, 5);
    ASSERT_TRUE(EmbarkUnit(ship, big));
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(EmbarkUnit(ship, world->AddUnit("ASML", 0, 8 + k, 5)));
    Unit* small = world->AddUnit("ASML", 0, 12, 5);
    Unit* middle = world->AddUnit("AMID", 0, 13, 5);
    EXPECT_FALSE(RequestEmbark(middle, 0, ship->id));
    EXPECT_FALSE(EmbarkUnit(ship, middle));
    EXPECT_TRUE(RequestEmbark(small, 0, ship->id));
    ASSERT_EQ(Messages(519).size(), 1u);
    EXPECT_EQ(LoadU16(Messages(519)[0].data()), small->id);
    EXPECT_EQ(LoadU16(Messages(519)[0].data() + 3), ship->id);
    EXPECT_TRUE(EmbarkUnit(ship, small));
    EXPECT_EQ(ship->carriedCount, 5);
    EXPECT_EQ(small->inside, 1);
    EXPECT_EQ(small->aboard, 1);
    EXPECT_EQ(small->sprite->inRow, 0);

    // The slot grid: the big unit takes two by two, the small ones follow in the first row.
    int16_t slots[8];
    const int16_t ids[3] = {static_cast<int16_t>(big->id), ship->carriedIds[1],
                            ship->carriedIds[2]};
    EXPECT_EQ(AssignFormationSlots(3, ids, 8, slots), 4);
    const int16_t expected[8] = {0, 0, 1, 2, 0, 0, -1, -1};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(slots[k], expected[k]) << k;

    EXPECT_TRUE(DisembarkUnit(ship, small, 5, 7));
    EXPECT_EQ(small->inside, 0);
    EXPECT_EQ(small->aboard, 0);
    EXPECT_EQ(ship->carriedCount, 4);
    EXPECT_EQ(world->Grid().Cell(0, small->sprite->cellX, small->sprite->cellY).occupant, small);
}

TEST_F(WorldBuildingOrders, UnloadingFarFromFreeGroundFailsForAPlayerOnly) {
    // The ship lies by a wall of rock whose nearest free cell is seven cells away.
    Feature* rock = world->AddFeature("FROC", 30, 30);
    auto fill = [&](WorldObject* occupant) {
        for (int y = 0; y < world_test::MapCells; ++y) {
            for (int x = 0; x < 14; ++x) {
                PassCell& cell = world->Grid().Cell(0, x, y);
                cell.occupant = occupant;
                cell.flags = static_cast<uint8_t>(occupant != nullptr ? cell.flags | CellOccupied
                                                                      : cell.flags & ~CellOccupied);
            }
        }
    };
    fill(rock);
    Unit* ship = Carrier(0, 7, 10);
    ship->carriedIds[0] = static_cast<int16_t>(world->AddUnit("ASML", 0, 20, 20)->id);
    ship->carriedCount = 1;
    CreateMapOverlays();
    EXPECT_FALSE(UnloadCarriedUnits(ship, 0, -1));
    EXPECT_TRUE(Messages(520).empty());
    // The player hears why: the main message at placement 2 for 3 seconds.
    ASSERT_NE(GetMapOverlays(), nullptr);
    EXPECT_EQ(GetMapOverlays()->main.shown, 1);
    EXPECT_EQ(GetMapOverlays()->placement, 2);
    EXPECT_EQ(GetMapOverlays()->main.countdown, 3 * MessageFramesPerSecond);
    FreeMapOverlays();
    SetSideComputerControlled(0, true);
    EXPECT_TRUE(UnloadCarriedUnits(ship, 0, -1));
    ASSERT_EQ(Messages(520).size(), 1u);
    const std::vector<uint8_t>& m = Messages(520)[0];
    ASSERT_EQ(m.size(), 33u);
    EXPECT_EQ(static_cast<int16_t>(LoadU16(&m[3])), 1);
    EXPECT_EQ(static_cast<int16_t>(LoadU16(&m[29])), 14);
    fill(nullptr);
}

TEST_F(WorldBuildingOrders, AFifthGarrisonRequestIsRefused) {
    AddType("BHTW", 2, 2, 100, 4);
    Building* tower = Make("BHTW", 0, 10, 10);
    Unit* units[5];
    for (int k = 0; k < 5; ++k) units[k] = world->AddUnit("ASML", 0, 3 + k, 3);
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(RequestGarrison(units[k], 0, tower->id));
        tower->GarrisonUnit(units[k]);
    }
    EXPECT_FALSE(RequestGarrison(units[4], 0, tower->id));
    ASSERT_EQ(Messages(276).size(), 4u);
    const uint32_t word = LoadU32(Messages(276)[3].data());
    EXPECT_EQ(word & 0x3FFF, units[3]->id);
    EXPECT_EQ((word >> 18) & 0x3FFF, tower->id);

    // A garrisoned unit that is removed leaves the garrison list.
    world->Registry().RemoveObject(units[1]);
    EXPECT_EQ(tower->garrisonCount, 3);
    EXPECT_EQ(tower->garrisonIds[1], units[2]->id);
}

// The build menu asks for its list sorted; it shows the race's construction list in the list's
// own order (not by price), leaving out empty entries and what the rules bar.
TEST_F(WorldBuildingOrders, TheBuildMenuKeepsTheConstructionListsOrder) {
    AddKeepAndWorkerTypes();
    const struct {
        const char* code;
        uint16_t gold;
    } types[] = {{"BWTX", 300}, {"BAAX", 200}, {"BTTX", 50}};
    for (const auto& t : types) {
        AddType(t.code).SetU16(BuildingField::ListPrices, t.gold);
    }
    ConstructionRecord& list = GetTypeTablesState().buildings.constructions.back();
    list.codes = {FourCC("BWTX"), 0, FourCC("BHKE"), FourCC("BTTX"), FourCC("BAAX")};
    list.requirements[3] = 65534;  // the first production gate
    auto& rules = GetBattleGameRules();
    const auto saved = rules;
    rules[game_rules::NoGateOneProducts] = 1;
    Unit* worker = world->AddUnit("AWRK", 0, 4, 4);
    ProductListRecord menu;
    FillBuildChoices(worker, 2, menu);
    const uint32_t expected[] = {FourCC("BWTX"), FourCC("BHKE"), FourCC("BAAX")};
    for (int i = 0; i < ProductListEntries; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu.present[i], i < 3 ? 1 : 0);
        if (i < 3) EXPECT_EQ(menu.codes[i], expected[i]);
    }
    EXPECT_EQ(menu.costs[0][0], 300);
    rules = saved;
}

TEST_F(WorldBuildingOrders, ConstructionAsksTheHostAndTheBuildOrderEndsWhenTheBuildingStands) {
    AddKeepAndWorkerTypes();
    Unit* worker = world->AddUnit("AWRK", 0, 4, 4);
    Unit* soldier = world->AddUnit("ASML", 0, 5, 4);
    // The site must be passable plain of one height: refused on the bare map, accepted on plain.
    EXPECT_FALSE(StartConstruction(worker, FourCC("BHKE"), 15, 16));
    world_test::LayPlain();
    // Only a unit with the building ability lists the side's construction options.
    EXPECT_FALSE(StartConstruction(soldier, FourCC("BHKE"), 15, 16));
    ASSERT_TRUE(StartConstruction(worker, FourCC("BHKE"), 15, 16));
    ASSERT_EQ(Messages(270).size(), 1u);
    const std::vector<uint8_t>& m = Messages(270)[0];
    ASSERT_EQ(m.size(), 25u);
    EXPECT_EQ(static_cast<int16_t>(LoadU16(&m[0])), -1);
    EXPECT_EQ(LoadU32(&m[2]), FourCC("BHKE"));
    EXPECT_EQ((LoadU32(&m[18]) >> 16) & 0x3FFF, worker->id);
    EXPECT_EQ(m[22], 15);
    EXPECT_EQ(m[23], 15);  // the top row
    EXPECT_FALSE(StartConstruction(worker, FourCC("BHXX"), 15, 16));

    ASSERT_TRUE(OrderBuild(worker, FourCC("BHKE"), 15, 15, 0));
    OrderNode* build = OrderList_FindByType(worker->orders, OrderToBuild);
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->y, 16);
    EXPECT_FALSE(IsOrderComplete(worker, build));
    Make("BHKE", 0, 15, 15);
    EXPECT_TRUE(IsOrderComplete(worker, build));
}

// A refused construction of the local side says why on the screen, one text per reason: the
// ground, something in the way, a price, a building the builder cannot put up.
std::vector<int> g_refusalTexts;
TEST_F(WorldBuildingOrders, ARefusedConstructionSaysWhy) {
    AddKeepAndWorkerTypes();
    GetTypeTablesState().buildings.types.back().SetU16(BuildingField::ListPrices, 150);
    Unit* worker = world->AddUnit("AWRK", 0, 4, 4);
    ScreenMessages& screen = GetScreenMessages();
    const ScreenMessages saved = screen;
    screen.showTextLine = [](int text, int, int) { g_refusalTexts.push_back(text); };
    SideRecord* side = GetSideRecord(0);
    ASSERT_NE(side, nullptr);
    side->stocks = {500, 500, 500, 500};
    struct Case {
        const char* what;
        uint32_t code;
        int x, y;
        int text;
    };
    // Each case changes the world before it is tried.
    const std::function<void()> before[] = {
        [] {},
        [] {},
        [] { world_test::LayPlain(); },
        [&] { side->stocks[0] = 100; },
    };
    const Case cases[] = {
        {"a building the builder cannot put up", FourCC("BHXX"), 15, 16, 997},
        {"the bare map", FourCC("BHKE"), 15, 16, 990},
        {"a unit on the site", FourCC("BHKE"), 5, 5, 991},
        {"short of gold", FourCC("BHKE"), 15, 16, 993},
    };
    world->AddUnit("ASML", 0, 5, 5);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        before[i]();
        g_refusalTexts.clear();
        EXPECT_FALSE(StartConstruction(worker, cases[i].code, cases[i].x, cases[i].y));
        EXPECT_EQ(g_refusalTexts, std::vector<int>{cases[i].text});
    }
    EXPECT_TRUE(Messages(270).empty());
    screen = saved;
}

// The host answers a build request with its own price and time for what the builder may build:
// the owner's machine pays what the answer says, so a request naming its own price is rewritten,
// and one naming another side's builder or a building it cannot build is refused.
TEST_F(WorldBuildingOrders, TheHostAnswersABuildRequestWithItsOwnPrice) {
    AddKeepAndWorkerTypes();
    Unit* worker = world->AddUnit("AWRK", 0, 4, 4);
    Unit* other = world->AddUnit("AWRK", 1, 6, 4);
    world_test::LayPlain();
    ASSERT_TRUE(StartConstruction(worker, FourCC("BHKE"), 15, 16));
    ASSERT_EQ(Messages(270).size(), 1u);
    const std::vector<uint8_t> honest = Messages(270)[0];

    struct Forged {
        const char* what;
        uint32_t code;
        Unit* builder;
        bool answered;
    } cases[] = {
        {"own builder, own price", FourCC("BHKE"), worker, true},
        {"another side's builder", FourCC("BHKE"), other, false},
        {"a building the builder cannot build", FourCC("BHXX"), worker, false},
    };
    for (const Forged& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> forged = honest;
        tess::bytes::StoreU32(&forged[2], c.code);
        for (size_t k = 0; k < 4; ++k) tess::bytes::StoreU16(&forged[6 + 2 * k], 0x7777);
        tess::bytes::StoreU32(&forged[14], 1);
        tess::bytes::StoreU32(&forged[18],
                              (LoadU32(&forged[18]) & ~0x3FFF0000u) |
                                  ((static_cast<uint32_t>(c.builder->id) & 0x3FFF) << 16));
        const size_t before = Messages(270).size();
        HandlePlaceConstruction(NetMessageHeader{}, forged.data(), forged.size());
        ASSERT_EQ(Messages(270).size(), before + (c.answered ? 1u : 0u));
        if (!c.answered) continue;
        const std::vector<uint8_t>& answer = Messages(270).back();
        EXPECT_NE(LoadU16(&answer[0]), 0xFFFF);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(LoadU16(&answer[6 + 2 * k]), LoadU16(&honest[6 + 2 * k])) << "cost " << k;
        EXPECT_EQ(LoadU32(&answer[14]), LoadU32(&honest[14]));
    }
}

// The messages of the requests, recorded and then handled as every machine handles them.
void RecordAndHandle(const NetMessageHeader& header, const uint8_t* p, size_t size) {
    building_test::Record(header, p, size);
    switch (header.code) {
        case 270:
            HandlePlaceConstruction(header, p, size);
            break;
        case 272:
            HandleWorkProgress(header, p, size);
            break;
        case 276:
            HandleGarrison(header, p, size);
            break;
        case 519:
            HandleEmbark(header, p, size);
            break;
        case 522:
            HandleGarrisonUnit(header, p, size);
            break;
        default:
            break;
    }
}

// The player's orders to build and to enter: the unit walks to its place and, once there, sends
// its request once; the answer takes it inside the site, the building, the tower or the wagon.
TEST_F(WorldBuildingOrders, OrdersToBuildAndToEnterTakeTheUnitInWhenItArrives) {
    InstallOrderExecution();
    for (int16_t code : {270, 272, 276, 519, 522}) SetNetCodeHandler(code, RecordAndHandle);
    AddKeepAndWorkerTypes();
    AddType("BHTW", 2, 2, 100, 4);
    world_test::LayPlain();
    Building* tower = Make("BHTW", 0, 26, 6);
    Building* barracks = Make("BHKE", 0, 26, 26);
    barracks->working = 1;
    barracks->workStart = 10000;
    barracks->workEnd = 90000;
    // The barracks takes units into its production.
    auto& cfg = GetTypeTablesState().buildings.records;
    if (cfg.size() <= static_cast<size_t>(barracks->typeIndex)) cfg.resize(barracks->typeIndex + 1);
    cfg[static_cast<size_t>(barracks->typeIndex)].productionCapacity = 4;
    // A wagon: a carrier that goes on land.
    Unit* wagon = world->AddUnit("AMID", 0, 24, 16);
    wagon->flags |= UnitFlagCarrier;
    struct Case {
        const char* name;
        int16_t code;
        std::function<bool(Unit*)> order;
    } cases[] = {
        {"build", 270, [](Unit* u) { return OrderBuild(u, FourCC("BHKE"), 15, 15, PlaceReplace); }},
        {"garrison", 276,
         [&](Unit* u) { return OrderGarrison(u, tower->id, 26, 6, PlaceReplace); }},
        {"enter a producing building", 522,
         [&](Unit* u) { return MoveNextToTarget(u, barracks->id, 26, 26, PlaceReplace); }},
        {"work", 272,
         [&](Unit* u) { return OrderEnterToWork(u, barracks->id, 26, 26, PlaceReplace); }},
        {"board", 519,
         [&](Unit* u) { return OrderTargetUntilGone(u, 0, wagon->id, 25, 16, PlaceReplace); }},
    };
    int column = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* unit = world->AddUnit("AWRK", 0, column, 20);
        ASSERT_NE(unit, nullptr);
        unit->record.SetI16(unit_record::Speed, 40);
        column += 2;
        ASSERT_TRUE(c.order(unit));
        for (int frame = 0; frame < 400 && unit->inside == 0; ++frame) {
            SetGameClock(GetGameClock() + 40);
            world->Sprites().UpdateAllSprites();
        }
        EXPECT_EQ(unit->inside, 1);
        // The requests the unit's own machine sends (the host's answer to the build is the
        // second message 270).
        const size_t sent = c.code == 270 ? 2u : 1u;
        ASSERT_EQ(Messages(c.code).size(), sent);
        const std::vector<uint8_t>& m = Messages(c.code)[0];
        switch (c.code) {
            case 270:
                EXPECT_EQ(static_cast<int16_t>(LoadU16(&m[0])), -1);
                EXPECT_EQ(LoadU32(&m[2]), FourCC("BHKE"));
                EXPECT_EQ((LoadU32(&m[18]) >> 16) & 0x3FFF, unit->id);
                EXPECT_EQ(m[22], 15);
                EXPECT_EQ(m[23], 15);
                if (const Building* site = AsBuilding(
                        world->Registry().GetObjectById(LoadU16(Messages(270)[1].data()), 0))) {
                    EXPECT_EQ(site->Code(), FourCC("BHKE"));
                    EXPECT_EQ(site->worker, unit);
                } else {
                    ADD_FAILURE() << "no site";
                }
                break;
            case 272:
                EXPECT_EQ(LoadU32(&m[0]), barracks->id);
                EXPECT_EQ(LoadU32(&m[21]), unit->id);
                EXPECT_EQ(barracks->worker, unit);
                break;
            case 276:
                EXPECT_EQ(tower->garrisonCount, 1);
                EXPECT_EQ(tower->garrisonIds[0], unit->id);
                break;
            case 519:
                EXPECT_EQ(wagon->carriedCount, 1);
                EXPECT_EQ(wagon->carriedIds[0], static_cast<int16_t>(unit->id));
                break;
            default:
                EXPECT_EQ(LoadU32(&m[0]) & 0x3FFF, unit->id);
                EXPECT_EQ((LoadU32(&m[0]) >> 18) & 0x3FFF, barracks->id);
                break;
        }
    }
}

// A request that nobody answers (a guest's build the host refused) is not sent again: after
// waiting for the answer the unit gives the order up and stands idle.
TEST_F(WorldBuildingOrders, ABuildRequestWithoutAnswerIsSentOnceAndTheOrderEnds) {
    InstallOrderExecution();
    AddKeepAndWorkerTypes();
    world_test::LayPlain();
    Unit* worker = world->AddUnit("AWRK", 0, 12, 20);
    worker->record.SetI16(unit_record::Speed, 40);
    ASSERT_TRUE(OrderBuild(worker, FourCC("BHKE"), 15, 15, PlaceReplace));
    for (int frame = 0; frame < 400; ++frame) {
        SetGameClock(GetGameClock() + 40);
        world->Sprites().UpdateAllSprites();
        world->Registry().UpdateAllObjects(GetGameClock());
    }
    EXPECT_EQ(Messages(270).size(), 1u);
    EXPECT_EQ(worker->inside, 0);
    EXPECT_EQ(worker->orders.head, nullptr);
    EXPECT_EQ(worker->state, ObjectStateIdle);
}

// A builder that walked onto its site does not block its own construction; any other unit on
// the footprint does.
TEST_F(WorldBuildingOrders, TheBuilderStandingOnItsSiteDoesNotBlockIt) {
    AddKeepAndWorkerTypes();
    world_test::LayPlain();
    // Offsets from the site's centre; each case has a site of its own, ten cells apart.
    struct Case {
        const char* name;
        int builderDx, builderDy;
        bool otherOnSite;
        int otherDx, otherDy;
        bool starts;
    } cases[] = {
        {"builder on the centre", 0, 0, false, 0, 0, true},
        {"builder on a corner", -1, -1, false, 0, 0, true},
        {"another unit on the centre", 0, 3, true, 0, 0, false},
        {"another unit on the top row, the builder on the centre", 0, 0, true, 1, -1, false},
    };
    int siteX = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int siteY = 16;
        Unit* builder = world->AddUnit("AWRK", 0, siteX + c.builderDx, siteY + c.builderDy);
        if (c.otherOnSite) world->AddUnit("ASML", 0, siteX + c.otherDx, siteY + c.otherDy);
        EXPECT_EQ(StartConstruction(builder, FourCC("BHKE"), siteX, siteY), c.starts);
        siteX += 10;
    }
}

// The build cursor shows a site as free exactly when the construction ordered there is taken:
// the same test of the same cells, the builder's own cells not in the way, and a site the builder
// can walk to. Each case has a block of 16 x 16 cells of its own; every cursor verdict is taken
// before the orders are given, then the builders walk and their requests are counted.
TEST_F(WorldBuildingOrders, TheBuildCursorAgreesWithTheConstruction) {
    delete world;
    world = new world_test::WorldBuilder(64);
    InstallOrderExecution();
    AddKeepAndWorkerTypes();
    world->AddArmyType("ASML", 0);
    AddType("BHTO", 3, 4);  // a site four rows high: its middle row is its second
    GetTypeTablesState().buildings.constructions.back().codes[1] = FourCC("BHTO");
    AddType("BMIN", 3, 3);
    world_test::LayPlain();
    struct Case {
        const char* name;
        const char* code;
        int top;                   // the site's top row within the block, 5 unless given
        int builderDx, builderDy;  // from the site's middle cell
        bool mine;                 // a 3 x 3 mine whose top row is mineRow within the block
        int mineRow;
        bool otherUnitOnSite, walledIn;
        bool free;
    };
    const Case cases[] = {
        {"a mine touching the site's bottom row", "BHKE", 5, -6, 0, true, 8, false, false, true},
        {"a mine on the site's bottom row", "BHKE", 5, -6, 0, true, 7, false, false, false},
        {"a mine touching the site's top row", "BHKE", 5, -6, 0, true, 2, false, false, true},
        {"the builder on a corner of the site", "BHKE", 5, -1, -1, false, 0, false, false, true},
        {"the builder on the middle cell, a mine below", "BHKE", 5, 0, 0, true, 8, false, false,
         true},
        {"the builder on the middle cell of a site four rows high, a mine below", "BHTO", 5, 0, 0,
         true, 9, false, false, true},
        {"the builder on the middle cell near the map's bottom, a mine above", "BHKE", 12, 0, 0,
         true, 9, false, false, true},
        {"another unit on the site", "BHKE", 5, -6, 0, false, 0, true, false, false},
        {"a site walled in beyond the builder's reach", "BHKE", 5, -7, 0, false, 0, false, true,
         false},
    };
    // Case i has block i of the map's 4 x 4, the case near the map's bottom the last one.
    const auto block = [&](size_t i) { return cases[i].top > 5 ? size_t{15} : i; };
    const auto blockX = [&](size_t i) { return static_cast<int>(block(i) % 4) * 16; };
    const auto caseY = [&](size_t i) { return static_cast<int>(block(i) / 4) * 16; };
    // Closed ground five cells around the walled site's middle cell, laid before anything stands.
    std::vector<std::pair<int, int>> ring;
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (!cases[i].walledIn) continue;
        const int mx = blockX(i) + 8, my = caseY(i) + cases[i].top + 1;
        for (int dy = -5; dy <= 5; ++dy)
            for (int dx = -5; dx <= 5; ++dx)
                if (std::max(std::abs(dx), std::abs(dy)) == 5) ring.emplace_back(mx + dx, my + dy);
    }
    world->SetTerrain([&](int x, int y) {
        for (const auto& [rx, ry] : ring)
            if (rx == x && ry == y) return uint8_t{12};
        return uint8_t{0};
    });
    std::vector<Unit*> builders;
    std::vector<bool> shown;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const int x = blockX(i) + 8, top = caseY(i) + c.top;
        const int h = c.code == std::string("BHTO") ? 4 : 3;
        const int middle = top + (h - 1) / 2;
        if (c.mine) Make("BMIN", 1, x, caseY(i) + c.mineRow);
        if (c.otherUnitOnSite) world->AddUnit("ASML", 0, x + 1, top);
        Unit* builder = world->AddUnit("AWRK", 0, x + c.builderDx, middle + c.builderDy);
        ASSERT_NE(builder, nullptr) << c.name;
        builder->record.SetI16(unit_record::Speed, 40);
        builders.push_back(builder);
        shown.push_back(PreviewBuildSite(builder, FourCC(c.code), x, top));
    }
    for (size_t i = 0; i < std::size(cases); ++i)
        ASSERT_TRUE(OrderBuild(builders[i], FourCC(cases[i].code), blockX(i) + 8,
                               caseY(i) + cases[i].top, PlaceReplace));
    for (int frame = 0; frame < 500; ++frame) {
        SetGameClock(GetGameClock() + 40);
        world->Sprites().UpdateAllSprites();
        world->Registry().UpdateAllObjects(GetGameClock());
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        bool requested = false;
        for (const std::vector<uint8_t>& m : Messages(270))
            requested |= ((LoadU32(&m[18]) >> 16) & 0x3FFF) == builders[i]->id;
        EXPECT_EQ(shown[i], requested);
        EXPECT_EQ(requested, cases[i].free);
    }
}

// The builder steps out of the finished building in front of it, where its trained units come
// out, wherever on the site it stood when the work began: not into the row behind, where the
// building's picture hides it and clicks on the building pick it.
TEST_F(WorldBuildingOrders, TheBuilderStepsOutInFrontOfTheFinishedBuilding) {
    for (int16_t code : {270, 272}) SetNetCodeHandler(code, RecordAndHandle);
    AddKeepAndWorkerTypes();
    world_test::LayPlain();
    const struct {
        const char* name;
        int dx, dy;
    } cases[] = {{"on the centre", 0, 0}, {"on a corner", -1, -1}, {"beside the site", 0, 2}};
    int siteX = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int siteY = 16;
        Unit* builder = world->AddUnit("AWRK", 0, siteX + c.dx, siteY + c.dy);
        ASSERT_TRUE(StartConstruction(builder, FourCC("BHKE"), siteX, siteY));
        Building* site =
            AsBuilding(world->Registry().GetObjectById(LoadU16(Messages(270).back().data()), 0));
        ASSERT_NE(site, nullptr);
        ASSERT_EQ(site->worker, builder);
        site->CompleteConstruction();
        EXPECT_EQ(builder->inside, 0);
        // The building's three rows start at its sprite's row; the builder stands in the row in
        // front of them, under the middle.
        EXPECT_EQ(builder->sprite->cellY, site->sprite->cellY + 3);
        EXPECT_EQ(builder->sprite->cellX, site->sprite->cellX);
        siteX += 10;
    }
}

TEST_F(WorldBuildingOrders, GarrisonKindsAndWork) {
    world->AddArmyType("AWRK", 0);
    ArmyTypeRecord& t = GetTypeTablesState().armies.types.back();
    t.SetU16(ArmyField::Abilities + 4, 50);
    t.SetI16(ArmyField::Abilities + 6, 3);
    Unit* worker = world->AddUnit("AWRK", 0, 4, 4);
    Unit* soldier = world->AddUnit("ASML", 0, 5, 4);
    // The site must be passable plain of one height: refused on the bare map, accepted on plain.
    EXPECT_FALSE(StartConstruction(worker, FourCC("BHKE"), 15, 16));
    world_test::LayPlain();
    Unit* hero = world->AddUnit("ASML", 0, 6, 4);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    EXPECT_EQ(GetAbility50(worker), 3);
    EXPECT_EQ(GetGarrisonKind(worker), 1);
    EXPECT_EQ(GetGarrisonKind(soldier), 0);
    EXPECT_EQ(GetAbility50(hero), 10);
    EXPECT_EQ(GetGarrisonKind(hero), 0);
}

}  // namespace

namespace {

TEST_F(WorldBuildingOrders, AWorkerJoinsASiteAndLeavesItThroughMessage272) {
    AddType("BHKE", 3, 3, 200);
    Building* site = Make("BHKE", 0, 10, 10, 80);
    Unit* worker = world->AddUnit("ASML", 0, 4, 4);
    site->working = 1;
    site->workStart = 10000;
    site->workEnd = 50000;
    site->workPercent = 25;
    ASSERT_TRUE(SendJoinProduction(worker, 0, site->id));
    ASSERT_EQ(Messages(272).size(), 1u);
    const std::vector<uint8_t>& join = Messages(272)[0];
    ASSERT_EQ(join.size(), 26u);
    EXPECT_EQ(LoadU32(&join[0]), site->id);
    EXPECT_EQ(static_cast<int16_t>(LoadU16(&join[4])), 80);
    EXPECT_EQ(LoadU32(&join[8]), 30000u);  // three quarters of 40 s left
    EXPECT_EQ(LoadU32(&join[12]), 40000u);
    EXPECT_EQ(join[16], 0);
    EXPECT_EQ(LoadU32(&join[21]), worker->id);
    EXPECT_EQ(join[25], 25);

    // With its worker inside, nobody joins; the worker's stop reports its leaving.
    site->worker = worker;
    EXPECT_FALSE(SendJoinProduction(worker, 0, site->id));
    OrderNode work;
    work.type = OrderEnterWork;
    OrderList_Append(worker->orders, work);
    site->SendTrainingReport();
    ASSERT_EQ(Messages(272).size(), 2u);
    EXPECT_EQ(Messages(272)[1][16], 1);
    EXPECT_EQ(worker->orders.head, nullptr);
}

}  // namespace
