// The info box's texts over a small battle world: the selection's names, level and state, the
// local hero, the population room, and the help records of a race's technology.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "battlescreen/panel/info_texts.h"
#include "dialogs/help/help_texts.h"
#include "frame/texts/string_table.h"
#include "frontend/options/options_writer.h"
#include "heroes/archive/hero_archive.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "tests/interface/texts/numbered_string_table.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_block.h"
#include "world/objects/world_object.h"
#include "world/selection/selection.h"
#include "world/sides/side_records.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"

namespace {

using tess::bytes::FourCC;

// Runs the info box's text builders over units, selection, hero and technology state and mostly
// checks the strings they leave in an InfoText. Part of that state is global, so SetUp and
// TearDown both reset it. Strings come from a numbered table in a temporary folder that is the
// current one while a test runs: text n reads "Tn", so an expected "T474" names the string id the
// builder chose. Troop puts named units of a given rank into the world, after the test has added
// their army type.
class InfoTextsOverTheWorld : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("info_texts_world_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "English");
        previous_ = std::filesystem::current_path();
        // The string table and the help file are written by paths relative to the current folder,
        // so the change must come before either is written or loaded.
        std::filesystem::current_path(folder_);
        // These lines repeat ids 26 and 103 after their numbered entries. The tests count on the
        // later line winning, so that the numbers put into the two texts can be read back.
        WriteNumberedStringTable("[0026] Next at %d\n[0103] Room for %d more\n");
        ASSERT_TRUE(LoadStringTable());
        ResetTechRecords();
        ClearOwnedCodes();
        ResetHeroBlocks();
        SetTooltipLevel(2);
    }
    void TearDown() override {
        ClearSelection();
        ResetTechRecords();
        ClearOwnedCodes();
        ResetHeroBlocks();
        FreeHelpCfg();
        FreeStringTable();
        SetTooltipLevel(0);
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    Unit* Troop(const char* name, int rank) {
        Unit* unit = world_.AddUnit("AUNT", LocalSide(), 4 + count_++, 4);
        EXPECT_NE(unit, nullptr);
        unit->record.SetU8(unit_record::CustomValues, 1);
        unit->record.SetName(name);
        unit->record.SetI16(unit_record::Rank, static_cast<int16_t>(rank));
        return unit;
    }
    world_test::WorldBuilder world_;
    int count_ = 0;
    std::filesystem::path folder_, previous_;
};

TEST_F(InfoTextsOverTheWorld, SelectionSlotsLevelAndState) {
    world_.AddArmyType("AUNT", 0);
    Unit* head = Troop("Bran", 2);
    Unit* second = Troop("Ulla", 0);
    for (Unit* u : {head, second}) {
        u->selected = 1;
        LinkIntoSelection(u);
    }
    InfoText info;
    ASSERT_TRUE(BuildInfoAreaInfo(0, 0, info));
    const std::string first = info.line1;
    ASSERT_TRUE(BuildInfoAreaInfo(1, 0, info));
    // The order in which linked units fill the slots is left open; slots 0 and 1 must only show
    // different units.
    EXPECT_TRUE((first == "Bran" && info.line1 == "Ulla") ||
                (first == "Ulla" && info.line1 == "Bran"))
        << first << " / " << info.line1;
    EXPECT_FALSE(BuildInfoAreaInfo(2, 0, info)) << "an empty slot shows nothing";

    // The level is the head's: rank 2 needs 20 for the next.
    WorldObject* leader = GetSelectionHead();
    // Either unit may head the selection, so the expected threshold depends on which does: Bran's
    // rank 2 gives 20, Ulla's rank 0 gives 5.
    const bool bran = static_cast<Unit*>(leader) == head;
    ASSERT_TRUE(BuildInfoAreaInfo(32, 3, info));
    EXPECT_EQ(info.line3, bran ? "Next at 20" : "Next at 5");

    // The state: the condition bits first (4 before 8 before 1 before 2), then disease, poison.
    Unit* h = static_cast<Unit*>(leader);
    // Several rows set more than one cause to fix which wins: 8|1 with disease and poison gives
    // T474, and 4|8 gives T472, so bit 4 beats bit 8. With nothing set the builder returns false
    // and no line is compared.
    struct Case {
        int16_t condition;
        uint8_t diseased, poisoned;
        const char* line1;
    } cases[] = {{0, 0, 0, nullptr}, {8 | 1, 1, 1, "T474"}, {4 | 8, 0, 0, "T472"},
                 {2, 1, 0, "T470"},  {0, 1, 1, "T478"},     {0, 0, 1, "T476"}};
    for (const Case& c : cases) {
        h->record.SetI16(unit_record::Condition, c.condition);
        h->diseased = c.diseased;
        h->poisoned = c.poisoned;
        const bool shown = BuildInfoAreaInfo(32, 6, info);
        EXPECT_EQ(shown, c.line1 != nullptr) << c.condition;
        if (c.line1) EXPECT_EQ(info.line1, c.line1) << c.condition;
    }
}

TEST_F(InfoTextsOverTheWorld, PortraitFollowsTheLocalHerosLife) {
    world_.AddArmyType("AUNT", 0);
    InfoText info;
    ASSERT_TRUE(BuildPortraitAreaInfo(1, 0, info));
    EXPECT_EQ(info.line1, "T33") << "no hero";
    Unit* hero = Troop("Sirian", 0);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    SetSideHeroUnit(LocalSide(), hero, 0);
    ASSERT_TRUE(BuildPortraitAreaInfo(1, 0, info));
    EXPECT_EQ(info.line1, "T11");
    EXPECT_FALSE(BuildPortraitAreaInfo(0, 26, info)) << "a hero without a mastery";
    // The mastery of stat 26 follows the current hero's specialities "Weapons Lore" (38) and
    // "General" (39).
    const HeroRecordBytes kept = GetCurrentHeroRecord();
    // The record lives outside the loop, so the specialities add up: 38 goes into slot 0 on the
    // first pass and 39 into slot 1 on the second. With both held, stat 26 reads "General".
    HeroRecord record;
    for (const auto& [index, line1] :
         {std::pair<int16_t, const char*>{38, "Weapons Lore"}, {39, "General"}}) {
        record.specialities[static_cast<size_t>(index - 38)] = index;
        record.specialityTaken[static_cast<size_t>(index - 38)] = 1;
        const std::vector<uint8_t> bytes = HeroRecordToBytes(record);
        std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
        ASSERT_TRUE(BuildPortraitAreaInfo(0, 26, info)) << line1;
        EXPECT_EQ(info.line1, line1);
    }
    GetCurrentHeroRecord() = kept;
    // The unit is still the side's hero here; hit points of 0 alone bring back the text shown
    // without one.
    hero->record.SetI16(unit_record::HitPoints, 0);
    ASSERT_TRUE(BuildPortraitAreaInfo(1, 0, info));
    EXPECT_EQ(info.line1, "T33") << "a fallen hero";
}

TEST_F(InfoTextsOverTheWorld, BuyingTroopsOffersTheCountedRoom) {
    world_.AddArmyType("AUNT", 0);
    Troop("A", 0);
    Troop("B", 0);
    auto& hooks = GetRegistryHooks();
    const auto keptCost = hooks.unitPopulationCost;
    // With a cost of 1 for each object the two troops take 2 places, so the expected room is plain
    // arithmetic: 0 - 2 is held at 0, and 10 - 2 leaves 8.
    hooks.unitPopulationCost = [](const WorldObject*, int& group, bool& hero) {
        group = 0;
        hero = false;
        return 1;
    };
    // Two units, no keep and no housing: no room (not less than none); the housing upgrade's
    // second level (PHD1) gives 10.
    struct Case {
        const char* owned;
        const char* line2;
        uint16_t gold;
    } cases[] = {{nullptr, "Room for 0 more", 0}, {"PHD1", "Room for 8 more", 200}};
    for (const Case& c : cases) {
        // An appended code stays owned for the following rows, so the row without housing must
        // come first.
        if (c.owned) AppendOwnedCode(LocalSide(), FourCC(c.owned));
        world_.Registry().UpdatePlayerCounts(LocalSide());
        InfoText info;
        ASSERT_TRUE(BuildCommandInfo(20, info, true));
        EXPECT_EQ(info.line2, c.line2);
        EXPECT_EQ(info.amounts[0], c.gold);
    }
    hooks.unitPopulationCost = keptCost;
}

TEST_F(InfoTextsOverTheWorld, HelpRecordsCoverTheRacesTechnology) {
    for (const char* code : {"AHAX", "BHAX", "PHAX"}) RegisterTechCode(FourCC(code));
    const uint32_t none[4] = {};
    // BHAX is given to race 3 before AHAX, against the order of registration, so the list expected
    // below shows that the order of these calls does not matter.
    SetRaceRequirement(3, FourCC("BHAX"), none, 0);
    SetRaceRequirement(3, FourCC("AHAX"), none, 0);
    SetRaceRequirement(11, FourCC("PHAX"), none, 0);
    EXPECT_EQ(GetTechCodesOfRace(3), (std::vector<uint32_t>{FourCC("AHAX"), FourCC("BHAX")}))
        << "in table order";
    EXPECT_TRUE(GetTechCodesOfRace(0).empty());
    EXPECT_EQ(GetTechCodesOfRace(40), std::vector<uint32_t>{FourCC("PHAX")}) << "clamped to 11";

    std::ofstream("English/Help.cfg") << "[BHAX_Name_B] Axe hall\n[BHAX_HKey] x\n";
    EXPECT_EQ(LoadHelpCfg(3), 2);
    char key = 0;
    EXPECT_TRUE(FindHelpRecord(FourCC("BHAX"), key));
    EXPECT_EQ(key, 'x');
}

TEST(SideColour, ComesFromTheSideRecord) {
    SideRecord* record = GetSideRecord(2);
    ASSERT_NE(record, nullptr);
    const uint16_t kept = record->colour;
    record->colour = 5;
    EXPECT_EQ(GetSideColour(2), 5);
    record->colour = kept;
    // Valid sides run from 0 to SideRecordCount - 1; the first value beyond either end gives
    // colour 0.
    EXPECT_EQ(GetSideColour(-1), 0);
    EXPECT_EQ(GetSideColour(SideRecordCount), 0);
}

}  // namespace
