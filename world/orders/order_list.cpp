/*
 * Holds a unit's queue of orders: each incoming order is copied into a node of its own, linked at
 * either end, and unlinked and freed when it ends or is dropped. Freeing goes through one helper,
 * so a node's path planner and a build order's reserved site go with it. headChanged is raised
 * when another node becomes head, which tells the order code to look at the queue again. Saving
 * walks from tail to head and loading prepends, which restores the sequence; loaded nodes have no
 * target pointers until these are resolved from the ids.
 */
#include "world/orders/order_list.h"

#include <algorithm>
#include <new>

#include "platform/bytes/bytes.h"
#include "records/saved_game_stream.h"
#include "terrain/paths/path_planner.h"
#include "world/objects/object_map_links.h"
#include "world/objects/sector_notices.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

// The copy carries the order's planner pointer, so once the node is in a list that planner belongs
// to the list and the caller must not free it. Null when memory runs out.
OrderNode* NewNode(const OrderNode& order) {
    OrderNode* node = new (std::nothrow) OrderNode(order);
    if (node != nullptr) node->next = node->prev = nullptr;
    return node;
}

void FreeNode(OrderNode* node) {
    // A build order holds its site reserved until it ends, however it ends.
    if (node->type == OrderToBuild) {
        const BuildingTypeRecord* t = FindBuildingType(node->targetId);
        // The order stores the anchor cell, but the site is released from its top-left cell. With
        // x = 10, a width of 3 gives (3 - 1) / 2 = 1 and so column 9; a width of 4 also gives
        // column 9. An unknown building type counts as 1 by 1.
        const int w = t != nullptr ? std::max<int>(t->U8(BuildingField::FootprintWidth), 1) : 1;
        const int h = t != nullptr ? std::max<int>(t->U8(BuildingField::FootprintHeight), 1) : 1;
        ReleaseSectorSite(node->x - (w - 1) / 2, node->y - (h - 1) / 2, w, h);
    }
    FreePathPlanner(node->planner);
    delete node;
}

// Frees nothing and leaves headChanged to the caller. A missing neighbour means the node was the
// head or the tail, so the list's own pointer moves instead.
void Unlink(OrderList& list, OrderNode* node) {
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        list.head = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    else
        list.tail = node->prev;
    node->next = node->prev = nullptr;
}

void LinkAtTail(OrderList& list, OrderNode* node) {
    node->prev = list.tail;
    node->next = nullptr;
    if (list.tail != nullptr)
        list.tail->next = node;
    else
        list.head = node;
    list.tail = node;
}

// Packs four letters with the first in the lowest byte: "SDOQ" becomes 0x514F4453. The casts to
// uint8_t keep a negative char from spreading its sign into the higher bytes.
constexpr uint32_t Tag(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}
constexpr uint32_t TagList = Tag("SDOQ");
constexpr uint32_t TagNode = Tag("SDOO");
constexpr uint32_t TagEnd = Tag("SDOE");

bool WriteHeader(SavedGameStream& stream, uint32_t tag, uint32_t size) {
    uint8_t header[OrderChunkHeaderSize];
    StoreU32(header, tag);
    StoreU32(header + 4, size);
    return stream.Write(header, sizeof header);
}

}  // namespace

// Meant for a list that owns no nodes: any still linked would be lost, not freed. OrderList_Clear
// empties a list in use.
void OrderList_Init(OrderList& list) {
    list.head = list.tail = nullptr;
    list.headChanged = 0;
}

bool OrderList_Append(OrderList& list, const OrderNode& order) {
    OrderNode* node = NewNode(order);
    if (node == nullptr) return false;
    // Must be read before linking. An append behind other orders does not disturb the running
    // head, so only the first node raises headChanged.
    const bool wasEmpty = list.head == nullptr;
    LinkAtTail(list, node);
    if (wasEmpty) list.headChanged = 1;
    return true;
}

bool OrderList_Prepend(OrderList& list, const OrderNode& order) {
    OrderNode* node = NewNode(order);
    if (node == nullptr) return false;
    node->next = list.head;
    if (list.head != nullptr)
        list.head->prev = node;
    else
        list.tail = node;
    list.head = node;
    list.headChanged = 1;
    return true;
}

void OrderList_PopFront(OrderList& list) {
    OrderNode* node = list.head;
    if (node == nullptr) return;
    Unlink(list, node);
    FreeNode(node);
    list.headChanged = 1;
}

// The node is moved, not freed and copied, so its planner survives. A lone node becomes head
// again, and headChanged is raised all the same.
void OrderList_RotateFront(OrderList& list) {
    OrderNode* node = list.head;
    if (node == nullptr) return;
    Unlink(list, node);
    LinkAtTail(list, node);
    list.headChanged = 1;
}

void OrderList_Remove(OrderList& list, OrderNode* node) {
    if (node == nullptr) return;
    // Compared before Unlink, which moves list.head on to the next node. The node must belong to
    // this list.
    if (node == list.head) list.headChanged = 1;
    Unlink(list, node);
    FreeNode(node);
}

void OrderList_Clear(OrderList& list) {
    OrderNode* node = list.head;
    while (node != nullptr) {
        OrderNode* next = node->next;
        FreeNode(node);
        node = next;
    }
    list.head = list.tail = nullptr;
    list.headChanged = 1;
}

// headChanged stays as it is, because the running order goes on; only the orders waiting behind it
// are freed.
void OrderList_KeepFirst(OrderList& list) {
    if (list.head == nullptr) return;
    OrderNode* node = list.head->next;
    while (node != nullptr) {
        OrderNode* next = node->next;
        FreeNode(node);
        node = next;
    }
    list.head->next = nullptr;
    list.tail = list.head;
}

OrderNode* OrderList_FindByType(const OrderList& list, int type) {
    for (OrderNode* node = list.head; node != nullptr; node = node->next) {
        if (node->type == type) return node;
    }
    return nullptr;
}

// Only the pointer is dropped. The order stays queued with its target id, and IsOrderComplete
// looks that id up afresh.
void OrderList_ForgetTarget(OrderList& list, const WorldObject* object) {
    if (object == nullptr) return;
    for (OrderNode* node = list.head; node != nullptr; node = node->next) {
        if (node->target == object) node->target = nullptr;
    }
}

void OrderList_ResolveTargets(OrderList& list) {
    for (OrderNode* node = list.head; node != nullptr; node = node->next) {
        // Other types may keep a building code, spell number or count in targetId, which must not
        // be looked up as an object id.
        if (node->type == OrderActOnTarget || node->type == OrderQuestVisit ||
            node->type == OrderBoard) {
            // GetObjectById answers null for ids outside the registry's table.
            node->target = GetObjectById(static_cast<int>(node->targetId), -1);
        }
    }
}

size_t OrderList_Count(const OrderList& list) {
    size_t n = 0;
    for (const OrderNode* node = list.head; node != nullptr; node = node->next) ++n;
    return n;
}

PathPlanner* CreatePathPlanner(WorldObject* unit) {
    PathPlanner* planner = new (std::nothrow) PathPlanner;
    if (planner != nullptr) InitPathPlanner(*planner, unit);
    return planner;
}

void FreePathPlanner(PathPlanner* planner) {
    if (planner == nullptr) return;
    // A unit's path is the planner of the order it walks for, which other units' path finding
    // reads: it goes with the planner, whichever way the order ends.
    WorldObject* owner = planner->unit;
    // The kind is tested before the cast to Unit. The path is cleared only if it is this very
    // planner, since the unit may be walking by another order's. The unit must still exist when
    // its planners are freed.
    if (owner != nullptr && owner->kind == ObjectKindUnitValue &&
        static_cast<Unit*>(owner)->path == planner) {
        static_cast<Unit*>(owner)->path = nullptr;
    }
    FreePathBuffer(*planner);
    delete planner;
}

void WriteOrderRecord(const OrderNode& node, uint8_t out[OrderRecordSize]) {
    StoreU16(out + 0, static_cast<uint16_t>(node.type));
    StoreU16(out + 2, static_cast<uint16_t>(node.targetOwner));
    StoreU16(out + 4, node.x);
    StoreU16(out + 6, node.y);
    StoreU32(out + 8, node.targetId);
    StoreU32(out + 12, node.SecondPoint());
    out[16] = node.behaviour;
    out[17] = node.subOrder;
    StoreU16(out + 18, node.speedOverride);
    StoreU16(out + 20, node.formationX);
    StoreU16(out + 22, node.formationY);
}

void ReadOrderRecord(const uint8_t in[OrderRecordSize], OrderNode& node) {
    node.type = static_cast<int16_t>(LoadU16(in + 0));
    node.targetOwner = static_cast<int16_t>(LoadU16(in + 2));
    node.x = LoadU16(in + 4);
    node.y = LoadU16(in + 6);
    node.targetId = LoadU32(in + 8);
    node.SetSecondPoint(LoadU32(in + 12));
    node.behaviour = in[16];
    node.subOrder = in[17];
    node.speedOverride = LoadU16(in + 18);
    node.formationX = LoadU16(in + 20);
    node.formationY = LoadU16(in + 22);
    // Pointers mean nothing in a saved file, so the record holds neither; the target comes back
    // through OrderList_ResolveTargets.
    node.target = nullptr;
    node.planner = nullptr;
}

bool SaveOrderList(const OrderList& list, SavedGameStream& stream) {
    constexpr uint32_t NodeChunkSize = OrderChunkHeaderSize + OrderRecordSize;
    // Sizes include the chunk headers. A node takes 8 + 24 = 32 bytes, so three orders give 2 * 8
    // + 3 * 32 = 112.
    const uint32_t total =
        static_cast<uint32_t>(2 * OrderChunkHeaderSize + OrderList_Count(list) * NodeChunkSize);
    // Every write is checked: a stream that fails part-way must not pass for a saved list.
    if (!WriteHeader(stream, TagList, total)) return false;
    for (const OrderNode* node = list.tail; node != nullptr; node = node->prev) {
        uint8_t record[OrderRecordSize];
        WriteOrderRecord(*node, record);
        if (!WriteHeader(stream, TagNode, NodeChunkSize)) return false;
        if (!stream.Write(record, sizeof record)) return false;
    }
    return WriteHeader(stream, TagEnd, OrderChunkHeaderSize);
}

// Replaces whatever the list held. After a false return the nodes read so far are still in the
// list.
bool LoadOrderList(OrderList& list, SavedGameStream& stream) {
    OrderList_Clear(list);
    for (;;) {
        uint8_t header[OrderChunkHeaderSize];
        if (!stream.Read(header, sizeof header)) {
            stream.Close();
            return false;
        }
        const uint32_t tag = LoadU32(header);
        if (tag == TagEnd) return true;
        if (tag != TagNode) return false;
        uint8_t record[OrderRecordSize];
        // A short record is a damaged file, not a node of zeros.
        if (!stream.Read(record, sizeof record)) {
            stream.Close();
            return false;
        }
        OrderNode node;
        ReadOrderRecord(record, node);
        // Orders A, B, C were written as C, B, A, so putting each one in front ends with A at the
        // head again.
        if (!OrderList_Prepend(list, node)) return false;
    }
}
