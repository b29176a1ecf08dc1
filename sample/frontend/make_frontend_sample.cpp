// Writes the front end's texts into the install folder: the credits "English\Credits.txt", the
// loading screen's quotes "English\Quotes.txt", the help texts "English\Help.cfg", and a second
// soundtrack description in "Music" (it plays the first one's tracks) so that the options screen
// has two to offer.
//
// Usage: make_frontend_sample <install folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files/files.h"
#include "sample/gamedata/sample_races.h"

namespace {

// Columns 0-7 name the line's kind for the people who edit the file; "HEAD" at columns 8-11 makes
// a heading. What follows the TAB is shown; a backslash breaks the line.
constexpr const char* CreditsText =
    "CREDITS HEAD\tVornhalt Tessarund II\n"
    "CREDITS LINE\tA strategy game of the sample content\n"
    "CREDITS LINE\t\n"
    "CREDITS HEAD\tDesign\n"
    "CREDITS NAME\tIlsa Varn\n"
    "CREDITS NAME\tOdo Bramwell\n"
    "CREDITS HEAD\tPictures and sounds\n"
    "CREDITS NAME\tDrawn and played\\.by the sample builder\n"
    "CREDITS HEAD\tThanks\n"
    "CREDITS NAME\tEveryone who played\n";

constexpr const char* QuotesText =
    "/ Quotes of the loading screen: [QUOTE_nnn_l], quote number from 000, line 0 or 1.\n"
    "[QUOTE_000_0] A wall of stone keeps out the rain;\n"
    "[QUOTE_000_1] a wall of shields keeps out the rest.\n"
    "[QUOTE_001_0] Gold is counted twice: when it is mined,\n"
    "[QUOTE_001_1] and when it is missed.\n"
    "[QUOTE_002_0] The slowest army still arrives.\n"
    "[QUOTE_002_1] - a saying of the marsh folk\n";

// Object help lines ([code_LinN], shown in the battle's info box) and command help records
// ([code_Name], [code_Desc], [code_Requ], [code_HKey], each with an optional race letter).
constexpr const char* HelpText =
    "/ Help texts of objects and commands.\n"
    "[ACSH_Lin1] Catapult: hurls stones at walls and towers from afar.\n"
    "[ACSH_Lin2] Slow to move and weak up close; keep it behind the lines.\n"
    "[AADR_Lin1] Archer: shoots at the nearest enemy in range.\n"
    "[BBOX_Lin1] Barracks: trains foot soldiers.\n"
    "[ACSH_Name] Catapult\n"
    "[ACSH_Desc] Hurls stones at buildings from a long way off\n"
    "[ACSH_Requ] Needs a workshop\n"
    "[ACSH_HKey] c\n"
    "[AADR_Name] Archer\n"
    "[AADR_Name_D] Dwarf crossbowman\n"
    "[AADR_Desc] Shoots arrows at enemies in range\n"
    "[AADR_HKey] a\n"
    "[BBOX_Name] Barracks\n"
    "[BBOX_Desc] Trains foot soldiers\n"
    "[BBOX_HKey] b\n"
    "[BWG0_Name] Gold mine\n"
    "[BWG0_Desc] Gold for the treasury\n"
    // The names the building dialog shows for what the sample races build and train.
    "[BKHX_Name] Human Keep\n"
    "[BKHX_Desc] Trains peasants and houses ten\n"
    "[BRHG_Name] Human Gold Works\n"
    "[BRHG_Desc] Gold for the treasury\n"
    "[BBHX_Name] Human Barracks\n"
    "[BBHX_Desc] Trains swordsmen, archers and knights\n"
    "[BWTC_Name] Human Temple\n"
    "[BWTC_Desc] Shoots at enemies near it and blesses the troops\n"
    "[BWTP_Name] Watch Tower\n"
    "[BWTP_Desc] Shoots at enemies near it and shelters four troops\n"
    "[BKOX_Name] Orc Keep\n"
    "[BKOX_Desc] Trains peons and houses ten\n"
    "[BROG_Name] Orc Gold Pit\n"
    "[BROG_Desc] Gold for the treasury\n"
    "[BWTO_Name] Orc Shrine\n"
    "[BWTO_Desc] Shoots at enemies near it and blesses the troops\n"
    "[AHPX_Name] Peasant\n"
    "[AHPX_Desc] Gathers gold and puts up buildings\n"
    "[AHSX_Name] Swordsman\n"
    "[AHSX_Desc] Fights up close\n"
    "[AHAX_Name] Archer\n"
    "[AHAX_Desc] Shoots arrows at enemies in range\n"
    "[AHKX_Name] Knight\n"
    "[AHKX_Desc] Rides down enemies up close\n"
    "[AHKX_Requ] Needs a temple\n"
    "[ATHX_Name] Watchtower\n"
    "[ATHX_Desc] Shoots at enemies that come near\n"
    "[PHM1_Name] Blessing\n"
    "[PHM1_Desc] Strengthens the troops\n"
    "[AOPX_Name] Peon\n"
    "[AOPX_Desc] Gathers gold and puts up buildings\n"
    "[AOWX_Name] Warrior\n"
    "[AOWX_Desc] Fights up close\n"
    "[AOCX_Name] Spear Thrower\n"
    "[AOCX_Desc] Throws spears at enemies in range\n"
    "[AOMX_Name] Marauder\n"
    "[AOMX_Desc] Rides down enemies up close\n"
    "[AOMX_Requ] Needs a shrine\n"
    "[ATOX_Name] Orc Tower\n"
    "[ATOX_Desc] Shoots at enemies that come near\n"
    "[POM1_Name] Blessing\n"
    "[POM1_Desc] Strengthens the troops\n";
// The other races' records follow (samplegamedata::RaceHelpText).

constexpr const char* SecondSoundtrack =
    "[SOUNDTRACK]\n"
    "Title=Soundtrack: Quiet Hours\n"
    "File=Quiet.ini\n"
    "Directory=Music\\\n"
    "Tracks=2\n"
    "Format=Ambient%d.mp3\n"
    "Intro=Ambient2.mp3\n"
    "Victory=Victory.mp3\n"
    "Defeat=Defeat.mp3\n";

bool Write(const std::filesystem::path& path, const std::string& text) {
    return tess::files::WriteFileAtomically(path.string(), text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_frontend_sample <install folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::filesystem::create_directories(root / "English");
    std::filesystem::create_directories(root / "Music");
    bool ok = Write(root / "English" / "Credits.txt", CreditsText);
    ok = Write(root / "English" / "Quotes.txt", QuotesText) && ok;
    const std::string help = HelpText + samplegamedata::RaceHelpText();
    ok = Write(root / "English" / "Help.cfg", help + samplegamedata::ObjectHelpLines(help)) && ok;
    ok = Write(root / "Music" / "Quiet.ini", SecondSoundtrack) && ok;
    if (!ok) {
        std::fprintf(stderr, "make_frontend_sample: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
