// Message objects: every frame of the online service as an object. clRNMessage is a service
// message (frame class 0) with an element-list body; clGameMessage is a game relay message
// (class 1) with a payload of bytes addressed to players.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "lobby/elements/allocator.h"
#include "lobby/elements/typed_element.h"

// Frame classes (bits 7-6 of header byte 3).
constexpr std::uint8_t MessageClassService = 0;
constexpr std::uint8_t MessageClassGame = 1;

// Bits of the flags kept in a message: bit 5 the replace flag, bits 4-0 the rank field.
constexpr std::uint8_t MessageFlagReplace = 0x20;
constexpr std::uint8_t MessageFlagRankMask = 0x1F;
constexpr std::uint8_t MessageFlagMask = 0x3F;

class clMessage : public virtual ExtAlloc::OverrideAllocOperators {
public:
    virtual ~clMessage() = default;
    clMessage(const clMessage&) = delete;
    clMessage& operator=(const clMessage&) = delete;

    std::uint8_t MessageClass() const { return class_; }
    std::uint8_t Type() const { return type_; }
    std::uint8_t Flags() const { return flags_; }

    // A new frame allocated through the game's pair (free it with ExtAlloc::Free) and its total
    // length in `size`; null when the message cannot be encoded. The base encodes nothing.
    virtual std::uint8_t* Serialize(std::uint32_t& size) const;
    // The printed form (the trace log's) onto a stream, and onto standard output.
    virtual void Print(std::ostream& out) const;
    virtual void PrintStdout() const;

protected:
    clMessage(std::uint8_t messageClass, std::uint8_t type, std::uint8_t flags)
        : class_(messageClass), type_(type), flags_(flags & MessageFlagMask) {}

private:
    std::uint8_t class_;
    std::uint8_t type_;
    std::uint8_t flags_;
};

class clRNMessage : public clMessage {
public:
    // A service message with a copy of `body` (an empty body when null); null when the memory
    // cannot be had. Only the low four bits of each module field are kept.
    static clRNMessage* Create(std::uint8_t type, std::uint8_t flags, std::uint8_t moduleHigh,
                               std::uint8_t moduleLow, const clDataList* body);
    // The same, taking the elements of `body` over instead of copying them (`body` is left empty).
    static clRNMessage* CreateTaking(std::uint8_t type, std::uint8_t flags, std::uint8_t moduleHigh,
                                     std::uint8_t moduleLow, clDataList& body);
    ~clRNMessage() override = default;

    std::uint8_t ModuleHigh() const { return moduleHigh_; }
    std::uint8_t ModuleLow() const { return moduleLow_; }
    // The body; never missing.
    const clDataList& Body() const { return body_; }
    clDataList& Body() { return body_; }

    std::uint8_t* Serialize(std::uint32_t& size) const override;
    void Print(std::ostream& out) const override;
    void PrintStdout() const override;

private:
    clRNMessage(std::uint8_t type, std::uint8_t flags, std::uint8_t moduleHigh,
                std::uint8_t moduleLow);
    std::uint8_t moduleHigh_;
    std::uint8_t moduleLow_;
    clDataList body_;
};

class clGameMessage : public clMessage {
public:
    // A relay message holding a copy of `count` payload bytes; null when the memory cannot be had.
    static clGameMessage* Create(std::uint16_t playerId, std::uint8_t type, std::uint8_t flags,
                                 const void* bytes, std::uint32_t count);
    // A copy of every field and of the payload; null when the memory cannot be had.
    clGameMessage* Clone() const;
    ~clGameMessage() override;

    std::uint16_t PlayerId() const { return playerId_; }
    const std::uint8_t* Payload() const { return payload_; }
    std::uint32_t PayloadSize() const { return size_; }

    std::uint8_t* Serialize(std::uint32_t& size) const override;
    void Print(std::ostream& out) const override;
    void PrintStdout() const override;

private:
    clGameMessage(std::uint16_t playerId, std::uint8_t type, std::uint8_t flags);
    std::uint16_t playerId_;
    std::uint8_t* payload_ = nullptr;
    std::uint32_t size_ = 0;
};
