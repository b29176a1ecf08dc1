// The scenario events of a running battle: the per-battle state (whether events run, event time,
// the sixteen flags), the passes that test the conditions and fire the events, and the chunk
// "SEVC" that a saved game keeps that state in. The world facts the conditions read come through
// EventWorld, which tests replace.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "scenario/events/event_table.h"

class MapSprite;
class SavedGameStream;
class EventWorld;

inline constexpr int EventConditionKinds = 36;  // 0..35
inline constexpr int EventActionKinds = 35;     // 0..34
inline constexpr int EventActionSlots = 4;
inline constexpr int EventSides = 7;  // 0..5 players, 6 any side / neutral
inline constexpr int EventAnySide = 6;
inline constexpr int EventArmyTypes = 144;
inline constexpr int EventBuildingTypes = 200;
// The 16-bit time fields (records, chunk) hold at most this; event time itself is 32-bit.
inline constexpr int32_t EventTimeFieldMax = 32767;
inline constexpr size_t EventStateChunkBody = 8;
inline constexpr int32_t TieCountdownSeconds = 300;

// Game messages of the events.
inline constexpr int16_t NetCodeBattleOutcome = 450;
inline constexpr int16_t NetCodeEventValue = 452;
inline constexpr int16_t NetCodeEventFired = 463;
inline constexpr int16_t NetCodeTieCountdown = 464;

struct EventState {
    uint8_t active = 0;
    int32_t elapsedSeconds = 0;
    int16_t tickCounter = 0;
    uint16_t flags = 0;
};

struct EventsState {
    bool exists = false;
    EventState state;
    int32_t clockBase = 0;
    uint8_t localVictory = 0;
    uint8_t localDefeat = 0;
    uint8_t localOutcomeDecided = 0;
    // Due times of the timer events in full 32 bits; the records keep them saturated.
    std::array<int32_t, EventCapacity> dueTime{};
    // Kind 23 reports its defeat once.
    std::array<bool, EventCapacity> namedDefeatReported{};
};

EventsState& GetEventsState();
// The world the conditions and actions read and change; null restores the game's own.
void SetEventWorld(EventWorld* world);
EventWorld& GetEventWorld();

// Prepares a fresh state and the table for a battle (areas marked, timer intervals, speech
// sources found); events stay inactive until ActivateEvents. A table that a battle already ran
// (a loaded game's) is `resumed`: its timers keep the intervals and due times they run by.
void InitEvents(bool resumed = false);
void ActivateEvents();
void DeactivateEvents();
void ResetEvents();
// Frees the battle's event state (the table stays).
void FreeScenarioEvents();
bool EventsExist();
bool EventsActive();
// The scenario events have decided the local player's battle (false while they do not exist).
bool IsBattleDecided();
void SetEventClockBase();
// n 0..15 sets or clears one flag; -1 sets the whole word to 1 (value 1) or 0.
void SetEventFlag(int16_t flag, uint8_t value);
// Called by the battle's tick; every third call runs a pass (the host tests the sides).
void EventsTick();
void CheckSideEvents(int side);
void CheckEventConditions(int player, int eventIndex, MapSprite* sprite);
// Serves CheckEventConditions to the passability grid's event areas.
void InstallEventAreaNotice();
void EventsOnCommandButton(uint32_t code);
void RunEventAction(int player, int eventIndex);

// The battle's outcome for one player: the local player's flag, else message 450.
void ReportVictory(int player);
void ReportDefeat(int player);

// A name from a scenario file that is to join a path inside "Data\": a leading "DATA\" is
// dropped; false when the rest is not a bare file name.
bool BareScenarioName(const std::string& text, std::string& bare);

// "SEVC": header and 8-byte body; the reader takes the body after the loader read the header.
bool WriteEventStateChunk(SavedGameStream& stream);
bool ReadEventStateChunk(SavedGameStream& stream);
void StoreEventStateBody(const EventState& state, uint8_t out[EventStateChunkBody]);
void LoadEventStateBody(const uint8_t in[EventStateChunkBody], EventState& state);

// The quests each side completed in this battle: counted as the quests complete, cleared with the
// game type's events when a battle is prepared, read by the results and the online reports.
void NoteQuestCompleted(int side);
void ClearQuestsCompleted();
int16_t GetQuestsCompleted(int side);
