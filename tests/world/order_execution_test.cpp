#include "world/order_execution.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "frame/game_clock.h"
#include "map/map_links.h"
#include "messages/messages_state.h"
#include "messages/net_session.h"
#include "platform/session/session.h"
#include "tests/world/world_builder.h"
#include "world/orders.h"
#include "world/unit.h"

// The sector graph of the computer player does not exist yet, and without it only flyers are
// routed; the figures of these tests fly.
uint8_t GetUnitMovementKind(const WorldObject*) {
    return 1;
}

namespace {

struct Step {
    int owner, speed, id, x, y;
};
std::vector<Step> g_steps;
std::vector<std::vector<uint8_t>> g_messages;

void RecordSpriteMove(const NetMessageHeader& header, const uint8_t* p, size_t size) {
    g_steps.push_back({p[0] & 7, p[0] >> 3, static_cast<int16_t>(p[1] | p[2] << 8), p[3], p[4]});
    g_messages.emplace_back(p, p + size);
    HandleSpriteMove(header, p, size);
}

// A battle on a local session that this machine hosts, as every single-player game runs.
class OrderExecution : public ::testing::Test {
protected:
    platform::session::LoopbackNetwork loopback;
    world_test::WorldBuilder* world = nullptr;

    void SetUp() override {
        platform::session::SessionOptions options;
        options.transports = &loopback;
        options.broadcastAddress = platform::session::LoopbackAddress();
        platform::session::SessionGuid app;
        app.bytes[0] = 0x31;
        ASSERT_TRUE(CreateNetSession(app, options));
        GetNetSession()->InitNetConnection(nullptr, 1);
        GetNetSession()->OpenNetSession("Battle", 1, DispatchNetMessage);
        ASSERT_TRUE(IsNetHost());
        world = new world_test::WorldBuilder;
        InstallOrderExecution();
        SetNetCodeHandler(NetCodeSpriteMove, RecordSpriteMove);
        g_steps.clear();
        g_messages.clear();
        SetGameClock(1000);
    }
    void TearDown() override {
        delete world;
        FreeNetSession();
    }

    // Frames of 40 ms until the figure stops or the frame budget is used up.
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            SetGameClock(GetGameClock() + 40);
            world->Sprites().UpdateAllSprites();
        }
    }
};

TEST_F(OrderExecution, LocalUnitWalksCellByCellThroughSpriteMovesAndStops) {
    Unit* unit = world->AddUnit("AHSW", 0, 5, 5);
    ASSERT_NE(unit, nullptr);
    unit->record.SetI16(unit_record::Speed, 40);
    ASSERT_TRUE(OrderMoveTo(unit, 10, 8, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace,
                            false, nullptr));
    EXPECT_EQ(unit->state, ObjectStateBusy);
    RunFrames(400);

    ASSERT_EQ(g_steps.size(), 5u);  // the Chebyshev distance: one message per cell
    int x = 5, y = 5;
    for (const Step& s : g_steps) {
        EXPECT_EQ(s.owner, 0);
        EXPECT_EQ(s.id, static_cast<int>(unit->id));
        EXPECT_EQ(s.speed, 40 % 32);  // the speed keeps its low five bits
        EXPECT_LE(std::max(std::abs(s.x - x), std::abs(s.y - y)), 1);
        x = s.x;
        y = s.y;
    }
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(unit->sprite->cellX, 10);
    EXPECT_EQ(unit->sprite->cellY, 8);
    EXPECT_EQ(unit->orders.head, nullptr);
    EXPECT_EQ(unit->state, ObjectStateIdle);
    EXPECT_EQ(unit->path, nullptr);
}

TEST_F(OrderExecution, UnitRunByAnotherMachineReplaysItsSteps) {
    // First the owner's machine: the steps its unit posts.
    Unit* walker = world->AddUnit("AHSW", 0, 5, 5);
    ASSERT_NE(walker, nullptr);
    OrderMoveTo(walker, 8, 5, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    RunFrames(300);
    ASSERT_EQ(g_messages.size(), 3u);
    std::vector<std::vector<uint8_t>> sent = g_messages;

    // Then a machine where the same unit belongs to a side played elsewhere: it only replays.
    delete world;
    world = new world_test::WorldBuilder;
    Unit* replica = world->AddUnit("AHSW", 1, 5, 5);
    ASSERT_NE(replica, nullptr);
    ASSERT_FALSE(IsUnitRunLocally(replica));
    for (auto& m : sent) {
        m[0] = static_cast<uint8_t>((m[0] & ~7) | 1);
        m[1] = static_cast<uint8_t>(replica->id);
        m[2] = static_cast<uint8_t>(replica->id >> 8);
    }
    g_steps.clear();
    NetMessageHeader header;
    // Two steps arrive at once: the second waits in the pending slot until the first is done.
    HandleSpriteMove(header, sent[0].data(), sent[0].size());
    HandleSpriteMove(header, sent[1].data(), sent[1].size());
    EXPECT_EQ(replica->remoteMoving, 1);
    EXPECT_EQ(replica->remotePending.kind, RemoteSlotMove);
    EXPECT_EQ(replica->remotePending.x, 7);
    RunFrames(100);
    EXPECT_EQ(replica->sprite->cellX, 7);
    EXPECT_EQ(replica->remotePending.kind, RemoteSlotEmpty);
    HandleSpriteMove(header, sent[2].data(), sent[2].size());
    RunFrames(100);
    EXPECT_EQ(replica->sprite->cellX, 8);
    EXPECT_EQ(replica->sprite->cellY, 5);
    EXPECT_EQ(replica->remoteMoving, 0);
    // The replica posted nothing of its own and has no orders.
    EXPECT_TRUE(g_steps.empty());
    EXPECT_EQ(replica->orders.head, nullptr);

    // A step that names the wrong side or an unknown id is dropped.
    const int16_t before = replica->sprite->cellX;
    std::vector<uint8_t> wrongSide = sent[0];
    wrongSide[0] = static_cast<uint8_t>((wrongSide[0] & ~7) | 2);
    std::vector<uint8_t> unknownId = sent[0];
    unknownId[1] = 0xFF;
    unknownId[2] = 0x3F;  // 16383, beyond the registry's ids
    HandleSpriteMove(header, wrongSide.data(), wrongSide.size());
    HandleSpriteMove(header, unknownId.data(), unknownId.size());
    RunFrames(50);
    EXPECT_EQ(replica->sprite->cellX, before);
}

TEST_F(OrderExecution, QueueModesPlaceMovesAndSubOrders) {
    Unit* unit = world->AddUnit("AHSW", 0, 5, 5);
    ASSERT_NE(unit, nullptr);
    auto cells = [&] {
        std::vector<std::pair<int, int>> out;
        for (OrderNode* n = unit->orders.head; n != nullptr; n = n->next) out.push_back({n->x, n->y});
        return out;
    };
    using Cells = std::vector<std::pair<int, int>>;
    OrderMoveTo(unit, 20, 20, NoSpeedOverride, BehaviourPutInFront, 0, QueueReplace, false,
                nullptr);
    OrderMoveTo(unit, 25, 5, NoSpeedOverride, BehaviourDropNew, 0, QueueAtBack, false, nullptr);
    OrderMoveTo(unit, 25, 5, NoSpeedOverride, BehaviourDropNew, 0, QueueAtBack, false, nullptr);
    EXPECT_EQ(cells(), (Cells{{20, 20}, {25, 5}}));  // the same move at the back is not doubled
    OrderMoveTo(unit, 3, 3, NoSpeedOverride, BehaviourDropNew, 0, QueueInFront, false, nullptr);
    EXPECT_EQ(cells(), (Cells{{3, 3}, {20, 20}, {25, 5}}));
    // Replacing with the move already under way keeps it and drops what waits behind it.
    OrderMoveTo(unit, 3, 3, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    EXPECT_EQ(cells(), (Cells{{3, 3}}));
    // A sub-order in front of an order of behaviour 0 is dropped ...
    OrderMoveTo(unit, 9, 9, NoSpeedOverride, BehaviourDropNew, 1, QueueReplace, false, nullptr);
    EXPECT_EQ(cells(), (Cells{{3, 3}}));
    // ... and one of behaviour 2 finishes and replaces the current order.
    OrderMoveTo(unit, 12, 12, NoSpeedOverride, BehaviourReplace, 0, QueueReplace, false, nullptr);
    OrderMoveTo(unit, 9, 9, NoSpeedOverride, BehaviourDropNew, 1, QueueReplace, false, nullptr);
    EXPECT_EQ(cells(), (Cells{{9, 9}}));
    // A move to the unit's own cell completes at once.
    OrderMoveTo(unit, 5, 5, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    EXPECT_EQ(unit->orders.head, nullptr);
    EXPECT_EQ(unit->state, ObjectStateIdle);
}

TEST_F(OrderExecution, PatrolLegsRunFromThePreviousPointAndLoop) {
    Unit* unit = world->AddUnit("AHSW", 0, 5, 5);
    ASSERT_NE(unit, nullptr);
    const uint32_t points[3] = {5u | 5u << 16, 9u | 5u << 16, 9u | 9u << 16};
    ASSERT_TRUE(OrderPatrol(unit, points, 3));
    // The first leg (9,9)->(5,5) is done where the unit stands, so it went to the end.
    std::vector<std::pair<int, int>> legs;
    for (OrderNode* n = unit->orders.head; n != nullptr; n = n->next) {
        EXPECT_EQ(n->type, OrderPatrolLeg);
        legs.push_back({n->secondX * 100 + n->secondY, n->x * 100 + n->y});
    }
    EXPECT_EQ(legs, (std::vector<std::pair<int, int>>{{505, 905}, {905, 909}, {909, 505}}));
    RunFrames(600);
    EXPECT_EQ(OrderList_Count(unit->orders), 3u);  // a patrol never runs out
    EXPECT_GT(g_steps.size(), 8u);
}

}  // namespace
