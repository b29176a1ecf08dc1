// Sides and resources: stocks, caps, income in portions, the resource messages and who may send
// them.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "battlescreen/screen/battle_screen.h"
#include "interface/campaign_map_links.h"
#include "map/map_links.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_block.h"
#include "world/income/resource_income.h"
#include "world/objects/alliance_table.h"
#include "world/sides/resource_flow.h"
#include "world/sides/resource_messages.h"
#include "world/sides/sides_state.h"
#include "world/units/unit.h"

using tess::bytes::StoreU16;

namespace {

// An object that yields a fixed income each period and raises the caps to its limits.
class YieldingObject : public WorldObject {
public:
    int16_t yield[4] = {};
    int16_t limits[4] = {};
    void AddYield(int16_t* amounts, int16_t* caps, int, int, int) override {
        // The caps argument is where the object's limits go.
        int16_t* out = caps;
        for (int k = 0; k < 4; ++k) {
            amounts[k] = static_cast<int16_t>(amounts[k] + yield[k]);
            out[k] = limits[k];
        }
    }
};

std::vector<uint8_t> Message(int16_t code, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> message(NetHeaderSize + payload.size());
    NetMessageHeader header;
    header.code = code;
    WriteNetHeader(message.data(), header);
    std::copy(payload.begin(), payload.end(), message.begin() + NetHeaderSize);
    return message;
}

// A 509/510/451 payload: side, then four amounts in the message's order.
std::vector<uint8_t> AmountsPayload(int side, int16_t a, int16_t b, int16_t c, int16_t d) {
    std::vector<uint8_t> p(10);
    StoreU16(p.data(), static_cast<uint16_t>(side));
    const int16_t v[4] = {a, b, c, d};
    for (int k = 0; k < 4; ++k) StoreU16(p.data() + 2 + 2 * k, static_cast<uint16_t>(v[k]));
    return p;
}

// Dispatches as if another machine (slot `sender`) had sent it; -1: posted here.
void Deliver(int sender, int16_t code, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> message = Message(code, payload);
    NetDelivery delivery;
    delivery.fromNetwork = sender >= 0;
    delivery.senderSlot = sender;
    GetMessagesState().delivery = sender >= 0 ? &delivery : nullptr;
    DispatchNetMessage(message.data(), message.size());
    GetMessagesState().delivery = nullptr;
}

class WorldSideResources : public ::testing::Test {
protected:
    tess::clock::ManualClock clock{50000};
    SidesState sides;
    SidesState* previous = nullptr;
    world_test::WorldBuilder* world = nullptr;

    void SetUp() override {
        previous = SetCurrentSidesState(&sides);
        tess::clock::InstallClock(&clock);
        world = new world_test::WorldBuilder;
        for (int side : {0, 1}) SetSidePresent(side, true);
        InstallSideResourceHandlers();
        SetGameRunState(2);
    }
    void TearDown() override {
        delete world;
        tess::clock::InstallClock(nullptr);
        SetCurrentSidesState(previous);
    }
    void SetStocks(int side, int16_t g, int16_t m, int16_t c, int16_t s) {
        GetSideRecord(side)->stocks = {g, m, c, s};
    }
};

TEST(WorldResourcePortions, SplitsATotalIntoSixteenPortionsThatSumExactly) {
    for (int16_t total : {0, 1, 7, 15, 16, 17, 40, -9, 1000}) {
        int16_t portions[16];
        SplitIntoPortions(total, portions);
        EXPECT_EQ(std::accumulate(portions, portions + 16, 0), total) << total;
        for (int16_t p : portions) EXPECT_LE(std::abs(p), std::abs(total) / 16 + 1) << total;
    }
}

TEST_F(WorldSideResources, IncomeReachesTheLocalStockInSixteenStepsOf250Ms) {
    YieldingObject yielder;
    yielder.owner = 0;
    yielder.yield[ResourceGold] = 7;
    world->Registry().AddToPlayerListChecked(&yielder);
    SetStocks(0, 0, 0, 0, 0);

    const uint32_t start = 10000;
    DeliverResourceTransfers(start);  // the first period runs at once
    EXPECT_EQ(GetSideResourceStock(0, ResourceGold), 0);
    int previousStock = 0;
    for (int i = 1; i <= 16; ++i) {
        DeliverResourceTransfers(start + 250 * i);
        const int stock = GetSideResourceStock(0, ResourceGold);
        EXPECT_GE(stock - previousStock, 0);
        EXPECT_LE(stock - previousStock, 1);
        previousStock = stock;
    }
    EXPECT_EQ(GetSideResourceStock(0, ResourceGold), 7);
    world->Registry().UnlinkFromPlayerList(&yielder);
}

TEST_F(WorldSideResources, IncomeIsCutToTheCapAndMissedPeriodsAreMadeUp) {
    YieldingObject local, other;
    local.owner = 0;
    local.yield[ResourceGold] = 40;
    other.owner = 1;
    other.yield[ResourceMetal] = 5;
    other.limits[ResourceMetal] = 1500;
    world->Registry().AddToPlayerListChecked(&local);
    world->Registry().AddToPlayerListChecked(&other);
    SetStocks(0, 990, 0, 0, 0);
    SetStocks(1, 0, 1498, 0, 0);

    DeliverResourceTransfers(20000);
    DeliverResourceTransfers(24000);
    EXPECT_EQ(GetSideResourceStock(0, ResourceGold), 1000);  // 10 of the 40
    // Side 1 is not local: it earns at once, up to the cap its object raised.
    EXPECT_EQ(GetResourceCaps(1)[ResourceMetal], 1500);
    EXPECT_EQ(GetSideResourceStock(1, ResourceMetal), 1500);

    // The periods due at 24, 28, 32 and 36 s, missed while the game was halted, are made up
    // when it runs again.
    SetStocks(1, 0, 0, 0, 0);
    SetGameRunState(0);
    DeliverResourceTransfers(37000);
    EXPECT_EQ(GetSideResourceStock(1, ResourceMetal), 0);
    SetGameRunState(2);
    DeliverResourceTransfers(37000);
    EXPECT_EQ(GetSideResourceStock(1, ResourceMetal), 20);
    world->Registry().UnlinkFromPlayerList(&local);
    world->Registry().UnlinkFromPlayerList(&other);
}

// The two income bonus flags kept with a side's hero add to each period while the side has a
// hero: flag 0 two gold, flag 1 two of every resource, also of one the side does not earn.
TEST_F(WorldSideResources, TheHerosIncomeFlagsAddToThePeriodWhileTheSideHasAHero) {
    YieldingObject mine;
    mine.owner = 0;
    mine.yield[ResourceGold] = 10;
    world->Registry().AddToPlayerListChecked(&mine);
    struct Case {
        const char* what;
        bool hero;
        uint8_t flag0, flag1;
        int16_t gold, metal;  // the period's income
    };
    const Case cases[] = {
        {"a hero without flags", true, 0, 0, 10, 0},   {"flag 0: gold", true, 1, 0, 12, 0},
        {"flag 1: every resource", true, 0, 1, 12, 2}, {"both flags", true, 1, 1, 14, 2},
        {"flags but no hero", false, 1, 1, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHeroBlocks();
        if (c.hero) {
            Unit* hero = world->AddUnit("AHHX", 0, 8, 8, 200);
            ASSERT_NE(hero, nullptr);
            hero->record.SetU8(unit_record::HeroFlag, 1);
            SetSideHeroUnit(0, hero, 0);
        }
        GetHeroBlocksState().incomeBonus[0] = {c.flag0, c.flag1};
        int16_t income[4];
        int16_t caps[4];
        ComputeSideIncome(0, income, caps, 1, 2);
        EXPECT_EQ(income[ResourceGold], c.gold);
        EXPECT_EQ(income[ResourceMetal], c.metal);
        ResetHeroBlocks();
    }
    // A new battle starts with both flags clear.
    EXPECT_FALSE(GetHeroIncomeFlag(0, 0));
    EXPECT_FALSE(GetHeroIncomeFlag(0, 1));
    world->Registry().UnlinkFromPlayerList(&mine);
}

TEST_F(WorldSideResources, SpendingFloorsAtZeroAndReportsWhatWasTaken) {
    SetStocks(0, 20, 5, 5, 5);
    ResetResourceStatistics(0);
    SpendGold(0, 30);
    EXPECT_EQ(GetSideResourceStock(0, ResourceGold), 0);
    EXPECT_EQ(sides.resources.spent[0].amounts[ResourceGold], 20);
    EXPECT_EQ(sides.resources.spentChanged[0], 1);
}

// A price that reads below zero (from a message) takes nothing and adds nothing; a stock that is
// already below zero is never raised by spending.
TEST_F(WorldSideResources, SpendingNeverRaisesAStock) {
    SetStocks(0, 20, 5, 5, 5);
    const int16_t negative[4] = {-500, -1, 0, -32768};
    SpendPlayerResources(0, negative);
    EXPECT_EQ(GetSideRecord(0)->stocks, (std::array<int16_t, 4>{20, 5, 5, 5}));
    SetStocks(0, -10, 5, 5, 5);
    SpendGold(0, 3);
    EXPECT_EQ(GetSideResourceStock(0, ResourceGold), -10);
}

TEST_F(WorldSideResources, StartingLevelsOutsideTheTableGiveTheDefaults) {
    struct Case {
        int16_t level;
        std::array<int16_t, 4> stocks;
    };
    for (const Case& c : {Case{-1, {100, 50, 50, 50}}, Case{5, {100, 50, 50, 50}},
                          Case{0, {20, 20, 20, 20}}, Case{4, {1000, 1000, 1000, 1000}}}) {
        SideRecord record;
        record.startingLevel = c.level;
        SetStartingResources(record, 0);
        EXPECT_EQ(record.stocks, c.stocks) << c.level;
    }
}

TEST_F(WorldSideResources, AddsAndSpendsApplyWhileAMessageBoxIsOpenOnEveryMachine) {
    // Two machines apply the same 509; one of them shows a message box.
    SidesState other;
    for (SidesState* machine : {&sides, &other}) {
        SetCurrentSidesState(machine);
        SetSidePresent(1, true);
        SetStocks(1, 100, 100, 100, 100);
        SetGameRunState(machine == &sides ? 0 : 2);
        // 509 carries gold, metal, stone, crystal.
        Deliver(-1, NetCodeAddResources, AmountsPayload(1, 10, 20, 30, 40));
    }
    for (SidesState* machine : {&sides, &other}) {
        SetCurrentSidesState(machine);
        EXPECT_EQ(GetSideRecord(1)->stocks, (std::array<int16_t, 4>{110, 120, 140, 130}));
    }
    SetCurrentSidesState(&sides);
}

TEST_F(WorldSideResources, ANegativeGrantEmptiesAStockWithoutOverdrawingIt) {
    SetStocks(1, 20, 300, 0, 0);
    Deliver(-1, NetCodeGiveResources, AmountsPayload(1, -50, -100, 0, 0));
    EXPECT_EQ(GetSideResourceStock(1, ResourceGold), 0);
    EXPECT_EQ(GetSideResourceStock(1, ResourceMetal), 200);
}

TEST_F(WorldSideResources, MessagesFromAMachineThatDoesNotRunTheSideAreDropped) {
    MessagesState& m = GetMessagesState();
    const NetGameHooks saved = m.hooks;
    // Slot 1 plays side 1, slot 2 plays side 2; slot 0 hosts (the loopback session is absent, so
    // the host slot reads as 0).
    m.hooks.playerIndexOfSide = [](int side) { return side; };
    m.hooks.isSideComputer = [](int) { return false; };
    SetStocks(1, 100, 100, 100, 100);
    const uint64_t before = m.drops.notAllowed;

    Deliver(2, NetCodeSpendResources, AmountsPayload(1, 50, 0, 0, 0));
    std::vector<uint8_t> stocks = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    Deliver(2, NetCodeSideResources, stocks);
    Deliver(0, NetCodeSideResources, stocks);  // even the host may not speak for side 1's stocks
    EXPECT_EQ(GetSideRecord(1)->stocks, (std::array<int16_t, 4>{100, 100, 100, 100}));
    EXPECT_EQ(m.drops.notAllowed, before + 3);

    // The side's own machine and the host (events and sites run there) are heard.
    Deliver(1, NetCodeSpendResources, AmountsPayload(1, 50, 0, 0, 0));
    Deliver(0, NetCodeGiveResources, AmountsPayload(1, 5, 0, 0, 0));
    EXPECT_EQ(GetSideResourceStock(1, ResourceGold), 55);
    EXPECT_EQ(m.drops.notAllowed, before + 3);
    m.hooks = saved;
}

TEST_F(WorldSideResources, StocksFromTheSideRunnerOverwriteOnlyOtherMachinesCopies) {
    SetStocks(1, 0, 0, 0, 0);
    // 530: side byte, then gold, metal, stone, crystal.
    std::vector<uint8_t> p = {1, 10, 0, 20, 0, 30, 0, 40, 0};
    Deliver(-1, NetCodeSideResources, p);
    EXPECT_EQ(GetSideRecord(1)->stocks, (std::array<int16_t, 4>{10, 20, 40, 30}));
    // The machine that runs side 0 keeps its own stocks.
    p[0] = 0;
    SetStocks(0, 1, 1, 1, 1);
    Deliver(-1, NetCodeSideResources, p);
    EXPECT_EQ(GetSideRecord(0)->stocks, (std::array<int16_t, 4>{1, 1, 1, 1}));
}

TEST_F(WorldSideResources, FlowIsReportedEveryFiveSecondsAndCountedOnce) {
    ResetResourceStatistics(0);
    const int16_t first[4] = {10, 0, 0, 0};
    AddPlayerResources(0, first);  // starts the timer, nothing sent
    EXPECT_EQ(sides.statistics.resources[0].gained[ResourceGold], 0u);
    clock.Advance(5000);
    const int16_t second[4] = {5, 0, 2, 0};
    AddPlayerResources(0, second);
    EXPECT_EQ(sides.statistics.resources[0].gained[ResourceGold], 15u);
    EXPECT_EQ(sides.statistics.resources[0].gained[ResourceCrystal], 2u);
    EXPECT_EQ(sides.resources.gainedChanged[0], 0);
}

TEST(WorldSideRecordBytes, RoundTripsIn44Bytes) {
    SideRecord record;
    record.present = 1;
    record.race = 7;
    record.team = 2;
    record.startingLevel = -1;
    record.startX = -5;
    record.startY = 70000;
    record.stocks = {1, -2, 3, 1000};
    record.editorF = 9;
    tess::bytes::ByteWriter w;
    record.Write(w);
    ASSERT_EQ(w.Size(), SideRecordSize);
    tess::bytes::ByteReader r(w.Buffer().data(), w.Size(), "test");
    SideRecord back;
    ASSERT_TRUE(back.Read(r));
    tess::bytes::ByteWriter again;
    back.Write(again);
    EXPECT_EQ(again.Buffer(), w.Buffer());
    tess::bytes::ByteReader shortReader(w.Buffer().data(), 43, "test");
    EXPECT_FALSE(SideRecord{}.Read(shortReader));
}

TEST(WorldAllianceTable, FollowsTeams) {
    SidesState sides;
    SidesState* previous = SetCurrentSidesState(&sides);
    GetSideRecord(0)->team = 1;
    GetSideRecord(2)->team = 1;
    BuildAllianceTable();
    EXPECT_TRUE(AreSidesAllied(0, 2));
    EXPECT_TRUE(AreSidesAllied(3, 3));
    EXPECT_FALSE(AreSidesAllied(1, 3));  // no team is no alliance
    EXPECT_FALSE(AreSidesAllied(0, 1));
    SetCurrentSidesState(previous);
}

}  // namespace
