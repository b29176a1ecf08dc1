// Orders and order lists. A unit's orders wait in an OrderList, a doubly linked queue of
// OrderNodes whose head is the order being carried out; a building's list holds its queued
// purchases. Each node is a separate allocation and owns the path planner of its move, which is
// freed together with the node.
#pragma once

#include <cstddef>
#include <cstdint>

class WorldObject;
class SavedGameStream;
struct PathPlanner;

enum OrderType : int16_t {
    OrderStop = 0,
    OrderWait = 1,
    OrderPurchase = 2,
    OrderPatrolLeg = 3,
    OrderMove = 4,
    OrderToBuild = 5,
    OrderActOnTarget = 6,
    OrderTimedAction = 7,
    OrderUnused = 8,
    OrderCast = 9,
    OrderCombine = 10,
    OrderQuestVisit = 11,
    OrderHoldAbility = 12,
    OrderEnterWork = 13,
    OrderToGarrison = 14,
    OrderBoard = 15,
    OrderApproach = 16,
    OrderUnload = 17,
    OrderEnterProducing = 18,
};

// What a running order does with a sub-order that is put in front of it.
enum OrderBehaviour : uint8_t {
    BehaviourDropNew = 0,
    BehaviourPutInFront = 1,
    BehaviourReplace = 2,
};

inline constexpr uint16_t NoSpeedOverride = 0xFFFF;
inline constexpr uint16_t NoFormationCoordinate = 0xFFFF;

struct OrderNode {
    OrderNode* next = nullptr;
    OrderNode* prev = nullptr;
    int16_t type = OrderStop;
    int16_t targetOwner = 0;
    // A cell; a timed action keeps its value in x and its duration in seconds in y.
    uint16_t x = 0;
    uint16_t y = 0;
    // Target id, building code, spell number, purchase code, leader id, end time or unload count.
    uint32_t targetId = 0;
    // Looked up from the id when needed; never saved.
    WorldObject* target = nullptr;
    // The previous point of a patrol leg, the last known cell of a followed target.
    uint16_t secondX = 0;
    uint16_t secondY = 0;
    uint8_t behaviour = BehaviourDropNew;
    uint8_t subOrder = 0;
    uint16_t speedOverride = NoSpeedOverride;
    PathPlanner* planner = nullptr;
    uint16_t formationX = NoFormationCoordinate;
    uint16_t formationY = NoFormationCoordinate;

    uint32_t SecondPoint() const { return secondX | (static_cast<uint32_t>(secondY) << 16); }
    void SetSecondPoint(uint32_t packed) {
        secondX = static_cast<uint16_t>(packed);
        secondY = static_cast<uint16_t>(packed >> 16);
    }
    bool HasFormationPoint() const {
        return !(formationX == NoFormationCoordinate && formationY == NoFormationCoordinate);
    }
};

struct OrderList {
    OrderNode* head = nullptr;
    OrderNode* tail = nullptr;
    // Set whenever the head node changes; the unit's order code runs the queue again when it is
    // set and clears it when an order starts.
    uint8_t headChanged = 0;
};

void OrderList_Init(OrderList& list);
// Copies `order` into a new node at the tail; false (list unchanged) when no node could be made.
bool OrderList_Append(OrderList& list, const OrderNode& order);
bool OrderList_Prepend(OrderList& list, const OrderNode& order);
void OrderList_PopFront(OrderList& list);
void OrderList_RotateFront(OrderList& list);
// Unlinks and frees one node of the list (null does nothing).
void OrderList_Remove(OrderList& list, OrderNode* node);
void OrderList_Clear(OrderList& list);
void OrderList_KeepFirst(OrderList& list);
OrderNode* OrderList_FindByType(const OrderList& list, int type);
void OrderList_ForgetTarget(OrderList& list, const WorldObject* object);
// After loading: the target pointers of act-on-target, visit and board orders from their ids.
void OrderList_ResolveTargets(OrderList& list);
size_t OrderList_Count(const OrderList& list);

// A new path planner for a unit, and its release (null does nothing).
PathPlanner* CreatePathPlanner(WorldObject* unit);
void FreePathPlanner(PathPlanner* planner);

// The saved form: "SDOQ", one "SDOO" with a 24-byte record per node from the tail to the head,
// "SDOE". LoadOrderList expects the stream to stand behind the "SDOQ" header.
inline constexpr size_t OrderRecordSize = 24;
inline constexpr size_t OrderChunkHeaderSize = 8;
bool SaveOrderList(const OrderList& list, SavedGameStream& stream);
bool LoadOrderList(OrderList& list, SavedGameStream& stream);
// One node's 24-byte record, written and read field by field.
void WriteOrderRecord(const OrderNode& node, uint8_t out[OrderRecordSize]);
void ReadOrderRecord(const uint8_t in[OrderRecordSize], OrderNode& node);
