// The built-in class and profession tables: which races may take a class, which professions a
// class allows, and what each class and profession gives a hero.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/hero_record.h"

inline constexpr int ClassCount = 4;
inline constexpr int ProfessionCount = 20;
inline constexpr int SchoolCount = 10;
// The main-school hint of a profession that opens every school.
inline constexpr int16_t AllSchoolsHint = 20;

struct ClassRecord {
    std::array<int16_t, 4> bonuses;
    std::array<uint8_t, 4> groupFlags;
    std::array<uint8_t, 12> raceFlags;
    std::array<uint8_t, ProfessionCount> professionFlags;
};

struct ProfessionRecord {
    const char* picture;
    std::array<int16_t, 4> modifiers;
    std::array<uint8_t, 4> groupFlags;
    std::array<uint8_t, 12> raceFlags;
    std::array<int16_t, SchoolCount> schools;
    int16_t mainSchoolHint;    // a school, AllSchoolsHint, or -1
    int16_t secondSchoolHint;  // a school or -1
};

const ClassRecord& GetClassRecord(int heroClass);
const ProfessionRecord& GetProfessionRecord(int profession);
const char* ClassPicture(int heroClass);

// The classes 0..3, in order, that a hero of this race and race group may take.
std::vector<int16_t> AllowedClasses(int16_t race, int16_t group);
// The professions 0..19, in order, that the hero's class allows and its race may take.
std::vector<int16_t> AllowedProfessions(int16_t heroClass, int16_t race, int16_t group);
// All three values of each skill from the first values of the attributes.
void DeriveSkills(HeroRecord& hero);
