// Operations of scenarios, saved games and the campaign that are not built yet, with minimal
// bodies in not_yet_built.cpp until they are. (The game-data load is built:
// scenario/game_data.h.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The loading screen that the battle's loads report their progress to (installed by the front
// end).
#include "records/loading_progress.h"
// SavedGameStream, through which the chunk owners write and read saved games and scenarios.
#include "records/saved_game_stream.h"

// Built in scenario/cutscenes (cut_scene.h): the running cut-scene, null when none; whether it
// has ended; one step of it from the tick.
class CutScene;
CutScene* GetCutScene();
uint8_t IsCutSceneEnded();
void NISTick(CutScene* scene);
// Per tick while a battle end is pending (built in scenario/outcome, battle_outcome.h).
void BattleEndCountdown();
// Built in scenario/campaign: the province table (campaign_data.h) and the campaign's flow with
// its saved-game block "SGCC" (campaign_flow.h).
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"
// Built in scenario/battle (battle_world.h): IsPlayMode, PrepareBattle, DropPlayer. The rules
// block (GetBattleGameRules) is a shared record: records/game_rules.h.
#include "records/game_rules.h"
uint8_t IsPlayMode();
bool PrepareBattle();
void DropPlayer(int side);

// Built in scenario/events (event_state.h): the scenario events of a battle. A sprite that
// enters an event's area has the event's conditions evaluated (its actions run when they hold);
// the battle's tick runs the passes; a command button may fire an event.
class MapSprite;
void CheckEventConditions(int owner, int eventIndex, MapSprite* sprite);
void FreeScenarioEvents();
void InitEvents();
void ActivateEvents();
void EventsTick();
void EventsOnCommandButton(uint32_t code);
// Sets a scenario event flag when the scenario's events exist.
void SetEventFlag(int16_t flag, uint8_t value);
// A side's scenario counter: false when it is not shown, else its value.
bool GetSideScenarioCounter(int side, int16_t& value);

// The quests' completed counts cleared.
void ClearQuestsCompleted();

// The chunks of a saved game whose owners are not built yet. Each writer writes its chunk
// (header and body of the length the format gives it) and each reader reads the body that
// follows its tag (the loader has read the header); false on a failed write or read.
// Scenario event state "SEVC", weather "SOLC", fog layers "SFWC".
bool WriteEventStateChunk(SavedGameStream& stream);
bool ReadEventStateChunk(SavedGameStream& stream);
bool SaveWeather(SavedGameStream& stream);
bool LoadWeather(SavedGameStream& stream);
bool SaveFogLayers(SavedGameStream& stream);
bool LoadFogLayers(SavedGameStream& stream);
