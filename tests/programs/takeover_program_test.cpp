// A network game that outlives its host, as two people on a local network play it: two copies of
// the game on one machine (each with its own home folder, hero archive and X server, the
// multiplayer log on) meet as in the LAN test. The host picks "Dawn Raid", whose two computer
// sides are allied with the host's side against the guest's lone side, takes slot 0 and sets the
// fastest speed; the guest takes slot 1; both mark ready and the host starts. As soon as the
// battle is drawn the host quits (Alt+Q, Yes). The computer players ran on the host; the guest,
// the session's next host, takes them over, their troops overrun the guest's side, and the guest's
// game ends in the defeat box. Without the takeover their troops stand still and the battle does
// not end.
//
// The two games are separate programs rather than two machines in one test process: the battle
// and its screen, events, outcome, dice and game clock are each a single state of the program.
#include <gtest/gtest.h>

#include <fstream>

#include "sample/scenario/ai_scenarios.h"
#include "tests/programs/lan_machine.h"
#include "tests/programs/program_network.h"

namespace {

using namespace tess_test;

[[maybe_unused]] const bool privateNetwork = UsePrivateNetwork(false);

// The set-up page: the scenario list's third row (Dawn Raid, after the random map and Crowns at
// War) and the speed button.
constexpr int DawnRaidX = 600, DawnRaidY = 75;
constexpr int SpeedX = 540, SpeedY = 428;

// The battle: the victory conditions box's title, the quit question's Yes, the outcome box's text.
constexpr Area VictoryTitleArea{330, 88, 140, 30};
constexpr int QuitYesX = 482, QuitYesY = 303;
constexpr Area OutcomeTextArea{300, 325, 200, 50};

// The golden title font of the battle's boxes.
bool IsGolden(int r, int g, int b) {
    return r > 190 && g > 140 && b < 120;
}

// Dawn Raid is a map of the tests, left out of the skirmish list the sample installs: each copy
// of the game gets it in its install folder, with its title and its description (which the
// victory conditions box shows).
bool AddDawnRaid(const GameFolders& folders) {
    const samplescenario::AIScenarioFile map = samplescenario::DawnRaid();
    std::ofstream file(folders.Install() / "Scenario" / (map.name + ".SCN"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(map.bytes.data()),
               static_cast<std::streamsize>(map.bytes.size()));
    std::ofstream titles(folders.Install() / "English" / "Scenario.cfg", std::ios::app);
    titles << "[SCEN_" << map.name << ".SCN] " << map.title << "\n"
           << "[SCENTEXT00_" << map.name << ".SCN] " << map.description << "\n";
    return file.good() && titles.good();
}

TEST(ProgramTakeover, TheGuestTakesOverTheComputerPlayersWhenTheHostQuitsAndTheBattleEnds) {
    if (!CanRunTwoMachines()) GTEST_SKIP() << "no xdotool or no Xvfb";
    const SessionPortTurn port;  // before the machines: it is let go after they end
    Machine host("Host");
    Machine guest("Guest");
    ASSERT_TRUE(AddDawnRaid(host.folders));
    ASSERT_TRUE(AddDawnRaid(guest.folders));
    ASSERT_TRUE(host.StartToMenu());
    ASSERT_TRUE(guest.StartToMenu());
    ASSERT_TRUE(host.GoToHostOrJoin());
    ASSERT_TRUE(guest.GoToHostOrJoin());

    // The guest asks at the loopback address; the host opens the game; the guest joins it.
    ASSERT_NO_FATAL_FAILURE(MeetAtLoopback(host, guest, "Takeover"));

    // The host picks Dawn Raid (its slots 2 and 3 are the computer's), takes slot 0 and steps
    // the speed from normal to fastest; the guest takes slot 1.
    const uint64_t randomPreview = host.ParkedHash(Preview);
    ASSERT_EQ(host.Click(DawnRaidX, DawnRaidY), 0);
    ASSERT_TRUE(host.WaitFor([&] { return host.ParkedHash(Preview) != randomPreview; }, 15))
        << "no scenario preview\n"
        << host.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_NO_FATAL_FAILURE(TakeSlots(host, guest));
    for (int step = 0; step < 2; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(host.Click(SpeedX, SpeedY), 0);
    }

    // Both mark ready; the host starts.
    ASSERT_NO_FATAL_FAILURE(MarkReadyAndStart(host, guest));
    ASSERT_TRUE(WaitForLogLine(host.folders, *host.game, "The battle's first frame", 90))
        << host.Diagnostics();
    ASSERT_TRUE(WaitForLogLine(guest.folders, *guest.game, "The battle's first frame", 90))
        << guest.Diagnostics();
    const std::string start = guest.MultiplayerLog();
    EXPECT_NE(start.find("Side 2: race 0 colour 2 team 1 level 2 player -1"), std::string::npos)
        << start;
    EXPECT_NE(start.find("Side 3: race 5 colour 3 team 1 level 2 player -1"), std::string::npos)
        << start;

    // The host closes its victory conditions box and quits at once, as a person does with
    // Alt+Q and Yes; its program ends.
    ASSERT_TRUE(host.WaitFor([&] { return host.Count(VictoryTitleArea, IsGolden) > 20; }, 20))
        << "no victory conditions box\n"
        << host.Diagnostics();
    host.Key("Return");
    ASSERT_TRUE(host.WaitFor([&] { return host.Count(VictoryTitleArea, IsGolden) <= 2; }, 10))
        << "the victory conditions box stayed";
    host.Key("alt+q");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_EQ(host.Click(QuitYesX, QuitYesY), 0);
    const std::optional<int> status = host.game->Wait(30);
    ASSERT_TRUE(status.has_value()) << "the host did not quit\n" << host.Diagnostics();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << host.Diagnostics();

    // The guest, left alone with the computer players, is overrun by them.
    guest.Key("Return");
    const bool ended =
        guest.WaitFor([&] { return guest.Count(OutcomeTextArea, IsGolden) > 20; }, 240);
    if (!ended) guest.Screenshot("takeover_guest");
    ASSERT_TRUE(ended) << "the guest's battle did not end\n" << guest.Diagnostics();
    guest.Close();
}

}  // namespace
