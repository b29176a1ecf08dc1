// The records of features, items and attached effects: sizes, round trips and damaged chunks.

#include "world/features/feature_chunks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/system/random_numbers.h"
#include "platform/bytes/bytes.h"
#include "tests/world/memory_stream.h"
#include "tests/world/world_builder.h"
#include "world/features/feature_clusters.h"
#include "world/objects/object_pools.h"
#include "world/sprites/map_sprite.h"

using tess::bytes::FourCC;

namespace {

TEST(WorldFeatureChunks, EveryKindRoundTripsAtItsSize) {
    struct Case {
        SpriteChunkKind kind;
        size_t size;
    };
    // The sizes build on one another. An item chunk is the matching feature chunk plus 672 bytes
    // of item data (704 - 32 and 720 - 48), a saved form adds 16 bytes to the plain one, and the
    // emitter chunk is the 34-byte playback record plus 8 bytes.
    for (const Case& c :
         {Case{SpriteChunkKind::FeatureRecord, 32}, Case{SpriteChunkKind::ItemRecord, 704},
          Case{SpriteChunkKind::SavedFeature, 48}, Case{SpriteChunkKind::SavedItem, 720},
          Case{SpriteChunkKind::Effect, 28}, Case{SpriteChunkKind::Emitter, 42}}) {
        SpriteChunk chunk;
        chunk.kind = c.kind;
        chunk.code = FourCC("FTRE");
        // One coordinate is negative and the other is too large for 16 bits, so the writer is
        // given more than small positive numbers.
        chunk.pixelX = -17;
        chunk.pixelY = 70000;
        chunk.item[656] = 3;
        chunk.serial = 99;
        chunk.orderFlashKind = 2;
        chunk.shotCounter = 5;
        chunk.basePalette = 1;
        chunk.playback.interval = 7;
        tess::bytes::ByteWriter w;
        WriteSpriteChunk(w, chunk);
        ASSERT_EQ(w.Size(), c.size) << static_cast<int>(c.kind);
        SpriteChunk back;
        size_t used = 0;
        std::string error;
        ASSERT_TRUE(ReadSpriteChunk(w.Buffer().data(), w.Size(), back, used, error)) << error;
        EXPECT_EQ(used, c.size);
        // Writing the chunk again and comparing bytes covers whatever that kind stores. Fields
        // were set for all kinds at once, so comparing the structures would fail on those a kind
        // leaves out.
        tess::bytes::ByteWriter again;
        WriteSpriteChunk(again, back);
        EXPECT_EQ(again.Buffer(), w.Buffer());
    }
}

TEST(WorldFeatureChunks, DamagedChunksAreRefused) {
    SpriteChunk chunk;
    chunk.kind = SpriteChunkKind::SavedFeature;
    tess::bytes::ByteWriter w;
    WriteSpriteChunk(w, chunk);
    std::vector<uint8_t> bytes = w.Buffer();
    SpriteChunk out;
    size_t used = 0;
    std::string error;
    // The buffer is one byte shorter than the chunk, so the chunk must be refused as a whole.
    EXPECT_FALSE(ReadSpriteChunk(bytes.data(), bytes.size() - 1, out, used, error));
    std::vector<uint8_t> wrongSize = bytes;
    // Byte 4 belongs to the size field. A saved feature has 48 bytes, so a stated 40 does not fit
    // its kind, and the error must name the size.
    wrongSize[4] = 40;
    EXPECT_FALSE(ReadSpriteChunk(wrongSize.data(), wrongSize.size(), out, used, error));
    EXPECT_NE(error.find("size"), std::string::npos);
    std::vector<uint8_t> unknown = bytes;
    // Changing the first byte of the chunk's tag leaves a kind the reader does not know.
    unknown[0] = 'X';
    EXPECT_FALSE(ReadSpriteChunk(unknown.data(), unknown.size(), out, used, error));
    // Three bytes are too few even for the four-character tag.
    EXPECT_FALSE(ReadSpriteChunk(bytes.data(), 3, out, used, error));
}

// Takes the place of the dice roll and returns its highest result, so the pauses below can be
// compared exactly. For example, 2 dice of 6 sides with a bonus of 1 give 13.
int32_t RollMax(int16_t count, int16_t sides, int32_t bonus) {
    return count * sides + bonus;
}

TEST(WorldFeatureChunks, APauseBelowFourAddsNoRoll) {
    EXPECT_EQ(FeaturePassPause(0, RollMax), 0u);
    EXPECT_EQ(FeaturePassPause(3, RollMax), 3u);
    // The highest roll adds 100 to 400, a quarter of the pause. For a pause of 3 a whole-number
    // quarter is 0, which leaves nothing to roll.
    EXPECT_EQ(FeaturePassPause(400, RollMax), 500u);
}

}  // namespace

namespace {

// Splits a saved stream into its chunks, moving on by the length the reader reports for each. An
// empty stream gives an empty list.
std::vector<SpriteChunk> ReadAll(const std::vector<uint8_t>& bytes) {
    std::vector<SpriteChunk> chunks;
    size_t at = 0;
    while (at < bytes.size()) {
        SpriteChunk c;
        size_t used = 0;
        std::string error;
        if (!ReadSpriteChunk(bytes.data() + at, bytes.size() - at, c, used, error)) {
            ADD_FAILURE() << error;
            // After a failed read the used length cannot be relied on to move the position
            // forward, so the loop has to stop here.
            break;
        }
        chunks.push_back(c);
        at += used;
    }
    return chunks;
}

// A saved feature keeps the effects that ride on it (with their emitters), not those already
// detached; an item keeps
// its record; a scenario being written gets every sprite's own record.
TEST(WorldSpriteSaving, FeaturesAndItemsWriteTheirChunksAndTheirAttachedEffects) {
    world_test::WorldBuilder world;
    world.AddFeatureType(1, 1);
    Feature* tree = world.AddFeature("FTRE", 5, 5);
    ASSERT_NE(tree, nullptr);
    MapSprite* treeSprite = tree->sprite;
    treeSprite->serial = 77;
    treeSprite->discovered = 1;
    EffectSprite* riding = AllocEffectSprite(tess::bytes::FourCC("EFIR"), 0, 0, 0, 0, -1);
    EffectSprite* gone = AllocEffectSprite(tess::bytes::FourCC("ESMK"), 0, 0, 0, 0, -1);
    ASSERT_TRUE(riding && gone);
    treeSprite->AttachChildSprite(riding);
    treeSprite->AttachChildSprite(gone);
    // The effect is detached only after it was attached, so it is still among the feature's
    // children, and the save has to pass it over by this flag.
    gone->detached = 1;
    riding->basePalette = 1;
    riding->hasEmitter = 1;
    riding->playback.count = 7;

    MemoryStream saved;
    ASSERT_TRUE(treeSprite->SaveSprite(saved));
    std::vector<SpriteChunk> chunks = ReadAll(saved.bytes);
    // Three chunks are expected: the feature, the riding effect and that effect's emitter, in this
    // order. An emitter chunk follows the effect it belongs to.
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].kind, SpriteChunkKind::SavedFeature);
    EXPECT_EQ(chunks[0].code, tess::bytes::FourCC("FTRE"));
    EXPECT_EQ(chunks[0].serial, 77u);
    EXPECT_EQ(chunks[0].discovered, 1);
    EXPECT_EQ(chunks[1].kind, SpriteChunkKind::Effect);
    EXPECT_EQ(chunks[1].code, tess::bytes::FourCC("EFIR"));
    EXPECT_EQ(chunks[1].basePalette, 1);
    EXPECT_EQ(chunks[2].kind, SpriteChunkKind::Emitter);
    EXPECT_EQ(chunks[2].playback.count, 7);
    // A stream that refuses the write makes the save fail.
    MemoryStream full;
    // Ten bytes are less than the feature's own 48-byte chunk, so the very first write already
    // goes over the limit.
    full.writeLimit = 10;
    EXPECT_FALSE(treeSprite->SaveSprite(full));

    GroundItemRecord record;
    // The first and last bytes are marked, so a record that is cut short or shifted on its way
    // through the save shows up below.
    record.bytes[0] = 0x5A;
    record.bytes[GroundItemRecordSize - 1] = 0xA5;
    ItemSprite* itemSprite = AllocItemSprite(tess::bytes::FourCC("IPIL"), 0, 0, 0, -1);
    ASSERT_NE(itemSprite, nullptr);
    GroundItem* item = AllocGroundItem(record, itemSprite, 3);
    ASSERT_NE(item, nullptr);
    itemSprite->PlaceSpriteAtTile(9, 9, item);
    MemoryStream itemSaved;
    ASSERT_TRUE(itemSprite->SaveSprite(itemSaved));
    chunks = ReadAll(itemSaved.bytes);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].kind, SpriteChunkKind::SavedItem);
    EXPECT_EQ(chunks[0].item[0], 0x5A);
    EXPECT_EQ(chunks[0].item[GroundItemRecordSize - 1], 0xA5);

    MemoryStream scenario;
    // Here the plain record kinds are counted, not the saved kinds that SaveSprite wrote above.
    // Chunks of other kinds do not affect the result.
    world.Sprites().BroadcastToSprites(scenario);
    chunks = ReadAll(scenario.bytes);
    int features = 0, items = 0;
    for (const SpriteChunk& c : chunks) {
        features += c.kind == SpriteChunkKind::FeatureRecord ? 1 : 0;
        items += c.kind == SpriteChunkKind::ItemRecord ? 1 : 0;
    }
    EXPECT_EQ(features, 1);
    EXPECT_EQ(items, 1);
}

}  // namespace

namespace {

// A feature with four unmarked clustering neighbours below and left of it is always dense; one
// with a single neighbour, or of a type that does not cluster, never is.
TEST(WorldFeatureClusters, FeaturesWithEnoughClusteringNeighboursAreMarkedDense) {
    world_test::WorldBuilder world;
    world.AddFeatureType(1, 1);
    // All features are created as FTRE, and the type number on the sprite is then overwritten.
    // This gives the test both clustering and non-clustering features without a second feature
    // type.
    auto add = [&](int x, int y, uint16_t type) {
        Feature* f = world.AddFeature("FTRE", x, y);
        EXPECT_NE(f, nullptr);
        f->sprite->typeIndex = type;
        return static_cast<FeatureSprite*>(f->sprite);
    };
    // A 3 x 3 block at rows 10..12: its top-right feature sees (x-1, y), (x-1, y+1),
    // (x-1, y+2), (x, y+1), (x, y+2) — five neighbours — and is marked first.
    FeatureSprite* block[3][3];
    // The block covers columns 4 to 6, so block[0][2] is the feature at (6, 10) and its five
    // neighbours are (5, 10), (5, 11), (5, 12), (6, 11) and (6, 12).
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) block[r][c] = add(4 + c, 10 + r, 5);
    }
    FeatureSprite* lonely = add(20, 5, 5);
    FeatureSprite* pair = add(21, 6, 5);  // the lonely one's only neighbour
    FeatureSprite* rock = add(25, 20, 25);
    // The four features go to (24, 21), (25, 21), (24, 22) and (25, 22), below and to the left of
    // the rock at (25, 20). That would be enough neighbours for a clustering type, so only its
    // type keeps the rock from being marked.
    for (int k = 0; k < 4; ++k) add(24 + (k % 2), 21 + k / 2, 25);
    // A fixed seed makes any random choice during the marking come out the same on every run.
    SeedGameRandom(3);
    MarkDenseFeatureClusters();
    EXPECT_EQ(block[0][2]->dense, 1);
    EXPECT_EQ(lonely->dense, 0);
    EXPECT_EQ(pair->dense, 0);
    EXPECT_EQ(rock->dense, 0);         // type 25 does not cluster
    // From (6, 12) only (5, 12) is in reach, a single neighbour.
    EXPECT_EQ(block[2][2]->dense, 0);  // the bottom row has nothing below it
    EXPECT_FALSE(IsClusteringFeatureType(23));
    EXPECT_TRUE(IsClusteringFeatureType(38));
}

}  // namespace
