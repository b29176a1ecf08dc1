// The game-wide state of a saved game that no object of the battle owns (chunk "SGDC"): a
// record of exactly 516,812 bytes whose layout is this program's own. It holds no pointer: the
// heroes of the sides are kept as object ids. The map keeps both its width and its height, so a
// map that is not square comes back with its own shape.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes/bytes.h"
#include "scenario/events/event_table.h"
#include "scenario/saved_games/saved_game_format.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/records/technology_state.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"

namespace game_state {
// Offsets inside the block; everything after ExtrasEnd is reserved and written as zeros.
inline constexpr size_t MapPath = 0;  // text of 256 bytes
inline constexpr size_t MapPathSize = 256;
inline constexpr size_t MapWidth = 256;            // signed 16-bit
inline constexpr size_t MapHeight = 258;           // signed 16-bit
inline constexpr size_t LocalPlayer = 260;         // signed 16-bit
inline constexpr size_t GameMode = 262;            // 16-bit
inline constexpr size_t Rules = 264;               // 44 bytes
inline constexpr size_t Sides = 308;               // 7 x 44 bytes
inline constexpr size_t SideNames = 616;           // 7 x 20 bytes
inline constexpr size_t SideOut = 756;             // 7 bytes
inline constexpr size_t SideComputer = 763;        // 7 bytes
inline constexpr size_t ResourceCaps = 770;        // 7 x 4 signed 16-bit
inline constexpr size_t HeroIds = 828;             // 7 x signed 32-bit, -1 none
inline constexpr size_t BattleStartClock = 856;    // 32-bit
inline constexpr size_t BattlePlayTime = 860;      // 32-bit
inline constexpr size_t Alliance = 864;            // 7 x 7 bytes
inline constexpr size_t NextSpriteSerial = 916;    // signed 32-bit
inline constexpr size_t NextRunningNumber = 920;   // 32-bit
inline constexpr size_t HeroRaces = 924;           // 7 signed bytes
inline constexpr size_t TowerBuilt = 931;          // 7 bytes
inline constexpr size_t HeroBlocks = 938;          // 7 x HeroBlockBytes
inline constexpr size_t HeroBlockBytes = 1868;     // the fields in order, 11 item records of 164
inline constexpr size_t HeroNames = 14014;         // 7 x 20 bytes
inline constexpr size_t HeroSpecialities = 14154;  // 7 sides x 8 slots x (taken u8, index i16)
inline constexpr size_t HeroFlags = 14322;         // 16 rows x 7 sides
inline constexpr size_t SpellPower = 14434;        // 7 x 16-bit
inline constexpr size_t Sites = 14448;             // the 20 map-site records of 14 bytes
inline constexpr size_t SitesBytes = 280;
inline constexpr size_t OwnedCounts = 14728;  // 7 x signed 16-bit, 0..50
inline constexpr size_t OwnedCodes = 14742;   // 7 sides x 50 codes of 32 bits
inline constexpr size_t Statistics = 16142;   // the per-side counters, 16-bit each:
inline constexpr size_t StatisticsCounters = 7 * (1452 + 2010) + 7 * 8 * 2 + 10 * 7;
inline constexpr size_t End = Statistics + 2 * StatisticsCounters;
// The battle's mana switch and its scenario events. Files written before these travelled in the
// block hold zeros here; the tag tells the fields written.
inline constexpr size_t ExtrasTag = End;                 // 32-bit, BattleExtrasTag
inline constexpr size_t ManaSwitch = ExtrasTag + 4;      // signed 16-bit
inline constexpr size_t ManaSwitchEnd = ManaSwitch + 2;  // 32-bit, game clock, 0 no end
inline constexpr size_t EventCount = ManaSwitchEnd + 4;  // signed 16-bit, 0..EventCapacity
inline constexpr size_t Events = EventCount + 2;         // the event records as stored
// The sides' scenario counters, 7 x (shown byte, 16-bit value); older files hold zeros here.
inline constexpr size_t SideCounters = Events + EventTableBytes;
inline constexpr size_t ExtrasEnd = SideCounters + 7 * 3;
}  // namespace game_state
static_assert(game_state::ExtrasEnd <= save_body::GameState);
inline constexpr char BattleExtrasTag[] = "SGXB";

inline constexpr size_t GameRulesBytes = 44;

struct GameStateBlock {
    std::string mapPath;
    int16_t mapWidth = 0;
    int16_t mapHeight = 0;
    int16_t localPlayer = 0;
    uint16_t gameMode = 0;
    std::array<uint8_t, GameRulesBytes> rules{};
    std::array<SideRecord, SideRecordCount> sides{};
    std::array<std::string, SideRecordCount> sideNames{};
    std::array<uint8_t, SideRecordCount> sideOut{};
    std::array<uint8_t, SideRecordCount> sideComputer{};
    std::array<std::array<int16_t, ResourceCount>, SideRecordCount> caps{};
    std::array<int32_t, SideRecordCount> heroIds{-1, -1, -1, -1, -1, -1, -1};
    uint32_t battleStartClock = 0;
    uint32_t battlePlayTime = 0;
    std::array<std::array<uint8_t, SideRecordCount>, SideRecordCount> alliance{};
    int32_t nextSpriteSerial = 0;
    uint32_t nextRunningNumber = 0;
    std::array<int8_t, SideRecordCount> heroRaces{};
    std::array<uint8_t, SideRecordCount> towerBuilt{};
    // The sides' hero blocks and the tables beside them; the hero unit ids above put the blocks'
    // units back.
    std::array<PlayerHeroBlock, HeroBlockSides> heroBlocks{};
    std::array<std::string, HeroBlockSides> heroNames{};
    std::array<std::array<SpecialitySlot, HeroSpecialitySlots>, HeroBlockSides> heroSpecialities{};
    std::array<std::array<uint8_t, HeroBlockSides>, PlayerFlagRows> heroFlags{};
    std::array<uint16_t, HeroBlockSides> spellPower{};
    // The site table with its charges and spent bytes, in the scenario's record form.
    std::array<uint8_t, game_state::SitesBytes> sites{};
    // What the sides have acquired, in the order they acquired it; the effects on the sides
    // (bonuses, sight, flags) are applied again when the block is put back.
    std::array<int16_t, TechSides> ownedCount{};
    std::array<std::array<uint32_t, OwnedCodeCapacity>, TechSides> owned{};
    // The counters of the statistics: units, buildings, resources and events of each side.
    std::array<SideUnitStatistics, StatSides> unitStatistics{};
    std::array<SideBuildingStatistics, StatSides> buildingStatistics{};
    std::array<SideResourceTotals, StatSides> resourceTotals{};
    std::array<std::array<uint16_t, StatSides>, 10> events{};
    // The mana switch and the event table with the state the battle gave it (charges, fired
    // counts, next due times); false for a block of an older file, which has neither.
    bool hasExtras = false;
    int16_t manaSwitch = ManaSwitchOn;
    uint32_t manaSwitchEnd = 0;
    int16_t eventCount = 0;
    std::vector<uint8_t> eventRecords;  // EventTableBytes when hasExtras
    // The scenario counter of each side: shown flag and value.
    std::array<std::pair<uint8_t, uint16_t>, 7> sideCounters{};

    // Appends exactly save_body::GameState bytes.
    void Write(tess::bytes::ByteWriter& w) const;
    // Reads the block; false (with the reader's error) when it is short or a value is out of its
    // range (a map side outside 1..256, a local player outside 0..6, a hero item that fails the
    // item checks, a hero level outside 0..50, a speciality outside the table, an event count
    // outside 0..128).
    bool Read(tess::bytes::ByteReader& r);
};

// The block of the running battle, and putting a read block back into the world. The mana switch
// goes back into the registry, so it takes effect once the loaded battle's registry exists.
GameStateBlock CaptureGameState();
void ApplyGameState(const GameStateBlock& block);
