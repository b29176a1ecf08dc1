/*
 * Keeps the announced lobbies as rows and reports what became of them. Add, the updates and the
 * member counts each return a Change naming the row they touched, so a caller can repeat that one
 * step in the window. Announcements find their row by name, member notices by both group ids. Rows
 * leave only through Clear, so a row number stays valid until then.
 */
#include "online/lobbylist/lobby_entries.h"

#include <algorithm>
#include <cstring>

namespace online {

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

LobbyEntry MakeLobbyEntry(uint32_t groupId1, uint32_t groupId2, const char* name, int32_t players,
                          int32_t playerLimit, uint32_t rankingKind) {
    LobbyEntry e;
    e.groupId1 = groupId1;
    e.groupId2 = groupId2;
    if (name) {
        size_t length = strnlen(name, LobbyNameCapacity - 1);
        std::memcpy(e.name, name, length);
        e.name[length] = '\0';
    }
    // The limit is settled first because clamp needs an upper bound not below 0: limit -3 becomes
    // 0 and forces players to 0, while 12 players with limit 8 become 8.
    e.playerLimit = std::max(playerLimit, 0);
    e.players = std::clamp(players, 0, e.playerLimit);
    e.rankingKind = rankingKind;
    return e;
}

std::string LobbyRowText(const LobbyEntry& entry) {
    return std::string(entry.name, strnlen(entry.name, LobbyNameCapacity)) + "  (" +
           std::to_string(entry.players) + " / " + std::to_string(entry.playerLimit) + ")";
}

bool SameLobbyName(const char* a, const char* b) {
    if (!a || !b) return false;
    // The bound covers a field without a terminator: names equal in all 80 characters count as the
    // same.
    for (size_t i = 0; i < LobbyNameCapacity; ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

LobbyEntryList::Change LobbyEntryList::Add(const LobbyEntry& entry) {
    if (entries_.size() >= MaxListedLobbies) return {};
    entries_.push_back(entry);
    return {Change::Appended, entries_.size() - 1};
}

LobbyEntry LobbyEntryList::Get(size_t index) const {
    return index < entries_.size() ? entries_[index] : LobbyEntry{};
}

LobbyEntryList::Change LobbyEntryList::Update(const char* name, const LobbyEntry& entry,
                                              bool keepCount) {
    for (size_t row = 0; row < entries_.size(); ++row) {
        LobbyEntry& listed = entries_[row];
        if (!SameLobbyName(listed.name, name)) continue;
        // Saved before the entry is overwritten, then clamped to the new limit: 12 listed players
        // under a new limit of 10 become 10.
        const int32_t players = listed.players;
        listed = entry;
        if (keepCount) listed.players = std::clamp(players, 0, listed.playerLimit);
        return {Change::Rewritten, row};
    }
    return {};
}

LobbyEntryList::Change LobbyEntryList::AddOrUpdate(const LobbyEntry& entry, bool keepCount) {
    const Change updated = Update(entry.name, entry, keepCount);
    return updated.kind != Change::None ? updated : Add(entry);
}

LobbyEntry* LobbyEntryList::Find(uint32_t groupId1, uint32_t groupId2, size_t& row) {
    for (row = 0; row < entries_.size(); ++row) {
        if (entries_[row].groupId1 == groupId1 && entries_[row].groupId2 == groupId2)
            return &entries_[row];
    }
    return nullptr;
}

LobbyEntryList::Change LobbyEntryList::CountMemberIn(uint32_t groupId1, uint32_t groupId2) {
    size_t row = 0;
    LobbyEntry* e = Find(groupId1, groupId2, row);
    if (!e) return {};
    // At the limit the count stays, yet the row is still reported as rewritten.
    if (e->players < e->playerLimit) ++e->players;
    return {Change::Rewritten, row};
}

LobbyEntryList::Change LobbyEntryList::CountMemberOut(uint32_t groupId1, uint32_t groupId2) {
    size_t row = 0;
    LobbyEntry* e = Find(groupId1, groupId2, row);
    if (!e) return {};
    if (e->players > 0) --e->players;
    return {Change::Rewritten, row};
}

}  // namespace online
