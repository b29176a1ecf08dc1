/*
 * Answers which classes and professions a race may take and what each gives, from constant tables
 * indexed by class and by profession number. Small helpers turn short number lists into flag rows,
 * and AllowedClasses and AllowedProfessions scan those rows in ascending order through the same
 * Flag test. A class row names its professions by their position in the profession table, so the
 * order of that table must not change alone. Skills are not worked out here; that call goes on to
 * the new hero code.
 */
#include "heroes/creation/class_tables.h"

#include <initializer_list>

#include "heroes/creation/new_hero.h"

namespace {

// The numbers index the array unchecked, so a list may hold only 0 to 11; a repeated number
// changes nothing.
std::array<uint8_t, 12> ClassRaces(std::initializer_list<int> races) {
    std::array<uint8_t, 12> flags{};
    for (int r : races) flags[static_cast<size_t>(r)] = 1;
    return flags;
}
std::array<uint8_t, 12> AllRacesBut(std::initializer_list<int> races) {
    std::array<uint8_t, 12> flags{};
    flags.fill(1);
    for (int r : races) flags[static_cast<size_t>(r)] = 0;
    return flags;
}
std::array<uint8_t, ProfessionCount> Professions(std::initializer_list<int> professions) {
    std::array<uint8_t, ProfessionCount> flags{};
    for (int p : professions) flags[static_cast<size_t>(p)] = 1;
    return flags;
}
// School -1 gives a row of zeros, which the professions without a school use.
std::array<int16_t, SchoolCount> School(int school, int16_t value) {
    std::array<int16_t, SchoolCount> s{};
    if (school >= 0) s[static_cast<size_t>(school)] = value;
    return s;
}

// The group flags of these rows are all 0, so the race alone decides. Race 2, for example, is
// flagged in rows 0 and 2, and AllowedClasses returns {0, 2} for it.
const ClassRecord Classes[ClassCount] = {
    {{1, 0, 0, 0}, {}, AllRacesBut({9}), Professions({8, 9, 10, 19})},
    {{0, 1, 0, 0}, {}, ClassRaces({0, 1, 4, 5, 7, 8, 9, 10, 11}), Professions({11, 12, 13, 17})},
    {{0, 0, 1, 0}, {}, ClassRaces({0, 2, 6, 7, 8, 9, 11}), Professions({0, 1, 2, 3, 4, 5, 18})},
    {{0, 0, 0, 1}, {}, AllRacesBut({2, 11}), Professions({6, 7, 14, 15, 16})},
};
constexpr const char* ClassPictures[ClassCount] = {"Warrior.bmp", "Thief.bmp", "Wizard.bmp",
                                                   "Priest.bmp"};

std::array<int16_t, SchoolCount> PriestSchools() {
    std::array<int16_t, SchoolCount> s{};
    s[0] = 4;
    s[4] = 4;
    return s;
}
std::array<int16_t, SchoolCount> EverySchool(int16_t value) {
    std::array<int16_t, SchoolCount> s{};
    s.fill(value);
    return s;
}

// A row's position is its profession number. A row inserted in the middle would shift the numbers
// listed in Classes, so both tables must be changed together.
const ProfessionRecord ProfessionTable[ProfessionCount] = {
    {"Archmage.bmp", {-1, 0, 2, 0}, {}, ClassRaces({0, 6, 9}), EverySchool(3), AllSchoolsHint, -1},
    {"Necromancer.bmp", {0, 0, 2, -1}, {}, ClassRaces({0, 2, 8}), School(1, 10), 1, -1},
    {"Illusionist.bmp", {0, 0, 0, 1}, {}, ClassRaces({0, 2, 7, 9}), School(6, 10), 6, -1},
    {"Pyromancer.bmp", {1, 0, 0, 0}, {}, ClassRaces({0, 11}), School(2, 10), 2, -1},
    {"Alchemist.bmp", {0, 0, 1, 0}, {}, ClassRaces({0, 6, 7, 8, 9}), School(4, 10), 4, -1},
    {"Summoner.bmp", {0, 1, 0, 0}, {}, ClassRaces({0, 8, 11}), School(5, 10), 5, -1},
    {"Priests.bmp", {0, 0, 0, 1}, {}, ClassRaces({0, 6}), PriestSchools(), 4, 0},
    {"Druid.bmp", {0, 0, 1, 0}, {}, ClassRaces({0, 3, 7}), School(3, 10), 3, -1},
    {"Warriors.bmp", {0, 1, 0, 0}, {}, AllRacesBut({9}), School(-1, 0), -1, -1},
    {"Barbarian.bmp", {1, 0, 0, 0}, {}, ClassRaces({0, 3, 4}), School(-1, 0), -1, -1},
    {"Ranger.bmp", {0, 0, 1, 0}, {}, ClassRaces({0, 3, 7}), School(3, 5), 3, -1},
    {"Thiefs.bmp", {0, 1, 0, 0}, {}, ClassRaces({0, 5, 7, 9}), School(-1, 0), -1, -1},
    {"Assassin.bmp", {1, 0, 0, 0}, {}, ClassRaces({0, 4, 5, 8, 10, 11}), School(-1, 0), -1, -1},
    {"Bard.bmp", {-1, 0, 0, 2}, {}, ClassRaces({0, 7, 9}), School(-1, 0), -1, -1},
    {"Runemaster.bmp", {1, 0, 0, 0}, {}, ClassRaces({1, 10}), School(7, 10), 7, -1},
    {"Healer.bmp", {0, 1, 0, 0}, {}, ClassRaces({0, 6, 7, 9}), School(0, 10), 0, -1},
    {"Shaman.bmp", {-1, 0, 2, 0}, {}, ClassRaces({3, 4, 5, 8}), School(9, 10), 9, -1},
    {"Merchant.bmp", {0, 0, 0, 1}, {}, ClassRaces({0, 1, 7, 10}), School(-1, 0), -1, -1},
    {"IceMage.bmp", {0, -1, 2, 0}, {}, ClassRaces({0, 2, 6, 8, 9}), School(8, 10), 8, -1},
    {"DeathKnight.bmp", {2, 0, 0, -1}, {}, ClassRaces({2, 8, 11}), School(9, 5), 9, -1},
};

// One match is enough, by group or by race. A value outside its range, such as the -1 of a hero
// without a race yet, matches nothing instead of reading past the array.
bool Flag(const std::array<uint8_t, 4>& groups, const std::array<uint8_t, 12>& races, int16_t race,
          int16_t group) {
    const bool byGroup = group >= 0 && group < 4 && groups[static_cast<size_t>(group)] == 1;
    const bool byRace = race >= 0 && race < 12 && races[static_cast<size_t>(race)] == 1;
    return byGroup || byRace;
}

}  // namespace

// A number out of range gives row 0, so the reference is valid but a caller cannot tell the
// fallback from class 0.
const ClassRecord& GetClassRecord(int heroClass) {
    return Classes[heroClass >= 0 && heroClass < ClassCount ? heroClass : 0];
}

const ProfessionRecord& GetProfessionRecord(int profession) {
    return ProfessionTable[profession >= 0 && profession < ProfessionCount ? profession : 0];
}

const char* ClassPicture(int heroClass) {
    return ClassPictures[heroClass >= 0 && heroClass < ClassCount ? heroClass : 0];
}

std::vector<int16_t> AllowedClasses(int16_t race, int16_t group) {
    std::vector<int16_t> list;
    for (int16_t c = 0; c < ClassCount; ++c)
        if (Flag(Classes[c].groupFlags, Classes[c].raceFlags, race, group)) list.push_back(c);
    return list;
}

// A profession must pass both tests: the class lists it and the race may take it. Class 0 lists 8,
// 9, 10 and 19; race 2 is flagged in 8 and 19, so the result is {8, 19}. A bad class gives an
// empty list, not the row 0 fallback of GetClassRecord.
std::vector<int16_t> AllowedProfessions(int16_t heroClass, int16_t race, int16_t group) {
    std::vector<int16_t> list;
    if (heroClass < 0 || heroClass >= ClassCount) return list;
    const ClassRecord& c = Classes[heroClass];
    for (int16_t p = 0; p < ProfessionCount; ++p) {
        const ProfessionRecord& r = ProfessionTable[p];
        if (c.professionFlags[static_cast<size_t>(p)] == 1 &&
            Flag(r.groupFlags, r.raceFlags, race, group))
            list.push_back(p);
    }
    return list;
}

void DeriveSkills(HeroRecord& hero) {
    RecomputeSkills(hero);
}
