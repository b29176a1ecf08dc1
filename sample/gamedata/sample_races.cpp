/*
 * Builds the table rows, headings and text blocks of ten races from one list of kits. A kit holds
 * the codes and names that the other functions share, so a code made there reaches unit rows,
 * building rows, editor lists, rules and help alike. The two Add functions copy Human rows out of
 * the vector they are given, so those rows must be in it before the call. ObjectHelpLines works
 * apart from the kits: it parses help text in the layout that RaceHelpText writes and turns it
 * into info box lines.
 */
#include "sample/gamedata/sample_races.h"

#include <map>

#include "sample/gamedata/sample_gamedata.h"

namespace samplegamedata {
namespace {

// A letter's position is its race number, 0 to 11. Codes and race columns both derive from it, so
// another order here would rename units and buildings.
constexpr const char* RaceLetters = "HDUBMOEWKFAV";

// Derives the six codes from the race letter, so that a caller gives only names and looks. Race 1
// takes 'D' and gets ADPX, ADBX and ADMX for its troops and BKDX, BRDG and BBDX for its buildings.
// The race indexes RaceLetters unchecked and must stay within 0 to 11.
RaceKit Kit(int race, std::string noun, std::string adjective, std::string workerName,
            std::string meleeName, std::string rangedName, std::string keepName, uint8_t skin,
            uint8_t weapon, double size, uint8_t masonry, uint8_t hat = 0, bool horns = false) {
    RaceKit k;
    k.race = race;
    k.letter = RaceLetters[race];
    const std::string l(1, k.letter);
    k.noun = std::move(noun);
    k.adjective = std::move(adjective);
    k.worker = "A" + l + "PX";
    k.melee = "A" + l + "BX";
    k.ranged = "A" + l + "MX";
    k.workerName = std::move(workerName);
    k.meleeName = std::move(meleeName);
    k.rangedName = std::move(rangedName);
    k.keep = "BK" + l + "X";
    k.works = "BR" + l + "G";
    k.barracks = "BB" + l + "X";
    k.keepName = std::move(keepName);
    k.skin = skin;
    k.weapon = weapon;
    k.size = size;
    k.masonry = masonry;
    k.hat = hat;
    k.horns = horns;
    return k;
}

// Races 0 and 5 are skipped, the letters 'H' and 'O'. Colours are written as a ramp's start plus a
// shade within it, so 80 + 12 is shade 12 of the metal ramp. The order of this list becomes the
// order of the rows, headings and list blocks made from it.
std::vector<RaceKit> MakeKits() {
    // Palette ramps: 0 greys, 32 skin, 48 wood, 64 stone, 80 metal, 96 fire, 112 blue, 128
    // green, 144 red, 160 gold.
    return {
        Kit(1, "Dwarves", "Dwarf", "Dwarf Miner", "Dwarf Axeman", "Dwarf Crossbowman", "Dwarf Hold",
            32, 80 + 12, 0.85, 80, 80 + 10),
        Kit(2, "Undead", "Undead", "Ghoul", "Skeleton", "Bone Archer", "Undead Crypt", 16, 80 + 6,
            0.95, 16),
        Kit(3, "Barbarians", "Barbarian", "Thrall", "Berserker", "Axe Hurler", "Barbarian Hall", 32,
            48 + 10, 1.1, 48, 80 + 6, true),
        Kit(4, "Minotaurs", "Minotaur", "Minotaur Drudge", "Minotaur Warrior", "Minotaur Hurler",
            "Minotaur Keep", 48, 80 + 8, 1.15, 96, 0, true),
        Kit(6, "High Elves", "High Elf", "Elf Builder", "Elf Swordsman", "Elf Archer",
            "High Elf Keep", 32, 160 + 8, 0.95, 112, 160 + 10),
        Kit(7, "Wood Elves", "Wood Elf", "Elf Gatherer", "Elf Warden", "Elf Bowman",
            "Wood Elf Lodge", 32, 48 + 8, 0.9, 128, 128 + 4),
        Kit(8, "Dark Elves", "Dark Elf", "Dark Elf Thrall", "Dark Elf Blade", "Dark Elf Crossbow",
            "Dark Elf Keep", 112, 80 + 12, 0.95, 0, 0 + 4),
        Kit(9, "Fey", "Fey", "Sprite", "Fey Knight", "Fey Archer", "Fey Bower", 160, 112 + 8, 0.85,
            160, 112 + 6),
        Kit(10, "Dark Dwarves", "Dark Dwarf", "Dark Dwarf Miner", "Dark Dwarf Axeman",
            "Dark Dwarf Gunner", "Dark Dwarf Forge", 64, 96 + 8, 0.85, 64, 0 + 8),
        Kit(11, "Daemons", "Daemon", "Imp Labourer", "Daemon Warrior", "Daemon Fire Thrower",
            "Daemon Keep", 144, 96 + 10, 1.15, 144, 0, true),
    };
}

// Gives twelve columns with the race's letter in its own place and dashes elsewhere: race 1 gives
// "-D----------".
std::string RaceColumns(const RaceKit& k) {
    std::string races = "------------";
    races[static_cast<size_t>(k.race)] = k.letter;
    return races;
}

// An unknown code yields the first row, so the vector must not be empty. The reference points into
// the vector and is good only until the vector grows.
const ArmySample& ArmyOf(const std::vector<ArmySample>& armies, const std::string& code) {
    for (const ArmySample& a : armies)
        if (a.code == code) return a;
    return armies.front();
}

const BuildingSample& BuildingOf(const std::vector<BuildingSample>& buildings,
                                 const std::string& code) {
    for (const BuildingSample& b : buildings)
        if (b.code == code) return b;
    return buildings.front();
}

// Starts from the whole Human row, so whatever is not set here, such as the stats and the
// requirement, carries over. classLetters needs at least three characters, because the third is
// overwritten with the race letter.
ArmySample Variant(const ArmySample& human, const RaceKit& k, const std::string& code,
                   const std::string& name) {
    ArmySample a = human;
    a.code = code;
    a.races = RaceColumns(k);
    a.classLetters[2] = k.letter;
    a.name = name;
    // Takes the first three letters of the last word: "Dwarf Miner" gives "Min". A name without a
    // space is cut from its start, so "Ghoul" gives "Gho".
    a.abbreviation = name.substr(name.rfind(' ') == std::string::npos ? 0 : name.rfind(' ') + 1, 3);
    return a;
}

BuildingSample Variant(const BuildingSample& human, const RaceKit& k, const std::string& code,
                       const std::string& name) {
    const std::string races = RaceColumns(k);
    BuildingSample b = human;
    b.code = code;
    b.racesA = races;
    b.racesB = races;
    b.racesD = races;
    // A column that names no race for the Human building stays empty for the new race too;
    // otherwise the new race takes it over alone.
    if (b.racesC != "------------") b.racesC = races;
    b.name = name;
    return b;
}

}  // namespace

// The kits are built on the first call and shared from then on, so references to them stay valid
// while the program runs.
const std::vector<RaceKit>& RaceKits() {
    static const std::vector<RaceKit> kits = MakeKits();
    return kits;
}

void AddRaceArmies(std::vector<ArmySample>& armies) {
    // These are copies, not references: the push_back calls below can move the vector's storage,
    // which would leave references into it dangling.
    const ArmySample worker = ArmyOf(armies, "AHPX");
    const ArmySample melee = ArmyOf(armies, "AHSX");
    const ArmySample ranged = ArmyOf(armies, "AHAX");
    // A new hero of some of these races trades worse than a Human one (a Barbarian's or a
    // Minotaur's skill makes the side pay 105 in a hundred): their workers cost one gold less,
    // so that the smallest start (20) still pays for the first one.
    ArmySample cheaperWorker = worker;
    cheaperWorker.stats.prices[0] = 19;
    for (const RaceKit& k : RaceKits()) {
        armies.push_back(Variant(cheaperWorker, k, k.worker, k.workerName));
        armies.push_back(Variant(melee, k, k.melee, k.meleeName));
        armies.push_back(Variant(ranged, k, k.ranged, k.rangedName));
    }
}

void AddRaceBuildings(std::vector<BuildingSample>& buildings) {
    const BuildingSample keep = BuildingOf(buildings, "BKHX");
    const BuildingSample works = BuildingOf(buildings, "BRHG");
    const BuildingSample barracks = BuildingOf(buildings, "BBHX");
    for (const RaceKit& k : RaceKits()) {
        buildings.push_back(Variant(keep, k, k.keep, k.keepName));
        buildings.push_back(Variant(works, k, k.works, k.adjective + " Gold Pit"));
        buildings.push_back(Variant(barracks, k, k.barracks, k.adjective + " Barracks"));
    }
}

// The headings come in kit order, the same order in which RaceArmyListText numbers its blocks. The
// first entry here therefore belongs to firstHeading there, the second to firstHeading + 1, and so
// on.
std::vector<std::string> RaceArmyHeadings() {
    std::vector<std::string> h;
    for (const RaceKit& k : RaceKits()) h.push_back(k.noun);
    return h;
}

std::vector<std::string> RaceBuildingHeadings() {
    std::vector<std::string> h;
    for (const RaceKit& k : RaceKits()) h.push_back(k.adjective + " buildings");
    return h;
}

std::string RaceArmyListText(int firstHeading) {
    std::string t;
    int heading = firstHeading;
    for (const RaceKit& k : RaceKits()) {
        t += "HEADING " + std::to_string(heading++) + "\n";
        t += " " + k.worker + "\n " + k.melee + "\n " + k.ranged + "\n";
    }
    return t;
}

std::string RaceBuildingListText(int firstHeading) {
    std::string t;
    int heading = firstHeading;
    for (const RaceKit& k : RaceKits()) {
        t += "HEADING " + std::to_string(heading++) + "\n";
        t += " " + k.keep + "\n " + k.works + "\n " + k.barracks + "\n";
    }
    return t;
}

// Writes two rows per race, each with nine unit slots before the bar and four building codes after
// it. Unused slots keep their dashes, so that the columns line up: the keep fills one slot and the
// barracks two.
std::string RaceProductionText() {
    const std::string empty3 = " ------ ------ ------";
    const std::string empty6 = empty3 + empty3;
    std::string t;
    for (const RaceKit& k : RaceKits()) {
        const std::string l(1, k.letter);
        t += k.keep + " " + l + " 1-" + k.worker + " ------ ------" + empty6 +
             " | ---- ---- ---- ----   0\n";
        // The barracks row names the race's keep in the first code column and ends in 1, where the
        // keep's own row has four empty codes and ends in 0.
        t += k.barracks + " " + l + " 1-" + k.melee + " 1-" + k.ranged + " ------" + empty6 +
             " | " + k.keep + " ---- ---- ----   1\n";
    }
    return t;
}

// One row per race with nine slots: the keep, the works and the barracks, then six empty ones. The
// row for race 1 starts "D0 1-BKDX 1-BRDG 1-BBDX".
std::string RaceConstructionText() {
    const std::string empty3 = " ------ ------ ------";
    std::string t;
    for (const RaceKit& k : RaceKits()) {
        t += std::string(1, k.letter) + "0 1-" + k.keep + " 1-" + k.works + " 1-" + k.barracks +
             " ------ ------" + empty3 + " ------\n";
    }
    return t;
}

std::string RaceDependencyText() {
    std::string t;
    for (const RaceKit& k : RaceKits()) {
        const std::string l(1, k.letter);
        // The loop takes addresses of the kit's own strings, which avoids copying them and lets
        // one line of code write all three rows.
        for (const std::string* code : {&k.melee, &k.ranged, &k.works})
            t += l + " " + *code + " : ---- ---- ---- ----   0\n";
    }
    return t;
}

// ObjectHelpLines finds the parts of these lines by position, so the codes must stay four
// characters long and one space must follow the bracket.
std::string RaceHelpText() {
    std::string t;
    auto put = [&](const std::string& code, const std::string& name, const std::string& desc) {
        t += "[" + code + "_Name] " + name + "\n[" + code + "_Desc] " + desc + "\n";
    };
    for (const RaceKit& k : RaceKits()) {
        put(k.keep, k.keepName, "Trains workers and houses ten");
        put(k.works, k.adjective + " Gold Pit", "Gold for the treasury");
        put(k.barracks, k.adjective + " Barracks", "Trains the troops");
        put(k.worker, k.workerName, "Gathers gold and puts up buildings");
        put(k.melee, k.meleeName, "Fights up close");
        put(k.ranged, k.rangedName, "Shoots at enemies in range");
    }
    return t;
}

std::string ObjectHelpLines(const std::string& helpText) {
    // Each line "[CODE_Key] text"; the race-specific keys ("[CODE_Name_D]") are left out.
    std::map<std::string, std::map<std::string, std::string>> keys;
    size_t at = 0;
    while (at < helpText.size()) {
        size_t end = helpText.find('\n', at);
        // The last line may lack a newline; it then runs to the end of the text, and the next
        // start lies past the end, which stops the loop.
        if (end == std::string::npos) end = helpText.size();
        const std::string line = helpText.substr(at, end - at);
        at = end + 1;
        // The shortest useful line is "[BKDX_Name] " with 12 characters: a bracket, four for the
        // code, the underscore at index 5, four for the key, a bracket and a space.
        if (line.size() < 12 || line[0] != '[' || line[5] != '_') continue;
        const size_t close = line.find(']');
        if (close == std::string::npos || close + 2 > line.size()) continue;
        // The key runs from index 6 to the bracket and the text starts two past it. When a code
        // and key come twice, the later line wins.
        keys[line.substr(1, 4)][line.substr(6, close - 6)] = line.substr(close + 2);
    }
    std::string t;
    // The map is sorted, so the output follows the codes' order and not that of the input.
    for (const auto& [code, entries] : keys) {
        const auto name = entries.find("Name"), desc = entries.find("Desc");
        // A code that already has a first line keeps its own text and gets nothing here, and
        // neither does a code without a general name.
        if (entries.count("Lin1") != 0 || name == entries.end()) continue;
        t += "[" + code + "_Lin1] " + name->second + "\n";
        if (desc != entries.end()) t += "[" + code + "_Lin2] " + desc->second + "\n";
        // A keep gathers for its side by taking the mines around it: its help says how.
        if (code[1] == 'K') t += "[" + code + "_Lin3] " + KeepHoldHelp + "\n";
    }
    return t;
}

}  // namespace samplegamedata
