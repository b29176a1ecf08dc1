// Operations of the interface framework and dialogs that are not built yet, with minimal bodies
// in not_yet_built.cpp until they are, and the operations of the battle screen, the scenarios and
// the front end that the dialogs call before their owners build them. The built ones are declared
// in their own headers, included here for the callers that reach the interface through this
// header.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/battle/battle_menus.h"
#include "dialogs/battle/spell_book_texts.h"
#include "interface/interface_system.h"
#include "interface/screen_handlers.h"
#include "interface/windows/window_calls.h"

class ControlPanel;
class WorldObject;

// --- the battle screen -------------------------------------------------------------------------
// Built in battlescreen/screen/battle_screen.h and battlescreen/view/view_scroll.h.
#include "battlescreen/screen/battle_screen.h"
#include "battlescreen/view/view_scroll.h"
// The panel page of what is selected, the control panel's state words and the command panel.
int32_t GetSelectionKind();
void SetPanelValue(ControlPanel* panel, int32_t word, int32_t value);
void RefreshCommandPanel(int32_t rebuild);

// --- the battle map ------------------------------------------------------------------------------
// The battle view's screen messages (built: map/messages).
#include "map/messages/map_overlays.h"
// Redraws or hides the info box of the battle view.
void InvalidateInfoBox();

// --- dialogs of later work
// ------------------------------------------------------------------------
// Built in scenario/saved_games/saved_games.h and interface/dialogs/load_game_dialog.h; declared
// here as well for the callers that include this header.
bool SavedGameExists();
bool SaveGame();
bool OpenLoadGameDialog(bool allowLoading);
// The victory conditions dialog of a battle's first frame: installed as the popup when `install`
// is set and it has a text to show, else deleted at once.
// The battle's objectives as a message dialog (built: battlescreen/results/objectives_message.h).
void ShowBattleMessageDialog();

// --- the front end and the campaign map ---------------------------------------------------------
// The campaign map's mouse handling on (1) or off (0).
void EnableCampaignMapInput(int32_t on);

// --- sound ---------------------------------------------------------------------------------------
// The terrain stream is built: audio/ambience/ambience.h.
#include "soundevents/ambience/ambience.h"

// --- the selection, the sides and the heroes (the info box's texts) ------------------------------
// Built by the game objects (world/selection/selection.h).
int32_t CountSelection();
// The battle was set up without heroes.
bool IsBattleWithoutHeroes();
// The machines' battle-start handshake has finished.
bool IsBattleStartHandshakeDone();
// Built by the game objects (world/units/experience.h).
std::string GetRankLabel(int32_t level);
// The unit AI script all selected units share, -1 when they differ. Built by the game objects
// (world/selection/selection.h).
int32_t GetSelectionAIScript();
std::string GetAIScriptName(int32_t script);
std::string GetAIScriptDescription(int32_t script);

// --- the frame: the info box ---------------------------------------------------------------------
// Shows an object's help lines in the info box; null lets the shown box close.
void ShowObjectHelp(WorldObject* object);

// --- scenarios and saved games -----------------------------------------------------------------
// BattleOutcomeShown: the victory or defeat box was shown (built: scenario/outcome).
#include "scenario/outcome/battle_outcome.h"
// An in-engine cut-scene is loaded (built in scenario/cutscenes, cut_scene.h).
bool IsCutSceneLoaded();
// Built in scenario/outcome (battle_outcome.h).
void EndScenarioWithResult(int32_t a, int32_t b);
void EndScenario();
void ScheduleBattleEnd(int32_t result);
// The scenario's victory-condition number (built in interface/dialogs,
// victory_conditions_dialog.h).
int32_t GetVictoryConditionNumber();

// --- dialogs that the battle keyboard opens --------------------------------------------------
// Each dialog is made and installed over the battle view; false while it cannot be shown.
// The spell book (built in interface/dialogs, spell_book_dialog.h).
#include "dialogs/battle/spell_book_dialog.h"
// The hero's item dialog with no ground item (kind 4) (built in interface/dialogs,
// hero_items_dialog.h).
inline constexpr uint8_t HeroItemsDialogKind = 4;
bool OpenHeroItemsDialog(Unit* hero);
// The hero's item dialog offering a pile's items (kind 4), installed as the map's cursor object.
class GroundItem;
bool OpenPileItemsDialog(GroundItem* pile);
// The quest dialog of a mode over a side's quest record (built in interface/dialogs,
// quest_dialog.h).
bool OpenQuestDialog(int mode, int side);
// The players dialog (built in interface/dialogs, players_dialog.h).
bool OpenPlayersDialog();
// The victory conditions box on request (built in interface/dialogs,
// victory_conditions_dialog.h).
bool OpenVictoryConditionsDialog();
