/*
 * Checks what repairing a building costs and how the repair dialog offers, draws and orders it.
 * Costs follow from the type's list prices and the share of hit points lost, and an offer is
 * available only if the building is damaged and the side's stocks cover it. A click on an offer
 * sends the order with the press and closes with the release, while the command key does both at
 * once. The tests vary the hit points and stocks before creating the dialog.
 */
#include "dialogs/battle/repair_dialog.h"

#include <gtest/gtest.h>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/keys/key_map.h"
#include "tests/interface/dialogs/order_dialog_fixture.h"
#include "world/buildings/building.h"
#include "world/technology/tech_records.h"
#include "world/types/building_types.h"
#include "world/types/type_records.h"

namespace {

using orderdialogtest::OrderDialogTest;
using orderdialogtest::Sent;
using tess::bytes::FourCC;

constexpr int32_t NormalOfferX = 100, NormalOfferY = 100, FastOfferY = 240;

class RepairDialogs : public OrderDialogTest {
protected:
    void SetUp() override {
        OrderDialogTest::SetUp();
        // The type must exist before its prices are set and before a building of it can be added.
        world_->AddBuildingType("BBHX", 2, 2);
        // List prices in the record's order: gold, metal, crystal, stone.
        SetPrices({300, 0, 50, 1000});
        hall_ = world_->AddBuilding("BBHX", side_, 10, 10);
        ASSERT_NE(hall_, nullptr);
        SetHitPoints(100, 100);
        // Enough for the repairs tested here unless a test lowers a stock itself.
        SetStocks(1000, 1000, 1000, 1000);
        // The tests ask for the command keys by number, so the tables behind them have to be
        // filled.
        SetDefaultKeyTables(GetBattleScreenState().keyboard);
    }
    void SetPrices(std::array<uint16_t, 4> prices) {
        BuildingTypeRecord* type = FindBuildingType(FourCC("BBHX"));
        ASSERT_NE(type, nullptr);
        // Four 16-bit prices in a row, so stone, the last, lies 6 bytes after the first.
        for (size_t r = 0; r < 4; ++r) type->SetU16(BuildingField::ListPrices + 2 * r, prices[r]);
    }
    void SetHitPoints(int16_t hp, int16_t full) {
        hall_->SetRecI16(building_record::MaxHitPoints, full);
        hall_->SetHitPoints(hp);
    }
    Building* hall_ = nullptr;
};

TEST_F(RepairDialogs, CostsFollowTheDamageWithAFloorOfFiveAndHalveWithPMAS) {
    struct Case {
        int16_t hp, full;
        bool pmas;
        RepairCosts normal, fast;
    };
    // Half the damage of a 300 gold price is 150, and the fast repair doubles it. At 1 % gold
    // would be 3 and crystal less than 1, so both rise to 5, while a price of 0 stays 0. With
    // PMAS, crystal falls from 25 to 12, rounded down, but fast crystal is 25: it is halved from
    // 50, not doubled from 12.
    const Case cases[] = {
        {99, 100, false, {5, 0, 5, 10}, {10, 0, 10, 20}},  // 1 %: the floor for paid prices
        {50, 100, false, {150, 0, 25, 500}, {300, 0, 50, 1000}},
        {0, 100, false, {300, 0, 50, 1000}, {600, 0, 100, 2000}},
        {50, 100, true, {75, 0, 12, 250}, {150, 0, 25, 500}},
        {100, 100, false, {5, 0, 5, 5}, {10, 0, 10, 10}},  // undamaged: nothing offered anyway
        {10, 0, false, {5, 0, 5, 5}, {10, 0, 10, 10}},     // no full hit points: no division
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hp << "/" << c.full << (c.pmas ? " PMAS" : ""));
        SetHitPoints(c.hp, c.full);
        if (c.pmas) AppendOwnedCode(side_, FourCC("PMAS"));
        RepairCosts normal{}, fast{};
        int32_t normalTime = 0, fastTime = 0;
        EXPECT_TRUE(ComputeRepairCosts(hall_, normal, fast, normalTime, fastTime));
        EXPECT_EQ(normal, c.normal);
        EXPECT_EQ(fast, c.fast);
        // The times stay the same for every case here, whatever the damage or PMAS.
        EXPECT_EQ(normalTime, 90);
        EXPECT_EQ(fastTime, 45);
        if (c.pmas) RemoveOwnedCode(side_, FourCC("PMAS"));
        // The owned codes and their count are cleared together, so that PMAS cannot halve the
        // costs of the next case.
        GetSidesState().technology.owned[static_cast<size_t>(side_)].fill(0);
        GetSidesState().technology.ownedCount[static_cast<size_t>(side_)] = 0;
    }
    RepairCosts normal{}, fast{};
    int32_t normalTime = 0, fastTime = 0;
    // Without a building the call returns false but still fills in its results, with 1000 of each
    // resource and a fast time of 60.
    EXPECT_FALSE(ComputeRepairCosts(nullptr, normal, fast, normalTime, fastTime));
    EXPECT_EQ(normal, (RepairCosts{1000, 1000, 1000, 1000}));
    EXPECT_EQ(fastTime, 60);
}

TEST_F(RepairDialogs, AnOfferSendsTheRepairOrderByteForByteAndTheReleaseCloses) {
    SetHitPoints(60, 100);
    auto* d = Install<RepairDialog>(hall_);
    EXPECT_EQ(d->kind, RepairDialogKind);
    EXPECT_EQ(d->damage, 40);
    EXPECT_EQ(d->normalAvailable, 1);
    EXPECT_EQ(d->fastAvailable, 1);
    InterfaceEvent down = At(ev::Press, d->x + NormalOfferX, d->y + FastOfferY);
    EXPECT_TRUE(d->OnButtonDown(&down));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].code, 274);
    // Fast: 2 x 40 % of the prices: gold 240, metal 0, crystal 40, stone 800.
    const uint32_t id = hall_->id;
    // Low byte first: the building's id, the side, 1 for fast, the damage 40, the time 45 and the
    // four costs, where 0x0320 is 800. The id's upper two bytes are expected as 0, so it must stay
    // below 65536.
    const std::vector<uint8_t> expected = {static_cast<uint8_t>(id),
                                           static_cast<uint8_t>(id >> 8),
                                           0,
                                           0,
                                           static_cast<uint8_t>(side_),
                                           0,
                                           1,
                                           0,
                                           40,
                                           0,
                                           45,
                                           0,
                                           240,
                                           0,
                                           0,
                                           0,
                                           40,
                                           0,
                                           0x20,
                                           0x03};
    EXPECT_EQ(Sent()[0].payload, expected);
    EXPECT_EQ(Installed(), d);
    // The release is on neither offer; after the order it closes the dialog wherever it falls.
    InterfaceEvent up = At(ev::Click, d->x + 5, d->y + 5);
    EXPECT_TRUE(d->OnButtonUp(&up));
    EXPECT_EQ(Installed(), nullptr);
}

TEST_F(RepairDialogs, NothingIsOfferedAtFullHealthOrBeyondTheStock) {
    // Hit points are 100 of 100 here. The cost floor still gives prices above 0, so it must be the
    // missing damage that withholds both offers.
    auto* d = Install<RepairDialog>(hall_);
    EXPECT_EQ(d->normalAvailable, 0);
    EXPECT_EQ(d->fastAvailable, 0);
    Click(d, NormalOfferX, NormalOfferY);
    EXPECT_TRUE(Sent().empty());
    // The slot holds one dialog and refuses another, so the first has to be removed.
    ClearMapCursorObject(view_);

    // Half the hit points gone: the normal offer costs 500 stone, the fast one 1000; 999 held.
    SetHitPoints(50, 100);
    SetStocks(1000, 1000, 1000, 999);
    d = Install<RepairDialog>(hall_);
    EXPECT_EQ(d->normalAvailable, 1);
    EXPECT_EQ(d->fastAvailable, 0);
    // An offer that cannot be paid for is not found under the pointer either, so a click there
    // orders nothing.
    EXPECT_EQ(d->RepairOfferAtPoint(d->x + NormalOfferX, d->y + FastOfferY), -1);
    EXPECT_EQ(d->RepairOfferAtPoint(d->x + 46, d->y + 72), 0);
    // The offer is 275 pixels wide, and 46 + 275 = 321 is the first column outside.
    EXPECT_EQ(d->RepairOfferAtPoint(d->x + 321, d->y + 72), -1);
    // The fast key is used up but orders nothing; the normal key orders and closes at once.
    InterfaceEvent fastKey = At(ev::Key, 0, 0, GetCommandKey(0));
    EXPECT_TRUE(d->OnKey(&fastKey));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Installed(), d);
    InterfaceEvent normalKey = At(ev::Key, 0, 0, GetCommandKey(1));
    EXPECT_TRUE(d->OnKey(&normalKey));
    ASSERT_EQ(Sent().size(), 1u);
    // The 16-bit flag after the id and the side is 0 for normal and 1 for fast.
    EXPECT_EQ(tess::bytes::LoadU16(Sent()[0].payload.data() + 6), 0) << "the normal repair";
    EXPECT_EQ(Installed(), nullptr);
}

TEST_F(RepairDialogs, EachOfferIsDrawnInTheRowOfWhetherItCanBeOrdered) {
    using orderdialogtest::TestSet;
    ASSERT_TRUE(LoadSets({{"EMDF", 275, 121, 2, 2}}));
    SetHitPoints(99, 100);
    // Holding 15 stone falls between the two costs, so one drawing shows both states.
    SetStocks(1000, 1000, 1000, 15);  // 10 stone for the normal offer, 20 for the fast one
    auto* d = Install<RepairDialog>(hall_);
    d->Draw(-1, -1, -1, -1);
    // Both points lie just inside their pictures; the normal offer starts at 46,72.
    EXPECT_EQ(Pixel(d->x + 50, d->y + 75), FrameColour(0, 0)) << "normal, can be ordered";
    EXPECT_EQ(Pixel(d->x + 50, d->y + 210), FrameColour(1, 1)) << "fast, cannot";
    EXPECT_EQ(d->hitPointsShown, 99);
}

}  // namespace
