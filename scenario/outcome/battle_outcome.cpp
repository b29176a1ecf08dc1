/*
 * Runs the end of a battle for the local player as two flows that share one OutcomeState.
 * PlayVictory and PlayDefeat start a sound and install the matching done routine as the sound
 * hook; when the channel ends, or at once when no sound starts, that routine opens the outcome box
 * and marks the outcome decided. Ending the battle itself goes through flags that
 * BattleEndCountdown reads tick by tick. Both flows reach the rest of the game mainly through a
 * replaceable hook table.
 */
#include "scenario/outcome/battle_outcome.h"

#include <memory>

#include "audio/sound/positional_sound.h"
#include "audio/sound/sound_system.h"
#include "frame/frame_state.h"
#include "interface/campaign_map_links.h"
#include "map/cursor/placement_ghost.h"
#include "map/view/map_view.h"
#include "platform/clock/clock.h"
#include "records/options_record.h"
#include "records/program_status.h"
#include "scenario/battle/battle_world.h"
#include "scenario/events/event_state.h"
#include "scenario/events/scenario_dialogs.h"

namespace {

constexpr uint32_t RepeatWindowMs = 1000;
constexpr int32_t BattleEndTicks = 10;

bool RealSoundOn() {
    return GetFrameState().commandLine.soundEnabled != 0 && GetSoundSystem() != nullptr &&
           GetProgramOptions().options.soundVolume > 0;
}
int32_t RealPlaySound(const std::string& name) {
    SoundSystem* sound = GetSoundSystem();
    return sound != nullptr ? sound->PlaySoundFile(name, 0, 0, 64.0f, 127, SoundSourceEffects) : -1;
}
void RealOpenBox(const char* frameCode, int announcement) {
    MapView* view = GetMapView();
    if (view != nullptr) {
        SetPlacementGhost(view, 0, 0, 0, 0, 0);
        scenariodialogs::ShowOutcomeBox(view, frameCode);
    }
    PlayAnnouncement(announcement);
}
void RealEndBattle(int32_t result, uint8_t showResults, uint8_t freeSprites) {
    EndBattle(result, showResults, freeSprites);
}
uint32_t RealClock() {
    return tess::clock::TimeGetTime();
}

const OutcomeHooks RealHooks{RealSoundOn, RealPlaySound, RealOpenBox, RealEndBattle, RealClock};
const OutcomeHooks* currentHooks = &RealHooks;

const OutcomeHooks& Hooks() {
    return *currentHooks;
}

void SoundDone(int32_t channel, bool victory) {
    OutcomeState& s = GetOutcomeState();
    // Other channels may end while the outcome sound plays, and their notices must not open the
    // box. The path without sound passes -1, which matches because PlayOutcome has just set the
    // handle to -1.
    if (channel != s.soundHandle) return;
    SetSoundDoneHook(nullptr);
    // The box takes the pointer: the band's release would otherwise select what lies behind it.
    if (auto cancel = GetOutcomeScreen().cancelDragSelection) cancel();
    Hooks().openBox(victory ? "EZDV" : "EZDD", victory ? 12 : 13);
    s.battleOutcomeShown = 1;
    GetEventsState().localOutcomeDecided = 1;
}

void PlayOutcome(bool victory) {
    OutcomeState& s = GetOutcomeState();
    const uint32_t now = Hooks().clockMs();
    if (s.outcomeAccepted) {
        // Taken as an absolute distance, so a clock reading below the last time does not wrap:
        // 5000 then 5400 gives 400 and is dropped, 5000 then 6000 gives 1000 and passes.
        const uint32_t diff =
            now >= s.lastOutcomeTime ? now - s.lastOutcomeTime : s.lastOutcomeTime - now;
        if (diff < RepeatWindowMs) return;
    }
    s.outcomeAccepted = true;
    s.lastOutcomeTime = now;
    auto done = victory ? OnVictorySoundDone : OnDefeatSoundDone;
    if (!Hooks().soundOn()) {
        s.soundHandle = -1;
        done(-1);
        return;
    }
    s.soundHandle = -1;
    DeactivateEvents();
    SetSoundDoneHook(done);
    s.soundHandle = Hooks().playSound(victory ? "Victory.wav" : "Defeat.wav");
    if (s.soundHandle == -1) done(-1);
}

}  // namespace

OutcomeScreen& GetOutcomeScreen() {
    static OutcomeScreen screen;
    return screen;
}

OutcomeState& GetOutcomeState() {
    static OutcomeState state;
    return state;
}

// The pointer is kept, not a copy, so the caller's table must outlive its use.
void SetOutcomeHooks(const OutcomeHooks* hooks) {
    currentHooks = hooks != nullptr ? hooks : &RealHooks;
}

void ResetOutcome() {
    GetOutcomeState().soundHandle = -1;
    GetOutcomeState().battleOutcomeShown = 0;
}

uint8_t IsBattleOutcomeShown() {
    return GetOutcomeState().battleOutcomeShown;
}
void SetBattleOutcomeShown(uint8_t shown) {
    GetOutcomeState().battleOutcomeShown = shown;
}

void PlayVictory() {
    PlayOutcome(true);
}
void PlayDefeat() {
    PlayOutcome(false);
}
void OnVictorySoundDone(int32_t channel) {
    SoundDone(channel, true);
}
void OnDefeatSoundDone(int32_t channel) {
    SoundDone(channel, false);
}

void ScheduleBattleEnd(int32_t result) {
    OutcomeState& s = GetOutcomeState();
    s.endCounter = 0;
    s.endPending = 1;
    s.endResult = static_cast<uint8_t>(result);
}
// Leaves the end pending, so it still comes, after a full new count.
void ClearBattleEndCounter() {
    GetOutcomeState().endCounter = 0;
}
void BattleEndCountdown() {
    OutcomeState& s = GetOutcomeState();
    if (s.endNow) {
        s.endNow = false;
        Hooks().endBattle(s.endNowResult, 1, 0);
        return;
    }
    if (!s.endPending) return;
    // Counted before the comparison: calls 1 to 10 return and the eleventh ends the battle.
    if (++s.endCounter <= BattleEndTicks) return;
    s.endPending = 0;
    const uint8_t result = s.endResult;
    // Cleared before the hook runs, so that an end scheduled from inside it is not wiped.
    s.endCounter = 0;
    s.endResult = 0;
    Hooks().endBattle(result, 1, 0);
}

void EndScenario() {
    DeactivateEvents();
    GetOutcomeState().endNow = true;
    GetOutcomeState().endNowResult = 0;
}
void EndScenarioWithResult(int32_t, int32_t) {
    GetOutcomeState().endNow = true;
    GetOutcomeState().endNowResult = 1;
}
