// Operations of the battle screen that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are.
#pragma once

#include <cstdint>

class ControlPanel;

ControlPanel* GetControlPanel();
void ControlPanelTick(ControlPanel* panel);
void InvalidatePanel(ControlPanel* panel);
// The release of the control panel (the object is deleted and its pointer cleared).
void FreeControlPanel();
void EdgeScrollStep();
void TogglePause(uint8_t showMessage);
// BattleScreenOpen: a battle is being played.
bool IsBattleScreenOpen();
void LeaveBattleScreen();
// The control panel of a battle made with its bitmaps (false when it cannot be made), and the
// battle screen entered.
bool CreateControlPanel();
void EnterBattleScreen();
// The drag selection box of this frame (view pixels); false when none is shown.
bool GetDragRect(int16_t& x, int16_t& y, int16_t& width, int16_t& height);

// --- what the cursor modes and the mouse schemes call of parts not built yet
class WorldObject;
// A fighting building (any of its combat values above 0).
bool CanFight(const WorldObject* object);
// The game set-up's quest setting: quest buildings and hero quest visits on.
bool IsQuestSettingOn();
// A side's hero unit on the battle map, null when it has none.
WorldObject* GetSideHeroObject(int side);
// The control panel's hovered object (null clears it).
void SetPanelHoverObject(WorldObject* object);
// The minimap's rectangle on the screen; false while there is no control panel.
bool GetMinimapRect(int16_t& x, int16_t& y, int16_t& width, int16_t& height);
