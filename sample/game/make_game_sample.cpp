// Writes the start-up content of the strategy game into an install folder: the eight archives
// that start-up opens, the string table "English\GAME.TXT", the settings file "Data\Game.ini"
// the battle's key map "English\KeyMap.txt", the empty hero archive "Data\Data.rsq" (a new player
// starts with hero creation) and the naming sets "NamingSets\*.nam".
//
// Usage: make_game_sample <install folder>
//
// The archives are written field by field in the ".rsq" format: a 28-byte header (the magic text
// in a 20-byte field, the member count, the file size), 532-byte directory entries and the member
// data. Each start-up archive holds one short text member that names it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes/bytes.h"
#include "sample/game/campaign_strings.h"
#include "sample/game/online_lobby_strings.h"

namespace {

namespace fs = std::filesystem;
using tess::bytes::ByteWriter;

constexpr size_t HeaderSize = 28;
constexpr size_t MagicFieldSize = 20;
constexpr size_t DirEntrySize = 532;
constexpr size_t NameFieldSize = 256;

struct Member {
    std::string name;
    std::vector<uint8_t> data;
};

// XOR of the data taken as little-endian 32-bit words, a short last word zero-filled at its top.
uint32_t MemberChecksum(const std::vector<uint8_t>& data) {
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); ++i) sum ^= static_cast<uint32_t>(data[i]) << (8 * (i % 4));
    return sum;
}

std::vector<uint8_t> BuildArchive(const std::vector<Member>& members) {
    size_t offset = HeaderSize + members.size() * DirEntrySize;
    size_t total = offset;
    for (const Member& m : members) total += m.data.size();

    ByteWriter out;
    out.Text("rsq File 1.00", MagicFieldSize);
    out.U32(static_cast<uint32_t>(members.size()));
    out.U32(static_cast<uint32_t>(total));
    for (const Member& m : members) {
        out.Text(m.name, NameFieldSize);
        out.Text(m.name, NameFieldSize);  // the source path it was added from
        out.U32(static_cast<uint32_t>(offset));
        out.U32(static_cast<uint32_t>(m.data.size()));
        out.U32(0);  // value
        out.U32(MemberChecksum(m.data));
        out.U8(0);  // not verified on opening
        out.U8(0);  // not scrambled
        out.Zeros(2);
        offset += m.data.size();
    }
    for (const Member& m : members) out.Bytes(m.data.data(), m.data.size());
    return out.Take();
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // Written beside the target and renamed, so a build never leaves half a file behind.
    const fs::path temp = path.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "make_game_sample: cannot write %s\n", temp.string().c_str());
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        std::fprintf(stderr, "make_game_sample: cannot write %s: %s\n", path.string().c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

// The string table: line 1 the count, then "[nnnn] text" lines. Every text that start-up and its
// fatal errors show is here.
std::string StringTable() {
    const std::pair<int, const char*> texts[] = {
        {451, "Vornhalt Tessarund II cannot start"},
        {452,
         "The archive %s could not be opened. Please check that the game is installed "
         "completely."},
        {453, "The sound system could not be created."},
        {454,
         "The sound output could not be opened. Start the game with NOSOUND to play "
         "without sound."},
        {455, "The graphics system could not be started."},
        {456,
         "The interface could not be started: its file Vor4Int.rsf is missing or "
         "damaged."},
        // A refused construction on the message line.
        {990, "The ground there does not take a building."},
        {991, "Something stands in the way there."},
        {992, "You cannot build where you cannot see."},
        {993, "Not enough gold to build that."},
        {994, "Not enough metal to build that."},
        {995, "Not enough crystal to build that."},
        {996, "Not enough stone to build that."},
        {997, "That building needs another one first."},
        {998, "The builder cannot reach that place."},
        // A refused training, product or gift on the message line.
        {970, "No room for another unit: it waits for room, or Stop pays it back."},
        {971, "Not enough gold."},
        {972, "Not enough metal."},
        {973, "Not enough crystal."},
        {974, "Not enough stone."},
        {975, "That needs another building or research first."},
        {976, "You have that already."},
        {977, "That is being made already."},
        {978, "Choose an amount, a resource and a player first."},
        {486, "Screen resolution too low"},
        {487, "Vornhalt Tessarund II needs a screen at least 800 pixels wide."},
        {488, "Please choose a higher resolution and start the game again."},
        // The editor's load dialog.
        {485, "Delete the chosen scenario?"},
        {835, "The fonts could not be loaded: the file Font.ini is missing or damaged."},
        // The options screen: no 3D sound provider, the announcer's voices.
        {257, "No 3D sound"},
        {851, "Announcer: female voice"},
        {852, "Announcer: male voice"},
        // The battle's dialogs.
        {294, "None"},
        {304, "Game saved"},
        {305, "The game could not be saved"},
        {306, "Load game"},
        {307, "Save game"},
        {308, "Leave the battle"},
        {312, "Leave battle"},
        {313, "Do you really want to"},
        {314, "leave this battle?"},
        {316, "Game menu"},
        {317, "Pause"},
        {318, "Resume"},
        {319, "Options"},
        {320, "Objectives"},
        {321, "Quit game"},
        {328, "Slowest"},
        {329, "Slow"},
        {330, "Medium"},
        {331, "Fast"},
        {332, "Fastest"},
        {333, "Off"},
        {334, "Low"},
        {335, "High"},
        {336, "Full"},
        {337, "Short"},
        {338, "Full"},
        {340, "Scroll speed"},
        {341, "Sound effects"},
        {342, "Music"},
        {343, "Brightness"},
        {344, "Brightness (not available)"},
        {345, "Tooltips"},
        {481, "Yes"},
        {482, "No"},
        {483, "Do you really want to"},
        {484, "quit the game?"},
        {505, "Quality"},
        {506, "Delay"},
        // The victory conditions page: its conditions title, foot and level line.
        {655, "Special conditions"},
        {656, "Click or press Enter"},
        {657, "to go on"},
        {658, "Technology up to level %d"},
        {659, "No special conditions"},
        // The word before a troop's army value in its help title ("Archer  Value 3").
        {825, "Value "},
        // The battle's info box: the caption of the attack's icon, and a hero's third line.
        {823, "Attack:"},
        {824, "Leads the army"},
        {828, "Victory!"},
        {829, "Defeat"},
        {830, "Click to continue"},
        {831, "or press Esc"},
        {853, "Saved game replaced"},
        // The set-up's option changes told in the chat, and the computer hero and hero popup.
        {847, "The host changed the random map settings."},
        {848, "The host changed the game options."},
        {849, "The host changed the advanced options."},
        {850, "The host changed the rule flags."},
        {492, "Any"},
        {499, "Automatic"},
        {500, "Answered in %d ms"},
        {634, "Standard personality"},
        // The editor's rules page title.
        {247, "Rules of the scenario"},
        {636, "Personality: %s"},
        // The personality file a random map's computer players start with (the AI sample's).
        {854, "Skirmish.ai"},
        // The battle screen's messages: the tooltip levels, the pause and the game speeds, a
        // screenshot.
        {67, "Tooltips: off"},
        {68, "Tooltips: short"},
        {69, "Tooltips: full"},
        {88, "Game paused"},
        {89, "Game speed: slowest"},
        {90, "Game speed: slow"},
        {91, "Game speed: normal"},
        {92, "Game speed: fast"},
        {93, "Game speed: fastest"},
        {186, "Screenshot saved"},
        // The editor's events page and its condition and action windows.
        {195, "Condition Time"},
        {196, "Condition Position"},
        {197, "Any army type"},
        {198, "Any building type"},
        {199, "No feature"},
        {200, "All flags"},
        {201, "Flag %d"},
        {202, "Times"},
        {203, "-"},
        {204, "Named object"},
        {205, "Action Position"},
        {206, "Once"},
        {207, "Every time"},
        {208, "To the player"},
        {209, "To everyone"},
        {210, "Minutes"},
        {836, "The video system could not be started."},
        // The editor's items and start-positions pages.
        {193, "A random item"},
        {194, "Treasure"},
        {248, "(not playing)"},
        {249, "Random item"},
        // What the battle's messages show: a side out of the game, a player gone, the changes
        // of an ability (raised, then lowered), the start of a countdown, a surrender.
        {192, "%s has been defeated."},
        {237, "%s has left the game."},
        // The pre-game set-up: a player in step, the lobby's text, the random map, slot changes.
        {226, "%s has joined the game."},
        {238, "Lobby: %s"},
        {287, "Random map"},
        {845, "You changed your slot: please check that you are still ready."},
        {846, "The host changed a slot: please check that you are still ready."},
        {239, "Combat value raised by %d."},
        {240, "Hit points raised by %d."},
        {241, "Damage raised by %d."},
        {242, "Speed raised by %d."},
        {243, "Combat value lowered by %d."},
        {244, "Hit points lowered by %d."},
        {245, "Damage lowered by %d."},
        {246, "Speed lowered by %d."},
        {467, "The countdown has begun."},
        {504, "%s has surrendered."},
        // The control panel: the command buttons' titles and the info pages' labels.
        {1, "Stop"},
        {2, "Move"},
        {3, "Attack"},
        {4, "Guard"},
        // The Hold button of a hero, of a unit that can hold and of a keep: it takes what stands
        // around, the mines a side gathers from among them.
        {5, "Hold: take the mines and towers around"},
        {6, "Formation"},
        {7, "Repair"},
        {8, "Build"},
        {9, "Unload"},
        {10, "Products"},
        {11, "Spell book"},
        {12, "Build more"},
        {13, "Rally point"},
        {14, "Back"},
        {19, "Turn left"},
        {20, "Turn right"},
        {70, "Select the trainee"},
        {71, "Unit orders"},
        {141, "Patrol"},
        {457, "Next idle builder"},
        {459, "Line"},
        {460, "Column"},
        {461, "Wedge"},
        {462, "Square"},
        {463, "Circle"},
        {464, "Scatter"},
        {465, "Double line"},
        {466, "Skirmish line"},
        {126, "Garrison"},
        {250, "Gold"},
        {251, "Metal"},
        // The resources in the order of the gift rows: gold, metal, stone, crystal.
        {252, "Stone"},
        {253, "Crystal"},
        // The order dialogs: the market, the amounts it converts, the gifts and the repairs.
        {116, "Convert"},
        {119, "%d gold"},
        {120, "%d metal"},
        {121, "%d stone"},
        {122, "%d crystal"},
        {295, "Send resources"},
        {296, "Amount"},
        {297, "Player"},
        {298, "Team"},
        {299, "Resources sent"},
        {323, "Repair"},
        {324, "Fast repair"},
        {258, "Combat"},
        {259, "Hit points"},
        {260, "Speed"},
        {261, "Attack"},
        {262, "Ranged"},
        {263, "Sight"},
        {264, "Working"},
        // Centred over the rank badge, 40 pixels wide, at the info area's left edge.
        {265, "XP %d"},
        {266, "Ratings"},
        {267, "Strength"},
        {268, "Defence"},
        {269, "Speed"},
        {270, "Magic"},
        {271, "Morale"},
        {272, "No yield"},
        {273, "%d seconds left"},
        {274, "Busy"},
        {275, "Ready"},
        {276, "%d seconds left"},
        {277, "Very poor"},
        {278, "Poor"},
        {279, "Weak"},
        {280, "Fair"},
        {281, "Average"},
        {282, "Good"},
        {283, "Strong"},
        {284, "Very strong"},
        {285, "Superb"},
        {286, "Legendary"},
        {623, "Repeat"},
        // The battle keyboard: the tooltip levels and the game speeds (88 paused).
        {67, "Tooltips off"},
        {68, "Short tooltips"},
        {69, "Full tooltips"},
        {88, "Game paused"},
        {89, "Game speed: slowest"},
        {90, "Game speed: slow"},
        {91, "Game speed: normal"},
        {92, "Game speed: fast"},
        {93, "Game speed: fastest"},
        // The built-in unit AI scripts: a name and a description each.
        {637, "Skittish"},
        {638, "Runs from enemies and from whoever strikes it, then returns to its post."},
        {639, "Defend position"},
        {640, "Strikes whatever comes close and never leaves its place."},
        {641, "Hero guard"},
        {642, "Fights enemies near its post and returns there afterwards."},
        {643, "Guard here"},
        {644, "Attacks enemies in range and returns to where it was left."},
        {645, "Aggressive"},
        {646, "Attacks every enemy it sees and follows it."},
        {647, "Roaming hunter"},
        {648, "Wanders the map and attacks every enemy it meets."},
        {649, "Wanderer"},
        {650, "Wanders the map without fighting on its own."},
        {651, "Escort"},
        {652, "Stays close to the unit it guards and attacks what threatens it."},
        {653, "Escort with abilities"},
        {654, "Stays close to the unit it guards, fights for it and uses its abilities."},
        // The end of a battle and the objectives message.
        {189, "Objectives"},
        {592, "Your saved game of this battle was deleted."},
        {674, "You received %s."},
        // The panel's dialogs: transmute, give resources and repair.
        {116, "Transmute resources"},
        {119, "%d gold"},
        {120, "%d metal"},
        {121, "%d stone"},
        {122, "%d crystal"},
        // The players dialog's headings stand over the amounts, the players and their teams.
        {295, "Give resources"},
        {296, "Amount"},
        {297, "Player"},
        {298, "Team"},
        {299, "Sent."},
        {323, "Normal repair"},
        {324, "Fast repair"},
        // The online games: the game rows of the lobby and the game room.
        {614, "All levels"},
        {615, "Players: ?"},
        {616, "Players: %d"},
        {617, "no limit"},
        {618, "of %d"},
        {619, "levels ?"},
        {620, "levels %d - %d"},
        {621, "all levels"},
        {622, "%d ms"},
        {839, "You are not connected to the chat."},
        {840, "The chat line could not be sent."},
        {843, "You were removed from the game."},
        {844, "You were banned from the game."},
        // The online hero store's rows: the hero's level and rank name.
        {822, "Level %d, %s"},
    };
    std::string out = "1000\n";
    char prefix[16];
    for (const auto& [id, text] : texts) {
        std::snprintf(prefix, sizeof prefix, "[%04d] ", id);
        out += prefix;
        out += text;
        out += '\n';
    }
    for (const auto& [id, text] : CampaignStrings()) {
        std::snprintf(prefix, sizeof prefix, "[%04d] ", id);
        out += prefix + text + '\n';
    }
    for (const auto& [id, text] : OnlineLobbyStrings()) {
        std::snprintf(prefix, sizeof prefix, "[%04d] ", id);
        out += prefix + text + '\n';
    }
    return out;
}

std::string GameIni() {
    return "// Settings of Vornhalt Tessarund II. The game copies this file into the user's game\n"
           "// folder on its first start and keeps its settings there.\n"
           "[HelpScreens]\n"
           "MainMenu=0\n"
           "[Ravelnet]\n"
           "Version=1.0\n"
           "OrvIniFile=http://127.0.0.1:8080/svc/%s/%s.ini\n"
           "OrvIniLocal=orvsvc.ini\n"
           "// Scrambles the online options file; an installation chooses its own.\n"
           "OptionsKey=Sample0ptionsKey18\n";
}

// The sixteen naming sets: each a "[RULES]" section of cumulative percentages and the sections
// they join, then the sections with one name part per line.
std::vector<std::pair<std::string, std::string>> NamingSets() {
    return {
        {"Standard.nam",
         "[RULES]\n60 [FIRST] [LAST]\n100 [FIRST]\n"
         "[FIRST]\nAldwin\nBerrit\nCoran\nDessa\nElmar\nFenna\nGarric\nHolda\n"
         "[LAST]\nson\nric\nwen\ndal\n"},
        {"HumanMale.nam",
         "[RULES]\n100 [START] [END]\n"
         "[START]\nAl\nBran\nCed\nDor\nHal\nTor\n"
         "[END]\nric\nwin\nmund\nlan\nbert\n"},
        {"HumanFemale.nam",
         "[RULES]\n100 [START] [END]\n"
         "[START]\nAd\nBer\nEl\nMar\nSel\n"
         "[END]\nwyn\nna\nda\nlise\nra\n"},
        {"ElvenMale.nam",
         "[RULES]\n100 [START] [MIDDLE] [END]\n"
         "[START]\nAe\nEl\nIl\nSy\n"
         "[MIDDLE]\nla\nri\nvan\nthe\n"
         "[END]\nnor\nmir\nlas\ndel\n"},
        {"Fey.nam",
         "[RULES]\n100 [START] [END]\n"
         "[START]\nPip\nThis\nWil\nMoss\n"
         "[END]\nkin\nlet\nwhisk\nbell\n"},
        {"GenericEvil.nam",
         "[RULES]\n70 [START] [END]\n100 [START] [END] [TITLE]\n"
         "[START]\nGor\nMal\nSkar\nVex\nUrg\n"
         "[END]\nnak\ngul\nthrax\nmog\n"
         "[TITLE]\n the Cruel\n the Black\n Bonegrinder\n"},
        {"KnightlyMale.nam",
         "[RULES]\n100 [FIRST] [OF] [PLACE]\n"
         "[FIRST]\nSir Aldric\nSir Bevan\nSir Colm\nSir Edris\n"
         "[OF]\n of \n"
         "[PLACE]\nHolmby\nStonby\nAshford\nWestmar\n"},
        {"KnightlyFemale.nam",
         "[RULES]\n100 [FIRST] [OF] [PLACE]\n"
         "[FIRST]\nDame Aveline\nDame Brisa\nDame Corra\n"
         "[OF]\n of \n"
         "[PLACE]\nHolmby\nStonby\nAshford\n"},
        {"ElvenFemale.nam",
         "[RULES]\n100 [START] [END]\n"
         "[START]\nAe\nLi\nNi\nSae\n"
         "[END]\nriel\nwen\nlith\nthiel\n"},
        {"DwarvenMale.nam",
         "[RULES]\n100 [START] [END]\n"
         "[START]\nBor\nDag\nGrim\nHald\n"
         "[END]\nolf\nak\nbek\ndrun\n"},
        {"DwarvenFemale.nam",
         "[RULES]\n100 [START] [END]\n"
         "[START]\nBri\nDag\nHel\nSig\n"
         "[END]\nda\nrun\nna\nhild\n"},
        {"WizardMale.nam",
         "[RULES]\n100 [START] [END]\n"
         "[START]\nAl\nMer\nZan\nQuil\n"
         "[END]\nbaran\nodin\nthos\nvarr\n"},
        {"WizardFemale.nam",
         "[RULES]\n100 [START] [END]\n"
         "[START]\nIs\nMor\nSyl\nVa\n"
         "[END]\nadora\nwenna\nphine\nrella\n"},
        {"BarbarianMale.nam",
         "[RULES]\n100 [START] [END]\n"
         "[START]\nKor\nRag\nTor\nUl\n"
         "[END]\ngar\nnok\nvald\nrik\n"},
        {"BarbarianFemale.nam",
         "[RULES]\n100 [START] [END]\n"
         "[START]\nBry\nKar\nTy\nVol\n"
         "[END]\nga\nra\nhild\nwyn\n"},
        {"Draconic.nam",
         "[RULES]\n100 [START] [MIDDLE] [END]\n"
         "[START]\nVy\nAz\nKha\nSzo\n"
         "[MIDDLE]\nra\nmir\nth\n"
         "[END]\nxes\nrax\nnith\nzar\n"},
    };
}

// The battle's key map: 58 command keys, then 31 hot keys, one a line with CRLF line ends. The
// pause (command key 41) is on 'l' instead of F12.
std::string KeyMap() {
    const char* const keys[] = {
        // command keys 0..57
        "f", "s", "c", "h", "n", "p", "d", "a", "s", "i", "r", "e", "x", "b", "o", "w", "k", "e",
        "a", "f", "h", "H", "CTRL H", "s", "i", "q", "`", "ALT S", "ALT L", "ALT Q", "ALT R", "c",
        "r", "=", "-", "ALT G", "p", "CTRL C", "m", "x", "ALT H", "l", "A", "g", "CTRL D", "ALT O",
        "CTRL V", "CTRL A", "CTRL Z", "CTRL S", "CTRL T", "CTRL F", "ALT D", "+", "ALT V", ".",
        "PAGEUP", "CTRL N",
        // hot keys 0..30
        "H", "L", "F", "I", "M", "P", "Z", "N", "W", "Y", "X", "U", "E", "V", "B", "K", "S", "T",
        "J", "O", "Q", "I", "D", "B", "E", "Z", "Z", "D", "S", "B", "S"};
    static_assert(sizeof(keys) / sizeof(keys[0]) == 89, "58 command keys and 31 hot keys");
    std::string out;
    for (const char* key : keys) out += std::string(key) + "\r\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_game_sample <install folder>\n");
        return 2;
    }
    const fs::path root = argv[1];

    // The start-up archives, with the folder they live in ("Quest.rsq" comes with the game data,
    // whose quest files it holds).
    const char* const archives[][2] = {
        {"", "GlobalPict.rsq"}, {"", "Terrain.rsq"},   {"English", "GameSpeech.rsq"},
        {"", "SoundFX.rsq"},    {"", "GamePicts.rsq"}, {"English", "Text.rsq"},
        {"", "HeroFaces.rsq"},
    };
    bool ok = true;
    for (const auto& archive : archives) {
        const std::string about =
            std::string("Sample content of Vornhalt Tessarund II: ") + archive[1] + "\n";
        const fs::path path = fs::path(root) / archive[0] / archive[1];
        ok = WriteFile(path, BuildArchive({{"About.txt", Bytes(about)}})) && ok;
    }
    // The hero archive starts empty; start-up copies it into the user's folder.
    ok = WriteFile(root / "Data" / "Data.rsq", BuildArchive({})) && ok;
    ok = WriteFile(root / "Data" / "Game.ini", Bytes(GameIni())) && ok;
    ok = WriteFile(root / "English" / "GAME.TXT", Bytes(StringTable())) && ok;
    ok = WriteFile(root / "English" / "KeyMap.txt", Bytes(KeyMap())) && ok;
    for (const auto& [name, text] : NamingSets()) {
        ok = WriteFile(root / "NamingSets" / name, Bytes(text)) && ok;
    }
    return ok ? 0 : 1;
}
