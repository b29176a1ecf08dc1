#include "world/orders/order_execution.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "frame/clock/game_clock.h"
#include "map/map_links.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/session/session.h"
#include "tests/world/world_builder.h"
#include "world/buildings/production_costs.h"
#include "world/orders/order_list.h"
#include "world/orders/orders.h"
#include "world/sides/resource_messages.h"
#include "world/sides/side_records.h"
#include "world/sprites/unit_figure_hold.h"
#include "world/technology/tech_records.h"
#include "world/units/status_pass.h"
#include "world/units/unit.h"
#include "world/units/unit_save.h"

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

std::vector<std::vector<uint8_t>> g_actions;
void RecordObjectAction(const NetMessageHeader& header, const uint8_t* p, size_t size) {
    g_actions.emplace_back(p, p + size);
    HandleObjectAction(header, p, size);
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
        world->AddArmyType("AHSW", 0);  // walks
        world->AddArmyType("AHGR", 1);  // flies
        InstallOrderExecution();
        SetNetCodeHandler(NetCodeSpriteMove, RecordSpriteMove);
        SetNetCodeHandler(NetCodeObjectAction, RecordObjectAction);
        g_actions.clear();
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
    struct Case {
        const char* code;
        uint8_t movementKind;
    };
    for (const Case c : {Case{"AHSW", 0}, Case{"AHGR", 1}}) {
        SCOPED_TRACE(c.code);
        g_steps.clear();
        Unit* unit = world->AddUnit(c.code, 0, 5, 5);
        ASSERT_NE(unit, nullptr);
        ASSERT_EQ(GetUnitMovementKind(unit), c.movementKind);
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
            EXPECT_EQ(s.speed, 31);  // the fastest the five bits hold, not 40 mod 32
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
        // Out of the way of the next case's walker.
        unit->sprite->PlaceSpriteAtTile(20, 20, unit);
    }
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

// The owner's unit holds right after a step: its hold reaches a machine still playing that step,
// which plays the hold once the step ends, and the steps the owner sends after the hold walk the
// replica on from there instead of waiting behind the hold for good.
TEST_F(OrderExecution, AReplicaHoldsAfterItsStepAndWalksOnAfterTheHold) {
    Unit* replica = world->AddUnit("AHSW", 1, 5, 5);
    ASSERT_NE(replica, nullptr);
    ASSERT_FALSE(IsUnitRunLocally(replica));
    const auto step = [&](int x, int y) {
        const uint8_t p[SpriteMovePayloadSize] = {static_cast<uint8_t>(1 | 8 << 3),
                                                  static_cast<uint8_t>(replica->id),
                                                  static_cast<uint8_t>(replica->id >> 8),
                                                  static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
        HandleSpriteMove(NetMessageHeader{}, p, sizeof p);
    };
    step(6, 5);
    const uint8_t hold[HoldEnemiesPayloadSize] = {static_cast<uint8_t>(replica->id),
                                                  static_cast<uint8_t>(replica->id >> 8), 6, 5};
    HandleHoldEnemies(NetMessageHeader{}, hold, sizeof hold);
    EXPECT_EQ(replica->remotePending.kind, RemoteSlotThirdAction);
    RunFrames(200);
    EXPECT_EQ(replica->sprite->cellX, 6);
    EXPECT_EQ(replica->remoteMoving, 0) << "the replica still waits behind the hold";
    for (int x = 7; x <= 9; ++x) {
        step(x, 5);
        RunFrames(100);
    }
    EXPECT_EQ(replica->sprite->cellX, 9);
    EXPECT_EQ(replica->remoteMoving, 0);
}

TEST_F(OrderExecution, QueueModesPlaceMovesAndSubOrders) {
    Unit* unit = world->AddUnit("AHSW", 0, 5, 5);
    ASSERT_NE(unit, nullptr);
    auto cells = [&] {
        std::vector<std::pair<int, int>> out;
        for (OrderNode* n = unit->orders.head; n != nullptr; n = n->next)
            out.push_back({n->x, n->y});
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
    // A move to the unit's own cell (a step takes the figure to its next cell at once) completes
    // at once.
    OrderMoveTo(unit, unit->sprite->cellX, unit->sprite->cellY, NoSpeedOverride, BehaviourDropNew,
                0, QueueReplace, false, nullptr);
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

TEST(OrderExecutionMessages, FieldsTravelInTheirBitsAndShortPayloadsAreRefused) {
    ObjectAction widest;
    widest.objectId = 13999;
    widest.targetId = 0x3FFF;
    widest.owner = 15;
    widest.targetOwner = 7;
    widest.damage = 1023;
    widest.shotSerial = 255;
    widest.closeCombatC = 127;
    widest.speed = 127;
    widest.x = widest.y = widest.targetX = widest.targetY = 255;
    widest.roll = 100;
    widest.range = 63;
    widest.facing = 7;
    widest.closeCombatJ = 7;
    widest.missileKind = 15;
    ObjectAction one;  // a single bit in each field shows where it lies
    one.objectId = 1, one.targetId = 1, one.owner = 1, one.targetOwner = 1, one.damage = 1;
    one.shotSerial = 1, one.closeCombatC = 1, one.speed = 1, one.x = 1, one.y = 1;
    one.targetX = 1, one.targetY = 1, one.roll = 1, one.range = 1, one.facing = 1;
    one.closeCombatJ = 1, one.missileKind = 1;
    struct Case {
        ObjectAction action;
        uint32_t words[4];
    };
    const Case cases[] = {
        {widest, {(13999u) | (0x3FFFu << 14) | (15u << 28), 0xFFFFFFFFu, 0xFFFFFFFFu, 0x03FFFFE4u}},
        {one,
         {1u | 1u << 14 | 1u << 28, 1u | 1u << 10 | 1u << 18 | 1u << 25,
          1u | 1u << 8 | 1u << 16 | 1u << 24,
          1u | 1u << 7 | 1u << 13 | 1u << 16 | 1u << 19 | 1u << 22}},
    };
    for (const Case& c : cases) {
        uint8_t payload[ObjectActionPayloadSize];
        EncodeObjectAction(c.action, payload);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tess::bytes::LoadU32(payload + 4 * i), c.words[i]) << "word " << i;
        }
        ObjectAction back;
        ASSERT_TRUE(DecodeObjectAction(payload, sizeof payload, back));
        EXPECT_EQ(back, c.action);
        EXPECT_FALSE(DecodeObjectAction(payload, sizeof payload - 1, back));
    }
    // Directions from a cell: north, then clockwise; the cell itself counts as south.
    const int expected[3][3] = {{7, 0, 1}, {6, 4, 2}, {5, 4, 3}};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            EXPECT_EQ(DirectionToCell(5, 5, 5 + dx, 5 + dy), expected[dy + 1][dx + 1]);
        }
    }
}

// The other machines replay the attack the unit makes now, not the values of its record.
TEST_F(OrderExecution, ActionCarriesTheUnitsEffectiveAttackAndSpeed) {
    struct Case {
        const char* what;
        uint16_t condition;
        bool fireArrows;
        uint8_t speedBonus;
        int damage, range, kind, speed;
    };
    const Case cases[] = {
        {"as recorded", 0, false, 0, 20, 5, 0, 10},
        {"weakened: half the damage, four slower", StatusWeakened, false, 0, 10, 5, 0, 6},
        {"no ranged attack, at half speed", StatusNoRanged, false, 0, 20, 0, 0, 5},
        {"fire arrows", 0, true, 0, 20, 5, 6, 10},
        {"hastened", 0, false, 6, 20, 5, 0, 16},
    };
    Unit* enemy = world->AddUnit("AHSW", 1, 7, 4);
    ASSERT_NE(enemy, nullptr);
    int x = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit* archer = world->AddUnit("AHSW", 0, x++, 8);
        ASSERT_NE(archer, nullptr);
        archer->record.SetI16(unit_record::Damage, 20);
        archer->record.SetI16(unit_record::Range, 5);
        archer->record.SetU8(unit_record::ReachBonus, 4);
        archer->record.SetI16(unit_record::MissileKind, 0);
        archer->record.SetI16(unit_record::Speed, 10);
        archer->record.SetI16(unit_record::Condition, static_cast<int16_t>(c.condition));
        archer->speedBonus = c.speedBonus != 0;
        archer->speedBonusAmount = c.speedBonus;
        if (c.fireArrows) ASSERT_TRUE(AppendOwnedCode(0, tess::bytes::FourCC("PFLA")));
        archer->action.target = enemy;
        g_actions.clear();
        PostObjectAction(archer, 2);
        ClearOwnedCodes();
        ASSERT_EQ(g_actions.size(), 1u);
        ObjectAction sent;
        ASSERT_TRUE(DecodeObjectAction(g_actions[0].data(), g_actions[0].size(), sent));
        EXPECT_EQ(sent.damage, c.damage);
        EXPECT_EQ(sent.range, c.range);
        EXPECT_EQ(sent.missileKind, c.kind);
        EXPECT_EQ(sent.speed, c.speed);
        // The owner's machine plays the same attack from what it sent.
        EXPECT_EQ(archer->remoteCurrent.range, c.range);
        EXPECT_EQ(archer->remoteCurrent.damage, c.damage);
    }
}

TEST_F(OrderExecution, ActionOnATargetIsPostedAndReplayedByAnotherMachine) {
    Unit* archer = world->AddUnit("AHSW", 0, 5, 5);
    Unit* enemy = world->AddUnit("AHSW", 1, 7, 4);
    ASSERT_TRUE(archer && enemy);
    archer->record.SetI16(unit_record::Damage, 2000);  // more than ten bits hold
    archer->record.SetI16(unit_record::Range, 5);
    archer->record.SetU8(unit_record::ReachBonus, 4);
    archer->record.SetI16(unit_record::MissileKind, 3);
    archer->record.SetI16(unit_record::Speed, 40);
    archer->action.target = enemy;
    PostObjectAction(archer, DirectionToCell(5, 5, 7, 4));
    ASSERT_EQ(g_actions.size(), 1u);
    ObjectAction sent;
    ASSERT_TRUE(DecodeObjectAction(g_actions[0].data(), g_actions[0].size(), sent));
    EXPECT_EQ(sent.objectId, archer->id);
    EXPECT_EQ(sent.targetId, enemy->id);
    EXPECT_EQ(sent.owner, 0);
    EXPECT_EQ(sent.targetOwner, 1);
    EXPECT_EQ(sent.damage, 1023);
    EXPECT_EQ(sent.range, 5);
    EXPECT_EQ(sent.missileKind, 3);
    EXPECT_EQ(sent.speed, 40);
    EXPECT_EQ(std::make_pair(sent.x, sent.y), std::make_pair(uint8_t{5}, uint8_t{5}));
    EXPECT_EQ(std::make_pair(sent.targetX, sent.targetY), std::make_pair(uint8_t{7}, uint8_t{4}));
    EXPECT_EQ(sent.facing, 1);
    EXPECT_GE(sent.roll, 1);
    EXPECT_LE(sent.roll, 100);
    EXPECT_EQ(archer->sprite->row, 1);  // the owner's machine turned its figure at once
    // Without a target nothing is posted.
    archer->action.target = nullptr;
    PostObjectAction(archer, 2);
    EXPECT_EQ(g_actions.size(), 1u);

    // A machine where the archer belongs to a side played elsewhere.
    delete world;
    world = new world_test::WorldBuilder;
    Unit* replica = world->AddUnit("AHSW", 1, 3, 3);
    Unit* target = world->AddUnit("AHSW", 2, 7, 4);
    ASSERT_TRUE(replica && target);
    ASSERT_FALSE(IsUnitRunLocally(replica));
    ObjectAction action = sent;
    action.objectId = static_cast<uint16_t>(replica->id);
    action.owner = 1;
    action.targetId = static_cast<uint16_t>(target->id);
    action.targetOwner = 2;
    uint8_t payload[ObjectActionPayloadSize];
    auto deliver = [&](const ObjectAction& a, size_t size = ObjectActionPayloadSize) {
        EncodeObjectAction(a, payload);
        HandleObjectAction(NetMessageHeader{}, payload, size);
    };

    // Forged or stale actions are dropped: wrong sides, ids beyond the registry, a short message.
    ObjectAction wrongOwner = action, wrongTargetOwner = action, bigId = action, bigTarget = action;
    wrongOwner.owner = 2;
    wrongTargetOwner.targetOwner = 1;
    bigId.objectId = 14000;
    bigTarget.targetId = 0x3FFF;
    for (const ObjectAction& bad : {wrongOwner, wrongTargetOwner, bigId, bigTarget}) deliver(bad);
    deliver(action, ObjectActionPayloadSize - 1);
    EXPECT_EQ(replica->sprite->cellX, 3);
    EXPECT_EQ(replica->action.target, nullptr);

    // The figure is put where the action was taken, drawn there too (not where it stood before,
    // which may lie under a building the row sorts in front of it), and turned to its target.
    deliver(action);
    EXPECT_EQ(replica->sprite->cellX, 5);
    EXPECT_EQ(replica->sprite->cellY, 5);
    EXPECT_EQ(replica->sprite->pixelX, CellCenterPixelX(5));
    EXPECT_EQ(replica->sprite->pixelY, CellCenterPixelY(5));
    EXPECT_EQ(replica->sprite->row, 1);
    EXPECT_EQ(replica->sprite->sequence, FigureAttacking);  // and plays the attack
    EXPECT_EQ(replica->action.target, target);
    EXPECT_EQ(replica->action.id, target->id);

    // During a replayed step the action waits for the step's end, and the next step still runs.
    uint8_t step[SpriteMovePayloadSize] = {static_cast<uint8_t>(1 | 8 << 3),
                                           static_cast<uint8_t>(replica->id),
                                           static_cast<uint8_t>(replica->id >> 8), 6, 6};
    HandleSpriteMove(NetMessageHeader{}, step, sizeof step);
    action.facing = 3;
    deliver(action);
    EXPECT_EQ(replica->remotePending.kind, RemoteSlotPlaceAndAct);
    RunFrames(100);
    EXPECT_EQ(replica->sprite->cellX, 5);
    EXPECT_EQ(replica->sprite->cellY, 5);
    EXPECT_EQ(replica->sprite->pixelX, CellCenterPixelX(5));
    EXPECT_EQ(replica->sprite->pixelY, CellCenterPixelY(5));
    EXPECT_EQ(replica->sprite->row, 3);
    EXPECT_EQ(replica->remoteMoving, 0);
    step[3] = 4;
    step[4] = 4;
    HandleSpriteMove(NetMessageHeader{}, step, sizeof step);
    RunFrames(100);
    EXPECT_EQ(replica->sprite->cellX, 4);
    EXPECT_EQ(replica->sprite->cellY, 4);
}

}  // namespace

// Messages from another machine go through the dispatcher as the network hands them over.
void DeliverFrom(int senderSlot, int16_t code, const uint8_t* payload, size_t size) {
    std::vector<uint8_t> message(NetHeaderSize + size);
    NetMessageHeader header;
    header.code = code;
    header.sender = 0x7777;
    WriteNetHeader(message.data(), header);
    std::copy(payload, payload + size, message.begin() + NetHeaderSize);
    NetDelivery delivery;
    delivery.fromNetwork = true;
    delivery.senderSlot = senderSlot;
    GetMessagesState().delivery = &delivery;
    DispatchNetMessage(message.data(), message.size());
    GetMessagesState().delivery = nullptr;
}

TEST_F(OrderExecution, StepsAndActionsFromAMachineThatDoesNotRunTheSideAreDroppedAndCounted) {
    Unit* unit = world->AddUnit("AHSW", 0, 5, 5);
    Unit* enemy = world->AddUnit("AHSW", 1, 6, 6);
    ASSERT_TRUE(unit && enemy);
    GetMessagesState().hooks.playerIndexOfSide = [](int side) { return side == 0 ? 0 : 1; };
    GetMessagesState().hooks.isSideComputer = [](int) { return false; };
    const uint64_t before = GetMessagesState().drops.notAllowed;

    // Machine 3 plays neither side 0 nor side 1.
    uint8_t step[SpriteMovePayloadSize] = {static_cast<uint8_t>(0 | 10 << 3),
                                           static_cast<uint8_t>(unit->id),
                                           static_cast<uint8_t>(unit->id >> 8), 30, 30};
    DeliverFrom(3, NetCodeSpriteMove, step, sizeof step);
    ObjectAction action;
    action.objectId = static_cast<uint16_t>(unit->id);
    action.targetId = static_cast<uint16_t>(enemy->id);
    action.owner = 0;
    action.targetOwner = 1;
    action.facing = 3;
    uint8_t payload[ObjectActionPayloadSize];
    EncodeObjectAction(action, payload);
    DeliverFrom(3, NetCodeObjectAction, payload, sizeof payload);
    // Machine 1 runs side 1, not side 0.
    DeliverFrom(1, NetCodeSpriteMove, step, sizeof step);
    EXPECT_EQ(GetMessagesState().drops.notAllowed, before + 3);
    EXPECT_TRUE(g_steps.empty());
    EXPECT_TRUE(g_actions.empty());
    EXPECT_EQ(unit->sprite->cellX, 5);
    EXPECT_EQ(unit->sprite->cellY, 5);
    EXPECT_FALSE(static_cast<UnitSprite*>(unit->sprite)->animating);

    // Even from the machine that runs the side, a step goes one cell toward its target.
    DeliverFrom(0, NetCodeSpriteMove, step, sizeof step);
    EXPECT_EQ(g_steps.size(), 1u);
    EXPECT_EQ(unit->sprite->cellX, 6);
    EXPECT_EQ(unit->sprite->cellY, 6);
    EXPECT_EQ(GetMessagesState().drops.notAllowed, before + 3);
}

TEST_F(OrderExecution, ReplicaOfAFastUnitKeepsTimeWithItsOwner) {
    Unit* runner = world->AddUnit("AHSW", 0, 5, 5);
    ASSERT_NE(runner, nullptr);
    runner->record.SetI16(unit_record::Speed, 40);
    OrderMoveTo(runner, 17, 5, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    uint32_t arrival = 0;
    for (int i = 0; i < 400 && arrival == 0; ++i) {
        RunFrames(1);
        if (runner->orders.head == nullptr) arrival = GetGameClock();
    }
    ASSERT_EQ(g_messages.size(), 12u);
    const uint32_t start = 1000;
    const std::vector<std::vector<uint8_t>> sent = g_messages;

    delete world;
    world = new world_test::WorldBuilder;
    world->AddArmyType("AHSW", 0);
    Unit* replica = world->AddUnit("AHSW", 1, 5, 5);
    ASSERT_NE(replica, nullptr);
    SetGameClock(start);
    // Each step arrives when the owner posted it: as soon as the previous one ended here.
    size_t next = 0;
    uint32_t replicaArrival = 0;
    for (int i = 0; i < 400 && replicaArrival == 0; ++i) {
        if (next < sent.size() && replica->remoteMoving == 0) {
            std::vector<uint8_t> m = sent[next++];
            m[0] = static_cast<uint8_t>((m[0] & ~7) | 1);
            m[1] = static_cast<uint8_t>(replica->id);
            m[2] = static_cast<uint8_t>(replica->id >> 8);
            HandleSpriteMove(NetMessageHeader{}, m.data(), m.size());
        }
        RunFrames(1);
        if (next == sent.size() && replica->remoteMoving == 0) replicaArrival = GetGameClock();
    }
    EXPECT_EQ(replica->sprite->cellX, 17);
    // Within a frame of the owner's own arrival (the wrapped speed 8 was 3 s late).
    EXPECT_LE(replicaArrival, arrival + 40);
    EXPECT_GE(replicaArrival + 40, arrival);
}

TEST_F(OrderExecution, UnitsWalkAroundPlacedUnitsAndBuildings) {
    world->AddBuildingType("BHBA", 3, 3);
    Unit* stander = world->AddUnit("AHSW", 1, 7, 5);
    Building* barracks = world->AddBuilding("BHBA", 1, 12, 5);  // columns 11..13, rows 5..7
    Unit* walker = world->AddUnit("AHSW", 0, 5, 5);
    ASSERT_TRUE(stander && barracks && walker);
    walker->record.SetI16(unit_record::Speed, 20);
    OrderMoveTo(walker, 10, 5, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    RunFrames(300);
    ASSERT_FALSE(g_steps.empty());
    for (const Step& s : g_steps) EXPECT_FALSE(s.x == 7 && s.y == 5) << "walked through the unit";
    EXPECT_EQ(walker->sprite->cellX, 10);
    EXPECT_EQ(walker->sprite->cellY, 5);

    // Ordered onto the building, it stops beside it.
    g_steps.clear();
    OrderMoveTo(walker, 12, 5, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    RunFrames(300);
    for (const Step& s : g_steps) {
        EXPECT_FALSE(s.x >= 11 && s.x <= 13 && s.y >= 5 && s.y <= 7)
            << "stepped into the building at " << s.x << "," << s.y;
    }
    EXPECT_EQ(walker->orders.head, nullptr);
    EXPECT_NE(std::make_pair(walker->sprite->cellX, walker->sprite->cellY),
              std::make_pair(int16_t{12}, int16_t{5}));
}

// Other units' path finding reads a walking unit's path: it never outlives the order's planner,
// however the order ends (replaced by a new order, or finished at its target).
TEST_F(OrderExecution, AUnitsPathGoesWithTheOrderThatPlannedIt) {
    world->AddBuildingType("BMSH", 2, 2);
    Unit* hero = world->AddUnit("AHSW", 0, 5, 5);
    Building* shrine = world->AddBuilding("BMSH", 6, 15, 12);
    ASSERT_TRUE(hero && shrine);
    hero->record.SetI16(unit_record::Speed, 20);
    hero->record.SetU8(unit_record::HeroFlag, 1);

    ASSERT_TRUE(HeroOrderOnTarget(hero, shrine, 0));
    RunFrames(10);
    ASSERT_NE(hero->path, nullptr) << "the hero is not walking to the shrine";
    OrderMoveTo(hero, 5, 12, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    const OrderNode* head = hero->orders.head;
    EXPECT_TRUE(hero->path == nullptr || (head != nullptr && hero->path == head->planner))
        << "the path of the replaced order is left behind";
    RunFrames(400);

    // A visit ends at the building, and its planner with it.
    ASSERT_TRUE(HeroOrderOnTarget(hero, shrine, 0));
    RunFrames(10);
    ASSERT_NE(hero->path, nullptr);
    RunFrames(600);
    EXPECT_NE(hero->questVisited, 0) << "the hero did not reach the shrine";
    EXPECT_EQ(hero->orders.head, nullptr);
    EXPECT_EQ(hero->path, nullptr);
}

TEST_F(OrderExecution, UnitStatusIsTakenFromTheHostOrTheUnitsRunnerOnly) {
    Unit* unit = world->AddUnit("AHSW", 0, 5, 5);
    ASSERT_NE(unit, nullptr);
    GetMessagesState().hooks.playerIndexOfSide = [](int side) { return side == 0 ? 1 : -1; };
    GetMessagesState().hooks.isSideComputer = [](int) { return false; };
    const int host = GetNetSession()->GetHostSlot();
    ASSERT_NE(host, 1);
    ASSERT_NE(host, 3);
    const uint64_t before = GetMessagesState().drops.notAllowed;
    uint8_t payload[UnitNetStatePayloadSize] = {};
    tess::bytes::StoreU16(payload, static_cast<uint16_t>(unit->id));
    auto send = [&](int slot, uint8_t countdown, uint32_t stamp) {
        payload[6 + 16] = countdown;
        tess::bytes::StoreU32(payload + 26, stamp);
        DeliverFrom(slot, NetCodeUnitNetState, payload, sizeof payload);
    };
    send(3, 7, 100);
    EXPECT_EQ(unit->statusCountdown, 0);
    EXPECT_EQ(GetMessagesState().drops.notAllowed, before + 1);
    send(1, 8, 200);  // the machine that runs side 0
    EXPECT_EQ(unit->statusCountdown, 8);
    send(host, 9, 300);
    EXPECT_EQ(unit->statusCountdown, 9);
    EXPECT_EQ(GetMessagesState().drops.notAllowed, before + 1);
}

TEST_F(OrderExecution, HoldIsPlayedFromTheUnitsRunnerOnly) {
    Unit* unit = world->AddUnit("AHSW", 0, 5, 5);
    ASSERT_NE(unit, nullptr);
    GetMessagesState().hooks.playerIndexOfSide = [](int side) { return side == 0 ? 1 : -1; };
    GetMessagesState().hooks.isSideComputer = [](int) { return false; };
    // The hold ends the unit's invisibility mark; the test world has no hold frames to show.
    unit->secondMark = 1;
    const uint64_t before = GetMessagesState().drops.notAllowed;
    uint8_t payload[HoldEnemiesPayloadSize] = {static_cast<uint8_t>(unit->id),
                                               static_cast<uint8_t>(unit->id >> 8), 5, 5};
    DeliverFrom(3, NetCodeHoldEnemies, payload, sizeof payload);
    EXPECT_EQ(GetMessagesState().drops.notAllowed, before + 1);
    EXPECT_EQ(unit->secondMark, 1);
    DeliverFrom(1, NetCodeHoldEnemies, payload, sizeof payload);
    EXPECT_EQ(GetMessagesState().drops.notAllowed, before + 1);
    EXPECT_EQ(unit->secondMark, 0);

    // Posted here, the hold plays at once on this machine too.
    Unit* other = world->AddUnit("AHSW", 0, 9, 9);
    ASSERT_NE(other, nullptr);
    other->secondMark = 1;
    PostHoldEnemies(static_cast<UnitSprite*>(other->sprite));
    EXPECT_EQ(other->secondMark, 0);
}

namespace {
int g_holdsPosted = 0;
void CountHoldEnemies(const NetMessageHeader& header, const uint8_t* p, size_t size) {
    ++g_holdsPosted;
    HandleHoldEnemies(header, p, size);
}
}  // namespace

// The test world's figures have no holding frames: the hold is held standing, a round at a time
// from the figure's steps, until its time is out.
TEST_F(OrderExecution, AHoldWithoutHoldingFramesIsHeldStandingUntilItsTimeIsOut) {
    SetNetCodeHandler(NetCodeHoldEnemies, CountHoldEnemies);
    g_holdsPosted = 0;
    Unit* unit = world->AddUnit("AHSW", 0, 5, 5);
    ASSERT_NE(unit, nullptr);
    const uint32_t now = GetGameClock();
    OrderNode hold;
    hold.type = OrderTimedAction;
    hold.targetId = now + 3000;
    unit->actionRunning = 1;
    unit->actionStart = now;
    unit->actionEnd = now + 3000;
    ASSERT_TRUE(OrderList_Append(unit->orders, hold));

    RunOrderQueue(unit);
    EXPECT_EQ(g_holdsPosted, 1);
    EXPECT_TRUE(unit->sprite->animating);
    RunFrames(50);
    EXPECT_NE(unit->orders.head, nullptr) << "the hold ended before its time";
    EXPECT_GE(g_holdsPosted, 2) << "the hold was not held on";
    RunFrames(50);
    EXPECT_EQ(unit->orders.head, nullptr) << "the hold outlasted its time";
    EXPECT_FALSE(unit->sprite->animating);
    EXPECT_LE(g_holdsPosted, 5);
}

TEST_F(OrderExecution, UnitsAboardMoveWithTheirCarrier) {
    Unit* ship = world->AddUnit("AHSW", 0, 5, 5);
    Unit* passenger = world->AddUnit("AHSW", 0, 20, 20);
    ASSERT_TRUE(ship && passenger);
    SetNetCodeHandler(NetCodeSpriteMove, HandleSpriteMove);
    ship->flags |= UnitFlagCarrier;
    ship->carriedIds[0] = static_cast<int16_t>(passenger->id);
    ship->carriedCount = 1;
    OrderMoveTo(ship, 9, 5, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    RunFrames(400);
    EXPECT_EQ(ship->sprite->cellX, 9);
    EXPECT_EQ(passenger->sprite->cellX, 9);
    EXPECT_EQ(passenger->sprite->cellY, 5);
}

// Four crystal sprites merged by the player: they walk to the first one's cell, and once they
// stand together the side pays once and the four leave the map for one merged unit there.
class Combine : public OrderExecution {
protected:
    Unit* group[4] = {};
    int price = 0;

    void SetUp() override {
        OrderExecution::SetUp();
        world->AddArmyType("AEBX", 0);
        world->AddArmyType("AEAX", 0);
        InstallSideResourceHandlers();
        ProductionCost cost;
        GetProductionCost(tess::bytes::FourCC("AEAX"), tess::bytes::FourCC("AEBX"), 0, cost);
        price = cost.costs[ResourceCrystal];
        const int cells[4][2] = {{10, 10}, {14, 10}, {10, 15}, {6, 7}};
        for (int k = 0; k < 4; ++k) {
            group[k] = world->AddUnit("AEBX", 0, cells[k][0], cells[k][1]);
            ASSERT_NE(group[k], nullptr);
            group[k]->record.SetI16(unit_record::Speed, 40);
        }
    }
    void SetCrystal(int16_t amount) {
        const int16_t take[4] = {0, 0, GetSideResourceStock(0, ResourceCrystal), 0};
        SpendPlayerResources(0, take);
        const int16_t give[4] = {0, 0, amount, 0};
        AddPlayerResources(0, give);
    }
    int CountLiving(const char* code) {
        int n = 0;
        for (WorldObject* o = world->Registry().sideHeads[0]; o != nullptr; o = o->sideNext) {
            if (!o->IsDead() && o->sprite != nullptr &&
                o->sprite->code == tess::bytes::FourCC(code)) {
                ++n;
            }
        }
        return n;
    }
};

TEST_F(Combine, FourUnitsMeetAndBecomeOneMergedUnitPaidOnce) {
    SetCrystal(static_cast<int16_t>(price + 50));
    ASSERT_GT(price, 0);
    OrderCombineGroup(group);
    // Nothing is paid while the four walk.
    EXPECT_EQ(GetSideResourceStock(0, ResourceCrystal), price + 50);
    RunFrames(600);

    EXPECT_EQ(CountLiving("AEBX"), 0);
    ASSERT_EQ(CountLiving("AEAX"), 1);
    EXPECT_EQ(GetSideResourceStock(0, ResourceCrystal), 50) << "paid once";
    for (WorldObject* o = world->Registry().sideHeads[0]; o != nullptr; o = o->sideNext) {
        if (o->IsDead() || o->sprite->code != tess::bytes::FourCC("AEAX")) continue;
        EXPECT_LE(std::max(std::abs(o->sprite->cellX - 10), std::abs(o->sprite->cellY - 10)), 1)
            << "made at the meeting cell";
    }
    RunFrames(100);
    EXPECT_EQ(CountLiving("AEAX"), 1) << "combined once";
}

// A combine that cannot finish costs nothing: the side spent its crystal before the four met,
// or one of the four was given another order on the way, which ends the combine of them all.
TEST_F(Combine, CombineThatCannotFinishTakesNothing) {
    for (bool reordered : {true, false}) {
        SCOPED_TRACE(reordered ? "a member ordered elsewhere" : "crystal spent meanwhile");
        SetCrystal(static_cast<int16_t>(reordered ? price : price - 1));
        OrderCombineGroup(group);
        if (reordered) {
            OrderMoveTo(group[3], 2, 2, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false,
                        nullptr);
        }
        RunFrames(600);
        EXPECT_EQ(CountLiving("AEBX"), 4);
        EXPECT_EQ(CountLiving("AEAX"), 0);
        EXPECT_EQ(GetSideResourceStock(0, ResourceCrystal), reordered ? price : price - 1);
        for (Unit* unit : group) {
            EXPECT_EQ(unit->orders.head, nullptr);
            EXPECT_EQ(unit->state, ObjectStateIdle);
        }
    }
}
