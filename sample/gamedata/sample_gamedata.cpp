/*
 * Turns lists of sample troops, heroes, buildings and features into game data and writes it to a
 * folder as three archives and five text files. An entry of a list feeds three outputs: a
 * fixed-column line in a .cfg text, a binary type record in GameData.rsq and a numbered name in
 * Names.cfg. The lists are built on first use and then shared, so an entry's code and place agree
 * between these outputs. Heading lists, production and dependency lines and quest texts are typed
 * by hand and refer to entries by four-character codes, so a changed code has to be changed there
 * too. WriteSampleGameData runs the whole chain and stops at the first file that fails.
 */
#include "sample/gamedata/sample_gamedata.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "frame/archives/archive_format.h"
#include "platform/bytes/bytes.h"
#include "sample/gamedata/sample_races.h"
#include "world/buildings/quest_record.h"

namespace samplegamedata {
namespace {

// A race set is twelve characters, one column per race in the order of AllRaces: the race's own
// letter where it belongs to the set, '-' where it does not. Human is column 0 and Orc column 5.
// MakeHeroes uses the race number as an index into AllRaces, so the order of the letters is also
// the numbering of the races.
constexpr const char* Human = "H-----------";
constexpr const char* Orc = "-----O------";
constexpr const char* NoRace = "------------";
constexpr const char* AllRaces = "HDUBMOEWKFAV";

// The attribute stands on a separate declaration because GCC does not accept it behind the
// parameter list of a definition. It lets the compiler check the values against the format text:
// parameter 1 is the format and the values start at 2.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // vsnprintf stops at the buffer's size and still ends the text with a zero, so anything past
    // 255 characters is cut. A line that may grow longer than that needs a larger buffer.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Writes `text` into a fixed-column line from `column`, widening the line with blanks.
void Put(std::string& line, size_t column, const std::string& text) {
    // The line has to reach the column first, since replace() throws when its start lies beyond
    // the end of the string. For an empty line, column 4 and "AHPX" the line grows to 8 blanks,
    // and the code then takes columns 4 to 7.
    if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
    // As many characters go out as come in, so a field already placed further right keeps its
    // column.
    line.replace(column, text.size(), text);
}

// Fills the fields that callers pass in; the others (requirement, second code, values A to D, flag
// E) keep the defaults of ArmySample. A troop that needs them is held in a variable, changed and
// then appended, as the archer and the marauder are.
ArmySample Troop(std::string code, std::string classLetters, std::string races, std::string name,
                 std::string abbreviation, UnitStats stats) {
    ArmySample s;
    s.code = std::move(code);
    s.classLetters = std::move(classLetters);
    s.races = std::move(races);
    s.name = std::move(name);
    s.abbreviation = std::move(abbreviation);
    s.stats = stats;
    return s;
}

// The Human and Orc troops that the battle start's tables name: the army offers of the hero
// screen, the retinue recruits, the hero substitutes and the computer armies. Appended behind the
// first troops, whose places the sample scenarios use.
void AddTableTroops(std::vector<ArmySample>& a) {
    // The rows are filled by position, so swapping two members of the same type would swap their
    // numbers without an error. The levy's 40, 4, 10, 3, 0 are hit points, combat, speed, damage
    // and range; then come missile kind 0, footprint 1 and army value 1.
    struct Row {
        const char* code;
        const char* classLetters;
        const char* races;
        const char* name;
        const char* abbreviation;
        int16_t hitPoints, combat, speed, damage, range;
        uint16_t missileKind;
        uint8_t footprint;
        uint16_t armyValue;
    };
    // In this table a range above 0 goes together with an 'I' as the sixth class letter, and a
    // range of 0 with a '-' there. Keep the two in step when adding a row.
    static constexpr Row Rows[] = {
        // Humans.
        {"AHBX", "S-H-----", Human, "Levy", "Lev", 40, 4, 10, 3, 0, 0, 1, 1},
        {"AAEG", "S-H-----", Human, "War Hound", "Hnd", 35, 6, 15, 4, 0, 0, 1, 2},
        {"AHIX", "M-H-----", Human, "Pikeman", "Pik", 60, 8, 10, 6, 0, 0, 1, 3},
        {"AHMX", "M-H--I--", Human, "Crossbowman", "Xbw", 45, 7, 10, 6, 6, 0, 1, 3},
        {"AHCX", "L-H-----", Human, "Cavalier", "Cav", 110, 12, 14, 9, 0, 0, 2, 5},
        {"AHDX", "M-H-----", Human, "Templar", "Tmp", 90, 13, 11, 10, 0, 0, 1, 6},
        {"AHEX", "M-H--I--", Human, "Battle Mage", "Mag", 50, 9, 10, 8, 5, 3, 1, 6},
        {"AHJX", "L-H-----", Human, "Lancer", "Lan", 130, 15, 15, 12, 0, 0, 2, 8},
        {"AHGR", "M-H-----", Human, "Lord Marshal", "Msh", 180, 18, 12, 14, 0, 0, 1, 10},
        {"AHGW", "M-H--I--", Human, "Warden Captain", "Wdn", 150, 16, 12, 12, 6, 0, 1, 9},
        {"AHGB", "M-H-----", Human, "Guard Captain", "Grd", 170, 17, 11, 13, 0, 0, 1, 9},
        // Orcs.
        {"AOBX", "S-O-----", Orc, "Grunt", "Gru", 45, 4, 10, 4, 0, 0, 1, 1},
        {"AOSX", "S-O--I--", Orc, "Slinger", "Sli", 40, 5, 11, 4, 5, 2, 1, 2},
        {"AOIX", "M-O-----", Orc, "Brute", "Bru", 75, 9, 9, 8, 0, 0, 1, 3},
        {"AOXX", "M-O--I--", Orc, "Axe Thrower", "Axe", 55, 8, 10, 7, 5, 2, 1, 4},
        {"AOJX", "L-O-----", Orc, "Boar Rider", "Boa", 120, 13, 14, 11, 0, 0, 2, 6},
        {"AOOX", "L-O-----", Orc, "Ogre", "Ogr", 200, 15, 9, 16, 0, 0, 2, 8},
        {"AOGX", "M-O-----", Orc, "Warchief", "Wch", 190, 18, 12, 15, 0, 0, 1, 10},
        // The generals a campaign gives a hero who takes the victory early.
        {"AMGX", "M-A-----", NoRace, "Mountain Marshal", "Mtn", 200, 18, 12, 15, 0, 0, 1, 10},
        {"AWGX", "M-A-----", NoRace, "Isle Warden", "Wdn", 190, 17, 12, 14, 0, 0, 1, 10},
        {"AVGX", "M-A--I--", NoRace, "Vale Captain", "Val", 160, 16, 12, 12, 6, 0, 1, 9},
    };
    for (const Row& r : Rows) {
        // Time, prices and attack layers are not in the table but follow from army value and
        // range. The levy (value 1) takes time 24 and costs 55 and 5; the ogre (value 8) takes 52
        // and costs 160 and 40. A range above 0 gives attack layers 3, otherwise 1. The casts are
        // needed because the sums are int, and a braced initialiser refuses to narrow them.
        a.push_back(Troop(r.code, r.classLetters, r.races, r.name, r.abbreviation,
                          {.hitPoints = r.hitPoints,
                           .combat = r.combat,
                           .speed = r.speed,
                           .damage = r.damage,
                           .missileKind = r.missileKind,
                           .range = r.range,
                           .time = static_cast<int16_t>(20 + 4 * r.armyValue),
                           .prices = {static_cast<uint16_t>(40 + 15 * r.armyValue),
                                      static_cast<uint16_t>(5 * r.armyValue), 0, 0},
                           .footprint = r.footprint,
                           .attackLayers = static_cast<uint16_t>(r.range > 0 ? 3 : 1),
                           .armyValue = r.armyValue}));
    }
}

// The order of this list is data. NamesCfgText numbers the names by it, GameDataArchiveMembers
// writes the records in it, and the sample scenarios use the places of the first troops. A troop
// inserted in the middle would renumber those behind it, so new ones are appended.
std::vector<ArmySample> MakeArmies() {
    std::vector<ArmySample> a;
    // Humans. A worker costs no more than the smallest start gives (20 of each), so that a
    // side that starts with a hero alone can train its first worker in the keep it places.
    a.push_back(Troop("AHPX", "S-H-----", Human, "Peasant", "Psn",
                      {.hitPoints = 30,
                       .combat = 2,
                       .speed = 10,
                       .damage = 2,
                       .time = 15,
                       .prices = {20, 0, 0, 0},
                       .work = 10,
                       .targetClass = 0,
                       .armyValue = 1}));
    // Stats that are not named, here range, footprint and attack layers among others, take the
    // defaults of UnitStats. The named ones must stay in the order in which the struct declares
    // them, or the initialiser does not compile.
    a.push_back(Troop("AHSX", "M-H-----", Human, "Swordsman", "Swd",
                      {.hitPoints = 60,
                       .combat = 8,
                       .speed = 10,
                       .damage = 6,
                       .time = 25,
                       .prices = {60, 10, 0, 0},
                       .armyValue = 3}));
    ArmySample archer = Troop("AHAX", "M-H--I--", Human, "Archer", "Arc",
                              {.hitPoints = 40,
                               .combat = 5,
                               .speed = 11,
                               .damage = 4,
                               .missileKind = 0,
                               .range = 6,
                               .time = 25,
                               .prices = {50, 0, 0, 10},
                               .attackLayers = 3,
                               .armyValue = 3});
    // Requirement and second code go to columns 31 and 33 of the troop's Army.cfg line. ArmyLine
    // copies both as they are and does not replace an absent value with a '-' itself.
    archer.requirement = 'M';
    archer.secondCode = "EMA1";
    a.push_back(archer);
    a.push_back(Troop("AHKX", "L-H-----", Human, "Knight", "Kni",
                      {.hitPoints = 120,
                       .combat = 14,
                       .speed = 14,
                       .damage = 10,
                       .time = 45,
                       .prices = {120, 40, 0, 0},
                       .footprint = 2,
                       .armyValue = 6}));
    // This tower is a troop that cannot walk, with speed 0, and not an entry of the building list.
    // The Human temple's production line offers it as "T-ATHX", and the Orc tower below goes with
    // the shrine in the same way.
    a.push_back(Troop("ATHX", "H-HT----", Human, "Watchtower", "Twr",
                      {.hitPoints = 250,
                       .combat = 6,
                       .speed = 0,
                       .damage = 5,
                       .missileKind = 0,
                       .range = 7,
                       .time = 50,
                       .prices = {80, 0, 0, 40},
                       .footprint = 2,
                       .attackLayers = 3,
                       .armyValue = 4}));
    // Orcs.
    a.push_back(Troop("AOPX", "S-O-----", Orc, "Peon", "Peo",
                      {.hitPoints = 35,
                       .combat = 2,
                       .speed = 10,
                       .damage = 2,
                       .time = 15,
                       .prices = {20, 0, 0, 0},
                       .work = 10,
                       .targetClass = 0,
                       .armyValue = 1}));
    a.push_back(Troop("AOWX", "M-O-----", Orc, "Warrior", "War",
                      {.hitPoints = 70,
                       .combat = 9,
                       .speed = 10,
                       .damage = 7,
                       .time = 25,
                       .prices = {60, 15, 0, 0},
                       .armyValue = 3}));
    a.push_back(Troop("AOCX", "M-O--I--", Orc, "Spear Thrower", "Spr",
                      {.hitPoints = 45,
                       .combat = 5,
                       .speed = 10,
                       .damage = 5,
                       .missileKind = 2,
                       .range = 5,
                       .time = 25,
                       .prices = {55, 5, 0, 0},
                       .armyValue = 3}));
    ArmySample marauder = Troop("AOMX", "L-O-----", Orc, "Marauder", "Mar",
                                {.hitPoints = 110,
                                 .combat = 13,
                                 .speed = 13,
                                 .damage = 11,
                                 .time = 45,
                                 .prices = {110, 40, 0, 0},
                                 .footprint = 2,
                                 .armyValue = 6});
    // A and C decide whether ArmyLine writes the pairs: from 0 upwards the numbers appear, below 0
    // a '-'. The marauder's line gets " 2: 150" in column 38, "E" in column 46 and " 10: 20" in
    // column 48.
    marauder.valueA = 2;
    marauder.valueB = 150;
    marauder.flagE = true;
    marauder.valueC = 10;
    marauder.valueD = 20;
    a.push_back(marauder);
    a.push_back(Troop("ATOX", "H-OT----", Orc, "Orc Tower", "Twr",
                      {.hitPoints = 260,
                       .combat = 6,
                       .speed = 0,
                       .damage = 6,
                       .missileKind = 2,
                       .range = 6,
                       .time = 50,
                       .prices = {80, 0, 0, 40},
                       .footprint = 2,
                       .attackLayers = 3,
                       .armyValue = 4}));
    // Animals: eaten, carried and thrown by some units; no race trains them.
    const char* animals[6][2] = {{"ACSH", "Sheep"}, {"ACCO", "Cow"},  {"ACGO", "Goat"},
                                 {"ACPE", "Pig"},   {"ACCA", "Calf"}, {"ACSO", "Sow"}};
    // The abbreviation is the first three characters of the name, "She" for "Sheep". The string
    // constructor reads exactly three characters, so a name must have at least that many; "Cow"
    // just does. The army value of 0 makes MakeArmyRecord clear the RetinueAllowed byte for these
    // animals.
    for (const auto& animal : animals) {
        a.push_back(Troop(animal[0], "S-X-----", NoRace, animal[1], std::string(animal[1], 3),
                          {.hitPoints = 8,
                           .combat = 0,
                           .speed = 6,
                           .damage = 0,
                           .time = 0,
                           .targetClass = 0,
                           .attackLayers = 0,
                           .armyValue = 0}));
    }
    // Other creatures the rules name.
    a.push_back(Troop("AADR", "H-A-A---", NoRace, "Dragon", "Drg",
                      {.hitPoints = 400,
                       .combat = 20,
                       .speed = 16,
                       .resistance = 20,
                       .sight = 12,
                       .damage = 25,
                       .missileKind = 3,
                       .range = 4,
                       .time = 90,
                       .prices = {300, 100, 100, 0},
                       .layer = 1,
                       .footprint = 2,
                       .attackLayers = 3,
                       .armyValue = 12}));
    a.push_back(Troop("AAIM", "S-A-----", NoRace, "Imp", "Imp",
                      {.hitPoints = 25,
                       .combat = 4,
                       .speed = 14,
                       .damage = 3,
                       .time = 20,
                       .prices = {30, 0, 10, 0},
                       .armyValue = 2}));
    a.push_back(Troop("AEAX", "S-E-----", NoRace, "Crystal Gatherer", "Gat",
                      {.hitPoints = 30,
                       .combat = 2,
                       .speed = 10,
                       .damage = 1,
                       .time = 20,
                       .prices = {50, 0, 0, 0},
                       .work = 10,
                       .targetClass = 0,
                       .armyValue = 1}));
    a.push_back(Troop("ASCA", "S---F---", NoRace, "Scarab", "Scb",
                      {.hitPoints = 20,
                       .combat = 3,
                       .speed = 12,
                       .damage = 2,
                       .time = 15,
                       .prices = {20, 0, 0, 0},
                       .armyValue = 1}));
    // The layer ends up in two bytes of the record, MovementKind and Layer. The warship has 2
    // there and the dragon 1, while troops that name no layer take the default of UnitStats.
    a.push_back(Troop("ASWC", "L-X-----", NoRace, "Warship", "Shp",
                      {.hitPoints = 300,
                       .combat = 10,
                       .speed = 9,
                       .damage = 12,
                       .missileKind = 4,
                       .range = 8,
                       .time = 60,
                       .prices = {150, 80, 0, 40},
                       .layer = 2,
                       .footprint = 2,
                       .attackLayers = 3,
                       .armyValue = 8}));
    // The table troops must come before the race troops: calling the two helpers the other way
    // round would change the places of both groups and with them their numbers in Names.cfg.
    AddTableTroops(a);
    // The other races, behind everything else.
    AddRaceArmies(a);
    return a;
}

// Makes one hero for each of the twelve races. The loop index is at once the race number, the
// column in the race set and the index into codes and names, so both tables must follow the order
// of AllRaces.
std::vector<ArmySample> MakeHeroes() {
    // In race order; the race's column is set.
    static constexpr const char* Codes[12] = {"AHHX", "ADHX", "AUHX", "AMHX", "ABHX", "AOHX",
                                              "AEHX", "AWHX", "AKHX", "AFHX", "AAHX", "AVHX"};
    static constexpr const char* Names[12] = {
        "Human Lord",      "Dwarf Thane",      "Lich",
        "Barbarian Chief", "Minotaur King",    "Orc Warlord",
        "High Elf Prince", "Wood Elf Ranger",  "Dark Elf Witch",
        "Fey Queen",       "Dark Dwarf Smith", "Daemon Prince"};
    std::vector<ArmySample> heroes;
    for (int race = 0; race < 12; ++race) {
        std::string races(NoRace);
        // Starts from a fresh copy of NoRace on each pass, so a single letter is set. Race 5 turns
        // "------------" into "-----O------".
        races[static_cast<size_t>(race)] = AllRaces[race];
        ArmySample h = Troop(Codes[race], "M-------", races, Names[race], "",
                             {.hitPoints = 200,
                              .combat = 15,
                              .speed = 12,
                              .resistance = 20,
                              .sight = 8,
                              .damage = 30,
                              .missileKind = 2,
                              .time = 0,
                              // Fights whatever it is sent at, on the ground and in the air.
                              .targetClass = 3,
                              .attackLayers = 3,
                              .armyValue = 10});
        // Troop was given "M-------" with the third letter left open. Race 5 makes it "M-O-----",
        // the place where the Human and Orc troops carry their H or O.
        h.classLetters[2] = AllRaces[race];
        // The race leaves this program in two forms: as letters in the hero's Army.cfg line and as
        // this number, 0 to 11, in the HeroRace byte of the record.
        h.stats.heroRace = static_cast<uint8_t>(race);
        heroes.push_back(h);
    }
    return heroes;
}

// One race set goes into three of the four race columns, racesA, racesB and racesD, and the set it
// produces for into racesC. That is why `races` is copied here and not moved like the other texts.
// A site that differs in one column is changed after the call, as the watch tower is.
BuildingSample Site(std::string code, char kind, std::string races, std::string producesFor,
                    char capacity, std::string name, BuildingStats stats) {
    BuildingSample s;
    s.code = std::move(code);
    s.kind = kind;
    s.racesA = races;
    s.racesB = races;
    s.racesC = std::move(producesFor);
    s.racesD = races;
    s.capacity = capacity;
    s.name = std::move(name);
    s.stats = stats;
    return s;
}

// As with the troops, a place in this list is a number in Names.cfg: the Human keep is
// [BLDG_NAME000]. New buildings therefore go behind the others.
std::vector<BuildingSample> MakeBuildings() {
    std::vector<BuildingSample> b;
    b.push_back(Site("BKHX", 'C', Human, Human, '5', "Human Keep",
                     {.hitPoints = 1200,
                      .time = 0,
                      .prices = {0, 0, 0, 0},
                      .width = 4,
                      .height = 4,
                      .housing = 10}));
    // The gold works train nothing, which takes two arguments: NoRace as the set it produces for
    // and '-' as the capacity. The keep, barracks and temple, which have lines in [PRODUCTION],
    // name their race and a digit instead.
    b.push_back(Site("BRHG", 'G', Human, NoRace, '-', "Human Gold Works",
                     {.hitPoints = 400, .time = 40, .prices = {80, 0, 0, 20}}));
    // A barracks is within reach of the smallest start once a held mine has paid a minute or
    // two: its metal and stone do not pass the 20 that start gives, and leave the 10 metal of a
    // first swordsman.
    b.push_back(Site("BBHX", 'M', Human, Human, '5', "Human Barracks",
                     {.hitPoints = 600, .time = 60, .prices = {100, 10, 0, 10}}));
    b.push_back(Site("BWTC", 'S', Human, Human, '3', "Human Temple",
                     {.hitPoints = 500,
                      .attack = 10,
                      .fireRate = 3,
                      .towerAttack = 4,
                      .range = 5,
                      .time = 80,
                      .prices = {200, 0, 50, 50},
                      .garrison = 4}));
    b.push_back(Site("BKOX", 'C', Orc, Orc, '5', "Orc Keep",
                     {.hitPoints = 1300, .time = 0, .width = 4, .height = 4, .housing = 10}));
    b.push_back(Site("BROG", 'G', Orc, NoRace, '-', "Orc Gold Pit",
                     {.hitPoints = 420, .time = 40, .prices = {80, 0, 0, 20}}));
    b.push_back(Site("BBOX", 'M', Orc, Orc, '5', "Orc Barracks",
                     {.hitPoints = 650, .time = 60, .prices = {100, 10, 0, 10}}));
    b.push_back(Site("BWTO", 'S', Orc, Orc, '3', "Orc Shrine",
                     {.hitPoints = 520,
                      .attack = 11,
                      .fireRate = 3,
                      .towerAttack = 5,
                      .range = 5,
                      .time = 80,
                      .prices = {200, 0, 50, 50},
                      .garrison = 4}));
    // Neutral sites.
    b.push_back(Site("BRG2", 'G', NoRace, NoRace, '-', "Gold Mine",
                     {.hitPoints = 800, .time = 0, .width = 3, .height = 2}));
    b.push_back(Site("BRM2", 'G', NoRace, NoRace, '-', "Metal Mine",
                     {.hitPoints = 800, .time = 0, .width = 3, .height = 2}));
    BuildingSample shrine = Site("BMSH", '-', NoRace, NoRace, '-', "Wayside Shrine",
                                 {.hitPoints = 300, .time = 0, .width = 2, .height = 2});
    // Written to column 75 of the building's line. The shrine's quests are tied to it by its code:
    // the member "BMSH.dat" in Quest.rsq and the [BMSH_...] keys in Quest.cfg have to change along
    // with the code.
    shrine.questFlag = 'Q';
    b.push_back(shrine);
    b.push_back(Site("BZMA", '-', NoRace, NoRace, '-', "Market",
                     {.hitPoints = 350, .time = 0, .width = 3, .height = 3}));
    b.push_back(Site("BMFL", '-', NoRace, NoRace, '-', "Flag",
                     {.hitPoints = 100, .time = 0, .width = 1, .height = 1}));
    // Wall pieces: three families of end, horizontal and vertical pieces, one family per group
    // of races, and the gate.
    const char* families[3][2] = {
        {"G", "HD----E-----"}, {"N", "---BM--W-F--"}, {"E", "--U--O--K-AV"}};
    // The index of a shape is also the last digit of the piece's code, so 0 is an end, 1 a
    // horizontal and 2 a vertical piece.
    const char* shapes[3] = {"Wall End", "Wall", "Wall Side"};
    // Yields nine codes, BWG0 to BWG2, BWN0 to BWN2 and BWE0 to BWE2. The three race sets do not
    // overlap and together fill the twelve columns, so a race has exactly one family.
    // BuildingCfgText repeats these codes by hand under its "Walls" heading.
    for (const auto& family : families) {
        for (int shape = 0; shape < 3; ++shape) {
            b.push_back(Site(
                std::string("BW") + family[0] + std::to_string(shape), '-', family[1], NoRace, '-',
                shapes[shape],
                {.hitPoints = 300, .time = 10, .prices = {0, 0, 0, 10}, .width = 1, .height = 1}));
        }
    }
    b.push_back(
        Site("BWRA", '-', AllRaces, NoRace, '-', "Gate",
             {.hitPoints = 400, .time = 15, .prices = {0, 0, 0, 20}, .width = 2, .height = 1}));
    // A small Human tower that shoots and takes a garrison but trains nothing: a right click on
    // it with a worker chosen sends the worker in, where the temple would open its products.
    // Behind the others, so that their places in the tables stay as they were.
    BuildingSample watch = Site("BWTP", 'S', Human, NoRace, '-', "Watch Tower",
                                {.hitPoints = 400,
                                 .attack = 8,
                                 .fireRate = 3,
                                 .towerAttack = 3,
                                 .range = 5,
                                 .time = 30,
                                 .prices = {80, 10, 0, 20},
                                 .width = 2,
                                 .height = 2,
                                 .garrison = 4});
    // Site has put the Human set into racesB as well, so it is cleared afterwards; racesA and
    // racesD keep it.
    watch.racesB = NoRace;  // no production queue and no rally point
    b.push_back(watch);
    // The other races, behind everything else.
    AddRaceBuildings(b);
    // The other mines, behind everything else too: crystal, gold, metal and stone in three
    // sizes. A random map puts one large mine of each kind near every start and scatters all
    // twelve over the map; the smaller ones hold less and stand on less ground.
    const char kinds[4][2][16] = {
        {"C", "Crystal Mine"}, {"G", "Gold Mine"}, {"M", "Metal Mine"}, {"S", "Stone Quarry"}};
    // Indexed by the size digit that also ends the code: BRG0 is the "Poor Gold Mine", BRG1 the
    // "Small Gold Mine" and BRG2, without a prefix, the "Gold Mine".
    const char* sizes[3] = {"Poor ", "Small ", ""};
    // Counts down so that the large mines come first. With the two skipped below, ten sites are
    // added: BRC2 and BRS2, then the four of size 1, then the four of size 0.
    for (int size = 2; size >= 0; --size) {
        for (const auto& kind : kinds) {
            const std::string code = std::string("BR") + kind[0] + std::to_string(size);
            // These two already stand among the neutral sites, with the same 800 hit points and 3
            // by 2 cells this loop would give them. Adding them again would put two entries with
            // one code into the list.
            if (code == "BRG2" || code == "BRM2") continue;
            const uint8_t width = size == 2 ? 3 : 2;
            // Sizes 0, 1 and 2 get 400, 600 and 800 hit points. The first two stand on 2 by 2
            // cells and the large one on 3 by 2.
            b.push_back(Site(code, 'G', NoRace, NoRace, '-', std::string(sizes[size]) + kind[1],
                             {.hitPoints = static_cast<int16_t>(400 + 200 * size),
                              .time = 0,
                              .width = width,
                              .height = 2}));
        }
    }
    return b;
}

// The `list` number picks the section of Feature.cfg that names the feature again: 0 plants, 1
// rocks, 2 structures, 3 the rest. Footprints and ambience that are not given here take the
// defaults of FeatureSample. Names.cfg numbers the features by their place in this list.
std::vector<FeatureSample> MakeFeatures() {
    return {
        {.code = "FTR1", .classDigit = '1', .value1 = 10, .value2 = 20, .name = "Oak", .list = 0},
        {.code = "FTR2", .classDigit = 'B', .value1 = 12, .value2 = 5, .name = "Pine", .list = 0},
        {.code = "FRK1",
         .classDigit = '3',
         .value1 = 0,
         .value2 = 0,
         .name = "Boulder",
         .list = 1,
         .width = 2,
         .height = 2},
        {.code = "FRK2", .classDigit = '3', .value1 = 0, .value2 = 1, .name = "Stones", .list = 1},
        {.code = "FST1",
         .classDigit = '7',
         .value1 = 0,
         .value2 = 0,
         .name = "Ruined Wall",
         .list = 2,
         .width = 3,
         .height = 1},
        {.code = "FMS1",
         .classDigit = '0',
         .value1 = 0,
         .value2 = 0,
         .name = "Signpost",
         .list = 3},
        // Animated, with a steady ambience (value 1 of 0) and a pause of 2 s after each pass.
        {.code = "FWTR",
         .classDigit = '0',
         .value1 = 0,
         .value2 = 2000,
         .name = "Fountain",
         .list = 3,
         .ambience = true},
    };
}

// Lays one troop or hero out in fixed columns, so a field's meaning comes from its position and
// not from separators. The name comes last because its length is free. Moving a column means
// checking the width of the field before it.
std::string ArmyLine(const ArmySample& s) {
    std::string line;
    Put(line, 4, s.code);
    Put(line, 9, s.classLetters);
    Put(line, 18, s.races);
    Put(line, 31, std::string(1, s.requirement));
    Put(line, 33, s.secondCode);
    // The pair is seven characters wide, columns 38 to 44, as long as A has at most two digits and
    // B at most four. That leaves column 45 blank before the flag. The pair of C and D is seven
    // wide as well, with three digits on either side.
    Put(line, 38, s.valueA < 0 ? std::string("-") : Format("%2d:%4d", s.valueA, s.valueB));
    Put(line, 46, s.flagE ? "E" : "-");
    Put(line, 48, s.valueC < 0 ? std::string("-") : Format("%3d:%3d", s.valueC, s.valueD));
    Put(line, 56, s.name);
    return line;
}

// The building counterpart of ArmyLine, with the four race sets in twelve columns each from 14,
// 34, 47 and 60. Columns 27, 29 and 73 get the same dashes for any building, since BuildingSample
// supplies nothing for them here. The name again closes the line.
std::string BuildingLine(const BuildingSample& s) {
    std::string line;
    Put(line, 4, s.code);
    Put(line, 9, std::string(1, s.digit9));
    Put(line, 10, std::string(1, s.digit10));
    Put(line, 12, std::string(1, s.kind));
    Put(line, 14, s.racesA);
    Put(line, 27, "-");
    Put(line, 29, "----");
    Put(line, 34, s.racesB);
    Put(line, 47, s.racesC);
    Put(line, 60, s.racesD);
    Put(line, 73, "-");
    Put(line, 75, std::string(1, s.questFlag));
    Put(line, 77, std::string(1, s.capacity));
    Put(line, 79, s.name);
    return line;
}

// A [RULES] line: values at their columns, "-" where absent (-1).
std::string RuleLine(const char* code, char race, std::array<int, 11> values) {
    // The columns are not in rising order: value 2 goes to column 22 and value 3 to column 17. For
    // the Orc shrine's rule the 60 passed as value 2 lands in column 22, and the 5 and 3 passed
    // last land in columns 54 and 58.
    static constexpr size_t Columns[11] = {7, 12, 22, 17, 27, 32, 36, 40, 44, 54, 58};
    std::string line;
    Put(line, 0, code);
    Put(line, 5, std::string(1, race));
    // A 0 is a real value and is written as "0"; a number below 0 stands for "not given". Put
    // widens the line as needed, so it does not matter that column 22 is filled before 17.
    for (size_t i = 0; i < 11; ++i)
        Put(line, Columns[i], values[i] < 0 ? std::string("-") : std::to_string(values[i]));
    // Five dashes fill columns 48 to 52, between the value in column 44 and the one in column 54.
    // They are not among the values a caller can pass.
    Put(line, 48, "-----");
    return line;
}

// Copies the characters one for one, without a closing zero, so a text member is exactly as long
// as its text.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

template <size_t N>
std::vector<uint8_t> Bytes(const RawTypeRecord<N>& record) {
    // N is deduced from the record type, so army, building and feature records share this
    // overload. The member holds the record's raw bytes, and its size is that of the array.
    return std::vector<uint8_t>(record.bytes.begin(), record.bytes.end());
}

// Writes one output and creates its folder first. On failure `error` names the path and the result
// is false; on success `error` is left untouched. An existing file is replaced, and binary mode
// keeps line ends and record bytes as they are.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& data,
               std::string& error) {
    // The result of creating the folder is not tested here. If the folder is absent afterwards,
    // the file does not open, the write fails and the check below reports it.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // Closing before the check matters: close() flushes the buffered bytes and sets the fail state
    // if that does not work. Tested earlier, a full disk could go unnoticed.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

// Built on the first call and kept for the rest of the run, as are the three lists below. Callers
// get a reference to the one constant list, so the config lines, records and names see the same
// entries in the same order.
const std::vector<ArmySample>& Armies() {
    static const std::vector<ArmySample> armies = MakeArmies();
    return armies;
}

const std::vector<ArmySample>& Heroes() {
    static const std::vector<ArmySample> heroes = MakeHeroes();
    return heroes;
}

const std::vector<BuildingSample>& Buildings() {
    static const std::vector<BuildingSample> buildings = MakeBuildings();
    return buildings;
}

const std::vector<FeatureSample>& Features() {
    static const std::vector<FeatureSample> features = MakeFeatures();
    return features;
}

// Turns the stats into the binary record of one troop or hero. Numbers written here without a
// sample field, such as the five resistance levels of 2 or the walk weights, are the same for
// every type. The class letters, race set and values A to D are not stored here; they travel in
// the type's Army.cfg line.
ArmyTypeRecord MakeArmyRecord(const ArmySample& sample) {
    namespace F = ArmyField;
    const UnitStats& s = sample.stats;
    ArmyTypeRecord r;
    r.SetU32(F::Code, tess::bytes::FourCC(sample.code));
    r.SetU8(F::StockType, 1);
    r.SetText(F::Name, F::NameSize, sample.name);
    r.SetI16(F::ProductionTime, s.time);
    r.SetI16(F::CombatValue, s.combat);
    r.SetI16(F::Speed, s.speed);
    r.SetI16(F::Resistance, s.resistance);
    r.SetI16(F::MaxHitPoints, s.hitPoints);
    r.SetI16(F::SightClass, s.sight);
    // Five 16-bit entries lie side by side, hence the step of 2 bytes. The four prices below are
    // laid out in the same way.
    for (size_t i = 0; i < 5; ++i) r.SetI16(F::ResistanceLevels + 2 * i, 2);
    r.SetI16(F::Damage, s.damage);
    r.SetU16(F::MissileKind, s.missileKind);
    r.SetI16(F::Range, s.range);
    // A unit stands on a square: the one footprint number is both width and height, and it is used
    // again for the unit size.
    r.SetU8(F::FootprintWidth, s.footprint);
    r.SetU8(F::FootprintHeight, s.footprint);
    r.SetU8(F::MovementKind, s.layer);
    r.SetU8(F::Layer, s.layer);
    r.SetU32(F::Flags, 0x101);  // turns when starting and while walking
    r.SetI16(F::DeathKind, 1);
    r.SetU16(F::TargetClass, s.targetClass);
    r.SetI16(F::UnitSize, static_cast<int16_t>(s.footprint));
    for (size_t i = 0; i < 4; ++i) r.SetU16(F::ListPrices + 2 * i, s.prices[i]);
    // A work value above 0 makes a worker. The first ability entry then gets the number 50 with
    // the work value in the 16 bits behind it, and WorkerValue below is set by the same test. The
    // peasant, the peon and the crystal gatherer have a work value of 10.
    if (s.work > 0) {
        r.SetU16(F::Abilities, 50);
        r.SetI16(F::Abilities + 2, s.work);
    }
    r.SetU8(F::DefaultUnitAIScript, 255);
    // An army value of 0, as the animals have, keeps a unit out of the retinue.
    r.SetU8(F::RetinueAllowed, s.armyValue > 0 ? 1 : 0);
    r.SetU8(F::HeroRace, s.heroRace);
    for (size_t i = 0; i < F::WalkWeightCount; ++i) r.SetU8(F::WalkWeights + i, 2);
    r.SetI16(F::MovementRatios, 1);
    r.SetI16(F::MovementRatios + 2, 1);
    r.SetI16(F::MovementRatios + 4, 3);
    r.SetI16(F::MovementRatios + 6, 2);
    r.SetU16(F::ArmyValue, s.armyValue);
    r.SetI16(F::ArmyPointCost, static_cast<int16_t>(s.armyValue));
    r.SetU16(F::WorkerValue, s.work > 0 ? 1 : 0);
    r.SetU16(F::AttackLayers, s.attackLayers);
    return r;
}

// Builds the binary record of one building, including picture points and ground marks that are
// worked out from the footprint and not stored in the sample. Race sets, capacity and quest flag
// are not part of it; BuildingLine writes those to Building.cfg.
BuildingTypeRecord MakeBuildingRecord(const BuildingSample& sample) {
    namespace F = BuildingField;
    const BuildingStats& s = sample.stats;
    BuildingTypeRecord r;
    r.SetU32(F::Code, tess::bytes::FourCC(sample.code));
    r.SetU8(F::StockType, 1);
    r.SetText(F::Name, F::NameSize, sample.name);
    r.SetI16(F::ConstructionTime, s.time);
    for (size_t i = 0; i < 4; ++i) r.SetU16(F::ListPrices + 2 * i, s.prices[i]);
    r.SetI16(F::AttackStrength, s.attack);
    r.SetI16(F::FireRate, s.fireRate);
    r.SetI16(F::MaxHitPoints, s.hitPoints);
    r.SetI16(F::SightClass, 4);
    for (size_t i = 0; i < 5; ++i) r.SetI16(F::ResistanceLevels + 2 * i, 3);
    r.SetI16(F::TowerAttack, s.towerAttack);
    r.SetI16(F::Range, s.range);
    r.SetU8(F::FootprintWidth, s.width);
    r.SetU8(F::FootprintHeight, s.height);
    r.SetI16(F::Housing, s.housing);
    // The tower attack decides whether the building fights: above 0 it gets targeting value 3 and
    // attack layers 3 below, otherwise both are 0. A building that is to shoot needs
    // `towerAttack`; `attack` and `range` alone do not set these fields.
    r.SetU16(F::TargetingValue, s.towerAttack > 0 ? 3 : 0);
    r.SetU8(F::GarrisonCapacity, s.garrison);
    r.SetI16(F::RemainsKind, 1);
    r.SetU16(F::AttackLayers, s.towerAttack > 0 ? 3 : 0);
    // The footprint is stored a second time, width and then height. Both copies come from the same
    // stats, so change them together.
    r.SetU8(F::FootprintCopy, s.width);
    r.SetU8(F::FootprintCopy + 1, s.height);
    // Flames over the roof, left, middle and right, and ground marks under every cell. The
    // picture's foot lies on the footprint's bottom row, (height - 1) rows below the sprite.
    const int16_t half = static_cast<int16_t>(s.width * 32 / 2);
    // One row is 24 pixels high, and a height of 0 counts as 1 so that the offset does not turn
    // negative. For a keep of 4 by 4 cells `half` is 64 and `foot` is 72, which puts the flames at
    // (-32, 32), (0, 16) and (32, 36).
    const int16_t foot = static_cast<int16_t>(24 * (std::max<int>(s.height, 1) - 1));
    const int16_t fire[3][2] = {{static_cast<int16_t>(-half / 2), static_cast<int16_t>(foot - 40)},
                                {0, static_cast<int16_t>(foot - 56)},
                                {static_cast<int16_t>(half / 2), static_cast<int16_t>(foot - 36)}};
    // A point takes 4 bytes, x in the first two and y in the next two, so the three points start
    // at offsets 0, 4 and 8 of the field.
    for (size_t i = 0; i < 3; ++i) {
        r.SetI16(F::FirePoints + 4 * i, fire[i][0]);
        r.SetI16(F::FirePoints + 4 * i + 2, fire[i][1]);
    }
    // One 16-bit mask per row with a bit set for each cell of the width. A mine of 3 by 2 cells
    // gets two rows of 7 (binary 111). The second condition ends the loop after 16 rows, whatever
    // the height.
    for (size_t row = 0; row < s.height && row < 16; ++row)
        r.SetI16(F::GroundMarkMasks + 2 * row, static_cast<int16_t>((1 << s.width) - 1));
    // Keeps and barracks smoke from a chimney near the top of their picture.
    if (sample.kind == 'C' || sample.kind == 'M') {
        // The x lies 14 pixels right of the building's half width: for a keep 4 cells wide, 64 +
        // 14 = 78.
        r.SetI16(F::SmokePoints, static_cast<int16_t>(half + 14));
        r.SetI16(F::SmokePoints + 2, 10);
    }
    return r;
}

// Stores code, name, footprint and ambience. The class digit, the two values and the list number
// are written to Feature.cfg by FeatureCfgText and do not appear in the record.
FeatureTypeRecord MakeFeatureRecord(const FeatureSample& sample) {
    namespace F = FeatureField;
    FeatureTypeRecord r;
    r.SetU32(F::Code, tess::bytes::FourCC(sample.code));
    r.SetText(F::Name, F::NameSize, sample.name);
    r.SetU8(F::FootprintWidth, sample.width);
    r.SetU8(F::FootprintHeight, sample.height);
    r.SetU8(F::AmbienceFlag, sample.ambience ? 1 : 0);
    return r;
}

// Joins the type lines and the heading tree into one text. A heading's number is its place under
// [HEADINGS], counted from 0, and the [LIST] part refers to it by that number.
std::string ArmyCfgText() {
    std::string t =
        "/ Army and hero types of the sample game data.\n"
        "/ code, class letters, races HDUBMOEWKFAV, requirement, second code,\n"
        "/ values A:B, flag E, values C:D, name\n\n[ARMIES]\n";
    for (const ArmySample& s : Armies()) t += ArmyLine(s) + "\n";
    t += "\n[HEROES]\n";
    for (const ArmySample& s : Heroes()) t += ArmyLine(s) + "\n";
    t += "\n[HEADINGS]\n    Humans\n    Orcs\n    Creatures\n";
    // The race headings follow the three typed above, so their numbers start at 3. NamesCfgText
    // builds the same sequence again and has to keep this order.
    for (const std::string& h : RaceArmyHeadings()) t += "    " + h + "\n";
    t += "\n[LIST]\n";
    // The codes under headings 0 and 1 are typed out, so a troop has to be added here by hand to
    // stand in them. Heading 2 is collected from the list below.
    t += "HEADING 0\n AHPX\n AHSX\n AHAX\n AHKX\n ATHX\n";
    t += "HEADING 1\n AOPX\n AOWX\n AOCX\n AOMX\n ATOX\n";
    t += "HEADING 2\n";
    for (const ArmySample& s : Armies()) {
        // Compares the text of the race set, so the creatures without a race are picked whichever
        // helper added them. The three generals from the table, such as AMGX, appear here along
        // with the animals and the dragon.
        if (s.races == NoRace) t += " " + s.code + "\n";
    }
    // The 3 is the number of headings typed above. Adding one there means raising it here as well,
    // or the race lists would point at the wrong headings.
    t += RaceArmyListText(3);
    t += "\n[END]\n";
    return t;
}

// Writes the building lines and, behind them, what ties buildings and troops together: headings,
// rules, products, construction and requirements. The hand-typed lines use codes from
// MakeBuildings and MakeArmies. The race helpers add their lines inside a section, so their calls
// must stay before the next section's title.
std::string BuildingCfgText() {
    std::string t =
        "/ Building types and the technology tree of the sample game data.\n\n"
        "[BUILDINGS]\n";
    for (const BuildingSample& s : Buildings()) t += BuildingLine(s) + "\n";
    t += "\n[HEADINGS]\n    Human buildings\n    Orc buildings\n    Neutral sites\n    Walls\n";
    for (const std::string& h : RaceBuildingHeadings()) t += "    " + h + "\n";
    t += "\n[LIST]\n";
    t += "HEADING 0\n BKHX\n BRHG\n BBHX\n BWTC\n BWTP\n";
    t += "HEADING 1\n BKOX\n BROG\n BBOX\n BWTO\n";
    t += "HEADING 2\n";
    // Gives the twelve mines by size and then kind: BRC2, BRG2, BRM2, BRS2, then the same four
    // kinds with 1 and with 0. The codes must match those built from kind and size in
    // MakeBuildings.
    for (const char* size : {"2", "1", "0"}) {
        for (const char* kind : {"C", "G", "M", "S"}) t += std::string(" BR") + kind + size + "\n";
    }
    t += " BMSH\n BZMA\n BMFL\n";
    t += "HEADING 3\n BWG0\n BWG1\n BWG2\n BWN0\n BWN1\n BWN2\n BWE0\n BWE1\n BWE2\n BWRA\n";
    // Four headings are typed above, so the race lists begin at heading 4. NamesCfgText holds the
    // same four in the same order.
    t += RaceBuildingListText(4);
    t += "\n[RULES]\n";
    // Repeats the swordsman's own stats, prices 60 and 10 and time 25. They land in columns 7, 12
    // and 27, and the other values show as '-'.
    t += RuleLine("AHSX", 'H', {60, 10, -1, -1, 25, -1, -1, -1, -1, -1, -1}) + "\n";
    // Value 6 is the combat value, value 7 the hit points, value 8 the speed, value 9 the
    // resistance: the Orc warrior's line repeats its table's combat and hit points.
    t += RuleLine("AOWX", 'O', {60, 15, -1, -1, 25, 9, 70, -1, -1, -1, -1}) + "\n";
    t += RuleLine("BWTO", 'O', {-1, -1, 60, -1, -1, -1, -1, -1, -1, 5, 3}) + "\n";
    t += "\n[PRODUCTION]\n";
    // An empty slot is a blank and six dashes, as wide as a filled one such as " 1-AHPX". Building
    // the gaps from these pieces keeps the columns of the lines below aligned.
    const std::string empty3 = " ------ ------ ------";
    const std::string empty6 = empty3 + empty3;
    // A production line has nine product slots, three typed and six from `empty6`, and behind the
    // bar four places for the buildings that must stand first. The keep needs none.
    t += "BKHX H 1-AHPX ------ ------" + empty6 + " | ---- ---- ---- ----   0\n";
    // The requirements form a chain: the barracks need the keep and the temple needs the barracks.
    // The Orc lines below mirror it with their own codes.
    t += "BBHX H 1-AHSX 1-AHAX 2-AHKX" + empty6 + " | BKHX ---- ---- ----   1\n";
    t += "BWTC H 3-PHM1 T-ATHX ------" + empty6 + " | BBHX ---- ---- ----   1\n";
    t += "BKOX O 1-AOPX ------ ------" + empty6 + " | ---- ---- ---- ----   0\n";
    t += "BBOX O 1-AOWX 1-AOCX 2-AOMX" + empty6 + " | BKOX ---- ---- ----   1\n";
    t += "BWTO O 3-POM1 T-ATOX ------" + empty6 + " | BBOX ---- ---- ----   1\n";
    t += RaceProductionText();
    t += "\n[CONSTRUCTION]\n";
    // Nine slots again: five buildings, three from `empty3` and one typed at the end. A further
    // building takes the place of an empty slot, so that the count stays at nine. The Orc line has
    // one building fewer and an empty fifth slot.
    t += "H0 1-BKHX 1-BRHG 1-BBHX 2-BWTC 2-BWTP" + empty3 + " ------\n";
    t += "O0 1-BKOX 1-BROG 1-BBOX 2-BWTO ------" + empty3 + " ------\n";
    t += RaceConstructionText();
    t += "\n[DEPENDENCIES]\n";
    // A race's list here is all the computer player knows it can train: the barracks' troops are
    // listed, the basic ones without requirements. The workers are not: a keep that trains a
    // listed unit counts for the computer as a building to have more of.
    t += "H AHSX : ---- ---- ---- ----   0\n";
    t += "H AHAX : ---- ---- ---- ----   0\n";
    // The barracks train the knight, but the temple has to stand as well, so both codes are named.
    // The marauder below needs the Orc pair in the same way.
    t += "H AHKX : BBHX BWTC ---- ----   1\n";
    t += "H PHM1 : BWTC ---- ---- ----   0\n";
    // The watch tower trains nothing, so no production line brings its requirement: it stands
    // behind the barracks as the temple does.
    t += "H BWTP : BBHX ---- ---- ----   1\n";
    t += "O AOWX : ---- ---- ---- ----   0\n";
    t += "O AOCX : ---- ---- ---- ----   0\n";
    t += "O AOMX : BBOX BWTO ---- ----   1\n";
    t += "O POM1 : BWTO ---- ---- ----   0\n";
    // The gold works are listed too: the computer player takes the kinds of building it puts up
    // from a race's list, where the barracks, keeps and temples come through their production
    // lines.
    t += "H BRHG : ---- ---- ---- ----   0\n";
    t += "O BROG : ---- ---- ---- ----   0\n";
    t += RaceDependencyText();
    t += "\n[END]\n";
    return t;
}

// The first line of each set gives its name, "Ember regalia" for set 0 and "Frost regalia" for set
// 1. NamesCfgText repeats them as [ITEM_SET000_000] and [ITEM_SET001_000], so a renamed set has to
// be changed in both texts.
std::string ItemCfgText() {
    return "/ Treasure kinds and item sets of the sample game data.\n\n"
           "[TREASURES]\n"
           "    1 2 15 3 Ring of Embers\n"
           "    1 1 05 1 Amulet of Embers\n"
           "    2 1 20 2 Crown of Embers\n"
           "    1 3 12 4 Ring of Frost\n"
           "    2 2 08 1 Amulet of Frost\n"
           "    3 1 25 2 Crown of Frost\n"
           "\n[SETS]\n"
           "0 0   Ember regalia\n"
           "0 1   Worn by the fire priests\n"
           "1 0   Frost regalia\n"
           "\n[END]\n";
}

// Names each feature twice: once as a full line under [FEATURES] and once by code alone in the
// section its `list` number selects.
std::string FeatureCfgText() {
    std::string t = "/ Features of the battle map.\n\n[FEATURES]\n";
    for (const FeatureSample& s : Features()) {
        std::string line;
        Put(line, 4, s.code);
        Put(line, 11, std::string(1, s.classDigit));
        // Both values are set right-aligned in five characters, so 10 becomes "   10" in columns
        // 13 to 17. Up to five digits leave a blank before the next column.
        Put(line, 13, Format("%5d", s.value1));
        Put(line, 19, Format("%5d", s.value2));
        Put(line, 25, s.name);
        t += line + "\n";
    }
    // The position in this array is the `list` number of a feature. A feature with a number
    // outside 0 to 3 would have its line above but stand in none of these sections.
    static constexpr const char* Lists[4] = {"[PLANTS]", "[ROCKS]", "[STRUCTURES]", "[MISC]"};
    for (int k = 0; k < 4; ++k) {
        t += "\n" + std::string(Lists[k]) + "\n";
        for (const FeatureSample& s : Features()) {
            if (s.list == k) t += s.code + "\n";
        }
    }
    t += "\n[END]\n";
    return t;
}

// The number behind a colon in [LIST] is the number that opens a line in [TILES], so "Water02 : 6"
// points at tile 6. Indentation makes the tree: no blank for a group, one for a subgroup and two
// for a tile.
std::string TerrainCfgText() {
    return "/ Terrain tiles of the map view and the editor's terrain palette.\n\n"
           "[TILES]\n"
           "0 Grass01 OwnPalette\n"
           "1 Grass02 SharedPalette0\n"
           "2 Dirt01 SharedPalette1\n"
           "3 Water01 OwnPalette\n"
           "4 Rock01 SharedPalette1\n"
           "5 Overlay01 OwnPalette\n"
           "6 Water02 SharedPalette2\n"
           "7 Snow01 OwnPalette\n"
           "8 Ice01 OwnPalette\n"
           "\n[LIST]\n"
           "Grassland\n"
           " Meadows\n"
           "  Grass01 : 0\n"
           "  Grass02 : 1\n"
           "Ground\n"
           " Earth\n"
           "  Dirt01 : 2\n"
           "Water\n"
           " Lakes\n"
           "  Water01 : 3\n"
           "  Water02 : 6\n"
           "Rocks\n"
           " Stones\n"
           "  Rock01 : 4\n"
           "Overlays\n"
           " Scrubland\n"
           "  Overlay01 : 5\n"
           "Arctic\n"
           " Snowfields\n"
           "  Snow01 : 7\n"
           "  Ice01 : 8\n"
           "\n[END]\n";
}

// Has one key for each group, subgroup and tile named in the [LIST] part of TerrainCfgText,
// spelled the same way. A name added there needs a line here.
std::string TileNamesCfgText() {
    return "/ Display names of the terrain palette.\n"
           "[Grassland] Grassland\n"
           "[Grass01] Green grass\n"
           "[Grass02] Dry grass\n"
           "[Ground] Ground\n"
           "[Dirt01] Dirt\n"
           "[Water] Water\n"
           "[Water01] Shallow water\n"
           "[Water02] Rippling water\n"
           "[Rocks] Rocks\n"
           "[Rock01] Boulders\n"
           "[Overlays] Overlays\n"
           "[Overlay01] Scrub\n"
           "[Meadows] Meadows\n"
           "[Earth] Bare earth\n"
           "[Lakes] Lakes\n"
           "[Stones] Stones\n"
           "[Scrubland] Scrubland\n"
           "[Arctic] Arctic\n"
           "[Snowfields] Snowfields\n"
           "[Snow01] Snow\n"
           "[Ice01] Ice\n";
}

// Keys are made from a word and the entry's place in its list, counted from 0 in three digits: the
// archer, third in the list, gives [ARMY_NAME002] and [ARMY_ABBR002]. Heroes, buildings and
// features are each counted on their own.
std::string NamesCfgText() {
    std::string t = "/ Display names of the sample game data.\n";
    for (size_t i = 0; i < Armies().size(); ++i) {
        t += Format("[ARMY_NAME%03zu] %s\n", i, Armies()[i].name.c_str());
        t += Format("[ARMY_ABBR%03zu] %s\n", i, Armies()[i].abbreviation.c_str());
    }
    // Must match the [HEADINGS] part of ArmyCfgText in order and number, since a heading is
    // identified by its place alone. The building headings further down follow BuildingCfgText in
    // the same way.
    std::vector<std::string> armyHeadings = {"Humans", "Orcs", "Creatures"};
    for (const std::string& h : RaceArmyHeadings()) armyHeadings.push_back(h);
    for (size_t i = 0; i < armyHeadings.size(); ++i)
        t += Format("[ARMY_HEAD%03zu] %s\n", i, armyHeadings[i].c_str());
    for (size_t i = 0; i < Heroes().size(); ++i)
        t += Format("[HERO_NAME%03zu] %s\n", i, Heroes()[i].name.c_str());
    for (size_t i = 0; i < Buildings().size(); ++i)
        t += Format("[BLDG_NAME%03zu] %s\n", i, Buildings()[i].name.c_str());
    std::vector<std::string> buildingHeadings = {"Human buildings", "Orc buildings",
                                                 "Neutral sites", "Walls"};
    for (const std::string& h : RaceBuildingHeadings()) buildingHeadings.push_back(h);
    for (size_t i = 0; i < buildingHeadings.size(); ++i)
        t += Format("[BLDG_HEAD%03zu] %s\n", i, buildingHeadings[i].c_str());
    for (size_t i = 0; i < Features().size(); ++i)
        t += Format("[FEAT_NAME%03zu] %s\n", i, Features()[i].name.c_str());
    t += "[ITEM_SET000_000] Ember regalia\n"
         "[ITEM_SET000_001] Ember ring\n"
         "[ITEM_SET000_002] Ember amulet\n"
         "[ITEM_SET000_003] Ember crown\n"
         "[ITEM_SET001_000] Frost regalia\n"
         "[ITEM_SET001_001] Frost ring\n"
         "[ITEM_SET001_002] Frost amulet\n"
         "[ITEM_SET001_003] Frost crown\n"
         "[EVENT_WINS] The battle is won.\n"
         "[EVENT_LOSE] The battle is lost.\n"
         "[EVENT_MESG] A message to the players\n"
         "[CAI_Defensive] Guards its lands and strikes back\n"
         "[CAI_Aggressive] Attacks early and often\n"
         "[CUAI_NAME_Guard.uai] Guard\n"
         "[CUAI_DESC_Guard.uai] Stays at its post and fights what comes near\n";
    return t;
}

// Lays an archive out as header, directory and member data without gaps. The sizes are summed
// before anything is written because the header already holds the total. With no members the
// result is a header alone. Offsets and sizes are 32-bit, so an archive must stay below 4 GiB.
std::vector<uint8_t> BuildArchive(const std::vector<ArchiveMember>& members) {
    tess::bytes::ByteWriter out;
    size_t total = ArchiveHeaderSize + ArchiveDirEntrySize * members.size();
    // Taken before the data sizes are added, while `total` still covers just the header and
    // directory; this is where the first member's data begins.
    const uint32_t dataStart = static_cast<uint32_t>(total);
    for (const ArchiveMember& m : members) total += m.data.size();
    WriteArchiveHeader(out, static_cast<uint32_t>(members.size()), static_cast<uint32_t>(total));
    uint32_t offset = dataStart;
    for (const ArchiveMember& m : members) {
        ArchiveDirEntry e;
        e.dataOffset = offset;
        e.name = m.name;
        e.sourcePath = m.name;
        e.size = static_cast<uint32_t>(m.data.size());
        e.checksum = ComputeArchiveChecksum(m.data.data(), m.data.size());
        // Goes with the checksum set above, which is computed over exactly the bytes appended for
        // this member.
        e.verify = 1;
        WriteArchiveDirEntry(out, e);
        // For members of 10 and 6 bytes the offsets are dataStart and dataStart + 10, and the
        // archive ends at dataStart + 16.
        offset += e.size;
    }
    // The data must follow in the order of the directory, since the offsets were summed in that
    // order.
    for (const ArchiveMember& m : members) out.Bytes(m.data.data(), m.data.size());
    return out.Take();
}

std::vector<ArchiveMember> SystemArchiveMembers() {
    return {{"Army.cfg", Bytes(ArmyCfgText())},
            {"Building.cfg", Bytes(BuildingCfgText())},
            {"Item.cfg", Bytes(ItemCfgText())}};
}

// A record is stored under its code, "AHPX.ARM" or "BKHX.BUI". Troops and heroes share the ending
// ".ARM", so a code used in both lists would give two members with the same name.
std::vector<ArchiveMember> GameDataArchiveMembers() {
    std::vector<ArchiveMember> members;
    for (const ArmySample& s : Armies())
        members.push_back({s.code + ".ARM", Bytes(MakeArmyRecord(s))});
    for (const ArmySample& s : Heroes())
        members.push_back({s.code + ".ARM", Bytes(MakeArmyRecord(s))});
    for (const BuildingSample& s : Buildings())
        members.push_back({s.code + ".BUI", Bytes(MakeBuildingRecord(s))});
    for (const FeatureSample& s : Features())
        members.push_back({s.code + ".FEA", Bytes(MakeFeatureRecord(s))});
    return members;
}

// Returns two quest records one behind the other. Their order ties them to the texts in
// QuestCfgText: the first belongs to [BMSH_000_...] and the second to [BMSH_001_...]. Fields not
// set here stay 0.
std::vector<uint8_t> QuestFileBytes() {
    // The quests of the wayside shrine: kill three enemy units within five minutes, for gold;
    // or answer the keeper's riddle (its answer is the "ANSW" text), for stone and crystal.
    std::vector<uint8_t> q(2 * QuestRecordSize, 0);
    auto put16 = [&](size_t offset, int16_t v) {
        tess::bytes::StoreU16(q.data() + offset, static_cast<uint16_t>(v));
    };
    // Time limits are in seconds: 300 is the five minutes that the quest's text promises, and the
    // Amount of 3 below is its three enemy units. Change numbers and text together.
    put16(quest_record::TimeLimit, 300);
    put16(quest_record::WaitTime, 240);
    put16(quest_record::Kind, 1);
    put16(quest_record::Amount, 3);
    q[1982] = 1;       // reward resources
    // The reward amounts are 16-bit values in a row from offset 1988: gold first, stone 4 bytes on
    // and crystal 6 bytes on. The byte at 1982 is set along with them in both records.
    put16(1988, 150);  // gold
    q[quest_record::Enabled] = 1;
    for (size_t c = 0; c < 9; ++c) q[quest_record::Chances + c] = 100;
    // Start of the second record. Field offsets count from the start of a record, so each access
    // below adds `r`; without it the write would land in the first quest.
    const size_t r = QuestRecordSize;
    put16(r + quest_record::TimeLimit, 120);
    put16(r + quest_record::WaitTime, 240);
    // The riddle has another kind than the kill quest and sets no amount. Its answer is not in the
    // record but in the text under [BMSH_001_ANSW].
    put16(r + quest_record::Kind, 4);
    q[r + 1982] = 1;           // reward resources
    put16(r + 1988 + 4, 100);  // stone
    put16(r + 1988 + 6, 50);   // crystal
    q[r + quest_record::Enabled] = 1;
    for (size_t c = 0; c < 9; ++c) q[r + quest_record::Chances + c] = 100;
    return q;
}

// The quest file is named after the code of the building that gives the quests, so "BMSH.dat"
// belongs to the wayside shrine.
std::vector<ArchiveMember> QuestArchiveMembers() {
    const std::string about = "Sample content of Vornhalt Tessarund II: Quest.rsq\n";
    return {{"About.txt", std::vector<uint8_t>(about.begin(), about.end())},
            {"BMSH.dat", QuestFileBytes()}};
}

// A key joins building code, quest number and text kind; the number is the place of the record in
// QuestFileBytes. The first quest has no riddle and so has '-' as its answer.
std::string QuestCfgText() {
    return "/ Quests of the sample buildings.\n\n"
           "[BMSH_000_NAME] The Shrine's Trouble\n"
           "[BMSH_000_NEWQ] The keeper of ~NAME~ asks you to drive off three raiders.\n"
           "[BMSH_000_INST] Defeat three enemy units within five minutes.\n"
           "[BMSH_000_CONT] The raiders still roam near ~NAME~.\n"
           "[BMSH_000_CMPL] ~NAME~ is safe again. Take this gold.\n"
           "[BMSH_000_REPT] Come back when you have dealt with the raiders.\n"
           "[BMSH_000_ANSW] -\n"
           "[BMSH_001_NAME] The Keeper's Riddle\n"
           "[BMSH_001_NEWQ] The keeper of ~NAME~ asks: what has roots nobody sees, rises "
           "above the trees, and never grows?\n"
           "[BMSH_001_INST] Answer the keeper's riddle.\n"
           "[BMSH_001_CONT] The keeper of ~NAME~ still waits for your answer.\n"
           "[BMSH_001_CMPL] The keeper of ~NAME~ smiles and opens the shrine's store.\n"
           "[BMSH_001_REPT] That is not the answer. Think again.\n"
           "[BMSH_001_ANSW] Mountain\n";
}

// Writes the eight files in turn and returns true if all succeed. The && chain stops at the first
// failure, so `error` names that file; the files written before it stay in the folder. Missing
// folders, "English" included, are created by WriteFile.
bool WriteSampleGameData(const std::string& folder, std::string& error) {
    const std::filesystem::path root(folder);
    const std::filesystem::path language = root / "English";
    return WriteFile(root / "System.rsq", BuildArchive(SystemArchiveMembers()), error) &&
           WriteFile(root / "GameData.rsq", BuildArchive(GameDataArchiveMembers()), error) &&
           WriteFile(root / "Terrain.cfg", Bytes(TerrainCfgText()), error) &&
           WriteFile(language / "Names.cfg", Bytes(NamesCfgText()), error) &&
           WriteFile(language / "Feature.cfg", Bytes(FeatureCfgText()), error) &&
           WriteFile(language / "TileNames.cfg", Bytes(TileNamesCfgText()), error) &&
           WriteFile(root / "Quest.rsq", BuildArchive(QuestArchiveMembers()), error) &&
           WriteFile(language / "Quest.cfg", Bytes(QuestCfgText()), error);
}

}  // namespace samplegamedata
