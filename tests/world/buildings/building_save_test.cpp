/*
 * Checks how buildings, their sprites and quest files turn into bytes and back. Most tests start
 * from one building filled with distinctive state, save it to a memory stream and then read tags,
 * sizes and fields at fixed offsets. A saved chunk starts with a four-byte tag and a four-byte
 * size that counts this header, so the body begins at byte 8, where the restoring calls take over.
 * A building's chunk is followed by its quest record and order queue, while a sprite's chunk is
 * followed by attached effects, flames and finally the building. Damaged or cut input must be
 * refused with an error that names the faulty part.
 */
#include "world/buildings/building_save.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/world/buildings/building_fixture.h"
#include "tests/world/memory_stream.h"
#include "world/buildings/quest_record.h"
#include "world/objects/object_pools.h"
#include "world/sprites/unit_figure_save.h"
#include "world/types/playback_tables.h"

using building_test::BuildingWorld;
using tess::bytes::FourCC;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;

namespace {

class WorldBuildingSave : public BuildingWorld {
protected:
    // Registers the type as well as the building, so a test must call this before it makes further
    // "BHTW" buildings. The fields get distinctive values, so that one dropped or swapped in
    // saving shows up in the comparisons.
    Building* Sample() {
        AddType("BHTW", 2, 2, 100, 4);
        Building* b = Make("BHTW", 0, 10, 10);
        b->ruined = 1;
        b->restoreTime = 123456;
        b->questFlag = 1;
        b->questOffered = 1;
        b->questTimer = 777;
        // The parentheses zero the whole record, which leaves WaitTime as its only set byte and
        // makes the saved bytes the same on every run.
        b->questRecord = new uint8_t[QuestRecordSize]();
        b->questRecord[quest_record::WaitTime] = 99;
        b->SetTowerTarget(2005, 1);
        b->garrisonCount = 2;
        b->garrisonIds[0] = 17;
        b->garrisonIds[1] = 18;
        b->repairing = 1;
        b->repairAmount = 40;
        b->repairEnd = 5000;
        b->SetRallyPoint(7, 9);
        b->assigned = 1;
        b->assignment = 3;
        b->netStamp = 55;
        OrderNode node;
        node.type = OrderPurchase;
        node.targetId = FourCC("AHSW");
        OrderList_Append(b->orders, node);
        return b;
    }
};

TEST_F(WorldBuildingSave, ARoundTripKeepsTheBuildingAndItsQuestAndQueue) {
    Building* b = Sample();
    MemoryStream stream;
    ASSERT_TRUE(b->SaveChunk(stream));
    ASSERT_EQ(LoadU32(stream.bytes.data()), FourCC("SDAB"));
    ASSERT_EQ(LoadU32(stream.bytes.data() + 4), BuildingChunkSize);
    ASSERT_GT(stream.bytes.size(), BuildingChunkSize + QuestRecordSize);
    // The quest record has no tag of its own: it lies straight after the building's chunk, and the
    // next tag belongs to the order queue.
    ASSERT_EQ(LoadU32(stream.bytes.data() + BuildingChunkSize + QuestRecordSize), FourCC("SDOQ"));

    // The copy stands on another tile and has none of the sample's quest, garrison or orders, so a
    // match below can only come from the stream.
    Building* copy = Make("BHTW", 0, 20, 20);
    // ReadBuildingChunk expects the tag and size to be consumed already, so reading starts at the
    // body.
    stream.readOffset = 8;
    std::string error;
    ASSERT_TRUE(ReadBuildingChunk(copy, stream, &error)) << error;
    EXPECT_EQ(copy->id, b->id);
    EXPECT_EQ(copy->ruined, 1);
    EXPECT_EQ(copy->restoreTime, 123456u);
    EXPECT_EQ(copy->questTimer, 777u);
    ASSERT_NE(copy->questRecord, nullptr);
    EXPECT_EQ(copy->questRecord[quest_record::WaitTime], 99);
    EXPECT_EQ(copy->targetId, 2005);
    EXPECT_EQ(copy->forcedTarget, 1);
    EXPECT_EQ(copy->garrisonCount, 2);
    EXPECT_EQ(copy->garrisonIds[1], 18);
    EXPECT_EQ(copy->repairAmount, 40);
    int x = 0, y = 0;
    copy->GetRallyPoint(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
    EXPECT_EQ(copy->assignment, 3);
    EXPECT_EQ(copy->netStamp, 0u);  // cleared on loading
    ASSERT_NE(copy->orders.head, nullptr);
    EXPECT_EQ(copy->orders.head->targetId, FourCC("AHSW"));

    uint8_t first[BuildingChunkBodySize], second[BuildingChunkBodySize];
    // Loading clears the stamp, so the original's 55 is cleared too; otherwise the two bodies
    // would differ in a field that is not meant to survive. Comparing whole bodies then covers the
    // fields not checked one by one above.
    b->netStamp = 0;
    WriteBuildingBody(*b, first);
    WriteBuildingBody(*copy, second);
    EXPECT_EQ(std::memcmp(first, second, sizeof first), 0);
}

TEST_F(WorldBuildingSave, DamagedBodiesAreRefusedAndChangeNothing) {
    Building* b = Sample();
    uint8_t good[BuildingChunkBodySize];
    WriteBuildingBody(*b, good);
    // One 16-bit word to overwrite, with its offset counted from the body and not from the chunk's
    // header, and a fragment the error text must contain.
    struct Case {
        const char* what;
        size_t offset;
        uint16_t value;
        const char* error;
    };
    for (const Case c :
         {Case{"a fifth garrison place", 184, 5, "garrison count"},
          Case{"a garrison id past the registry", 216, 14000, "garrison id"},
          Case{"an owner past the sides", 4, 9, "owner"}, Case{"an unknown state", 10, 4, "state"},
          Case{"a working unit past the registry", 224, 20000, "working unit"}}) {
        SCOPED_TRACE(c.what);
        uint8_t body[BuildingChunkBodySize];
        // Each case starts again from the good body, so exactly one word is wrong and the error
        // can be tied to it.
        std::memcpy(body, good, sizeof body);
        StoreU16(body + c.offset, c.value);
        Building* target = Make("BHTW", 0, 20, 20);
        const uint32_t idBefore = target->id;
        std::string error;
        EXPECT_FALSE(LoadBuildingChunk(target, body, sizeof body, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The good body carries the sample's id and a garrison of 2. An unchanged id and a count
        // of 0 therefore show that the body was checked before anything was copied into the
        // target.
        EXPECT_EQ(target->id, idBefore);
        EXPECT_EQ(target->garrisonCount, 0);
    }
    std::string error;
    // One byte too few is refused: the size must fit the body, even when the fields present are
    // good.
    EXPECT_FALSE(LoadBuildingChunk(b, good, sizeof good - 1, &error));
    // A negative stored id in a building that takes a garrison empties it.
    uint8_t body[BuildingChunkBodySize];
    std::memcpy(body, good, sizeof body);
    // 0xFFFF is -1 as a signed 16-bit id. Unlike an id past the registry this is no error: loading
    // succeeds and the stored count of 2 becomes 0.
    StoreU16(body + 218, 0xFFFF);
    Building* target = Make("BHTW", 0, 20, 20);
    ASSERT_TRUE(LoadBuildingChunk(target, body, sizeof body, &error)) << error;
    EXPECT_EQ(target->garrisonCount, 0);

    // A stream cut inside the quest record.
    MemoryStream stream;
    ASSERT_TRUE(b->SaveChunk(stream));
    // Keeps the header, the full body and the first 100 bytes of the quest record, so the building
    // itself can be read and the failure must come from the record behind it.
    stream.bytes.resize(8 + BuildingChunkBodySize + 100);
    stream.readOffset = 8;
    EXPECT_FALSE(ReadBuildingChunk(target, stream, &error));
    EXPECT_NE(error.find("quest record"), std::string::npos);
}

TEST_F(WorldBuildingSave, SpriteChunksRoundTripWithTheirFlames) {
    Building* b = Sample();
    auto* s = static_cast<BuildingSprite*>(b->sprite);
    s->AddDamageMark(2);
    s->fadeRunning = 1;
    s->fadeLevel = -12;
    s->fadeStep = 2;
    s->fadeNewSequence = 5;
    s->centreX = 10;
    s->centreY = 11;
    MemoryStream stream;
    ASSERT_TRUE(s->SaveSprite(stream));
    ASSERT_EQ(LoadU32(stream.bytes.data()), FourCC("SDSB"));
    ASSERT_EQ(LoadU32(stream.bytes.data() + 4), BuildingSpriteChunkSize);
    // Flames follow the sprite's own chunk. This one takes 20 bytes, with the mark's number at 8
    // and its picture code at 12, so the building's tag is found at 20.
    const uint8_t* flame = stream.bytes.data() + BuildingSpriteChunkSize;
    ASSERT_EQ(LoadU32(flame), FourCC("SBFR"));
    EXPECT_EQ(LoadU32(flame + 8), 2u);
    EXPECT_EQ(LoadU32(flame + 12), FlameCodeFor(s->code, 2));
    EXPECT_EQ(LoadU32(flame + 20), FourCC("SDAB"));

    BuildingSprite* copy = AllocBuildingSprite(s->code, 0, 0, 0, -1);
    ASSERT_NE(copy, nullptr);
    std::string error;
    // Only the sprite's body is passed in, without the header and without the chunks that follow
    // it.
    ASSERT_TRUE(
        copy->RestoreBuildingSprite(stream.bytes.data() + 8, BuildingSpriteBodySize, &error))
        << error;
    EXPECT_EQ(copy->fadeLevel, -12);
    EXPECT_EQ(copy->fadeNewSequence, 5);
    EXPECT_EQ(copy->centreY, 11);
    EXPECT_FALSE(copy->RestoreBuildingSprite(stream.bytes.data() + 8, 100, &error));
    uint8_t bad[BuildingSpriteBodySize];
    std::memcpy(bad, stream.bytes.data() + 8, sizeof bad);
    StoreU16(bad + 150, 0);  // no idle frames
    EXPECT_FALSE(copy->RestoreBuildingSprite(bad, sizeof bad, &error));
    // This sprite was taken from the pool by hand and belongs to no building, so the test has to
    // give it back.
    ReleasePooledObject(copy);

    // The scenario record: header, seven words and the building record.
    MemoryStream scenario;
    s->WriteScenarioRecord(scenario);
    ASSERT_EQ(scenario.bytes.size(), BuildingScenarioChunkSize);
    EXPECT_EQ(LoadU32(scenario.bytes.data()), FourCC("BLDH"));
}

TEST_F(WorldBuildingSave, EffectsRidingOnTheBuildingAreSavedBeforeItsFlames) {
    Building* b = Sample();
    auto* s = static_cast<BuildingSprite*>(b->sprite);
    // An attached effect with an emitter, an attached plain one and a detached one.
    uint32_t animation = 0;
    PlaybackRecord record;
    // Fills in both the animation code and the playback record; the emitter effect below is built
    // from the two together.
    ASSERT_TRUE(GetEffectPlayback(FourCC("EBLS"), animation, record));
    EffectSprite* glow = AllocEffectSprite(animation, 0, 0, 0, 0, 71);
    EffectSprite* plain = AllocEffectSprite(FourCC("EZ43"), 0, 0, 0, 0, 72);
    EffectSprite* passing = AllocEffectSprite(FourCC("EZ44"), 0, 0, 0, 1, 73);
    ASSERT_TRUE(glow && plain && passing);
    glow->playback = record;
    glow->hasEmitter = 1;
    // A palette of 1 on the plain effect alone lets the byte at 24 of each child chunk be matched
    // to the right effect.
    plain->basePalette = 1;
    for (EffectSprite* e : {glow, plain, passing}) {
        e->PlaceSprite(s->pixelX + 5, s->pixelY - 30, nullptr);
        s->AttachChildSprite(e);
    }
    s->AddDamageMark(1);
    MemoryStream stream;
    ASSERT_TRUE(s->SaveSprite(stream));

    // The tags in order, each chunk's size counting its header.
    std::vector<uint32_t> tags;
    std::vector<size_t> at;
    // Steps from chunk to chunk by the stored size. The limit of eight tags ends the walk even if
    // a size of 0 would keep the offset from moving.
    for (size_t o = 0; o + 8 <= stream.bytes.size() && tags.size() < 8;) {
        tags.push_back(LoadU32(stream.bytes.data() + o));
        at.push_back(o);
        if (tags.back() == FourCC("SDAB")) break;
        o += LoadU32(stream.bytes.data() + o + 4);
    }
    std::vector<uint32_t> children;
    for (size_t k = 0; k < tags.size(); ++k) {
        if (tags[k] != FourCC("SDIE")) continue;
        const uint8_t* c = stream.bytes.data() + at[k];
        EXPECT_EQ(LoadU32(c + 4), ChildEffectChunkSize);
        EXPECT_EQ(static_cast<int32_t>(LoadU32(c + 8)), s->pixelX + 5);
        EXPECT_EQ(static_cast<int32_t>(LoadU32(c + 12)), s->pixelY - 30);
        children.push_back(LoadU32(c + 16));
        EXPECT_EQ(c[24], LoadU32(c + 16) == FourCC("EZ43") ? 1 : 0);
    }
    // Each attached effect once (the child list's own order), the detached one never; the
    // emitter right after its effect; the flame after the children; the building last.
    ASSERT_EQ(children.size(), 2u);
    // Two different codes, each one of the two attached effects, mean that both were saved exactly
    // once.
    EXPECT_NE(children[0], children[1]);
    for (uint32_t code : children) EXPECT_TRUE(code == animation || code == FourCC("EZ43"));
    ASSERT_EQ(tags.size(), 6u);
    EXPECT_EQ(tags[0], FourCC("SDSB"));
    // With the emitter effect first, the tags run SDSB, SDIE, SEMC, SDIE, SBFR, SDAB and its index
    // is 1. With the plain one first they run SDSB, SDIE, SDIE, SEMC, SBFR, SDAB and it is 2.
    // Flame and building keep places 4 and 5 either way.
    const size_t glowAt = tags[1] == FourCC("SDIE") && children[0] == animation ? 1 : 2;
    EXPECT_EQ(tags[glowAt + 1], FourCC("SEMC"));
    EXPECT_EQ(LoadU32(stream.bytes.data() + at[glowAt + 1] + 4), EmitterChunkSize);
    EXPECT_EQ(tags[4], FourCC("SBFR"));
    EXPECT_EQ(tags[5], FourCC("SDAB"));
}

TEST_F(WorldBuildingSave, QuestFilesAreWholeRecordsAndRacesFindTheirCells) {
    std::vector<std::vector<uint8_t>> quests;
    std::string error;
    EXPECT_TRUE(
        ParseQuestFile("BQSH.dat", std::vector<uint8_t>(2 * QuestRecordSize), quests, &error));
    EXPECT_EQ(quests.size(), 2u);
    // An empty file, one byte short of a record, one byte over and one record more than a file may
    // hold: each is refused with the file's name in the error.
    for (size_t size : {size_t{0}, QuestRecordSize - 1, QuestRecordSize + 1,
                        (MaxQuestsPerFile + 1) * QuestRecordSize}) {
        EXPECT_FALSE(ParseQuestFile("BQSH.dat", std::vector<uint8_t>(size), quests, &error))
            << size;
        EXPECT_NE(error.find("BQSH.dat"), std::string::npos);
    }
    // The first nine races have a cell each; races 9, 10 and 11 share cells 7, 1 and 8.
    const int expected[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 1, 8};
    for (int race = 0; race < 12; ++race) EXPECT_EQ(QuestChanceCell(race), expected[race]);
}

}  // namespace
