// The nine command buttons of the control panel: the rules that fill them for each page, the hit
// test over the 3 x 3 grid and running a button. The buttons live in the ControlPanel; what each
// one does is in unit_actions and building_actions.
#pragma once

#include <cstdint>

#include "battlescreen/panel/control_panel.h"

// The action of an empty slot.
void NoOperation(int slot);

// Rebuilds the slots for the current page; resetPointer forgets the slot under the pointer.
// Nothing happens while no object registry exists.
void RefreshCommandPanel(int32_t resetPointer);
// Fills slots 6-8 of a unit page (kind 3 or 4) from the selection; returns how many it filled.
int16_t FillUnitAbilityButtons(int kind, int16_t* icons, CommandAction* actions, uint8_t* enabled);
// The slot under a screen point, or -1: outside the grid, an empty slot, a disabled one unless
// acceptDisabled, or while the battle's outcome is shown.
int16_t CommandButtonAtPoint(const ControlPanel& panel, int x, int y, bool acceptDisabled);
// Runs a slot's action and reports the icon then in the slot to the scenario events; false for a
// disabled slot or one without an action.
bool RunCommandButton(int slot);
// Runs the first enabled slot that shows the icon; false when there is none.
bool RunCommandButtonByIcon(int icon);
// An object of the selection whose type code is `code` has at least `cost` mana (and a maximum
// of at least 1).
bool SelectionHasManaFor(uint32_t code, int cost);
