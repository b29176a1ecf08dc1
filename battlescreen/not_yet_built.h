// Operations of the battle screen that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are.
#pragma once

#include <cstdint>

#include "battlescreen/screen/battle_screen.h"
#include "battlescreen/view/view_scroll.h"

class ControlPanel;
struct InterfaceEvent;

ControlPanel* GetControlPanel();
void ControlPanelTick(ControlPanel* panel);
void InvalidatePanel(ControlPanel* panel);
// The release of the control panel (the object is deleted and its pointer cleared).
void FreeControlPanel();
// The control panel of a battle made with its bitmaps (false when it cannot be made), and the
// battle screen entered.
bool CreateControlPanel();

// --- what the cursor modes and the mouse schemes call of parts not built yet
class WorldObject;
// A fighting building (any of its combat values above 0).
bool CanFight(const WorldObject* object);
// Built elsewhere: the set-up's quest setting (front end) and a side's hero unit (hero blocks).
bool IsQuestSettingOn();
WorldObject* GetSideHeroObject(int side);
// The control panel's hovered object (null clears it).
void SetPanelHoverObject(WorldObject* object);
// The minimap's rectangle on the screen; false while there is no control panel.
bool GetMinimapRect(int16_t& x, int16_t& y, int16_t& width, int16_t& height);
// The info area's page.
void DrawPanelInfoPage(ControlPanel* panel);
// The panel's minimap and its window (built: battlescreen/minimap).
#include "battlescreen/minimap/panel_minimap.h"

// The command panel and the unit and building actions that the keyboard reaches. The buttons
// report false while no panel exists; the actions take -1 for "the selection".
class Unit;
class Building;
bool RunCommandButtonByIcon(int icon);
bool RunCommandButton(int slot);
void RotateFormationNext(int unit);
void RotateFormationPrev(int unit);
void SelectNextIdleBuilder(int from);
void DrinkDwarvenBrew(int unit);
void MarkSelectedUnits(int unit);
void SendBuildingAreaEffect(Building* building);
void CastMajorHealingFromBuilding(Building* building);

// --- the control panel ---------------------------------------------------------------------------
// The panel strip's window callback.
int32_t PanelCommand(InterfaceEvent* event);
void PanelPointerMoved(ControlPanel* panel, InterfaceEvent* event);
// The panel forgets the object it pointed at.
void ForgetPanelPointedObject();
// The unit script menu at the pointer, and the selected building's product list in its dialog.
void OpenUnitScriptMenu();
void OpenBuildingProducts();
