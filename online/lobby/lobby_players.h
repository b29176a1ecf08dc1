#pragma once
// The lobby screen's data: the players of the lobby with their hero and latency, the member data
// a player publishes about the chosen hero, the eight chat lines and the chat's pace.
//
// Member data comes from other players through the service: its class, level and portrait are
// kept only when they lie in range, and otherwise count as not given, so that no peer chooses a
// text number or a picture rectangle outside the tables.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace online {

inline constexpr uint16_t LatencyNotMeasured = 65000;
inline constexpr size_t LobbyPlayerNameCapacity = 64;
inline constexpr size_t AddressCapacity = 32;
// The most players kept; joins beyond it are dropped.
inline constexpr size_t MaxLobbyPlayers = 1024;

// The 6-byte block: level, class and portrait, unsigned 16-bit little-endian each.
inline constexpr uint32_t MemberDataSize = 6;
struct MemberData {
    int16_t level = -1;
    int16_t heroClass = -1;
    int16_t portrait = -1;
};
// A peer's block: each value out of range (or a block of another size) is "not given" (-1).
MemberData ReadMemberData(const uint8_t* data, uint32_t size);
// The block for the current hero record (the bytes of a hero record of 5292 bytes).
void EncodeMemberData(const uint8_t* heroRecord, uint8_t out[MemberDataSize]);

struct LobbyPlayer {
    char name[LobbyPlayerNameCapacity] = {};
    int16_t portrait = -1;
    int16_t heroClass = -1;
    int16_t level = -1;
    uint32_t groupId1 = 0;
    uint32_t groupId2 = 0;
    char firstAddress[AddressCapacity] = {};
    char secondAddress[AddressCapacity] = {};
    uint16_t latency = LatencyNotMeasured;
    uint8_t inGame = 0;
};
LobbyPlayer MakeLobbyPlayer(const char* name, uint32_t groupId1, uint32_t groupId2,
                            const char* firstAddress, const char* secondAddress,
                            const MemberData& hero);

// The players in arrival order. Names follow the online name rule (player_names.h).
class LobbyPlayerList {
public:
    void Clear() { players_.clear(); }
    // A listed player takes the new record but keeps the latency measured; true when the player
    // was added (false for an update or a full list).
    bool AddOrUpdate(const LobbyPlayer& player);
    bool Remove(const char* name);
    LobbyPlayer* Find(const char* name);
    // The index-th player, counting only players not in a game unless `includeInGame`.
    const LobbyPlayer* At(int index, bool includeInGame) const;
    int Count(bool includeInGame) const;
    const std::vector<LobbyPlayer>& All() const { return players_; }

private:
    std::vector<LobbyPlayer> players_;
};

// The hero column of a player row; `className` gives the class name of a class in range.
std::string LobbyHeroText(int16_t heroClass, int16_t level, const std::string& className);

// A scroll bar over `count` rows of which `shown` fit: enabled with the range 0 .. count - shown
// when more rows than fit.
struct ScrollRange {
    bool enabled = false;
    int maximum = 0;
};
ScrollRange RowsScrollRange(int count, int shown);

inline constexpr size_t ChatLineCount = 8;
inline constexpr size_t ChatLineLength = 255;
// The newest line last; a longer text is cut.
class ChatLines {
public:
    void Clear();
    void Add(const char* text);
    const char* Line(size_t i) const { return i < ChatLineCount ? lines_[i].data() : ""; }

private:
    std::array<std::array<char, ChatLineLength + 1>, ChatLineCount> lines_{};
};

// Lines typed faster than one per 100 ms are dropped.
inline constexpr uint32_t ChatLinePeriod = 100;
class ChatThrottle {
public:
    bool Allow(uint32_t now);
    void Reset() { next_ = 0, set_ = false; }

private:
    uint32_t next_ = 0;
    bool set_ = false;
};

}  // namespace online
