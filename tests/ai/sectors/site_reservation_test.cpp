// A build order holds its site reserved in the sector graph until the order ends.

#include <gtest/gtest.h>

#include "ai/sectors/sector_graph.h"
#include "platform/clock/clock.h"
#include "tests/world/world_builder.h"
#include "world/buildings/work_orders.h"
#include "world/orders/order_list.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/units/unit.h"

namespace {

using tess::bytes::FourCC;

class AiSiteReservation : public ::testing::Test {
protected:
    void SetUp() override {
        tess::clock::InstallClock(&clock);
        ResetSidesState();
        world.SetTerrain([](int, int) { return 0; });
        world.AddArmyType("AHWX", 0);
        world.AddBuildingType("BBHX", 2, 2);
        for (int side : {1, 2}) {
            SetSidePresent(side, true);
            SetSideComputerControlled(side, true);
        }
    }
    void TearDown() override {
        ResetSidesState();
        tess::clock::InstallClock(nullptr);
    }
    tess::clock::ManualClock clock{5000};
    world_test::WorldBuilder world{64};
};

TEST_F(AiSiteReservation, ASiteIsRefusedWhileItsOrderLastsAndFreeOnceItEnded) {
    Unit* first = world.AddUnit("AHWX", 1, 10, 10);
    Unit* second = world.AddUnit("AHWX", 2, 12, 10);
    ASSERT_TRUE(OrderBuild(first, FourCC("BBHX"), 30, 30, PlaceReplace));
    EXPECT_FALSE(OrderBuild(second, FourCC("BBHX"), 30, 30, PlaceReplace));
    // The order is dropped: the site is free for the other computer side.
    OrderList_Clear(first->orders);
    EXPECT_TRUE(OrderBuild(second, FourCC("BBHX"), 30, 30, PlaceReplace));
    // A new order of its own replaces the old one and frees the old site.
    ASSERT_TRUE(OrderBuild(second, FourCC("BBHX"), 40, 40, PlaceReplace));
    EXPECT_TRUE(OrderBuild(first, FourCC("BBHX"), 30, 30, PlaceReplace));
}

}  // namespace
