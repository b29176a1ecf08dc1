// The file and scenario lists over the sample scenarios and a user folder of the test's own:
// the scan word's filters, titles and sort, names listed once, names too long to keep, and the
// description lines.

#include "scenario/list/scenario_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sample/scenario/ai_scenarios.h"
#include "sample/scenario/sample_scenarios.h"
#include "tests/scenario/battle_fixture.h"

namespace {

class ScenarioListing : public battletest::BattleTest {
protected:
    void AddUserScenario(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(UserScenario(name).parent_path());
        WriteBytes(UserScenario(name), bytes);
    }
    static std::vector<std::string> Titles(const ScenarioList& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetTitle(i));
        return out;
    }
};

// The sample's list holds the maps a player is offered; the tests' four-side map with its lone
// keep ("Dawn Raid") is not among them.
TEST_F(ScenarioListing, TheScanWordFiltersBySizeAndPlayersAndSortsByTitle) {
    ScenarioList list;
    ASSERT_TRUE(list.Scan(0x0200));
    EXPECT_EQ(Titles(list),
              (std::vector<std::string>{"Crowns at War", "Greenfield", "Last Keep", "Long Valley",
                                        "Six Crowns", "Three Fords", "Trial", "Two Banners"}));
    ASSERT_TRUE(list.Scan(0x0202));  // 128 wide
    EXPECT_EQ(Titles(list), std::vector<std::string>{"Three Fords"});
    ASSERT_TRUE(list.Scan(0x0210 | 0x0100));  // exactly 2 or 6 players
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"Crowns at War", "Greenfield", "Last Keep",
                                                      "Six Crowns", "Trial", "Two Banners"}));
    EXPECT_EQ(list.FindTitle("six crowns"), 3);
    EXPECT_EQ(list.FindName("SIXCROWNS.scn"), 3);
    EXPECT_EQ(list.GetPath(-1), "");
    EXPECT_EQ(list.GetPath(list.Count()), "");
    EXPECT_NE(list.GetPath(1).find("Greenfield.SCN"), std::string::npos);
    EXPECT_EQ(list.GetTitle(list.Count()), "");
}

TEST_F(ScenarioListing, ANameInTwoFoldersIsListedOnceAndOverlongNamesAreLeftOut) {
    const auto greenfield = samplescenario::BuildScenarioFile(samplescenario::Scenarios()[0]);
    AddUserScenario("Greenfield", greenfield);
    const std::string longName(36, 'L');  // 40 characters with ".SCN"
    AddUserScenario(longName, greenfield);
    ScenarioList list;
    ASSERT_TRUE(list.Scan(0));
    const int samples = static_cast<int>(samplescenario::Scenarios().size() +
                                         samplescenario::AIScenarioFiles().size());
    EXPECT_EQ(list.Count(), samples);
    FileList files;
    ASSERT_TRUE(files.Scan(FolderScenarios, "*.SCN", nullptr, 0));
    EXPECT_EQ(files.Count(), samples + 1);  // the samples and the user's Greenfield
    EXPECT_NE(Log().find(longName + ".SCN is left out"), std::string::npos);
}

// A map made in the editor is shown by the title its maker typed, which the editor keeps in the
// header, and still found by its file's name; a map without one shows its file's name.
TEST_F(ScenarioListing, AnEditorMapIsShownByItsOwnTitle) {
    auto bytes = samplescenario::BuildScenarioFile(samplescenario::Scenarios()[0]);
    ASSERT_GT(bytes.size(), 300u);
    auto titled = [&](const std::string& title) {
        std::vector<uint8_t> out = bytes;
        std::fill(out.begin() + 84, out.begin() + 284, 0);
        std::copy(title.begin(), title.end(), out.begin() + 84);
        return out;
    };
    AddUserScenario("twocamps", titled("Two Camps"));
    AddUserScenario("twocamps2", titled("Two Camps"));
    AddUserScenario("untitled", titled(""));
    ScenarioList list;
    ASSERT_TRUE(list.Scan(0x0200));
    // Of two maps of one title, one shows it and the other its file's name: the rows read apart.
    const std::string first = list.GetShownTitle(list.FindTitle("twocamps"));
    const std::string second = list.GetShownTitle(list.FindTitle("twocamps2"));
    EXPECT_TRUE((first == "Two Camps" && second == "twocamps2") ||
                (first == "twocamps" && second == "Two Camps"))
        << first << " / " << second;
    EXPECT_EQ(list.GetShownTitle(list.FindTitle("untitled")), "untitled");
    // A map the language's texts name keeps that name.
    EXPECT_EQ(list.GetShownTitle(list.FindTitle("Long Valley")), "Long Valley");
}

TEST_F(ScenarioListing, DescriptionsComeFromTheTextBesideOrFromScenarioCfg) {
    std::vector<std::string> lines;
    ASSERT_TRUE(LoadScenarioDescription("Scenario\\Greenfield.SCN", lines));
    EXPECT_EQ(lines, std::vector<std::string>{samplescenario::Scenarios()[0].description});
    // An empty text beside the scenario means no description, whatever Scenario.cfg holds.
    const auto greenfield = samplescenario::BuildScenarioFile(samplescenario::Scenarios()[0]);
    AddUserScenario("Greenfield", greenfield);
    const std::string userPath = GetScenarioFolder(1) + "\\Greenfield.SCN";
    WriteFile(tess::files::ResolvePath(GetScenarioFolder(1) + "\\Greenfield.txt"), "");
    EXPECT_FALSE(LoadScenarioDescription(userPath, lines));
    WriteFile(tess::files::ResolvePath(GetScenarioFolder(1) + "\\Greenfield.txt"),
              "First line\r\nSecond\n");
    ASSERT_TRUE(LoadScenarioDescription(userPath, lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"First line", "Second"}));

    std::string out;
    EXPECT_TRUE(CfgFindKeyLine("/ comment\n\n[scen_a.SCN] Title A\r\n", "[SCEN_A.scn]", out, 40));
    EXPECT_EQ(out, "Title A");
    EXPECT_TRUE(CfgFindKeyLine("[K] abc\n", "[K]", out, 1));
    EXPECT_EQ(out, "a");
    EXPECT_FALSE(CfgFindKeyLine("[K] abc\n", "[L]", out, 10));
    EXPECT_EQ(out, "");
}

}  // namespace
