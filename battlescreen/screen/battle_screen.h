// The battle screen (screen 1 of the interface): entering and leaving it, its run-state values,
// and BattleScreenHandler, the screen callback whose tick event advances the battle world by one
// simulation step and which routes pointer, button and key events to the installed popup dialog,
// the chosen mouse scheme, the battle commands and the battle keyboard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct InterfaceEvent;

// The screen number and the panel strip's window.
inline constexpr int32_t BattleScreenNumber = 1;
inline constexpr int32_t PanelStripWindow = 123;
inline constexpr uint16_t HaltedRunState = 0;
inline constexpr uint16_t CutSceneRunState = 1;
inline constexpr uint16_t RunningRunState = 2;

void EnterBattleScreen();
void LeaveBattleScreen();
// The tick's rhythms back at their start: the unit scripts' step, the sprite passes, the
// statistics broadcast, the occupancy check and the victory counter's refresh. Entering the screen
// and loading a saved game inside it start them so.
void ResetBattleTicks();
// BattleScreenOpen: a battle is being played.
bool IsBattleScreenOpen();
// The screen callback; always 0.
int32_t BattleScreenHandler(InterfaceEvent* event);
// Every machine has loaded the battle (message 513): what the battle's start shows.
void OnBattleStarted();
// The machines' battle-start handshake has finished.
bool IsBattleStartHandshakeDone();

// The tick event: one simulation step, the first frame once, the popup's tick.
void BattleScreenTick(InterfaceEvent* event);

// GameRunState: 0 halted (a message box), 1 cut-scene, 2 running.
void SetGameRunState(int16_t state);
int16_t GetGameRunState();
void SetBattleLogicActive(uint8_t active);
uint8_t IsBattleLogicActive();
// 0 makes the next tick prepare the first frame again.
void SetBattleScreenStarted(uint8_t started);
uint8_t IsBattleScreenStarted();

// The countdown that the first frame starts (not in a network game).
void SetBattleStartTimer(int mode, uint32_t seconds);
uint8_t IsBattleStartTimerOn();
uint32_t GetBattleStartTimerSeconds();

// The map view's on-screen counter of the scenario's victory condition: shown with every active
// side's value 0 and every other 65535; kept current (reset: chosen anew for the condition).
void ShowVictoryCounter(uint8_t on);
void UpdateVictoryCounter(uint8_t reset);

// The end callback of a cut-scene: its speech stops and the cut-scene object goes.
void DeleteCutScene();
// The computer players' share of a running tick after the battle started.
void RunAISteps();
// Sends the current hero's items to every machine (the first frame).
void AnnounceHeroItems();
// Chooses the pointer shape for an event.
void UpdateBattleCursor(InterfaceEvent* event);

// The payload of message 403 that announces one of the hero's items (184 bytes): the item record,
// -1, the slot, the hero's object id, the local player and a trailing 1; bytes 174-179 are zero.
inline constexpr int16_t HeroItemMessage = 403;
inline constexpr size_t HeroItemPayloadSize = 184;
std::array<uint8_t, HeroItemPayloadSize> BuildHeroItemPayload(const uint8_t* itemRecord,
                                                              int16_t slot, uint32_t heroId,
                                                              uint16_t localPlayer);
// Message 512: the local player's slot, sent when a network battle's first frame waits for the
// other machines.
inline constexpr int16_t BattleReadyMessage = 512;
inline constexpr size_t BattleReadyPayloadSize = 2;
std::array<uint8_t, BattleReadyPayloadSize> BuildBattleReadyPayload(uint16_t slot);

// The gamma value of the options' level (clamped to 0..4): 65535 - 8191 * level.
uint16_t GammaForLevel(int16_t level);
