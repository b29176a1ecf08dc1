// The new-hero services: the record a creation starts from, the race and portrait tables, and
// both ways of finishing a hero, stored through the hero archive or announced in a game set-up.
#include <gtest/gtest.h>

#include "frontend/menu/main_menu.h"
#include "tests/heroes/creation/creation_fixture.h"

using frametest::ReadBytes;
using namespace herotest;

namespace {

// Joins two bytes, low byte first, and reads the result as signed, so FF FF comes back as -1. The
// caller must keep at + 1 inside the vector.
int16_t Word(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

class NewHeroServices : public HeroPageTest {
protected:
    // Reloads the roster before copying the names, so the roster entries a test reads afterwards
    // come from the same load. Entries past index.count are left out.
    std::vector<std::string> StoredIndexNames() {
        LoadHeroRoster();
        const HeroIndex& index = GetHeroesState().indexCopy;
        return {index.entries.begin(), index.entries.begin() + index.count};
    }
    // Begins a new record before giving it the race, so a second call in one test starts over. The
    // hero is returned by value, and a test may edit it freely.
    HeroRecord Fresh(int16_t race) {
        InitNewHero();
        SetNewHeroRace(race);
        HeroRecord r;
        return GetNewHero(r);
    }
};

TEST_F(NewHeroServices, ARaceGivesItsAttributesAndTheSkillsSummedFromThem) {
    const HeroRecord fey = Fresh(9);
    EXPECT_EQ(fey.level, 1);
    EXPECT_EQ(fey.raceGroup, 0);
    const int16_t attributes[] = {2, 6, 6, 6};
    for (int a = 0; a < 4; ++a) {
        const HeroValue& v = fey.attributes[static_cast<size_t>(a)];
        EXPECT_EQ(v.current, attributes[a]);
        EXPECT_EQ(v.copy, attributes[a]);
        EXPECT_EQ(v.base, attributes[a]);
    }
    // Each expected skill is a sum of two attribute values from above: 4 is 2 + 2, 8 is 2 + 6 and
    // 12 is 6 + 6.
    const int16_t skills[] = {4, 8, 12, 12, 12, 12, 12, 8, 8, 12};
    for (size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(fey.skills[k].current, skills[k]) << k;
        EXPECT_EQ(fey.skills[k].base, skills[k]) << k;
    }
    EXPECT_EQ(Fresh(11).raceGroup, 2);

    std::array<uint16_t, PortraitRowSize> row{};
    int count = 0;
    GetRacePortraits(7, row, count);
    ASSERT_EQ(count, 6);
    EXPECT_EQ(std::vector<uint16_t>(row.begin(), row.begin() + 6),
              (std::vector<uint16_t>{20, 38, 9, 12, 11, 13}));
    EXPECT_EQ(row[6], 0);
}

TEST_F(NewHeroServices, AFreshRecordHoldsTheDefaultsAtTheirOffsets) {
    // Set before InitNewHero, because the new record takes the value over; it is looked for at
    // offset 5198 below.
    GetProgramOptions().options.resolution = 1;
    InitNewHero();
    HeroRecord r;
    const std::vector<uint8_t> b = HeroRecordToBytes(GetNewHero(r));
    EXPECT_EQ(b[0], 2);
    for (size_t at : {36u, 38u, 40u, 42u, 44u, 194u, 196u, 198u, 4986u, 5000u, 5170u, 5184u})
        EXPECT_EQ(Word(b, at), -1) << at;
    // Item slots start at byte 200 and lie 164 bytes apart, with the checked word 148 bytes in:
    // slot 0 is read at 348, slot 1 at 512.
    for (int slot = 0; slot < HeroItemSlotCount; ++slot)
        EXPECT_EQ(Word(b, 200 + 164 * slot + 148), -1) << "item slot " << slot;
    EXPECT_EQ(Word(b, 4976), 21);
    EXPECT_EQ(b[5192], 1);
    EXPECT_EQ(b[5196], 1);
    EXPECT_EQ(Word(b, 5198), 1);  // the options' resolution word
    EXPECT_EQ(b[5200], 1);
    EXPECT_EQ(b[5265], 4);
    for (size_t at = 5266; at < 5270; ++at) EXPECT_GE(b[at], 1) << at;
    // Everything the defaults do not name is zero, the retinue included.
    EXPECT_EQ(Word(b, 2028 + 4), 0);
    EXPECT_EQ(b[8], 0);
}

TEST_F(NewHeroServices, AFinishedHeroIsStoredSafeNamedWithItsIndexEntry) {
    struct Case {
        const char* typed;
        uint16_t mode;
        const char* stored;
        const char* world;
    };
    // The colon is stored as an underscore, and mode 2 gives the hero the campaign world's name
    // where mode 0 leaves it empty.
    const Case cases[] = {{"Ann:Lee", 0, "Ann_Lee", ""}, {"Bea", 2, "Bea", CampaignWorldName}};
    std::vector<std::string> listed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        HeroRecord hero = Fresh(3);
        // Values a new hero must not bring along: finishing puts the level back to 1 and the wins
        // to 0, and empties the retinue slot.
        hero.level = 7;
        hero.battlesWon = 4;
        hero.retinue[0].inUse = 1;
        EXPECT_EQ(FinishNewHero(hero, c.typed, "secret", c.mode), FinishResult::Stored)
            << GetHeroesState().lastArchiveError;
        // The list grows with the cases, so the second pass also proves that storing Bea kept the
        // entry of Ann_Lee ahead of hers.
        listed.push_back(std::string(c.stored) + ".hro");
        EXPECT_EQ(StoredIndexNames(), listed);
        const HeroRecord& stored = GetHeroesState().roster.back().record;
        EXPECT_EQ(stored.name, c.stored);
        EXPECT_EQ(stored.worldName, c.world);
        EXPECT_EQ(stored.password, "secret");
        EXPECT_EQ(stored.level, 1);
        EXPECT_EQ(stored.battlesWon, 0u);
        EXPECT_EQ(stored.retinue[0].inUse, 0);
        EXPECT_EQ(stored.retinue[0].killerType, -1);
        EXPECT_EQ(stored.retinueName, GroupText(168, 0));
        EXPECT_EQ(GetCurrentHeroRecord()[HeroNameOffset], static_cast<uint8_t>(c.stored[0]));
    }
}

TEST_F(NewHeroServices, AListedNameWhoseMemberIsMissingKeepsTheIndexAsItIs) {
    // The index names two heroes but the archive holds no member for either, so Gone does not
    // count as taken. Storing it uses the existing entry instead of adding a second, and the
    // roster then loads one hero.
    WriteHeroArchive({"Gone.hro", "Cy.hro"}, {});
    HeroRecord hero = Fresh(0);
    ASSERT_EQ(FinishNewHero(hero, "Gone", "", 0), FinishResult::Stored)
        << GetHeroesState().lastArchiveError;
    EXPECT_EQ(StoredIndexNames(), (std::vector<std::string>{"Gone.hro", "Cy.hro"}));
    EXPECT_EQ(GetHeroesState().roster.size(), 1u);
}

TEST_F(NewHeroServices, ATakenNameOrAFailingStoreWritesNothing) {
    HeroRecord first = Fresh(0);
    ASSERT_EQ(FinishNewHero(first, "Ann", "", 0), FinishResult::Stored);
    const std::vector<uint8_t> before = ReadBytes("HeroData.rsq");
    const HeroRecordBytes current = GetCurrentHeroRecord();
    // Differs from the stored Ann in case alone, which is enough for the name to be taken.
    HeroRecord again = Fresh(1);
    EXPECT_EQ(FinishNewHero(again, "ANN", "", 0), FinishResult::NameTaken);
    EXPECT_EQ(ReadBytes("HeroData.rsq"), before);

    // A damaged index (count beyond the table) refuses the store; the archive stays as it was
    // and the current hero is not replaced.
    WriteHeroArchive({"Ann.hro"}, {{"Ann.hro", HeroBytes(MakeHero("Ann"))}}, 300);
    const std::vector<uint8_t> damagedBytes = ReadBytes("HeroData.rsq");
    HeroRecord other = Fresh(2);
    EXPECT_EQ(FinishNewHero(other, "Bea", "", 0), FinishResult::StoreFailed);
    EXPECT_EQ(ReadBytes("HeroData.rsq"), damagedBytes);
    EXPECT_EQ(GetCurrentHeroRecord(), current);
}

TEST_F(NewHeroServices, TheSetUpPathAnnouncesTheHeroAndWritesNothing) {
    const std::vector<uint8_t> before = ReadBytes("HeroData.rsq");
    HeroRecord hero = Fresh(4);
    hero.level = 5;
    FinishSetupHero(hero, "Tor");
    EXPECT_EQ(hero.name, "Tor");
    EXPECT_EQ(hero.level, 1);
    EXPECT_EQ(ReadBytes("HeroData.rsq"), before);
    EXPECT_FALSE(std::filesystem::exists("HERODATA"));

    const std::array<uint8_t, 24> message = HeroAnnouncement("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3);
    // Building the string stops at the first zero byte, so this also proves that the 26 letters
    // were cut to 19 with a terminator in byte 19.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(message.data())), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(message[20], 3);
    EXPECT_EQ(message[21], 0);
    EXPECT_EQ(message[22], 1);
}

}  // namespace
