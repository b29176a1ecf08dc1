// Writes the sample interface file "Vor4Int.rsf" into the install folder, its texts
// "RSFStrings.txt", the online texts "orv.cfg", the screen help "ScreenHelp.txt", the tutorial
// texts "Tutorial.cfg", the spell book's texts "Spells.txt" and the editor's item names
// "Items.txt" into the language folder "English", and a tutorial page into "Data".
//
// Usage: make_interface_sample <install folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files/files.h"
#include "sample/interface/sample_interface.h"
#include "sample/scenario/tutorial_scenario.h"

namespace {

// Every screen that opens its help has texts: the main menu one plain entry and one that
// points at the screen's top, the others plain entries.
constexpr const char* ScreenHelpText =
    "/ Help texts of the screens: [SCREENnn_TEXTmm], a plain text, \"<>x\" and a text that\n"
    "/ points, or \"<xxx,yyy>\" and a text with an arrow to (xxx, yyy).\n"
    "[CLICKTOCONTINUE] Click to continue\n"
    "[SCREEN00_TEXT00] <400,100> The title of the screen is up here\n"
    "[SCREEN00_TEXT01] Choose what to play from the buttons\n"
    "[SCREEN01_TEXT00] Pick a hero from the list to lead your army\n"
    "[SCREEN01_TEXT01] New hero makes a hero of your own; Load brings one from a file\n"
    "[SCREEN02_TEXT00] Choose your hero's race\n"
    "[SCREEN02_TEXT01] Each race has its own units, buildings and strengths\n"
    "[SCREEN03_TEXT00] Give your hero a name and choose a portrait\n"
    "[SCREEN04_TEXT00] Choose the profession your hero follows\n"
    "[SCREEN04_TEXT01] A profession decides which skills and spells the hero learns\n"
    "[SCREEN05_TEXT00] Choose a speciality: the hero is best at it\n"
    "[SCREEN06_TEXT00] Spend the points your hero has earned on its abilities\n"
    "[SCREEN06_TEXT01] Accept keeps the choices; Cancel leaves the hero as it was\n"
    "[SCREEN07_TEXT00] Choose the next battle of the campaign on the map\n"
    "[SCREEN07_TEXT01] A finished battle stays marked on the map\n"
    "[SCREEN08_TEXT00] Spend your army points on the units that go with your hero\n"
    "[SCREEN09_TEXT00] Choose the units that follow your hero to the next battle\n"
    "[SCREEN09_TEXT01] A unit left out stays behind\n"
    "[SCREEN10_TEXT00] Choose your side, race and colour for the battle\n"
    "[SCREEN10_TEXT01] Start begins the battle with the players shown\n"
    "[SCREEN11_TEXT00] Host a game or join one that another player hosts\n"
    "[SCREEN11_TEXT01] The players who joined are listed with their sides\n"
    "[SCREEN12_TEXT00] Here rest the heroes who fell in battle\n"
    "[SCREEN13_TEXT00] How each side fared in the battle\n"
    "[SCREEN13_TEXT01] Accept goes on\n"
    "[SCREEN14_TEXT00] The battle is over\n"
    "[SCREEN14_TEXT01] Statistics shows how each side fared\n";

// The fixed head of Tutorial.cfg; main appends one line per entry of TutorialPages behind it, so
// this text has to end with a line break. Adjacent literals join without a break: the TrialWelcome
// entry spans two literals but is a single line in the file.
constexpr const char* TutorialCfgText =
    "/ Tutorial page texts by page name, used when the page has no text file in Data.\n"
    "[Welcome_TEXT] Welcome to the battle. Select your units with the left button.\n"
    "[TrialWelcome_TEXT] Hold the field for one minute. Send a unit to the crossing west of "
    "your keep.\n"
    "[TrialCrossing_TEXT] Your scouts have reached the crossing. The road lies open.\n";

// Goes to Data/Gathering.txt without a [name_TEXT] key, since here the file itself stands for one
// page.
constexpr const char* TutorialPageText =
    "Your builders gather gold and stone. Click a builder, then a gold mine, to start.\n";

}  // namespace

int main(int argc, char** argv) {
    // The exit code tells the caller what went wrong: 2 for a wrong argument count, 1 for a write
    // that failed, 0 when the files are written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_interface_sample <install folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // Creates missing parents too, so the install folder itself need not exist yet, and a folder
    // that is already there is no error. Both folders must exist before the writes below.
    std::filesystem::create_directories(root / "English");
    std::filesystem::create_directories(root / "Data");
    // The binary file and its texts are made from the same File value, so the text counts in the
    // group records agree with the numbered lines of RSFStrings.txt.
    const rsf::File file = SampleInterface();
    const std::vector<uint8_t> bytes = rsf::WriteInterfaceFile(file);
    const std::string texts = rsf::WriteInterfaceTexts(file);
    bool ok = tess::files::WriteFileAtomically((root / "Vor4Int.rsf").string(), bytes.data(),
                                               bytes.size());
    // The write stands left of "&& ok" on purpose. With ok first, one failed write would skip the
    // ones after it; this way the remaining files are still tried and a single failure keeps ok
    // false to the end.
    ok = tess::files::WriteFileAtomically((root / "English" / "RSFStrings.txt").string(),
                                          texts.data(), texts.size()) &&
         ok;
    // Taking the text as a std::string gives its size without the closing zero of a literal, so
    // the file ends with the text's last character.
    const auto writeText = [](const std::filesystem::path& path, const std::string& text) {
        return tess::files::WriteFileAtomically(path.string(), text.data(), text.size());
    };
    ok = writeText(root / "English" / "ScreenHelp.txt", ScreenHelpText) && ok;
    std::string tutorialCfg = TutorialCfgText;
    // A page named "Crossing" becomes the line "[Crossing_TEXT] " followed by its text, the same
    // form as the fixed entries above.
    for (const samplescenario::TutorialPage& page : samplescenario::TutorialPages)
        tutorialCfg += "[" + std::string(page.name) + "_TEXT] " + page.text + "\n";
    ok = writeText(root / "English" / "Tutorial.cfg", tutorialCfg) && ok;
    ok = writeText(root / "English" / "Skills.cfg", SampleSkillsText()) && ok;
    ok = writeText(root / "English" / "Spells.txt", SampleSpellsText()) && ok;
    ok = writeText(root / "Data" / "Gathering.txt", TutorialPageText) && ok;
    // Both online texts share one file, the store's directly behind the others with nothing put
    // between them.
    ok = writeText(root / "English" / "orv.cfg",
                   std::string(SampleOnlineTexts()) + SampleOnlineStoreTexts()) &&
         ok;
    ok = writeText(root / "English" / "Countries.cfg", SampleCountries()) && ok;
    ok = writeText(root / "English" / "Items.txt", SampleItemNamesText()) && ok;
    // Files written before a failure stay in place. The message names the install folder, not the
    // file that failed.
    if (!ok) {
        std::fprintf(stderr, "make_interface_sample: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
