// Received messages on their way from the network to the module handlers: QueuedMessage (a
// message reduced to its type, its body and the connection it came from) and CMsgQueue (a
// mutex-guarded first-in first-out list of them that can be searched by type).
#pragma once

#include <cstdint>
#include <mutex>

#include "lobby/elements/allocator.h"
#include "lobby/elements/pointer_list.h"
#include "lobby/elements/typed_element.h"

// Message types whose body names the message's real purpose: a lobby message and a proxy
// message carry a sub-type as text in element 0; a status answer names the request it answers.
constexpr std::uint8_t QueuedTypeLobbyMessage = 209;
constexpr std::uint8_t QueuedTypeProxyMessage = 204;
constexpr std::uint8_t QueuedTypeSuccess = 38;
constexpr std::uint8_t QueuedTypeFailure = 39;

class QueuedMessage : public virtual ExtAlloc::OverrideAllocOperators {
public:
    // A message holding a deep copy of `body` (an empty body when null); null when the memory
    // cannot be had.
    static QueuedMessage* Create(std::uint8_t type, const clDataList* body, std::uint32_t origin);
    // The same, taking the elements of `body` over (`body` is left empty).
    static QueuedMessage* CreateTaking(std::uint8_t type, clDataList& body, std::uint32_t origin);
    // A deep copy; null when the memory cannot be had.
    QueuedMessage* Clone() const;
    virtual ~QueuedMessage();
    QueuedMessage(const QueuedMessage&) = delete;
    QueuedMessage& operator=(const QueuedMessage&) = delete;

    std::uint8_t Type() const { return type_; }
    const clDataList& Body() const { return *body_; }
    clDataList& Body() { return *body_; }
    // The identifier of the connection it came from (0 for the router connection).
    std::uint32_t Origin() const { return origin_; }

private:
    QueuedMessage(std::uint8_t type, clDataList* body, std::uint32_t origin)
        : type_(type), body_(body), origin_(origin) {}
    std::uint8_t type_;
    clDataList* body_;  // owned, never null
    std::uint32_t origin_;
};

// The sub-type of a lobby or proxy message: element 0 of the body read as decimal text; when that
// is 38 or 39 (a status answer), element 0 of the list in element 1 read the same way. 0 when
// the body does not hold it.
std::uint16_t GetMessageSubType(const clDataList& body);
// The type of request a status answer answers: element 0 as a one-byte binary element or, failing
// that, as decimal text of which the low 8 bits count. 0 when the body does not hold it.
std::uint8_t GetAnsweredType(const clDataList& body);
// The type the pumps dispatch a message by: the sub-type of a lobby or proxy message, the
// answered type of a status answer, otherwise the message type itself. 0 when the body does not
// hold what the type asks for.
std::uint16_t GetEffectiveType(const QueuedMessage& message);

class CMsgQueue : public virtual ExtAlloc::OverrideAllocOperators {
public:
    CMsgQueue() = default;
    virtual ~CMsgQueue() = default;
    CMsgQueue(const CMsgQueue&) = delete;
    CMsgQueue& operator=(const CMsgQueue&) = delete;

    // Appends at the tail; the queue owns the message from the call on (it is deleted when it
    // cannot be stored, and the result is false). Null is ignored.
    bool Append(QueuedMessage* message);
    // The effective type of the first message; 0 when the queue is empty. A message at the head
    // whose effective type is 0 cannot be dispatched by anyone; it is dropped here so that it
    // cannot hold up the messages behind it.
    std::uint16_t PeekType();
    // Removes and returns the oldest message that matches `type`, or null; the caller owns it.
    QueuedMessage* TakeFirstOfType(std::uint16_t type);
    // Number of messages (walks the list).
    std::uint32_t Count();

private:
    clPointerList<QueuedMessage*> list_;
    std::mutex mutex_;
};
