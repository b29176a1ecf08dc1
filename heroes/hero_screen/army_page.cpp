// The army page: the offers by the hero's race, taking retinue units into the battle and buying
// troops with army points.

#include <array>

#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/hero_screen/hero_screen.h"
#include "heroes/retinue/retinue_state.h"
#include "heroes/retinue/retinue_sync.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "records/hero_record.h"
#include "records/options_record.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;

namespace {

constexpr uint16_t ArmyCampaignMode = 2;
constexpr int32_t ArmyOfferRows = 7;
constexpr int32_t RaceTableSize = 12;
// The position in this list is the index used by SpecialOrder and by the array
// GetSpecialUnitAvailability fills, so reordering the codes changes both.
constexpr std::array<const char*, 4> SpecialCodes = {"AHJX", "AOOX", "AEEX", "AUCX"};
// The order in which each race is offered the special units, as indices into SpecialCodes.
constexpr int32_t SpecialOrder[RaceTableSize][4] = {
    {0, 2, 1, 3}, {0, 1, 3, 2}, {3, 1, 0, 2}, {2, 0, 1, 3}, {1, 3, 0, 2}, {1, 3, 0, 2},
    {2, 0, 1, 3}, {2, 0, 1, 3}, {2, 3, 1, 0}, {2, 1, 0, 3}, {0, 3, 1, 2}, {3, 1, 0, 2},
};

// The index found is accepted only if it lies below the army count and its code reads back as the
// one asked for; otherwise -1, which marks an empty offer row.
int32_t TypeIndexOf(uint32_t code) {
    const uint16_t index = FindArmyCfgIndex(code);
    return index < GetArmyCount() && GetArmyCode(index) == code ? index : -1;
}

// The price at rank 0. A negative price counts as 0, so that buying can never give points back.
int32_t Cost(int32_t type) {
    const int16_t cost = GetRetinueUnitCost(type, 0);
    return cost < 0 ? 0 : cost;
}

int32_t ArmyEntryCost(const RetinueEntry& e) {
    UnitRecord r;
    std::copy(e.unit.begin(), e.unit.end(), r.bytes.begin());
    return GetRetinueUnitCost(r.I16(unit_record::ArmyTypeIndex), r.I16(unit_record::Rank));
}

}  // namespace

void GetSpecialUnitAvailability(int race, uint8_t out[4]) {
    // Outside the campaign mode the provinces are loaded here before the race's right to hire is
    // asked.
    if (GetGameMode() != ArmyCampaignMode) LoadCampaignProvinces();
    for (size_t i = 0; i < SpecialCodes.size(); ++i) {
        const int32_t type = TypeIndexOf(FourCC(SpecialCodes[i]));
        out[i] = type >= 0 && CanRaceHireSpecialUnit(race, type) ? 1 : 0;
    }
}

// The race comes from the hero screen's state and not from the argument, so the hero must be
// stored there first. Bought counts and points are not touched; OpenHeroScreen replaces the whole
// purchase before it calls this.
void BuildArmyOffers(int) {
    ArmyPurchase& p = GetRetinueState().purchase;
    p.extraCount = 0;
    p.extraShown = 0;
    p.extraType.fill(-1);
    p.extraBought.fill(0);
    const int race = GetHeroScreenState().hero.race;
    for (int32_t row = 0; row < ArmyOfferRows; ++row) {
        const uint32_t code = GetArmyOfferCode(race, row);
        p.offeredType[static_cast<size_t>(row)] = code != 0 ? TypeIndexOf(code) : -1;
    }
    // The loop above fills rows 0 to 6. Row 7 is kept for the extras and stays empty if one of the
    // returns below is taken.
    p.offeredType[7] = -1;
    if (race < 0 || race >= RaceTableSize) return;
    // The advanced option that withholds the special units.
    if (GetProgramOptions().advanced.fixedHeroLevelOn != 0) return;
    uint8_t hireable[4] = {};
    GetSpecialUnitAvailability(race, hireable);
    // Race 4 gets its special units in rows 4 to 7, races 3 and 6 get one in row 6, and the others
    // start at 8, past the last row, so all of theirs become extras. For race 3 with all four
    // hireable, AEEX goes to row 6 and AHJX becomes the first extra, shown in row 7. A special
    // unit replaces the ordinary offer of its row.
    int32_t nextRow = race == 4 ? 4 : race == 3 || race == 6 ? 6 : 8;
    const int32_t lastRow = race == 4 ? 7 : 6;
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t special = SpecialOrder[race][k];
        if (!hireable[special]) continue;
        const int32_t type = TypeIndexOf(FourCC(SpecialCodes[static_cast<size_t>(special)]));
        if (nextRow <= lastRow) {
            p.offeredType[static_cast<size_t>(nextRow++)] = type;
        } else if (p.extraCount < ArmyPurchaseExtras) {
            p.extraType[static_cast<size_t>(p.extraCount++)] = static_cast<int16_t>(type);
        }
    }
    if (p.extraCount > 0) p.offeredType[7] = p.extraType[0];
}

void ToggleRetinueSelection(int32_t slot) {
    HeroScreenLock lock;
    HeroScreenState& s = GetHeroScreenState();
    if (slot < 0 || slot >= HeroScreenRows) return;
    const size_t i = static_cast<size_t>(slot);
    if (!s.slotAvailable[i] || !s.hero.retinue[i].inUse) return;
    RetinueState& r = GetRetinueState();
    const int32_t cost = ArmyEntryCost(s.hero.retinue[i]);
    if (r.selection[i]) {
        r.selection[i] = 0;
        r.purchase.pointsSpent -= cost;
    } else {
        // The total may reach the available points exactly: with 18 of 20 spent, a unit costing 2
        // is taken and one costing 3 changes nothing.
        if (r.purchase.pointsSpent + cost > r.purchase.pointsAvailable) return;
        r.selection[i] = 1;
        r.purchase.pointsSpent += cost;
    }
    RefreshHeroScreen();
}

void BuyOfferedUnit(int32_t row, bool buy) {
    HeroScreenLock lock;
    if (row < 0 || row >= HeroScreenRows) return;
    ArmyPurchase& p = GetRetinueState().purchase;
    const size_t i = static_cast<size_t>(row);
    const int32_t type = p.offeredType[i];
    if (type < 0) return;
    const int32_t cost = Cost(type);
    // Row 7 shows one of the extra offers: its count moves with the row's, in both directions,
    // so that showing another extra and coming back finds what was paid for.
    const bool extra = row == 7 && p.extraCount > 0;
    const size_t shown = static_cast<size_t>(p.extraShown);
    if (buy) {
        if (p.pointsSpent + cost > p.pointsAvailable) return;
        ++p.bought[i];
        if (extra) ++p.extraBought[shown];
        p.pointsSpent += cost;
    } else {
        // Without a unit bought in this row there is nothing to refund.
        if (p.bought[i] <= 0) return;
        --p.bought[i];
        if (extra && p.extraBought[shown] > 0) --p.extraBought[shown];
        p.pointsSpent -= cost;
    }
    RefreshHeroScreen();
}

void ShowNextExtraOffer() {
    HeroScreenLock lock;
    ArmyPurchase& p = GetRetinueState().purchase;
    if (p.extraCount <= 0) return;
    // Goes round in a circle: three extras are shown as 0, 1, 2 and then 0 again.
    p.extraShown = static_cast<int16_t>((p.extraShown + 1) % p.extraCount);
    const size_t shown = static_cast<size_t>(p.extraShown);
    p.offeredType[7] = p.extraType[shown];
    p.bought[7] = p.extraBought[shown];
    RefreshHeroScreen();
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->Graphics().InvalidateScreen();
}
