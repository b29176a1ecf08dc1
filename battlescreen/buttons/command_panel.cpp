/*
 * Decides which buttons the command panel shows, whether they can be pressed and what they run.
 * RefreshCommandPanel reads the page number and the selection, then writes three parallel arrays
 * of icons, actions and enabled bytes through Slots. Pointer presses are turned into a slot by
 * CommandButtonAtPoint and run by RunCommandButton, while RunCommandButtonByIcon looks the slot up
 * by its icon. The arrays hold the state of the last refill, so a change in selection, stock or
 * technology shows up after another refresh. A lock keeps the paint pass from reading slots or
 * units while they change.
 */
#include "battlescreen/buttons/command_panel.h"

#include "battlescreen/buttons/building_actions.h"
#include "battlescreen/buttons/spell_book_state.h"
#include "battlescreen/buttons/unit_actions.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/panel_drawing.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "dialogs/battle/popup_dialog.h"
#include "interface/campaign_map_links.h"
#include "map/view/map_view.h"
#include "map/weather/weather.h"
#include "platform/bytes/bytes.h"
#include "records/loading_progress.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/event_state.h"
#include "scenario/outcome/battle_outcome.h"
#include "world/buildings/building.h"
#include "world/buildings/production_costs.h"
#include "world/buildings/work_orders.h"
#include "world/conversion/hold_abilities.h"
#include "world/heroes/hero_unit_values.h"
#include "world/objects/object_registry.h"
#include "world/selection/selection.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/battle_rules.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "world/units/unit_abilities.h"
#include "world/units/unit_values.h"

namespace {

using tess::bytes::FourCC;

// The kind is compared before the cast, so a building or null comes back as null and callers can
// treat it as no unit.
Unit* PanelAsUnit(WorldObject* object) {
    return object != nullptr && object->GetKind() == ObjectKindUnitValue
               ? static_cast<Unit*>(object)
               : nullptr;
}

// An object without a sprite has code 0, which matches none of the four-letter codes tested here.
uint32_t CodeOf(const WorldObject* object) {
    return object != nullptr && object->sprite != nullptr ? object->sprite->code : 0;
}

bool IsOneOf(uint32_t code, std::initializer_list<const char*> codes) {
    for (const char* c : codes) {
        if (code == FourCC(c)) return true;
    }
    return false;
}

int LocalRace() {
    const SideRecord* side = GetSideRecord(LocalSide());
    // Without a side record the race is -1, which equals none of the race numbers tested, so
    // buttons bound to a race do not appear.
    return side != nullptr ? side->race : -1;
}

bool Owns(const char* code) {
    return PlayerOwnsCode(LocalSide(), FourCC(code)) != 0;
}

int PanelStock(int resource) {
    return GetSideResourceStock(LocalSide(), resource);
}

bool PopulationRoom() {
    return LocalPopulationRoom() > 0;
}

// The slots of one page as they are filled.
struct Slots {
    // The pointers are borrowed, not owned. They may point at the panel's first slot or further
    // in, so slot numbers are relative to where they start.
    int16_t* icons;
    CommandAction* actions;
    uint8_t* enabled;

    // Writes all three arrays together, so a slot cannot keep the action of an earlier icon.
    void Set(int slot, int icon, CommandAction action, bool on) const {
        icons[slot] = static_cast<int16_t>(icon);
        actions[slot] = action;
        enabled[slot] = on ? 1 : 0;
    }
    // Icon 0 is what makes a slot unhittable, and NoOperation keeps the action callable.
    void Empty(int slot) const { Set(slot, 0, NoOperation, false); }
};

uint8_t InstalledDialogKind() {
    // Returns 0 when no dialog is installed, so a test for "not a message" needs DialogInstalled
    // beside it.
    const PopupDialog* dialog = GetMapCursorObject(GetMapView());
    return dialog != nullptr ? dialog->kind : 0;
}
bool DialogInstalled() {
    return GetMapCursorObject(GetMapView()) != nullptr;
}

void FillUnitPage(const Slots& s, int page) {
    s.Set(0, 1, StopSelection, true);
    // Slot 1 is the one fixed slot that differs: page 4 offers the formations, page 3 a targeting
    // button.
    if (page == 4) {
        s.Set(1, 18, ShowFormationPage, true);
    } else {
        s.Set(1, 2, BeginTargetingMode, true);
    }
    s.Set(2, 3, BeginTargetingMode, true);
    s.Set(3, 4, BeginTargetingMode, true);
    s.Set(4, 5, BeginTargetingMode, true);
    s.Set(5, 21, OpenUnitScriptMenuButton, true);
    // Moves the arrays on by 6, so the ability code numbers its slots 0 to 2 and fills 6 to 8 of
    // the panel.
    FillUnitAbilityButtons(page, s.icons + 6, s.actions + 6, s.enabled + 6);
}

// A market of the local race, or any market once the player owns "PTRA".
bool IsMarketFor(uint32_t code, int race) {
    struct Market {
        const char* code;
        int race;
    };
    static constexpr Market Markets[] = {{"BPMA", 0}, {"BPMI", 3},  {"BPTP", 1},
                                         {"BPHS", 7}, {"BPTR", 10}, {"BPME", 6}};
    for (const Market& m : Markets) {
        if (code == FourCC(m.code) && (race == m.race || Owns("PTRA"))) return true;
    }
    return false;
}

// Slot 7 of an own building: the first row that applies.
void FillBuildingSlot7(const Slots& s, const Building& b, bool training, int race) {
    // A button appears when building and race fit, and is enabled when technology and conditions
    // allow, so the player can see it before it works. When no row applies, the slot stays as the
    // refresh cleared it.
    const uint32_t code = b.Code();
    // A garrison takes the slot ahead of everything else, even during training; the remaining rows
    // are skipped while a unit trains.
    if (b.GetGarrisonCapacity(0) > 0) {
        s.Set(7, 32, ReleaseGarrisonButton, b.garrisonCount > 0);
        return;
    }
    if (training) return;
    if (IsOneOf(code, {"BPDU", "BAPR", "BPCG"})) {
        s.Set(7, 20, BuyUnitsAtBuilding, Owns("PSLH") && PopulationRoom());
    } else if (IsOneOf(code, {"BAS0", "BAS1", "BAS2"})) {
        s.Set(7, 68, BuyUnitsAtBuilding, Owns("PBRD") && PopulationRoom());
    } else if (code == FourCC("BAGR") && (race == 2 || race == 8)) {
        s.Set(7, 14, RaiseUnitAtBuilding, PopulationRoom());
    } else if (IsMarketFor(code, race)) {
        // A market of the local race shows the button before "PTRA" is owned, but disabled; other
        // markets match only once it is owned.
        s.Set(7, 29, OpenTransmuteDialogButton, Owns("PTRA"));
    } else if (IsOneOf(code, {"BPCA", "BPMT"}) && (race == 0 || race == 6)) {
        // Enabled by day, or at any hour while weather is active. Icon 23 below needs night, and
        // icon 71 needs weather to be inactive.
        s.Set(7, 9, CastBuildingEffect, Owns("PROD") && (IsDayTime() || IsWeatherActive()));
    } else if (IsOneOf(code, {"BKU0", "BKU1", "BKU2", "BKU3", "BKU4"}) && race == 2) {
        s.Set(7, 23, CastBuildingEffect, Owns("PDKC") && !IsDayTime());
    } else if (IsOneOf(code, {"BWL0", "BWL1"}) && race == 11) {
        s.Set(7, 71, CastBuildingEffect, Owns("PSCL") && !IsWeatherActive());
    } else if (IsOneOf(code, {"BPHE", "BPHO"}) && (race == 6 || race == 7 || Owns("PELC"))) {
        s.Set(7, 24, UseMajorHealingButton, Owns("PELC"));
    } else if (code == FourCC("BPAH") && race == 10) {
        s.Set(7, 73, BuyUnitsAtBuilding, Owns("PAS0"));
    }
}

void FillBuildingPage(const Slots& s, Building& b) {
    const bool own = b.owner == LocalSide();
    const uint8_t dialog = InstalledDialogKind();
    // Any dialog but a message gets a way back in slot 8.
    const bool backButton = DialogInstalled() && dialog != dialogkind::Message;
    // Another side's building gets no commands of its own, just the idle builder search and, if
    // needed, the back button.
    if (!own) {
        s.Set(5, 28, SelectNextIdleBuilder, true);
        if (backButton) s.Set(8, 16, CancelCommandPage, true);
        return;
    }
    const bool training = IsTraining(&b);
    const bool capture = GetConversionPercent(&b) > 0;
    const bool buildingDialog = FindInstalledDialog(dialogkind::Building) != nullptr;
    const int race = LocalRace();
    const uint32_t code = b.Code();
    if (b.GetBuildingRaceFlagC()) {
        s.Set(0, 7, OpenBuildingProductsButton, !buildingDialog && !capture);
    }
    // Enabled when StopBuilding would find something to end: a purchase, training, a fighting
    // building's target or a capture.
    s.Set(1, 1, StopBuilding,
          b.HasPendingPurchase() || (training && b.worker != nullptr) || b.HasBuildingValue() ||
              capture);
    if (b.GetBuildingProduceFlag()) s.Set(2, 19, BeginTargetingMode, !training);
    // Slot 3 leads to the trainee during training and otherwise to the attack, which needs an
    // attack strength in the record.
    if (training) {
        s.Set(3, 27, SelectTrainee, b.worker != nullptr);
    } else if (b.RecI16(building_record::AttackStrength) > 0) {
        s.Set(3, 3, BeginTargetingMode, b.HasBuildingValue());
    }
    // Compares one byte of the code with 'K', so a whole family of buildings passes without being
    // listed.
    if (code != 0 && ((code >> 16) & 0xFF) == 'K') {
        s.Set(4, 6, HoldAroundBuilding, !b.HasPendingPurchase() && !training && !capture);
    }
    if (b.GetBuildingProduceFlag()) {
        s.Set(5, 21, OpenUnitScriptMenuButton, true);
    } else {
        s.Set(5, 28, SelectNextIdleBuilder, true);
    }
    if (race != 5) {
        // Needs actual damage, for example 400 of 500 hit points, no training and no open building
        // dialog. Otherwise the icon stays visible but disabled. Race 5 gets no repair slot.
        const bool repair = b.GetHitPoints() < b.GetMaxHitPoints(1) && !training && !buildingDialog;
        s.Set(6, 17, repair ? OpenRepairDialogButton : NoOperation, repair);
    }
    FillBuildingSlot7(s, b, training, race);
    // The back button outranks the abilities that share slot 8, so those disappear while a dialog
    // is open.
    if (backButton) {
        s.Set(8, 16, CancelCommandPage, true);
    } else if (!training && IsOneOf(code, {"BPCA", "BPMT"}) &&
               (race == 0 || race == 6 || Owns("PHOL"))) {
        s.Set(8, 51, UseAreaEffectButton, Owns("PHOL"));
    } else if (!training && code == FourCC("BPAH") && race == 10) {
        s.Set(8, 74, BuyUnitsAtBuilding, Owns("PAS1"));
    }
}

// One pass over the selection for the ability slots.
struct SelectionFacts {
    // The "any" facts start false and are raised by one match; the "all", "none" and "same" facts
    // start true and are cleared by one exception.
    int count = 0;
    bool sameType = true;
    bool anyNamed = false;
    bool anyHolder = false;
    bool allSacrificable = true;
    bool allBrewable = true;
    bool noneMarked = true;
    bool allConditionFree = true;
};

SelectionFacts LookAtSelection() {
    SelectionFacts f;
    const int race = LocalRace();
    uint32_t first = 0;
    // The walk ends at the first null, so the selection is read from index 0 without a gap.
    for (int n = 0; WorldObject* o = GetSelectedAt(n); ++n) {
        ++f.count;
        const uint32_t code = CodeOf(o);
        if (n == 0) first = code;
        if (code != first) f.sameType = false;
        Unit* unit = PanelAsUnit(o);
        if (unit == nullptr) {
            // A selected object that is no unit rules out the group abilities, but it still counts
            // and still takes part in the type comparison.
            f.allSacrificable = f.allBrewable = f.allConditionFree = false;
            continue;
        }
        // Either a set display flag or a name is enough, and one such unit hides the
        // transformations from the whole selection.
        if (unit->record.U8(unit_record::DisplayFlag) != 0 || !unit->record.Name().empty()) {
            f.anyNamed = true;
        }
        int seconds = 0, radius = 0;
        if (GetHoldAbilityParams(unit, seconds, radius)) f.anyHolder = true;
        if (!IsSacrificeEligible(unit)) f.allSacrificable = false;
        if (!HasWardAbility(unit)) f.allBrewable = false;
        if (unit->abilityMark != 0) f.noneMarked = false;
        const bool raceFits = (race == 4 && code == FourCC("AMIX")) ||
                              (race == 3 && IsOneOf(code, {"AMIX", "ABIX", "ABGX"}));
        // A unit already transforming, or one whose code does not fit the local race, hides the
        // timed condition for everyone.
        if (unit->transformActive != 0 || !raceFits) f.allConditionFree = false;
    }
    // With nothing selected no exception was ever met, so these facts would still be true and
    // offer abilities to nobody.
    if (f.count == 0) f.allSacrificable = f.allBrewable = f.allConditionFree = false;
    return f;
}

// Hands out the three ability slots in order of the calls. Once they are used up, further buttons
// are dropped without notice, so the order of Add calls is their priority.
struct Filler {
    const Slots& s;
    int used = 0;
    bool Full() const { return used >= 3; }
    void Add(int icon, CommandAction action, bool on) {
        if (Full()) return;
        s.Set(used++, icon, action, on);
    }
};

// The codes decide whether the row is shown and the mana codes whose mana enables it. They can
// differ: the row for "AKGX" also accepts mana from an "ASWM" in the selection.
struct AbilityRow {
    const char* codes[2];
    int icon;
    int mana;
    const char* manaCodes[2];
};

// The special abilities by head code, in the order they are offered.
constexpr AbilityRow AbilityRows[] = {
    {{"AHGW", "AEDX"}, 49, 30, {"AHGW", "AEDX"}},
    {{"AHGW", "AEDX"}, 57, 40, {"AHGW", "AEDX"}},
    {{"AHGR"}, 58, 30, {"AHGR"}},
    {{"AHGR", "AMMX"}, 59, 40, {"AHGR", "AMMX"}},
    {{"AHGB"}, 60, 20, {"AHGB"}},
    {{"AHGB", "AAHA"}, 53, 40, {"AAHA", "AHGB"}},
    {{"AENX"}, 52, 25, {"AENX"}},
    {{"AENX"}, 61, 50, {"AENX"}},
    {{"AONX", "AWNX"}, 62, 40, {"AWNX", "AONX"}},
    {{"AONX", "AMMX"}, 63, 30, {"AONX", "AMMX"}},
    {{"AONX", "AWNX"}, 64, 50, {"AWNX", "AONX"}},
    {{"AEGX", "ASSC"}, 25, 20, {"AEGX", "ASSC"}},
    {{"AWJX", "AWKX"}, 12, 20, {"AWJX", "AWKX"}},
    {{"AKNX", "AMMX"}, 65, 35, {"AKNX", "AMMX"}},
    {{"AKNX"}, 66, 45, {"AKNX"}},
    {{"AADE"}, 69, 40, {"AADE"}},
    {{"AVGX"}, 70, 100, {"AVGX"}},
    {{"AUGX"}, 79, 40, {"AUGX"}},
    {{"AFGX"}, 80, 40, {"AFGX"}},
    {{"AVGX"}, 72, 30, {"AVGX"}},
    {{"AKNX"}, 67, 40, {"AKNX"}},
    {{"AKGX"}, 30, 35, {"AKGX", "ASWM"}},
};

// One unit with enough mana is sufficient, whichever of the codes it has. Rows with a single code
// leave the second entry null, which is skipped.
bool HasManaOfAny(int mana, const char* const (&codes)[2]) {
    for (const char* c : codes) {
        if (c != nullptr && SelectionHasManaFor(FourCC(c), mana)) return true;
    }
    return false;
}

// The cost of one unit of `target` made from `source` for the local player.
ProductionCost CostOf(uint32_t target, uint32_t source) {
    ProductionCost cost;
    // The local side is passed along, so the price is looked up for that player and not in
    // general.
    GetProductionCost(target, source, LocalSide(), cost);
    return cost;
}

// Every need that is set must be available. The resource names the one cost the button checks
// against the stock.
struct TransformRow {
    const char* head;
    int icon;
    const char* target;
    const char* needs[4];
    int resource;
};
constexpr TransformRow TransformRows[] = {
    {"AUIX", 46, "AUJX", {"BPDM"}, ResourceMetal},
    {"AUIX", 44, "AUKX", {"BPBA"}, ResourceCrystal},
    {"AUKX", 45, "AUXX", {"BPAS"}, ResourceCrystal},
    {"AUJX", 47, "AULX", {"BPCG"}, ResourceMetal},
    {"AUJX", 48, "AUMX", {"BPBL"}, ResourceCrystal},
    {"AULX", 55, "AUAX", {"BPBL", "BPCG", "BPAS", "BPBA"}, ResourceMetal},
};

void AddBrew(Filler& f, const SelectionFacts& facts) {
    // The race shows the button early, while "PDRU" itself enables it. The gold needed grows with
    // the group: 6 units need 120.
    if ((Owns("PDRU") || LocalRace() == 1) && facts.allBrewable) {
        f.Add(22, DrinkDwarvenBrew, Owns("PDRU") && PanelStock(ResourceGold) >= 20 * facts.count);
    }
}
void AddSacrifice(Filler& f, const SelectionFacts& facts) {
    if ((Owns("PSAC") || LocalRace() == 8) && facts.allSacrificable) {
        f.Add(26, SacrificeSelection,
              Owns("PSAC") && PanelStock(ResourceCrystal) >= 5 * facts.count);
    }
}
void AddCondition(Filler& f, const SelectionFacts& facts) {
    if (facts.allConditionFree) f.Add(50, StartTimedConditionButton, Owns("PFAN"));
}

}  // namespace

void NoOperation(int) {}

// Looks for a single unit that has both the code and the mana; mana is not added up over the
// group.
bool SelectionHasManaFor(uint32_t code, int cost) {
    for (int n = 0; WorldObject* o = GetSelectedAt(n); ++n) {
        const Unit* unit = PanelAsUnit(o);
        if (unit != nullptr && CodeOf(o) == code && HasMana(unit, cost)) return true;
    }
    return false;
}

int16_t FillUnitAbilityButtons(int kind, int16_t* icons, CommandAction* actions, uint8_t* enabled) {
    const Slots s{icons, actions, enabled};
    // Cleared before the first return, so a call without a selection head leaves three empty slots
    // and not old buttons.
    for (int i = 0; i < 3; ++i) s.Empty(i);
    Filler f{s};
    const SelectionFacts facts = LookAtSelection();
    WorldObject* head = GetSelectionHead();
    Unit* headUnit = PanelAsUnit(head);
    if (head == nullptr) return 0;

    // A mixed group on page 4 has no common type to choose abilities by, so it gets just those
    // that depend on the whole selection.
    if (kind == 4 && !facts.sameType) {
        if (facts.anyHolder) f.Add(6, UseHoldAbility, true);
        AddBrew(f, facts);
        AddSacrifice(f, facts);
        AddCondition(f, facts);
        // The two rotation buttons belong together and are added only while at least two slots are
        // free.
        if (f.used <= 1) {
            f.Add(42, RotateFormationNext, true);
            f.Add(43, RotateFormationPrev, true);
        }
        return static_cast<int16_t>(f.used);
    }

    const uint32_t code = CodeOf(head);
    const int race = LocalRace();
    if (facts.anyHolder) f.Add(6, UseHoldAbility, true);
    // Spell book and build menus act on one unit, so a larger selection does not offer them.
    if (facts.count == 1 && headUnit != nullptr) {
        if (headUnit->IsHero()) f.Add(8, OpenSpellBook, GetSpellBookState(headUnit) != 0);
        if (GetAbility50(headUnit) > 0) {
            const bool tech = GetTechLevel() > 0;
            f.Add(31, OpenBuildMenu, tech);
            if (!headUnit->IsHero() && !IsOneOf(code, {"AWJX", "AWKX"})) {
                // The second build menu is barred only when both gates are nonzero; one open gate
                // is enough.
                const bool barred = GetProductionGate(0) != 0 && GetProductionGate(1) != 0;
                f.Add(33, OpenSecondBuildMenu, tech && !barred);
            }
        }
    }
    if (race == 2 && !facts.anyNamed) {
        for (const TransformRow& row : TransformRows) {
            // One head code can match several rows: "AUIX" offers icons 46 and 44.
            if (code != FourCC(row.head)) continue;
            bool available = true;
            for (const char* need : row.needs) {
                if (need != nullptr && !IsUpgradeAvailable(LocalSide(), FourCC(need))) {
                    available = false;
                }
            }
            const ProductionCost cost = CostOf(FourCC(row.target), code);
            // The price covers the whole selection: 4 units at 50 need 200 in stock.
            f.Add(row.icon, TransformButton,
                  available && PanelStock(row.resource) >= facts.count * cost.costs[row.resource]);
        }
    }
    if (headUnit != nullptr && (headUnit->flags & UnitFlagCarrier) != 0) {
        f.Add(32, UnloadSelection, headUnit->carriedCount > 0);
    }
    for (const AbilityRow& row : AbilityRows) {
        if (IsOneOf(code, {row.codes[0], row.codes[1] ? row.codes[1] : "????"})) {
            f.Add(row.icon, RunHotkeyAbility, HasManaOfAny(row.mana, row.manaCodes));
        }
    }
    if (code == FourCC("AUBX") && race == 2) f.Add(10, GatherCorpsesButton, Owns("PZOM"));
    if (code == FourCC("AAGX")) f.Add(76, GatherDebrisButton, true);
    if (code == FourCC("AABX") && race == 10) {
        f.Add(75, RunHotkeyAbility, Owns("PEPO") && SelectionHasManaFor(FourCC("AABX"), 40));
    }
    if (code == FourCC("ADOX")) {
        // The two buttons share a code but are enabled separately, so a unit with 50 mana can use
        // the first and not the second.
        f.Add(77, RunHotkeyAbility, SelectionHasManaFor(code, 30));
        f.Add(78, RunHotkeyAbility, SelectionHasManaFor(code, 100));
    }
    if ((Owns("PTHA") || race == 4) && code == FourCC("AMIX") && facts.noneMarked) {
        f.Add(54, MarkSelectedUnits, Owns("PTHA"));
    }
    // These come after the abilities of the head's type and share what is left of the three slots.
    // Here the condition goes before the sacrifice, the reverse of the mixed group.
    AddBrew(f, facts);
    AddCondition(f, facts);
    AddSacrifice(f, facts);
    // Offered last, so merging shows up just when a slot is still free.
    if (CanMergeSelection()) {
        f.Add(13, MergeSelectedUnits, Owns("PWSP") && PanelStock(ResourceCrystal) >= 100);
    }
    return static_cast<int16_t>(f.used);
}

void RefreshCommandPanel(int32_t resetPointer) {
    ControlPanel* panel = GetControlPanel();
    // Without a panel or an object registry there is nothing to fill or read, so calls outside a
    // battle do nothing.
    if (panel == nullptr || GetObjectRegistry() == nullptr) return;
    // The paint pass reads the slots.
    const PanelWorldLock lock;
    // Forgets the hovered and pressed button, whose slot may now hold a different command. Passing
    // 0 keeps them.
    if (resetPointer) {
        panel->hoverButton = -1;
        panel->pressedLook = 0;
    }
    const Slots s{panel->icons.data(), panel->actions.data(), panel->enabled.data()};
    const int page = panel->words[PanelWordCommandPage];
    WorldObject* head = GetSelectionHead();
    switch (page) {
        case 3:
        case 4:
            // With the selection gone the page falls back to 0 and the function returns at once:
            // the slots are not refilled and the panel is not invalidated in this call.
            if (head == nullptr) {
                panel->SetPanelValue(PanelWordCommandPage, 0);
                return;
            }
            for (int i = 0; i < CommandSlotCount; ++i) s.Empty(i);
            // A foreign unit on page 3 leaves all slots empty, but the panel is still redrawn.
            if (page == 3 && head->owner != LocalSide()) break;
            FillUnitPage(s, page);
            break;
        case 5: {
            // Page 5 can outlive the building it was set for, so the head is tested again before
            // the slots are filled.
            Building* b = AsBuilding(head);
            if (b == nullptr) {
                panel->SetPanelValue(PanelWordCommandPage, 0);
                return;
            }
            for (int i = 0; i < CommandSlotCount; ++i) s.Empty(i);
            FillBuildingPage(s, *b);
            break;
        }
        case 6:
            // The enabled bytes of the other slots are left: an empty slot is never hit.
            for (int i = 1; i < CommandSlotCount; ++i) {
                panel->icons[i] = 0;
                panel->actions[i] = NoOperation;
            }
            // A message dialog gets no way back on this page, so all icons end up empty while it
            // is installed.
            if (InstalledDialogKind() == dialogkind::Message) {
                s.Empty(0);
            } else {
                s.Set(0, 16, CancelCommandPage, true);
            }
            break;
        case 7:
            // Slots 0 to 7 show icons 34 to 41, so the icon is always the slot plus 34.
            for (int i = 0; i < 8; ++i) s.Set(i, 34 + i, ChooseFormation, true);
            s.Set(8, 16, CancelCommandPage, true);
            break;
        default:
            for (int i = 0; i < CommandSlotCount; ++i) s.Empty(i);
            s.Set(5, 28, SelectNextIdleBuilder, true);
            break;
    }
    // Reached by every path that rewrote the slots, so the new buttons get painted.
    panel->InvalidatePanelSection(0);
}

int16_t CommandButtonAtPoint(const ControlPanel& panel, int x, int y, bool acceptDisabled) {
    if (IsBattleOutcomeShown()) return -1;
    // The left and top edges belong to the grid, the right and bottom ones do not.
    const PanelRect& g = panel.commandGrid;
    if (x < g.x || x >= g.x + g.width || y < g.y || y >= g.y + g.height) return -1;
    // Cells are 45 pixels square, three to a row: a point 100 right and 50 down lands in column 2,
    // row 1, which is slot 5.
    const int column = (x - g.x) / 45;
    const int row = (y - g.y) / 45;
    const int slot = row * 3 + column;
    if (slot < 0 || slot >= CommandSlotCount || panel.icons[slot] < 1) return -1;
    // With acceptDisabled a greyed button still counts as hit, but an empty one does not.
    if (!acceptDisabled && !panel.enabled[slot]) return -1;
    return static_cast<int16_t>(slot);
}

bool RunCommandButton(int slot) {
    ControlPanel* panel = GetControlPanel();
    if (panel == nullptr || slot < 0 || slot >= CommandSlotCount) return false;
    // Copied before the call, because the action may refill the panel and replace its own slot.
    const CommandAction action = panel->actions[slot];
    if (action == nullptr || !panel->enabled[slot]) return false;
    // The actions change the units and the selection that the paint pass reads.
    const PanelWorldLock lock;
    // Many actions refresh the panel, which takes the same kind of lock again inside this one, so
    // the lock has to allow nesting on one thread.
    action(slot);
    // The action may have rebuilt the panel (or ended the battle): the icon now in the slot.
    if (ControlPanel* after = GetControlPanel())
        EventsOnCommandButton(static_cast<uint32_t>(after->icons[slot]));
    return true;
}

bool RunCommandButtonByIcon(int icon) {
    ControlPanel* panel = GetControlPanel();
    if (panel == nullptr) return false;
    for (int slot = 0; slot < CommandSlotCount; ++slot) {
        // A disabled slot does not end the search, so an enabled one with the same icon further on
        // is still found.
        if (panel->icons[slot] != icon || !panel->enabled[slot]) continue;
        // Taken only for the slot that matched, and held until the return, so it also covers the
        // event call.
        const PanelWorldLock lock;
        if (const CommandAction action = panel->actions[slot]) action(slot);
        if (ControlPanel* after = GetControlPanel())
            EventsOnCommandButton(static_cast<uint32_t>(after->icons[slot]));
        // True means that an enabled slot with this icon was found; just the first one is run.
        return true;
    }
    return false;
}
