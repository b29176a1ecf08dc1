// The built-in speciality table: three specialities for each race and four for each profession,
// each with its price in improvement points and the effect number the game rules test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int SpecialityCount = 116;
inline constexpr int32_t MasteryEffect = 37;
inline constexpr int32_t GrandmasteryEffect = 38;

struct SpecialityRecord {
    std::string name;  // at most 63 characters
    uint8_t racial = 0;
    int32_t price = 0;
    int32_t key = 0;  // a race when racial, else a profession
    int32_t effect = 0;
};

const SpecialityRecord& GetSpecialityRecord(int index);
// The table indices that belong to a hero of this race and profession: its racial records, then
// its professional ones, each in table order.
std::vector<int16_t> MatchingSpecialities(int16_t race, int16_t profession);
// The effect number of an entry, -1 for an index outside the table.
int GetSpecialityEffectNumber(int index);
// Replaces the names from "[SPECL_HEAD_%03d]" of the language folder's Skills.cfg; without the
// file the built-in names stay, a missing key leaves an empty name.
void LoadSpecialityNames();
