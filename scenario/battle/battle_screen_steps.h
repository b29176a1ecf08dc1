// What the battle's start and end, the cut-scenes and the scenario events ask of the battle
// screen above them: entering and leaving it, its run-state values and start countdown, the
// control panel, the hero's function keys, the victory counter, and the result window after the
// battle. The battle screen serves it (InstallBattleScreenSteps; the result window's entry
// InstallBattleResultStep); an entry not installed does nothing and answers false.
#pragma once

#include <cstdint>

struct BattleScreenSteps {
    void (*enterBattleScreen)() = nullptr;
    void (*leaveBattleScreen)() = nullptr;
    // The tick's counters back at their start, as entering the screen leaves them (a game loaded
    // inside the running screen).
    void (*resetBattleTicks)() = nullptr;
    void (*setBattleLogicActive)(uint8_t active) = nullptr;
    // The countdown that the first frame starts (mode 0: none).
    void (*setBattleStartTimer)(int mode, uint32_t seconds) = nullptr;
    // GameRunState: 0 halted (a message box), 1 cut-scene, 2 running.
    void (*setGameRunState)(int16_t state) = nullptr;
    // The control panel of a battle made with its bitmaps (false when it cannot be made), and
    // its release.
    bool (*createControlPanel)() = nullptr;
    void (*freeControlPanel)() = nullptr;
    // The command panel's buttons: rebuilt (1) or only redrawn (0).
    void (*refreshCommandPanel)(int32_t rebuild) = nullptr;
    // Every function-key slot of the current hero bound again in the battle.
    void (*bindHeroFunctionKeys)() = nullptr;
    // The map view's counter of the scenario's victory condition shown (1) or hidden (0).
    void (*showVictoryCounter)(uint8_t on) = nullptr;
    // The victory (1) or defeat (0) window after the battle.
    void (*showBattleResult)(uint8_t won) = nullptr;
    // A rubber band being drawn on the battlefield dropped (a cut-scene starts).
    void (*cancelDragSelection)() = nullptr;
};
BattleScreenSteps& GetBattleScreenSteps();

namespace screensteps {
inline void EnterBattleScreen() {
    if (auto f = GetBattleScreenSteps().enterBattleScreen) f();
}
inline void LeaveBattleScreen() {
    if (auto f = GetBattleScreenSteps().leaveBattleScreen) f();
}
inline void CancelDragSelection() {
    if (auto f = GetBattleScreenSteps().cancelDragSelection) f();
}
inline void ResetBattleTicks() {
    if (auto f = GetBattleScreenSteps().resetBattleTicks) f();
}
inline void SetBattleLogicActive(uint8_t active) {
    if (auto f = GetBattleScreenSteps().setBattleLogicActive) f(active);
}
inline void SetBattleStartTimer(int mode, uint32_t seconds) {
    if (auto f = GetBattleScreenSteps().setBattleStartTimer) f(mode, seconds);
}
inline void SetGameRunState(int16_t state) {
    if (auto f = GetBattleScreenSteps().setGameRunState) f(state);
}
inline bool CreateControlPanel() {
    auto f = GetBattleScreenSteps().createControlPanel;
    return f != nullptr && f();
}
inline void FreeControlPanel() {
    if (auto f = GetBattleScreenSteps().freeControlPanel) f();
}
inline void RefreshCommandPanel(int32_t rebuild) {
    if (auto f = GetBattleScreenSteps().refreshCommandPanel) f(rebuild);
}
inline void BindHeroFunctionKeys() {
    if (auto f = GetBattleScreenSteps().bindHeroFunctionKeys) f();
}
inline void ShowVictoryCounter(uint8_t on) {
    if (auto f = GetBattleScreenSteps().showVictoryCounter) f(on);
}
inline void ShowBattleResult(uint8_t won) {
    if (auto f = GetBattleScreenSteps().showBattleResult) f(won);
}
}  // namespace screensteps
