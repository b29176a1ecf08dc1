/*
 * Checks the country list with its locale matching, and the generator that builds names from
 * naming-set files. The country tests load lines from a file or a text, then look entries up by
 * index, code or name; the locale test swaps in fixed system facts. The naming tests write a set
 * file first. Where the rule matters they also fix the random state through NextPercentRoll, so
 * that the following MakeNameFromSet picks a known rule and joins one entry from each section it
 * lists.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <set>
#include <string>

#include "frame/frame_state.h"
#include "frame/system/country_list.h"
#include "frame/system/naming_sets.h"
#include "frame/system/random_numbers.h"
#include "tests/frame/texts/texts_test_util.h"

namespace {

using textstest::WriteFile;

class FrameTextsCountries : public textstest::TextsTest {};

TEST_F(FrameTextsCountries, LoadsCodesAndNamesFromTheLanguageFolder) {
    // The first two characters are the code, the third is skipped and the rest is the name, so
    // "DE-Germany" gives "DE" and "Germany". The "/" line, the empty line and the line of blanks
    // make no entry: seven lines give four.
    WriteFile(Root() / "English" / "Countries.cfg",
              "/ code, separator, name\n"
              "GB United Kingdom\n"
              "\n"
              "   \n"
              "DE-Germany\r\n"
              " X leading blank kept\n"
              "FR France");
    CountryList list;
    list.Load();
    ASSERT_EQ(list.Count(), 4);
    EXPECT_STREQ(list.GetCode(0), "GB");
    EXPECT_STREQ(list.GetName(0), "United Kingdom");
    EXPECT_STREQ(list.GetName(1), "Germany");
    // The leading blank is the code's first character, which leaves "X" as its second.
    EXPECT_STREQ(list.GetCode(2), " X");
    EXPECT_STREQ(list.GetName(3), "France") << "a last line without a line break keeps its name";
    // An index outside the list gives null, on either side.
    EXPECT_EQ(list.GetName(4), nullptr);
    EXPECT_EQ(list.GetName(-1), nullptr);
    EXPECT_EQ(list.GetCode(4), nullptr);
    EXPECT_STREQ(list.FindNameByCode("DE"), "Germany");
    // Codes and names are matched with their letter case.
    EXPECT_EQ(list.FindNameByCode("de"), nullptr);
    EXPECT_EQ(list.FindIndexByCode("FR"), 3);
    EXPECT_EQ(list.FindIndexByName("France"), 3);
    EXPECT_EQ(list.FindIndexByName("france"), -1);
    list.Load();
    EXPECT_EQ(list.Count(), 8) << "a second load appends";
}

TEST_F(FrameTextsCountries, BoundsAndShortLines) {
    std::string text;
    // 310 lines are more than the list takes: the count stops at MaxEntries and the surplus is
    // dropped.
    for (int i = 0; i < 310; ++i)
        text += "C" + std::to_string(i % 10) + " Country " + std::to_string(i) + "\n";
    CountryList list;
    list.LoadText(text);
    EXPECT_EQ(list.Count(), CountryList::MaxEntries);
    EXPECT_STREQ(list.GetName(299), "Country 299");

    CountryList odd;
    // A line may be too short for a name or even for a whole code; it still makes an entry, with
    // an empty name. A long name is cut to 63 characters.
    odd.LoadText("X\nAB\nCD " + std::string(100, 'n') + "\n");
    ASSERT_EQ(odd.Count(), 3);
    EXPECT_STREQ(odd.GetCode(0), "X");
    EXPECT_STREQ(odd.GetName(0), "");
    EXPECT_STREQ(odd.GetName(1), "");
    EXPECT_EQ(std::string(odd.GetName(2)), std::string(63, 'n'));
    // An empty list has no entry 0 and gives null, unlike an entry without a name, which gives "".
    EXPECT_EQ(CountryList().GetName(0), nullptr);
}

TEST_F(FrameTextsCountries, UserCountryFromTheLocaleNames) {
    CountryList list;
    // The French entry is named "FRA", so the third case below can match by the abbreviated name
    // alone.
    list.LoadText("DE Deutschland\nGB United Kingdom\nFR FRA\n");
    EXPECT_EQ(FindUserCountry(list, {"United Kingdom", "Vereinigtes Konigreich", "GBR", "x"}), 1)
        << "the English name counts even when the localised one differs";
    EXPECT_EQ(FindUserCountry(list, {"Germany", "Deutschland", "DEU", "Deutschland"}), 0);
    EXPECT_EQ(FindUserCountry(list, {"France", "", "FRA", ""}), 2);
    // Empty locale names must match nothing.
    EXPECT_EQ(FindUserCountry(list, {"", "", "", ""}), -1);
    EXPECT_EQ(FindUserCountry(list, {"Spain", "Espana", "ESP", "Espana"}), -1);
}

TEST_F(FrameTextsCountries, LocaleTerritoryGivesTheEnglishName) {
    tess::system::FixedSystemFacts facts;
    // The country's own name is looked up by the full locale name, "@euro" included, while the
    // English name follows from the territory "DE".
    facts.localeCountryNames["de_DE@euro"] = "Deutschland";
    GetFrameState().system.facts = &facts;
    struct {
        const char* locale;
        const char* english;
        const char* abbreviated;
        const char* own;
    } cases[] = {{"en_GB.UTF-8", "United Kingdom", "GBR", ""},
                 {"de_DE@euro", "Germany", "DEU", "Deutschland"},
                 {"pt_BR", "Brazil", "BRA", ""},
                 {"C", "", "", ""},
                 {"POSIX", "", "", ""},
                 {"", "", "", ""},
                 {"xx_ZZ.UTF-8", "", "", ""}};
    for (const auto& c : cases) {
        // The frame state holds a pointer to facts, so this change reaches the next call without
        // setting it again.
        facts.localeName = c.locale;
        LocaleCountryNames names = GetUserLocaleCountryNames();
        EXPECT_EQ(names.english, c.english) << c.locale;
        EXPECT_EQ(names.abbreviated, c.abbreviated) << c.locale;
        EXPECT_EQ(names.localised, c.own) << c.locale;
        EXPECT_EQ(names.native, c.own) << c.locale;
    }
}

class FrameTextsNaming : public textstest::TextsTest {
protected:
    std::string Name(const std::string& file) {
        std::string out;
        EXPECT_TRUE(MakeNameFromSet(file, out));
        return out;
    }
    // Makes the next RollDice (1, 100, -1) give `roll`: GeneratorA's next high half decides it.
    void NextPercentRoll(int roll) {
        RandomState& r = GetFrameState().random;
        // Cleared so that no pending reseed replaces the state set below.
        r.gameReseedPending = false;
        // The die is (high half x 100) / 65535 + 1; any high half in range gives the roll.
        uint32_t high = static_cast<uint32_t>((roll * 65535 + 99) / 100);
        // The division above rounds up to the smallest high half that gives the roll. For 50 it is
        // 32768: 3276800 / 65535 is 50, while 32767 would still give 49.
        r.s1 = 0;
        r.s0 = high << 16;
    }
};

TEST_F(FrameTextsNaming, RulesAreCumulativeAndTheLastEndsAt100) {
    // Each section has a single entry, so the percent roll alone decides the name.
    WriteFile(Root() / "NamingSets" / "Test.nam",
              "[RULES]\n50 [A] [B]\n100 [C]\n[A]\nAl\n[B]\nbert\n[C]\nCarl\n");
    // A rule applies to rolls below its limit: 0 to 49 take the first rule and join "Al" and
    // "bert", 50 to 99 take the second.
    for (int roll : {0, 49}) {
        NextPercentRoll(roll);
        EXPECT_EQ(Name("NamingSets\\Test.nam"), "Albert") << roll;
    }
    for (int roll : {50, 99}) {
        NextPercentRoll(roll);
        EXPECT_EQ(Name("NamingSets\\Test.nam"), "Carl") << roll;
    }

    // Rules 30 [A] and 20 [B]: the last rule's 20 becomes 100.
    WriteFile(Root() / "NamingSets" / "Two.nam", "[RULES]\n30 [A]\n20 [B]\n[A]\nA\n[B]\nB\n");
    NextPercentRoll(29);
    EXPECT_EQ(Name("NamingSets\\Two.nam"), "A");
    NextPercentRoll(30);
    EXPECT_EQ(Name("NamingSets\\Two.nam"), "B");
    // Without the raised limit a roll of 99 would fit no rule.
    NextPercentRoll(99);
    EXPECT_EQ(Name("NamingSets\\Two.nam"), "B");
}

TEST_F(FrameTextsNaming, EveryEntryIsReachableAndEmptyLinesAreNot) {
    WriteFile(Root() / "NamingSets" / "Fey.nam", "[RULES]\n10 [P]\n[P]\n\none\n\ntwo\nthree\n\n");
    std::set<std::string> seen;
    // With three entries, 200 draws make it next to impossible to miss one. An empty line that
    // could be drawn would show up as "" in the set.
    for (int i = 0; i < 200; ++i) seen.insert(GenerateName(15));
    EXPECT_EQ(seen, (std::set<std::string>{"one", "two", "three"}));
}

TEST_F(FrameTextsNaming, FailuresGiveSirian) {
    struct {
        const char* file;
        const char* name;
    } cases[] = {
        {nullptr, "Sirian"},                                 // no file
        {"[A]\nx\n", "Sirian"},                              // no [RULES]
        {"[RULES]\nshort\n[A]\nx\n", "Sirian"},              // no usable rule
        {"[RULES]\n100 [A]\n", "Sirian"},                    // the file ends in the rules
        {"[RULES]\n100 [A] [MISSING]\n[A]\nx\n", "Sirian"},  // a missing section
        {"[RULES]\n100 [A]\n[A]\n\n[B]\n", ""},              // an empty section: empty name
    };
    for (const auto& c : cases) {
        // Removes the previous case's file, so that the case without a file really finds none.
        std::filesystem::remove_all(Root() / "NamingSets");
        if (c.file) WriteFile(Root() / "NamingSets" / "Standard.nam", c.file);
        EXPECT_EQ(GenerateName(0), c.name) << (c.file ? c.file : "(none)");
    }
    // Set numbers run from 0 to 15; both neighbours of that range fall back too.
    EXPECT_EQ(GenerateName(16), "Sirian");
    EXPECT_EQ(GenerateName(-1), "Sirian");
}

TEST_F(FrameTextsNaming, LongSectionNamesAndPartsAreBounded) {
    std::string longSection = "[" + std::string(40, 's') + "]";
    // The section name has 42 characters and is cut to 31, which loses the closing bracket. The
    // file's header is written in the cut form so that the lookup meets it.
    std::string cut = longSection.substr(0, 31);
    std::string part(200, 'p');
    WriteFile(Root() / "NamingSets" / "Standard.nam",
              "[RULES]\n100 " + longSection + " [B] [B]\n" + cut + "\nshort\n[B]\n" + part + "\n");
    // "short" and two parts of 200 would make 405 characters; the name stops at 255, which leaves
    // 250 of "p".
    EXPECT_EQ(GenerateName(0), "short" + std::string(250, 'p'));
}

}  // namespace
