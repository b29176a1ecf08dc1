// The life of a battle world: its creation for a map size, the start of a battle on a scenario,
// the preparation that puts the sides on the map, and the end that frees every per-battle
// object again. The words that describe the running battle are kept here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/game_rules.h"
#include "records/loading_progress.h"
#include "records/saved_game_stream.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/files/scenario_file.h"

inline constexpr int ItemSetCount = 32;
inline constexpr int PlayableSides = 6;
inline constexpr uint32_t ShortBattleLimitMs = 300000;

struct BattleState {
    uint8_t playMode = 1;
    uint8_t randomMap = 0;
    uint8_t gameInProgress = 0;
    uint8_t shortBattle = 0;
    uint8_t worldPrepared = 0;
    uint32_t battleStartClock = 0;
    uint32_t battlePlayTime = 0;
    std::array<uint8_t, PlayableSides> sideEliminated{};
    ScenarioHeader mapSettings{};
    ScenarioHeader setupHeader{};
    std::string currentScenarioName;
    std::string currentMapPath;
    std::string climateName;
    uint32_t climateIndex = 0;
    std::array<int16_t, ItemSetCount> itemSets{};
    std::array<uint8_t, 280> sites{};  // the 20 map-site records of 14 bytes
    std::array<std::array<uint16_t, 7>, 7> enemyPreferences{};
    // The set-up's rules and hero levels that the start reads (the set-up screens fill them).
    std::array<uint8_t, GameRulesSize> setupRules{};
    std::array<uint32_t, PlayableSides> setupHeroLevels{};
    uint32_t localHeroLevel = 0;
    // Where a side whose file gives no start cell stands on the map: the cell of its first keep,
    // else of its first building, else of its first unit (rank 3, 2, 1; 0 nothing of it). Set
    // by the scenario's load; the preparation starts such a side there instead of anywhere.
    struct OwnObjectStart {
        uint8_t noStartInFile = 0;
        uint8_t rank = 0;
        int16_t x = -1, y = -1;
    };
    std::array<OwnObjectStart, PlayableSides> ownObjectStart{};
    // Why the last start failed (file and reason), empty after a good start.
    std::string lastError;
};

BattleState& GetBattleState();
void ResetBattleState();

// Fills a single-player set-up as the set-up screens hand it to the game: sides 0 to players - 1
// present (races alternating humans and orcs), side 0 played here, the others by the computer,
// the neutral side present, fog of war mode 2 and the shroud.
void ApplySinglePlayerSetup(int players);

// A battle of the sample content started directly, without the set-up (the scenario tests): a
// scenario of that name, or "Random64" / "Random128" for a random map of that size; the first
// sample scenario when the name is empty. The name passes the scenario name check first. The
// program itself reaches these battles through the skirmish set-up (frontend/setup/sample_road.h).
inline constexpr const char* DefaultSampleMap = "Greenfield";
bool StartSampleBattle(std::string_view name);

bool CreateBattleWorld(int width, int height, uint8_t playMode);
// The fog of a played battle made afresh for the map view's size by the battle's rules: fog when
// the fog setting is 1 or 2, the shroud by its byte.
void CreateBattleFog();
// Starts a battle on the scenario of that name (no folder, no extension). A name that may not
// join a path, a file that cannot be read or whose header is bad, and a world that cannot be
// made all fail before anything is left behind: held messages are released, what was made is
// freed, and lastError names the file and the reason.
bool StartScenarioGame(std::string_view name);
// Undoes a start that failed: held messages go on, the world made so far is freed, and the
// reason (file and why) is logged, kept in lastError and shown; then the main menu. False.
bool FailBattleStart(const std::string& why);
// EndBattle with result, show-results and free-sprites bytes.
void EndBattle(int32_t result, uint8_t showResults, uint8_t freeSprites);
// Frees every per-battle object that exists (the start's recovery and EndBattle's order).
void FreeBattleWorld(bool freeSprites);

// The army points bonus of the level difference d (1 below 1 level).
int LevelBonusForDifference(int difference);
int ComputeLevelBonus(const std::array<uint8_t, GameRulesSize>& rules);

// What a start does once its map is loaded, by the battle's army points and the level bonus: the
// hero screen's army page, the wait for the other players of a network game, or the battle at
// once. A network game waits when it has no points to spend (on a scenario the bonus alone does
// not open the screen); single play opens the screen for any points (on a random map only for
// more than none).
enum class StepAfterLoad { PrepareBattle, HeroScreen, WaitForPlayers };
StepAfterLoad ChooseStepAfterLoad(bool randomMap, bool multiplayer, int armyPoints, int bonus);
// Takes that step. On a random map the progress window closes before the hero screen or the
// wait. Without a hero screen to show (no interface, no hero) the start goes on as leaving the
// screen would. False when the battle could not be prepared.
bool GoOnAfterMapLoad(bool randomMap, int bonus);
// Visits every tenth cell of the base layer; returns the environment number and sets the
// climate name and index.
int16_t DetectMapClimate();
void RollEnemyPreferences();
// Before a battle: the per-side tables that only last one battle start empty (the resource flows
// not yet reported).
void ResetSideBattleState();
// The rolled preference of a side to fight another (0 outside sides 0-6).
int16_t GetEnemyPreference(int side, int other);
// Centres the view on a cell, clamped to the map.
void CentreViewOnCell(int x, int y);
// Where the battle world's figures are clipped: 0 to the battle view (the battle), 1 to the whole
// screen (the screens shown over the world before it: the hero screen, the wait for players).
void SetBattleAnimationScreenMode(uint8_t mode);
int GetBattleGameType();
// Whether the battle that ended lasted less than ShortBattleLimitMs.
bool WasShortBattle();
// The map's name for display: "Random" for a random map, else the scenario's name.
std::string GetMapDisplayName();
// Saved games keep the current map's header as chunk "SSHC" (header and 352-byte body). The
// writer closes the stream when a write fails; the reader takes the body after the loader read
// the header. False on a failed write or read.
bool WriteMapSettingsChunk(SavedGameStream& stream);
bool ReadMapSettingsChunk(SavedGameStream& stream);

// Whether a game (not the editor) is being played; the battle prepared; a side dropped.
uint8_t IsPlayMode();
bool PrepareBattle();
void DropPlayer(int side);
