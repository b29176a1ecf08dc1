/*
 * Drives buildings through production, construction, naming, garrison, yield and footprint by
 * setting their state and calling BuildingUpdate with chosen clock times. The clock starts at
 * 10000 milliseconds, so expected start and end times count from there. Finished work does not
 * change the world directly: the building posts a message, and the tests read its bytes from the
 * fixture's record, by message code. Since no real handler runs, a new unit or a finished site is
 * seen only as a message, and the tests call the follow-up step, such as CompleteConstruction,
 * themselves.
 */
#include "world/buildings/building.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "dialogs/battle/popup_dialog.h"
#include "map/view/map_view.h"
#include "terrain/paths/pass_grid.h"
#include "tests/world/buildings/building_fixture.h"
#include "tests/world/screen_message_recorder.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/sides/side_records.h"
#include "world/types/type_tables_state.h"

using building_test::BuildingWorld;
using tess::bytes::FourCC;
using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

// A barracks that trains "AHSW" (30 s, free) and "AHKN" (costs gold the side does not have).
class WorldBuildingProduction : public BuildingWorld {
protected:
    Building* barracks = nullptr;
    void SetUp() override {
        // The base set-up has to come first, since it creates the world that the types and the
        // building are added to.
        BuildingWorld::SetUp();
        AddType("BHBA", 3, 3, 100);
        world->AddArmyType("AHSW", 0);
        GetTypeTablesState().armies.types.back().SetU16(ArmyField::ProductionTime, 30);
        GetTypeTablesState().armies.types.back().SetI16(ArmyField::UnitSize, 1);
        world->AddArmyType("AHKN", 0);
        // back() is the army type added just before, so these settings must follow their own
        // AddArmyType call.
        GetTypeTablesState().armies.types.back().SetU16(ArmyField::ProductionTime, 20);
        GetTypeTablesState().armies.types.back().SetU16(ArmyField::ListPrices, 50);
        ProductionRecord p;
        p.buildingCode = FourCC("BHBA");
        p.products[0] = FourCC("AHSW");
        p.products[1] = FourCC("AHKN");
        p.products[2] = FourCC("PHUP");
        GetTypeTablesState().buildings.productions.push_back(p);
        barracks = Make("BHBA", 0, 10, 10);
        ASSERT_NE(barracks, nullptr);
        // The housing hook is shared by the whole program, so the installed one is kept here and
        // put back in TearDown. Until a test calls Room, buildings give no housing.
        installedHousing = GetRegistryHooks().buildingHousing;
        GetRegistryHooks().buildingHousing = [](const WorldObject*) { return 0; };
    }
    int (*installedHousing)(const WorldObject*) = nullptr;
    void TearDown() override {
        GetRegistryHooks().buildingHousing = installedHousing;
        BuildingWorld::TearDown();
    }
    // Sets how much housing a building gives and recounts side 0, so that the next update sees the
    // new figure. The value sits in a static because the hook is a plain function pointer, and a
    // lambda can only become one if it captures nothing.
    void Room(int housing) {
        static int s_housing = 0;
        s_housing = housing;
        GetRegistryHooks().buildingHousing = [](const WorldObject*) { return s_housing; };
        world->Registry().UpdatePlayerCounts(0);
    }
    // Puts the purchase straight into the queue without checking product list or price, so a test
    // can queue things the barracks could not start.
    void Queue(const char* code) {
        OrderNode node;
        node.type = OrderPurchase;
        node.targetId = FourCC(code);
        OrderList_Append(barracks->orders, node);
    }
    // The queued product codes from the head on, so that order and content can be compared at
    // once.
    std::vector<uint32_t> QueuedCodes() const {
        std::vector<uint32_t> codes;
        for (const OrderNode* n = barracks->orders.head; n != nullptr; n = n->next)
            codes.push_back(n->targetId);
        return codes;
    }
};

TEST_F(WorldBuildingProduction, ProgressFollowsTheClockAndAUnitWaitsForRoomReportingOnce) {
    Room(0);
    ASSERT_TRUE(barracks->StartProduction(FourCC("AHSW")));
    // Started at 10000 with 30 seconds to run, so it ends at 10000 + 30 x 1000 = 40000. At 25000,
    // 15000 of the 30000 milliseconds have passed, which is 50 percent.
    EXPECT_EQ(barracks->ProductionEnd(), 40000u);
    barracks->BuildingUpdate(25000);
    EXPECT_EQ(barracks->ProductionPercent(), 50);
    EXPECT_EQ(barracks->state, ObjectStateBusy);

    // No room: the product waits, reported once (in words on the message line too), and
    // nothing is asked of the host.
    world_test::ScreenMessageRecorder messages;
    barracks->BuildingUpdate(40000);
    EXPECT_EQ(barracks->ProductionCode(), FourCC("AHSW"));
    EXPECT_EQ(barracks->record.bytes[building_record::BlockedReported], 1);
    // A second update while still blocked must neither repeat the report nor ask the host; the
    // BlockedReported byte remembers that the player has been told.
    barracks->BuildingUpdate(41000);
    EXPECT_TRUE(Messages(250).empty());
    ASSERT_EQ(world_test::ScreenMessageRecorder::Calls().size(), 1u);
    EXPECT_EQ(world_test::ScreenMessageRecorder::Calls()[0].what, "string");
    EXPECT_EQ(world_test::ScreenMessageRecorder::Calls()[0].text, "970");

    // Room again: the host is asked for the unit at the exit below the building.
    Room(5);
    // Freed room is noticed by the next update, with no new start needed. Handing the unit over
    // also clears the product and the reported mark, so a later blockage would be reported afresh.
    barracks->BuildingUpdate(42000);
    ASSERT_EQ(Messages(250).size(), 1u);
    const std::vector<uint8_t>& m = Messages(250)[0];
    ASSERT_EQ(m.size(), CreateObjectMessageSize);
    // The message holds an id of -1, the side, the product code and then the tile as two 16-bit
    // words.
    EXPECT_EQ(static_cast<int32_t>(LoadU32(&m[0])), -1);
    EXPECT_EQ(LoadU32(&m[4]), 0u);
    EXPECT_EQ(LoadU32(&m[8]), FourCC("AHSW"));
    EXPECT_EQ(static_cast<int16_t>(LoadU16(&m[12])), 10);
    // The integer division 3 / 4 gives 0, so the row is 13, the first one below a footprint three
    // cells high that starts at row 10.
    EXPECT_EQ(static_cast<int16_t>(LoadU16(&m[14])), 10 + 3 - 3 / 4);
    EXPECT_EQ(barracks->ProductionCode(), 0u);
    EXPECT_EQ(barracks->record.bytes[building_record::BlockedReported], 0);
    barracks->BuildingUpdate(43000);
    // The update after the hand-over finds nothing to make and an empty queue, and the building is
    // idle again.
    EXPECT_EQ(barracks->state, ObjectStateIdle);
}

TEST_F(WorldBuildingProduction, AShortPurchaseWaitsAndIsRetriedAndTheQueueMovesOn) {
    // The gold is not there: the word waits at -1 with the purchase kept at the head.
    Queue("AHKN");
    // Puts the building into the state in which it tries the head of the queue again at each
    // update, without first going through a failed purchase.
    barracks->SetProductionCode(ProductionWaiting);
    barracks->BuildingUpdate(11000);
    EXPECT_EQ(barracks->ProductionCode(), ProductionWaiting);
    EXPECT_EQ(QueuedCodes(), std::vector<uint32_t>{FourCC("AHKN")});
    // A product it does not offer never starts; one of 0 seconds is done at once.
    EXPECT_FALSE(barracks->StartProduction(FourCC("AXXX")));
    // "AHSW" was the first army type added in SetUp, hence index 0.
    GetTypeTablesState().armies.types[0].SetU16(ArmyField::ProductionTime, 0);
    Room(5);
    // The unpaid "AHKN" would otherwise stay at the head and keep "AHSW" from being tried.
    OrderList_Clear(barracks->orders);
    Queue("AHSW");
    // Two updates at the same clock time: the first takes the purchase from the queue and starts
    // it, the second finds its end already reached and asks the host for the unit. Starting and
    // finishing never share one update, even at 0 seconds.
    barracks->BuildingUpdate(12000);
    EXPECT_EQ(barracks->ProductionCode(), FourCC("AHSW"));
    barracks->BuildingUpdate(12000);
    EXPECT_EQ(Messages(250).size(), 1u);
    EXPECT_EQ(barracks->ProductionCode(), 0u);
}

TEST_F(WorldBuildingProduction, CancellingQueuedPurchases) {
    Queue("PHU1");
    Queue("PHU2");
    Queue("PHU3");
    // Queued purchases count from 1, because 0 stands for the product being made. So 2 removes
    // "PHU2", and 5, past the end of the queue, changes nothing.
    barracks->CancelQueuedPurchase(2);
    EXPECT_EQ(QueuedCodes(), (std::vector<uint32_t>{FourCC("PHU1"), FourCC("PHU3")}));
    barracks->CancelQueuedPurchase(5);
    EXPECT_EQ(QueuedCodes().size(), 2u);

    // Cancelling the running product starts the next queued one that can start.
    OrderList_Clear(barracks->orders);
    ASSERT_TRUE(barracks->StartProduction(FourCC("AHSW")));
    Queue("AHKN");  // cannot be paid: popped and dropped
    Queue("AHSW");
    // Cancels the running product and goes down the queue: "AHKN" is dropped because its price
    // cannot be paid, and "AHSW" is taken off and started, which leaves the queue empty.
    barracks->CancelQueuedPurchase(0);
    EXPECT_EQ(barracks->ProductionCode(), FourCC("AHSW"));
    EXPECT_TRUE(QueuedCodes().empty());

    // With nothing queued behind it, cancelling leaves no product at all.
    barracks->CancelPendingPurchase();
    EXPECT_EQ(barracks->ProductionCode(), 0u);
    barracks->SetProductionCode(ProductionWaiting);
    barracks->CancelQueuedPurchase(0);  // nothing while waiting
    EXPECT_EQ(barracks->ProductionCode(), ProductionWaiting);
}

TEST_F(WorldBuildingProduction, UpgradesAndResearchGoToEveryMachine) {
    // StartProduction takes only what the building's product list offers, so the upgrade is added
    // to the list and its type is registered.
    GetTypeTablesState().buildings.productions[0].products[3] = FourCC("BHBB");
    AddType("BHBB");
    // Research has its price now that the product list is the command panel's.
    const int16_t stock[4] = {1000, 1000, 1000, 1000};
    AddPlayerResources(0, stock);
    for (const char* code : {"PHUP", "BHBB"}) {
        ASSERT_TRUE(barracks->StartProduction(FourCC(code))) << code;
    }
    // The end time and the product are set by hand, so the work is due at 10000 and one update
    // completes it without running through the real duration.
    barracks->SetRecU32(building_record::ProductionEnd, 10000);
    barracks->SetProductionCode(FourCC("PHUP"));
    barracks->BuildingUpdate(10000);
    ASSERT_EQ(Messages(251).size(), 1u);
    EXPECT_EQ(LoadU32(&Messages(251)[0][4]), FourCC("PHUP"));
    // A building code completes as an upgrade, sent under another message code than research: the
    // building's id comes first and the new type at byte 8.
    barracks->SetProductionCode(FourCC("BHBB"));
    barracks->BuildingUpdate(10000);
    ASSERT_EQ(Messages(252).size(), 1u);
    EXPECT_EQ(LoadU32(&Messages(252)[0][0]), barracks->id);
    EXPECT_EQ(LoadU32(&Messages(252)[0][8]), FourCC("BHBB"));
    // The building's hit points stay whatever its level: no test hook changes them.
    EXPECT_EQ(barracks->GetHitPoints(), 100);
}

TEST_F(WorldBuildingProduction, AComputerSidesResearchIsQuickerFromAILevelFour) {
    const int16_t stock[4] = {5000, 5000, 5000, 5000};
    AddPlayerResources(0, stock);
    SetSideComputerControlled(0, true);
    // Starts the research anew at the given level and returns its length in milliseconds. The
    // product is cleared first, so that the run from the previous level is not still in progress.
    auto researchTime = [&](int level) {
        GetSideRecord(0)->aiLevel = static_cast<uint16_t>(level);
        barracks->SetProductionCode(0);
        EXPECT_TRUE(barracks->StartProduction(FourCC("PHUP"))) << level;
        return barracks->RecU32(building_record::ProductionEnd) - barracks->ProductionStart();
    };
    const uint32_t full = researchTime(3);  // whole seconds, in milliseconds
    ASSERT_GT(full, 0u);
    EXPECT_EQ(researchTime(0), full);
    // The percentage is taken on whole seconds and rounded down before turning back into
    // milliseconds. For 45 seconds at level 4 that is 45 x 90 / 100 = 40, thus 40000 and not
    // 40500, so the order of these operations matters.
    EXPECT_EQ(researchTime(4), full / 1000 * 90 / 100 * 1000);
    EXPECT_EQ(researchTime(5), full / 1000 * 80 / 100 * 1000);
    EXPECT_EQ(researchTime(6), full / 1000 * 70 / 100 * 1000);
    // The shorter times hold for levels 4 to 6 only; level 7 takes the full time again.
    EXPECT_EQ(researchTime(7), full);
    SetSideComputerControlled(0, false);
}

class WorldBuildingConstruction : public BuildingWorld {};

TEST_F(WorldBuildingConstruction, ProgressRaisesHitPointsAndChangesPicturesOnceAtTheirThresholds) {
    AddType("BHKE", 3, 3, 200);
    Building* site = Make("BHKE", 0, 8, 8, 1);
    Unit* worker = world->AddUnit("AHPE", 0, 4, 4);
    ASSERT_TRUE(site && worker);
    // Make set both the current and the maximum hit points to 1, so the maximum is raised again
    // for a site that starts at 1 and grows towards 200.
    site->SetRecI16(building_record::MaxHitPoints, 200);
    site->working = 1;
    site->worker = worker;
    site->workStart = 10000;
    site->workEnd = 110000;  // one percent a second
    // A clock time with the percentage and the picture expected after updating to it.
    struct Step {
        uint32_t now;
        int percent, frame;
    };
    site->sprite->frame = 0;
    // The picture changes when progress reaches 34 and 67 percent. The values just below, 33 and
    // 66, are included to pin down both limits.
    for (const Step s : {Step{42000, 32, 0}, Step{43000, 33, 0}, Step{44000, 34, 1},
                         Step{45000, 35, 0}, Step{76000, 66, 0}, Step{77000, 67, 2}}) {
        if (s.now == 45000) site->sprite->frame = 0;  // a second pass over 34 changes nothing
        site->BuildingUpdate(s.now);
        EXPECT_EQ(site->workPercent, s.percent);
        EXPECT_EQ(site->sprite->frame, s.frame) << s.now;
    }
    // The starting point plus the share of the maximum: 1 + 200 x 67 / 100 = 135.
    EXPECT_EQ(site->GetHitPoints(), 1 + 200 * 67 / 100);
    EXPECT_TRUE(Messages(273).empty());
    // Completion is only announced here, by one message with the site's id; nothing was posted at
    // 67 percent.
    site->BuildingUpdate(110000);
    EXPECT_EQ(site->workPercent, 100);
    ASSERT_EQ(Messages(273).size(), 1u);
    EXPECT_EQ(LoadU32(Messages(273)[0].data()), site->id);
}

TEST_F(WorldBuildingConstruction,
       ASiteOfNoDurationIsCompleteAtOnceAndALostWorkerCostsFourPointsASecond) {
    AddType("BHKE", 3, 3, 200);
    Building* site = Make("BHKE", 0, 8, 8, 50);
    Unit* worker = world->AddUnit("AHPE", 0, 4, 4);
    ASSERT_TRUE(site && worker);
    site->working = 1;
    site->worker = worker;
    // Equal start and end leave a duration of 0 to divide by; such a site must count as 100
    // percent and post its completion in the first update.
    site->workStart = site->workEnd = 10000;
    site->BuildingUpdate(10000);
    EXPECT_EQ(site->workPercent, 100);
    EXPECT_EQ(Messages(273).size(), 1u);

    Building* abandoned = Make("BHKE", 0, 20, 8, 50);
    abandoned->working = 1;
    abandoned->worker = nullptr;
    // This first update only sets the starting point for the loss. Hit points are read after it,
    // so the 4 lost below belong to the one second from 20000 to 21000.
    abandoned->BuildingUpdate(20000);
    const int16_t start = abandoned->GetHitPoints();
    abandoned->BuildingUpdate(21000);
    EXPECT_EQ(start - abandoned->GetHitPoints(), 4);
    ASSERT_FALSE(Messages(312).empty());
    // The loss is sent out as well: the newest message carries the remaining hit points at byte 6.
    EXPECT_EQ(static_cast<int16_t>(LoadU16(&Messages(312).back()[6])), abandoned->GetHitPoints());
}

TEST_F(WorldBuildingConstruction, CompletionLetsTheWorkerOutAndResumesAPausedProduction) {
    AddType("BHKE", 3, 3, 200);
    Building* site = Make("BHKE", 0, 8, 8, 150);
    Unit* worker = world->AddUnit("AHPE", 0, 4, 4);
    ASSERT_TRUE(site && worker);
    // A worker inside its site is off the map, so the test takes it off before handing it to the
    // site.
    worker->TakeOffMap();
    site->working = 1;
    site->worker = worker;
    site->SetProductionCode(FourCC("AHSW"));
    site->SetRecU32(building_record::ProductionStart, 0);
    site->SetRecU32(building_record::ProductionEnd, 40000);
    // Paused at 25 percent of 40000 milliseconds, so 10000 are done. When work resumes at 50000,
    // the start moves to 50000 - 10000 = 40000 and the end to 40000 + 40000 = 80000, which keeps
    // both the progress and the full duration.
    site->SetRecI16(building_record::ProductionPercent, 25);
    site->record.bytes[building_record::ProductionPaused] = 1;
    SetGameClock(50000);
    // The panel hears of the completion: a site chosen while it rises shows the finished
    // building, also where the host's completion outruns the last progress the panel drew.
    static uint32_t toldOf = 0;
    // A static is initialised only once per program run, so it is reset here in case the test runs
    // again. It is static at all because the notice below may not capture anything.
    toldOf = 0;
    const PanelNotices kept = GetPanelNotices();
    GetPanelNotices().objectChanged = [](int kind, int, uint32_t id) {
        if (kind == 1) toldOf = id;
    };
    site->CompleteConstruction();
    // The notices are shared, so the old ones go back directly after the call, before any check.
    GetPanelNotices() = kept;
    EXPECT_EQ(toldOf, static_cast<uint32_t>(site->id));
    EXPECT_EQ(site->working, 0);
    EXPECT_EQ(site->worker, nullptr);
    EXPECT_EQ(worker->inside, 0);
    EXPECT_EQ(site->record.bytes[building_record::ProductionPaused], 0);
    EXPECT_EQ(site->ProductionStart(), 40000u);
    EXPECT_EQ(site->ProductionEnd(), 80000u);
}

// A builder that went in while walking, with no order left, comes out standing idle: the step it
// was playing left the map with it, and a hold given to a busy unit waits for that step's end.
TEST_F(WorldBuildingConstruction, ABuilderWithNothingLeftToDoComesOutIdle) {
    AddType("BHKE", 3, 3, 200);
    Building* site = Make("BHKE", 0, 8, 8, 150);
    Unit* worker = world->AddUnit("AHPE", 0, 4, 4);
    ASSERT_TRUE(site && worker);
    // Marks the unit as still in the middle of a step when it leaves the map.
    worker->state = ObjectStateBusy;
    worker->TakeOffMap();
    site->working = 1;
    site->worker = worker;
    site->CompleteConstruction();
    EXPECT_EQ(worker->inside, 0);
    EXPECT_EQ(worker->state, ObjectStateIdle);
}

class WorldBuildingAccessors : public BuildingWorld {};

TEST_F(WorldBuildingAccessors, KeepCapsNamesAndExits) {
    // A code without a cap gives -1, whether it is a keep code outside the known levels or another
    // building.
    for (const auto& [code, cap] : std::vector<std::pair<const char*, int>>{
             {"BKH0", 1000}, {"BKH3", 2500}, {"BKH4", 3000}, {"BKH5", -1}, {"BHBA", -1}}) {
        EXPECT_EQ(KeepResourceCap(FourCC(code)), cap) << code;
    }
    AddType("BKH3");
    Building* keep = Make("BKH3", 0, 10, 10);
    int16_t amounts[4] = {}, caps[4] = {};
    keep->AddYield(amounts, caps, 0, 1, 0);
    // The keep's cap lands in the last of the four resource slots.
    EXPECT_EQ(caps[3], 2500);

    // Names and configuration records share one index: entry 1 is the smithy and entry 2 the keep,
    // with entry 0 left blank.
    GetTypeTablesState().names.buildingNames = {"", "Smithy", "Keep"};
    BuildingCfgRecord cfg;
    GetTypeTablesState().buildings.records = {cfg, cfg, cfg};
    GetTypeTablesState().buildings.records[1].code = FourCC("BAE1");
    GetTypeTablesState().buildings.records[2].code = FourCC("BKH3");
    AddType("BAE1");
    Building* smithy = Make("BAE1", 0, 20, 10);
    // The keep was made before these records existed, so its index is set by hand.
    keep->typeIndex = 2;
    EXPECT_STREQ(GetBuildingDisplayName(smithy), "Smithy (2)");
    keep->record.bytes[building_record::Level] = 2;
    EXPECT_STREQ(GetBuildingDisplayName(keep), "Keep (3)");
    // With this flag set, the name in the building's own record replaces the one from the type
    // tables, and no level is added.
    keep->record.bytes[building_record::CustomValues] = 1;
    std::memcpy(&keep->record.bytes[building_record::Name], "Old Keep", 9);
    EXPECT_STREQ(GetBuildingDisplayName(keep), "Old Keep");
    // The same name is the building's character, whose video the sound code shows.
    std::string character = "unchanged";
    EXPECT_FALSE(GetBuildingCharacterName(smithy, character));
    EXPECT_EQ(character, "unchanged");
    ASSERT_TRUE(GetBuildingCharacterName(keep, character));
    EXPECT_EQ(character, "Old Keep");
    // Copies 20 letters without a terminating zero, so reading must stop at the end of the field
    // and not run on into the bytes behind it.
    std::memcpy(&keep->record.bytes[building_record::Name], "TwentyCharactersLong", 20);
    ASSERT_TRUE(GetBuildingCharacterName(keep, character));
    EXPECT_EQ(character, "TwentyCharactersLong") << "an unterminated name ends with its field";
    keep->record.bytes[building_record::Name] = 0;
    EXPECT_FALSE(GetBuildingCharacterName(keep, character)) << "the flag without a name";
    std::memcpy(&keep->record.bytes[building_record::Name], "Old Keep", 9);

    int x = 0, y = 0;
    // Without a rally point the exit is in the building's own column, just below its three rows. A
    // rally point to the right then moves the exit column from 10 to 11.
    keep->GetRallyExit(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10 + 3 - 0);
    keep->SetRallyPoint(20, 10);
    keep->GetRallyExit(x, y);
    EXPECT_EQ(x, 11);
    // A lowercase second letter still counts as a keep, while the same letters in another order do
    // not.
    EXPECT_TRUE(IsKeepBuilding(FourCC("BkH1")));
    EXPECT_FALSE(IsKeepBuilding(FourCC("BHK1")));
}

class WorldBuildingGarrison : public BuildingWorld {};

TEST_F(WorldBuildingGarrison, FourPlacesAFifthIsRefusedAndTheCommandNamesThemAll) {
    AddType("BHTW", 2, 2, 100, 8);  // the type says 8; a building keeps four
    Building* tower = Make("BHTW", 0, 10, 10);
    ASSERT_NE(tower, nullptr);
    // Argument 0 asks for the places in total and 1 for those still free, which is why the same
    // call with 1 gives 0 once four units are in.
    EXPECT_EQ(tower->GetGarrisonCapacity(0), 4);
    Unit* units[5];
    for (int k = 0; k < 5; ++k) units[k] = world->AddUnit("AHBO", 0, 2 + k, 2);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(tower->GarrisonUnit(units[k]));
    EXPECT_EQ(tower->GetGarrisonCapacity(1), 0);
    EXPECT_FALSE(tower->GarrisonUnit(units[4]));
    EXPECT_EQ(tower->garrisonCount, 4);
    EXPECT_EQ(units[4]->inside, 0);
    EXPECT_EQ(units[0]->inside, 1);

    tower->SendGarrisonCommand(-1, 1);
    ASSERT_EQ(Messages(523).size(), 1u);
    const std::vector<uint8_t>& m = Messages(523)[0];
    // 13 bytes are a 4-byte word, one byte with the count and four ids of 2 bytes each. The word
    // keeps the building's id in its low 14 bits and a flag in bit 30; the count sits in bits 3 to
    // 5 of byte 4. The fourth id therefore starts at 5 + 3 x 2 = 11.
    ASSERT_EQ(m.size(), 13u);
    const uint32_t word = LoadU32(m.data());
    EXPECT_EQ(word & 0x3FFF, tower->id);
    EXPECT_NE(word & (1u << 30), 0u);
    EXPECT_EQ((m[4] >> 3) & 7, 4);
    EXPECT_EQ(LoadU16(&m[5 + 6]), units[3]->id);

    EXPECT_TRUE(tower->UngarrisonUnit(units[1], 12, 14));
    EXPECT_EQ(tower->garrisonCount, 3);
    // Later ids move up to close the gap, so the place of the unit that left now holds the one
    // after it.
    EXPECT_EQ(tower->garrisonIds[1], units[2]->id);
    EXPECT_EQ(units[1]->inside, 0);
    EXPECT_EQ(units[1]->garrisoned, 0);
}

TEST_F(WorldBuildingGarrison, ResourceYieldTakesStocksAndExhausts) {
    AddType("BRGM");
    Building* mine = Make("BRGM", 6, 10, 10);
    mine->SetRate(0, 4);
    mine->SetStock(0, 10);
    mine->garrisonCount = 2;
    int16_t amounts[4] = {}, caps[4] = {};
    // The yield of 10 equals the stock of 10, so a single call empties the mine. That also lowers
    // its rate from 4 to 1 and marks it exhausted.
    mine->AddYield(amounts, caps, 1, 2, 0);
    EXPECT_EQ(amounts[0], 10);  // 4 x 2 and two workers
    EXPECT_EQ(mine->Stock(0), 0);
    EXPECT_EQ(mine->Rate(0), 1);
    EXPECT_EQ(mine->exhausted, 1);
    EXPECT_EQ(mine->GetYieldResource(), 0);
}

TEST_F(WorldBuildingGarrison, TheFootprintDestroysItemsUnderItAndLeavesOnlyItsOwnCells) {
    // At tile 10, 10 a footprint of 3 by 2 covers columns 9 to 11 and rows 10 to 11, as the loop
    // near the end checks.
    AddType("BHBA", 3, 2);
    Building* b = world->AddBuilding("BHBA", 0, 10, 10);
    ASSERT_NE(b, nullptr);
    // The building comes marked on the grid, so it is taken off first to let items be placed where
    // it stands.
    b->UnmarkFootprint();
    EXPECT_EQ(world->Grid().Cell(0, 10, 10).occupant, nullptr);
    // An item lying on the footprint is destroyed; one beside it stays.
    auto dropItem = [](int x, int y) {
        ItemSprite* sprite = AllocItemSprite(FourCC("IPOT"), 0, 0, 0, -1);
        GroundItem* item = AllocGroundItem(GroundItemRecord{}, sprite, NoObjectId);
        sprite->PlaceSpriteAtTile(x, y, item);
        return sprite;
    };
    // The hero's item dialog, when installed, is drawn again once an item went.
    struct ItemDialog : PopupDialog {
        ItemDialog() : PopupDialog(100, 100, 0, 0) { kind = 4; }
        void Invalidate() override { ++redrawn; }
        int redrawn = 0;
    };
    auto owned = std::make_unique<ItemDialog>();
    // Ownership goes to the map view in the next step, so a plain pointer is kept for reading the
    // counter. It may be used only until the cursor object is cleared below.
    ItemDialog* dialog = owned.get();
    ASSERT_EQ(SetMapCursorObject(GetMapView(), std::move(owned)), nullptr);
    // Column 11 is the last one under the footprint and column 12 the first one outside, so the
    // pair tests the exact edge.
    MapSprite* under = dropItem(11, 11);
    MapSprite* beside = dropItem(12, 11);
    b->MarkOnGrid(0);
    EXPECT_EQ(world->Sprites().GetSpriteAtCell(11, 11), nullptr);
    EXPECT_EQ(world->Sprites().GetSpriteAtCell(12, 11), beside);
    (void)under;
    EXPECT_EQ(dialog->redrawn, 1);
    // Marking the same cells again finds no item, so the dialog must not be asked to redraw a
    // second time.
    b->UnmarkFootprint();
    b->MarkOnGrid(0);  // nothing lay under it this time
    EXPECT_EQ(dialog->redrawn, 1);
    ClearMapCursorObject(GetMapView());
    for (int x = 9; x <= 11; ++x) {
        for (int y = 10; y <= 11; ++y) EXPECT_EQ(world->Grid().Cell(0, x, y).occupant, b);
    }
    // Taking the footprint off again has to leave its cells without an occupant.
    b->UnmarkFootprint();
    EXPECT_EQ(world->Grid().Cell(0, 11, 11).occupant, nullptr);
}

}  // namespace
