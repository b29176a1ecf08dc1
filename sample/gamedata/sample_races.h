// The ten races of the sample beyond the Humans and Orcs. Each has what a battle needs to be
// played as the Human one is: a worker, a fighter up close and one that shoots, a keep, a gold
// works and a barracks, with their rows in the tables, their names, their help texts and the
// look of their figures and buildings. Their numbers are the Human ones, copied from the Human
// rows when the tables are made, so that a battle between any two races is even; only their
// workers cost a gold less, for the heroes that trade worse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samplegamedata {

struct ArmySample;
struct BuildingSample;

struct RaceKit {
    int race = 0;      // 0..11
    char letter = 0;   // the race's letter in the tables
    std::string noun;  // "Dwarves": the headings of the editor's lists
    std::string adjective;
    std::string worker, melee, ranged;  // unit codes
    std::string workerName, meleeName, rangedName;
    std::string keep, works, barracks;  // building codes
    std::string keepName;
    // The look: skin, weapon and stature of the figures, the body colour of the buildings (the
    // first index of a 16-shade ramp of the sample palette).
    uint8_t skin = 32;
    uint8_t weapon = 80;
    double size = 1.0;
    uint8_t masonry = 64;
    uint8_t hat = 0;  // a cap over the head, 0 for none
    bool horns = false;
};

// In race order: Dwarf, Undead, Barbarian, Minotaur, High Elf, Wood Elf, Dark Elf, Fey, Dark
// Dwarf, Daemon.
const std::vector<RaceKit>& RaceKits();

// Appends the races' troops, copied from the Human worker, swordsman and archer.
void AddRaceArmies(std::vector<ArmySample>& armies);
// Appends the races' keeps, gold works and barracks, copied from the Human ones.
void AddRaceBuildings(std::vector<BuildingSample>& buildings);

// The headings and list blocks of the editor's lists, from heading `firstHeading` on.
std::vector<std::string> RaceArmyHeadings();
std::vector<std::string> RaceBuildingHeadings();
std::string RaceArmyListText(int firstHeading);
std::string RaceBuildingListText(int firstHeading);
// The races' lines of the [PRODUCTION], [CONSTRUCTION] and [DEPENDENCIES] sections.
std::string RaceProductionText();
std::string RaceConstructionText();
std::string RaceDependencyText();
// The races' help records: the names and descriptions the building dialog shows.
std::string RaceHelpText();
// The info box's lines of every object that `helpText` names ("[code_Lin1]" its name and
// "[code_Lin2]" its description, from the general "[code_Name]" and "[code_Desc]" keys, and for
// a keep "[code_Lin3]" KeepHoldHelp), for the codes that have no line 1 of their own yet.
std::string ObjectHelpLines(const std::string& helpText);
// What a keep's Hold does, on the third line of its help.
inline constexpr const char* KeepHoldHelp = "Its Hold takes the mines and towers near it in time";

}  // namespace samplegamedata
