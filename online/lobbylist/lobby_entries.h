#pragma once
// The lobbies of the lobby list: one entry per lobby the service announced, in arrival order,
// with its player count. Counts come from the service and from member notices; both are kept
// within 0 and the lobby's limit, whatever a notice or a damaged announcement says.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace online {

inline constexpr size_t LobbyNameCapacity = 80;
// The most lobbies listed; announcements beyond it are dropped.
inline constexpr size_t MaxListedLobbies = 256;

struct LobbyEntry {
    uint32_t groupId1 = 0;
    uint32_t groupId2 = 0;
    char name[LobbyNameCapacity] = {};
    int32_t players = 0;
    int32_t playerLimit = 0;
    uint32_t rankingKind = 0;
};

// An entry from an announcement's fields: the name cut to the field, the limit not below 0 and
// the players within 0 and the limit.
LobbyEntry MakeLobbyEntry(uint32_t groupId1, uint32_t groupId2, const char* name, int32_t players,
                          int32_t playerLimit, uint32_t rankingKind);
// The list row of an entry: "name  (players / limit)".
std::string LobbyRowText(const LobbyEntry& entry);
// Lobby names are compared ignoring ASCII letter case.
bool SameLobbyName(const char* a, const char* b);

class LobbyEntryList {
public:
    // What an operation did to the list's rows: a row appended, a row rewritten, or nothing.
    struct Change {
        enum Kind { None, Appended, Rewritten } kind = None;
        size_t row = 0;
    };

    void Clear() { entries_.clear(); }
    size_t Size() const { return entries_.size(); }
    Change Add(const LobbyEntry& entry);
    // The entry at `index`, or an all-zero entry past the end.
    LobbyEntry Get(size_t index) const;
    // Replaces the first entry of that name. `keepCount`: an announcement carries no player
    // count, so the listed entry keeps the one it has.
    Change Update(const char* name, const LobbyEntry& entry, bool keepCount);
    Change AddOrUpdate(const LobbyEntry& entry, bool keepCount);
    // One player more (never above the limit) or one fewer (never below 0) in the lobby with both
    // ids.
    Change CountMemberIn(uint32_t groupId1, uint32_t groupId2);
    Change CountMemberOut(uint32_t groupId1, uint32_t groupId2);

private:
    LobbyEntry* Find(uint32_t groupId1, uint32_t groupId2, size_t& row);
    std::vector<LobbyEntry> entries_;
};

}  // namespace online
