// Frames: header fields, the body scramble, encoding and decoding of both message classes, and
// cutting frames from a byte stream that arrives split and merged.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "lobby/elements/message_framing.h"
#include "lobby/elements/message_types.h"
#include "tests/lobby/elements/elements_stream_source.h"
#include "tests/lobby/elements/elements_test_support.h"

namespace {

using lobbytest::Bytes;

class LobbyElementsFraming : public lobbytest::CountingAllocatorTest {
protected:
    void TearDown() override {
        // The scramble constant is shared by all encoding and decoding, and several tests change
        // it. Without this reset a later test would run with whatever the previous one left. The
        // base TearDown has to be called by hand because this override replaces it.
        SetScrambleConstant(DefaultScrambleConstant);
        CountingAllocatorTest::TearDown();
    }

    struct Frame {
        std::vector<std::uint8_t> bytes;
    };
    // Serialize returns a buffer that the caller must release with ExtAlloc::Free. The bytes are
    // copied into a vector first, so tests can keep frames without owning that buffer. A null
    // result is reported as a failure and gives an empty frame, since ASSERT macros cannot be used
    // in a function that returns a value.
    static Frame FrameOf(const clMessage& message) {
        std::uint32_t size = 0;
        std::uint8_t* frame = message.Serialize(size);
        EXPECT_NE(frame, nullptr);
        Frame result;
        if (frame != nullptr) result.bytes.assign(frame, frame + size);
        ExtAlloc::Free(frame);
        return result;
    }
    // The trace text serves as the comparison of two messages: a decoded message counts as equal
    // to the original when both print the same.
    static std::string Printed(const clMessage& message) {
        std::ostringstream out;
        message.Print(out);
        return out.str();
    }
};

TEST_F(LobbyElementsFraming, ScrambleLaysBytesAlongAntiDiagonals) {
    SetScrambleConstant(0);
    // With the constant 0, byte i is XORed with i; undo that to see the transposition alone.
    auto transposed = [](std::vector<std::uint8_t> bytes) {
        ScrambleMessageBody(bytes.data(), bytes.size());
        return bytes;
    };
    const auto five = transposed(Bytes({0xA0, 0xA1, 0xA2, 0xA3, 0xA4}));
    // The bytes fill a grid along its anti-diagonals, each from lower left to upper right, and the
    // grid is then read row by row. Five bytes give the rows b0 b2, b1 b4 and b3. The XOR uses the
    // index a byte had before the move, so b2 is combined with 2 although it lands at index 1.
    EXPECT_EQ(five, Bytes({0xA0 ^ 0, 0xA2 ^ 2, 0xA1 ^ 1, 0xA4 ^ 4, 0xA3 ^ 3}));
    // Zero bytes become their own index under the XOR, so the output directly names the source
    // position of each byte. The 3 by 3 grid has the rows 0 2 5, 1 4 7 and 3 6 8.
    const auto nine = transposed(Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(nine, Bytes({0, 2, 5, 1, 4, 7, 3, 6, 8}));  // b0 b2 b5 b1 b4 b7 b3 b6 b8

    // Bytes of value 0xFF are moved like any other byte.
    SetScrambleConstant(0x6B);
    std::vector<std::uint8_t> ones(7, 0xFF);
    // Each byte is prepared with the XOR that scrambling will apply, index plus constant cut to 8
    // bits, so that the two cancel. For i = 1 the key is 0x6C and the prepared byte 0x93, which
    // scrambling turns back into 0xFF.
    for (std::size_t i = 0; i < ones.size(); ++i) ones[i] ^= static_cast<std::uint8_t>(i + 0x6B);
    ScrambleMessageBody(ones.data(), ones.size());
    EXPECT_EQ(ones, std::vector<std::uint8_t>(7, 0xFF));
}

TEST_F(LobbyElementsFraming, OneByteBodyIsOnlyXored) {
    std::uint8_t byte = 0x10;
    ScrambleMessageBody(&byte, 1);
    // A single byte has nowhere to move and its index is 0, so the key is the plain constant.
    EXPECT_EQ(byte, 0x10 ^ DefaultScrambleConstant);
}

TEST_F(LobbyElementsFraming, UnscrambleUndoesScrambleForEverySize) {
    std::vector<std::size_t> sizes(300);
    // The sizes 0 to 299 run through the empty body, perfect squares such as 289 and the sizes
    // next to them, where the last diagonals of the grid are filled to different degrees.
    std::iota(sizes.begin(), sizes.end(), 0);
    sizes.push_back(65536);
    sizes.push_back(100003);
    for (std::size_t size : sizes) {
        std::vector<std::uint8_t> original(size);
        for (std::size_t i = 0; i < size; ++i) original[i] = static_cast<std::uint8_t>(i * 31 + 7);
        auto bytes = original;
        ASSERT_TRUE(ScrambleMessageBody(bytes.data(), bytes.size()));
        // The smallest sizes are left out of this check; an empty body, for one, has nothing that
        // could change.
        if (size > 2) {
            EXPECT_NE(bytes, original) << size;
        }
        ASSERT_TRUE(UnscrambleMessageBody(bytes.data(), bytes.size()));
        ASSERT_EQ(bytes, original) << size;
    }
}

TEST_F(LobbyElementsFraming, HeaderFieldsTouchOnlyTheirOwnBits) {
    // Byte 3 starts with its five rank bits set, so a setter that clears neighbouring bits would
    // be noticed. Seven bytes are needed because the game message id occupies bytes 5 and 6.
    std::uint8_t frame[7] = {0, 0, 0, 0x1F, 0, 0, 0};
    SetMessageLength(frame, 4660);
    SetGameMessageId(frame, 4660);
    // 4660 is 0x1234. The length is stored with the high byte first in bytes 0 to 2, while the id
    // is stored with the low byte first, as 0x34 0x12. The two orders must not be mixed up.
    EXPECT_EQ(std::vector<std::uint8_t>(frame, frame + 3), Bytes({0x00, 0x12, 0x34}));
    EXPECT_EQ(frame[5], 0x34);
    EXPECT_EQ(frame[6], 0x12);
    EXPECT_EQ(GetGameMessageId(frame), 4660);

    frame[3] = 0x3F;
    SetMessageClass(frame, 1);  // keeps the rank, clears the replace bit
    // Byte 3 holds the class in bits 6 and 7, the replace flag in bit 5 and the rank in bits 0 to
    // 4. Class 1 gives 0x40, and with the kept rank 0x1F the byte becomes 0x5F.
    EXPECT_EQ(frame[3], 0x5F);
    SetReplaceFlag(frame, 0x1F);  // only bit 5 of the value counts
    EXPECT_EQ(frame[3], 0x5F);
    SetReplaceFlag(frame, 0x20);
    EXPECT_EQ(frame[3], 0x7F);
    EXPECT_EQ(GetMessageClass(frame), 1);
    // The flags are the low six bits, replace flag and rank together, so 0x7F splits into class 1
    // and flags 0x3F.
    EXPECT_EQ(GetMessageFlags(frame), 0x3F);

    frame[5] = 0;
    SetModuleHigh(frame, 4);
    // The two module numbers share byte 5, four bits each. 0x1B is too wide and is cut to 0x0B, so
    // it cannot spill into the high half, which stays 4.
    SetModuleLow(frame, 0x1B);
    EXPECT_EQ(frame[5], 0x4B);
    EXPECT_EQ(GetModuleHigh(frame), 4);
    EXPECT_EQ(GetModuleLow(frame), 11);
}

TEST_F(LobbyElementsFraming, LengthCheckBounds) {
    // With two bytes available the three-byte length field is not complete, so even a length of 0
    // passes for now. From three bytes on it is judged, and the accepted range is 6 to 3000000,
    // both ends included.
    struct Case {
        std::uint32_t length;
        std::size_t available;
        bool valid;
    } cases[] = {{0, 2, true},       {5, 3, false},       {6, 3, true},
                 {3000000, 6, true}, {3000001, 6, false}, {0xFFFFFF, 6, false}};
    for (const Case& c : cases) {
        std::uint8_t header[6] = {};
        SetMessageLength(header, c.length);
        EXPECT_EQ(CheckMessageLength(header, c.available), c.valid) << c.length;
    }
}

TEST_F(LobbyElementsFraming, ServiceMessageRoundTrip) {
    clDataList body;
    body.AddString("player");
    body.AddInt(17);
    clDataList sub;
    // The size is passed explicitly because the data starts with a zero byte, which would end a C
    // string at once. 0xFF checks that high byte values survive the trip as well.
    sub.AddBinary("\x00\xFF\x10", 3);
    body.AddList(sub);
    clRNMessage* message =
        clRNMessage::Create(ServiceType::LOGIN, MessageFlagReplace | 0x05, 4, 1, &body);
    ASSERT_NE(message, nullptr);
    const Frame frame = FrameOf(*message);
    ASSERT_GT(frame.bytes.size(), 6u);
    // The length field counts the whole frame, header included, and not just the body.
    EXPECT_EQ(GetMessageLength(frame.bytes.data()), frame.bytes.size());
    EXPECT_EQ(frame.bytes[3], 0x20);  // class 0, replace flag, rank bits never sent
    EXPECT_EQ(frame.bytes[4], ServiceType::LOGIN);
    // Module high 4 and module low 1 packed into one byte.
    EXPECT_EQ(frame.bytes[5], 0x41);

    // Decoding creates a new message that belongs to the caller and must be deleted separately
    // from the original.
    clRNMessage* decoded = DecodeServiceMessage(frame.bytes.data(), frame.bytes.size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->Type(), ServiceType::LOGIN);
    // Rank 5 was given to Create but is dropped by encoding, so the receiver sees the replace flag
    // alone.
    EXPECT_EQ(decoded->Flags(), MessageFlagReplace);
    EXPECT_EQ(decoded->ModuleHigh(), 4);
    EXPECT_EQ(decoded->ModuleLow(), 1);
    EXPECT_EQ(Printed(*decoded), Printed(*message));
    delete decoded;
    delete message;
}

TEST_F(LobbyElementsFraming, ReceivedRankBitsAreKeptAndEmptyBodiesAreSixBytes) {
    clRNMessage* alive = clRNMessage::Create(ServiceType::STILLALIVE, 0, 4, 2, nullptr);
    ASSERT_NE(alive, nullptr);
    Frame frame = FrameOf(*alive);
    // A message without a body is just the header: length 6, class and flags 0, type 58, and
    // modules 4 and 2 as 0x42.
    EXPECT_EQ(frame.bytes, Bytes({0, 0, 6, 0, 58, 0x42}));
    delete alive;

    frame.bytes[3] = 0x25;  // a server's frame with the replace flag and rank 5
    clRNMessage* decoded = DecodeServiceMessage(frame.bytes.data(), frame.bytes.size());
    ASSERT_NE(decoded, nullptr);
    // Decoding keeps what encoding drops: 0x25 is the replace flag 0x20 plus rank 5, and both
    // reach the message.
    EXPECT_EQ(decoded->Flags(), 0x25);
    EXPECT_EQ(decoded->Body().Count(), 0u);
    delete decoded;
}

TEST_F(LobbyElementsFraming, GameMessageRoundTrip) {
    const std::uint8_t payload[] = {RelayEvent::EVENT_NEWPLAYER, 0xFF, 0x00, 0x42};
    clGameMessage* message =
        clGameMessage::Create(4660, SendMode::SENDTOPLAYER, MessageFlagReplace, payload, 4);
    ASSERT_NE(message, nullptr);
    const Frame frame = FrameOf(*message);
    // Seven header bytes, one more than a service message has because the id takes two, plus four
    // payload bytes.
    ASSERT_EQ(frame.bytes.size(), 11u);
    // Class 1 gives 0x40 and the replace flag adds 0x20.
    EXPECT_EQ(frame.bytes[3], 0x60);
    EXPECT_EQ(frame.bytes[5], 0x34);
    EXPECT_EQ(frame.bytes[6], 0x12);
    clMessage* decoded = DecodeMessage(frame.bytes.data(), frame.bytes.size());
    ASSERT_NE(decoded, nullptr);
    // DecodeMessage chooses the concrete type from the class bits, so the cast below is valid only
    // once the class is known. ASSERT stops the test before a wrong cast.
    ASSERT_EQ(decoded->MessageClass(), MessageClassGame);
    auto* game = static_cast<clGameMessage*>(decoded);
    EXPECT_EQ(game->PlayerId(), 4660);
    EXPECT_EQ(std::vector<std::uint8_t>(game->Payload(), game->Payload() + game->PayloadSize()),
              std::vector<std::uint8_t>(payload, payload + 4));
    EXPECT_EQ(Printed(*game), Printed(*message));
    delete decoded;
    delete message;
}

TEST_F(LobbyElementsFraming, MalformedFramesAreDecodeErrors) {
    clDataList body;
    body.AddString("x");
    clRNMessage* message = clRNMessage::Create(ServiceType::CHAT, 0, 4, 1, &body);
    const Frame good = FrameOf(*message);
    delete message;

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Length 6 is enough for a service message, but a game message needs a seventh byte for the
    // second half of its id.
    cases.push_back({"game relay frame of length 6", Bytes({0, 0, 6, 0x40, 3, 0})});
    cases.push_back({"class 2", Bytes({0, 0, 6, 0x80, 3, 0})});
    cases.push_back({"class 3", Bytes({0, 0, 6, 0xC0, 3, 0})});
    cases.push_back({"length field below the header", Bytes({0, 0, 5, 0, 3, 0})});
    auto longer = good.bytes;
    // The decoder wants exactly one frame. A surplus byte is refused just as a missing one is, so
    // callers must cut the stream to frame length first.
    longer.push_back(0);
    cases.push_back({"length field shorter than the frame", longer});
    auto shorter = good.bytes;
    shorter.pop_back();
    cases.push_back({"frame shorter than its length field", shorter});
    cases.push_back({"shorter than a header", Bytes({0, 0, 6, 0})});
    // A body that unscrambles to a stray closing bracket.
    std::vector<std::uint8_t> bad = Bytes({0x5D});
    // The byte is scrambled first so that the decoder gets 0x5D back after unscrambling. Put in
    // plain, it would reach the element decoder as some other value.
    ScrambleMessageBody(bad.data(), bad.size());
    cases.push_back({"body that is no element list", Bytes({0, 0, 7, 0, 3, 0, bad[0]})});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeMessage(c.bytes.data(), c.bytes.size()), nullptr);
    }
    EXPECT_EQ(DecodeGameMessage(good.bytes.data(), good.bytes.size()), nullptr);  // wrong class
}

TEST_F(LobbyElementsFraming, BothEndsMustShareTheScrambleConstant) {
    clDataList body;
    body.AddString("abcdefgh");
    clRNMessage* message = clRNMessage::Create(ServiceType::CHAT, 0, 4, 1, &body);
    const Frame ours = FrameOf(*message);
    SetScrambleConstant(0x11);
    // Scrambling happens inside Serialize with the constant in force at that moment. The message
    // itself holds plain data, so one object can yield two different frames.
    const Frame theirs = FrameOf(*message);
    EXPECT_NE(ours.bytes, theirs.bytes);
    EXPECT_EQ(GetScrambleConstant(), 0x11);
    // The constant is still 0x11 here, which is why the second frame is the one that can be read
    // back.
    clRNMessage* decoded = DecodeServiceMessage(theirs.bytes.data(), theirs.bytes.size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(Printed(*decoded), Printed(*message));
    delete decoded;
    delete message;
}

TEST_F(LobbyElementsFraming, EncodingRefusesBodiesNoFrameCanCarry) {
    // The header, the marker 'b', its four length bytes and the data add up to MAXMESSAGESIZE + 1,
    // one byte too many. Dropping one data byte further down reaches the limit exactly, and that
    // is accepted.
    std::vector<std::uint8_t> big(MAXMESSAGESIZE - RNHEADERSIZE - 5 + 1);  // 'b' + 4 + data
    clDataList body;
    body.AddBinary(big.data(), static_cast<std::uint32_t>(big.size()));
    clRNMessage* message = clRNMessage::Create(ServiceType::PHOTO, 0, 4, 1, &body);
    // Starting from a nonzero value shows that a refused Serialize resets the size to 0 and does
    // not merely leave it alone.
    std::uint32_t size = 123;
    EXPECT_EQ(message->Serialize(size), nullptr);
    EXPECT_EQ(size, 0u);
    // Body gives access to the message's own list, so the same message can be refilled and encoded
    // after a refusal.
    message->Body().DeleteAll();
    message->Body().AddBinary(big.data(), static_cast<std::uint32_t>(big.size() - 1));
    std::uint8_t* frame = message->Serialize(size);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(size, MAXMESSAGESIZE);
    clRNMessage* decoded = DecodeServiceMessage(frame, size);
    ASSERT_NE(decoded, nullptr);
    delete decoded;
    ExtAlloc::Free(frame);
    delete message;
}

// A stream of frames of both classes, one larger than the 1000-byte pieces the transport reads.
std::vector<clMessage*> StreamMessages() {
    // The caller owns the returned messages and has to delete them.
    std::vector<clMessage*> messages;
    for (int i = 0; i < 4; ++i) {
        clDataList body;
        body.AddInt(i);
        // The texts are 0, 900, 1800 and 2700 characters long, so the stream mixes tiny frames
        // with some that span several pieces.
        body.AddString(std::string(static_cast<std::size_t>(i) * 900, 'p').c_str());
        messages.push_back(clRNMessage::Create(ServiceType::PLAYERLIST, 0, 4, 1, &body));
        const std::uint8_t payload[] = {RelayEvent::EVENT_OWNID, static_cast<std::uint8_t>(i)};
        messages.push_back(clGameMessage::Create(static_cast<std::uint16_t>(i),
                                                 SendMode::SENDTOSERVER, 0, payload, 2));
    }
    messages.push_back(clRNMessage::Create(ServiceType::STILLALIVE, 0, 4, 1, nullptr));
    return messages;
}

TEST_F(LobbyElementsFraming, FramesAreCutFromSplitAndMergedReads) {
    const std::vector<clMessage*> messages = StreamMessages();
    std::vector<std::uint8_t> stream;
    std::vector<std::string> expected;
    for (clMessage* message : messages) {
        const Frame frame = FrameOf(*message);
        stream.insert(stream.end(), frame.bytes.begin(), frame.bytes.end());
        expected.push_back(Printed(*message));
    }

    // Byte by byte: each frame comes out exactly when its last byte arrives.
    {
        std::vector<std::size_t> frameEnds;
        // The expected frame ends come from hopping from one length field to the next, which works
        // because the length includes the header.
        for (std::size_t at = 0; at < stream.size(); at += GetMessageLength(&stream[at])) {
            frameEnds.push_back(at + GetMessageLength(&stream[at]));
        }
        lobbytest::StreamSource source;
        lobbytest::DecodingSink sink;
        std::size_t complete = 0;
        for (std::size_t i = 0; i < stream.size(); ++i) {
            source.Write(&stream[i], 1);
            ASSERT_TRUE(ExtractFrames(source, sink));
            // After i + 1 bytes at most one more frame can have ended, so a single step is enough.
            // Comparing counts after each byte catches a frame delivered too late as well as one
            // delivered too early.
            if (complete < frameEnds.size() && frameEnds[complete] == i + 1) ++complete;
            ASSERT_EQ(sink.messages.size(), complete) << "at byte " << i;
        }
        ASSERT_EQ(sink.messages.size(), messages.size());
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(Printed(*sink.messages[i]), expected[i]);
        }
        // Nothing may remain in the source once the last frame has been taken out.
        EXPECT_EQ(source.Available(), 0u);
    }
    // All at once: every frame in one pass.
    {
        lobbytest::StreamSource source;
        lobbytest::DecodingSink sink;
        source.Write(stream.data(), stream.size());
        ASSERT_TRUE(ExtractFrames(source, sink));
        ASSERT_EQ(sink.messages.size(), messages.size());
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(Printed(*sink.messages[i]), expected[i]);
        }
    }
    // Pieces of 1000 bytes, as the transport reads them, and a split at every offset of the
    // first two frames.
    {
        lobbytest::StreamSource source;
        lobbytest::DecodingSink sink;
        // ExtractFrames runs after each piece, and the bytes of an unfinished frame have to stay
        // in the source until the next piece completes it.
        for (std::size_t at = 0; at < stream.size(); at += 1000) {
            source.Write(stream.data() + at, std::min<std::size_t>(1000, stream.size() - at));
            ASSERT_TRUE(ExtractFrames(source, sink));
        }
        EXPECT_EQ(sink.messages.size(), messages.size());
    }
    const std::size_t firstFrame = GetMessageLength(stream.data());
    const std::size_t twoFrames = firstFrame + GetMessageLength(stream.data() + firstFrame);
    // The splits fall inside the header, inside the body and exactly between the two frames.
    // Whether the first call delivers a frame depends on the split, so the count is checked after
    // the second.
    for (std::size_t split = 1; split < twoFrames; ++split) {
        lobbytest::StreamSource source;
        lobbytest::DecodingSink sink;
        source.Write(stream.data(), split);
        ASSERT_TRUE(ExtractFrames(source, sink));
        source.Write(stream.data() + split, twoFrames - split);
        ASSERT_TRUE(ExtractFrames(source, sink));
        ASSERT_EQ(sink.messages.size(), 2u) << split;
    }
    for (clMessage* message : messages) delete message;
}

TEST_F(LobbyElementsFraming, ExtractionStopsAtARefusedFrame) {
    clRNMessage* message = clRNMessage::Create(ServiceType::PING, 0, 4, 1, nullptr);
    const Frame good = FrameOf(*message);
    delete message;

    // A refused length: the frames before it are delivered, its bytes stay in the buffer.
    {
        lobbytest::StreamSource source;
        lobbytest::DecodingSink sink;
        source.Write(good.bytes.data(), good.bytes.size());
        // Seven bytes are written because extraction does not judge a length before a full
        // six-byte header is there.
        const auto oversized = Bytes({0x2D, 0xC6, 0xC1, 0, 3, 0, 0});  // 3,000,001
        source.Write(oversized.data(), oversized.size());
        EXPECT_FALSE(ExtractFrames(source, sink));
        EXPECT_EQ(sink.messages.size(), 1u);
        // The oversized header is looked at without being consumed, so all seven of its bytes are
        // still waiting.
        EXPECT_EQ(source.Available(), oversized.size());
    }
    // A frame that does not decode is consumed and ends the extraction; the bytes behind it stay.
    {
        lobbytest::StreamSource source;
        lobbytest::DecodingSink sink;
        // The length 6 is acceptable, so the frame can be cut from the stream. It fails later, in
        // decoding, and that is why it is gone from the source while a frame with a refused length
        // stays.
        const auto classThree = Bytes({0, 0, 6, 0xC0, 3, 0});
        source.Write(classThree.data(), classThree.size());
        source.Write(good.bytes.data(), good.bytes.size());
        EXPECT_FALSE(ExtractFrames(source, sink));
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(source.Available(), good.bytes.size());
    }
    // Fewer than six bytes wait: nothing to do yet, even when they already show a bad length.
    {
        lobbytest::StreamSource source;
        lobbytest::DecodingSink sink;
        const auto start = Bytes({0xFF, 0xFF, 0xFF, 0});
        source.Write(start.data(), start.size());
        // Waiting for more data counts as success. False is kept for a stream that cannot be
        // continued, so a short read must not be reported that way.
        EXPECT_TRUE(ExtractFrames(source, sink));
    }
}

}  // namespace
