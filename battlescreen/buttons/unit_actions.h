// The actions behind the command buttons of the unit pages, and the unit helpers that the hot
// keys and the computer player share with them. Each action is called with its slot number (-1
// from the keyboard) and acts on the local player's selection; it changes the game through game
// messages sent with local execution, through the objects' order routines or by opening a dialog.
#pragma once

#include <cstdint>

class Unit;

void StopSelection(int slot);
// Cursor mode by the slot's icon: 2 move (1), 3 attack (2), 4 (4), 5 (5), 19 rally point (7).
void BeginTargetingMode(int slot);
void ShowFormationPage(int slot);
void ChooseFormation(int slot);
void RotateFormationNext(int slot);
void RotateFormationPrev(int slot);
void OpenUnitScriptMenuButton(int slot);
void OpenUnitScriptMenu();
void UseHoldAbility(int slot);
void OpenSpellBook(int slot);
void OpenBuildMenu(int slot);
void OpenSecondBuildMenu(int slot);
void UnloadSelection(int slot);
void SelectNextIdleBuilder(int slot);
void GatherCorpsesButton(int slot);
void GatherDebrisButton(int slot);
void MergeSelectedUnits(int slot);
void SacrificeSelection(int slot);
void DrinkDwarvenBrew(int slot);
void MarkSelectedUnits(int slot);
void StartTimedConditionButton(int slot);
// The transformation of the slot's icon (44-48, 55).
void TransformButton(int slot);
// The hot-key ability command of the slot's icon.
void RunHotkeyAbility(int slot);
void CancelCommandPage(int slot);

// The target of a transformation button's icon and its source code (0 for another icon).
uint32_t TransformTargetOfIcon(int icon);
uint32_t TransformSourceOf(uint32_t target);
// The hot-key command of an ability icon, -1 for another icon.
int HotkeyCommandOfIcon(int icon);
void TransformSelectedUnits(int player, uint32_t target, int gold, int metal, int stone,
                            int crystal);
// Used by the computer player: message 500 for one unit when it may pay.
bool TransformUnitById(int player, uint32_t unitId, uint32_t target, int gold, int metal,
                       int crystal, int stone);
bool CanMergeSelection();

// The program-wide stamps of the throttles (milliseconds of the system clock).
struct UnitActionStamps {
    uint32_t sacrifice = 0;
    uint32_t brewSound = 0;
    uint32_t idleBuilderError = 0;
    uint32_t corpses = 0;
    uint32_t debris = 0;
};
UnitActionStamps& GetUnitActionStamps();
// True when `period` ms have passed since `stamp` (or it was never set); the stamp is then set.
bool PassThrottle(uint32_t& stamp, uint32_t period);

// The panel's save button: the game menu, unless a tutorial page is installed.
void OpenGameMenuFromPanel();
