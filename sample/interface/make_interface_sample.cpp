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

// Screen 0 (the main menu) has one plain entry and one that points at the screen's top.
constexpr const char* ScreenHelpText =
    "/ Help texts of the screens: [SCREENnn_TEXTmm], a plain text, \"<>x\" and a text that\n"
    "/ points, or \"<xxx,yyy>\" and a text with an arrow to (xxx, yyy).\n"
    "[CLICKTOCONTINUE] Click to continue\n"
    "[SCREEN00_TEXT00] <400,100> The title of the screen is up here\n"
    "[SCREEN00_TEXT01] Choose what to play from the buttons\n";

constexpr const char* TutorialCfgText =
    "/ Tutorial page texts by page name, used when the page has no text file in Data.\n"
    "[Welcome_TEXT] Welcome to the battle. Select your units with the left button.\n"
    "[TrialWelcome_TEXT] Hold the field for one minute. Send a unit to the crossing west of "
    "your keep.\n"
    "[TrialCrossing_TEXT] Your scouts have reached the crossing. The road lies open.\n";

constexpr const char* TutorialPageText =
    "Your builders gather gold and stone. Click a builder, then a gold mine, to start.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_interface_sample <install folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::filesystem::create_directories(root / "English");
    std::filesystem::create_directories(root / "Data");
    const rsf::File file = SampleInterface();
    const std::vector<uint8_t> bytes = rsf::WriteInterfaceFile(file);
    const std::string texts = rsf::WriteInterfaceTexts(file);
    bool ok = tess::files::WriteFileAtomically((root / "Vor4Int.rsf").string(), bytes.data(),
                                               bytes.size());
    ok = tess::files::WriteFileAtomically((root / "English" / "RSFStrings.txt").string(),
                                          texts.data(), texts.size()) &&
         ok;
    const auto writeText = [](const std::filesystem::path& path, const std::string& text) {
        return tess::files::WriteFileAtomically(path.string(), text.data(), text.size());
    };
    ok = writeText(root / "English" / "ScreenHelp.txt", ScreenHelpText) && ok;
    std::string tutorialCfg = TutorialCfgText;
    for (const samplescenario::TutorialPage& page : samplescenario::TutorialPages)
        tutorialCfg += "[" + std::string(page.name) + "_TEXT] " + page.text + "\n";
    ok = writeText(root / "English" / "Tutorial.cfg", tutorialCfg) && ok;
    ok = writeText(root / "English" / "Skills.cfg", SampleSkillsText()) && ok;
    ok = writeText(root / "English" / "Spells.txt", SampleSpellsText()) && ok;
    ok = writeText(root / "Data" / "Gathering.txt", TutorialPageText) && ok;
    ok = writeText(root / "English" / "orv.cfg", SampleOnlineTexts()) && ok;
    ok = writeText(root / "English" / "Items.txt", SampleItemNamesText()) && ok;
    if (!ok) {
        std::fprintf(stderr, "make_interface_sample: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
