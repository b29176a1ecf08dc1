// Item.cfg and Names.cfg: treasure columns and sets, the indexed and keyed name tables, and
// keys that address nothing.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/bytes/bytes.h"
#include "tests/world/types/type_tables_fixture.h"
#include "world/types/display_names.h"
#include "world/types/item_tables.h"

namespace {
using tess::bytes::FourCC;

// Checks the item table read from a member of System.rsq and the name tables read from
// English/Names.cfg. Both loaders fill tables shared by the whole program, and the accessors read
// them, so a load has to come first. A later load replaces what an earlier one left, even when it
// fails. Keys and numbers that address no entry are logged and skipped while the load goes on.
class WorldTypesItems : public tablestest::TypeTablesTest {};

TEST_F(WorldTypesItems, TreasureColumnsAndSets) {
    // The third treasure column is two characters wide; "07" and "1 " test a leading zero and a
    // missing second digit. Of the five [SETS] lines only the first two address an entry.
    WriteArchive(
        "System.rsq",
        {{"Item.cfg", Bytes("[TREASURES]\n    1 2 15 3 Ring of Embers\n    4 5 07 6 B\n"
                            "    0 0 99 9 C\n    9 x 1  1 Short\n"
                            "[SETS]\n0 0   Ember regalia\n1 5   Last entry\n1 6   Past the set\n"
                            "9 0   Past the table\nnot a set\n[END]\n")}});
    // The result is the number of treasures, so 0 also serves as the sign of failure further down.
    ASSERT_EQ(LoadItemCfg(), 4);
    EXPECT_EQ(GetTreasureColumn1(0), 1);
    EXPECT_EQ(GetTreasureColumn2(0), 2);
    EXPECT_EQ(GetTreasureColumn3(0), 15);
    EXPECT_EQ(GetTreasureColumn4(0), 3);
    EXPECT_EQ(GetTypeTablesState().items.treasures[0].name, "Ring of Embers");
    EXPECT_EQ(GetTreasureColumn3(2), 99);
    // Every three consecutive treasures form one set.
    EXPECT_EQ(GetTreasureColumn5(2), 0);
    EXPECT_EQ(GetTreasureColumn5(3), 1);
    // A column without a digit is reported and counts 0.
    EXPECT_EQ(GetTreasureColumn2(3), 0);
    // Tens and units are read one by one, so "1 " is 1 * 10 + 0 = 10 and not 1.
    EXPECT_EQ(GetTreasureColumn3(3), 10);
    // Index 4 is one past the last treasure and gives 0.
    EXPECT_EQ(GetTreasureColumn1(4), 0);

    const std::vector<std::string>& sets = GetTypeTablesState().items.setTexts;
    // Lines that turn out to address nothing are counted too: 5 lines * 6 = 30.
    ASSERT_EQ(sets.size(), 30u);  // room for six entries per [SETS] line
    EXPECT_EQ(sets[0], "Ember regalia");
    // The place is set * 6 + entry, here 1 * 6 + 5 = 11.
    EXPECT_EQ(sets[11], "Last entry");
    // "1 6" would land on 12, the first entry of set 2, so an entry number above 5 is refused
    // instead of spilling over.
    EXPECT_EQ(sets[12], "");
    const std::string log = Log();
    EXPECT_NE(log.find("Item.cfg: [TREASURES] line 4: column 6 holds no digit"), std::string::npos);
    EXPECT_NE(log.find("Item.cfg: [SETS] line 3: the set and entry numbers address no entry"),
              std::string::npos);
    EXPECT_NE(log.find("Item.cfg: [SETS] line 4: the set and entry numbers"), std::string::npos);
    EXPECT_NE(log.find("Item.cfg: [SETS] line 5: the set and entry numbers"), std::string::npos);

    // The end of the file inside a section, and a missing member, fail the load.
    WriteArchive("System.rsq",
                 {{"Item.cfg", Bytes("[TREASURES]\n    1 2 15 3 A\n[SETS]\n0 0 A\n")}});
    EXPECT_EQ(LoadItemCfg(), 0);
    // The four treasures of the first load are gone; a failed load does not keep the old table.
    EXPECT_EQ(GetTreasureCount(), 0);
    WriteArchive("System.rsq", {{"Army.cfg", Bytes("[ARMIES]\n")}});
    EXPECT_EQ(LoadItemCfg(), 0);
    EXPECT_NE(Log().find("Item.cfg: \"System.rsq\" has no member \"Item.cfg\""), std::string::npos)
        << Log();
}

class WorldTypesNames : public tablestest::TypeTablesTest {
protected:
    void Load(const std::string& text) {
        WriteFile("English/Names.cfg", text);
        ASSERT_EQ(LoadNamesCfg(), 1);
    }
};

TEST_F(WorldTypesNames, IndexedTables) {
    std::string text = "/ names\n";
    for (int i = 0; i < 10; ++i)
        text += "[ARMY_NAME00" + std::to_string(i) + "] Army " + std::to_string(i) + "\n";
    // Only five of the ten armies get an abbreviation, which leaves gaps to look up below.
    for (int i = 0; i < 5; ++i)
        text += "[ARMY_ABBR00" + std::to_string(i) + "] A" + std::to_string(i) + "\n";
    text +=
        "[ARMY_ABBR012] Beyond the names\n"
        "[HERO_NAME000] " +
        std::string(80, 'h') +
        "\n"
        "[HERO_NAME007] Numbered past its kind\n"
        "[BLDG_NAME000] Keep\n[BLDG_HEAD000] Houses\n[FEAT_NAME000] Oak\n[ARMY_HEAD000] Men\n"
        "[ITEM_SET000_000] Ember regalia\n[ITEM_SET000_008] Ninth\n[ITEM_SET001_002] Frost\n"
        "[ITEM_SET000_009] Past the set\n";
    Load(text);
    EXPECT_STREQ(GetArmyName(9), "Army 9");
    // Outside the table, on either side, the result is null. Inside it a key that was not given
    // yields an empty string, so callers can tell the two apart.
    EXPECT_EQ(GetArmyName(10), nullptr);
    EXPECT_EQ(GetArmyName(-1), nullptr);
    // The abbreviations are sized by the army names: a key not given is empty.
    EXPECT_STREQ(GetArmyAbbreviation(4), "A4");
    EXPECT_STREQ(GetArmyAbbreviation(7), "");
    EXPECT_EQ(GetArmyAbbreviation(10), nullptr);
    // The 80 letters are cut to 63.
    EXPECT_EQ(std::strlen(GetHeroName(0)), 63u);
    // Two hero keys: the table has two entries, and the key numbered 7 addresses neither.
    EXPECT_STREQ(GetHeroName(1), "");
    EXPECT_EQ(GetHeroName(2), nullptr);
    EXPECT_STREQ(GetBuildingName(0), "Keep");
    EXPECT_STREQ(GetBuildingHeadingName(0), "Houses");
    EXPECT_STREQ(GetFeatureName(0), "Oak");
    EXPECT_STREQ(GetArmyHeadingName(0), "Men");
    EXPECT_STREQ(GetItemSetText(0, 0), "Ember regalia");
    EXPECT_STREQ(GetItemSetText(0, 8), "Ninth");
    EXPECT_STREQ(GetItemSetText(1, 2), "Frost");
    // A set has nine entries, 0 to 8, so key 000_009 is dropped and logged.
    EXPECT_EQ(GetItemSetText(0, 9), nullptr);
    EXPECT_EQ(GetItemSetText(4, 0), nullptr);
    // Item sets through the item table's names: set i / 3 entry i % 3, and entry + 3.
    EXPECT_STREQ(GetItemSetName(5), "Frost");
    // Entry 5 is read at 5 + 3 = 8, the last one of the set; entry 6 would be 9 and gives null.
    EXPECT_STREQ(GetItemSetEntryName(0, 5), "Ninth");
    EXPECT_EQ(GetItemSetEntryName(0, 6), nullptr);
    const std::string log = Log();
    EXPECT_NE(log.find("Names.cfg: the key of \"[ARMY_ABBR012] Beyond the names\" is not below"),
              std::string::npos);
    EXPECT_NE(log.find("[HERO_NAME007]"), std::string::npos);
    EXPECT_NE(log.find("[ITEM_SET000_009]"), std::string::npos);
}

TEST_F(WorldTypesNames, KeyedTables) {
    Load(
        "[EVENT_WINS] The battle is won.\n[EVENT_LOSE] The battle is lost.\n"
        "[CAI_Defensive] Guards its lands\n[CAI_Aggressive] Attacks early\n"
        "[CUAI_DESC_Scout] Dropped: no name before it\n"
        "[CUAI_NAME_Guard] Guard\n[CUAI_DESC_guard] Stays at its post\n");
    // An event is found by the four letters after "EVENT_", taken as one code or as single
    // characters.
    EXPECT_STREQ(FindEventText(FourCC("WINS")), "The battle is won.");
    EXPECT_STREQ(FindEventTextByChars('W', 'I', 'N', 'S'), "The battle is won.");
    // An unknown code gives the last event's text.
    EXPECT_STREQ(FindEventText(FourCC("NONE")), "The battle is lost.");
    // Letter case does not matter. The blank after the bracket stays in the text here, while event
    // texts come without it.
    EXPECT_STREQ(FindCustomAiText("aggressive"), " Attacks early");
    // Unlike the event lookup, this one has no fallback text, so callers must expect null.
    EXPECT_EQ(FindCustomAiText("Timid"), nullptr);
    EXPECT_STREQ(FindCustomUnitAIName("GUARD"), " Guard");
    // The description joins the name before it although the two keys differ in case.
    EXPECT_STREQ(FindCustomUnitAIDescription("Guard"), " Stays at its post");
    // A description without a name is dropped and does not create an entry of its own.
    EXPECT_EQ(FindCustomUnitAIName("Scout"), nullptr);
    EXPECT_NE(Log().find("Names.cfg: the description of \"Scout\" has no unit AI name before it"),
              std::string::npos);

    Load("[ARMY_NAME000] Only names\n");
    // With no events loaded there is no last text to fall back on, and those of the previous load
    // are gone.
    EXPECT_EQ(FindEventText(FourCC("WINS")), nullptr);
    std::filesystem::remove("English/Names.cfg");
    EXPECT_EQ(LoadNamesCfg(), 0);
    // A missing file also empties the tables: the name loaded just before is no longer there.
    EXPECT_EQ(GetArmyName(0), nullptr);
}

}  // namespace
