// Random names from naming sets.
//
// A naming set ("NamingSets\Fey.nam" ...) holds a "[RULES]" section of up to ten rule lines, each a
// cumulative percentage and one to four section names ("50 [A] [B]"), and the sections they name,
// one name part per line. A name is one random part of each section of a randomly chosen rule,
// appended in order. When a set cannot be used the name is "Sirian".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int NamingSetCount = 16;
// The longest generated name; appending stops there.
inline constexpr size_t MaxGeneratedName = 255;

// The name for set 0..15 ("Sirian" when generation failed or the set number is unknown). The
// result lives in the program's name buffer, which the next call overwrites.
const std::string& GenerateName(int16_t set);
// Builds a name from a naming-set file into `out`. False on failure (a missing file, no
// "[RULES]", no rule, a missing section); `out` is then empty or holds what was appended so far.
bool MakeNameFromSet(std::string_view file, std::string& out);
