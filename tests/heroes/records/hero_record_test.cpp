/*
 * Checks the stored byte layout of hero records and of the hero index, and what happens to a
 * hero's counters on its way to storage. One fully populated record feeds both the layout test and
 * the refusal test: the first compares bytes at literal offsets and reads them back, the second
 * damages one field at a time and expects an error naming it. The index gets the same write, read
 * and refuse treatment. The last test works on the counters directly and then through the shared
 * current hero record, which must be filled before the death save runs.
 */
#include "records/hero_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heroes/archive/hero_archive.h"
#include "heroes/records/hero_store.h"
#include "platform/bytes/bytes.h"
#include "tests/heroes/hero_test_util.h"
#include "world/combat/unit_combat.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

// Many values here are the highest the reader accepts, so the layout test covers the accepted side
// of limits whose other side the refusal test covers: level 50 against 51, profession 19 against
// 20, portrait 255 against 256, item kind 12 against 13. Raising a value here makes both tests
// fail, since both need this record to load. High array positions such as retinue 7 and fallen 10
// are used so that a wrong entry size shows up as a shifted offset.
HeroRecord FilledHero() {
    HeroRecord r;
    r.name = "Brannoc";
    r.battlesPlayed = 7;
    r.race = 5;
    r.raceGroup = 2;
    r.profession = 19;
    r.heroClass = 3;
    r.level = 50;
    r.experience = 1234;
    r.attributes[3] = {11, 12, 13};
    r.skills[9] = {21, 22, 23};
    r.schools[0] = {4, 4, 2};
    ItemRecord& item = r.items[1];
    item.partType = {1, 6, -1};
    item.bonus = {3, -2, 0};
    item.value = 40;
    item.kind = 12;
    item.kindCopy = 12;
    // 91 characters plus the terminator fill the 92-byte name field exactly; the refusal test
    // writes 92 characters with no terminator.
    item.name = std::string(91, 'n');
    item.slotInUse = 1;
    item.inPlayIndex = 127;
    r.retinueName = "Guard";
    r.retinue[7].inUse = 1;
    r.retinue[7].unitCode = tess::bytes::FourCC("AHSW");
    r.retinue[7].unit[42] = 'K';
    r.fallen[10].used = 1;
    r.fallen[10].battlefield = std::string(39, 'f');
    r.fallen[10].age = 0xFFFF;
    r.portrait = 255;
    r.specialities[7] = 115;
    r.password = "secret";
    r.knownSpells[99] = 1;
    r.worldName = "Quorvel";
    r.spellKeys[2] = 104;
    r.heroMode = 3;
    r.rewardPending = 1;
    r.rewardType = 44;
    r.rewardCount = 6;
    r.campaignPoints = 0xA1B2C3D4;
    r.identity = {1, 2, 3, 4};
    r.campaignNumber = 0x01020304;
    return r;
}

TEST(HeroRecords, FieldsLieAtTheirOffsetsAndRoundTrip) {
    const HeroRecord hero = FilledHero();
    const std::vector<uint8_t> b = HeroRecordToBytes(hero);
    ASSERT_EQ(b.size(), HeroRecordSize);
    EXPECT_EQ(LoadU32(&b[0]), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[8])), "Brannoc");
    EXPECT_EQ(LoadU32(&b[28]), 7u);
    EXPECT_EQ(LoadU16(&b[36]), 5);
    EXPECT_EQ(LoadU16(&b[42]), 19);
    EXPECT_EQ(LoadU16(&b[44]), 3);
    EXPECT_EQ(LoadU16(&b[46]), 50);
    EXPECT_EQ(LoadU16(&b[50 + 6 * 3 + 4]), 13);  // attribute 3, base value
    EXPECT_EQ(LoadU16(&b[74 + 6 * 9]), 21);      // skill 9
    EXPECT_EQ(LoadU16(&b[194]), 0xFFFF);
    const size_t item = 200 + 164;                   // slot 1
    EXPECT_EQ(LoadU32(&b[item + 4]), 6u);            // part type 1
    // Bonuses are stored as signed 32-bit values, so -2 appears as 0xFFFFFFFE.
    EXPECT_EQ(LoadU32(&b[item + 16]), 0xFFFFFFFEu);  // bonus 1
    EXPECT_EQ(LoadU32(&b[item + 24]), 40u);
    EXPECT_EQ(b[item + 32 + 90], 'n');
    EXPECT_EQ(b[item + 32 + 91], 0);  // the name's terminator
    EXPECT_EQ(LoadU32(&b[item + 144]), 12u);
    EXPECT_EQ(LoadU32(&b[item + 148]), 1u);
    EXPECT_EQ(LoadU16(&b[item + 152]), 127);
    // An unused slot is marked with -1, not 0, so a zero-filled slot would not match the written
    // form.
    EXPECT_EQ(LoadU32(&b[200 + 148]), 0xFFFFFFFFu);  // slot 0 empty
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2006])), "Guard");
    // Entry 7 starts at 2952 and ends at 3084, exactly where the fallen entries begin.
    const size_t retinue = 2028 + 132 * 7;
    EXPECT_EQ(b[retinue], 1);
    EXPECT_EQ(LoadU32(&b[retinue + 4]), 0xFFFFFFFFu);
    EXPECT_EQ(LoadU32(&b[retinue + 12]), tess::bytes::FourCC("AHSW"));
    EXPECT_EQ(b[retinue + 16 + 42], 'K');
    // Entry 10 starts at 4804 and ends at 4976, where the portrait is stored, so a change to the
    // entry size would move every later field checked here.
    const size_t fallen = 3084 + 172 * 10;
    EXPECT_EQ(b[fallen], 1);
    EXPECT_EQ(b[fallen + 8 + 38], 'f');
    EXPECT_EQ(b[fallen + 8 + 39], 0);
    EXPECT_EQ(LoadU16(&b[fallen + 168]), 0xFFFF);
    EXPECT_EQ(LoadU16(&b[4976]), 255);
    EXPECT_EQ(LoadU16(&b[4986 + 14]), 115);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[5004])), "secret");
    EXPECT_EQ(b[5020 + 99], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[5120])), "Quorvel");
    EXPECT_EQ(LoadU16(&b[5170 + 4]), 104);
    EXPECT_EQ(LoadU16(&b[5170]), 0xFFFF);
    EXPECT_EQ(LoadU32(&b[5188]), 3u);
    EXPECT_EQ(LoadU32(&b[5192]), 1u);
    EXPECT_EQ(b[5250], 1);
    EXPECT_EQ(b[5251], 44);
    EXPECT_EQ(b[5252], 6);
    EXPECT_EQ(LoadU32(&b[5260]), 0xA1B2C3D4u);
    EXPECT_EQ(b[5265], 4);
    EXPECT_EQ(b[5266 + 3], 4);
    EXPECT_EQ(LoadU32(&b[5270]), 0x01020304u);

    HeroRecord back;
    std::string error;
    ASSERT_TRUE(HeroRecordFromBytes(b.data(), b.size(), back, &error)) << error;
    // Comparing the second serialisation with the first covers the bytes that have no check of
    // their own above, provided the writer emits them.
    EXPECT_EQ(HeroRecordToBytes(back), b);
}

TEST(HeroRecords, TheIndexHoldsItsCountAndNamesAndRefusesMoreThan256) {
    HeroIndex index;
    index.count = 2;
    index.entries[0] = "Ann.hro";
    // Entry 255 lies far beyond the count of 2, yet must survive the round trip: the count does
    // not limit which names are written or read. Its 255 characters leave one byte of the 256-byte
    // entry for the terminator.
    index.entries[255] = std::string(255, 'z');
    ByteWriter out;
    WriteHeroIndex(out, index);
    ASSERT_EQ(out.Size(), HeroIndexSize);
    std::vector<uint8_t> b = out.Take();
    EXPECT_EQ(LoadU32(&b[0]), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[4])), "Ann.hro");
    EXPECT_EQ(b[4 + 256 * 255 + 254], 'z');
    ByteReader in(b.data(), b.size(), "data.dat");
    HeroIndex back = ReadHeroIndex(in);
    ASSERT_TRUE(in.Ok()) << in.Error();
    EXPECT_EQ(back.entries[255], index.entries[255]);

    StoreU32(&b[0], 257);
    ByteReader bad(b.data(), b.size(), "data.dat");
    // The returned index is ignored because failure is reported through the reader's own state.
    ReadHeroIndex(bad);
    EXPECT_FALSE(bad.Ok());
    EXPECT_NE(bad.Error().find("'count' at offset 0"), std::string::npos) << bad.Error();
}

// A stored record is refused when a field that indexes a table or a text is out of bounds; the
// error names the field and where it starts.
TEST(HeroRecords, ACheckedRecordRefusesFieldsOutsideTheirTables) {
    struct Case {
        const char* what;
        size_t offset;
        int width;  // 2, 4, or 0 for a run of non-zero bytes of `value` length
        int64_t value;
        const char* field;
    };
    // Slot 2 starts at 528, which gives the offsets expected in the errors: bonus 0 is at 528 + 12
    // = 540 and the kind copy at 528 + 144 = 672.
    const size_t item = 200 + 164 * 2;  // slot 2, in use below
    const Case cases[] = {
        {"race 12", 36, 2, 12, "'race' at offset 36"},
        {"race group 3", 38, 2, 3, "'race group' at offset 38"},
        {"profession 20", 42, 2, 20, "'profession' at offset 42"},
        {"class 4", 44, 2, 4, "'class' at offset 44"},
        {"level 51", 46, 2, 51, "'level' at offset 46"},
        {"negative level", 46, 2, -1, "'level' at offset 46"},
        {"portrait 256", 4976, 2, 256, "'portrait' at offset 4976"},
        {"speciality 116", 4986 + 6, 2, 116, "'speciality slot' at offset 4992"},
        {"spell key 105", 5170 + 2, 2, 105, "'spell key' at offset 5172"},
        {"part type 12", item + 8, 4, 12, "'item part type 2' at offset 536"},
        {"part type 99", item, 4, 99, "'item part type 0' at offset 528"},
        {"bonus 6", item + 12, 4, 6, "'item bonus 0' at offset 540"},
        {"kind 13", item + 28, 4, 13, "'item kind' at offset 556"},
        {"kind copy -1", item + 144, 4, -1, "'item kind copy' at offset 672"},
        {"name unterminated", 8, 0, 20, "'name' at offset 8"},
        {"password unterminated", 5004, 0, 16, "'password' at offset 5004"},
        {"item name unterminated", item + 32, 0, 92, "'item name' at offset 560"},
        {"battlefield unterminated", 3084 + 8, 0, 40, "'fallen battlefield' at offset 3092"},
        {"short record", 5291, -1, 0, "'record'"},
    };
    HeroRecord base = FilledHero();
    // The slot must be in use, because the item fields of an empty slot are not checked and the
    // item cases would then load without error.
    base.items[2].partType = {2, -1, -1};
    base.items[2].bonus = {1, 0, 0};
    base.items[2].slotInUse = 1;
    for (const Case& c : cases) {
        // Each case starts from fresh bytes, so only its own damage can cause the refusal.
        std::vector<uint8_t> b = HeroRecordToBytes(base);
        if (c.width == 2) StoreU16(&b[c.offset], static_cast<uint16_t>(c.value));
        // The cast turns -1 into 0xFFFFFFFF, the stored form of a negative field.
        if (c.width == 4) StoreU32(&b[c.offset], static_cast<uint32_t>(c.value));
        // Filling the whole field leaves no terminator inside it: 20 bytes from offset 8 reach 28,
        // where battles played begins.
        if (c.width == 0) std::fill_n(b.begin() + c.offset, c.value, 'x');
        if (c.width == -1) b.resize(c.offset);
        HeroRecord out;
        std::string error;
        EXPECT_FALSE(HeroRecordFromBytes(b.data(), b.size(), out, &error, "Ann.hro")) << c.what;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.rfind("Ann.hro", 0), 0u) << c.what << ": " << error;
    }
    // An empty slot is not an item: whatever it holds is kept, not checked.
    std::vector<uint8_t> b = HeroRecordToBytes(base);
    // Slot 0 was left empty, so 77 is accepted here. This load also shows that the base record is
    // otherwise valid, so the refusals above come from the damaged fields.
    StoreU32(&b[200 + 0], 77);
    HeroRecord out;
    EXPECT_TRUE(HeroRecordFromBytes(b.data(), b.size(), out, nullptr));
    EXPECT_EQ(out.items[0].partType[0], 77);
}

// A hero stored after a battle, or when it falls, gets its level's experience threshold and at
// least one battle played, and never fewer battles played than won.
TEST(HeroRecords, AStoredHeroHasItsThresholdAndAtLeastItsWonBattlesPlayed) {
    struct Case {
        uint32_t played, won, playedAfter;
    };
    // The stored count is the largest of battles played, battles won and 1: 0 and 0 give 1, 2 and
    // 5 give 5, and 7 with 3 stays 7.
    const Case cases[] = {{0, 0, 1}, {2, 5, 5}, {7, 3, 7}};
    for (const Case& c : cases) {
        HeroRecord hero;
        hero.level = 6;
        hero.experience = 3;
        hero.battlesPlayed = c.played;
        hero.battlesWon = c.won;
        PrepareHeroForStore(hero);
        EXPECT_EQ(hero.battlesPlayed, c.playedAfter) << c.played << " " << c.won;
        EXPECT_EQ(hero.battlesWon, c.won);
        // The earlier 3 is replaced, not added to.
        EXPECT_EQ(hero.experience, 120);  // the threshold of level 6
    }

    // The fallen hero's record is fixed before it is stored.
    herotest::HeroHome home;
    HeroRecord fallen = herotest::MakeHero("Ann");
    fallen.level = 4;
    fallen.battlesWon = 2;
    // The death save takes its hero from this shared record, so it has to be set first.
    GetCurrentHeroRecord() = herotest::HeroArray(fallen);
    SaveHeroOnDeath();
    HeroRecord stored;
    // The corrected hero is read back from the same shared record, so the save must update it in
    // memory as well: level 4 gives 40 experience, and two wins give two battles played.
    const HeroRecordBytes& bytes = GetCurrentHeroRecord();
    ASSERT_TRUE(HeroRecordFromBytes(bytes.data(), bytes.size(), stored, nullptr));
    EXPECT_EQ(stored.experience, 40);
    EXPECT_EQ(stored.battlesPlayed, 2u);
}

}  // namespace
