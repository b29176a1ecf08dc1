// The computer player page over the loopback network: the level steps, the hero choices that
// each race and class allow, the personality list of the custom AI folder, and what OK and
// Cancel leave on every machine; personality names from a scenario or a peer are kept only when
// they are bare ".ai" names.

#include "frontend/setup/computer_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "frame/frame_state.h"
#include "frontend/setup/scenario_choice.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "heroes/creation/class_tables.h"
#include "heroes/creation/new_hero.h"
#include "platform/bytes/bytes.h"
#include "scenario/files/scenario_setup_readers.h"
#include "tests/frontend/setup_machines.h"

namespace {

TEST(ComputerPage, LevelButtonsStepThroughAutomatic) {
    struct Case {
        int16_t from;
        bool up;
        int16_t to;
    };
    const Case cases[] = {
        {-1, true, 3},
        {-1, false, 50},
        {50, true, -1},
        {3, false, -1},
        {10, true, 11},
        {10, false, 9},
        {49, true, 50},
        {4, false, 3},
        // A level outside 3-50 from a record is automatic before it steps.
        {200, true, 3},
        {1, false, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepComputerHeroLevel(c.from, c.up), c.to) << c.from << (c.up ? " up" : " down");
    }
}

TEST(ComputerPage, ValuesOutsideTheirRangesReadAsAnyAndNameNothing) {
    EXPECT_EQ(HeroRaceOrAny(12), -1);
    EXPECT_EQ(HeroRaceOrAny(-7), -1);
    EXPECT_EQ(HeroClassOrAny(4), -1);
    EXPECT_EQ(HeroProfessionOrAny(20), -1);
    EXPECT_EQ(HeroProfessionOrAny(19), 19);
    EXPECT_EQ(HeroRaceName(32767), "");
    EXPECT_EQ(HeroClassName(-2, 0), "");
    EXPECT_EQ(HeroProfessionName(400, 7), "");
    // The portrait of any race, and of a race from the table.
    EXPECT_EQ(ComputerHeroPortraitFile(-1), "HeroPic2_Panel.bmp");
    EXPECT_EQ(ComputerHeroPortraitFile(99), "HeroPic2_Panel.bmp");
    EXPECT_EQ(ComputerHeroPortraitFile(0), "HeroPic8_Panel.bmp");
    EXPECT_EQ(ComputerHeroPortraitFile(11), "HeroPic28_Panel.bmp");
    EXPECT_TRUE(ComputerHeroClasses(-1).empty());
    EXPECT_TRUE(ComputerHeroProfessions(-1, 0).empty());
}

// Three machines, slot 2 a computer slot everywhere; the host edits it.
class ComputerPageMachines : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            m.On(i, [] {
                GameSetupState& s = GetGameSetupState();
                s.slotKind[2] = SlotComputer;
                s.computerLevel[2] = 3;
                s.slots[2].race = 0;
            });
        }
    }
    ComputerHeroSettings Record(int machine, int slot = 2) {
        return m.Setup(machine).computerHeroes[static_cast<size_t>(slot)];
    }
    // Sends 3037 for slot 2 from a machine with a record whose name field holds `name` as given
    // (32 bytes, so a name without a terminator can be sent).
    void SendRecord(int machine, const std::string& name) {
        m.On(machine, [&] {
            tess::bytes::ByteWriter w;
            w.I16(2);
            for (int k = 0; k < 5; ++k) w.I16(-1);
            std::string field = name;
            field.resize(PersonalityFileFieldSize, '\0');
            w.Bytes(reinterpret_cast<const uint8_t*>(field.data()), field.size());
            SendSetupToAll(SetupComputerHero, w.Take(), true);
        });
        m.Settle();
    }

    SetupMachines m{3};
};

TEST_F(ComputerPageMachines, ClassesAndProfessionsFollowTheChosenRaceAndClass) {
    m.On(0, [] {
        OpenComputerHeroPage(2);
        const ComputerPageState& p = GetGameSetupState().computerPage;
        ASSERT_EQ(p.editedSlot, 2);
        EXPECT_EQ(GetGameSetupState().pageEnabled, 0);
        EXPECT_TRUE(p.classes.empty());  // the record's race is "any"

        OnHeroRaceChosen(1 + 5, 0, 0, 0);  // race 5
        EXPECT_EQ(p.editing[2].race, 5);
        EXPECT_EQ(p.classes, AllowedClasses(5, GetRaceRow(5).group));
        ASSERT_FALSE(p.classes.empty());

        OnHeroClassChosen(1, 0, 0, 0);  // the first allowed class
        EXPECT_EQ(p.editing[2].heroClass, p.classes[0]);
        EXPECT_EQ(p.professions, AllowedProfessions(p.classes[0], 5, GetRaceRow(5).group));
        ASSERT_FALSE(p.professions.empty());
        OnHeroProfessionChosen(static_cast<int32_t>(p.professions.size()), 0, 0, 0);
        EXPECT_EQ(p.editing[2].profession, p.professions.back());

        // A line beyond the menu changes nothing; line 0 is "any" again.
        OnHeroProfessionChosen(static_cast<int32_t>(p.professions.size()) + 1, 0, 0, 0);
        EXPECT_EQ(p.editing[2].profession, p.professions.back());
        OnHeroProfessionChosen(0, 0, 0, 0);
        OnHeroClassChosen(0, 0, 0, 0);
        EXPECT_EQ(p.editing[2].profession, -1);
        EXPECT_EQ(p.editing[2].heroClass, -1);
        ComputerHeroPageCancel();
    });
}

TEST_F(ComputerPageMachines, CancelKeepsEveryRecordAndOkChangesItEverywhere) {
    const ComputerHeroSettings before = Record(1);
    m.On(0, [] {
        OpenComputerHeroPage(2);
        OnHeroRaceChosen(3, 0, 0, 0);
        InterfaceEvent up;
        up.code = ev::Click;
        up.controlId = cpuctl::LevelUp;
        ComputerHeroPageEvent(&up);
        ComputerHeroPageCancel();
        EXPECT_EQ(GetGameSetupState().pageEnabled, 1);
        EXPECT_EQ(GetGameSetupState().computerPage.editedSlot, -1);
    });
    m.Settle();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Record(i), before) << i;

    m.On(0, [] {
        OpenComputerHeroPage(2);
        OnHeroRaceChosen(3, 0, 0, 0);  // race 2
        InterfaceEvent down;
        down.code = ev::Click;
        down.controlId = cpuctl::LevelDown;
        ComputerHeroPageEvent(&down);
        ComputerHeroPageOk();
        EXPECT_EQ(GetGameSetupState().pageEnabled, 1);
    });
    m.Settle();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Record(i).race, 2) << i;
        EXPECT_EQ(Record(i).level, 50) << i;
        EXPECT_EQ(Record(i, 1), before) << i;
    }
}

TEST_F(ComputerPageMachines, OnlyTheHostsBareAiNamesAreKept) {
    SendRecord(0, "Aggressive.ai");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Record(i).personalityFile, "Aggressive.ai") << i;

    // A joined machine's record changes nothing on the machines it reaches, and is counted.
    const uint64_t dropped = m.Dropped(0);
    SendRecord(2, "Builder.ai");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Record(i).personalityFile, "Aggressive.ai") << i;
    EXPECT_EQ(m.Dropped(0), dropped + 1);

    // From the host, a name that could leave the folder or is no personality is cleared.
    for (const std::string& name :
         std::vector<std::string>{"../Aggressive.ai", "..\\x.ai", "/tmp/x.ai", "C:x.ai", "sub/x.ai",
                                  "Aggressive.exe", ".ai", std::string("bad\x01.ai"),
                                  std::string(32, 'x'), std::string(29, 'y') + ".ai"}) {
        SendRecord(0, "Builder.ai");
        SendRecord(0, name);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Record(i).personalityFile, "") << name << " " << i;
    }
    // The longest name that leaves room for its terminator is kept.
    SendRecord(0, std::string(28, 'y') + ".AI");
    EXPECT_EQ(Record(1).personalityFile, std::string(28, 'y') + ".AI");
}

TEST_F(ComputerPageMachines, ARaceChangeOfTheSlotClearsItsPersonalityEverywhere) {
    SendRecord(0, "Builder.ai");
    m.On(0, [] {
        SlotChangeMessage change;
        change.slot = 2;
        change.field = FieldRace;
        change.value = 4;
        change.owner = -1;
        change.computerLevel = -1;
        SendSlotChange(change);
    });
    m.Settle();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.Setup(i).slots[2].race, 4) << i;
        EXPECT_EQ(Record(i).personalityFile, "") << i;
    }
}

TEST(ComputerPage, TheScenarioSlotChunkKeepsOnlyBareAiNames) {
    std::vector<uint8_t> plain(SetupSlotChunkOffset + 8 + SetupSlotRecordsSize, 0);
    std::copy_n("SAIH", 4, plain.begin() + SetupSlotChunkOffset);
    const char* const names[] = {"Builder.ai", "../../x.ai", "x.dll", "", "ok.AI", nullptr};
    for (size_t slot = 0; slot < 6; ++slot) {
        uint8_t* record = plain.data() + SetupSlotChunkOffset + 8 + slot * SetupSlotRecordSize;
        if (names[slot])
            std::copy_n(names[slot], std::strlen(names[slot]), record + 10);
        else
            std::fill_n(record + 10, PersonalityFileFieldSize, uint8_t{'z'});  // unterminated
    }
    std::array<uint8_t, SetupSlotRecordsSize> out{};
    ASSERT_TRUE(ReadScenarioAISettings(plain, out));
    const char* const kept[] = {"Builder.ai", "", "", "", "ok.AI", ""};
    for (size_t slot = 0; slot < 6; ++slot) {
        tess::bytes::ByteReader r(out.data() + slot * SetupSlotRecordSize, SetupSlotRecordSize,
                                  "SAIH");
        ComputerHeroSettings s;
        ASSERT_TRUE(ReadComputerHeroSettings(r, s));
        EXPECT_EQ(s.personalityFile, kept[slot]) << slot;
        EXPECT_EQ(s.race, -1);
        // The unsafe names leave no bytes behind in the field.
        if (*kept[slot] == '\0') {
            const uint8_t* field = out.data() + slot * SetupSlotRecordSize + 10;
            EXPECT_TRUE(std::all_of(field, field + PersonalityFileFieldSize, [](uint8_t b) {
                return b == 0;
            })) << slot;
        }
    }
}

// Personality files in a CustomAI folder of the install folder.
class PersonalityFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tess_personalities_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "CustomAI");
        saved_ = GetFrameState().folders;
        GetFrameState().folders.installFolder = folder_.string();
        GetFrameState().folders.useUserFolders = false;
        Write("zeta.ai", "alpha", -1);
        Write("Beta.ai", "Beta", 3);
        Write("Gamma.ai", "gamma", -1);
        Write("delta.ai", "Delta", -1);
        Write("Other.txt", "Other", -1);
        std::ofstream(folder_ / "CustomAI" / "short.ai") << "too short";
    }
    void TearDown() override {
        GetFrameState().folders = saved_;
        std::filesystem::remove_all(folder_);
    }
    void Write(const std::string& file, const std::string& name, int32_t race) {
        tess::bytes::ByteWriter w;
        for (int k = 0; k < 30; ++k) w.U8(0);
        w.Text(name, 22);
        w.I32(race);
        const std::vector<uint8_t> bytes = w.Take();
        std::ofstream out(folder_ / "CustomAI" / file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<std::string> Names(const std::vector<PersonalityListEntry>& list) {
        std::vector<std::string> names;
        for (const PersonalityListEntry& e : list) names.push_back(e.displayName);
        return names;
    }

    std::filesystem::path folder_;
    UserFolderState saved_;
};

TEST_F(PersonalityFolder, ListsTheSlotsRaceAndAnyRaceSortedIgnoringCase) {
    using V = std::vector<std::string>;
    // A random-race slot (12) lists only the files for any race.
    EXPECT_EQ(Names(ListAIPersonalities(12)), (V{"alpha", "Delta", "gamma"}));
    EXPECT_EQ(Names(ListAIPersonalities(3)), (V{"alpha", "Beta", "Delta", "gamma"}));
    const std::vector<PersonalityListEntry> list = ListAIPersonalities(3);
    EXPECT_EQ(list[0].fileName, "zeta.ai");
    EXPECT_TRUE(AcceptAIPersonalityFile((folder_ / "CustomAI" / "Beta.ai").string(), 3));
    EXPECT_FALSE(AcceptAIPersonalityFile((folder_ / "CustomAI" / "Beta.ai").string(), 4));
    EXPECT_FALSE(AcceptAIPersonalityFile((folder_ / "CustomAI" / "short.ai").string(), 3));
}

// A race change keeps the slot's personality while the file still plays the new race, on the
// host and on a joined machine alike.
TEST_F(PersonalityFolder, ARaceChangeKeepsAPersonalityThatPlaysTheNewRace) {
    struct Case {
        const char* file;
        int16_t race;
        bool kept;
    } const cases[] = {
        {"zeta.ai", 4, true},      // made for any race
        {"zeta.ai", 12, true},     // any race also plays a random race
        {"Beta.ai", 3, true},      // the race it was made for
        {"Beta.ai", 4, false},     // another race
        {"Beta.ai", 12, false},    // a random race may not be its race
        {"missing.ai", 3, false},  // no such file here
    };
    SetupMachines m(2);
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i) {
            m.On(i, [&] {
                GameSetupState& s = GetGameSetupState();
                s.slotKind[2] = SlotComputer;
                s.slots[2].race = 0;
                s.computerHeroes[2].personalityFile = c.file;
            });
        }
        m.On(0, [&] {
            SlotChangeMessage change;
            change.slot = 2;
            change.field = FieldRace;
            change.value = c.race;
            change.owner = -1;
            change.computerLevel = -1;
            SendSlotChange(change);
        });
        m.Settle();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(m.Setup(i).slots[2].race, c.race) << c.file << " " << i;
            EXPECT_EQ(m.Setup(i).computerHeroes[2].personalityFile, c.kept ? c.file : "")
                << c.file << " to race " << c.race << " on machine " << i;
        }
    }
}

TEST_F(PersonalityFolder, TheListOpensOnTheExactNameAndOkTakesTheRow) {
    SetupMachines m(1);
    m.On(0, [] {
        GameSetupState& s = GetGameSetupState();
        s.slotKind[1] = SlotComputer;
        s.slots[1].race = 12;
        s.computerHeroes[1].personalityFile = "Gamma.ai";
        OpenComputerHeroPage(1);
        OpenPersonalityList();
        ComputerPageState& p = s.computerPage;
        EXPECT_EQ(p.callbackEnabled, 0);
        EXPECT_EQ(p.personalityRow, 3);  // default, alpha, Delta, gamma

        // The comparison is exact: another spelling opens on the default row.
        PersonalityListCancel();
        EXPECT_EQ(p.callbackEnabled, 1);
        p.editing[1].personalityFile = "gamma.ai";
        OpenPersonalityList();
        EXPECT_EQ(p.personalityRow, 0);
        PersonalityListOk(2);
        EXPECT_EQ(p.editing[1].personalityFile, "delta.ai");
        EXPECT_TRUE(p.personalities.empty());
        OpenPersonalityList();
        PersonalityListOk(0);
        EXPECT_EQ(p.editing[1].personalityFile, "");
        ComputerHeroPageCancel();
        EXPECT_EQ(s.computerHeroes[1].personalityFile, "Gamma.ai");
    });
}

// Choosing the random map gives every computer slot, on every machine, the personality file that
// the content's text names, when the custom AI folder holds it for any race; otherwise the
// default personality, whatever the slots held before.
TEST_F(PersonalityFolder, TheRandomMapGivesEverySlotTheContentsPersonality) {
    struct Case {
        const char* named;
        const char* given;
    } const cases[] = {
        {"zeta.ai", "zeta.ai"},  // made for any race
        {"Beta.ai", ""},         // made for one race only: a random map's slots may be others
        {"missing.ai", ""},      // not in the folder
        {"short.ai", ""},        // no personality header
        {"", ""},                // the content names none
    };
    auto& texts = GetFrameState().stringTable.texts;
    const std::map<int32_t, std::string> savedTexts = texts;
    for (const Case& c : cases) {
        texts[StringRandomMapPersonality] = c.named;
        SetupMachines m(2);
        for (int i = 0; i < 2; ++i) {
            m.On(i, [] {
                for (ComputerHeroSettings& hero : GetComputerHeroSettings()) {
                    hero = ComputerHeroSettings{};
                    hero.personalityFile = "Gamma.ai";
                }
            });
        }
        ScenarioProposal p;
        p.title = RandomProposalTitle;
        m.On(0, [&] { SendSetupToAll(SetupScenarioAgreed, WriteScenarioProposal(p), true, true); });
        m.Settle();
        for (int i = 0; i < 2; ++i) {
            for (const ComputerHeroSettings& hero : m.Setup(i).computerHeroes)
                EXPECT_EQ(hero.personalityFile, c.given) << c.named << " on machine " << i;
        }
    }
    texts = savedTexts;
}

}  // namespace
