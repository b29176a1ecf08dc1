/*
 * Offers the hero a generated item for campaign points and puts items into the pack. OfferItem
 * chooses the item and opens the offer window, whose handler buys it through BuyOfferedItem. With
 * a full pack the purchase goes on to GiveItemToHero, which opens the slot window, and
 * SlotWindowHandler applies the choice or the refund. The windows' handlers get their data from
 * one shared OfferState, while the hero is read afresh and stored again at each change.
 */
#include "campaign/offers/item_offer.h"

#include <algorithm>

#include "audio/sound/sound_sets.h"
#include "campaign/map/campaign_map_screen.h"
#include "campaign/map/campaign_texts.h"
#include "campaign/offers/offer_hero.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/text_format.h"
#include "graphics/text/text_draw.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/items/item_generation.h"
#include "heroes/items/item_tables.h"
#include "interface/interface_system.h"
#include "records/hero_record.h"

namespace {

using campaign_offers::ReadHero;
using campaign_offers::StoreHero;

constexpr int32_t OfferWindow = 321;
constexpr int32_t SlotWindow = 13;
constexpr int32_t ItemOfferTitleLabel = 12055;
constexpr int32_t ItemOfferTextLabel = 12043;
constexpr int32_t ListLabel = 12042;
constexpr int32_t ItemOfferPictureControl = 21417;
constexpr int32_t AcceptButton = 299;
constexpr int32_t ItemOfferDeclineButton = 300;
constexpr int32_t SlotButton = 42;
constexpr int32_t ItemPictureX = 512;
constexpr int32_t SummaryFont = 19;
constexpr int32_t SummaryWidth = 480;
constexpr int PackFirst = 7;
// The pack is item slots 7 to 10, and radio choices 0 to 3 map onto them.
constexpr int PackCount = 4;

// The offered pair belongs to the offer window and the pending pair to the slot window. They are
// separate because GiveItemToHero also takes items that were never offered, such as rewards.
struct OfferState {
    ItemRecord offered;
    int32_t price = 0;
    ItemRecord pending;
    int32_t pendingPrice = 0;
    uint8_t slotWindowOpen = 0;
    uint8_t fromCampaignMap = 0;
};
OfferState& State() {
    static OfferState s;
    return s;
}

int FreePackSlot(const HeroRecord& hero) {
    for (int k = 0; k < PackCount; ++k)
        if (hero.items[static_cast<size_t>(PackFirst + k)].IsEmpty()) return PackFirst + k;
    return -1;
}

void CloseSlotWindow() {
    OfferState& s = State();
    // GiveItemToHero calls this even when no slot window is open; the early return then keeps the
    // map input as it is.
    if (!s.slotWindowOpen) return;
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(SlotWindow);
    s.slotWindowOpen = 0;
    // Input is given back only if opening the window took it away.
    if (s.fromCampaignMap) SetCampaignMapInput(1);
}

int32_t SlotWindowHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || event->code != ev::Click || !(event->flags & EventLeft)) return 1;
    OfferState& s = State();
    HeroRecord hero;
    // Stays -1 for the decline button, which ApplyPackSlotChoice treats as cancelled.
    int choice = -1;
    if (event->controlId == AcceptButton)
        choice = std::clamp(ui->GetRadioButtonChoice(SlotWindow, 0), 0, PackCount - 1);
    else if (event->controlId != ItemOfferDeclineButton)
        return 1;
    CloseSlotWindow();
    // The hero is read at the click, not when the window opened, so changes made in between are
    // kept. The pending item survives CloseSlotWindow, which resets only the open flag.
    if (!ReadHero(hero)) return 1;
    ApplyPackSlotChoice(hero, s.pending, s.pendingPrice, choice);
    StoreHero(hero);
    UpdateCampaignStatusText();
    return 1;
}

void BuyOfferedItem() {
    OfferState& s = State();
    HeroRecord hero;
    // Checks the price again against the hero as stored now, which also keeps the unsigned
    // subtraction below from wrapping.
    if (!ReadHero(hero) || hero.campaignPoints < static_cast<uint32_t>(s.price)) return;
    hero.campaignPoints -= static_cast<uint32_t>(s.price);
    const int slot = FreePackSlot(hero);
    if (slot >= 0) hero.items[static_cast<size_t>(slot)] = s.offered;
    // Must come before GiveItemToHero, which reads the hero again and may refund the price. With
    // 600 points and a price of 493, 107 are stored, and cancelling brings them back to 600.
    // Storing afterwards would overwrite that result with this older copy.
    StoreHero(hero);
    if (slot < 0) GiveItemToHero(s.offered, true, s.price);
    UpdateCampaignStatusText();
}

int32_t OfferHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || event->code != ev::Click || !(event->flags & EventLeft)) return 1;
    if (event->controlId != AcceptButton && event->controlId != ItemOfferDeclineButton) return 1;
    PlayClickSound();
    ui->CloseWindow(OfferWindow);
    GetCampaignMapState().eventOpen = 0;
    // Input is restored before buying, because a full pack makes the purchase open the slot window
    // and switch input off again. In the other order the map would take input beneath that window.
    SetCampaignMapInput(1);
    if (event->controlId == AcceptButton) BuyOfferedItem();
    return 1;
}

}  // namespace

// Changes only the record passed in; storing it is left to the caller. The item that was in the
// chosen slot is overwritten.
void ApplyPackSlotChoice(HeroRecord& hero, const ItemRecord& item, int32_t price, int choice) {
    if (choice >= 0 && choice < PackCount) {
        hero.items[static_cast<size_t>(PackFirst + choice)] = item;
        return;
    }
    // Cancelled: a paid item's price goes back to the hero rather than the item being lost.
    if (price > 0) hero.campaignPoints += static_cast<uint32_t>(price);
}

int32_t ItemOfferPrice(int32_t value) {
    // A value of 1234 gives 4936 / 10 = 493; a value of 20 gives 8, which is raised to 10.
    return std::max(value * 4 / 10, 10);
}

std::string ComposeItemSummary(const ItemRecord& item) {
    return CutTextToWidth(SummaryFont, item.name + " (" + BuildItemBonusText(item) + ")",
                          SummaryWidth);
}

bool OfferItem() {
    InterfaceSystem* ui = GetInterfaceSystem();
    HeroRecord hero;
    if (!ui || !ReadHero(hero) || hero.campaignPoints < 50) return false;
    OfferState& s = State();
    const int32_t points = static_cast<int32_t>(hero.campaignPoints);
    int32_t best = -1;
    for (int attempt = 0; attempt < 20; ++attempt) {
        // The die is rolled only above 500 points, and then 33 of its 100 results ask for a
        // superior item.
        const bool superior = points > 500 && RollDice(1, 100, 0) <= 33;
        // The whole item: its value sets the price and its name is shown.
        ItemRecord item;
        GenerateItem(item, superior, false, false);
        const int32_t price = ItemOfferPrice(item.value);
        // Keeps the dearest affordable item of the 20 draws; on equal prices the earlier one
        // stays.
        if (price <= points && price > best) {
            best = price;
            s.offered = item;
            s.price = price;
        }
    }
    // Nothing drawn was affordable, so one superior item is shown whatever it costs. If its price
    // exceeds the points, the accept button is disabled further down.
    if (best < 0) {
        GenerateItem(s.offered, true, false, false);
        s.price = ItemOfferPrice(s.offered.value);
    }
    if (!ui->OpenWindow(OfferWindow, 107, 136, 22000, OfferHandler)) return false;
    ui->MakeTopWindowModal();
    GetCampaignMapState().eventOpen = 1;
    SetCampaignMapInput(0);
    ui->SetControlPictureOffset(OfferWindow, ItemOfferPictureControl, 0, ItemPictureX, 0);
    ui->SetLabelAlignment(OfferWindow, ItemOfferTitleLabel, 0, 1);
    ui->SetControlText(OfferWindow, ItemOfferTitleLabel, 0, StringText(768).c_str());
    const std::string lines[6] = {StringText(769),
                                  s.offered.name,
                                  "(" + BuildItemBonusText(s.offered) + ")",
                                  "",
                                  FormatText(StringText(770), {s.price}),
                                  ""};
    for (int32_t k = 0; k < 6; ++k)
        ui->SetControlText(OfferWindow, ItemOfferTextLabel, k, lines[k].c_str());
    ui->SetControlState(OfferWindow, AcceptButton, 0,
                        s.price <= points ? state::Normal : state::Disabled);
    ui->SetControlState(OfferWindow, ItemOfferDeclineButton, 0, state::Normal);
    return true;
}

bool GiveItemToHero(const ItemRecord& item, bool fromCampaignMap, int32_t price) {
    OfferState& s = State();
    // Set before the window opens, since the handler later takes the item and its price from here.
    s.pending = item;
    s.pendingPrice = price;
    HeroRecord hero;
    if (!ReadHero(hero)) return false;
    const int slot = FreePackSlot(hero);
    if (slot >= 0) {
        hero.items[static_cast<size_t>(slot)] = item;
        StoreHero(hero);
        CloseSlotWindow();
        // False means that no choice is pending, not that the hand-over failed.
        return false;
    }
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui ||
        (!s.slotWindowOpen && !ui->OpenWindow(SlotWindow, 107, 136, 23000, SlotWindowHandler))) {
        // No choice can be offered: a paid item's price goes back rather than being lost.
        ApplyPackSlotChoice(hero, item, price, -1);
        // With a price of 0 the refund changes nothing, so there is nothing to store.
        if (price > 0) StoreHero(hero);
        return false;
    }
    ui->MakeTopWindowModal();
    s.slotWindowOpen = 1;
    s.fromCampaignMap = fromCampaignMap ? 1 : 0;
    if (fromCampaignMap) SetCampaignMapInput(0);
    ui->SetLabelAlignment(SlotWindow, ItemOfferTitleLabel, 0, 1);
    ui->SetControlText(SlotWindow, ItemOfferTitleLabel, 0, StringText(834).c_str());
    ui->SetControlText(SlotWindow, ItemOfferTextLabel, 0, StringText(832).c_str());
    ui->SetControlText(SlotWindow, ItemOfferTextLabel, 1, StringText(833).c_str());
    for (int k = 0; k < PackCount; ++k) {
        const std::string summary =
            ComposeItemSummary(hero.items[static_cast<size_t>(PackFirst + k)]);
        ui->SetControlText(SlotWindow, ListLabel, k, summary.c_str());
        ui->SetControlState(SlotWindow, SlotButton, k, state::Normal);
    }
    // Preselects the first pack slot, so accepting at once replaces the item in slot 7.
    ui->SelectRadioButton(SlotWindow, 0, 0);
    ui->SetControlState(SlotWindow, AcceptButton, 0, state::Normal);
    // A reward has nothing to give back: its choice cannot be cancelled.
    ui->SetControlState(SlotWindow, ItemOfferDeclineButton, 0,
                        price > 0 ? state::Normal : state::Disabled);
    return true;
}
