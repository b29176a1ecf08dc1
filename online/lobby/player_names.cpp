/*
 * Brings names to one cut form and copies or compares only that form, so the two cannot disagree
 * on where a name ends.
 */
#include "online/lobby/player_names.h"

#include <cstring>

namespace online {

namespace {

char NamesLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string_view CutPlayerName(const char* name) {
    if (!name) return {};
    size_t length = 0;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would end
    // the name.
    while (length < PlayerNameLimit && name[length] != '\0' &&
           static_cast<unsigned char>(name[length]) >= 0x20 && name[length] != 0x7F) {
        ++length;
    }
    return std::string_view(name, length);
}

void CopyPlayerName(char* out, size_t capacity, const char* name) {
    if (!out || capacity == 0) return;
    std::string_view cut = CutPlayerName(name);
    // One byte stays for the terminator: a field of 8 takes at most 7 characters.
    if (cut.size() >= capacity) cut = cut.substr(0, capacity - 1);
    std::memcpy(out, cut.data(), cut.size());
    out[cut.size()] = '\0';
}

bool SamePlayerName(const char* a, const char* b) {
    const std::string_view x = CutPlayerName(a);
    const std::string_view y = CutPlayerName(b);
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (NamesLower(x[i]) != NamesLower(y[i])) return false;
    }
    return true;
}

}  // namespace online
