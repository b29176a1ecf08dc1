// Honest battle traffic that crosses machines: a guest's tower shot, decided and sent by the host,
// reaches every machine; a finished upgrade changes the building everywhere; a conversion that
// holds the local player's units warns that player alone.

#include <gtest/gtest.h>

#include <vector>

#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "tests/messages/battle_peers.h"
#include "world/buildings/building.h"
#include "world/conversion/hold_abilities.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/orders/order_execution.h"
#include "worldmessages/world_handlers.h"

namespace {

using namespace battle_peers;
using tess::bytes::FourCC;

int g_shots[Machines] = {};

void CountShot(const NetMessageHeader& header, const uint8_t* payload, size_t size) {
    ++g_shots[CurrentTestMachine()->index];
    HandleObjectAction(header, payload, size);
}

// Only the host decides a tower's shot, also for a guest's tower: the others take it from the
// host whatever side the tower is.
TEST(BattleFlows, HostSendsAGuestTowersShotToEveryMachine) {
    std::fill(std::begin(g_shots), std::end(g_shots), 0);
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    SetNetCodeHandler(NetCodeObjectAction, CountShot);
    ObjectAction shot;
    shot.objectId = static_cast<uint16_t>(peers.ids.halls[GuestSide]);
    shot.owner = GuestSide;
    shot.targetId = static_cast<uint16_t>(peers.ids.soldiers[HostileSide][0]);
    shot.targetOwner = HostileSide;
    shot.damage = 5;
    std::vector<uint8_t> payload(ObjectActionPayloadSize);
    EncodeObjectAction(shot, payload.data());
    peers.Post(0, 0, NetCodeObjectAction, payload);
    ASSERT_TRUE(peers.Idle());
    SetNetCodeHandler(NetCodeObjectAction, HandleObjectAction);
    for (int m = 0; m < Machines; ++m) {
        SCOPED_TRACE(::testing::Message() << "machine " << m);
        EXPECT_EQ(g_shots[m], 1);
        EXPECT_EQ(peers.machines[m]->state.drops.Refused(NetCodeObjectAction), 0u);
    }
}

// The guest's hall finishes its upgrade: on every machine it becomes the new building, 100 hit
// points stronger; a second message for the same code changes nothing more.
TEST(BattleFlows, FinishedUpgradeChangesTheBuildingEverywhere) {
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    const uint32_t hall = peers.ids.halls[GuestSide];
    std::vector<uint8_t> upgrade(12, 0);
    tess::bytes::StoreU32(upgrade.data(), hall);
    tess::bytes::StoreU32(upgrade.data() + 4, GuestSide);
    tess::bytes::StoreU32(upgrade.data() + 8, FourCC("BHBB"));
    int16_t before = 0, maxBefore = 0;
    peers.net.On(*peers.machines[0], [&] {
        const Building* b = AsBuilding(GetObjectRegistry()->GetObjectById(hall, GuestSide));
        before = b->GetHitPoints();
        maxBefore = b->RecI16(building_record::MaxHitPoints);
    });
    for (int repeat = 0; repeat < 2; ++repeat) peers.Post(1, 0, NetCodeBuildingUpgrade, upgrade);
    ASSERT_TRUE(peers.Idle());
    for (int m = 0; m < Machines; ++m) {
        SCOPED_TRACE(::testing::Message() << "machine " << m);
        peers.net.On(*peers.machines[m], [&] {
            const Building* b = AsBuilding(GetObjectRegistry()->GetObjectById(hall, GuestSide));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->Code(), FourCC("BHBB"));
            EXPECT_EQ(b->GetHitPoints(), before + 100);
            EXPECT_EQ(b->RecI16(building_record::MaxHitPoints), maxBefore + 100);
        });
        EXPECT_EQ(peers.machines[m]->state.drops.Total(), 0u);
    }
}

int g_alerts[Machines] = {};

// The hostile side's hall converts: the guest's hall stands within reach, the host's does not.
// Only the guest's machine warns its player.
TEST(BattleFlows, HeldUnitsWarnOnlyThePlayerWhoseBuildingIsNear) {
    std::fill(std::begin(g_alerts), std::end(g_alerts), 0);
    BattlePeers peers;
    ASSERT_TRUE(peers.ok);
    // Keeps (buildings a conversion takes): the guest's within reach of the hostile hall, the
    // host's beyond it. Every machine shows a corner of the map far from the hostile hall.
    for (int m = 0; m < Machines; ++m) {
        peers.net.On(*peers.machines[m], [&] {
            peers.worlds[m]->AddBuildingType("BKD1", 2, 2);
            peers.worlds[m]->AddBuilding("BKD1", GuestSide, 36, 12);
            peers.worlds[m]->AddBuilding("BKD1", HostSide, 6, 40);
            GetMapView()->viewCellsWide = GetMapView()->viewCellsHigh = 10;
        });
    }
    auto* const saved = GetPanelNotices().mapAlert;
    GetPanelNotices().mapAlert = [](int, int) { ++g_alerts[CurrentTestMachine()->index]; };
    bool held = false;
    peers.net.On(*peers.machines[HostileSide], [&] {
        held = HoldUnitsAroundBuilding(AsBuilding(
            GetObjectRegistry()->GetObjectById(peers.ids.halls[HostileSide], HostileSide)));
    });
    ASSERT_TRUE(held);
    ASSERT_TRUE(peers.Idle());
    GetPanelNotices().mapAlert = saved;
    EXPECT_EQ(g_alerts[HostSide], 0);
    EXPECT_EQ(g_alerts[GuestSide], 1);
    EXPECT_EQ(g_alerts[HostileSide], 0);
    for (TestMachine* m : peers.machines) EXPECT_EQ(m->state.drops.Total(), 0u);
}

}  // namespace
