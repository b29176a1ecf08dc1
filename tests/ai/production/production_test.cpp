/*
 * Drives the computer player's planning one step at a time on a small world: budgets, the wish
 * list, start intervals, unit quotas, tasks, missing buildings and combining workers. A test
 * mostly lays the type tables and the side first, then makes the manager, then sets fields on the
 * player directly and calls a single planning method. The player's own records have to be brought
 * up to date by hand: RefreshOwnUnitList after units are added, RecountUnitKinds after owned techs
 * change. Type tables and tech records are global, so several tests clear what they added.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ai/personalities/ai_settings.h"
#include "map/map_state.h"
#include "map/view/map_view.h"
#include "tests/ai/ai_fixture.h"
#include "tests/world/memory_stream.h"
#include "world/orders/order_list.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"

namespace {

using ai_test::FourCC;

class AiProduction : public ai_test::AiFixture {
protected:
    // The side has to exist before the manager makes its player. GetAISettings without a path
    // creates the default record in slot 1.
    AIPlayer& Make(int level) {
        MakeSide(1, level);
        CreateAIManager();
        GetAISettings(1, nullptr);
        return *Player(1);
    }
};

TEST_F(AiProduction, BudgetsByLevelAndByTheCustomSwitch) {
    struct Case {
        int level;
        uint16_t category;
        int budget;
    } cases[] = {
        {1, WishUnits, 10},      {6, WishUnits, 210},        {4, WishResearch, 60},
        {6, WishUnitNeeds, 560}, {2, WishResearchNeeds, 35}, {5, WishMoreBuildings, 240},
        {1, WishTowers, 0},      {4, WishWorkers, 85},       {3, 128, 60},
        {0, WishUnits, 0xFFFF},  {7, WishWorkers, 0xFFFF},
    };
    AIPlayer& p = Make(1);
    for (const Case& c : cases) {
        // Only the side's level changes between cases; the same player reads it anew on each call.
        // Levels 0 and 7 give 0xFFFF where 1 to 6 give a number.
        GetSideRecord(1)->aiLevel = static_cast<uint16_t>(c.level);
        EXPECT_EQ(p.CategoryBudget(c.category), c.budget) << c.level << " " << c.category;
    }
    AISettings* s = GetAISettings(1, nullptr);
    // The level is still 7 from the last case, which gave 0xFFFF for workers. With the switch set
    // the budgets come from the bases in the record instead: workers now get 15, while category
    // 128, which had 60 at level 3, gets 0xFFFF.
    s->body[ai_settings::CustomBudgetSwitch] = 20;
    s->body[ai_settings::ArmyBudgetBase] = 40;
    s->body[ai_settings::WorkerBudgetBase] = 10;
    EXPECT_EQ(p.CategoryBudget(WishUnits), 100);
    EXPECT_EQ(p.CategoryBudget(WishUnitNeeds), 52);
    EXPECT_EQ(p.CategoryBudget(WishMoreBuildings), 30);
    EXPECT_EQ(p.CategoryBudget(WishWorkers), 15);
    EXPECT_EQ(p.CategoryBudget(128), 0xFFFF);
}

TEST_F(AiProduction, WishesSortByPriorityTheirPoolHoldsSixtyAndScarceCostsRefuse) {
    AIPlayer& p = Make(3);
    p.AddWish(FourCC("AHSX"), 10, {}, WishUnits);
    p.AddWish(FourCC("AHAX"), 30, {}, WishUnits);
    p.AddWish(FourCC("BBHX"), 30, {}, WishMoreBuildings);
    ASSERT_EQ(p.WishCount(), 3);
    EXPECT_EQ(p.wishes->code, FourCC("AHAX"));  // equal priorities keep their order
    EXPECT_EQ(p.wishes->next->code, FourCC("BBHX"));
    // The same code again adds its priority and category.
    p.AddWish(FourCC("AHSX"), 50, {}, WishUnitNeeds);
    EXPECT_EQ(p.WishCount(), 3);
    EXPECT_EQ(p.FindWish(FourCC("AHSX"))->priority, 60);
    EXPECT_EQ(p.FindWish(FourCC("AHSX"))->category, WishUnits | WishUnitNeeds);
    // A cost beyond the stock with few sites is not wished.
    GetSideRecord(1)->stocks = {100, 0, 0, 0};
    p.AddWish(FourCC("PHAX"), 5, {200, 0, 0, 0}, WishResearch);
    EXPECT_FALSE(p.HasWish(FourCC("PHAX")));
    // Distinct codes, as a repeated one would be merged instead of added. Three wishes are in the
    // list already, so 57 of these 70 make it 60 and the rest do not raise the count.
    for (uint32_t i = 0; i < 70; ++i) p.AddWish(0x41000000u + i, 1, {}, WishUnits);
    EXPECT_EQ(p.WishCount(), 60);
    // The count falls to 59 only if this wish was still in the list, so filling the pool did not
    // push it out.
    p.RemoveWish(FourCC("AHAX"));
    EXPECT_EQ(p.WishCount(), 59);
}

TEST_F(AiProduction, PriorityZeroWaitsLongestAndEveryWishStartsBelowThreeBuildings) {
    AIPlayer& p = Make(3);
    p.now = 1000;
    GetSideRecord(1)->stocks = {100, 100, 100, 100};
    p.AddWish(FourCC("AHSX"), 0, {10, 0, 0, 0}, WishUnits);
    p.PlanProduction();
    EXPECT_EQ(p.FindUnitKind(FourCC("AHSX"))->wait, 40000000);
    // A new unit wish is not held back by its last start, a building wish waits from now.
    EXPECT_EQ(p.FindUnitKind(FourCC("AHSX"))->lastStart, 1000 - 600000);
    p.AddWish(FourCC("BBHX"), 50, {}, WishMoreBuildings);
    EXPECT_EQ(p.FindBuildingKind(FourCC("BBHX"))->lastStart, 1000);

    EXPECT_TRUE(p.MayStart(FourCC("AHSX")));  // fewer than three buildings
    // Three buildings end the free start, and the interval counts: now is 1000 and the last start
    // -599000, so 600000 have passed of the 40000000 needed.
    p.FindBuildingKind(FourCC("BBHX"))->own = 3;
    EXPECT_FALSE(p.MayStart(FourCC("AHSX")));
    // Now is 39401001, which is 40000001 after the last start at -599000 and so one past the wait.
    p.now = 1000 + 40000000 - 600000 + 1;
    EXPECT_TRUE(p.MayStart(FourCC("AHSX")));
    // Without an interval a keep may not start; anything else gets 50 s.
    p.FindBuildingKind(FourCC("BKH0"))->wait = -1;
    EXPECT_FALSE(p.MayStart(FourCC("BKH0")));
    // MayStart writes the wait it falls back on into the kind, so the call changes the record as
    // well as answering.
    p.FindBuildingKind(FourCC("BBHX"))->wait = -1;
    EXPECT_TRUE(p.MayStart(FourCC("BBHX")));
    EXPECT_EQ(p.FindBuildingKind(FourCC("BBHX"))->wait, 50000);
    EXPECT_FALSE(p.MayStart(FourCC("XXXX")));
}

TEST_F(AiProduction, ResourceWeightsDoNotOverflow) {
    AIPlayer& p = Make(6);
    GetSideRecord(1)->stocks = {30000, 30000, 30000, 30000};
    p.resources.siteValue = {10, 10, 10, 10};
    // Priority 100 times a cost of 30000 is 3000000, far beyond 16 bits. The expected numbers
    // match a cost scaled by priority / 256 and rounded down for each wish: gold gets 11718 twice,
    // 23436, and crystal 5859. Gold as the largest is set to 100, and crystal becomes 585900 /
    // 23436 = 25.
    p.AddWish(FourCC("BBHX"), 100, {30000, 0, 15000, 0}, WishMoreBuildings);
    p.AddWish(FourCC("BKH0"), 100, {30000, 0, 0, 0}, WishMoreBuildings);
    p.ComputeResourceWeights();
    EXPECT_EQ(p.resourceWeights[ResourceGold], 100);
    EXPECT_EQ(p.resourceWeights[ResourceCrystal], 100 * 5859 / 23436);
}

TEST_F(AiProduction, QuotasWithoutAnyProportionAreNone) {
    AIPlayer& p = Make(3);
    // 0xFFFF marks a kind as not used. With every kind out there is no total to share by, and -1
    // stands for no quota.
    for (auto& k : p.unitKinds) k.proportion = 0xFFFF;
    p.UpdateUnitKindQuotas();
    for (int b = 0; b < p.buildingKindCount; ++b) EXPECT_EQ(p.buildingKinds[b].quota, -1);
}

TEST_F(AiProduction, DefaultPersonalityJitterKeepsProportionsUsable) {
    AIPlayer& p = Make(3);
    p.personalNumber = 100;
    for (int round = 0; round < 200; ++round) {
        // Back to 0, so no result of the last round is left. A proportion that came out as 0xFFFF
        // would read as not used and drop the kind from the ranking; 200 rounds give a random
        // jitter room to show it.
        for (int i = 0; i < p.unitKindCount; ++i) p.unitKinds[i].proportion = 0;
        p.RankUnitKinds();
        for (int i = 0; i < p.unitKindCount; ++i) EXPECT_LT(p.unitKinds[i].proportion, 0xFFFF);
    }
    // The ranked list leaves out kinds not used.
    p.unitKinds[1].proportion = 0xFFFF;
    p.RankUnitKinds();
    for (int16_t k : p.rankedUnits) EXPECT_NE(k, 1);
}

TEST_F(AiProduction, ElvenCrystalBonusHoldsAt255) {
    MakeSide(1, 6, 8);
    CreateAIManager();
    AIPlayer& p = *Player(1);
    // Starting at 200, the ten workers must add at least 55 at level 6 to reach the limit, where
    // the value is held.
    p.resources.siteValue[2] = 200;
    // Without the race's worker kind the bonus counts no workers; give the player one.
    p.workerIndex = 0;
    p.unitKinds[0].used = 1;
    p.unitKinds[0].own = 10;
    p.RunProductionPlan();
    EXPECT_EQ(p.resources.siteValue[2], 255);
    // From 0 the bonus shows alone: at level 5 the ten workers add 40, which is 4 each.
    p.resources.siteValue[2] = 0;
    GetSideRecord(1)->aiLevel = 5;
    p.RunProductionPlan();
    EXPECT_EQ(p.resources.siteValue[2], 40);
}

}  // namespace

namespace {

class AiUndead : public ai_test::AiFixture {};

TEST_F(AiUndead, AWantedPromotedKindMakesEveryKindBelowItWished) {
    auto& deps = GetTypeTablesState().buildings.dependencies;
    for (const char* code : {"BAGR", "AUIX", "AUJX", "AUKX", "AUXX", "AULX", "AUMX", "AUAX"}) {
        DependencyRecord r;
        r.race = 2;
        r.objectCode = FourCC(code);
        deps.push_back(r);
    }
    MakeSide(1, 3, 2);
    CreateAIManager();
    AIPlayer& p = *Player(1);
    AISettings* s = GetAISettings(1, nullptr);
    // The default switch is 0xFFFF; with 0 the table entries count. Byte 4 of each 8-byte entry
    // says whether the kind is used and byte 5 holds its weight, so after the loop and the two
    // stores below it AUAX is the only kind asked for, with 60.
    tess::bytes::StoreU16(&s->body[ai_settings::KindTableSwitch], 0);
    for (int i = 0; i < UnitKindEntries; ++i) s->body[ai_settings::UnitKindTable + 8 * i + 4] = 0;
    const int aa = p.UnitKindIndex(FourCC("AUAX"));
    ASSERT_GE(aa, 0);
    s->body[ai_settings::UnitKindTable + 8 * aa + 4] = 1;
    s->body[ai_settings::UnitKindTable + 8 * aa + 5] = 60;
    // The player was made before the record was edited, so its personality is set again to bring
    // the edits in.
    SetAIPersonality(p, "");
    GetSideRecord(1)->stocks = {1000, 1000, 1000, 1000};
    // The base kind comes from its pit, which the side owns.
    RegisterTechCode(FourCC("BAGY"));
    RaiseTechCounter(1, FourCC("BAGY"));
    // The recount turns owned techs into each kind's allowed flag, so it runs before the planning.
    p.RecountUnitKinds();
    p.PlanUnitKinds();
    // AUAX itself is wanted, and the three others are the kinds below it. AUKX, AUXX and AUMX are
    // not on that path and stay unwished, while AULX takes over the weight of 60.
    for (const char* code : {"AUAX", "AULX", "AUJX", "AUIX"})
        EXPECT_TRUE(p.HasWish(FourCC(code))) << code;
    for (const char* code : {"AUKX", "AUXX", "AUMX"}) EXPECT_FALSE(p.HasWish(FourCC(code))) << code;
    EXPECT_EQ(p.FindUnitKind(FourCC("AULX"))->extraScore, 60);
    ResetTechRecords();
}

TEST_F(AiUndead, AStoredPersonalityPathKeepsOnlyASafeFileName) {
    MakeSide(1, 3);
    CreateAIManager(false);
    Player(1)->personalityPath = "..\\..\\Windows\\evil.ai";
    MemoryStream stream;
    ASSERT_TRUE(SaveAIPlayers(stream));
    CreateAIManager(false);
    ASSERT_TRUE(LoadAIPlayers(stream));
    // Not found in the personality folders: the defaults, and no path.
    EXPECT_EQ(Player(1)->personalityPath, "");
    EXPECT_EQ(GetAISettings(1, nullptr)->KindTableSwitch(), 0xFFFF);
}

}  // namespace

namespace {

class AiTasks : public ai_test::AiFixture {};

// Passable plain under the whole map, for the site search.
void LayBuildingGround(world_test::WorldBuilder& world) {
    world.SetTerrain([](int, int) { return 0; });
    MapView* view = GetMapView();
    view->tileCount = 1;
    view->tiles[0] = TileDefinition{};
    for (TileCell& c : view->tiles[0].cells) c.passability = 1;
    for (int layer = 0; layer < 2; ++layer)
        for (GridEntry& e : view->grid[static_cast<size_t>(layer)]) {
            e = GridEntry{};
            e.slot = layer == 0 ? 0 : -1;
        }
}

// Two workers and two building wishes: only one construction starts in a think, and the worker
// walks to a reserved site.
TEST_F(AiTasks, OneBuildTaskPerThink) {
    LayBuildingGround(*world);
    // The list names what race 0 can put up. Both wished buildings are on it and there are two
    // workers, so the one-per-think rule is what holds the second construction back.
    ConstructionRecord list;
    list.race = 0;
    list.kind = 0;
    list.codes[0] = FourCC("BBHX");
    list.codes[1] = FourCC("BKH0");
    GetTypeTablesState().buildings.constructions.push_back(list);
    MakeSide(1, 3, 0, 30, 30);
    CreateAIManager();
    AIPlayer& p = *Player(1);
    p.homeX = p.homeY = 30;
    world->AddUnit("AHWX", 1, 28, 30);
    world->AddUnit("AHWX", 1, 32, 30);
    // The workers were put straight into the world, so the player's own list has to be refreshed
    // before it can give them tasks.
    p.RefreshOwnUnitList();
    p.AddWish(FourCC("BBHX"), 90, {}, WishMoreBuildings);
    p.AddWish(FourCC("BKH0"), 80, {}, WishMoreBuildings);
    p.taskStarted = 0;
    p.RunUnitTasks(true);
    int builds = 0;
    for (const UnitTask* t = p.tasks; t != nullptr; t = t->next) {
        if (t->kind != TaskBuild) continue;
        ++builds;
        EXPECT_EQ(t->stage, 2);
        EXPECT_GE(t->siteX, 0);
    }
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(
        p.FindBuildingKind(FourCC("BBHX"))->pending + p.FindBuildingKind(FourCC("BKH0"))->pending,
        1);
    GetTypeTablesState().buildings.constructions.clear();
}

// A keep of level 1 researches what its level 0 provides.
TEST_F(AiTasks, ABuildingResearchesWhatItsLowerLevelsProvide) {
    world->AddBuildingType("BKH1", 3, 3);
    ProductionRecord keep;
    keep.race = 0;
    // Only the level 0 keep is listed with a product. The building placed below is a BKH1, so the
    // research has to be found through its lower level.
    keep.buildingCode = FourCC("BKH0");
    keep.products[0] = FourCC("PHAX");
    GetTypeTablesState().buildings.productions.push_back(keep);
    MakeSide(1, 3);
    CreateAIManager();
    AIPlayer& p = *Player(1);
    Building* upgraded = world->AddBuilding("BKH1", 1, 20, 20);
    p.RefreshOwnUnitList();
    ResearchRecord* research = p.FindResearch(FourCC("PHAX"));
    ASSERT_NE(research, nullptr);
    research->canResearch = 1;
    research->researched = 0;
    p.AddWish(FourCC("PHAX"), 50, {}, WishResearch);
    OwnObjectNode* node = p.ownObjects;
    while (node != nullptr && node->id != static_cast<int16_t>(upgraded->id)) node = node->next;
    ASSERT_NE(node, nullptr);
    // ChooseUnitTask hands back a task that belongs to the caller, which is why the test deletes
    // it.
    UnitTask* task = p.ChooseUnitTask(*node);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->kind, TaskProduce);
    EXPECT_EQ(task->code, FourCC("PHAX"));
    delete task;
    GetTypeTablesState().buildings.productions.clear();
}

// A tower under way keeps its cell among the tower points, so the next tower goes elsewhere; a
// build that ends gives the cell back.
TEST_F(AiTasks, ATowerKeepsItsCellWhileItsBuildRuns) {
    LayBuildingGround(*world);
    world->AddBuildingType("BWTH", 2, 2);
    DependencyRecord tower;
    tower.race = 0;
    tower.objectCode = FourCC("BWTH");
    GetTypeTablesState().buildings.dependencies.push_back(tower);
    MakeSide(1, 3, 0, 30, 30);
    CreateAIManager();
    AIPlayer& p = *Player(1);
    Unit* worker = world->AddUnit("AHWX", 1, 28, 30);
    p.RefreshOwnUnitList();
    // Built by hand and not linked into the player's task list, so the test owns it and deletes it
    // at the end.
    auto* task = new UnitTask;
    task->kind = TaskBuild;
    task->objectId = static_cast<int16_t>(worker->id);
    task->code = FourCC("BWTH");
    task->targetX = 36;
    task->targetY = 30;
    p.taskStarted = 0;
    ASSERT_TRUE(p.StepTask(*task));
    EXPECT_EQ(task->stage, 2);
    const std::array<uint16_t, 2> cell{36, 30};
    EXPECT_EQ(p.towerCells[0], cell);
    // Cancelling gives up the cell but does not delete the task: entry 0 goes back to the pair
    // 0xFFFF, 0xFFFF, which marks it as empty.
    p.CancelTask(*task);
    const std::array<uint16_t, 2> none{0xFFFF, 0xFFFF};
    EXPECT_EQ(p.towerCells[0], none);
    delete task;
}

}  // namespace

namespace {

class AiNeeds : public ai_test::AiFixture {};

// Archers need the barracks: until it stands, the barracks is wished for them and the archers
// are the recruitment target.
TEST_F(AiNeeds, AMissingBuildingOfAWantedKindIsWished) {
    for (const char* code : {"AHAX", "BBHX"}) RegisterTechCode(FourCC(code));
    const uint32_t barracks[4] = {FourCC("BBHX"), 0, 0, 0};
    SetRaceRequirement(0, FourCC("AHAX"), barracks, 0);
    // The workers can put up the barracks (a kind that needs a building they cannot build is
    // not ranked).
    ConstructionRecord list;
    list.codes[0] = FourCC("BBHX");
    GetTypeTablesState().buildings.constructions.push_back(list);
    MakeSide(1, 3);
    GetSideRecord(1)->stocks = {1000, 1000, 1000, 1000};
    CreateAIManager();
    AIPlayer& p = *Player(1);
    const int archers = p.UnitKindIndex(FourCC("AHAX"));
    ASSERT_GE(archers, 0);
    // Needs are indexed by unit kind and already filled when the manager has made the player,
    // which is why the requirement is set before it.
    EXPECT_EQ(p.FindBuildingKind(FourCC("BBHX"))->unitNeeds[static_cast<size_t>(archers)], 1);
    EXPECT_EQ(p.FindBuildingKind(FourCC("BKH0"))->unitNeeds[static_cast<size_t>(archers)], 0);
    p.RecountBuildingKinds();
    p.RecountUnitKinds();
    EXPECT_EQ(p.unitKinds[static_cast<size_t>(archers)].allowed, 0);
    // Only the archers are wanted.
    for (auto& k : p.unitKinds) k.proportion = 0xFFFF;
    p.unitKinds[static_cast<size_t>(archers)].proportion = 80;
    p.RankUnitKinds();
    p.PlanUnitKindNeeds();
    ASSERT_TRUE(p.HasWish(FourCC("BBHX")));
    EXPECT_EQ(p.FindWish(FourCC("BBHX"))->priority, 100);
    EXPECT_EQ(p.recruitTarget, archers);
    // Once the barracks is there nothing is missing.
    RaiseTechCounter(1, FourCC("BBHX"));
    p.FindBuildingKind(FourCC("BBHX"))->own = 1;
    p.RemoveWish(FourCC("BBHX"));
    p.RecountUnitKinds();
    EXPECT_EQ(p.unitKinds[static_cast<size_t>(archers)].allowed, 1);
    p.PlanUnitKindNeeds();
    EXPECT_FALSE(p.HasWish(FourCC("BBHX")));
    EXPECT_EQ(p.recruitTarget, -1);
    ResetTechRecords();
    GetTypeTablesState().buildings.constructions.clear();
}

}  // namespace

namespace {

// A race whose worker is "AEBX": four of them combine into one "AEAX" once the side has
// researched "PWSP", so the computer keeps training them at the highest priority and merges
// every four; while "AEAX" may not be made the workers stop at four like any others.
class AiCombine : public ai_test::AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        world->AddArmyType("AEBX", 0);
        world->AddArmyType("AEAX", 0);
        SetArmy("AEBX", 30, 1, 0, true);
        SetArmy("AEAX", 60, 2, 0, false);
        auto& deps = GetTypeTablesState().buildings.dependencies;
        for (const char* code : {"AEBX", "AEAX", "PWSP"}) {
            DependencyRecord r;
            r.race = 0;
            r.objectCode = FourCC(code);
            deps.push_back(r);
        }
        for (const char* code : {"PWSP", "BBHX", "AEAX"}) RegisterTechCode(FourCC(code));
    }
    void TearDown() override {
        ResetTechRecords();
        AiFixture::TearDown();
    }
};

TEST_F(AiCombine, FourWorkersCombineWhileTheMergedKindMayBeMade) {
    struct Case {
        const char* name;
        bool researched;     // the side owns "PWSP"
        bool mergedAllowed;  // "AEAX" needs nothing the side lacks
        bool combined;
        bool wished;
    } cases[] = {
        {"researched", true, true, true, true},
        {"not researched", false, true, false, true},
        {"merged kind not allowed", true, false, false, false},
    };
    int side = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeAIManager();
        ++side;  // a side of its own for each case, its four workers apart from the others
        const uint32_t barracks[4] = {FourCC("BBHX"), 0, 0, 0};
        const uint32_t none[4] = {0, 0, 0, 0};
        // Four zeros ask for nothing. The barracks is never given to the side, so requiring it
        // keeps AEAX from being allowed.
        SetRaceRequirement(0, FourCC("AEAX"), c.mergedAllowed ? none : barracks, 0);
        if (c.researched) AppendOwnedCode(side, FourCC("PWSP"));
        MakeSide(side, 3);
        GetSideRecord(side)->stocks = {1000, 1000, 1000, 1000};
        CreateAIManager();
        GetAISettings(side, nullptr);
        AIPlayer& p = *Player(side);
        ASSERT_GE(p.workerIndex, 0);
        ASSERT_EQ(static_cast<uint32_t>(p.workerCode), FourCC("AEBX"));
        std::vector<Unit*> workers;
        for (int i = 0; i < 4; ++i)
            workers.push_back(world->AddUnit("AEBX", side, 20 + 2 * i, 10 * side));
        p.RefreshOwnUnitList();
        p.RecountUnitKinds();
        ASSERT_EQ(p.FindUnitKind(FourCC("AEAX"))->allowed, c.mergedAllowed ? 1 : 0);
        // Four workers are enough for a merge. The first case orders it and keeps wishing for
        // more; without PWSP nothing is ordered but the wish stays; when AEAX lacks its barracks
        // both fall away, though PWSP is researched.
        p.PlanWorkers();
        for (Unit* w : workers) {
            const bool combining =
                w->orders.head != nullptr && w->orders.head->type == OrderCombine;
            EXPECT_EQ(combining, c.combined);
        }
        ASSERT_EQ(p.HasWish(FourCC("AEBX")), c.wished);
        if (c.wished) EXPECT_EQ(p.FindWish(FourCC("AEBX"))->priority, 100);
        ResetTechRecords();
        // The reset clears the tech records the case worked with, so the codes are registered
        // again for the next one.
        for (const char* code : {"PWSP", "BBHX", "AEAX"}) RegisterTechCode(FourCC(code));
    }
}

}  // namespace
