/*
 * Checks the timed effects a unit carries, from adding a record to saving and restoring it.
 * AddEffect puts records on the unit's list, where the kind and the first data word together
 * decide whether a new record replaces an old one; a lookup by modifier then gives the strongest.
 * Expiry runs from the unit's own update, against the time passed to it. Saving writes the unit's
 * chunk followed by one chunk per record, and a body is checked on reading before it is restored
 * into a unit's list.
 */
#include "world/units/effect_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "heroes/effects/effect_sound.h"
#include "platform/bytes/bytes.h"
#include "records/saved_game_stream.h"
#include "tests/world/world_builder.h"
#include "world/units/unit.h"
#include "world/units/unit_save.h"

using tess::bytes::FourCC;
using tess::bytes::LoadU32;

namespace {

struct Words {
    int32_t w[EffectDataWords] = {};
};
// Word 0 is the modifier and word 1 the strength; a and c come back as values[0] and values[2] of
// the strongest record. Words not named here stay zero.
Words W(int32_t modifier, int32_t strength, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
    Words out;
    out.w[0] = modifier;
    out.w[1] = strength;
    out.w[2] = a;
    out.w[3] = b;
    out.w[4] = c;
    return out;
}

class EffectListTest : public ::testing::Test {
protected:
    world_test::WorldBuilder world;
    Unit* unit = world.AddUnit("AHIX", 0, 5, 5);
    // An ASSERT in a helper ends the helper and not the test, so the checks after a failed add
    // still run.
    void Add(const Words& words, uint32_t end, uint16_t kind) {
        ASSERT_TRUE(AddEffect(unit, words.w, end, nullptr, kind));
    }
};

TEST_F(EffectListTest, SameKindAndModifierReplacesOthersStackAndTheStrongestCounts) {
    ASSERT_NE(unit, nullptr);
    Add(W(24, 1), 1000, 0);
    Add(W(24, 3), 5000, 0);  // the same spell again: replaces and restarts
    ASSERT_EQ(unit->effects.Count(), 1);
    EXPECT_EQ(unit->effects.head->words[1], 3);
    EXPECT_EQ(unit->effects.head->endTime, 5000u);

    Add(W(24, 2), 5000, 73);  // another spell with the same modifier stays beside it
    Add(W(5, -4), 5000, 35);
    EXPECT_EQ(unit->effects.Count(), 3);
    // The strengths 3 and 2 are not added up; the larger one counts.
    EXPECT_EQ(FindStrongestEffect(unit, 24), 3);
    EXPECT_EQ(FindStrongestEffect(unit, 5), -4);
    EXPECT_EQ(FindStrongestEffect(unit, 6), 0);
    EXPECT_EQ(EffectList_FindKind(unit->effects, 73)->words[1], 2);
    EXPECT_EQ(EffectList_FindKind(unit->effects, 99), nullptr);
}

// The loop sound comes from the first record's spell; the game's spell table gives none, so no
// unit loops a spell sound, whatever it carries (abilities 103 and 104 have no row at all).
TEST_F(EffectListTest, TheLoopSoundIsTheFirstRecordsSpellsAndTheTableHasNone) {
    EXPECT_EQ(GetUnitSpellEffectSound(unit), -1);
    EXPECT_EQ(GetUnitSpellEffectSound(nullptr), -1);
    for (uint16_t kind : {0, 47, 102, 104}) {
        // Emptied first, so that the record added next is the list's first, the one the sound is
        // taken from.
        ClearEffectList(unit);
        Add(W(24, 1), 9000, kind);
        EXPECT_EQ(GetUnitSpellEffectSound(unit), -1) << kind;
    }
}

TEST_F(EffectListTest, AmongEqualStrengthsTheEarlierRecordWins) {
    Add(W(23, 1, 30, 0, 6), 9000, 1);
    Add(W(23, 1, 40, 3, 5), 9000, 28);
    // Both strengths are 1, and the values come from the earlier record: 30 and 6, not 40 and 5.
    const StrongestEffect e = FindStrongestEffectRecord(unit, 23);
    EXPECT_EQ(e.strength, 1);
    EXPECT_EQ(e.values[0], 30);
    EXPECT_EQ(e.values[2], 6);
}

TEST_F(EffectListTest, RecordsExpireAtTheirEndTimeThroughTheUnitsUpdate) {
    Add(W(1, 3), 2000, 36);
    Add(W(5, 2), 2001, 8);
    EXPECT_FALSE(EffectList_Expire(unit->effects, 1999));
    // Makes the expiry check due at once in the update that follows.
    unit->nextEffectExpiry = 0;
    unit->UnitUpdate(2000);  // equal time: gone
    ASSERT_EQ(unit->effects.Count(), 1);
    EXPECT_EQ(unit->effects.head->kind, 8);
    // The update looks again only a second later.
    unit->UnitUpdate(2500);
    // This record ended at 2001 and is overdue, yet it stays until the check due at 3000.
    EXPECT_EQ(unit->effects.Count(), 1);
    unit->UnitUpdate(3000);
    EXPECT_TRUE(unit->effects.Empty());
}

TEST_F(EffectListTest, ClearedWhenTheUnitGoesBackToItsPoolOrDies) {
    Add(W(62, 1), 9000, 11);
    Add(W(7, 2), 9000, 5);
    ClearEffectList(unit);
    EXPECT_TRUE(unit->effects.Empty());
    Add(W(62, 1), 9000, 11);
    unit->ResetObject();
    EXPECT_TRUE(unit->effects.Empty());
    EXPECT_EQ(unit->effects.tail, nullptr);
}

TEST_F(EffectListTest, RemovingARecordOfAnotherListLeavesBothIntact) {
    Unit* other = world.AddUnit("AHIX", 0, 7, 5);
    Add(W(1, 1), 9000, 1);
    // Same kind and modifier as the unit's own record, so only the record's identity can tell the
    // two apart.
    ASSERT_TRUE(AddEffect(other, W(1, 2).w, 9000, nullptr, 1));
    EffectList_Remove(unit->effects, other->effects.head);
    EXPECT_EQ(unit->effects.Count(), 1);
    EXPECT_EQ(other->effects.Count(), 1);
}

TEST_F(EffectListTest, ChunkLayoutAndRoundTripThroughTheUnitsSave) {
    Add(W(23, 0, 40, 1, 12), 123456, 90);
    // Set directly because W fills just the first five words. It is found again at byte 28 of the
    // chunk: 8 of header plus 5 times 4.
    unit->effects.head->words[5] = static_cast<int32_t>(FourCC("EMIF"));
    Add(W(83, 8), 7000, 91);

    MemorySavedGameStream out;
    ASSERT_TRUE(SaveUnitChunk(*unit, out));
    const std::vector<uint8_t>& bytes = out.Written();
    // The unit's chunk, then one chunk per record, then the order list.
    ASSERT_GE(bytes.size(), UnitChunkSize + 2 * EffectChunkSize);
    const uint8_t* c = bytes.data() + UnitChunkSize;
    EXPECT_EQ(LoadU32(c), FourCC("SSPC"));
    // The size counts the 8-byte header as well as the 44-byte body.
    EXPECT_EQ(LoadU32(c + 4), 52u);
    EXPECT_EQ(LoadU32(c + 8), 23u);
    EXPECT_EQ(LoadU32(c + 16), 40u);
    EXPECT_EQ(LoadU32(c + 28), FourCC("EMIF"));
    EXPECT_EQ(LoadU32(c + 32), 123456u);
    EXPECT_EQ(LoadU32(c + 40), 90u);
    EXPECT_EQ(static_cast<int32_t>(LoadU32(c + 48)), -1);  // no visual
    EXPECT_EQ(LoadU32(c + EffectChunkSize), FourCC("SSPC"));

    Unit* copy = world.AddUnit("AHIX", 0, 9, 9);
    for (int i = 0; i < 2; ++i) {
        EffectChunkBody body;
        std::string why;
        ASSERT_TRUE(
            ReadEffectChunkBody(c + i * EffectChunkSize + 8, EffectChunkBodySize, body, &why))
            << why;
        // Restoring in the saved order keeps the list's order, so kind 90 is the head again and
        // modifier 83 the tail.
        ASSERT_TRUE(RestoreEffectRecord(copy, body));
    }
    ASSERT_EQ(copy->effects.Count(), 2);
    const EffectRecord* r = copy->effects.head;
    EXPECT_EQ(r->owner, copy);
    EXPECT_EQ(r->endTime, 123456u);
    EXPECT_EQ(r->kind, 90);
    EXPECT_EQ(r->visual, nullptr);
    for (int i = 0; i < EffectDataWords; ++i) EXPECT_EQ(r->words[i], unit->effects.head->words[i]);
    EXPECT_EQ(copy->effects.tail->words[0], 83);
}

TEST(EffectChunk, BodiesOfAnotherSizeOrAKindBeyondSixteenBitsAreRefused) {
    uint8_t body[EffectChunkBodySize] = {};
    EffectChunkBody out;
    std::string why;
    EXPECT_FALSE(ReadEffectChunkBody(body, EffectChunkBodySize - 1, out, &why));
    EXPECT_NE(why.find("SSPC"), std::string::npos);
    // The kind is a 32-bit word at byte 32 of the body but has 16 bits in a record; 0x10000 would
    // be cut to 0 and pass for another kind.
    tess::bytes::StoreU32(body + 32, 0x10000);
    EXPECT_FALSE(ReadEffectChunkBody(body, EffectChunkBodySize, out, &why));
    EXPECT_NE(why.find("kind"), std::string::npos);
}

}  // namespace
