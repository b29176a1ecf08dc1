// The chunked byte FIFO under the TCP transport.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lobby/transport/fifo.h"
#include "tests/lobby/elements/elements_test_support.h"

namespace {

std::vector<uint8_t> Pattern(size_t count, uint8_t start = 0) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(start + i * 7);
    return bytes;
}

class LobbyTransportFifo : public lobbytest::CountingAllocatorTest {};

}  // namespace

TEST_F(LobbyTransportFifo, KeepsOrderAcrossChunksAndFreesReadChunks) {
    clFifo fifo;
    const std::vector<uint8_t> first = Pattern(1000, 1);
    const std::vector<uint8_t> second = Pattern(1500, 9);
    ASSERT_TRUE(fifo.Write(first.data(), 1000));
    ASSERT_TRUE(fifo.Write(second.data(), 1500));  // fills the first chunk, then two more
    EXPECT_EQ(fifo.Count(), 2500u);
    EXPECT_EQ(fifo.ChunkCount(), 3u);
    ASSERT_TRUE(fifo.Write(first.data(), 0));
    EXPECT_EQ(fifo.Count(), 2500u);

    std::vector<uint8_t> all(first);
    all.insert(all.end(), second.begin(), second.end());

    std::vector<uint8_t> peeked(2500);
    ASSERT_TRUE(fifo.Peek(2500, peeked.data()));
    EXPECT_EQ(peeked, all);
    EXPECT_EQ(fifo.Count(), 2500u);  // a peek consumes nothing

    std::vector<uint8_t> read(1100);
    ASSERT_TRUE(fifo.Read(1100, read.data()));
    EXPECT_EQ(read, std::vector<uint8_t>(all.begin(), all.begin() + 1100));
    EXPECT_EQ(fifo.ChunkCount(), 2u);  // the first chunk was read out and deleted

    // Asking for more than is unread is refused and changes nothing.
    std::vector<uint8_t> rest(1401, 0xEE);
    EXPECT_FALSE(fifo.Read(1401, rest.data()));
    EXPECT_FALSE(fifo.Peek(1401, rest.data()));
    EXPECT_EQ(fifo.Count(), 1400u);
    EXPECT_EQ(rest[0], 0xEE);

    // Reading exactly what is left empties it and deletes every chunk.
    ASSERT_TRUE(fifo.Read(1400, rest.data()));
    EXPECT_EQ(std::vector<uint8_t>(rest.begin(), rest.begin() + 1400),
              std::vector<uint8_t>(all.begin() + 1100, all.end()));
    EXPECT_EQ(fifo.Count(), 0u);
    EXPECT_EQ(fifo.ChunkCount(), 0u);
}

TEST_F(LobbyTransportFifo, AWriteThatCannotGetItsChunksStoresNothing) {
    clFifo fifo;
    const std::vector<uint8_t> bytes = Pattern(3000);
    ASSERT_TRUE(fifo.Write(bytes.data(), 100));
    // The write needs three new chunks, each an object, a block and a list node: refuse each of
    // those nine requests in turn.
    for (size_t refused = 1; refused <= 9; ++refused) {
        FailAllocation(refused);
        EXPECT_FALSE(fifo.Write(bytes.data(), 3000)) << refused;
        StopFailing();
        EXPECT_EQ(fifo.Count(), 100u);
        EXPECT_EQ(fifo.ChunkCount(), 1u);
    }
    // Once memory is there again the FIFO works on with its bytes intact.
    ASSERT_TRUE(fifo.Write(bytes.data(), 3000));
    std::vector<uint8_t> out(3100);
    ASSERT_TRUE(fifo.Read(3100, out.data()));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 100),
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 100, out.end()), bytes);
}

TEST_F(LobbyTransportFifo, ServesTheFrameCutterAsASource) {
    clFifo fifo;
    FrameSource& source = fifo;
    const std::vector<uint8_t> bytes = Pattern(10);
    ASSERT_TRUE(fifo.Write(bytes.data(), 10));
    uint8_t header[7];
    EXPECT_EQ(source.Available(), 10u);
    ASSERT_TRUE(source.Peek(header, 7));
    EXPECT_EQ(header[6], bytes[6]);
    EXPECT_FALSE(source.Read(header, 11));
    ASSERT_TRUE(source.Read(header, 7));
    EXPECT_EQ(source.Available(), 3u);
}
