// The battle keyboard.

#include "battlescreen/keys/battle_keys.h"

#include <memory>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/buttons/command_panel.h"
#include "battlescreen/buttons/spell_book_state.h"
#include "battlescreen/buttons/unit_actions.h"
#include "battlescreen/groups/unit_groups.h"
#include "battlescreen/keys/hotkey_commands.h"
#include "battlescreen/keys/key_map.h"
#include "battlescreen/keys/selection_steps.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "battlescreen/screen/battle_screen.h"
#include "battlescreen/view/view_scroll.h"
#include "dialogs/battle/battle_menus.h"
#include "dialogs/battle/hero_items_dialog.h"
#include "dialogs/battle/load_game_dialog.h"
#include "dialogs/battle/message_dialogs.h"
#include "dialogs/battle/objectives_message.h"
#include "dialogs/battle/players_dialog.h"
#include "dialogs/battle/popup_dialog.h"
#include "dialogs/battle/quest_dialog.h"
#include "dialogs/battle/spell_book_dialog.h"
#include "dialogs/battle/victory_conditions_dialog.h"
#include "frame/clock/game_clock.h"
#include "frame/texts/string_table.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/spells/spell_casting.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "map/map_operations.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/clock/clock.h"
#include "records/game_mode.h"
#include "records/game_rules.h"
#include "records/loading_progress.h"
#include "records/options_record.h"
#include "records/tooltip_level.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/event_state.h"
#include "scenario/saved_games/saved_games.h"
#include "world/buildings/production_costs.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_registry.h"
#include "world/selection/selection.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/battle_rules.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"
#include "world/upgrades/upgrade_effects.h"

namespace {

constexpr uint16_t GameModeMultiplayer = 1;
constexpr uint16_t GameModeTutorial = 3;
constexpr int16_t FastestSpeed = 5;

BattleKeyboardState& Keyboard() {
    return GetBattleScreenState().keyboard;
}

Unit* KeysToUnit(WorldObject* o) {
    return o != nullptr && o->kind == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

// Guards the saving, pausing and most dialog keys; in any other run state they are consumed
// without effect.
bool Running() {
    return GetGameRunState() == 2;
}

// The map view holds one popup at a time, and this slot is what the key guards and the popup kind
// tests look at.
PopupDialog* InstalledPopup() {
    return GetMapCursorObject(GetMapView());
}

bool NoPopup() {
    return InstalledPopup() == nullptr;
}

bool InMode(uint16_t mode) {
    return GetGameMode() == mode;
}

// A string-table text as the battle view's main message, at placement 2.
void ShowMainMessage(int text, int seconds) {
    char buffer[256];
    SetScreenMessageText(GetString(text, buffer, sizeof buffer - 1), -1);
    ShowScreenMessage(2, seconds, -1, -1);
}

// The local player's hero unit, null when it has none.
Unit* LocalHero() {
    const ObjectRegistry* registry = GetObjectRegistry();
    const int side = LocalSide();
    // The side is checked here because it indexes `sideHeads` directly.
    if (registry == nullptr || side < 0 || side >= SideCount) return nullptr;
    // Takes the first hero in the side's list, whatever its hit points; LivingHero adds that test.
    for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
        Unit* u = KeysToUnit(o);
        if (u != nullptr && u->IsHero()) return u;
    }
    return nullptr;
}

Unit* LivingHero() {
    Unit* hero = LocalHero();
    return hero != nullptr && hero->GetHitPoints() > 0 ? hero : nullptr;
}

void CentreOnSelectionHead() {
    WorldObject* head = GetSelectionHead();
    const MapSprite* s = head != nullptr ? head->GetSprite() : nullptr;
    if (s != nullptr) CenterViewOn(GetMapView(), s->cellX, s->cellY);
}

// The dialog is moved into the map view's popup slot, so the caller keeps no pointer to it.
void Install(std::unique_ptr<PopupDialog> dialog) {
    SetMapCursorObject(GetMapView(), std::move(dialog));
}

void ChangeSpeed(int step) {
    if (InMode(GameModeMultiplayer) || GetGameSpeed() <= 0) return;
    int speed = GetGameSpeed() + step;
    // Clamped to 0..5, so the faster key at speed 5 gives 6, then 5 again, and still shows its
    // message.
    speed = speed > FastestSpeed ? FastestSpeed : (speed < 0 ? 0 : speed);
    // The clock is advanced once while the old speed is in force and once under the new one; keep
    // the change between the two calls.
    AdvanceGameClock();
    SetGameSpeed(static_cast<int16_t>(speed));
    AdvanceGameClock();
    // Speeds 0 to 5 use the consecutive texts 88 to 93.
    ShowMainMessage(88 + speed, 3);
}

void QuickSave() {
    const uint16_t mode = GetGameMode();
    if (GetProgramOptions().advanced.fixedHeroLevelOn || mode == GameModeMultiplayer ||
        mode == GameModeTutorial || !Running() || !NoPopup()) {
        return;
    }
    // Must be asked before SaveGame, since a successful save would make the answer true every
    // time. Text 853 is shown when a save was already there, 304 for a first one and 305 when
    // saving fails.
    const bool existed = SavedGameExists();
    ShowMainMessage(SaveGame() ? (existed ? 853 : 304) : 305, 3);
}

void ToggleUnitRings() {
    // A reference into the saved block, so the switch set here is stored with the game.
    uint8_t& ring = Keyboard().saved.RingFlag();
    if (ring) {
        ring = 0;
        StopUnitRings();
        return;
    }
    ring = 1;
    constexpr int MostHeroes = 16;
    PlayerHeroEntry heroes[MostHeroes];
    // The array bounds the collection to 16 heroes, and only the returned count is passed on to
    // start the rings.
    const int n = CollectPlayerHeroes(heroes, MostHeroes);
    StartUnitRings(n, heroes);
}

void NextTooltipLevel() {
    MapView* view = GetMapView();
    InvalidateInfoBox();
    InvalidateMapView(view);
    // Steps 0, 1, 2 and back to 0. From level 2, (2 + 1) % 3 gives 0 and the message is text 67.
    const auto level = static_cast<uint16_t>((GetTooltipLevel() + 1) % 3);
    SetTooltipLevel(level);
    ShowMainMessage(67 + level, 2);
    // The info box and the map view are invalidated both before and after the level changes.
    InvalidateInfoBox();
    InvalidateMapView(view);
}

// The action of the command key `index`. False: the entry is passed by and the walk goes on.
bool RunCommandKey(int index) {
    const bool outsideMultiplayerAndTutorial =
        !InMode(GameModeMultiplayer) && !InMode(GameModeTutorial);
    // The case numbers are positions in the `commandKeys` table, so the two must be kept in step.
    // True means the key is used up, even where a condition stopped the action.
    switch (index) {
        case 11: {
            // Only an object of kind 0 in the popup slot keeps e here; else e reaches repair.
            const PopupDialog* popup = InstalledPopup();
            return popup != nullptr && popup->kind == 0;
        }
        case 13:
            if (GetTechLevel() > 0) RunCommandButtonByIcon(31);
            return true;
        case 14:
            RunCommandButtonByIcon(32);
            return true;
        case 15:
            // Blocked only when both production gates are non-zero; one alone still lets the
            // button run.
            if (GetTechLevel() > 0 && !(GetProductionGate(0) != 0 && GetProductionGate(1) != 0)) {
                RunCommandButtonByIcon(33);
            }
            return true;
        case 16:
            RunCommandButtonByIcon(7);
            return true;
        case 17:
            RunCommandButtonByIcon(17);
            return true;
        case 18:
        case 42:
            RunCommandButtonByIcon(3);
            return true;
        case 19:
            RunCommandButtonByIcon(18);
            return true;
        case 21:
            if (Unit* hero = LivingHero()) {
                // With a unit at the head of the selection the hero is toggled; with a building or
                // nothing there it is selected directly.
                if (KeysToUnit(GetSelectionHead()) != nullptr) {
                    hero->ToggleSelection(1);
                } else {
                    hero->SelectObject(1);
                }
            }
            return true;
        case 22:
            if (Unit* hero = LivingHero()) hero->SelectObject(1);
            return true;
        case 23:
            if (Unit* hero = LivingHero(); hero != nullptr && GetSpellBookState(hero) > 0) {
                OpenSpellBookDialog(hero);
            }
            return true;
        case 24:
            if (Unit* hero = LivingHero()) {
                const PopupDialog* popup = InstalledPopup();
                // If the hero items dialog is already installed it is left as it is; any other
                // popup is cleared first to free the slot.
                if (popup == nullptr || popup->kind != HeroItemsDialogKind) {
                    ClearMapCursorObject(GetMapView());
                    OpenHeroItemsDialog(hero);
                    RefreshCommandPanel(1);
                }
            }
            return true;
        case 25: {
            const int side = LocalSide();
            // The range test stands before the `heroQuests` lookup because `side` is the index
            // into it.
            if (IsQuestSettingOn() && side >= 0 && side < SideCount &&
                GetWorldObjectsState().heroQuests[side].running && LivingHero() != nullptr) {
                ClearMapCursorObject(GetMapView());
                OpenQuestDialog(5, side);
                RefreshCommandPanel(1);
            }
            return true;
        }
        case 26:
            CentreOnSelectionHead();
            return true;
        case 27:
            QuickSave();
            return true;
        case 28:
            if (Running() && NoPopup() && outsideMultiplayerAndTutorial && SavedGameExists()) {
                OpenLoadGameDialog(true);
            }
            return true;
        case 29:
            // Unlike the leave-battle key, this one does not wait for an empty popup slot: it
            // clears the slot, resets the panel to the selection and then asks.
            ClearMapCursorObject(GetMapView());
            SetPanelValue(GetControlPanel(), 0, GetSelectionKind());
            RefreshCommandPanel(1);
            OpenConfirmDialog(ConfirmDialog::QuitProgram);
            return true;
        case 30:
            if (Running() && NoPopup()) OpenConfirmDialog(ConfirmDialog::LeaveBattle);
            return true;
        case 32:
            ToggleUnitRings();
            return true;
        case 33:
        case 53:
            ChangeSpeed(1);
            return true;
        case 34:
            ChangeSpeed(-1);
            return true;
        case 35:
            if (Running() && NoPopup()) Install(std::make_unique<GameMenuDialog>());
            return true;
        case 36:
            RunCommandButtonByIcon(4);
            return true;
        case 37:
            RunCommandButtonByIcon(6);
            return true;
        case 38:
            RunCommandButtonByIcon(2);
            return true;
        case 39:
            RunCommandButtonByIcon(19);
            return true;
        case 40:
            NextTooltipLevel();
            return true;
        case 41:
            if (Running() && !InMode(GameModeMultiplayer)) TogglePause(1);
            return true;
        case 43:
            RunCommandButtonByIcon(5);
            return true;
        case 44:
            DestroySelection();
            return true;
        case 45:
            if (Running() && NoPopup()) Install(std::make_unique<GameOptionsDialog>());
            return true;
        case 47:
        case 48:
            // 47 and 48 share the call and differ only in the last argument; 49 and 50 do the same
            // with the first one false.
            SelectNearestOwnUnits(true, index == 48);
            return true;
        case 49:
        case 50:
            SelectNearestOwnUnits(false, index == 50);
            return true;
        case 51: {
            const WorldObject* head = GetSelectionHead();
            // Only the head's owner is checked before the script is set for the selection.
            if (head != nullptr && head->owner == LocalSide()) SetSelectionAIScript(6);
            return true;
        }
        case 52:
            if (!InMode(GameModeTutorial) && Running() && NoPopup()) OpenPlayersDialog();
            return true;
        case 54:
            if (Running() && NoPopup() && !InMode(GameModeTutorial)) ShowBattleMessageDialog();
            return true;
        case 55:
            SelectNextIdleBuilder(-1);
            return true;
        case 57:
            if (!InMode(GameModeTutorial) && Running() && NoPopup()) {
                Install(std::make_unique<NetworkStatusDialog>());
            }
            return true;
        default:
            // 0..10 (the popups' own keys), 12, 20, 31, 46 and 56: nothing here.
            return true;
    }
}

bool RunCommandKeys(int32_t key) {
    const BattleKeyboardState& k = Keyboard();
    for (int i = 0; i < CommandKeyCount; ++i) {
        // Several entries may share a key, so a match that does not apply leads on to later
        // entries and the first one that returns true ends the walk. Entries are unsigned 16-bit,
        // so negative codes such as Ctrl+Enter never match.
        if (k.commandKeys[i] != key) continue;
        const uint16_t popupKind = k.commandKeyPopupKind[i];
        // A non-zero popup kind ties the entry to that popup: the key counts only while a popup of
        // this kind is installed. Zero means no such tie.
        if (popupKind != 0) {
            const PopupDialog* popup = InstalledPopup();
            if (popup == nullptr || popup->kind != popupKind) continue;
        }
        if (RunCommandKey(i)) return true;
    }
    return false;
}

void OpenChatLine(uint16_t target) {
    BattleKeyboardState& k = Keyboard();
    k.chatTarget = target;
    // From here on DispatchBattleKey sends every key to the chat line until Enter closes it.
    k.chatLineOpen = 1;
    TypeChatCharacter(0);
}

bool ShiftHeld() {
    const InterfaceSystem* interface = GetInterfaceSystem();
    return interface != nullptr && (interface->ModifierState() & RawShift) != 0;
}

bool CastFunctionKeySpell(int32_t key) {
    Unit* hero = LocalHero();
    // `key` must lie in F1..F8, as the caller checks, because it becomes the index: F3 is 268 -
    // 266 = slot 2.
    const int16_t spell = Keyboard().saved.functionKeySpells[key - keycode::F1];
    if (hero == nullptr || spell < 0) return false;
    const int side = LocalSide();
    // Either the spell flag or a non-zero count is enough. On false the key is not used up and
    // goes on through the dispatch.
    if (!GetLocalPlayerSpellFlag(side, spell) && GetSideSpellCount(side, spell) == 0) return false;
    BeginSpellCast(hero, spell, 0);
    return true;
}

}  // namespace

// The order of the tests is the priority of the keys: the first handler that accepts a key returns
// true and hides the rest. Moving a block changes which action wins when a key has two meanings.
bool DispatchBattleKey(int32_t key) {
    BattleKeyboardState& k = Keyboard();
    if (!IsBattleLogicActive() || IsBattleDecided()) return false;
    // Comes before all other handlers, so that typed digits and letters do not recall groups or
    // run commands.
    if (k.chatLineOpen) {
        if (key == keycode::Enter) {
            k.chatLineOpen = 0;
            SendChatLine(k.chatTarget);
        } else {
            TypeChatCharacter(key);
        }
        return true;
    }
    // Runs ahead of the fixed keys below, so a hotkey it accepts takes precedence over groups,
    // spells and the command table.
    if (RunHotkeyForKey(key)) return true;
    if (key >= keycode::CtrlDigit0 && key <= keycode::CtrlDigit0 + 9) {
        AssignGroup(key - keycode::CtrlDigit0);
        return true;
    }
    if (key >= '0' && key <= '9') {
        // The first press recalls the group; pressing again while exactly that group is selected
        // centres the view on it.
        if (IsGroupSelected(key - '0')) {
            CentreOnSelectionHead();
        } else {
            RecallGroup(key - '0');
        }
        return true;
    }
    // A key with no spell to cast falls through and can still match an entry of the command table.
    if (key >= keycode::F1 && key <= keycode::F8 && CastFunctionKeySpell(key)) return true;
    if (key >= keycode::Keypad1 && key <= keycode::Keypad9) {
        // Maps the keypad to button slots with its top row first: keypad 7 gives slot 0, keypad 9
        // slot 2, keypad 1 slot 6 and keypad 3 slot 8.
        static constexpr int KeypadSlots[9] = {6, 7, 8, 3, 4, 5, 0, 1, 2};
        RunCommandButton(KeypadSlots[key - keycode::Keypad1]);
        return true;
    }
    if (key == keycode::Escape) {
        // With Shift only the last queued order is dropped. Without it, icon 16 is tried only if
        // icon 1 was not accepted. When nothing accepts, Escape goes on to the command table.
        if (ShiftHeld()) {
            if (DropLastQueuedOrder()) return true;
        } else if (RunCommandButtonByIcon(1) || RunCommandButtonByIcon(16)) {
            return true;
        }
    }
    // End is used up only if queued orders were cleared; otherwise it can still reach the command
    // table.
    if (key == keycode::End && ClearQueuedOrders()) return true;
    switch (key) {
        case keycode::Tab:
            SelectNextBuilding(false);
            return true;
        case keycode::ShiftTab:
            SelectPreviousBuilding(false);
            return true;
        case keycode::CtrlTab:
            SelectNextBuilding(true);
            return true;
        case keycode::CtrlShiftTab:
            SelectPreviousBuilding(true);
            return true;
        default:
            break;
    }
    // Entry 56 is handled here because RunCommandKey does nothing for it. Standing after the Tab
    // keys and before Space, Home and Enter, it yields to the first and overrides the others.
    if (key == k.commandKeys[56]) {
        CycleAlertPoints(tess::clock::TimeGetTime());
        return true;
    }
    switch (key) {
        case keycode::Space:
            // The option decides what Space does: 0 cycles the alert points, any other value
            // toggles the pause. It is used up either way, even when pausing is not allowed.
            if (GetProgramOptions().options.hotKeySwitch == 0) {
                CycleAlertPoints(tess::clock::TimeGetTime());
            } else if (Running() && !InMode(GameModeMultiplayer)) {
                TogglePause(1);
            }
            return true;
        case keycode::Home: {
            const SideRecord* side = GetSideRecord(LocalSide());
            if (side != nullptr) CenterViewOn(GetMapView(), side->startX, side->startY);
            return true;
        }
        case keycode::Enter:
            OpenChatLine(0);
            return true;
        case keycode::CtrlEnter:
            // Outside multiplayer the key is still used up, but no line opens.
            if (InMode(GameModeMultiplayer)) OpenChatLine(1);
            return true;
        case keycode::ShiftEnter:
            if (InMode(GameModeMultiplayer)) OpenChatLine(2);
            return true;
        case '[':
        case ']':
            // Rotates the formation when a unit heads the selection, then still passes the bracket
            // to the command table. The result is the table's, so it can be false although the
            // formation was rotated.
            if (KeysToUnit(GetSelectionHead()) != nullptr && CountSelection() > 0) {
                if (key == '[') {
                    RotateFormationNext(-1);
                } else {
                    RotateFormationPrev(-1);
                }
            }
            return RunCommandKeys(key);
        case keycode::AltI:
            OpenVictoryConditionsDialog();
            return true;
        default:
            return RunCommandKeys(key);
    }
}

// The cast brings back the sign: 65534 becomes -2, Ctrl+Enter, and 65535 becomes -1, Shift+Enter.
// Without it neither would match its case. Whether the key was used is not reported.
void PollBattleKeys(uint16_t key) {
    // The codes travel as 16 bits; Ctrl+Enter and Shift+Enter are the negative ones.
    DispatchBattleKey(static_cast<int16_t>(key));
}
