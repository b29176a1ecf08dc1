// Owning pointer lists and maps, and allocation through the game's pair.
#include <gtest/gtest.h>

#include <vector>

#include "lobby/elements/pointer_list.h"
#include "lobby/elements/typed_element.h"
#include "tests/lobby/elements/elements_test_support.h"

namespace {

using lobbytest::Counts;

// An object that records its destruction in a shared log.
class Tracked : public virtual ExtAlloc::OverrideAllocOperators {
public:
    Tracked(int id, std::vector<int>* log) : id_(id), log_(log) {}
    // The destructor is the sole writer of the log, so its contents give both which objects died
    // and in which order. The log is a raw pointer and must outlive each object that refers to it.
    virtual ~Tracked() { log_->push_back(id_); }
    int Id() const { return id_; }

private:
    int id_;
    std::vector<int>* log_;
};

// Fixture whose lists and maps live in the test bodies while the log is a member, so containers
// that still own objects when a test body ends can write to a log that still exists.
class LobbyElementsContainers : public lobbytest::CountingAllocatorTest {
protected:
    // A list holding objects 1..count.
    void Fill(clPointerList<Tracked*>& list, int count) {
        // Ids restart at 1 on each call, so filling one list twice gives repeated ids. A failed
        // ASSERT_TRUE leaves just this helper, not the test that called it.
        for (int id = 1; id <= count; ++id) ASSERT_TRUE(list.Append(new Tracked(id, &deleted)));
    }
    static std::vector<int> Ids(const clPointerList<Tracked*>& list) {
        std::vector<int> ids;
        // A null entry is reported as 0, which cannot be mistaken for an object because Fill
        // starts at id 1.
        for (Tracked* item : list) ids.push_back(item != nullptr ? item->Id() : 0);
        return ids;
    }
    std::vector<int> deleted;
};

TEST_F(LobbyElementsContainers, DeletionOperationsRemoveExactlyTheirEntries) {
    clPointerList<Tracked*> list;
    list.DeleteFront();  // empty: nothing happens
    list.DeleteBack();
    EXPECT_EQ(list.DeleteAt(list.End()), list.End());
    Fill(list, 6);
    EXPECT_EQ(list.Count(), 6u);

    list.DeleteFront();
    list.DeleteBack();
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 3, 4, 5}));

    auto second = list.PositionAt(1);
    EXPECT_EQ(list.DeleteRange(second, second), second);  // first == last deletes nothing
    EXPECT_EQ(list.Count(), 4u);

    auto last = list.PositionAt(3);
    // The range is half-open: second stands on object 3 and last on object 5, so 5 survives. The
    // returned position is last itself, which stays usable after the entries before it are gone.
    EXPECT_EQ(list.DeleteRange(second, last), last);  // entries 3 and 4
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 5}));

    // DeleteAt returns the position behind the removed entry. Object 2 was at the front, so next
    // stands on 5, the new front.
    auto next = list.DeleteAt(list.Begin());
    EXPECT_EQ(*next, list.Front());
    EXPECT_EQ(list.DeleteAt(list.End()), list.End());  // the end leaves the list intact
    EXPECT_EQ(Ids(list), (std::vector<int>{5}));
    // Objects 1 and 6 went from the two ends, 3 and 4 with the range, and 2 through DeleteAt.
    // Object 5 is still owned by the list and is missing here for that reason.
    EXPECT_EQ(deleted, (std::vector<int>{1, 6, 3, 4, 2}));
}

TEST_F(LobbyElementsContainers, RangeStopsAtTheEndAndNullEntriesAreSkipped) {
    clPointerList<Tracked*> list;
    Fill(list, 2);
    ASSERT_TRUE(list.Append(nullptr));
    // The list is now 1, 2, null, 1, with the null counted as an entry of its own.
    Fill(list, 1);
    EXPECT_EQ(list.Count(), 4u);
    EXPECT_EQ(list.At(2), nullptr);
    EXPECT_EQ(list.At(4), nullptr);  // an index equal to the count
    list.DeleteRange(list.PositionAt(1), list.End());
    EXPECT_EQ(Ids(list), (std::vector<int>{1}));
    // Three entries were removed but two destructions are logged, because the null entry has no
    // object to destroy.
    EXPECT_EQ(deleted, (std::vector<int>{2, 1}));
}

TEST_F(LobbyElementsContainers, DetachHandsTheObjectToTheCaller) {
    clPointerList<Tracked*> list;
    Fill(list, 3);
    Tracked* first = list.DetachFront();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Id(), 1);
    // Object 1 has already left the list, so position 0 now holds object 2.
    Tracked* middle = list.Detach(list.PositionAt(0));
    EXPECT_EQ(middle->Id(), 2);
    // Detaching removes the node and leaves the object alive. From here the test must delete
    // objects 1 and 2 itself, while 3 still belongs to the list.
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(list.Count(), 1u);
    delete first;
    delete middle;
}

TEST_F(LobbyElementsContainers, DestroyingAListDeletesEveryObjectThroughThePair) {
    {
        // The inner scope ends the list's life before the checks below, which need its destructor
        // to have run.
        clPointerList<Tracked*> list;
        Fill(list, 3);
        EXPECT_GT(Counts().live, 3u);  // three objects and three nodes at least
    }
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Counts().live, 0u);
}

TEST_F(LobbyElementsContainers, AppendWithoutMemoryDeletesTheObjectAndKeepsTheList) {
    clPointerList<Tracked*> list;
    Fill(list, 1);
    // The object is created before the failure is armed; otherwise the failing allocation would be
    // the object's own and not that of the list.
    auto* item = new Tracked(2, &deleted);
    FailAllocation(1);  // the node
    // Ownership passes to the list even when Append returns false, so the caller must not delete
    // the item or use it again.
    EXPECT_FALSE(list.Append(item));
    StopFailing();
    EXPECT_EQ(deleted, (std::vector<int>{2}));
    EXPECT_EQ(Ids(list), (std::vector<int>{1}));
}

TEST_F(LobbyElementsContainers, ObjectsOfAFailedAllocationAreNotConstructed) {
    FailAllocation(1);
    // When a non-throwing operator new returns null, the new expression skips the constructor and
    // yields null. Code that creates such objects therefore has to test the pointer and cannot
    // rely on an exception.
    Tracked* item = new Tracked(1, &deleted);
    StopFailing();
    EXPECT_EQ(item, nullptr);
}

TEST_F(LobbyElementsContainers, DestroyingAnElementListDeletesTheWholeTree) {
    {
        clDataList root;
        clDataList inner;
        inner.AddString("leaf");
        clDataList middle;
        middle.AddList(inner);
        middle.AddBinary("\x01\x02", 2);
        // The same list is added twice while inner, middle and root all end together. The live
        // count must still come back to exactly zero, so nothing may be left over from either
        // entry.
        root.AddList(middle);
        root.AddList(middle);
        root.AddInt(3);
    }
    EXPECT_EQ(Counts().live, 0u);
}

TEST_F(LobbyElementsContainers, MapOwnsItsValues) {
    clPointerMap<int, Tracked*> map;
    EXPECT_TRUE(map.Insert(5, new Tracked(5, &deleted)));
    EXPECT_TRUE(map.Insert(1, new Tracked(1, &deleted)));
    EXPECT_TRUE(map.Insert(9, new Tracked(9, &deleted)));
    // Key 5 is already present, so the count stays at 3 and the previous value, object 5, dies
    // during the call.
    EXPECT_TRUE(map.Insert(5, new Tracked(50, &deleted)));  // replaces and deletes the old value
    EXPECT_EQ(deleted, (std::vector<int>{5}));
    EXPECT_EQ(map.Find(5)->Id(), 50);
    EXPECT_EQ(map.Count(), 3u);

    map.DeleteKey(7);  // absent: nothing
    map.DeleteKey(1);
    EXPECT_EQ(map.Find(1), nullptr);
    EXPECT_EQ(map.DeleteAt(map.End()), map.End());
    // Unlike the list's DeleteRange, which returns a position, this one returns how many entries
    // it removed: keys 5 and 9.
    EXPECT_EQ(map.DeleteRange(map.Begin(), map.End()), 2u);
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(deleted, (std::vector<int>{5, 1, 50, 9}));
}

TEST_F(LobbyElementsContainers, MapInsertWithoutMemoryDeletesTheValue) {
    clPointerMap<int, Tracked*> map;
    auto* value = new Tracked(1, &deleted);
    FailAllocation(1);
    // As with Append on a list, a failed Insert has already deleted the value, and the map is left
    // without a half-made entry.
    EXPECT_FALSE(map.Insert(1, value));
    StopFailing();
    EXPECT_EQ(deleted, (std::vector<int>{1}));
    EXPECT_EQ(map.Count(), 0u);
}

}  // namespace
