// The end of a battle for the local player: the victory or defeat sound, then the outcome box
// over the map once that sound has ended; and a battle end scheduled a few ticks ahead.
#pragma once

#include <cstdint>
#include <string>

// What the outcome asks of the rest of the game; tests replace it.
struct OutcomeHooks {
    // Sound effects are on and their volume is above 0.
    bool (*soundOn)() = nullptr;
    // Plays an effect once at pan 64 and volume 127; the channel, -1 when it did not start.
    int32_t (*playSound)(const std::string& name) = nullptr;
    // Clears the map's cursor state and installs the outcome box with the frame code.
    void (*openBox)(const char* frameCode, int announcement) = nullptr;
    void (*endBattle)(int32_t result, uint8_t showResults, uint8_t freeSprites) = nullptr;
    uint32_t (*clockMs)() = nullptr;
};

// What the outcome asks of the battle screen above it: a rubber band being drawn is dropped when
// the box opens. The battle screen installs it at start-up (InstallBattleScreenSteps); while it
// is empty nothing is dropped.
struct OutcomeScreen {
    void (*cancelDragSelection)() = nullptr;
};
OutcomeScreen& GetOutcomeScreen();

struct OutcomeState {
    int32_t soundHandle = -1;
    uint32_t lastOutcomeTime = 0;
    bool outcomeAccepted = false;
    uint8_t endPending = 0;
    int32_t endCounter = 0;
    uint8_t endResult = 0;
    // An end asked for by a dialog or an action: run by the next tick, outside the handler that
    // asked, since ending the battle frees the map view that handler belongs to.
    bool endNow = false;
    int32_t endNowResult = 0;
    // The victory or defeat box was shown: load, save, pause, leave and quit do nothing after it.
    uint8_t battleOutcomeShown = 0;
};

OutcomeState& GetOutcomeState();
// Null restores the game's own.
void SetOutcomeHooks(const OutcomeHooks* hooks);
// The sound handle back to none and the box not shown (a new battle's events).
void ResetOutcome();
uint8_t IsBattleOutcomeShown();
void SetBattleOutcomeShown(uint8_t shown);

void PlayVictory();
void PlayDefeat();
// The sample-finished routines that open the box when the outcome sound's channel ends.
void OnVictorySoundDone(int32_t channel);
void OnDefeatSoundDone(int32_t channel);

void ScheduleBattleEnd(int32_t result);
void ClearBattleEndCounter();
void BattleEndCountdown();
// Action 18 and the in-game end dialogs: events stop and the battle ends with its results on the
// next tick.
void EndScenario();
void EndScenarioWithResult(int32_t a, int32_t b);
