// Operations the battle screen's rooms reach through this header, each built where the notes
// below say.
#pragma once

#include <cstdint>
#include <string>

// The rubber band, the pause and the edge scrolling (built: battlescreen/view).
#include "battlescreen/view/view_scroll.h"

class ControlPanel;
struct InterfaceEvent;

ControlPanel* GetControlPanel();
void ControlPanelTick(ControlPanel* panel);
void InvalidatePanel(ControlPanel* panel);
// The panel page of what is selected, and a state word of the control panel.
int32_t GetSelectionKind();
void SetPanelValue(ControlPanel* panel, int32_t word, int32_t value);
// The release of the control panel (the object is deleted and its pointer cleared).
void FreeControlPanel();
// The control panel of a battle made with its bitmaps (false when it cannot be made), and the
// battle screen entered.
bool CreateControlPanel();

// --- what the cursor modes and the mouse schemes call of parts not built yet
class WorldObject;
// Built elsewhere: a side's hero unit (hero blocks) and the battle's quest setting (its rules
// block, records/game_rules.h).
bool IsQuestSettingOn();
WorldObject* GetSideHeroObject(int side);
// The control panel's hovered object (null clears it).
void SetPanelHoverObject(WorldObject* object);
// The minimap's rectangle on the screen; false while there is no control panel.
bool GetMinimapRect(int16_t& x, int16_t& y, int16_t& width, int16_t& height);

// --- what the command buttons call of parts not built yet
class Building;
struct ProductListRecord;
// The building dialog over a product list, the repair dialog of a building and the unit AI
// script dialog at a screen point; false while they cannot be shown (built in interface/dialogs:
// building_dialog.h, repair_dialog.h, ai_script_dialog.h).
bool OpenBuildingDialog(const ProductListRecord& record);
bool OpenRepairDialog(Building* building);
bool OpenUnitScriptDialog(int32_t x, int32_t y);

// --- the battle keyboard
// The battle's objectives as a message dialog (built: battlescreen/results/objectives_message.h).
void ShowBattleMessageDialog();

// --- what the end of a battle calls of parts not built yet
struct CampaignReward;
struct ItemRecord;
// The campaign's reward block for the battle and the rewarded province's hand-over (built:
// battlescreen/results/campaign_reward.h).
#include "battlescreen/results/campaign_reward.h"
// The online service's outcome reports and its stop: battlescreen/results/online_report_links.h.
#include "battlescreen/results/online_report_links.h"
// The campaign's victory steps after a won campaign battle (ApplyCampaignVictory,
// AddProvinceIncome): scenario/campaign/campaign_flow.h.
#include "scenario/campaign/campaign_flow.h"
// Hands an item to the current hero (with every pack slot taken it opens the item choice):
// battlescreen/results/campaign_item_link.h.
#include "battlescreen/results/campaign_item_link.h"
