// Frames: header fields, encoding and decoding of messages, the body scramble, and cutting frames
// out of the received byte stream.
#include "lobby/elements/message_framing.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "lobby/elements/debug_hook.h"
#include "lobby/elements/element_codec.h"

namespace {

// Turns messages into scrambled frames with a length field in front and back again, and cuts such
// frames out of a received stream. Encoding scrambles the body behind a zeroed header and then
// fills in the header fields; decoding checks the header, unscrambles into a temporary block and
// builds a message object. Both directions share one grid walk, so they cannot disagree on the
// byte order. The stream cutter looks at the length field alone and leaves the class and body to
// the sink. The shared state is the scramble constant here, which has to be the same when a body
// is scrambled and when it is unscrambled.
std::atomic<std::uint8_t> scrambleConstant{DefaultScrambleConstant};

// A block from the game's pair that is returned on every path.
class ScratchBlock {
public:
    // The allocation may fail, so users test Get() for null before touching the block.
    explicit ScratchBlock(std::size_t size)
        : bytes_(static_cast<std::uint8_t*>(ExtAlloc::Allocate(size))) {}
    // After Release or a failed allocation the pointer is null, so this relies on ExtAlloc::Free
    // accepting null.
    ~ScratchBlock() { ExtAlloc::Free(bytes_); }
    // A copy would hold the same pointer, and the block would be freed twice.
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;
    std::uint8_t* Get() const { return bytes_; }
    // Hands the block to the caller, who must free it from then on; the destructor no longer will.
    std::uint8_t* Release() {
        std::uint8_t* bytes = bytes_;
        bytes_ = nullptr;
        return bytes;
    }

private:
    std::uint8_t* bytes_;
};

// The side of the scramble grid: the smallest s with s * s >= count.
std::uint64_t GridSide(std::uint64_t count) {
    // The double root can be rounded or cut to a neighbouring value, so the two loops settle it in
    // integers. For 5 the cast gives 2, and 2 * 2 < 5 raises it to 3.
    auto side = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(count)));
    while (side * side < count) ++side;
    while (side > 0 && (side - 1) * (side - 1) >= count) --side;
    return side;
}

// Walks the grid row by row and calls visit(position in diagonal order, position in row order)
// for every occupied cell. The bytes are laid into the grid along its anti-diagonals, each
// anti-diagonal from its lowest row upwards, starting at row 0, column 0; instead of keeping the
// grid, each cell's place in that order is computed from its row and column.
template <class Visit>
void WalkScrambleGrid(std::uint64_t count, Visit visit) {
    // With count 5 the side is 3, and the diagonal numbers by row are 0 2 5, 1 4 7, 3 6 8. Leaving
    // out those from 5 up, the visits are (0,0), (2,1), (1,2), (4,3), (3,4). A count of 0 gives
    // side 0 and no visit.
    const std::uint64_t side = GridSide(count);
    std::uint64_t rowOrder = 0;
    for (std::uint64_t row = 0; row < side && rowOrder < count; ++row) {
        for (std::uint64_t column = 0; column < side; ++column) {
            const std::uint64_t diagonal = row + column;
            std::uint64_t before;  // cells on the anti-diagonals before this one
            std::uint64_t lowestRow;
            if (diagonal < side) {
                // Above the main anti-diagonal, diagonal d holds d + 1 cells, so those before it
                // add up to a triangular number: for d = 2 that is 1 + 2 = 3.
                before = diagonal * (diagonal + 1) / 2;
                lowestRow = diagonal;
            } else {
                // Past the middle the diagonals shrink, so it is easier to subtract what remains.
                // `rest` is the length of this diagonal; with side 3 and diagonal 3 it is 2, this
                // and the later diagonals hold 3 cells, and 9 - 3 = 6 come before.
                const std::uint64_t rest = 2 * side - 1 - diagonal;
                before = side * side - rest * (rest + 1) / 2;
                lowestRow = side - 1;
            }
            const std::uint64_t diagonalOrder = before + (lowestRow - row);
            // rowOrder advances only for occupied cells, so the output has no holes where the grid
            // is larger than the count.
            if (diagonalOrder < count) visit(diagonalOrder, rowOrder++);
        }
    }
}

// The scramble from `source` into `target` (n bytes each, not overlapping).
void ScrambleInto(const std::uint8_t* source, std::uint8_t* target, std::size_t count) {
    // Loaded once, so a whole body is masked with one value even if the constant is changed
    // meanwhile.
    const std::uint8_t constant = scrambleConstant.load();
    WalkScrambleGrid(count, [&](std::uint64_t diagonalOrder, std::uint64_t rowOrder) {
        // The sum wraps at 256: with constant 0x6B (107), index 148 gives mask 255 and index 149
        // gives 0.
        const auto mask = static_cast<std::uint8_t>(diagonalOrder + constant);
        target[rowOrder] = static_cast<std::uint8_t>(source[diagonalOrder] ^ mask);
    });
}

// The inverse of ScrambleInto.
void UnscrambleInto(const std::uint8_t* source, std::uint8_t* target, std::size_t count) {
    const std::uint8_t constant = scrambleConstant.load();
    WalkScrambleGrid(count, [&](std::uint64_t diagonalOrder, std::uint64_t rowOrder) {
        const auto mask = static_cast<std::uint8_t>(diagonalOrder + constant);
        // The mask depends on the position before the transposition, so it is computed from
        // diagonalOrder here too, although the byte is read at rowOrder.
        target[diagonalOrder] = static_cast<std::uint8_t>(source[rowOrder] ^ mask);
    });
}

std::uint8_t* EncodeFrame(std::uint32_t headerSize, const std::uint8_t* payload,
                          std::uint32_t payloadSize, std::uint32_t& size) {
    size = 0;
    // Comparing against the difference keeps a huge payloadSize from wrapping the sum below. With
    // the 6-byte header the largest body is 2999994 bytes.
    if (payloadSize > MAXMESSAGESIZE - headerSize) return nullptr;  // no frame can carry it
    const std::uint32_t total = headerSize + payloadSize;
    ScratchBlock frame(total);
    if (frame.Get() == nullptr) return nullptr;
    // The class, flag and module setters keep neighbouring bits, so the header must start from
    // zero.
    std::memset(frame.Get(), 0, headerSize);
    if (payloadSize > 0) ScrambleInto(payload, frame.Get() + headerSize, payloadSize);
    SetMessageLength(frame.Get(), total);
    size = total;
    return frame.Release();
}

// The header checks every decoder makes: the frame is complete, its length field is its size and
// passes the length check, and it is of the expected class.
bool FrameFits(const std::uint8_t* frame, std::size_t size, std::uint32_t headerSize,
               std::uint8_t messageClass) {
    // Comes first because the checks below read bytes 0 to 3 of the frame.
    if (frame == nullptr || size < headerSize) return false;
    if (GetMessageLength(frame) != size || !CheckMessageLength(frame, size)) return false;
    return GetMessageClass(frame) == messageClass;
}

}  // namespace

void SetScrambleConstant(std::uint8_t constant) {
    // Affects every later scramble and unscramble; frames already encoded with the old value no
    // longer decode correctly.
    scrambleConstant.store(constant);
}

std::uint8_t GetScrambleConstant() {
    return scrambleConstant.load();
}

// ---- header fields ----

std::uint32_t GetMessageLength(const std::uint8_t* frame) {
    return static_cast<std::uint32_t>(frame[0]) << 16 | static_cast<std::uint32_t>(frame[1]) << 8 |
           frame[2];
}

std::uint8_t GetMessageClass(const std::uint8_t* frame) {
    return frame[3] >> 6;
}
std::uint8_t GetMessageFlags(const std::uint8_t* frame) {
    // Returns all six low bits, the replace flag as well as the rank field.
    return frame[3] & 63;
}
std::uint8_t GetMessageType(const std::uint8_t* frame) {
    return frame[4];
}
std::uint8_t GetModuleHigh(const std::uint8_t* frame) {
    return frame[5] >> 4;
}
std::uint8_t GetModuleLow(const std::uint8_t* frame) {
    return frame[5] & 15;
}

std::uint16_t GetGameMessageId(const std::uint8_t* frame) {
    // Low byte first, unlike the length: bytes 0x34, 0x12 give 0x1234.
    return static_cast<std::uint16_t>(frame[5] | frame[6] << 8);
}

void SetMessageLength(std::uint8_t* frame, std::uint32_t length) {
    // Only 24 bits are stored. The maximum, 3000000, is 0x2DC6C0 and becomes 2D C6 C0.
    frame[0] = static_cast<std::uint8_t>(length >> 16);
    frame[1] = static_cast<std::uint8_t>(length >> 8);
    frame[2] = static_cast<std::uint8_t>(length);
}

void SetMessageClass(std::uint8_t* frame, std::uint8_t messageClass) {
    frame[3] = static_cast<std::uint8_t>((frame[3] & 0x1F) | (messageClass & 3) << 6);
}

void SetReplaceFlag(std::uint8_t* frame, std::uint8_t flags) {
    // Can only set the bit; clearing it takes a SetMessageClass call.
    frame[3] = static_cast<std::uint8_t>(frame[3] | (flags & MessageFlagReplace));
}

void SetMessageType(std::uint8_t* frame, std::uint8_t type) {
    frame[4] = type;
}

void SetModuleHigh(std::uint8_t* frame, std::uint8_t module) {
    // A module above 15 loses its upper bits: 18 is stored as 2.
    frame[5] = static_cast<std::uint8_t>((frame[5] & 0x0F) | (module & 0x0F) << 4);
}

void SetModuleLow(std::uint8_t* frame, std::uint8_t module) {
    frame[5] = static_cast<std::uint8_t>((frame[5] & 0xF0) | (module & 0x0F));
}

void SetGameMessageId(std::uint8_t* frame, std::uint16_t playerId) {
    // Overwrites byte 5 whole, the one that holds the module fields in a service frame, so the two
    // kinds of setter must not be mixed on one frame.
    frame[5] = static_cast<std::uint8_t>(playerId);
    frame[6] = static_cast<std::uint8_t>(playerId >> 8);
}

bool CheckMessageLength(const std::uint8_t* header, std::size_t available) {
    if (available < 3) return true;
    const std::uint32_t length = GetMessageLength(header);
    if (length > MAXMESSAGESIZE) {
        std::printf("On a lSize>MAXMESSAGESIZE\n");
        return false;
    }
    // The lower limit also keeps ExtractFrames moving: a length of 0 could be cut again and again
    // without consuming a byte.
    if (length < RNHEADERSIZE) {
        std::printf("On a lSize<RNHEADERSIZE\n");
        return false;
    }
    return true;
}

// ---- encoding and decoding ----

std::uint8_t* EncodeServiceMessage(const clRNMessage& message, std::uint32_t& size) {
    size = 0;
    clDataBin body;
    clDataSerialize serializer;
    if (!serializer.Serialize(message.Body(), body)) return nullptr;
    std::uint8_t* frame = EncodeFrame(RNHEADERSIZE, body.Bytes(), body.Size(), size);
    if (frame == nullptr) return nullptr;
    // The rank bits of the flags are never sent: bits 4-0 of byte 3 stay zero.
    SetMessageClass(frame, MessageClassService);
    // Must follow SetMessageClass, which clears the replace bit.
    SetReplaceFlag(frame, message.Flags());
    SetMessageType(frame, message.Type());
    SetModuleHigh(frame, message.ModuleHigh());
    SetModuleLow(frame, message.ModuleLow());
    return frame;
}

std::uint8_t* EncodeGameMessage(const clGameMessage& message, std::uint32_t& size) {
    std::uint8_t* frame =
        EncodeFrame(GameRelayHeaderSize, message.Payload(), message.PayloadSize(), size);
    if (frame == nullptr) return nullptr;
    SetMessageClass(frame, MessageClassGame);
    SetReplaceFlag(frame, message.Flags());
    SetMessageType(frame, message.Type());
    SetGameMessageId(frame, message.PlayerId());
    return frame;
}

clRNMessage* DecodeServiceMessage(const std::uint8_t* frame, std::size_t size) {
    if (!FrameFits(frame, size, RNHEADERSIZE, MessageClassService)) return nullptr;
    clDataList body;
    const std::size_t bodySize = size - RNHEADERSIZE;
    // A frame of just the header is valid and gives a message with an empty element list.
    if (bodySize > 0) {
        ScratchBlock bytes(bodySize);
        if (bytes.Get() == nullptr) return nullptr;
        UnscrambleInto(frame + RNHEADERSIZE, bytes.Get(), bodySize);
        clDataSerialize serializer;
        if (!serializer.Deserialize(bytes.Get(), bodySize, body)) return nullptr;
    }
    // The flags include any rank bits the frame carries, although EncodeServiceMessage would not
    // send them on.
    return clRNMessage::CreateTaking(GetMessageType(frame), GetMessageFlags(frame),
                                     GetModuleHigh(frame), GetModuleLow(frame), body);
}

clGameMessage* DecodeGameMessage(const std::uint8_t* frame, std::size_t size) {
    // A frame shorter than its own 7-byte header is a decode error, never read past.
    if (!FrameFits(frame, size, GameRelayHeaderSize, MessageClassGame)) return nullptr;
    const auto payloadSize = static_cast<std::uint32_t>(size - GameRelayHeaderSize);
    // Freed when this method returns, so the message must not keep a pointer into it.
    ScratchBlock payload(payloadSize);
    if (payload.Get() == nullptr) return nullptr;
    UnscrambleInto(frame + GameRelayHeaderSize, payload.Get(), payloadSize);
    return clGameMessage::Create(GetGameMessageId(frame), GetMessageType(frame),
                                 GetMessageFlags(frame), payload.Get(), payloadSize);
}

clMessage* DecodeMessage(const std::uint8_t* frame, std::size_t size) {
    // The class is in byte 3, so the size is checked before the switch reads it; the chosen
    // decoder then makes the full checks.
    if (frame == nullptr || size < RNHEADERSIZE) return nullptr;
    switch (GetMessageClass(frame)) {
        case MessageClassService:
            return DecodeServiceMessage(frame, size);
        case MessageClassGame:
            return DecodeGameMessage(frame, size);
        default:
            return nullptr;  // classes 2 and 3 do not exist
    }
}

// ---- scrambling ----

void XorMessageBytes(std::uint8_t* bytes, std::size_t count) {
    // Uses the same masks as ScrambleInto, but in place and without moving bytes. To undo a full
    // scramble with it, the transposition has to be reversed first.
    const std::uint8_t constant = scrambleConstant.load();
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] ^= static_cast<std::uint8_t>(i + constant);
    }
}

bool ScrambleMessageBody(std::uint8_t* bytes, std::size_t count) {
    if (count == 0) return true;
    ScratchBlock copy(count);
    if (copy.Get() == nullptr) return false;
    // The walk writes positions whose old bytes it still has to read, so it reads from the copy.
    std::memcpy(copy.Get(), bytes, count);
    ScrambleInto(copy.Get(), bytes, count);
    return true;
}

bool UnscrambleMessageBody(std::uint8_t* bytes, std::size_t count) {
    if (count == 0) return true;
    ScratchBlock copy(count);
    if (copy.Get() == nullptr) return false;
    std::memcpy(copy.Get(), bytes, count);
    UnscrambleInto(copy.Get(), bytes, count);
    return true;
}

// ---- cutting frames from the stream ----

bool ExtractOneFrame(FrameSource& source, FrameSink& sink, bool& extracted) {
    // Reset first, so each early return reports that nothing was taken.
    extracted = false;
    const std::size_t available = source.Available();
    if (available < RNHEADERSIZE) return true;
    std::uint8_t header[GameRelayHeaderSize];
    // Peek fails when asked for more than is waiting, so with only 6 bytes there it is asked for
    // 6. The check needs just the first 3.
    const std::size_t headerBytes = available < sizeof header ? available : sizeof header;
    if (!source.Peek(header, headerBytes)) {
        LobbyDebugPrint("Error: could not read the fifo.");
        return false;
    }
    // The length is what marks the next frame's start, so after a refused one there is no place to
    // resume.
    if (!CheckMessageLength(header, headerBytes)) {
        LobbyDebugPrint("The Message format is not correct");
        return false;
    }
    const std::uint32_t total = GetMessageLength(header);
    // Nothing has been consumed yet. With 20 of 50 bytes waiting, the next call peeks at the same
    // header again.
    if (available < total) return true;  // the rest arrives with later reads
    ScratchBlock frame(total);
    // Allocated before Read, so a failed allocation leaves the frame in the source.
    if (frame.Get() == nullptr) return false;
    if (!source.Read(frame.Get(), total)) {
        LobbyDebugPrint("Error: could not read the fifo.");
        return false;
    }
    // Set before the sink is asked, because the bytes are consumed even if it refuses the frame.
    extracted = true;
    if (!sink.TakeFrame(frame.Get(), total)) {
        LobbyDebugPrint("Error decoding message");
        return false;
    }
    return true;
}

bool ExtractFrames(FrameSource& source, FrameSink& sink) {
    // Each further round has consumed at least the 6 bytes of a header, so the loop ends once the
    // source runs short.
    for (;;) {
        bool extracted = false;
        if (!ExtractOneFrame(source, sink, extracted)) return false;
        if (!extracted) return true;
    }
}
