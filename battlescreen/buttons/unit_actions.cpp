/*
 * Carries out the unit buttons of the command panel by turning a click into orders, network
 * messages, dialogs, page changes or cursor modes for the current selection. Handlers that serve
 * several buttons read the icon in the clicked slot and map it to a mode, a transform target or a
 * hotkey command, so the panel's contents decide what such a slot does. Group actions walk the
 * selection, copy ids into fixed-size arrays and send them to the host or to all players. Time
 * stamps shared through one record hold back quick repeats of some actions.
 */
#include "battlescreen/buttons/unit_actions.h"

#include <algorithm>
#include <climits>

#include "audio/sound/positional_sound.h"
#include "audio/sound/sound_system.h"
#include "battlescreen/buttons/building_actions.h"
#include "battlescreen/buttons/command_messages.h"
#include "battlescreen/buttons/command_panel.h"
#include "battlescreen/buttons/spell_book_state.h"
#include "battlescreen/cursor/cursor_modes.h"
#include "battlescreen/keys/hotkey_commands.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "dialogs/battle/ai_script_dialog.h"
#include "dialogs/battle/battle_menus.h"
#include "dialogs/battle/building_dialog.h"
#include "dialogs/battle/popup_dialog.h"
#include "dialogs/battle/spell_book_dialog.h"
#include "frame/system/program_instance.h"
#include "frame/system/random_numbers.h"
#include "heroes/abilities/abilities.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "interface/campaign_map_links.h"
#include "map/cursor/placement_ghost.h"
#include "map/map_operations.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "platform/window/window.h"
#include "records/options_record.h"
#include "scenario/campaign/campaign_flow.h"
#include "soundevents/events/object_sounds.h"
#include "world/buildings/building.h"
#include "world/buildings/product_lists.h"
#include "world/buildings/production_costs.h"
#include "world/buildings/work_orders.h"
#include "world/conversion/hold_abilities.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_unit_values.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/orders/order_list.h"
#include "world/orders/orders.h"
#include "world/selection/selection.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "world/units/unit_abilities.h"

namespace {

using tess::bytes::FourCC;
namespace w = tess::window;

// The kind check is what makes the downcast valid, so callers can pass any object, or null, and
// test only the result.
Unit* ActionsAsUnit(WorldObject* object) {
    return object != nullptr && object->GetKind() == ObjectKindUnitValue
               ? static_cast<Unit*>(object)
               : nullptr;
}

// A missing object or sprite gives cell 0, which can't be told apart from a real position in
// column 0.
int16_t ActionsCellX(const WorldObject* o) {
    return o != nullptr && o->sprite != nullptr ? o->sprite->cellX : 0;
}
int16_t ActionsCellY(const WorldObject* o) {
    return o != nullptr && o->sprite != nullptr ? o->sprite->cellY : 0;
}
// Code 0 stands for no object or no sprite; it matches none of the four-letter codes compared
// below.
uint32_t ActionsCodeOf(const WorldObject* o) {
    return o != nullptr && o->sprite != nullptr ? o->sprite->code : 0;
}

// Reads as not held while the program instance or its window system doesn't exist yet.
bool KeyHeld(uint32_t key) {
    const ProgramInstance* instance = GetProgramInstance();
    return instance != nullptr && instance->windows != nullptr && instance->windows->IsKeyHeld(key);
}

// Returns 0 without a panel or for a slot outside the grid. None of the icon mappings below has an
// entry for 0, so their callers then do nothing.
int ActionsSlotIcon(int slot) {
    const ControlPanel* panel = GetControlPanel();
    if (panel == nullptr || slot < 0 || slot >= CommandSlotCount) return 0;
    return panel->icons[slot];
}

void ActionsSetPage(int page) {
    if (ControlPanel* panel = GetControlPanel()) panel->SetPanelValue(PanelWordCommandPage, page);
}

void RefreshSelection(bool recompute) {
    if (ControlPanel* panel = GetControlPanel()) panel->RefreshPanelSelection(recompute);
}

bool ActionsOwns(const char* code) {
    return PlayerOwnsCode(LocalSide(), FourCC(code)) != 0;
}

int ActionsStock(int side, int resource) {
    return GetSideResourceStock(side, resource);
}

// Closes an installed dialog of one of the kinds; false when another dialog stays installed.
bool CloseDialogOfKinds(std::initializer_list<uint8_t> kinds) {
    // With no dialog installed the way is already free, so the answer is true. A dialog of another
    // kind is left open and the caller must not install its own over it.
    MapView* view = GetMapView();
    const PopupDialog* dialog = GetMapCursorObject(view);
    if (dialog == nullptr) return true;
    for (const uint8_t kind : kinds) {
        if (dialog->kind == kind) {
            ClearMapCursorObject(view);
            return true;
        }
    }
    return false;
}

void ActionsErrorSound() {
    if (SoundSystem* sound = GetSoundSystem()) {
        sound->PlaySoundFile("Error.wav", 0, 0, 64.0f, GetProgramOptions().options.soundVolume, 0);
    }
}

// The formation move of ChooseFormation and the two turn buttons.
void MoveKeepingFormation(Unit* top) {
    // The destination is the top unit's own cell, so the order rearranges the selection around
    // where that unit stands instead of sending it elsewhere.
    OrderSelectionMove(ActionsCellX(top), ActionsCellY(top), true, top, 0, false);
    if (const WorldObject* leader = GetSelectionLeader()) {
        PlayUnitAcknowledge(leader->sprite, 1, 5);
    }
    FlashWaypointMarkers();
}

// The facing is changed before the move order is given, so that the order is issued with the new
// direction already in the top unit.
void RotateFormation(bool next) {
    Unit* top = GetTopSelectedUnit(nullptr);
    if (top == nullptr) return;
    PlayInterfaceClick();
    if (next) {
        top->TurnFacingNext();
    } else {
        top->TurnFacingPrev();
    }
    MoveKeepingFormation(top);
}

// Both build buttons come through here and differ only in the mask, 2 or 8, that goes to
// FillBuildChoices.
void OpenBuildMenuWith(int mask) {
    PlayInterfaceClick();
    Unit* head = ActionsAsUnit(GetSelectionHead());
    if (head != nullptr && CloseDialogOfKinds({dialogkind::Building, dialogkind::TutorialText})) {
        ProductListRecord record;
        FillBuildChoices(head, mask, record);
        OpenBuildingDialog(record);
    }
    // Runs on every path, also when there was no unit at the head or another dialog blocked the
    // menu.
    RefreshCommandPanel(1);
}

// The units a unit-list message names: the selected units that pass the test.
template <typename Test>
int CollectUnits(ListedUnit (&out)[UnitListEntries], Test test) {
    // Walks the selection until GetSelectedAt returns null. Once the array is full, further
    // matches are dropped, so the count returned can't exceed UnitListEntries.
    int n = 0;
    for (int i = 0; WorldObject* o = GetSelectedAt(i); ++i) {
        Unit* unit = ActionsAsUnit(o);
        if (unit == nullptr || !test(unit) || n >= UnitListEntries) continue;
        out[n].id = static_cast<uint16_t>(unit->id);
        out[n].owner = unit->owner;
        ++n;
    }
    return n;
}

}  // namespace

// One instance lives as long as the program. It is returned by reference because PassThrottle
// writes the new time straight into the field it is given.
UnitActionStamps& GetUnitActionStamps() {
    static UnitActionStamps stamps;
    return stamps;
}

// True when the action may run now, and only then is the time stored. With a period of 1000 and a
// pass at 5000, a call at 5999 is refused and one at 6000 passes; refused calls don't lengthen the
// wait.
bool PassThrottle(uint32_t& stamp, uint32_t period) {
    const uint32_t now = tess::clock::TimeGetTime();
    // Stamp 0 means no pass so far. The unsigned difference stays right when the clock wraps:
    // stamp 4294967200 and now 904 give 1000.
    if (stamp != 0 && now - stamp < period) return false;
    stamp = now;
    return true;
}

// Clears the orders of all selected units. If the leader is inside a building that trains it, that
// building is looked up before the orders go and sends its report after them.
void StopSelection(int) {
    WorldObject* leader = GetSelectionLeader();
    if (leader == nullptr) return;
    PlayUnitAcknowledge(leader->sprite, 1, 5);
    Building* trainer = nullptr;
    if (leader->inside != 0) {
        // The owner is used as an index into sideHeads, so it is checked against the side range
        // first.
        if (ObjectRegistry* registry = GetObjectRegistry();
            registry != nullptr && leader->owner >= 0 && leader->owner < SideCount) {
            for (WorldObject* o = registry->sideHeads[leader->owner]; o != nullptr;
                 o = o->sideNext) {
                Building* b = AsBuilding(o);
                if (b != nullptr && IsTraining(b) && b->worker == leader) {
                    trainer = b;
                    break;
                }
            }
        }
    }
    for (int n = 0; WorldObject* o = GetSelectedAt(n); ++n) {
        Unit* unit = ActionsAsUnit(o);
        if (unit == nullptr) continue;
        // The current order is finished while it is still in the list; clearing first would leave
        // no head to finish.
        if (unit->orders.head != nullptr) FinishOrder(unit, unit->orders.head);
        OrderList_Clear(unit->orders);
        PlayUnitAcknowledge(unit->sprite, 0, -1);
        // A unit keeps following when the object it is linked to is part of the selection as well.
        if (!unit->IsLinkedObjectSelected()) unit->following = 0;
    }
    if (trainer != nullptr) trainer->SendTrainingReport();
    PlayInterfaceClick();
}

// Starts picking a target for the order whose icon is in the slot. An icon outside the five cases
// returns before the click sound, the page change or the cursor change.
void BeginTargetingMode(int slot) {
    uint16_t mode = 0;
    switch (ActionsSlotIcon(slot)) {
        case 2:
            mode = 1;
            break;
        case 3:
            mode = 2;
            break;
        case 4:
            mode = 4;
            break;
        case 5:
            mode = 5;
            break;
        case 19:
            mode = 7;
            break;
        default:
            return;
    }
    PlayInterfaceClick();
    ActionsSetPage(6);
    SetCursorMode(mode, 0, 0, 0, 0);
    // Only mode 7, reached from icon 19, rebuilds the slots here.
    if (mode == 7) RefreshCommandPanel(1);
}

void ShowFormationPage(int) {
    PlayInterfaceClick();
    ActionsSetPage(7);
}

// On the formation page the slot number itself is the formation type, 0 to 7. Slot 8 only makes
// the click sound.
void ChooseFormation(int slot) {
    PlayInterfaceClick();
    Unit* top = GetTopSelectedUnit(nullptr);
    if (top == nullptr || slot < 0 || slot > 7) return;
    // Must be stored before the move, which is what makes the selection take up the new shape.
    top->formationType = static_cast<uint8_t>(slot);
    MoveKeepingFormation(top);
}

void RotateFormationNext(int) {
    RotateFormation(true);
}

void RotateFormationPrev(int) {
    RotateFormation(false);
}

// Takes no slot, so it can be called without a button; OpenUnitScriptMenuButton only adapts it to
// the button signature. If the cursor position can't be read, the dialog opens at 0, 0.
void OpenUnitScriptMenu() {
    if (!CloseDialogOfKinds({dialogkind::Building, dialogkind::TutorialText})) return;
    int32_t x = 0, y = 0;
    const ProgramInstance* instance = GetProgramInstance();
    if (instance != nullptr && instance->windows != nullptr) instance->windows->GetCursorPos(x, y);
    OpenUnitScriptDialog(x, y);
    PlayInterfaceClick();
}

void OpenUnitScriptMenuButton(int) {
    OpenUnitScriptMenu();
}

// Exactly one unit acts per click. The first hero in selection order is preferred, and other units
// are searched only if no hero is selected.
void UseHoldAbility(int) {
    PlayInterfaceClick();
    // Shift gives mode 1 and wins when Alt is held too; Alt alone gives 2, no key gives 0.
    const int mode = KeyHeld(w::VK_SHIFT) ? 1 : KeyHeld(w::VK_MENU) ? 2 : 0;
    Unit* chosen = nullptr;
    for (int n = 0; WorldObject* o = GetSelectedAt(n); ++n) {
        Unit* unit = ActionsAsUnit(o);
        if (unit != nullptr && unit->IsHero()) {
            chosen = unit;
            break;
        }
    }
    if (chosen == nullptr) {
        for (int n = 0; WorldObject* o = GetSelectedAt(n); ++n) {
            Unit* unit = ActionsAsUnit(o);
            int seconds = 0, radius = 0;
            // The call serves only as a test here; the seconds and radius it fills in are not
            // used.
            if (unit != nullptr && GetHoldAbilityParams(unit, seconds, radius)) {
                chosen = unit;
                break;
            }
        }
    }
    if (chosen != nullptr) HoldEnemiesAround(chosen, mode);
}

void OpenSpellBook(int) {
    PlayInterfaceClick();
    Unit* head = ActionsAsUnit(GetSelectionHead());
    // The state is asked before any dialog is closed, so a unit with an empty book doesn't cost
    // the player an open building dialog.
    if (head != nullptr && GetSpellBookState(head) != 0 &&
        CloseDialogOfKinds({dialogkind::Building, dialogkind::TutorialText})) {
        OpenSpellBookDialog(head);
    }
    RefreshCommandPanel(1);
}

void OpenBuildMenu(int) {
    OpenBuildMenuWith(2);
}

void OpenSecondBuildMenu(int) {
    OpenBuildMenuWith(8);
}

// Shift is read once before the loop, so all carriers in the selection unload in the same way.
void UnloadSelection(int) {
    const bool shift = KeyHeld(w::VK_SHIFT);
    for (int n = 0; WorldObject* o = GetSelectedAt(n); ++n) {
        if (Unit* unit = ActionsAsUnit(o)) UnloadCarriedUnits(unit, shift ? 1 : 0, -1);
    }
    PlayInterfaceClick();
}

// Steps through the side's idle builders, one per click. With exactly one own builder selected the
// search starts behind it, otherwise at the head of the list.
void SelectNextIdleBuilder(int) {
    ObjectRegistry* registry = GetObjectRegistry();
    const int side = LocalSide();
    if (registry == nullptr || side < 0 || side >= SideCount) return;
    WorldObject* listHead = registry->sideHeads[side];
    Unit* current = nullptr;
    if (CountSelection() == 1) {
        Unit* only = ActionsAsUnit(GetSelectionHead());
        if (only != nullptr && only->owner == side && GetAbility50(only) > 0) current = only;
    }
    // A fresh search (no builder selected) looks at the whole list from its first object.
    WorldObject* o = current != nullptr ? current->sideNext : listHead;
    bool wrapped = false;
    Unit* found = nullptr;
    while (true) {
        if (o == nullptr) {
            // At the end of the list a search that began behind a builder goes back to the head
            // once. In a list A, B, C with B selected it looks at C, then A, and stops on reaching
            // B. The flag also ends the loop should the selected builder not be in the list.
            if (current == nullptr || wrapped) break;
            wrapped = true;
            o = listHead;
            continue;
        }
        // The selected builder is not a result itself, so if it is the only idle one, the search
        // counts as failed.
        if (o == current) break;
        Unit* unit = ActionsAsUnit(o);
        // Builders that are inactive, inside another object or busy are passed over.
        if (unit != nullptr && !unit->inactive && GetAbility50(unit) > 0 && unit->inside == 0 &&
            unit->state == ObjectStateIdle) {
            found = unit;
            break;
        }
        o = o->sideNext;
    }
    if (found == nullptr) {
        // Only the sound is throttled; the search itself runs on each call.
        if (PassThrottle(GetUnitActionStamps().idleBuilderError, 1000)) ActionsErrorSound();
        return;
    }
    found->SelectObject(1);
    CenterViewOn(GetMapView(), ActionsCellX(found), ActionsCellY(found));
}

void GatherCorpsesButton(int) {
    Unit* head = ActionsAsUnit(GetSelectionHead());
    if (head == nullptr || head->GetHitPoints() <= 0 || head->inside != 0) return;
    // The throttle is asked last, so a click refused by the checks above doesn't use up the
    // one-second wait. Corpses and debris have separate stamps and don't block each other.
    if (PassThrottle(GetUnitActionStamps().corpses, 1000)) GatherFromCorpses(head, 0);
}

void GatherDebrisButton(int) {
    Unit* head = ActionsAsUnit(GetSelectionHead());
    if (head == nullptr || head->GetHitPoints() <= 0 || head->inside != 0) return;
    if (PassThrottle(GetUnitActionStamps().debris, 1000)) GatherFromDebris(head, 0);
}

// A single selected object of another kind or code makes the answer false, however many fitting
// units there are.
bool CanMergeSelection() {
    int count = 0;
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (int n = 0; WorldObject* o = GetSelectedAt(n); ++n) {
        if (o->GetKind() != ObjectKindUnitValue || ActionsCodeOf(o) != FourCC("AEBX")) return false;
        ++count;
        minX = std::min<int>(minX, ActionsCellX(o));
        maxX = std::max<int>(maxX, ActionsCellX(o));
        minY = std::min<int>(minY, ActionsCellY(o));
        maxY = std::max<int>(maxY, ActionsCellY(o));
    }
    // The count is tested first: with nothing selected the limits still hold their INT_MAX and
    // INT_MIN start values, and subtracting them would overflow. Columns 10 and 40 are still close
    // enough, 10 and 41 are not.
    return count >= 4 && maxX - minX <= 30 && maxY - minY <= 30;
}

// Groups the selected units by four in selection order. With seven units one group is ordered and
// three are left over; with eight there are two groups.
void MergeSelectedUnits(int) {
    const int side = LocalSide();
    if (!ActionsOwns("PWSP")) return;
    Unit* units[SelectionPlaces] = {};
    int count = 0;
    for (int n = 0; WorldObject* o = GetSelectedAt(n); ++n) {
        if (Unit* unit = ActionsAsUnit(o); unit != nullptr && count < SelectionPlaces) {
            units[count++] = unit;
        }
    }
    if (count < 4) return;
    ProductionCost cost;
    GetProductionCost(FourCC("AEAX"), FourCC("AEBX"), side, cost);
    const int crystal = cost.costs[2];
    // Each group pays when its four units meet and combine (a group that never meets costs
    // nothing); the stock is checked here for all the groups ordered at once.
    for (int g = 0; g + 4 <= count; g += 4) {
        // Nothing is deducted between the rounds, so each group is tested against the running
        // total. The second group (g = 4) needs twice the crystal price in stock.
        if (ActionsStock(side, ResourceCrystal) < crystal * (g / 4 + 1)) break;
        for (int k = 0; k < 4; ++k) PlayUnitAcknowledge(units[g + k]->sprite, 0, -1);
        OrderCombineGroup(&units[g]);
    }
    RefreshSelection(false);
    PlayInterfaceClick();
    if (const WorldObject* leader = GetSelectionLeader()) {
        PlayUnitAcknowledge(leader->sprite, 1, 5);
    }
}

// Sends the selected objects as sacrifice targets in one record, with the outcome of the summoning
// roll already decided here.
void SacrificeSelection(int) {
    if (GetSelectionHead() == nullptr) return;
    // The three-second wait begins with this call, after the check for an empty selection.
    if (!PassThrottle(GetUnitActionStamps().sacrifice, 3000)) return;
    const int side = LocalSide();
    // The record has room for 24 targets: a larger selection gives the first 24.
    SacrificeTarget targets[SpellEffectTargets];
    int n = 0;
    for (int i = 0; WorldObject* o = GetSelectedAt(i); ++i) {
        if (n >= SpellEffectTargets) break;
        targets[n].id = static_cast<uint16_t>(o->id);
        targets[n].owner = static_cast<uint8_t>(o->owner);
        targets[n].cellX = ActionsCellX(o);
        targets[n].cellY = ActionsCellY(o);
        ++n;
    }
    // Each target adds 4 to the limit: 5 targets need a roll of 20 or less, and the full 24 need
    // 96 or less.
    const bool summon = RollDice(1, 100, 0) <= 4 * n;
    // The amount grows by 5 per target, so 3 targets give 15.
    SendSpending(side, 0, 0, n * 5, 0);
    SendEffectRecordToHost(SacrificeRecord(side, targets, n, summon));
    RefreshSelection(true);
    PlayInterfaceClick();
}

// Needs a unit at the head of the selection and PDRU owned by the local side. Only units with the
// ward ability are listed and counted for the price.
void DrinkDwarvenBrew(int) {
    if (ActionsAsUnit(GetSelectionHead()) == nullptr || !ActionsOwns("PDRU")) return;
    ListedUnit units[UnitListEntries];
    const int n = CollectUnits(units, [](const Unit* u) { return HasWardAbility(u); });
    if (n == 0) return;
    const int side = LocalSide();
    // The price is 20 gold per listed unit, all or nothing: 5 units with 99 gold in stock get the
    // announcement and no brew.
    if (ActionsStock(side, ResourceGold) < 20 * n) {
        PlayAnnouncement(17);
        return;
    }
    // The list holds ids only, so the selection is walked again for the first drinker, whose
    // sprite gives the sound its place.
    const WorldObject* first = nullptr;
    for (int i = 0; WorldObject* o = GetSelectedAt(i); ++i) {
        if (ActionsAsUnit(o) != nullptr && HasWardAbility(ActionsAsUnit(o))) {
            first = o;
            break;
        }
    }
    uint8_t payload[TimedConditionListSize];
    const size_t size = WriteUnitList(payload, NetCodeBrew, units, n, 0);
    SendToAll(NetCodeBrew, payload, size);
    // The sprite is checked before the throttle, so the stamp changes only when the sound is
    // really played. The brew message above isn't throttled.
    if (first != nullptr && first->sprite != nullptr &&
        PassThrottle(GetUnitActionStamps().brewSound, 1000)) {
        PlaySoundAtPoint("DwarvenBrew.wav", first->sprite->pixelX, first->sprite->pixelY);
    }
}

// Units already marked are left out of the list, and no message goes out if that leaves it empty.
// The click sounds in both cases.
void MarkSelectedUnits(int) {
    if (ActionsAsUnit(GetSelectionHead()) == nullptr || !ActionsOwns("PTHA")) return;
    ListedUnit units[UnitListEntries];
    const int n = CollectUnits(
        units, [](const Unit* u) { return u->Code() == FourCC("AMIX") && u->abilityMark == 0; });
    if (n > 0) {
        uint8_t payload[TimedConditionListSize];
        const size_t size = WriteUnitList(payload, NetCodeMarkUnits, units, n, 0);
        SendToAll(NetCodeMarkUnits, payload, size);
    }
    PlayInterfaceClick();
}

// Takes the selected objects as they come, without a test of kind or ability, until
// UnitListEntries are listed.
void StartTimedConditionButton(int) {
    ListedUnit units[UnitListEntries];
    int n = 0;
    for (int i = 0; WorldObject* o = GetSelectedAt(i); ++i) {
        if (n >= UnitListEntries) break;
        units[n].id = static_cast<uint16_t>(o->id);
        units[n].owner = o->owner;
        ++n;
    }
    if (n > 0) {
        uint8_t payload[TimedConditionListSize];
        // The returned size is what gets sent, not the size of the whole buffer.
        const size_t size = WriteUnitList(payload, NetCodeTimedCondition, units, n, 2);
        SendToAll(NetCodeTimedCondition, payload, size);
    }
    PlayInterfaceClick();
}

uint32_t TransformTargetOfIcon(int icon) {
    switch (icon) {
        case 46:
            return FourCC("AUJX");
        case 44:
            return FourCC("AUKX");
        case 45:
            return FourCC("AUXX");
        case 47:
            return FourCC("AULX");
        case 48:
            return FourCC("AUMX");
        case 55:
            return FourCC("AUAX");
        default:
            return 0;
    }
}

// Gives the code a unit must have to become the target. The steps form chains: AUAX comes from
// AULX, AULX from AUJX, and AUJX from AUIX through the last line, which also answers for codes not
// named here.
uint32_t TransformSourceOf(uint32_t target) {
    if (target == FourCC("AEAX")) return FourCC("AEBX");
    if (target == FourCC("AUAX")) return FourCC("AULX");
    if (target == FourCC("AULX") || target == FourCC("AUMX")) return FourCC("AUJX");
    if (target == FourCC("AUXX")) return FourCC("AUKX");
    return FourCC("AUIX");
}

void TransformButton(int slot) {
    const uint32_t target = TransformTargetOfIcon(ActionsSlotIcon(slot));
    if (target == 0) return;
    ProductionCost cost;
    GetProductionCost(target, TransformSourceOf(target), LocalSide(), cost);
    // The cost array holds gold, metal, crystal, stone, but the function takes stone before
    // crystal, hence index 3 before 2. TransformUnitById has the opposite order, and since all are
    // ints the compiler won't notice a swap.
    TransformSelectedUnits(LocalSide(), target, cost.costs[0], cost.costs[1], cost.costs[3],
                           cost.costs[2]);
}

// Asks the host to transform the selection. One unit goes in a message of its own; several go in
// at most two group messages of up to TransformGroupUnits each, and units beyond that are left
// alone.
void TransformSelectedUnits(int player, uint32_t target, int gold, int metal, int stone,
                            int crystal) {
    WorldObject* head = GetSelectionHead();
    if (head == nullptr) return;
    const TransformCosts costs{gold, metal, crystal, stone};
    // The stock must cover the given number of units in all four resources at once.
    auto canPay = [&](int times) {
        return ActionsStock(player, ResourceGold) >= times * gold &&
               ActionsStock(player, ResourceMetal) >= times * metal &&
               ActionsStock(player, ResourceCrystal) >= times * crystal &&
               ActionsStock(player, ResourceStone) >= times * stone;
    };
    if (CountSelection() == 1) {
        if (head->inside != 0 || !canPay(1)) return;
        uint8_t payload[TransformUnitSize];
        WriteTransformUnit(payload, static_cast<uint16_t>(head->id), head->owner, target,
                           ActionsCellX(head), ActionsCellY(head), costs);
        SendToHost(NetCodeTransformUnit, payload, sizeof payload);
        if (player == LocalSide()) RefreshSelection(false);
        return;
    }
    const uint32_t source = TransformSourceOf(target);
    WorldObject* o = head;
    int paidFor = 0;
    bool stopped = false;
    for (int message = 0; message < 2 && o != nullptr && !stopped; ++message) {
        GroupMember members[TransformGroupUnits];
        int count = 0;
        for (; o != nullptr && count < TransformGroupUnits; o = o->selectionNext) {
            // Units inside something, or not of the source type, are skipped and don't count
            // towards the price.
            if (o->inside != 0 || ActionsCodeOf(o) != source || ActionsAsUnit(o) == nullptr)
                continue;
            // The stock isn't lowered here, so units of the earlier message and of this one are
            // added up. At 50 gold each and 120 in stock, the third unit would need 150: the first
            // two are sent and the search ends.
            if (!canPay(paidFor + count + 1)) {
                stopped = true;
                break;
            }
            members[count].id = static_cast<uint16_t>(o->id);
            members[count].cellX = static_cast<uint8_t>(ActionsCellX(o));
            members[count].cellY = static_cast<uint8_t>(ActionsCellY(o));
            ++count;
        }
        // No fitting unit was left, so an empty message is avoided.
        if (count == 0) break;
        uint8_t payload[TransformGroupSize];
        WriteTransformGroup(payload, members, count, player, target, costs);
        SendToHost(NetCodeTransformGroup, payload, sizeof payload);
        // The walk pointer already stands on the next unread unit, so the second message goes on
        // where this one ended.
        paidFor += count;
    }
    if (player == LocalSide()) RefreshSelection(false);
}

// Transforms one unit without using the selection. True means that the request was sent to the
// host, not that the unit has changed; an unknown id, a unit inside something or too little stock
// gives false.
bool TransformUnitById(int player, uint32_t unitId, uint32_t target, int gold, int metal,
                       int crystal, int stone) {
    ObjectRegistry* registry = GetObjectRegistry();
    WorldObject* unit = registry != nullptr ? registry->GetObjectById(unitId, player) : nullptr;
    if (unit == nullptr || unit->inside != 0) return false;
    if (ActionsStock(player, ResourceGold) < gold || ActionsStock(player, ResourceMetal) < metal ||
        ActionsStock(player, ResourceCrystal) < crystal ||
        ActionsStock(player, ResourceStone) < stone) {
        return false;
    }
    ProductionCost cost;
    GetProductionCost(target, ActionsCodeOf(unit), player, cost);
    uint8_t payload[TransformUnitSize];
    WriteTransformUnit(payload, static_cast<uint16_t>(unit->id), player, target, ActionsCellX(unit),
                       ActionsCellY(unit),
                       {cost.costs[0], cost.costs[1], cost.costs[2], cost.costs[3]});
    SendToHost(NetCodeTransformUnit, payload, sizeof payload);
    return true;
}

// The rows pair an icon with its command. Command 0 is a valid one (icon 57), so a missing icon
// must give -1.
int HotkeyCommandOfIcon(int icon) {
    static constexpr int Table[][2] = {
        {49, 11}, {57, 0},  {58, 18}, {59, 2},  {60, 10}, {53, 4},  {52, 8},  {61, 3},  {62, 1},
        {63, 14}, {64, 9},  {25, 17}, {12, 12}, {65, 5},  {66, 6},  {69, 21}, {70, 22}, {79, 29},
        {80, 30}, {72, 23}, {67, 7},  {30, 13}, {75, 24}, {77, 27}, {78, 28}};
    for (const auto& row : Table) {
        if (row[0] == icon) return row[1];
    }
    return -1;
}

void RunHotkeyAbility(int slot) {
    const int command = HotkeyCommandOfIcon(ActionsSlotIcon(slot));
    // The test has to include 0, or the button with icon 57 would do nothing.
    if (command >= 0) ExecuteHotkeyCommand(command);
}

// Takes back whatever the page had started: the dialog, the placement ghost and the cursor mode
// are reset before the panel returns to the selection's own page.
void CancelCommandPage(int) {
    MapView* view = GetMapView();
    ClearMapCursorObject(view);
    SetPlacementGhost(view, 0, 0, 0, 0, 0);
    InvalidateMapView(view);
    PlayInterfaceClick();
    SetCursorMode(0, 0, 0, 0, 0);
    // Set before the refresh, which fills the slots for the page that is current at that moment.
    ActionsSetPage(GetSelectionKind());
    RefreshCommandPanel(1);
}

void OpenGameMenuFromPanel() {
    // A tutorial text stays in place and keeps the menu from opening; any other installed dialog
    // is closed to make room.
    if (FindInstalledDialog(dialogkind::TutorialText) != nullptr) return;
    MapView* view = GetMapView();
    ClearMapCursorObject(view);
    PlayInterfaceClick();
    // The dialog is handed over as a temporary unique_ptr, so nothing here keeps a pointer to it.
    SetMapCursorObject(view, std::make_unique<GameMenuDialog>());
}
