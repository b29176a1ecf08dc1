// The records of features, items and attached effects: sizes, round trips and damaged chunks.

#include "world/features/feature_chunks.h"

#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"

using tess::bytes::FourCC;

namespace {

TEST(WorldFeatureChunks, EveryKindRoundTripsAtItsSize) {
    struct Case {
        SpriteChunkKind kind;
        size_t size;
    };
    for (const Case& c :
         {Case{SpriteChunkKind::FeatureRecord, 32}, Case{SpriteChunkKind::ItemRecord, 704},
          Case{SpriteChunkKind::SavedFeature, 48}, Case{SpriteChunkKind::SavedItem, 720},
          Case{SpriteChunkKind::Effect, 28}, Case{SpriteChunkKind::Emitter, 42}}) {
        SpriteChunk chunk;
        chunk.kind = c.kind;
        chunk.code = FourCC("FTRE");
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
    EXPECT_FALSE(ReadSpriteChunk(bytes.data(), bytes.size() - 1, out, used, error));
    std::vector<uint8_t> wrongSize = bytes;
    wrongSize[4] = 40;
    EXPECT_FALSE(ReadSpriteChunk(wrongSize.data(), wrongSize.size(), out, used, error));
    EXPECT_NE(error.find("size"), std::string::npos);
    std::vector<uint8_t> unknown = bytes;
    unknown[0] = 'X';
    EXPECT_FALSE(ReadSpriteChunk(unknown.data(), unknown.size(), out, used, error));
    EXPECT_FALSE(ReadSpriteChunk(bytes.data(), 3, out, used, error));
}

int32_t RollMax(int16_t count, int16_t sides, int32_t bonus) {
    return count * sides + bonus;
}

TEST(WorldFeatureChunks, APauseBelowFourAddsNoRoll) {
    EXPECT_EQ(FeaturePassPause(0, RollMax), 0u);
    EXPECT_EQ(FeaturePassPause(3, RollMax), 3u);
    EXPECT_EQ(FeaturePassPause(400, RollMax), 500u);
}

}  // namespace
