/*
 * Tests the doubly linked order list through its free functions: edits and their effect on the
 * head-changed flag, search by type, dropping a target, and saving to and loading from an
 * in-memory byte stream. A fixture supplies one list per test and empties it afterwards. Tests
 * fill it, zero the flag where it matters, run an operation and compare the x values, which stand
 * in for node identity. The stream tests check exact bytes and then damage or cut short a saved
 * list.
 */
#include "world/orders/order_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/memory_stream.h"

namespace {

OrderNode Move(uint16_t x, uint16_t y) {
    OrderNode n;
    n.type = OrderMove;
    n.x = x;
    n.y = y;
    return n;
}

// Collects x from head to tail, then walks the prev links and inserts each value at the front, so
// both vectors read in the same order. A broken prev link or stale tail shows up as a mismatch.
// EXPECT is used because ASSERT needs a function returning void.
std::vector<int> Xs(const OrderList& list) {
    std::vector<int> out;
    for (const OrderNode* n = list.head; n != nullptr; n = n->next) out.push_back(n->x);
    // The backward links must agree with the forward ones.
    std::vector<int> back;
    for (const OrderNode* n = list.tail; n != nullptr; n = n->prev) back.insert(back.begin(), n->x);
    EXPECT_EQ(out, back);
    return out;
}

class OrdersList : public ::testing::Test {
protected:
    OrderList list;
    // Runs even when an ASSERT ends the test early, so nodes in the fixture's list are still
    // released. Lists declared inside a test need their own clear.
    void TearDown() override { OrderList_Clear(list); }
    void Fill(std::initializer_list<uint16_t> xs) {
        // A failed ASSERT here returns from Fill only; the calling test carries on.
        for (uint16_t x : xs) ASSERT_TRUE(OrderList_Append(list, Move(x, 0)));
        // Appending to an empty list raises the flag, so it is zeroed to leave only later changes
        // visible.
        list.headChanged = 0;
    }
};

TEST_F(OrdersList, HeadChangedFlagFollowsTheHeadOnly) {
    struct Case {
        const char* name;
        std::vector<uint16_t> before;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*op)(OrderList&);
        std::vector<int> after;
        int flag;
    };
    const Case cases[] = {
        {"append to empty", {}, [](OrderList& l) { OrderList_Append(l, Move(7, 0)); }, {7}, 1},
        {"append behind", {1}, [](OrderList& l) { OrderList_Append(l, Move(7, 0)); }, {1, 7}, 0},
        {"prepend", {1}, [](OrderList& l) { OrderList_Prepend(l, Move(7, 0)); }, {7, 1}, 1},
        {"pop", {1, 2, 3}, [](OrderList& l) { OrderList_PopFront(l); }, {2, 3}, 1},
        {"pop empty", {}, [](OrderList& l) { OrderList_PopFront(l); }, {}, 0},
        {"rotate", {1, 2, 3}, [](OrderList& l) { OrderList_RotateFront(l); }, {2, 3, 1}, 1},
        {"remove behind head",
         {1, 2, 3},
         [](OrderList& l) { OrderList_Remove(l, l.head->next); },
         {1, 3},
         0},
        {"remove tail", {1, 2, 3}, [](OrderList& l) { OrderList_Remove(l, l.tail); }, {1, 2}, 0},
        {"remove null", {1}, [](OrderList& l) { OrderList_Remove(l, nullptr); }, {1}, 0},
        {"keep first", {1, 2, 3}, [](OrderList& l) { OrderList_KeepFirst(l); }, {1}, 0},
        {"clear", {1, 2}, [](OrderList& l) { OrderList_Clear(l); }, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share the fixture's list, so each starts by emptying it. Clearing and refilling
        // can both raise the flag, hence the reset just before the operation.
        OrderList_Clear(list);
        for (uint16_t x : c.before) OrderList_Append(list, Move(x, 0));
        list.headChanged = 0;
        c.op(list);
        EXPECT_EQ(Xs(list), c.after);
        EXPECT_EQ(list.headChanged, c.flag);
        // A list that became one node long must have that node as head and tail.
        if (c.after.size() == 1) {
            EXPECT_EQ(list.head, list.tail);
        }
    }
}

TEST_F(OrdersList, FindByTypeAndForgetTarget) {
    // No object lives at this address. The list functions may store and compare the pointer, but
    // must not dereference it.
    auto* fakeTarget = reinterpret_cast<WorldObject*>(0x1000);
    OrderNode act;
    act.type = OrderActOnTarget;
    act.target = fakeTarget;
    act.x = 9;
    // The move order sits in front so that the first match is not the head. With two matching
    // orders behind it, the search must return the earlier one, and forgetting the target must
    // reach both.
    Fill({1});
    ASSERT_TRUE(OrderList_Append(list, act));
    ASSERT_TRUE(OrderList_Append(list, act));
    EXPECT_EQ(OrderList_FindByType(list, OrderActOnTarget), list.head->next);
    EXPECT_EQ(OrderList_FindByType(list, OrderCast), nullptr);
    OrderList_ForgetTarget(list, fakeTarget);
    for (const OrderNode* n = list.head; n != nullptr; n = n->next) EXPECT_EQ(n->target, nullptr);
}

TEST_F(OrdersList, SavedTailToHeadAndLoadedBackInOrder) {
    OrderNode a = Move(1, 2);
    a.speedOverride = 12;
    a.behaviour = BehaviourReplace;
    a.subOrder = 1;
    a.formationX = 30;
    a.formationY = 40;
    OrderNode b;
    b.type = OrderActOnTarget;
    b.targetOwner = 3;
    b.targetId = 6123;
    b.SetSecondPoint(0x00050004);
    OrderNode c;
    c.type = OrderTimedAction;
    c.x = 5;
    c.y = 60;
    c.targetId = 0xDEADBEEF;
    for (const OrderNode& n : {a, b, c}) ASSERT_TRUE(OrderList_Append(list, n));

    MemoryStream stream;
    ASSERT_TRUE(SaveOrderList(list, stream));
    // 8 bytes of list header, 32 for each of the three orders (an 8-byte header and a 24-byte
    // record), and an 8-byte end header: 112 in all.
    ASSERT_EQ(stream.bytes.size(), 8u + 3 * 32 + 8);
    auto tagAt = [&](size_t off) {
        return std::string(stream.bytes.begin() + off, stream.bytes.begin() + off + 4);
    };
    EXPECT_EQ(tagAt(0), "SDOQ");
    EXPECT_EQ(tagAt(8), "SDOO");
    EXPECT_EQ(tagAt(8 + 3 * 32), "SDOE");
    // The first record written is the tail: the timed action, type 7 then owner 0.
    const std::vector<uint8_t> firstRecord(stream.bytes.begin() + 16, stream.bytes.begin() + 40);
    // Multi-byte values are little-endian: x = 5 at offset 4, y = 60 at offset 6 and targetId from
    // offset 8 as EF BE AD DE. The test sets none of the fields behind the last twelve bytes.
    const std::vector<uint8_t> expected = {7, 0, 0, 0, 5, 0, 60,   0,    0xEF, 0xBE, 0xAD, 0xDE,
                                           0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(firstRecord, expected);

    stream.readOffset = 8;  // the loader starts behind the list's header
    OrderList loaded;
    ASSERT_TRUE(LoadOrderList(loaded, stream));
    std::vector<OrderNode> got;
    // The stream holds c, b, a, yet the loaded list must read a, b, c again.
    for (const OrderNode* n = loaded.head; n != nullptr; n = n->next) got.push_back(*n);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].type, OrderMove);
    EXPECT_EQ(got[0].speedOverride, 12);
    EXPECT_EQ(got[0].behaviour, BehaviourReplace);
    EXPECT_EQ(got[0].subOrder, 1);
    EXPECT_EQ(got[0].formationX, 30);
    EXPECT_EQ(got[0].formationY, 40);
    EXPECT_EQ(got[1].targetOwner, 3);
    EXPECT_EQ(got[1].targetId, 6123u);
    EXPECT_EQ(got[1].SecondPoint(), 0x00050004u);
    EXPECT_EQ(got[2].targetId, 0xDEADBEEFu);
    // Pointers must be null after a load; b's target comes back only as owner 3 and id 6123.
    for (const OrderNode& n : got) {
        EXPECT_EQ(n.target, nullptr);
        EXPECT_EQ(n.planner, nullptr);
    }
    OrderList_Clear(loaded);
}

TEST_F(OrdersList, DamagedStreamsFailTheLoadAndShortWritesFailTheSave) {
    Fill({1, 2});
    MemoryStream good;
    ASSERT_TRUE(SaveOrderList(list, good));
    struct Case {
        const char* name;
        size_t keep;       // bytes of the saved list kept
        size_t corruptAt;  // offset whose byte is changed, or 0 for none
        bool closed;
    };
    // Two orders save to 80 bytes. The cuts keep 72 (both orders, no end header), 77 (5 of the end
    // header's 8 bytes) and 26 (10 bytes of the first record). The last row keeps everything but
    // alters the first order's tag; there the stream must stay open, while running out of data
    // must close it.
    const Case cases[] = {
        {"no end header", good.bytes.size() - 8, 0, true},
        {"short header", good.bytes.size() - 3, 0, true},
        {"short record", 8 + 8 + 10, 0, true},
        {"unknown tag", good.bytes.size(), 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream s;
        s.bytes.assign(good.bytes.begin(), good.bytes.begin() + c.keep);
        // Offset 0 can mean "none" because it lies in the list header, which the load skips.
        if (c.corruptAt != 0) s.bytes[c.corruptAt] = 'X';
        s.readOffset = 8;
        OrderList loaded;
        EXPECT_FALSE(LoadOrderList(loaded, s));
        EXPECT_EQ(s.closed, c.closed);
        // A load can fail after some orders were read, so the local list is cleared here too.
        OrderList_Clear(loaded);
    }
    // Any write that fails makes the save fail, whichever header or record it hits.
    for (size_t limit = 0; limit < good.bytes.size(); limit += 4) {
        MemoryStream s;
        s.writeLimit = limit;
        EXPECT_FALSE(SaveOrderList(list, s)) << "limit " << limit;
    }
}

}  // namespace
