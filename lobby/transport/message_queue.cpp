/*
 * Wraps received messages with a body they own, works out from that body what each one stands for,
 * and keeps them in a mutex-guarded list. A message belongs to the queue from Append until
 * TakeFirstOfType hands it to the caller. PeekType reports one effective type for the head, while
 * TakeFirstOfType accepts several types for the same message. When the mutex cannot be locked, the
 * queue's methods answer as if nothing were stored instead of throwing.
 */
#include "lobby/transport/message_queue.h"

#include <system_error>

namespace {

// Element 0 of `list` as decimal text, cut to 16 bits.
bool ReadCode16(const clDataList& list, std::uint16_t& code) {
    // Values above 65535 lose their upper bits: 65574 gives 38 and so counts as a status. On
    // failure `code` is left unchanged.
    std::int32_t value = 0;
    if (!list.ReadInt32(0, value)) return false;
    code = static_cast<std::uint16_t>(value);
    return true;
}

// The list held in element 1 of `body`, without copying it.
const clDataList* InnerList(const clDataList& body) {
    // The result points into `body`, so it is usable only while that list keeps the element.
    const clData* element = body.ElementAt(1);
    if (element == nullptr || element->Type() != DataTypeList) return nullptr;
    return dynamic_cast<const clDataList*>(element);
}

bool IsStatus(std::uint16_t code) {
    return code == QueuedTypeSuccess || code == QueuedTypeFailure;
}

bool IsSubTyped(std::uint8_t type) {
    return type == QueuedTypeLobbyMessage || type == QueuedTypeProxyMessage;
}

// The matching rules of TakeFirstOfType, in their order.
bool Matches(const QueuedMessage& message, std::uint16_t wanted) {
    const std::uint8_t type = message.Type();
    // A code that does not match is no refusal: the message can still match by its own type below.
    // A type 209 message with body ["38", ["50"]] therefore matches 38, 50 and 209.
    if (IsSubTyped(type)) {
        std::uint16_t code = 0;
        if (ReadCode16(message.Body(), code)) {
            if (code == wanted) return true;
            std::uint16_t inner = 0;
            const clDataList* list = InnerList(message.Body());
            if (IsStatus(code) && list != nullptr && ReadCode16(*list, inner) && inner == wanted) {
                return true;
            }
        }
    }
    if (type == wanted) return true;
    // The answered type is a single byte, so a larger `wanted` cannot match. An answered value of
    // 0 means the body holds none, and it is rejected even when 0 is wanted.
    if (IsStatus(type) && wanted <= 0xFF) {
        const std::uint8_t answered = GetAnsweredType(message.Body());
        return answered != 0 && answered == wanted;
    }
    return false;
}

}  // namespace

QueuedMessage* QueuedMessage::Create(std::uint8_t type, const clDataList* body,
                                     std::uint32_t origin) {
    clDataList* copy = new clDataList();
    if (copy == nullptr) return nullptr;
    if (body != nullptr && !copy->CopyFrom(*body)) {
        // CopyFrom can fail partway, so the incomplete copy is dropped and no message with a
        // partial body gets out.
        delete copy;
        return nullptr;
    }
    QueuedMessage* message = new QueuedMessage(type, copy, origin);
    if (message == nullptr) delete copy;
    return message;
}

QueuedMessage* QueuedMessage::CreateTaking(std::uint8_t type, clDataList& body,
                                           std::uint32_t origin) {
    clDataList* taken = new clDataList();
    if (taken == nullptr) return nullptr;
    taken->TakeAllFrom(body);  // moves the nodes: nothing to allocate, nothing to copy
    // `body` is already empty at this point. If this allocation fails, the elements are deleted
    // with `taken` and the caller cannot get them back.
    QueuedMessage* message = new QueuedMessage(type, taken, origin);
    if (message == nullptr) delete taken;
    return message;
}

QueuedMessage* QueuedMessage::Clone() const {
    return Create(type_, body_, origin_);
}

QueuedMessage::~QueuedMessage() {
    delete body_;
}

// For ["50"] the result is 50; for ["38", ["50"]] the outer code is a status, so the inner 50 is
// returned. A status without a readable inner list gives 0, not 38.
std::uint16_t GetMessageSubType(const clDataList& body) {
    std::uint16_t code = 0;
    if (!ReadCode16(body, code)) return 0;
    if (!IsStatus(code)) return code;
    const clDataList* list = InnerList(body);
    std::uint16_t inner = 0;
    return list != nullptr && ReadCode16(*list, inner) ? inner : 0;
}

std::uint8_t GetAnsweredType(const clDataList& body) {
    std::uint8_t code = 0;
    // The binary form is tried first; the text form keeps only the low 8 bits, so 294 gives 38.
    if (body.ReadBinaryInto(0, &code, 1)) return code;
    std::int32_t value = 0;
    if (body.ReadInt32(0, value)) return static_cast<std::uint8_t>(value);
    return 0;
}

std::uint16_t GetEffectiveType(const QueuedMessage& message) {
    if (IsSubTyped(message.Type())) return GetMessageSubType(message.Body());
    if (IsStatus(message.Type())) return GetAnsweredType(message.Body());
    return message.Type();
}

bool CMsgQueue::Append(QueuedMessage* message) {
    if (message == nullptr) return false;
    try {
        std::lock_guard<std::mutex> lock(mutex_);
        // The list deletes the message itself on failure, so this path must not delete it again;
        // the handler below covers a lock that was never obtained.
        return list_.Append(message);  // deletes the message when the node cannot be had
    } catch (const std::system_error&) {
        delete message;  // the queue owns it either way; a failed lock must not leak it
        return false;
    }
}

// Leaves the reported message in the queue. Despite its name it can shorten the list, since each
// head with effective type 0, or a null entry, is deleted until a usable one or the end is
// reached.
std::uint16_t CMsgQueue::PeekType() {
    try {
        std::lock_guard<std::mutex> lock(mutex_);
        while (!list_.IsEmpty()) {
            const QueuedMessage* first = list_.Front();
            const std::uint16_t type = first != nullptr ? GetEffectiveType(*first) : 0;
            if (type != 0) return type;
            list_.DeleteFront();
        }
        return 0;
    } catch (const std::system_error&) {
        return 0;
    }
}

// Given the value PeekType just returned, the head itself matches and is taken, unless another
// thread removed it between the two calls, as the lock is released in between. Callers must
// therefore expect null.
QueuedMessage* CMsgQueue::TakeFirstOfType(std::uint16_t type) {
    try {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto position = list_.Begin(); position != list_.End(); ++position) {
            const QueuedMessage* message = *position;
            // Detach unlinks the entry without deleting the message, which passes to the caller.
            // Returning at once also avoids advancing a position whose entry has gone.
            if (message != nullptr && Matches(*message, type)) return list_.Detach(position);
        }
        return nullptr;
    } catch (const std::system_error&) {
        return nullptr;
    }
}

// The number describes the moment of the lock and may be outdated when the caller uses it; 0 can
// also mean that locking failed.
std::uint32_t CMsgQueue::Count() {
    try {
        std::lock_guard<std::mutex> lock(mutex_);
        return list_.Count();
    } catch (const std::system_error&) {
        return 0;
    }
}
