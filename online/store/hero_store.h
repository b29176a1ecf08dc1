#pragma once
// The online hero store: in the secure mode the player's heroes are kept on the service, five
// private hero slots per account and one public statistics record that other players may read.
// The store is the game's copy of these six records. It reads them after the persistent-data
// login, keeps them in memory and writes every change back; the service's answers arrive inside
// the poll, on the main thread.
//
// A record read from the service is outside input: a hero slot holds a hero only when the record
// passes the checks a hero file from disk passes (size, race, class, level, portrait, hero mode,
// texts ending inside their fields) and has a name.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/hero_record.h"

namespace online {

inline constexpr int HeroSlotCount = 5;
inline constexpr int StatisticsCount = 8;
// The pending table's size, and the tries of one write before it is given up.
inline constexpr int PendingRequestCount = 32;
inline constexpr int WriteTries = 4;

// The eight statistics, 32 bytes on the service in this order: games played, games won, enemy
// heroes killed, units killed, kills of the two dragon kinds, kills of troll kinds, quests
// completed, spell and ability effects used.
struct HeroStoreStats {
    uint32_t values[StatisticsCount] = {};
};
inline constexpr size_t HeroStoreStatsSize = sizeof(HeroStoreStats);
static_assert(HeroStoreStatsSize == 32);

// Slots of the pending table and kinds of request.
inline constexpr int OtherStatsSlot = 5;
inline constexpr int OwnStatsSlot = 6;
enum class StoreRequest : uint16_t {
    None = 0,
    Delete = 1,
    NewHero = 2,
    ChangedHero = 3,
    Read = 4,
    StatsWritten = 5,
    OtherStatsRead = 6,
};

// The persistent-data requests the store makes; each answers its request number, 0 when it was
// not sent. The real library's by default; tests put their own in. Null puts the real set back.
struct PersistentRequests {
    uint32_t (*readPrivate)(const char* gameId, int32_t record, int32_t slot);
    uint32_t (*writePrivate)(const char* gameId, int32_t record, int32_t slot, const void* data,
                             uint32_t size);
    uint32_t (*readPublic)(const char* gameId, const char* owner, int32_t record, int32_t zero);
    uint32_t (*writePublic)(const char* gameId, int32_t record, int32_t zero, const void* data,
                            uint32_t size);
};
const PersistentRequests& GetPersistentRequests();
void SetPersistentRequests(const PersistentRequests* requests);

// Whether bytes read from the service are a hero the game can take (see above); the reason in
// `why` when they are not.
bool IsAcceptableStoredHero(const uint8_t* data, size_t size, std::string* why = nullptr);

class OnlineHeroStore {
public:
    // The statistics of the player named `owner`.
    using StatsReceiver = void (*)(const char* owner, const HeroStoreStats& stats);

    // After the persistent-data login: reads the five slots and the own statistics.
    void Begin();
    // When the persistent-data module stops: pushes what waits and stops.
    void End();
    // Forgets everything (tests, and a new account on the same run).
    void Reset();

    bool IsStarted() const { return started_ != 0; }
    bool IsLoaded() const { return loaded_ != 0; }
    // False until the six first answers have arrived.
    bool IsSlotUsed(int slot) const;
    // The slot's read failed: what the service holds there is not known, and nothing is stored
    // into it (a new hero would overwrite one that is there).
    bool IsSlotUnknown(int slot) const;
    // The player's own statistics were read, or the service has none yet: they may be added to
    // and written back.
    bool AreOwnStatsKnown() const { return statsKnown_ != 0; }
    bool GetSlot(int slot, HeroRecordBytes& out) const;
    // Slot 0 to 4 whose hero has this name (ignoring case), or -1.
    int FindSlot(std::string_view name) const;
    bool IsNameFree(std::string_view name) const;

    bool StoreInSlot(int slot, const HeroRecordBytes& hero);
    // Into the slot holding a hero of the same name; false when none does.
    bool StoreByName(const HeroRecordBytes& hero);
    bool DeleteSlot(int slot);
    bool DeleteByName(std::string_view name);

    void GetStats(HeroStoreStats& out) const { out = stats_; }
    void SetStats(const HeroStoreStats& stats);
    // Another player's statistics arrive later through `receiver`; the player's own at once.
    bool RequestPlayerStats(std::string_view name, StatsReceiver receiver);

    // An answer without a record (no data) is a record the service does not hold yet; a failed
    // answer leaves the record unknown.
    void OnRead(uint32_t request, const uint8_t* data, uint32_t size, bool failed = false);
    void OnWrite(uint32_t request, bool failed);

    // Requests awaited (tests).
    int PendingCount() const;
    // A change not yet sent, or sent and not yet answered.
    bool AreWritesPending() const;
    // Writes that were given up after their last try since the start (tests, the log).
    int GivenUpCount() const { return givenUp_; }

private:
    struct Pending {
        uint8_t inUse = 0;
        uint32_t request = 0;
        uint32_t slot = 0;
        StoreRequest kind = StoreRequest::None;
        uint8_t tries = 0;
        char owner[32] = {};  // of another player's statistics
    };
    void Push();
    bool HasFreePending() const;
    void AddPending(uint32_t request, int slot, StoreRequest kind, int tries);
    bool TakePending(uint32_t request, Pending& out);
    // Sends a write of the slot for `kind`; false when it could not be sent or noted.
    bool SendWrite(int slot, StoreRequest kind, int tries, bool retry);

    HeroRecordBytes plain_[HeroSlotCount] = {};
    uint8_t used_[HeroSlotCount] = {};
    uint8_t unknown_[HeroSlotCount] = {};
    uint8_t newFlag_[HeroSlotCount] = {};
    uint8_t updateFlag_[HeroSlotCount] = {};
    uint8_t deleteFlag_[HeroSlotCount] = {};
    uint8_t dirty_ = 0;
    uint8_t statsDirty_ = 0;
    uint8_t started_ = 0;
    uint8_t loaded_ = 0;
    uint8_t statsKnown_ = 0;
    int16_t readCount_ = 0;
    int givenUp_ = 0;
    HeroStoreStats stats_;
    StatsReceiver viewCallback_ = nullptr;
    Pending pending_[PendingRequestCount];
};

OnlineHeroStore& GetOnlineHeroStore();

// The local player's counters of one battle, in the order the battle keeps them.
struct OnlineBattleCounters {
    int16_t unitsKilled = 0;
    int16_t dragonsKilled = 0;  // units of the codes "AADR" and "AADU"
    int16_t trollsKilled = 0;   // units whose code's second character is "T"
    int16_t heroesKilled = 0;
    int16_t questsCompleted = 0;
    int16_t effectsCreated = 0;
};
// A reported online battle counts in the player's statistics: one more game, one more win for a
// victory, and the counters added (a negative counter adds nothing); then the record is stored.
void AddOnlineBattleToStatistics(bool won, const OnlineBattleCounters& counters);
// The store has read its six records since the persistent-data login.
bool IsOnlineHeroStoreLoaded();

// The hero code's calls while the store is in use: the current hero record is stored into the
// slot holding its name, or deleted from it.
bool IsOnlineHeroStoreInUse();
bool StoreCurrentHeroOnline();
bool DeleteCurrentHeroOnline();

}  // namespace online
