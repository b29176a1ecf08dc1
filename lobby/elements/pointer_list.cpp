#include "lobby/elements/pointer_list.h"

clPointerListBase::clPointerListBase() : sentinel_{&sentinel_, &sentinel_, nullptr} {}

// The typed derived class deletes the items; here only nodes can be left, and only when a derived
// destructor did not run, which never happens. Free them anyway so no node leaks.
clPointerListBase::~clPointerListBase() {
    Node* node = sentinel_.next;
    while (node != &sentinel_) node = Unlink(node);
}

std::uint32_t clPointerListBase::Count() const {
    std::uint32_t count = 0;
    for (const Node* node = sentinel_.next; node != &sentinel_; node = node->next) ++count;
    return count;
}

clPointerListBase::Node* clPointerListBase::LinkBefore(Node* position, void* item) {
    void* block = ExtAlloc::Allocate(sizeof(Node));
    if (block == nullptr) return nullptr;
    Node* node = static_cast<Node*>(block);
    node->item = item;
    node->next = position;
    node->prev = position->prev;
    position->prev->next = node;
    position->prev = node;
    return node;
}

clPointerListBase::Node* clPointerListBase::Unlink(Node* node) {
    if (node == &sentinel_) return node;
    Node* next = node->next;
    node->prev->next = next;
    next->prev = node->prev;
    ExtAlloc::Free(node);
    return next;
}

clPointerListBase::Node* clPointerListBase::NodeAt(std::uint32_t index) const {
    const std::uint32_t count = Count();
    if (index >= count) return EndNode();
    if (index < count / 2) {
        Node* node = sentinel_.next;
        for (std::uint32_t i = 0; i < index; ++i) node = node->next;
        return node;
    }
    Node* node = sentinel_.prev;
    for (std::uint32_t i = count - 1; i > index; --i) node = node->prev;
    return node;
}

clPointerListBase::Node* clPointerListBase::DeleteNodes(Node* first, Node* last) {
    // Delete the objects first, then free the nodes, so a destructor that looks at the list still
    // finds it whole.
    for (Node* node = first; node != last && node != &sentinel_; node = node->next) {
        if (node->item != nullptr) {
            void* item = node->item;
            node->item = nullptr;
            DestroyItem(item);
        }
    }
    Node* node = first;
    while (node != last && node != &sentinel_) node = Unlink(node);
    return last;
}

void clPointerListBase::SpliceBack(clPointerListBase& other) {
    if (&other == this || other.IsEmpty()) return;
    Node* first = other.sentinel_.next;
    Node* last = other.sentinel_.prev;
    other.sentinel_.next = &other.sentinel_;
    other.sentinel_.prev = &other.sentinel_;
    first->prev = sentinel_.prev;
    sentinel_.prev->next = first;
    last->next = &sentinel_;
    sentinel_.prev = last;
}
