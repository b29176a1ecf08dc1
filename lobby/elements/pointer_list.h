// Owning containers of heap objects: clPointerList<T*> (a doubly linked list) and
// clPointerMap<K, V*> (an ordered map). A container owns the objects its entries point to:
// removing an entry destroys the object through `delete`, that is through the object's (virtual)
// destructor and its class's operator delete, which returns it to the game's allocator pair.
// Nodes come from the same pair. Null entries are allowed and skipped when deleting.
//
// The linking work is done once, in the non-template clPointerListBase; the template only adds the
// typed view and the deletion of its element type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <type_traits>
#include <utility>

#include "lobby/elements/allocator.h"

// Untyped core of clPointerList: a circular doubly linked list with a sentinel node.
class clPointerListBase : public virtual ExtAlloc::OverrideAllocOperators {
public:
    struct Node {
        Node* prev;
        Node* next;
        void* item;
    };

    clPointerListBase(const clPointerListBase&) = delete;
    clPointerListBase& operator=(const clPointerListBase&) = delete;

    bool IsEmpty() const { return sentinel_.next == &sentinel_; }
    // Number of entries, found by walking the list.
    std::uint32_t Count() const;

protected:
    clPointerListBase();
    ~clPointerListBase();

    Node* FirstNode() const { return sentinel_.next; }
    Node* LastNode() const { return sentinel_.prev; }
    Node* EndNode() const { return const_cast<Node*>(&sentinel_); }

    // Links a new node holding `item` before `position`; null when the node cannot be allocated.
    Node* LinkBefore(Node* position, void* item);
    // Unlinks and frees the node (not its item); returns the next node. The end does nothing.
    Node* Unlink(Node* node);
    // The node at `index` (walking from the nearer end), or the end node when out of range.
    Node* NodeAt(std::uint32_t index) const;

    // Deletes the items of [first, last) (stopping at the end), then unlinks and frees their nodes.
    Node* DeleteNodes(Node* first, Node* last);
    // Moves every node of `other` to the back of this list, in order, without allocating.
    void SpliceBack(clPointerListBase& other);
    virtual void DestroyItem(void* item) = 0;

private:
    Node sentinel_;
};

template <class P>
class clPointerList : public clPointerListBase {
    static_assert(std::is_pointer_v<P>, "clPointerList holds pointers: clPointerList<T*>");

public:
    using Element = std::remove_pointer_t<P>;

    // A position in the list; End() is one past the last entry.
    class Position {
    public:
        Position() = default;
        P operator*() const { return static_cast<P>(node_->item); }
        Position& operator++() {
            node_ = node_->next;
            return *this;
        }
        Position& operator--() {
            node_ = node_->prev;
            return *this;
        }
        bool operator==(const Position& other) const { return node_ == other.node_; }
        bool operator!=(const Position& other) const { return node_ != other.node_; }

    private:
        friend class clPointerList;
        explicit Position(Node* node) : node_(node) {}
        Node* node_ = nullptr;
    };

    clPointerList() = default;
    virtual ~clPointerList() { DeleteNodes(FirstNode(), EndNode()); }

    Position Begin() const { return Position(FirstNode()); }
    Position End() const { return Position(EndNode()); }
    Position begin() const { return Begin(); }
    Position end() const { return End(); }

    P Front() const { return IsEmpty() ? nullptr : static_cast<P>(FirstNode()->item); }
    P Back() const { return IsEmpty() ? nullptr : static_cast<P>(LastNode()->item); }
    // The entry at `index` counting from 0, or null when the index is not below the count.
    P At(std::uint32_t index) const {
        Node* node = NodeAt(index);
        return node == EndNode() ? nullptr : static_cast<P>(node->item);
    }
    Position PositionAt(std::uint32_t index) const { return Position(NodeAt(index)); }

    // Appends `item` at the back. The list owns `item` from the call on: when the node cannot be
    // allocated the item is deleted and the result is false.
    bool Append(P item) { return InsertBefore(End(), item); }
    // Inserts `item` before `position`; ownership as for Append.
    bool InsertBefore(Position position, P item) {
        if (LinkBefore(position.node_, item) != nullptr) return true;
        delete item;
        return false;
    }

    // Takes the entry at `position` out of the list without deleting it; the caller owns it.
    // `position` must not be the end. Returns the entry.
    P Detach(Position position) {
        P item = static_cast<P>(position.node_->item);
        Unlink(position.node_);
        return item;
    }
    // Takes the first entry out (null on an empty list); the caller owns it.
    P DetachFront() { return IsEmpty() ? nullptr : Detach(Begin()); }
    // Moves every entry of `other` to the back of this list, in order, without allocating.
    void TakeAllFrom(clPointerList& other) { SpliceBack(other); }

    virtual void DeleteAll() { DeleteRange(Begin(), End()); }
    virtual void DeleteFront() {
        if (!IsEmpty()) DeleteAt(Begin());
    }
    virtual void DeleteBack() {
        if (!IsEmpty()) DeleteAt(Position(LastNode()));
    }
    // Deletes the entries from `first` up to but not including `last` (stopping at the end of the
    // list) and returns `last`.
    virtual Position DeleteRange(Position first, Position last) {
        return Position(DeleteNodes(first.node_, last.node_));
    }
    // Deletes the entry at `position` and returns the next position; at the end it does nothing.
    virtual Position DeleteAt(Position position) {
        if (position.node_ == EndNode()) return position;
        return Position(DeleteNodes(position.node_, position.node_->next));
    }

protected:
    void DestroyItem(void* item) override { delete static_cast<P>(item); }
};

// An owning ordered map from keys to heap objects.
template <class K, class P>
class clPointerMap : public virtual ExtAlloc::OverrideAllocOperators {
    static_assert(std::is_pointer_v<P>, "clPointerMap holds pointers: clPointerMap<K, V*>");
    using Map = std::map<K, P, std::less<K>, ExtAlloc::StlAllocator<std::pair<const K, P>>>;

public:
    using Position = typename Map::iterator;

    clPointerMap() = default;
    clPointerMap(const clPointerMap&) = delete;
    clPointerMap& operator=(const clPointerMap&) = delete;
    virtual ~clPointerMap() { DeleteAll(); }

    Position Begin() { return map_.begin(); }
    Position End() { return map_.end(); }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(map_.size()); }
    P Find(const K& key) const {
        auto found = map_.find(key);
        return found == map_.end() ? nullptr : found->second;
    }

    // Puts `value` under `key`, deleting a value that was there. The map owns `value` from the call
    // on: when the entry cannot be allocated the value is deleted and the result is false.
    bool Insert(const K& key, P value) {
        try {
            auto [where, inserted] = map_.emplace(key, value);
            if (!inserted) {
                if (where->second != value) delete where->second;
                where->second = value;
            }
            return true;
        } catch (...) {
            delete value;
            return false;
        }
    }

    virtual void DeleteAll() { DeleteRange(map_.begin(), map_.end()); }
    // Deletes the entry with `key` when there is one.
    virtual void DeleteKey(const K& key) {
        auto found = map_.find(key);
        if (found != map_.end()) DeleteAt(found);
    }
    // Deletes the values of [first, last) and erases their entries; returns how many were deleted.
    virtual std::uint32_t DeleteRange(Position first, Position last) {
        std::uint32_t deleted = 0;
        while (first != last) {
            if (first->second != nullptr) ++deleted;
            delete first->second;
            first = map_.erase(first);
        }
        return deleted;
    }
    // Deletes the value at `position`, erases the entry and returns the next position.
    virtual Position DeleteAt(Position position) {
        if (position == map_.end()) return position;
        delete position->second;
        return map_.erase(position);
    }

private:
    Map map_;
};
