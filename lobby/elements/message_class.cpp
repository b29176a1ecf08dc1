// Message objects: construction, copies and the printed forms the trace log records.
#include "lobby/elements/message_class.h"

#include <cstdio>
#include <cstring>
#include <ostream>

#include "lobby/elements/message_framing.h"
#include "lobby/elements/message_types.h"

namespace {

// Element 0 of a status answer names the answered request: a binary element of exactly one
// byte, or failing that decimal text.
bool ReadAnsweredType(const clDataList& body, unsigned& type) {
    std::uint8_t byte = 0;
    // A binary element of any other length fails here and also in ReadInt32, which wants a string,
    // so the result is false and `type` stays as the caller set it.
    if (body.ReadBinaryInto(0, &byte, 1)) {
        type = byte;
        return true;
    }
    std::int32_t number = 0;
    if (body.ReadInt32(0, number)) {
        // Only the low byte counts, as in the binary form: "300" gives 44.
        type = static_cast<std::uint8_t>(number);
        return true;
    }
    return false;
}

// ElementAt may yield null for a missing element; such an element prints as nothing.
void WriteElementText(std::ostream& out, const clData* element) {
    if (element != nullptr) element->WriteText(out);
}

void PrintElementText(const clData* element) {
    if (element != nullptr) element->PrintText();
}

// The parts of a LOBBY_MSG body: the optional leading text of the second form, the sub-type and
// its argument list.
struct LobbyBody {
    // The pointers in this struct lead into the body that was split and are valid only while that
    // body is unchanged.
    const clDataStr* label = nullptr;  // set in the second form
    std::int32_t subType = 0;
    const clDataList* arguments = nullptr;
    // The second element whatever its kind, so that it can be printed even when it is not a list;
    // `arguments` is set only when it is one.
    const clData* argumentElement = nullptr;
};

// Tells two layouts apart: sub-type and arguments directly in the body, or a label followed by a
// sub-list that holds the sub-type and the arguments. LobbyArguments makes the same choice, so a
// change to the layouts concerns both.
LobbyBody SplitLobbyBody(const clDataList& body) {
    LobbyBody parts;
    std::int32_t subType = 0;
    // The test for zero matters: ReadInt32 succeeds on any string, so a label such as "Lounge"
    // reads as 0 and leads to the second form.
    if (body.ReadInt32(0, subType) && subType != 0) {
        parts.subType = subType;
        parts.argumentElement = body.ElementAt(1);
    } else {
        clDataStr* label = nullptr;
        if (body.StringElementAt(0, label)) parts.label = label;
        const clData* inner = body.ElementAt(1);
        if (inner != nullptr && inner->Type() == DataTypeList) {
            const auto& list = static_cast<const clDataList&>(*inner);
            // When the sub-list has no readable number, the sub-type stays 0 and the arguments are
            // still picked up.
            list.ReadInt32(0, parts.subType);
            parts.argumentElement = list.ElementAt(1);
        }
    }
    if (parts.argumentElement != nullptr && parts.argumentElement->Type() == DataTypeList) {
        parts.arguments = static_cast<const clDataList*>(parts.argumentElement);
    }
    return parts;
}

// Used for service types and also for the sub-types of lobby messages, which are compared with the
// same two values.
bool IsStatusType(unsigned type) {
    return type == ServiceType::RNSUCCESS || type == ServiceType::RNFAIL;
}

// Passwords and account details never reach a printed form (the trace log records these): such
// texts are shown as "***".
constexpr char HiddenText[] = "***";

// Replaces the string at `index` with the hidden text, keeping the number and order of elements.
// False means that the replacement failed and the original text may still be in the list, so the
// caller must not print it.
bool HideTextAt(clDataList& list, std::uint32_t index) {
    const clData* element = list.ElementAt(index);
    // With no string element at this index there is nothing to replace, which counts as success.
    if (element == nullptr || element->Type() != DataTypeStr) return true;
    clDataStr* hidden = clDataStr::Create(HiddenText);
    if (hidden == nullptr) return false;
    const auto position = list.PositionAt(index);
    // The new element goes in before the old one is deleted, because `position` must still refer
    // to an element of the list. The insertion moves the old element up by one index, but
    // `position` still denotes it, and the deletion brings the new one to `index`.
    if (!list.InsertBefore(position, hidden)) return false;
    list.DeleteAt(position);
    return true;
}

// The argument list of a LOBBY_MSG body and its sub-type, in either body form.
const clDataList* LobbyArguments(const clDataList& body, std::int32_t& subType) {
    // Unlike SplitLobbyBody, this returns null unless the arguments are really a list, so callers
    // can index into the result directly.
    const clData* arguments = nullptr;
    if (body.ReadInt32(0, subType) && subType != 0) {
        arguments = body.ElementAt(1);
    } else {
        const clData* inner = body.ElementAt(1);
        if (inner == nullptr || inner->Type() != DataTypeList) return nullptr;
        const auto* list = static_cast<const clDataList*>(inner);
        if (!list->ReadInt32(0, subType)) return nullptr;
        arguments = list->ElementAt(1);
    }
    if (arguments == nullptr || arguments->Type() != DataTypeList) return nullptr;
    return static_cast<const clDataList*>(arguments);
}

// The body as it may be printed: the message's own body when it holds no secret, otherwise
// `scratch` made a copy with the secret texts hidden; null when that copy cannot be made.
const clDataList* BodyToPrint(const clRNMessage& message, clDataList& scratch) {
    // Hiding is done on a copy, since the message's own body is also what gets serialized.
    const clDataList& body = message.Body();
    switch (message.Type()) {
        case ServiceType::LOGIN:  // name, password, version, flag
            if (!scratch.CopyFrom(body) || !HideTextAt(scratch, 1)) return nullptr;
            return &scratch;
        case ServiceType::NEWUSERREQUEST:
        case ServiceType::MODIFYUSER: {  // account texts, passwords among them
            if (!scratch.CopyFrom(body)) return nullptr;
            // The count can be taken once, because HideTextAt keeps the number of elements.
            const std::uint32_t count = scratch.Count();
            for (std::uint32_t i = 0; i < count; ++i) {
                if (!HideTextAt(scratch, i)) return nullptr;
            }
            return &scratch;
        }
        case ServiceType::LOBBY_MSG: {
            std::int32_t subType = 0;
            // This first lookup only reads the original, to learn the sub-type; lobby messages
            // without a text to hide are then printed without a copy.
            if (LobbyArguments(body, subType) == nullptr) return &body;
            std::uint32_t secret = 0;
            if (subType == LobbyType::LB_ROOMJOIN) {
                // Indexes into the argument list, not the body: in a join the group id is 0 and
                // the password 1.
                secret = 1;  // group id, password, ...
            } else if (subType == LobbyType::LB_ROOMCREATE) {
                secret = 7;  // parent, name, game id, a, b, c, data, password, ...
            } else {
                return &body;
            }
            if (!scratch.CopyFrom(body)) return nullptr;
            // The copy is ours to change.
            auto* arguments = const_cast<clDataList*>(LobbyArguments(scratch, subType));
            // The arguments are looked up again in the copy, as the first lookup led into the
            // message's own body, which must not change.
            if (arguments == nullptr || !HideTextAt(*arguments, secret)) return nullptr;
            return &scratch;
        }
        default:
            return &body;
    }
}

}  // namespace

// ---- clMessage ----

std::uint8_t* clMessage::Serialize(std::uint32_t& size) const {
    size = 0;
    return nullptr;
}

void clMessage::Print(std::ostream&) const {}

void clMessage::PrintStdout() const {}

// ---- clRNMessage ----

clRNMessage::clRNMessage(std::uint8_t type, std::uint8_t flags, std::uint8_t moduleHigh,
                         std::uint8_t moduleLow)
    : clMessage(MessageClassService, type, flags),
      moduleHigh_(moduleHigh & 0x0F),
      moduleLow_(moduleLow & 0x0F) {}

clRNMessage* clRNMessage::Create(std::uint8_t type, std::uint8_t flags, std::uint8_t moduleHigh,
                                 std::uint8_t moduleLow, const clDataList* body) {
    clRNMessage* message = new clRNMessage(type, flags, moduleHigh, moduleLow);
    if (message == nullptr) return nullptr;
    // If the body cannot be copied in full, the message is dropped, so a caller never gets one
    // with a shortened body.
    if (body != nullptr && !message->body_.CopyFrom(*body)) {
        delete message;
        return nullptr;
    }
    return message;
}

clRNMessage* clRNMessage::CreateTaking(std::uint8_t type, std::uint8_t flags,
                                       std::uint8_t moduleHigh, std::uint8_t moduleLow,
                                       clDataList& body) {
    clRNMessage* message = new clRNMessage(type, flags, moduleHigh, moduleLow);
    if (message == nullptr) return nullptr;
    if (&body != &message->body_) {
        message->body_.DeleteAll();
        // Elements move one at a time from the front, which keeps their order.
        while (clData* element = body.DetachFront()) {
            if (!message->body_.Append(element)) {
                // By now `body` has lost the elements detached so far, so after a null result the
                // caller cannot try again with the same list.
                delete message;
                return nullptr;
            }
        }
    }
    return message;
}

std::uint8_t* clRNMessage::Serialize(std::uint32_t& size) const {
    return EncodeServiceMessage(*this, size);
}

// Handles three layouts in turn: status answers, lobby messages and plain bodies. PrintStdout
// repeats these steps with printf and slightly different spacing, so a change to one usually
// belongs in both.
void clRNMessage::Print(std::ostream& out) const {
    char name[MessageTypeNameSize];
    GetServiceTypeName(Type(), name, sizeof name);
    out << '[' << name << "] ";
    if (IsStatusType(Type())) {
        // Stays 0 when element 0 cannot be read, and the name for type 0 is then printed.
        unsigned answered = 0;
        ReadAnsweredType(body_, answered);
        GetServiceTypeName(answered, name, sizeof name);
        out << "[ " << name << ' ';
        WriteElementText(out, body_.ElementAt(1));
        out << "]\n";
        return;
    }
    // Declared out here because `shown` may point to it until the end of the method.
    clDataList scratch;
    const clDataList* shown = BodyToPrint(*this, scratch);
    if (shown == nullptr) {  // no memory to hide the secrets: show no body at all
        // BodyToPrint can fail after it has copied the body but before the texts are replaced, so
        // the copy must be emptied before it is shown.
        scratch.DeleteAll();
        shown = &scratch;
    }
    if (Type() == ServiceType::LOBBY_MSG) {
        // Splits `shown` and not body_, otherwise the original texts would be printed.
        const LobbyBody parts = SplitLobbyBody(*shown);
        // Opens an outer bracket that is closed after the arguments, so a labelled message has the
        // shape ["label" [ NAME arguments] ].
        if (parts.label != nullptr) out << "[\"" << parts.label->Text() << "\" ";
        // Names are looked up by 16 bits, so a sub-type of -1 is looked up as 65535.
        GetLobbyTypeName(static_cast<std::uint16_t>(parts.subType), name, sizeof name);
        out << "[ " << name << ' ';
        // A status sub-type carries the answered sub-type as argument 0 and a detail as argument
        // 1; only these two are printed. If the arguments are not a list, the other branch prints
        // the element as it is.
        if (IsStatusType(static_cast<unsigned>(parts.subType)) && parts.arguments != nullptr) {
            std::int32_t answered = 0;
            parts.arguments->ReadInt32(0, answered);
            GetLobbyTypeName(static_cast<std::uint16_t>(answered), name, sizeof name);
            out << name << ' ';
            WriteElementText(out, parts.arguments->ElementAt(1));
        } else {
            WriteElementText(out, parts.argumentElement);
        }
        if (parts.label != nullptr) out << "] ";
        out << "]\n";
        return;
    }
    shown->WriteText(out);
    out << '\n';
}

// Hiding depends on BodyToPrint here too, so a new message type with secret texts needs a case
// there and no change in either print method.
void clRNMessage::PrintStdout() const {
    char name[MessageTypeNameSize];
    GetServiceTypeName(Type(), name, sizeof name);
    std::printf("[%s] ", name);
    if (IsStatusType(Type())) {
        unsigned answered = 0;
        ReadAnsweredType(body_, answered);
        GetServiceTypeName(answered, name, sizeof name);
        std::printf("[%s ", name);
        PrintElementText(body_.ElementAt(1));
        std::printf("]\n");
        return;
    }
    clDataList scratch;
    const clDataList* shown = BodyToPrint(*this, scratch);
    if (shown == nullptr) {  // no memory to hide the secrets: show no body at all
        // Empties a copy that may still hold readable texts, as in Print.
        scratch.DeleteAll();
        shown = &scratch;
    }
    if (Type() == ServiceType::LOBBY_MSG) {
        // The parts point into `shown`, so neither it nor `scratch` may change until the line is
        // finished.
        const LobbyBody parts = SplitLobbyBody(*shown);
        if (parts.label != nullptr) std::printf("[\"%s\" ", parts.label->Text());
        GetLobbyTypeName(static_cast<std::uint16_t>(parts.subType), name, sizeof name);
        std::printf("[%s ", name);
        if (IsStatusType(static_cast<unsigned>(parts.subType)) && parts.arguments != nullptr) {
            std::int32_t answered = 0;
            parts.arguments->ReadInt32(0, answered);
            GetLobbyTypeName(static_cast<std::uint16_t>(answered), name, sizeof name);
            std::printf("%s ", name);
            PrintElementText(parts.arguments->ElementAt(1));
        } else {
            PrintElementText(parts.argumentElement);
        }
        if (parts.label != nullptr) std::printf("] ");
        std::printf("]\n");
        return;
    }
    shown->PrintText();
    std::printf("\n");
}

// ---- clGameMessage ----

clGameMessage::clGameMessage(std::uint16_t playerId, std::uint8_t type, std::uint8_t flags)
    : clMessage(MessageClassGame, type, flags), playerId_(playerId) {}

clGameMessage* clGameMessage::Create(std::uint16_t playerId, std::uint8_t type, std::uint8_t flags,
                                     const void* bytes, std::uint32_t count) {
    clGameMessage* message = new clGameMessage(playerId, type, flags);
    if (message == nullptr) return nullptr;
    // With a count of 0 nothing is allocated, `bytes` is not read, and the payload stays null with
    // size 0.
    if (count > 0) {
        message->payload_ = static_cast<std::uint8_t*>(ExtAlloc::Allocate(count));
        if (message->payload_ == nullptr) {
            delete message;
            return nullptr;
        }
        std::memcpy(message->payload_, bytes, count);
        // Set only once the bytes are in place, so a size above 0 implies a payload; the print
        // loops depend on this.
        message->size_ = count;
    }
    return message;
}

clGameMessage* clGameMessage::Clone() const {
    // The new message gets its own payload buffer, so either one can be deleted first. The flags
    // were masked at construction, and masking them again changes nothing.
    return Create(playerId_, Type(), Flags(), payload_, size_);
}

clGameMessage::~clGameMessage() {
    // The payload came from ExtAlloc::Allocate and has to go back through the matching call, not
    // through delete.
    ExtAlloc::Free(payload_);
}

std::uint8_t* clGameMessage::Serialize(std::uint32_t& size) const {
    return EncodeGameMessage(*this, size);
}

void clGameMessage::Print(std::ostream& out) const {
    char mode[MessageTypeNameSize];
    char event[MessageTypeNameSize];
    // For a relay message the type field is the send mode; the event name is worked out from the
    // whole message.
    GetSendModeName(Type(), mode, sizeof mode);
    GetRelayEventName(*this, event, sizeof event);
    out << mode << ':' << event << ":   "
        << "  Sender=" << playerId_ << "  Message=";
    // The cast makes the stream write numbers, as a std::uint8_t would come out as a character.
    // Each byte is followed by a dash, the last one too: 1 and 255 give "1-255-".
    for (std::uint32_t i = 0; i < size_; ++i) out << static_cast<unsigned>(payload_[i]) << '-';
    out << '\n';
}

void clGameMessage::PrintStdout() const {
    char mode[MessageTypeNameSize];
    char event[MessageTypeNameSize];
    GetSendModeName(Type(), mode, sizeof mode);
    GetRelayEventName(*this, event, sizeof event);
    std::printf("%s:", mode);
    std::printf("%s:   ", event);
    std::printf("  Sender=%d", playerId_);
    std::printf("  Message=");
    // Passed to printf, the byte is promoted to int, so %d fits without a cast.
    for (std::uint32_t i = 0; i < size_; ++i) std::printf("%d-", payload_[i]);
    std::printf("\n");
}
