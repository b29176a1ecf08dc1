// Frames of the online service protocol.
//
// Service frame (class 0), 6-byte header:
//   0..2  total length, header included, unsigned 24-bit big-endian
//   3     bits 7-6 class, bit 5 replace flag, bits 4-0 rank field
//   4     message type
//   5     bits 7-4 high module field, bits 3-0 low module field
//   6..   body: the encoded element list, scrambled
// Game relay frame (class 1), 7-byte header: bytes 0..3 as above, byte 4 the send mode or event
// type, bytes 5..6 the player id little-endian; then the scrambled payload.
//
// Every body and payload is scrambled: an XOR with the byte's index plus a constant shared by
// both ends (a setting, see SetScrambleConstant), then a fixed transposition along the
// anti-diagonals of a square grid.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lobby/elements/message_class.h"

constexpr std::uint32_t RNHEADERSIZE = 6;
constexpr std::uint32_t GameRelayHeaderSize = 7;
constexpr std::uint32_t MAXMESSAGESIZE = 3000000;

// The scramble constant. Both ends of the protocol must use the same value; this is ours.
constexpr std::uint8_t DefaultScrambleConstant = 0x6B;
void SetScrambleConstant(std::uint8_t constant);
std::uint8_t GetScrambleConstant();

// Header accessors on a raw frame; each touches only its own bits. The caller guarantees the
// bytes read are there: 6 for the service header fields, 7 for the player id.
std::uint32_t GetMessageLength(const std::uint8_t* frame);
std::uint8_t GetMessageClass(const std::uint8_t* frame);
std::uint8_t GetMessageFlags(const std::uint8_t* frame);
std::uint8_t GetMessageType(const std::uint8_t* frame);
std::uint8_t GetModuleHigh(const std::uint8_t* frame);
std::uint8_t GetModuleLow(const std::uint8_t* frame);
std::uint16_t GetGameMessageId(const std::uint8_t* frame);
void SetMessageLength(std::uint8_t* frame, std::uint32_t length);
// Keeps bits 4-0 of byte 3, clears the replace bit and puts the class into bits 7-6.
void SetMessageClass(std::uint8_t* frame, std::uint8_t messageClass);
// ORs bit 5 of `flags` into byte 3; the other bits of `flags` are ignored.
void SetReplaceFlag(std::uint8_t* frame, std::uint8_t flags);
void SetMessageType(std::uint8_t* frame, std::uint8_t type);
void SetModuleHigh(std::uint8_t* frame, std::uint8_t module);
void SetModuleLow(std::uint8_t* frame, std::uint8_t module);
void SetGameMessageId(std::uint8_t* frame, std::uint16_t playerId);

// With fewer than 3 bytes available the length counts as valid (not known yet); otherwise the
// 24-bit length must lie between 6 and MAXMESSAGESIZE inclusive. A refused length prints its
// diagnostic line to standard output.
bool CheckMessageLength(const std::uint8_t* header, std::size_t available);

// A new frame (allocated through the game's pair; free it with ExtAlloc::Free) and its total
// length; null when the body cannot be encoded, is too long for a frame, or memory runs out.
std::uint8_t* EncodeServiceMessage(const clRNMessage& message, std::uint32_t& size);
std::uint8_t* EncodeGameMessage(const clGameMessage& message, std::uint32_t& size);

// A new message object from a complete frame of `size` bytes, or null (a decode error): the length
// field must equal `size` and pass CheckMessageLength, the class must fit the decoder, and a
// service body must decode as an element list. The frame is not changed.
clRNMessage* DecodeServiceMessage(const std::uint8_t* frame, std::size_t size);
clGameMessage* DecodeGameMessage(const std::uint8_t* frame, std::size_t size);
// Decodes by the class in the frame (0 service, 1 game relay; other classes are refused).
clMessage* DecodeMessage(const std::uint8_t* frame, std::size_t size);

// In-place scrambling of a body or payload. XorMessageBytes is the first, self-inverse step. The
// transposition needs a copy of the bytes: false (bytes unchanged) when it cannot be had.
void XorMessageBytes(std::uint8_t* bytes, std::size_t count);
bool ScrambleMessageBody(std::uint8_t* bytes, std::size_t count);
bool UnscrambleMessageBody(std::uint8_t* bytes, std::size_t count);

// Cutting frames out of a received byte stream.
//
// The stream is whatever buffer the transport keeps its received bytes in; FrameSource is the view
// the cutter needs of it, FrameSink takes each complete frame.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Bytes waiting.
    virtual std::size_t Available() const = 0;
    // Copies the first `count` waiting bytes without consuming them; false when fewer wait.
    virtual bool Peek(std::uint8_t* bytes, std::size_t count) = 0;
    // Copies and consumes the first `count` waiting bytes; false (nothing consumed) when fewer
    // wait.
    virtual bool Read(std::uint8_t* bytes, std::size_t count) = 0;
};

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Takes one complete frame (its length field equals `size`, and it passed the length check).
    // The frame belongs to the caller and is freed after the call. False refuses it (an unknown
    // class or a body that does not decode), which ends the extraction with failure.
    virtual bool TakeFrame(const std::uint8_t* frame, std::uint32_t size) = 0;
};

// Moves every complete frame from `source` into `sink`. True when it stopped only because no
// complete frame is left (a partial frame stays in the source for later reads); false on a refused
// length, a failed read, a frame the sink refused, or no memory for a frame. A refused length
// leaves its bytes in the source; a frame that was read is consumed even when the sink refuses
// it.
bool ExtractFrames(FrameSource& source, FrameSink& sink);
// Moves at most the first complete frame from `source` into `sink`; `extracted` tells whether one
// was taken. The result is that of ExtractFrames for that one frame.
bool ExtractOneFrame(FrameSource& source, FrameSink& sink, bool& extracted);
