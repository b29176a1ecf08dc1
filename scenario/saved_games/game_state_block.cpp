/*
 * Moves the general state of a battle between the running game and one fixed-size block of a saved
 * game. CaptureGameState copies the live state into a GameStateBlock and Write lays it out; on
 * loading, Read checks and fills a block, and ApplyGameState puts it into the game's global state.
 * Write and Read must keep the same field order and the same offsets, as the layout carries no
 * field names. Read commits its result only when the whole block was good, so ApplyGameState
 * should be given a block that Read accepted.
 */
#include "scenario/saved_games/game_state_block.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "map/map_state.h"
#include "map/sites/map_sites.h"
#include "messages/dispatch/start_sync.h"
#include "records/game_mode.h"
#include "records/game_rules.h"
#include "records/game_setup_record.h"
#include "records/hero_record.h"
#include "records/item_record.h"
#include "records/loading_progress.h"
#include "records/player_sides.h"
#include "records/saved_game_stream.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/event_table.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/sides/resource_flow.h"
#include "world/sides/sides_state.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "world/upgrades/upgrade_effects.h"

static_assert(GameRulesBytes == GameRulesSize);
// These checks tie the file's offsets to the sizes in memory: each table must begin exactly where
// the one before it ends. Changing a side count, a capacity or a record size stops the build here
// instead of shifting the later fields in saved games.
static_assert(game_state::HeroNames ==
              game_state::HeroBlocks + HeroBlockSides * game_state::HeroBlockBytes);
static_assert(PlayerHeroNameSize == 20);
static_assert(game_state::Sites == game_state::SpellPower + 2 * HeroBlockSides);
static_assert(game_state::SitesBytes == MapSiteCount * MapSiteSize);
// The site table is saved as raw bytes, so the battle's array must have exactly the length of its
// place in the file.
static_assert(game_state::SitesBytes == std::tuple_size_v<decltype(BattleState::sites)>);
static_assert(game_state::OwnedCodes == game_state::OwnedCounts + 2 * TechSides);
static_assert(game_state::Statistics == game_state::OwnedCodes + 4 * TechSides * OwnedCodeCapacity);
// The statistics are stored without gaps, and this compares their total size in memory with the
// number of 16-bit counters the format reserves. The resource totals take part with their full
// size although they are written as 32-bit values.
static_assert(sizeof(std::array<SideUnitStatistics, StatSides>) +
                  sizeof(std::array<SideBuildingStatistics, StatSides>) +
                  sizeof(std::array<SideResourceTotals, StatSides>) +
                  sizeof(std::array<std::array<uint16_t, StatSides>, 10>) ==
              2 * game_state::StatisticsCounters);

namespace {

// The one mode besides 0 that ApplyGameState takes over from a file.
constexpr uint16_t SavedCampaignMode = 2;

// Writes the fields in the order in which ReadHeroBlock takes them; a field added to one must be
// added at the same place in the other, and the block's size in the format must follow.
void WriteHeroBlock(tess::bytes::ByteWriter& w, const PlayerHeroBlock& b) {
    w.I16(b.heroClass);
    w.U32(b.heroUnitId);
    w.U8(b.heroMissing);
    for (int16_t v : b.values) w.I16(v);
    for (int16_t v : b.schools) w.I16(v);
    w.I16(b.maxMana);
    w.I16(b.mana);
    w.I32(b.experience);
    w.I16(b.level);
    for (const ItemRecord& item : b.items) WriteItemRecord(w, item);
    w.I16(b.profession);
    w.U8(b.heroDead);
}

// False (the reader failed, naming the field) when a value is outside what the battle may use.
bool ReadHeroBlock(tess::bytes::ByteReader& r, PlayerHeroBlock& b) {
    b.heroClass = r.I16("hero class");
    b.heroUnitId = r.U32("hero unit id");
    // Flags are brought to 0 or 1 on reading, so a stored 7 becomes 1.
    b.heroMissing = r.U8("hero missing") != 0;
    for (int16_t& v : b.values) v = r.I16("hero value");
    for (int16_t& v : b.schools) v = r.I16("hero school");
    b.maxMana = r.I16("hero maximum mana");
    b.mana = r.I16("hero mana");
    b.experience = r.I32("hero experience");
    b.level = r.I16("hero level");
    // The range is tested only while the reader is good, so a read that ran out is not reported as
    // a bad level.
    if (r.Ok() && (b.level < 0 || b.level > HeroMaxLevel)) {
        r.Fail("hero level", "outside 0..50");
        return false;
    }
    for (ItemRecord& item : b.items) item = ReadItemRecord(r, true);
    b.profession = r.I16("hero profession");
    b.heroDead = r.U8("hero dead") != 0;
    // Mana is judged against the hero's own maximum: with a maximum of 40, a mana of 40 passes and
    // 41 is refused.
    if (r.Ok() && (b.maxMana < 0 || b.mana < 0 || b.mana > b.maxMana)) {
        r.Fail("hero mana", "outside 0..maximum");
        return false;
    }
    // Catches a read that failed in a field without a range test of its own, such as an item.
    return r.Ok();
}

// A table of 16-bit counters, word by word.
template <typename T>
void WriteCounters(tess::bytes::ByteWriter& w, const T& table) {
    // The table is copied as raw memory and then written as words, so it has to be trivially
    // copyable and of even size; a table of 12 bytes becomes six words.
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 2 == 0);
    std::array<uint16_t, sizeof(T) / 2> words;
    std::memcpy(words.data(), &table, sizeof(T));
    for (uint16_t v : words) w.U16(v);
}

// The inverse of WriteCounters. The table is overwritten even when a read fails, which does no
// harm in GameStateBlock::Read, where the target is a local block that is then dropped.
template <typename T>
void ReadCounters(tess::bytes::ByteReader& r, T& table, const char* what) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 2 == 0);
    std::array<uint16_t, sizeof(T) / 2> words;
    for (uint16_t& v : words) v = r.U16(what);
    std::memcpy(&table, words.data(), sizeof(T));
}

}  // namespace

void GameStateBlock::Write(tess::bytes::ByteWriter& w) const {
    // The writer may already hold other data, so the offsets below are measured from here: with 40
    // bytes at the start and 240 now, 200 belong to this block.
    const size_t start = w.Size();
    w.Text(mapPath, game_state::MapPathSize);
    w.I16(mapWidth);
    w.I16(mapHeight);
    w.I16(localPlayer);
    w.U16(gameMode);
    w.Bytes(rules.data(), rules.size());
    for (const SideRecord& s : sides) s.Write(w);
    for (const std::string& n : sideNames) w.Text(n, SideNameSize);
    for (uint8_t v : sideOut) w.U8(v);
    for (uint8_t v : sideComputer) w.U8(v);
    for (const auto& side : caps) {
        for (int16_t c : side) w.I16(c);
    }
    // Fills the gap up to the fixed offset of the hero ids. The fields above must not run past
    // that offset, because the subtraction is unsigned and would wrap to a huge length.
    w.Zeros(game_state::HeroIds - (w.Size() - start));
    for (int32_t id : heroIds) w.I32(id);
    w.U32(battleStartClock);
    w.U32(battlePlayTime);
    for (const auto& row : alliance) w.Bytes(row.data(), row.size());
    w.Zeros(game_state::NextSpriteSerial - (w.Size() - start));
    w.I32(nextSpriteSerial);
    w.U32(nextRunningNumber);
    for (int8_t r : heroRaces) w.U8(static_cast<uint8_t>(r));
    for (uint8_t t : towerBuilt) w.U8(t);
    for (const PlayerHeroBlock& b : heroBlocks) WriteHeroBlock(w, b);
    for (const std::string& n : heroNames) w.Text(n, PlayerHeroNameSize);
    for (const auto& side : heroSpecialities) {
        for (const SpecialitySlot& slot : side) {
            w.U8(slot.taken);
            w.I16(slot.index);
        }
    }
    for (const auto& row : heroFlags) w.Bytes(row.data(), row.size());
    for (uint16_t p : spellPower) w.U16(p);
    w.Bytes(sites.data(), sites.size());
    for (int16_t n : ownedCount) w.I16(n);
    for (const auto& side : owned) {
        for (uint32_t code : side) w.U32(code);
    }
    WriteCounters(w, unitStatistics);
    WriteCounters(w, buildingStatistics);
    for (const SideResourceTotals& t : resourceTotals) {
        for (uint32_t v : t.gained) w.U32(v);
        for (uint32_t v : t.spent) w.U32(v);
    }
    WriteCounters(w, events);
    w.Zeros(game_state::ExtrasTag - (w.Size() - start));
    // Without extras the closing zeros cover the tag's place too, and the block keeps the same
    // length.
    if (hasExtras) {
        w.U32(SaveTag(BattleExtrasTag));
        w.I16(manaSwitch);
        w.U32(manaSwitchEnd);
        w.I16(eventCount);
        // Works on a copy brought to the exact table size, padded with zeros or cut, so that the
        // side counters after it stay at their place whatever length the block holds.
        std::vector<uint8_t> records = eventRecords;
        records.resize(EventTableBytes, 0);
        w.Bytes(records.data(), records.size());
        for (const auto& [shown, value] : sideCounters) {
            w.U8(shown);
            w.U16(value);
        }
    }
    // Pads to the full size of the block, so whatever follows in the file starts at a known
    // distance.
    w.Zeros(save_body::GameState - (w.Size() - start));
}

bool GameStateBlock::Read(tess::bytes::ByteReader& r) {
    const size_t start = r.Offset();
    // Asks for the whole block at once, before any field is taken, so a truncated file fails with
    // one clear reason.
    if (r.Remaining() < save_body::GameState) {
        r.Fail("game state", "the block is cut short");
        return false;
    }
    // Everything is read into a local block and moved into this one at the very end; a failed read
    // leaves the caller's block as it was, although the reader has moved on.
    GameStateBlock b;
    b.mapPath = r.Text(game_state::MapPathSize, "map path");
    b.mapWidth = r.I16("map width");
    b.mapHeight = r.I16("map height");
    if (b.mapWidth < MinSavedMapCells || b.mapWidth > MaxSavedMapCells) {
        r.Fail("map width", "outside 1..256");
        return false;
    }
    if (b.mapHeight < MinSavedMapCells || b.mapHeight > MaxSavedMapCells) {
        r.Fail("map height", "outside 1..256");
        return false;
    }
    b.localPlayer = r.I16("local player");
    // The value becomes the player index of the game's set-up in ApplyGameState, so it has to name
    // one of the side records.
    if (b.localPlayer < 0 || b.localPlayer >= SideRecordCount) {
        r.Fail("local player", "outside 0..6");
        return false;
    }
    b.gameMode = r.U16("game mode");
    r.Bytes(b.rules.data(), b.rules.size(), "rules");
    for (SideRecord& s : b.sides) s.Read(r);
    for (std::string& n : b.sideNames) n = r.Text(SideNameSize, "side name");
    for (uint8_t& v : b.sideOut) v = r.U8("side out") != 0;
    for (uint8_t& v : b.sideComputer) v = r.U8("side computer") != 0;
    for (auto& side : b.caps) {
        for (int16_t& c : side) c = r.I16("resource cap");
    }
    // Jumps over the zeros that Write puts before the hero ids; the other seeks do the same for
    // their gaps.
    r.Seek(start + game_state::HeroIds, "hero ids");
    for (int32_t& id : b.heroIds) id = r.I32("hero id");
    b.battleStartClock = r.U32("battle start clock");
    b.battlePlayTime = r.U32("battle play time");
    for (auto& row : b.alliance) {
        for (uint8_t& v : row) v = r.U8("alliance") != 0;
    }
    r.Seek(start + game_state::NextSpriteSerial, "next sprite serial");
    b.nextSpriteSerial = r.I32("next sprite serial");
    b.nextRunningNumber = r.U32("next running number");
    // The race is stored as an unsigned byte and turned back into a signed one, so 255 is read as
    // -1.
    for (int8_t& v : b.heroRaces) v = static_cast<int8_t>(r.U8("hero race"));
    for (uint8_t& v : b.towerBuilt) v = r.U8("tower built") != 0;
    for (PlayerHeroBlock& block : b.heroBlocks) {
        if (!ReadHeroBlock(r, block)) return false;
    }
    for (std::string& n : b.heroNames) n = r.Text(PlayerHeroNameSize, "hero name");
    for (auto& side : b.heroSpecialities) {
        for (SpecialitySlot& slot : side) {
            slot.taken = r.U8("speciality taken") != 0;
            slot.index = r.I16("speciality index");
            // An index of -1 is accepted as well as each place in the table; the upper bound
            // itself is already outside.
            if (r.Ok() && (slot.index < -1 || slot.index >= SpecialityTableSize)) {
                r.Fail("speciality index", "outside the speciality table");
                return false;
            }
        }
    }
    for (auto& row : b.heroFlags) {
        for (uint8_t& v : row) v = r.U8("hero flag") != 0;
    }
    for (uint16_t& p : b.spellPower) {
        p = r.U16("spell power level");
        if (r.Ok() && p > 2) {
            r.Fail("spell power level", "outside 0..2");
            return false;
        }
    }
    // The records' values are checked where they are used (areas against the map, indexes
    // against the table).
    r.Bytes(b.sites.data(), b.sites.size(), "site table");
    for (int16_t& n : b.ownedCount) {
        n = r.I16("owned code count");
        // ApplyGameState loops up to this count over the side's code slots, so a larger value
        // would take it past the end of them.
        if (r.Ok() && (n < 0 || n > OwnedCodeCapacity)) {
            r.Fail("owned code count", "outside 0..50");
            return false;
        }
    }
    for (auto& side : b.owned) {
        // The unused slots beyond the count are read too, since each side's list has a fixed
        // length in the file.
        for (uint32_t& code : side) code = r.U32("owned code");
    }
    ReadCounters(r, b.unitStatistics, "unit statistics");
    ReadCounters(r, b.buildingStatistics, "building statistics");
    for (SideResourceTotals& t : b.resourceTotals) {
        for (uint32_t& v : t.gained) v = r.U32("resources gained");
        for (uint32_t& v : t.spent) v = r.U32("resources spent");
    }
    ReadCounters(r, b.events, "event counters");
    r.Seek(start + game_state::ExtrasTag, "battle extras");
    // The tag decides whether the fields after it mean anything. When it differs they are not read
    // and keep the defaults of a fresh block.
    b.hasExtras = r.U32("battle extras tag") == SaveTag(BattleExtrasTag);
    if (b.hasExtras) {
        b.manaSwitch = r.I16("mana switch");
        b.manaSwitchEnd = r.U32("mana switch end");
        b.eventCount = r.I16("event count");
        // The count goes into the live event table as it stands, so it may not exceed the table's
        // capacity.
        if (r.Ok() && (b.eventCount < 0 || b.eventCount > EventCapacity)) {
            r.Fail("event count", "outside 0..128");
            return false;
        }
        // The vector has to have its full length first, as the read fills existing bytes.
        b.eventRecords.resize(EventTableBytes);
        r.Bytes(b.eventRecords.data(), b.eventRecords.size(), "event records");
        for (auto& [shown, value] : b.sideCounters) {
            shown = r.U8("side counter shown") != 0 ? 1 : 0;
            value = r.U16("side counter");
        }
    }
    // Brings the reader to the end of the block with or without extras, so the next part of the
    // file is read from the right place.
    r.Seek(start + save_body::GameState, "end of game state");
    // The one test for all the reads above that have no check of their own; past it the local
    // block is complete.
    if (!r.Ok()) return false;
    *this = std::move(b);
    return true;
}

// Builds a block from the live state, mostly by plain copies, and changes nothing in the game. The
// map path is not among the fields filled here.
GameStateBlock CaptureGameState() {
    GameStateBlock b;
    // Without a map view the width and height keep the defaults of a fresh block.
    if (const MapView* view = GetMapView()) {
        b.mapWidth = static_cast<int16_t>(view->mapWidth);
        b.mapHeight = static_cast<int16_t>(view->mapHeight);
    }
    b.localPlayer = GetLocalPlayerIndex();
    const uint16_t mode = GetGameMode();
    b.gameMode = mode;
    b.rules = GetBattleGameRules();
    const SideResourcesState& res = GetSidesState().resources;
    b.sides = res.records;
    b.sideNames = res.names;
    b.sideOut = res.outFlags;
    b.sideComputer = res.computer;
    b.caps = res.caps;
    // The battle's clocks, so that a loaded battle counts its play time on from the save.
    b.battleStartClock = GetBattleState().battleStartClock;
    b.battlePlayTime = GetBattleState().battlePlayTime;
    const WorldObjectsState& w = GetWorldObjectsState();
    for (int i = 0; i < SideRecordCount; ++i) {
        for (int j = 0; j < SideRecordCount; ++j) b.alliance[i][j] = w.alliance[i][j];
        b.heroRaces[i] = w.sideHeroRace[i];
        b.towerBuilt[i] = w.towerBuilt[i];
    }
    b.nextSpriteSerial = w.nextSpriteSerial;
    b.nextRunningNumber = w.nextRunningNumber;
    for (int side = 0; side < SideRecordCount; ++side) {
        const Unit* hero = GetSideHeroUnit(side);
        // A side without a hero unit is marked by -1, since 0 counts as an id when the block is
        // applied.
        b.heroIds[side] = hero != nullptr ? static_cast<int32_t>(hero->id) : -1;
    }
    const HeroBlocksState& heroes = GetHeroBlocksState();
    b.heroBlocks = heroes.blocks;
    b.heroNames = heroes.names;
    b.heroSpecialities = heroes.specialities;
    b.heroFlags = heroes.flags;
    b.spellPower = heroes.spellPowerLevel;
    b.sites = GetBattleState().sites;
    const TechnologyState& tech = GetSidesState().technology;
    b.ownedCount = tech.ownedCount;
    b.owned = tech.owned;
    const SideStatisticsState& stats = GetSidesState().statistics;
    b.unitStatistics = stats.units;
    b.buildingStatistics = stats.buildings;
    b.resourceTotals = stats.resources;
    b.events = stats.events;
    // A captured block carries the extras in each case, even without a registry; the mana switch
    // then keeps its defaults.
    b.hasExtras = true;
    if (const ObjectRegistry* registry = GetObjectRegistry()) {
        b.manaSwitch = registry->manaSwitch;
        b.manaSwitchEnd = registry->manaSwitchEnd;
    }
    const EventTable& table = GetEventTable();
    b.eventCount = table.count;
    b.eventRecords.reserve(EventTableBytes);
    // Each slot is copied in order, used or not, so event i starts at i * ScenarioEventSize, which
    // is where ApplyGameState looks for it.
    for (const ScenarioEvent& e : table.events) {
        b.eventRecords.insert(b.eventRecords.end(), e.bytes.begin(), e.bytes.end());
    }
    for (size_t side = 0; side < b.sideCounters.size(); ++side) {
        const SideMapCounter& c = GetSideMapCounter(static_cast<int>(side));
        b.sideCounters[side] = {c.shown, c.value};
    }
    return b;
}

// Puts a block into the game's global state. The order counts: what the old battle left is reset
// first, and the saved technology, statistics and heroes go in afterwards. The map path, the map
// size, the two clocks and the resource caps of the block are not read here.
void ApplyGameState(const GameStateBlock& b) {
    // A saved game is single play, saved in a skirmish or a campaign: it goes on in that mode
    // (any other mode in a file plays as a skirmish, never as a network game on the local
    // session), played by the player who saved it.
    SetGameMode(b.gameMode == SavedCampaignMode ? SavedCampaignMode : uint16_t{0});
    GetGameSetupRecord().localPlayerIndex = b.localPlayer;
    GetBattleGameRules() = b.rules;
    SideResourcesState& res = GetSidesState().resources;
    res.records = b.sides;
    // Nothing of the battle that ran before the load stays: its statistics, its technology and
    // what its upgrades gave, its income timer and transfers, its unreported resource flows.
    ResetStatistics();
    ResetResourceCaps();
    ResetResourceStatistics(0);
    ApplyDependencies();
    // The old codes and effects have to go before the loop below restores the saved ones, or both
    // battles' technology would mix.
    ClearOwnedCodes();
    ClearUpgradeEffects();
    res.names = b.sideNames;
    res.outFlags = b.sideOut;
    res.computer = b.sideComputer;
    WorldObjectsState& w = GetWorldObjectsState();
    for (int i = 0; i < SideRecordCount; ++i) {
        for (int j = 0; j < SideRecordCount; ++j) w.alliance[i][j] = b.alliance[i][j];
        w.sideHeroRace[i] = b.heroRaces[i];
        w.towerBuilt[i] = b.towerBuilt[i];
    }
    w.nextSpriteSerial = b.nextSpriteSerial;
    w.nextRunningNumber = b.nextRunningNumber;
    for (int side = 0; side < TechSides; ++side) {
        const auto& codes = b.owned[static_cast<size_t>(side)];
        // Only the first ownedCount slots hold codes: a count of 3 restores slots 0, 1 and 2, in
        // the order in which they were saved.
        for (int i = 0; i < b.ownedCount[static_cast<size_t>(side)]; ++i)
            RestoreOwnedCode(side, codes[static_cast<size_t>(i)]);
    }
    SideStatisticsState& stats = GetSidesState().statistics;
    // The saved figures are assigned after the resets above, which would otherwise wipe them.
    stats.units = b.unitStatistics;
    stats.buildings = b.buildingStatistics;
    stats.resources = b.resourceTotals;
    stats.events = b.events;
    HeroBlocksState& heroes = GetHeroBlocksState();
    heroes.blocks = b.heroBlocks;
    heroes.names = b.heroNames;
    heroes.specialities = b.heroSpecialities;
    heroes.flags = b.heroFlags;
    heroes.spellPowerLevel = b.spellPower;
    GetBattleState().sites = b.sites;
    // The hero units come back by id: the registry is asked each time, so an id whose unit was
    // not restored reaches nothing.
    for (size_t side = 0; side < static_cast<size_t>(HeroBlockSides); ++side) {
        const int32_t id = b.heroIds[side];
        // A saved id of 57 gives 57 and known 1, while -1 gives 0 and known 0. Since 0 itself
        // passes as an id, heroUnitKnown and not the id tells whether the side has a hero.
        heroes.heroUnitId[side] = id >= 0 ? static_cast<uint32_t>(id) : 0;
        heroes.heroUnitKnown[side] = id >= 0 ? 1 : 0;
        heroes.heroRegeneration[side] = heroes.heroUnitKnown[side];
    }
    // A file from before the switch and the events travelled here leaves the battle's own.
    if (b.hasExtras && b.eventRecords.size() == EventTableBytes) {
        // The size test above also protects the copy below, which takes ScenarioEventSize bytes
        // for each slot of the table and would run off a shorter vector.
        SetManaSwitch(b.manaSwitch, b.manaSwitchEnd);
        EventTable& table = GetEventTable();
        table.count = b.eventCount;
        for (size_t i = 0; i < table.events.size(); ++i) {
            std::copy_n(b.eventRecords.begin() + static_cast<ptrdiff_t>(i * ScenarioEventSize),
                        ScenarioEventSize, table.events[i].bytes.begin());
        }
    }
    // The scores of the loaded battle, never those of the battle left (an older file: none).
    for (size_t side = 0; side < b.sideCounters.size(); ++side) {
        // Runs for blocks without extras too; their counters still have the defaults, and these
        // replace whatever the previous battle showed.
        const auto& [shown, value] = b.sideCounters[side];
        SetSideMapCounter(static_cast<int>(side), SideMapCounter{shown, value});
    }
}
