// The class and profession pages: which classes and professions a hero is offered, what the pages
// show while browsing, and what accepting does to the hero and to the stored hero files.
#include <gtest/gtest.h>

#include "heroes/creation/class_page.h"
#include "heroes/creation/class_tables.h"
#include "heroes/creation/profession_page.h"
#include "heroes/sheet/talent_table.h"
#include "tests/heroes/creation/creation_fixture.h"

using namespace herotest;
using namespace herocontrol;
using frametest::ReadBytes;

namespace {

// InitNewHero and SetNewHeroRace work on the shared newHero, so each call starts that record over.
// The result is a copy: the name and whatever a test changes later stay out of the creation state.
HeroRecord HeroOf(int16_t race, const std::string& name = "Hal") {
    InitNewHero();
    SetNewHeroRace(race);
    HeroRecord r = GetHeroCreationState().newHero;
    r.name = name;
    return r;
}

TEST(HeroClassTables, RacesAndClassesDecideWhatIsOffered) {
    struct Case {
        int16_t race;
        int16_t heroClass;
        std::vector<int16_t> classes;
        std::vector<int16_t> professions;
    };
    const Case cases[] = {
        {2, 0, {0, 2}, {8, 19}},           // undead: warrior and wizard
        {9, 2, {1, 2, 3}, {0, 2, 4, 18}},  // fey: no warrior
        {1, 3, {0, 1, 3}, {14}},           // dwarf priest: runemaster only
        {5, 1, {0, 1, 3}, {11, 12}},       // orc thief
        {0, 2, {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 18}},
    };
    // The expected lists are compared in order as well as content, because the pages step through
    // them in that order and open on the first entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.race);
        const int16_t group = GetRaceRow(c.race).group;
        EXPECT_EQ(AllowedClasses(c.race, group), c.classes);
        EXPECT_EQ(AllowedProfessions(c.heroClass, c.race, group), c.professions);
    }
    // Races run from 0 to 11, so 12 is one past the end. The lookup must answer with an empty
    // list, not read beyond its table.
    EXPECT_TRUE(AllowedClasses(12, -1).empty()) << "a damaged record";
    // Entries of the race come first (0, 1, 2), then four of the profession (36 to 39 for
    // profession 8). Profession 0 further down gives the same three followed by 76 to 79.
    EXPECT_EQ(MatchingSpecialities(0, 8), (std::vector<int16_t>{0, 1, 2, 36, 37, 38, 39}));
    EXPECT_EQ(GetSpecialityRecord(115).name, "Ice Grandmastery");
    EXPECT_EQ(GetSpecialityRecord(115).effect, GrandmasteryEffect);
}

class ClassChoicePage : public HeroPageTest {
protected:
    // Calls the page handler directly and does not go through the interface system, so a control's
    // disabled state does not filter the event. The instance tells apart controls that share one
    // id, such as the labels.
    void Send(uint32_t code, int32_t control, int32_t instance = 0) {
        InterfaceEvent e = Event(code, control, instance);
        ClassPageHandler(&e);
    }
};

TEST_F(ClassChoicePage, AHumanWarriorGainsTheBonusAndIsStoredAtLevelTwo) {
    HeroRecord hero = HeroOf(0);
    // The hero has to be in the archive before the page opens, since accepting with 0 as the
    // second argument updates the stored hero. The roster must still hold one entry afterwards.
    ASSERT_TRUE(StoreNewHero(HeroArray(hero)));
    OpenClassChoice(hero, 0);
    ASSERT_TRUE(Ui().IsWindowOpen(ClassPageWindow));
    EXPECT_EQ(PagePictureFile(), "Warrior.bmp");
    // Instances 0 to 4 show the class bonus and 5 to 9 the resulting values, row by row: "+1"
    // belongs to 6 (5 + 1) and "+0" to 5. The fifth row is blank for a warrior and is filled only
    // for a caster.
    const char* shown[] = {"+1", "+0", "+0", "+0", "", "6", "5", "5", "5", ""};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Text(ClassPageWindow, 12050, i), shown[i]) << i;
    EXPECT_EQ(State(ClassPageWindow, Back), state::Disabled);

    Send(ev::Click, Next);
    EXPECT_EQ(PagePictureFile(), "Thief.bmp");
    Send(ev::Click, Next);
    EXPECT_EQ(Text(ClassPageWindow, 12050, 4), "+5") << "the casters' extra row";
    Send(ev::Hover, classcontrol::Label, 5);
    EXPECT_EQ(Text(ClassPageWindow, InfoLine), GroupText(257, 0));
    // Two wheel steps lead back from the third class to the warrior. The values checked below
    // therefore also show that browsing left nothing of the other classes in the hero.
    Send(ev::WheelForward, -1);
    Send(ev::WheelForward, -1);
    Send(ev::Click, Accept);
    EXPECT_FALSE(Ui().IsWindowOpen(ClassPageWindow));

    // Reloading makes the checks read what was written to disk, not what the page still holds in
    // memory.
    LoadHeroRoster();
    ASSERT_EQ(GetHeroesState().roster.size(), 1u);
    const HeroRecord& stored = GetHeroesState().roster[0].record;
    EXPECT_EQ(stored.level, 2);
    EXPECT_EQ(stored.heroClass, 0);
    // The bonus is in the current value only: 5 + 1 = 6, while copy and base keep 5.
    EXPECT_EQ(stored.attributes[0].current, 6);
    EXPECT_EQ(stored.attributes[0].copy, 5);
    EXPECT_EQ(stored.attributes[0].base, 5);
    EXPECT_EQ(stored.skills[0].base, 12);
    EXPECT_EQ(stored.skills[1].current, 11);
    // The current hero is kept as raw bytes, hence the offset. It must carry the new level too, or
    // it would disagree with the archive.
    EXPECT_EQ(GetCurrentHeroRecord()[hero_offset::Level], 2);
}

TEST_F(ClassChoicePage, InAGameSetUpAcceptLeadsToTheProfessionsAndWritesNothing) {
    // Taken before the page opens, so the comparison at the end covers opening, accepting and the
    // change to the next page.
    const std::vector<uint8_t> before = ReadBytes("HeroData.rsq");
    OpenClassChoice(HeroOf(5), 1);
    Send(ev::Click, Accept);
    EXPECT_FALSE(Ui().IsWindowOpen(ClassPageWindow));
    ASSERT_TRUE(Ui().IsWindowOpen(ProfessionPageWindow));
    EXPECT_EQ(GetProfessionPageState().hero.level, 2);
    // Race 5 is offered classes 0, 1 and 3; accepting without browsing takes class 0, which leaves
    // profession 8 alone.
    EXPECT_EQ(GetProfessionPageState().professions, (std::vector<int16_t>{8}));
    EXPECT_EQ(ReadBytes("HeroData.rsq"), before);
}

class ProfessionChoicePage : public HeroPageTest {
protected:
    void Send(uint32_t code, int32_t control) {
        InterfaceEvent e = Event(code, control);
        ProfessionPageHandler(&e);
    }
    // Stands in for an accepted class page: it sets class and level 2 but adds no class bonus, so
    // the attribute checks see only what the profession changes.
    HeroRecord Classed(int16_t race, int16_t heroClass) {
        HeroRecord r = HeroOf(race);
        r.heroClass = heroClass;
        r.level = 2;
        return r;
    }
};

TEST_F(ProfessionChoicePage, BrowsingStartsEachProfessionFromTheHeroAsItCame) {
    OpenProfessionChoice(Classed(5, 1), 1);  // orc thief: professions 11 and 12
    ProfessionPageState& s = GetProfessionPageState();
    EXPECT_EQ(PagePictureFile(), "Thiefs.bmp");
    EXPECT_EQ(s.hero.attributes[1].current, 6);
    Send(ev::Click, Next);
    EXPECT_EQ(s.hero.profession, 12);
    EXPECT_EQ(State(ProfessionPageWindow, Next), state::Disabled);
    EXPECT_EQ(State(ProfessionPageWindow, Previous), state::Normal);
    // If bonuses piled up, attribute 1 would still be 6 here. Each step starts from the incoming
    // hero: profession 11 gives 6 and 6, profession 12 gives 7 and 5, and stepping back gives 6
    // and 6 again.
    EXPECT_EQ(s.hero.attributes[0].current, 7);
    EXPECT_EQ(s.hero.attributes[1].current, 5);
    Send(ev::WheelForward, -1);
    EXPECT_EQ(s.hero.profession, 11);
    EXPECT_EQ(s.hero.attributes[0].current, 6);
    EXPECT_EQ(s.hero.attributes[1].current, 6);
    EXPECT_EQ(s.hero.skills[2].current, 12);
}

TEST_F(ProfessionChoicePage, TheDescriptionComesFromTheSkillsFileOfTheLanguageFolder) {
    std::filesystem::create_directories("English");
    // The number in the tag is the profession, padded to three digits. The second text is a single
    // word of 600 letters, so it meets both the length limit and the line limit of 63 without a
    // blank to wrap at.
    const std::string text = std::string("[CLASS_TEXT_011] Quick hands\n[CLASS_TEXT_012] ") +
                             std::string(600, 'w') + "\n";
    frametest::WriteBytes("English/Skills.cfg", frametest::Bytes(text.begin(), text.end()));
    OpenProfessionChoice(Classed(5, 1), 1);
    EXPECT_EQ(Text(ProfessionPageWindow, 12049, 0), "Quick hands");
    EXPECT_EQ(Text(ProfessionPageWindow, 12049, 1), "");
    Send(ev::Click, Next);
    // A text longer than 511 characters is cut; the one long word stands cut on its own line.
    EXPECT_EQ(Text(ProfessionPageWindow, 12049, 0), std::string(63, 'w'));
    // The file goes while the page is open. Stepping back to profession 11 must read it again and
    // find nothing, not show "Quick hands" from before.
    std::filesystem::remove("English/Skills.cfg");
    Send(ev::WheelForward, -1);
    EXPECT_EQ(Text(ProfessionPageWindow, 12049, 0), "") << "no file: an empty description";
}

TEST_F(ProfessionChoicePage, AcceptingFixesSchoolsFirstSpellsLevelAndSpecialities) {
    HeroRecord archmage = Classed(0, 2);
    archmage.profession = 0;
    for (size_t k = 0; k < 10; ++k) archmage.schools[k] = {3, 3, 3};
    ApplyProfessionChoice(archmage);
    EXPECT_EQ(archmage.level, 3);
    // knownSpells is one flat list with ten entries per school, so k * 10 is the first spell of
    // school k. Entry 1, the second spell of school 0, must stay unknown.
    for (size_t k = 0; k < 10; ++k) EXPECT_EQ(archmage.knownSpells[k * 10], 1) << k;
    EXPECT_EQ(archmage.knownSpells[1], 0);
    // Three race entries and four profession entries fill seven of the eight slots; the unused
    // last slot holds -1.
    EXPECT_EQ(std::vector<int16_t>(archmage.specialities.begin(), archmage.specialities.end()),
              (std::vector<int16_t>{0, 1, 2, 76, 77, 78, 79, -1}));

    // After a battle the accepted hero is stored in the user folder's hero archive.
    HeroRecord warrior = Classed(0, 0);
    ASSERT_TRUE(StoreNewHero(HeroArray(warrior)));
    OpenProfessionChoice(warrior, 0);
    Send(ev::Click, Accept);
    EXPECT_FALSE(Ui().IsWindowOpen(ProfessionPageWindow));
    LoadHeroRoster();
    ASSERT_EQ(GetHeroesState().roster.size(), 1u);
    // Profession 8 is the first one offered to a human warrior, and the level rises by one from
    // the 2 that Classed set.
    EXPECT_EQ(GetHeroesState().roster[0].record.profession, 8);
    EXPECT_EQ(GetHeroesState().roster[0].record.level, 3);
    EXPECT_EQ(GetHeroesState().roster[0].record.schools[0].current, 0);

    // A new hero goes on without writing anything.
    const std::vector<uint8_t> before = ReadBytes("HeroData.rsq");
    OpenProfessionChoice(Classed(0, 0), 1);
    Send(ev::Click, Accept);
    EXPECT_FALSE(Ui().IsWindowOpen(ProfessionPageWindow));
    EXPECT_EQ(ReadBytes("HeroData.rsq"), before);
}

TEST_F(ProfessionChoicePage, ADamagedRecordWithNoProfessionCannotBeAccepted) {
    HeroRecord damaged = Classed(0, 0);
    // The race is changed after the record is built, so class 0 stays although race 9 is not
    // offered it.
    damaged.race = 9;  // a fey warrior: the class allows no profession the race may take
    OpenProfessionChoice(damaged, 0);
    EXPECT_TRUE(GetProfessionPageState().professions.empty());
    EXPECT_EQ(State(ProfessionPageWindow, Accept), state::Disabled);
    // The direct call reaches the handler despite the disabled button, so the handler itself has
    // to refuse an empty profession list.
    Send(ev::Click, Accept);
    EXPECT_TRUE(Ui().IsWindowOpen(ProfessionPageWindow));
}

}  // namespace
