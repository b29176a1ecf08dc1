#pragma once
// Player names as the service and the peers give them. The online lists keep names in fields of
// different sizes, so every name is cut by one rule before it is stored or compared: at most
// PlayerNameLimit characters, stopped at the first control character. Two names are the same
// player when their cut forms are equal ignoring ASCII letter case (the service treats "Ann" and
// "ann" as one account), so no list holds the same player twice under two spellings.

#include <cstddef>
#include <string_view>

namespace online {

// The longest name any online list keeps (the match table's field of 32 bytes holds it).
inline constexpr size_t PlayerNameLimit = 31;

// The cut form of a name (a view into `name`).
std::string_view CutPlayerName(const char* name);
// Copies the cut form into `out` of `capacity` bytes, terminated; a smaller field cuts further.
void CopyPlayerName(char* out, size_t capacity, const char* name);
bool SamePlayerName(const char* a, const char* b);

}  // namespace online
