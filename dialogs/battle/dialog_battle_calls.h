// What the battle's dialogs ask of the battle screen: whether the rubber band is being drawn (the
// dialogs ignore the pointer meanwhile), the pause, the screen's run-state values and the
// building placement cursor. The battle screen serves it (InstallDialogBattleCalls); an entry not
// installed does nothing and answers false.
#pragma once

#include <cstdint>

struct DialogBattleCalls {
    bool (*isDragSelecting)() = nullptr;
    // Pauses a running game or resumes a paused one; with showMessage the new speed is shown.
    void (*togglePause)(uint8_t showMessage) = nullptr;
    // GameRunState: 0 halted (a message box), 1 cut-scene, 2 running.
    void (*setGameRunState)(int16_t state) = nullptr;
    void (*setBattleLogicActive)(uint8_t active) = nullptr;
    // 0 makes the next tick prepare the battle's first frame again.
    void (*setBattleScreenStarted)(uint8_t started) = nullptr;
    // The pointer places a building of a type code.
    void (*startBuildingPlacement)(uint32_t code) = nullptr;
};
DialogBattleCalls& GetDialogBattleCalls();

namespace battlecalls {
inline bool IsDragSelecting() {
    auto f = GetDialogBattleCalls().isDragSelecting;
    return f != nullptr && f();
}
inline void TogglePause(uint8_t showMessage) {
    if (auto f = GetDialogBattleCalls().togglePause) f(showMessage);
}
inline void SetGameRunState(int16_t state) {
    if (auto f = GetDialogBattleCalls().setGameRunState) f(state);
}
inline void SetBattleLogicActive(uint8_t active) {
    if (auto f = GetDialogBattleCalls().setBattleLogicActive) f(active);
}
inline void SetBattleScreenStarted(uint8_t started) {
    if (auto f = GetDialogBattleCalls().setBattleScreenStarted) f(started);
}
inline void StartBuildingPlacement(uint32_t code) {
    if (auto f = GetDialogBattleCalls().startBuildingPlacement) f(code);
}
}  // namespace battlecalls
