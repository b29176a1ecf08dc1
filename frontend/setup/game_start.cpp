/*
 * Carries a set-up from the host's Start press to a running battle. PressSetupStart sends the seed
 * and rolled races; a fixed scenario then starts at once, while a random map first collects a
 * ready answer from every person's slot. The start message makes OnStartGame turn the set-up into
 * sides and rules with ApplySetupToGame, and outside a campaign StartGameFromSetup then builds the
 * map, at once or after a hero has been made. The steps share the one GameSetupState, so the seed
 * message has to be handled before the start message that uses its values.
 */
#include "frontend/setup/game_start.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "frame/clock/game_clock.h"
#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/string_table.h"
#include "frontend/loading/loading_screen.h"
#include "frontend/menu/main_menu.h"
#include "frontend/online_links.h"
#include "frontend/options/options_writer.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/creation/new_hero.h"
#include "interface/program_links.h"
#include "messages/dispatch/net_message.h"
#include "messages/dispatch/start_sync.h"
#include "messages/messages_state.h"
#include "messages/presence/player_presence.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/front_end_returns.h"
#include "records/game_rules.h"
#include "records/hero_record.h"
#include "records/loading_progress.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/random_maps/random_map.h"
#include "world/objects/alliance_table.h"
#include "world/sides/sides_state.h"

namespace {

constexpr int32_t StartWaitCursor = 5;

constexpr uint16_t StartSkirmishMode = 0;
constexpr uint16_t StartCampaignMode = 2;
constexpr int32_t StartRandomMapTitle = 287;
constexpr int NeutralSide = 6;

bool InCampaign() {
    return GetGameMode() == StartCampaignMode;
}

// A skirmish whose battle cannot start goes back, after the message that says why, to its set-up
// on the same scenario with the same hero, so that the player can choose another map instead of
// walking back from the main menu.
void ReturnToSetupAfterFailedStart() {
    // The choices are copied out first, so whatever EnterGameSetup does to the shared set-up state
    // cannot change them.
    GameSetupState& s = GetGameSetupState();
    const std::string scenario = s.scenarioFile;
    const bool randomMap = s.randomMapChosen != 0;
    const bool heroGiven = s.heroGiven != 0;
    HeroRecordBytes hero{};
    std::copy(s.hero.begin(), s.hero.end(), hero.begin());
    if (!EnterGameSetup(SetupSessionInfo{}, heroGiven ? &hero : nullptr, false)) {
        EnterMainMenu(0, 1);
        return;
    }
    // Only a named scenario is put back; after a random map the set-up keeps what EnterGameSetup
    // chose.
    if (!randomMap && !scenario.empty()) SetScenarioChoice(scenario);
}

}  // namespace

// The flags sit on every second byte from offset 29, so flag k is at 29 + 2k. All seven are
// cleared except k = 5, byte 39, which is set to 1; the bytes between them keep their values.
// ApplySetupToGame calls this on a copy, so the player's own rules survive.
void ApplyFixedRules(GameRulesBlock& r) {
    r.SetByte(3, 1);
    r.SetByte(9, 0);
    r.SetWord(26, 5);
    r.SetWord(0, 2);
    r.SetWord(18, 5);
    r.SetWord(14, 0);
    for (size_t offset : {29, 31, 33, 35, 37, 41}) r.SetByte(offset, 0);
    r.SetByte(39, 1);
}

namespace {

// Every taken slot that a person plays has answered the random-map start.
bool AllPeopleReady() {
    const GameSetupState& s = GetGameSetupState();
    for (int i = 0; i < SetupSlotCount; ++i) {
        // Free and computer slots are passed over, because no person's machine answers for them.
        // One missing answer is enough to hold the start.
        if (IsSlotTaken(i) && !IsComputerSlot(i) && s.readyFlags[i] == 0) return false;
    }
    return true;
}

// Both the last ready answer and RecheckRandomMapReady can get here, and startSent lets only the
// first of them send. PressSetupStart clears it for the next start.
void SendStart() {
    GameSetupState& s = GetGameSetupState();
    if (s.startSent) return;
    s.startSent = 1;
    SendSetupToAll(SetupStartGame, {}, true, true);
}

// Null for 5 and for values outside 0 to 9; ApplySetupToGame then does not assign a climate name.
const char* ClimateName(int climate) {
    switch (climate) {
        case 0:
        case 1:
        case 2:
            return "Plains";
        case 3:
            return "Prairie";
        case 4:
        case 6:
            return "Desert";
        case 7:
        case 8:
            return "Arctic";
        case 9:
            return "Coast";
        default:
            return nullptr;
    }
}

// Here -1 means that no environment is to be set, while 0 is a real value that is passed on, so
// the caller tests for >= 0 and not for nonzero.
int EaxEnvironmentOfClimate(int climate) {
    switch (climate) {
        case 0:
            return 4;
        case 1:
        case 3:
            return 1;
        case 2:
            return 2;
        case 5:
            return -1;
        default:
            return 0;
    }
}

// A battle's seeds: the clock's, or the number in TESSARUND_MAP_SEED, so that a run of the
// program (a whole-program test, a fault being chased) can draw the same random map again.
std::optional<uint32_t> FixedMapSeed() {
    const char* text = std::getenv(MapSeedVariable);
    if (text == nullptr || *text == 0) return std::nullopt;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // The whole text must be a number that fits 32 bits: "12" gives 12, but "12x" stops at the x
    // and counts as no seed at all, which leaves the clock in charge.
    if (*end != 0 || value > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(value);
}

// Called after StartGameFromSetup has rolled the open settings, so the log holds the values the
// map is built with. The sides' lines come from the records filled by ApplySetupToGame, and the
// neutral side lies outside the loop.
void LogStart() {
    LogFile* log = GetMultiplayerLog();
    if (!log) return;
    const GameSetupState& s = GetGameSetupState();
    LogPrintf(*log,
              "Game start: seed %u, map %s, placements %d structures %d size %d resources %d "
              "climate %d\n",
              s.gameSeed, s.randomMapChosen ? "random" : s.scenarioFile.c_str(),
              s.randomMap.placements, s.randomMap.structures, s.randomMap.size,
              s.randomMap.resources, s.randomMap.climate);
    for (int side = 0; side < SetupSlotCount; ++side) {
        const SideRecord* r = GetSideRecord(side);
        if (!r || !r->present) continue;
        LogPrintf(*log, "Side %d: race %d colour %d team %d level %d player %d\n", side, r->race,
                  r->colour, r->team, r->aiLevel, s.playerOfSide[side]);
    }
}

}  // namespace

// The settings are stored as given, including the values that stand for "roll one"; those are
// settled only in StartGameFromSetup. Clearing the file name keeps an earlier scenario from
// lingering beside the random map.
void SetRandomMapChoice(int climate, int size, int placements, int resources, int structures) {
    GameSetupState& s = GetGameSetupState();
    s.scenarioTitle = GetString(StartRandomMapTitle, nullptr, 0);
    s.scenarioFile.clear();
    s.randomMapChosen = 1;
    s.playerCount = SetupSlotCount;
    s.randomMap.climate = static_cast<int16_t>(climate);
    s.randomMap.size = static_cast<int16_t>(size);
    s.randomMap.placements = static_cast<int16_t>(placements);
    s.randomMap.resources = static_cast<int16_t>(resources);
    s.randomMap.structures = static_cast<int16_t>(structures);
}

// The title serves as the file name too. The random map settings and the player count stay as they
// were; only the mark that selects between map and scenario is cleared.
void SetScenarioChoice(const std::string& title) {
    GameSetupState& s = GetGameSetupState();
    s.scenarioTitle = title;
    s.scenarioFile = title;
    s.randomMapChosen = 0;
}

// Does nothing on a guest or while the page is disabled. The game seed goes out first in both
// cases, then either the start itself or the random-map question.
void PressSetupStart() {
    GameSetupState& s = GetGameSetupState();
    if (!s.pageEnabled || !IsSetupHost()) return;
    PlayClickSound();
    NetSleep(300);
    // The wait cursor stays until the battle starts: hovering the page does not replace it.
    if (Display* d = GetDisplay()) d->SetMouseCursor(StartWaitCursor);
    SetHoverCursorsEnabled(false);
    NetSession* session = GetNetSession();
    if (session && !session->IsOffline()) session->DisableNewPlayers();
    GameSeedMessage seed;
    // The host rolls a race from 0 to 11 for each entry, needed or not, so that slots left on
    // random get the same race on all machines.
    for (int16_t& race : seed.races) race = static_cast<int16_t>(RollDice(1, 12, -1));
    const uint32_t high = NetTimeNow();
    // The low 16 bits of one clock reading fill the upper half and are joined with a second
    // reading. If both read 0x00012345, the seed is 0x23450000 | 0x00012345 = 0x23452345.
    seed.seed = (high << 16) | NetTimeNow();
    const std::optional<uint32_t> fixed = FixedMapSeed();
    if (fixed) seed.seed = *fixed;
    SendSetupToAll(SetupGameSeed, WriteGameSeed(seed), true, true);
    // Must be cleared before either branch, as SendStart does nothing while it is set.
    s.startSent = 0;
    if (s.randomMapChosen) {
        // An answer left from an earlier press would otherwise count for this one and could start
        // the battle before that machine has the new settings.
        s.readyFlags.fill(0);
        RandomMapStartMessage start;
        start.seed = fixed ? *fixed : GetTimeSeed();
        start.settings = s.randomMap;
        // Blocks a second press while the answers come in, and is also how RecheckRandomMapReady
        // recognises the waiting state.
        s.pageEnabled = 0;
        SendSetupToAll(SetupRandomMapStart, WriteRandomMapStart(start), true, true);
    } else {
        SendStart();
    }
}

// Only stores the host's values; ApplySetupToGame uses them later. An unreadable message leaves
// the earlier seed and races in place.
void OnGameSeed(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    GameSeedMessage m;
    if (!ReadGameSeed(payload, size, m)) return;
    GameSetupState& s = GetGameSetupState();
    s.gameSeed = m.seed;
    for (int i = 0; i < SetupSlotCount; ++i) {
        // Brings a race outside the range to the nearest end, so 12 becomes 11 and -1 becomes 0.
        s.rolledRaces[i] = static_cast<int16_t>(std::clamp<int>(m.races[i], 0, 11));
    }
}

void OnRandomMapStart(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    RandomMapStartMessage m;
    if (!ReadRandomMapStart(payload, size, m)) return;
    GameSetupState& s = GetGameSetupState();
    // Without a slot there is no number to answer with, so this machine leaves the set-up instead
    // of taking part.
    if (s.localSetupSlot < 0) {
        LeaveSetupWithNotice(ConnectionLostWindow);
        return;
    }
    // Seed and settings are taken over before the answer is sent, since each machine later rolls
    // the open settings by itself in StartGameFromSetup and all must reach the same map.
    SeedSetupRandom(m.seed);
    s.randomMap = m.settings;
    tess::bytes::ByteWriter w;
    w.I32(s.localSetupSlot);
    SendSetupToAll(SetupRandomMapReady, w.Take(), true);
}

void OnRandomMapReady(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (!IsSetupHost() || size < 4) return;
    const int32_t slot = static_cast<int32_t>(tess::bytes::LoadU32(payload));
    // The slot number comes from the message and is used as an index, so it is checked before
    // readyFlags is touched.
    if (slot < 0 || slot >= SetupSlotCount) return;
    GameSetupState& s = GetGameSetupState();
    s.readyFlags[slot] = 1;
    // Each answer repeats the full check, and the one that completes the set sends the start.
    if (AllPeopleReady()) SendStart();
}

void RecheckRandomMapReady() {
    GameSetupState& s = GetGameSetupState();
    // A random map with the page disabled and no start sent is the state PressSetupStart leaves
    // while it waits. In any other state a departure must not start a battle.
    if (!IsSetupHost() || !s.randomMapChosen || s.pageEnabled || s.startSent) return;
    if (AllPeopleReady()) SendStart();
}

void OnStartGame(const NetMessageHeader&, const uint8_t*, size_t) {
    GameSetupState& s = GetGameSetupState();
    // Undoes what PressSetupStart switched off, ahead of the early returns, so the cursors also
    // work again when this machine drops out.
    SetHoverCursorsEnabled(true);
    if (s.localSetupSlot < 0 && !InCampaign()) {
        LeaveSetupWithNotice(ConnectionLostWindow);
        return;
    }
    NetSession* session = GetNetSession();
    if (session && !session->IsOffline()) session->DisableNewPlayers();
    // Has to run before the checks below: it fills the battle's rules that the hero level test
    // reads, and the level arrays that the fixed level then overwrites.
    ApplySetupToGame();
    // The start of this battle waits for every machine afresh: what an earlier battle of this
    // run left in the start handshake would let it pass or hold it forever.
    ResetReadyFlags();
    ClearPlayerSyncFlags();
    // A campaign goes no further here: sides and rules are ready, but no window is closed and no
    // battle is built by this handler.
    if (InCampaign()) return;
    if (s.advanced.fixedHeroLevelOn && GetBattleGameRules()[rules::RuleFlag6] == 0) {
        // Every player plays a hero made now at the fixed level; the hero sheet that ends the
        // creation starts the battle (StartGameFromSetup through the heroes' front-end links).
        const int32_t level = s.advanced.fixedHeroLevel;
        s.heroLevel.fill(level);
        BattleState& battle = GetBattleState();
        battle.setupHeroLevels.fill(static_cast<uint32_t>(std::max(0, level)));
        battle.localHeroLevel = static_cast<uint32_t>(std::max(0, level));
        CloseSlotPanels();
        CloseGameSetup();
        OpenRaceChoice(s.singlePlayer ? 0 : 1, 1);
        return;
    }
    CloseSlotPanels();
    CloseGameSetup();
    StartGameFromSetup();
}

// Wipes every side record, fills those of the taken slots, then copies rules and hero levels and
// settles the computer levels last. Running it again gives a fresh result, because nothing from
// earlier sides is kept.
void ApplySetupToGame() {
    GameSetupState& s = GetGameSetupState();
    BattleState& battle = GetBattleState();
    s.randomMapEax = 0;
    SoundSystem* sound = GetSoundSystem();
    if (sound && sound->IsEaxEnabled() && s.randomMapChosen) {
        battle.climateName.clear();
        const int environment = EaxEnvironmentOfClimate(s.randomMap.climate);
        // A climate without an environment, 5, leaves the sound system's present one alone, though
        // randomMapEax is still set.
        if (environment >= 0) sound->SetEaxEnvironment(environment);
        s.randomMapEax = 1;
    }
    if (s.randomMapChosen) {
        if (const char* name = ClimateName(s.randomMap.climate)) battle.climateName = name;
    }
    // Written into the set-up's own rules before they are copied below, so the battle and the
    // set-up both see 50.
    if (s.setupRules.Word(rules::GameType) == 11) s.setupRules.SetWord(rules::Offset26, 50);

    for (int side = 0; side < SideRecordCount; ++side) {
        SideRecord* r = GetSideRecord(side);
        if (!r) continue;
        r->present = 0;
        r->race = 0;
        r->colour = 0;
        r->team = 0;
        r->startingLevel = 0;
        r->editorA = r->editorB = r->editorC = r->editorD = r->editorE = r->editorF = 0;
        // Sides beyond the slots keep this level, as the last loop replaces it only for slots.
        r->aiLevel = 2;
        // In both tables -1 means nobody; clearing them drops the pairings of an earlier battle.
        s.sideOfPlayer[side] = -1;
        s.playerOfSide[side] = -1;
    }
    SeedGameRandom(s.gameSeed);
    int players = 0;
    SideResourcesState& sides = GetSidesState().resources;
    for (int slot = 0; slot < SetupSlotCount; ++slot) {
        SideRecord* r = GetSideRecord(slot);
        const bool taken = IsSlotTaken(slot);
        SetSideComputerControlled(slot, IsComputerSlot(slot));
        if (!taken || !r) {
            s.playerOfSide[slot] = -1;
            continue;
        }
        const SetupSlot& rec = s.slots[slot];
        r->present = 1;
        // Slot and side share one number. A random race is replaced by the host's roll for that
        // slot, so no machine rolls for itself.
        const int32_t race = rec.race == RandomRace ? s.rolledRaces[slot] : rec.race;
        r->race = static_cast<uint16_t>(std::clamp<int32_t>(race, 0, 11));
        r->colour = static_cast<uint16_t>(rec.colour);
        r->team = static_cast<uint16_t>(rec.team);
        r->startingLevel = static_cast<int16_t>(rec.option);
        // A computer slot gets owner -1 whatever its record says, which keeps it out of the player
        // tables and the online match table.
        const int32_t owner = IsComputerSlot(slot) ? -1 : rec.owner;
        s.playerOfSide[slot] = static_cast<int16_t>(owner);
        if (owner >= 0 && owner < 7) s.sideOfPlayer[owner] = static_cast<int16_t>(slot);
        ++players;
        sides.names[slot] = rec.name.substr(0, SideNameSize - 1);
        // Every person who plays goes into the match table now, so that one who leaves the
        // battle is still reported with its outcome.
        if (owner >= 0) SetOnlineMatchPlayer(slot, sides.names[slot].c_str());
    }
    // The neutral side always takes part.
    if (SideRecord* neutral = GetSideRecord(NeutralSide)) neutral->present = 1;

    // Works on a copy: fixed rules change what the battle gets, not what the players had set.
    GameRulesBlock rulesBlock = s.setupRules;
    if (s.advanced.fixedRules) ApplyFixedRules(rulesBlock);
    GetBattleGameRules() = rulesBlock.bytes;
    battle.setupRules = rulesBlock.bytes;
    for (int slot = 0; slot < SetupSlotCount; ++slot) {
        battle.setupHeroLevels[slot] = static_cast<uint32_t>(std::max(0, s.heroLevel[slot]));
    }
    battle.localHeroLevel = static_cast<uint32_t>(std::max(0, s.localHeroLevel));

    SetGameSpeed(static_cast<int16_t>(s.gameSpeed + 1));
    s.localPlayerIndex = static_cast<int16_t>(std::max(0, s.localSessionSlot));
    s.playerCount = s.randomMapChosen ? SetupSlotCount : s.playerCount;
    BuildAllianceTable();
    const bool game11 = rulesBlock.Word(rules::GameType) == 11;
    const bool noTechnology = rulesBlock.Word(rules::TechnologyLimit) == 0;
    for (int slot = 0; slot < SetupSlotCount; ++slot) {
        SideRecord* r = GetSideRecord(slot);
        if (!r) continue;
        // Game type 11 puts 7 in every slot. Otherwise a technology limit of 0 lifts each nonzero
        // level to 7 and leaves 0 alone, so levels 0, 1 and 3 become 0, 7 and 7. Both tests read
        // the copy, after any fixed rules.
        int32_t level = game11 ? 7 : GetSlotComputerLevel(slot);
        if (noTechnology && level != 0) level = 7;
        r->aiLevel = static_cast<uint16_t>(level);
    }
    (void)players;
    ProgramOptions& program = GetProgramOptions();
    // The choices must be in the program options before WriteOptionsFile, or the file would get
    // the old ones.
    program.advanced = s.advanced;
    program.options.resolution = s.resolutionChoice;
    WriteOptionsFile(0);
}

bool StartGameFromSetup() {
    GameSetupState& s = GetGameSetupState();
    StartOnlineMatchFromSetup();
    NetSleep(50);
    ShowLoadingScreen(0);
    SetLoadingProgress(0);
    for (int side = 0; side < SideRecordCount; ++side) {
        if (SideRecord* r = GetSideRecord(side)) SetStartingResources(*r, side);
    }
    bool started = false;
    const bool skirmish = GetGameMode() == StartSkirmishMode && s.singlePlayer != 0;
    // Set only for a single-player skirmish and before the build, so a failure finds it there; it
    // is taken back once the build call returns.
    if (skirmish) GetFrontEndReturns().afterFailedStart = ReturnToSetupAfterFailedStart;
    if (s.randomMapChosen) {
        RandomMapSettings& m = s.randomMap;
        // The value one past the last real choice means "roll one": 5 structures becomes 0 to 4,
        // climate 10 becomes 0 to 9. The result replaces the setting. Keep the order of these
        // rolls the same on all machines, since each roll moves the shared sequence on and another
        // order would give another map from the same seed.
        if (m.structures == 5) m.structures = static_cast<int16_t>(RollSetupDice(1, 5, -1));
        if (m.climate == 10) m.climate = static_cast<int16_t>(RollSetupDice(1, 10, -1));
        if (m.size == 4) m.size = static_cast<int16_t>(RollSetupDice(1, 4, -1));
        if (m.placements == 5) m.placements = static_cast<int16_t>(RollSetupDice(1, 5, -1));
        if (m.resources == 3) m.resources = static_cast<int16_t>(RollSetupDice(1, 3, -1));
        LogStart();
        // Sizes 0 to 3 give widths of 64, 128, 192 and 256.
        const int width = 64 * (std::clamp<int>(m.size, 0, 3) + 1);
        started = StartRandomMapGame(width, m.structures, m.climate, m.placements, m.resources);
    } else {
        LogStart();
        started = StartScenarioGame(s.scenarioFile);
    }
    GetFrontEndReturns().afterFailedStart = nullptr;
    // A battle that did not start is not one the hero played.
    if (started && s.heroGiven) {
        HeroRecord hero;
        std::string error;
        // If the bytes cannot be read as a hero, nothing is counted or saved, but the battle still
        // counts as started.
        if (HeroRecordFromBytes(s.hero.data(), s.hero.size(), hero, &error, "hero", false)) {
            ++hero.battlesPlayed;
            const int localSide = s.localSetupSlot;
            const SideRecord* r = localSide >= 0 ? GetSideRecord(localSide) : nullptr;
            if (r && r->race < hero.battlesByRace.size()) ++hero.battlesByRace[r->race];
            const std::vector<uint8_t> bytesOut = HeroRecordToBytes(hero);
            // The record goes back only at its exact size, as it is copied over the set-up's fixed
            // buffer.
            if (bytesOut.size() == HeroRecordSize) {
                std::copy(bytesOut.begin(), bytesOut.end(), s.hero.begin());
                // With a fixed hero level the count stays in the set-up's copy; the current hero
                // and its file are not touched.
                if (!GetProgramOptions().advanced.fixedHeroLevelOn) {
                    HeroRecordBytes bytes{};
                    std::copy(s.hero.begin(), s.hero.end(), bytes.begin());
                    GetCurrentHeroRecord() = bytes;
                    // In a secure online game the hero lives on the service: a hero of the same
                    // name in the local archive is another one and stays as it is.
                    SaveHeroFile();
                }
            }
        }
    }
    return started;
}

void InstallStartMessageHandlers() {
    SetNetCodeHandler(SetupGameSeed, OnGameSeed);
    SetNetCodeHandler(SetupRandomMapStart, OnRandomMapStart);
    SetNetCodeHandler(SetupRandomMapReady, OnRandomMapReady);
    SetNetCodeHandler(SetupStartGame, OnStartGame);
}
