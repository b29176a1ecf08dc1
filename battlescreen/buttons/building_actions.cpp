/*
 * Carries out what a press on the building page asks for, and supplies a few state tests that the
 * panel's filling code also uses. A paid command runs from the selected building through throttle,
 * stock and state checks to a spending message, followed by a request or an effect; no stock is
 * changed directly here. Commands that open a dialog set the command page first and refresh the
 * panel last, so the refill sees the dialog that is now installed. The throttle stamps sit in one
 * shared record, so they belong to the command and not to a particular building.
 */
#include "battlescreen/buttons/building_actions.h"

#include "ai/abilities/abilities.h"
#include "audio/sound/positional_sound.h"
#include "audio/sound/sound_system.h"
#include "battlescreen/buttons/command_messages.h"
#include "battlescreen/buttons/command_panel.h"
#include "battlescreen/buttons/unit_actions.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "dialogs/battle/building_dialog.h"
#include "dialogs/battle/popup_dialog.h"
#include "dialogs/battle/repair_dialog.h"
#include "dialogs/battle/transmute_dialog.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/spells/spell_entry_points.h"
#include "interface/campaign_map_links.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "map/weather/weather.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/buildings/building.h"
#include "world/buildings/building_hires.h"
#include "world/buildings/product_lists.h"
#include "world/conversion/hold_abilities.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/selection/selection.h"
#include "world/sides/refusal_texts.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"

namespace {

using tess::bytes::FourCC;

// Gives null when the selection head is no building, so the handlers test the result before they
// touch it.
Building* Head() {
    return AsBuilding(GetSelectionHead());
}

// A missing panel or a slot outside the grid gives 0, the value an empty slot holds.
// CastBuildingEffect then falls into its default branch and sends nothing.
int SlotIcon(int slot) {
    const ControlPanel* panel = GetControlPanel();
    if (panel == nullptr || slot < 0 || slot >= CommandSlotCount) return 0;
    return panel->icons[slot];
}

// The number stored here is the one RefreshCommandPanel switches on; page 5 is the one it fills
// from a building.
void SetPage(int page) {
    if (ControlPanel* panel = GetControlPanel()) panel->SetPanelValue(PanelWordCommandPage, page);
}

int Stock(int side, int resource) {
    return GetSideResourceStock(side, resource);
}

bool CaptureRuns(const Building* b) {
    return GetConversionPercent(b) > 0;
}

void PlayErrorSound() {
    if (SoundSystem* sound = GetSoundSystem()) {
        sound->PlaySoundFile("Error.wav", 0, 0, 64.0f, GetProgramOptions().options.soundVolume, 0);
    }
}

}  // namespace

BuildingActionStamps& GetBuildingActionStamps() {
    // Created on first use with every stamp at zero and returned by reference, so PassThrottle
    // works on the stored stamp itself.
    static BuildingActionStamps stamps;
    return stamps;
}

int LocalPopulationRoom() {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return 0;
    uint32_t units = 0, limit = 0;
    registry->CountPlayerUnits(LocalSide(), units, limit);
    // Both counts are unsigned, so they are cast before the subtraction: a limit of 100 with 103
    // units gives -3, which buyers reject, instead of a huge positive room.
    return static_cast<int>(limit) - static_cast<int>(units);
}

bool IsTraining(const Building* building) {
    // The worker pointer is part of the test, so a true result also means the worker can be
    // dereferenced.
    return building != nullptr && building->working != 0 && building->worker != nullptr;
}

bool CanFight(const WorldObject* object) {
    const Building* building = AsBuilding(object);
    return building != nullptr && building->HasBuildingValue();
}

void OpenBuildingProducts() {
    PlayInterfaceClick();
    SetPage(5);
    Building* b = Head();
    // A building being captured opens no list, yet the page is still set and refreshed, so the
    // buttons match its state.
    if (b != nullptr && b->GetKind() == ObjectKindBuildingValue && !CaptureRuns(b)) {
        MapView* view = GetMapView();
        const PopupDialog* dialog = GetMapCursorObject(view);
        // A tutorial text is taken off the map cursor before the product dialog opens; dialogs of
        // other kinds are left to OpenBuildingDialog.
        if (dialog != nullptr && dialog->kind == dialogkind::TutorialText) {
            ClearMapCursorObject(view);
        }
        ProductListRecord record;
        ListBuildingProducts(b, record);
        OpenBuildingDialog(record);
    }
    RefreshCommandPanel(1);
}

void OpenBuildingProductsButton(int) {
    OpenBuildingProducts();
}

void StopBuilding(int) {
    Building* b = Head();
    if (b == nullptr) return;
    // Read once before anything is stopped, because the training report may change the fields
    // IsTraining looks at and the later test needs the state at the press.
    const bool training = IsTraining(b);
    if (training) {
        // Training goes first: while a unit trains, a pending purchase is left alone and the
        // forced tower target is kept. A second press can then cancel the purchase.
        b->SendTrainingReport();
    } else if (b->HasPendingPurchase()) {
        b->CancelPendingPurchase();
    }
    if (!training && b->HasBuildingValue()) b->ClearForcedTowerTarget();
    if (CaptureRuns(b)) StopConversion(b);
    PlayInterfaceClick();
    // The page follows the kind of the current selection instead of a fixed 5.
    SetPage(GetSelectionKind());
    RefreshCommandPanel(1);
}

void SelectTrainee(int) {
    Building* b = Head();
    if (b != nullptr && IsTraining(b) && b->worker != nullptr) b->worker->SelectObject(1);
}

void HoldAroundBuilding(int) {
    Building* b = Head();
    if (b != nullptr && !CaptureRuns(b)) HoldUnitsAroundBuilding(b);
}

void OpenRepairDialogButton(int) {
    Building* b = Head();
    if (b == nullptr) return;
    PlayInterfaceClick();
    SetPage(5);
    OpenRepairDialog(b);
    RefreshCommandPanel(1);
}

void ReleaseGarrisonButton(int) {
    if (Building* b = Head()) b->SendGarrisonCommand(-1, 0);
}

void BuyUnitsAtBuilding(int slot) {
    const int icon = SlotIcon(slot);
    const BuildingHire* member = nullptr;
    int index = 0;
    for (; index < 4; ++index) {
        // The slot's icon decides which hire is meant, and the position found also picks the
        // throttle stamp. Without a match index ends at 4, past the last stamp, so the null test
        // below must come before the stamp is used.
        if (BuildingHires[index].icon == icon) {
            member = &BuildingHires[index];
            break;
        }
    }
    Building* b = Head();
    if (member == nullptr || b == nullptr) return;
    const int side = LocalSide();
    // Buys as many as fit, up to the hire's cap: room for 3 with a cap of 5 gives 3. No room, or a
    // negative one, ends the command silently.
    const int n = std::min(LocalPopulationRoom(), member->cap);
    if (n < 1) return;
    if (!PassThrottle(GetBuildingActionStamps().buy[index], member->period)) return;
    // The whole batch must be affordable; it is not cut down to what the stock covers. With 3
    // units at 50 each, a stock of 149 is refused.
    if (Stock(side, member->resource) < n * member->price) {
        PlayAnnouncement(member->resource == ResourceGold ? 17 : 20);
        SayRefusal(ShortOfResourceText[member->resource]);
        return;
    }
    bool codeFits = false;
    for (const char* code : member->buildings) {
        if (code != nullptr && b->Code() == FourCC(code)) codeFits = true;
    }
    // Kind, owner and building code are checked again here, before any money is spent, since the
    // panel may have been filled for an earlier state.
    if (b->GetKind() != ObjectKindBuildingValue || b->owner != side || !codeFits) return;
    int x = -1, y = -1;
    b->GetRallyExit(x, y);
    // The exit keeps its -1 when none was found, and the command must stop before the spending
    // message goes out.
    if (x < 0) return;
    const int total = n * member->price;
    SendSpending(b->owner, member->resource == ResourceGold ? total : 0, 0,
                 member->resource == ResourceCrystal ? total : 0, 0);
    // One request per unit, all naming the same exit cell; the payment above already covers the
    // batch.
    for (int i = 0; i < n; ++i) {
        uint8_t payload[ObjectRequestSize];
        WriteObjectRequest(payload, b->owner, FourCC(member->unit), x, y);
        SendToHost(NetCodeObjectRequest, payload, sizeof payload);
    }
    InvalidateMapView(GetMapView());
    if (member->resource == ResourceCrystal) {
        PlayInterfaceClick();
        SetPage(5);
    }
}

void RaiseUnitAtBuilding(int) {
    Building* b = Head();
    if (b == nullptr) return;
    uint8_t payload[TransformUnitSize];
    // A building without a sprite sends cell 0, 0. No spending message goes with this request.
    WriteRaiseAtBuilding(payload, static_cast<uint16_t>(b->id), b->owner,
                         b->sprite != nullptr ? b->sprite->cellX : 0,
                         b->sprite != nullptr ? b->sprite->cellY : 0);
    SendToHost(NetCodeRaiseAtBuilding, payload, sizeof payload);
    PlayInterfaceClick();
}

void OpenTransmuteDialogButton(int) {
    PlayInterfaceClick();
    SetPage(5);
    MapView* view = GetMapView();
    const PopupDialog* dialog = GetMapCursorObject(view);
    if (dialog != nullptr && dialog->kind == dialogkind::TutorialText) ClearMapCursorObject(view);
    // The dialog gets 66 for a player with speciality 89 and 50 otherwise.
    OpenMarketTransmuteDialog(PlayerHasSpeciality(LocalSide(), 89) ? 66 : 50);
    RefreshCommandPanel(1);
}

void CastBuildingEffect(int slot) {
    Building* b = Head();
    if (b == nullptr) return;
    int crystal = 0;
    uint16_t variant = 0;
    // The icon sets both price and variant. Weather or time of day is read at the press, so icon
    // 71 sends 5 by day and 4 by night, at 80 crystal either way.
    switch (SlotIcon(slot)) {
        case 9:
            crystal = 40;
            break;
        case 23:
            crystal = 100;
            variant = IsWeatherActive() ? 3 : 2;
            break;
        case 71:
            crystal = 80;
            variant = IsDayTime() ? 5 : 4;
            break;
        default:
            return;
    }
    const int side = LocalSide();
    if (Stock(side, ResourceCrystal) < crystal) {
        PlayAnnouncement(20);
        SayRefusal(ShortOfResourceText[ResourceCrystal]);
        return;
    }
    SendSpending(side, 0, 0, crystal, 0);
    SendEffectRecordToHost(BuildingEffectRecord(static_cast<uint16_t>(b->id), b->owner, variant));
    PlayInterfaceClick();
    SetPage(5);
}

void CastMajorHealingFromBuilding(Building* building) {
    if (building == nullptr) return;
    // Charges without looking at the stock, so the caller must have checked it. A computer side
    // pays 300, others 400, which is the amount UseMajorHealingButton tests for.
    SendSpending(building->owner, 0, 0, IsSideComputerControlled(building->owner) ? 300 : 400, 0);
    CastMajorHealing(building, 1);
}

void SendBuildingAreaEffect(Building* building) {
    if (building == nullptr) return;
    // The 200 crystal are charged unconditionally; stock, throttle and nearby enemies are the
    // button handler's business.
    SendSpending(building->owner, 0, 0, 200, 0);
    SendEffectRecordToHost(AreaEffectRecord(static_cast<uint16_t>(building->id), building->owner));
}

void UseMajorHealingButton(int) {
    Building* b = Head();
    if (b == nullptr) return;
    if (!PassThrottle(GetBuildingActionStamps().majorHealing, 1000)) return;
    if (Stock(LocalSide(), ResourceCrystal) < 400) {
        PlayAnnouncement(20);
        SayRefusal(ShortOfResourceText[ResourceCrystal]);
        return;
    }
    CastMajorHealingFromBuilding(b);
    PlayInterfaceClick();
    SetPage(5);
}

void UseAreaEffectButton(int) {
    Building* b = Head();
    if (b == nullptr || IsTraining(b)) return;
    if (!PassThrottle(GetBuildingActionStamps().areaEffect, 1000)) return;
    if (Stock(LocalSide(), ResourceCrystal) < 200) {
        PlayAnnouncement(20);
        SayRefusal(ShortOfResourceText[ResourceCrystal]);
        return;
    }
    // Tested before the charge, so a press with no enemy near costs nothing and just plays the
    // error sound.
    if (!AreEnemiesNear(b)) {
        PlayErrorSound();
        return;
    }
    SendBuildingAreaEffect(b);
    SetPage(5);
    RefreshCommandPanel(1);
}
