/*
 * Holds the lobby's data apart from the interface: a peer's hero block is decoded into a player
 * record, records go into a list keyed by name, and rows are read back by position. Helpers word
 * the hero column, size the scroll bars, shift the chat lines and pace typing. Nothing here takes
 * a lock, so a caller sharing a list between threads must do so.
 */
#include "online/lobby/lobby_players.h"

#include <algorithm>
#include <cstring>

#include "heroes/creation/class_tables.h"
#include "online/lobby/player_names.h"
#include "records/hero_record.h"

namespace online {

namespace {

constexpr size_t HeroClassOffset = 42;

uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

int16_t InRange(uint16_t value, int lowest, int highest) {
    return value >= lowest && value <= highest ? static_cast<int16_t>(value) : int16_t{-1};
}

// Cuts at 31 characters to leave room for the terminator; null gives an empty address.
void CopyAddress(char (&out)[AddressCapacity], const char* text) {
    const size_t length = text ? strnlen(text, AddressCapacity - 1) : 0;
    if (length) std::memcpy(out, text, length);
    out[length] = '\0';
}

}  // namespace

MemberData ReadMemberData(const uint8_t* data, uint32_t size) {
    MemberData m;
    if (!data || size != MemberDataSize) return m;
    m.level = InRange(ReadU16(data), 1, HeroMaxLevel);
    // The block's "class" is the hero record's word at 42, the title the hero took (one of the
    // professions), which the player rows name.
    m.heroClass = InRange(ReadU16(data + 2), 0, ProfessionCount - 1);
    m.portrait = InRange(ReadU16(data + 4), 0, HeroPortraitCount - 1);
    return m;
}

// The record must reach past all three offsets, as nothing is checked here; the range checks are
// made by the reader of the block.
void EncodeMemberData(const uint8_t* heroRecord, uint8_t out[MemberDataSize]) {
    PutU16(out, ReadU16(heroRecord + hero_offset::Level));
    PutU16(out + 2, ReadU16(heroRecord + HeroClassOffset));
    PutU16(out + 4, ReadU16(heroRecord + hero_offset::Portrait));
}

LobbyPlayer MakeLobbyPlayer(const char* name, uint32_t groupId1, uint32_t groupId2,
                            const char* firstAddress, const char* secondAddress,
                            const MemberData& hero) {
    LobbyPlayer p;
    CopyPlayerName(p.name, sizeof p.name, name);
    p.portrait = hero.portrait;
    p.heroClass = hero.heroClass;
    p.level = hero.level;
    p.groupId1 = groupId1;
    p.groupId2 = groupId2;
    CopyAddress(p.firstAddress, firstAddress);
    CopyAddress(p.secondAddress, secondAddress);
    return p;
}

// The name is the key. An update replaces every field but the latency, inGame included, and works
// even when the list is full.
bool LobbyPlayerList::AddOrUpdate(const LobbyPlayer& player) {
    if (LobbyPlayer* listed = Find(player.name)) {
        const uint16_t latency = listed->latency;
        *listed = player;
        listed->latency = latency;
        return false;
    }
    if (players_.size() >= MaxLobbyPlayers) return false;
    players_.push_back(player);
    return true;
}

bool LobbyPlayerList::Remove(const char* name) {
    auto it = std::find_if(players_.begin(), players_.end(),
                           [&](const LobbyPlayer& p) { return SamePlayerName(p.name, name); });
    if (it == players_.end()) return false;
    players_.erase(it);
    return true;
}

LobbyPlayer* LobbyPlayerList::Find(const char* name) {
    for (LobbyPlayer& p : players_) {
        if (SamePlayerName(p.name, name)) return &p;
    }
    return nullptr;
}

// Counts the index down over the players that qualify. With A, B (in a game) and C listed, index 1
// finds C without the players in games and B with them.
const LobbyPlayer* LobbyPlayerList::At(int index, bool includeInGame) const {
    if (index < 0) return nullptr;
    for (const LobbyPlayer& p : players_) {
        if (!includeInGame && p.inGame) continue;
        if (index-- == 0) return &p;
    }
    return nullptr;
}

int LobbyPlayerList::Count(bool includeInGame) const {
    return static_cast<int>(
        std::count_if(players_.begin(), players_.end(),
                      [&](const LobbyPlayer& p) { return includeInGame || !p.inGame; }));
}

std::string LobbyHeroText(int16_t heroClass, int16_t level, const std::string& className) {
    // The order of the tests matters: levels 1 and 2 stand as a bare number even when the class is
    // known.
    if (heroClass < 0 && level < 0) return "???";
    if (level == 1 || level == 2) return std::to_string(level);
    if (heroClass < 0) return "??? " + std::to_string(level);
    if (level < 0) return className + " ?";
    return className + " " + std::to_string(level);
}

ScrollRange RowsScrollRange(int count, int shown) {
    // With 15 rows of which 10 fit, the last top row is 5.
    if (count <= shown) return {};
    return {true, count - shown};
}

void ChatLines::Clear() {
    for (auto& line : lines_) line[0] = '\0';
}

void ChatLines::Add(const char* text) {
    for (size_t i = 0; i + 1 < ChatLineCount; ++i) lines_[i] = lines_[i + 1];
    auto& last = lines_[ChatLineCount - 1];
    const size_t length = text ? strnlen(text, ChatLineLength) : 0;
    if (length) std::memcpy(last.data(), text, length);
    last[length] = '\0';
}

bool ChatThrottle::Allow(uint32_t now) {
    // The signed difference survives the clock's wrap. After a line at 1000 the next passes from
    // 1101 on; a refused line does not move that moment. Until set_ is true, next_ means nothing
    // and the line passes.
    if (set_ && static_cast<int32_t>(now - next_) <= 0) return false;
    next_ = now + ChatLinePeriod;
    set_ = true;
    return true;
}

}  // namespace online
