/*
 * Draws a random offer that the hero's race and points allow, shows it in a modal window, and
 * carries it out when it is accepted. OfferMercenaries and OfferRetinueUnit check the hero,
 * collect the available table rows, pick one and put the result in the single UnitOfferStore
 * before OpenOffer shows it. UnitOfferHandler later reads that store, so it must be complete
 * before the window opens, and a new offer overwrites the previous one. Points are charged on
 * acceptance, against a freshly read hero.
 */
#include "campaign/offers/unit_offers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "audio/sound/sound_sets.h"
#include "campaign/map/campaign_map_screen.h"
#include "campaign/map/campaign_texts.h"
#include "campaign/offers/offer_hero.h"
#include "campaign/offers/retinue_unit.h"
#include "frame/system/naming_sets.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/text_format.h"
#include "heroes/archive/hero_archive.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "scenario/campaign/campaign_data.h"
#include "world/types/army_types.h"
#include "world/types/display_names.h"

namespace {

using campaign_offers::ReadHero;
using campaign_offers::StoreHero;

constexpr int32_t UnitOfferOfferWindow = 321;
constexpr int32_t UnitOfferTitleLabel = 12055;
constexpr int32_t UnitOfferTextLabel = 12043;
constexpr int32_t UnitOfferPictureControl = 21417;
constexpr int32_t UnitOfferAcceptButton = 299;
constexpr int32_t UnitOfferDeclineButton = 300;

// Each available row is one candidate in the draw, so repeated rows raise a type's odds: AHJX has
// four rows, with maximums 8, 8, 7 and 6. The columns follow MercenaryEntry: code, needsProvince,
// minimum, maximum, picture, price of one.
constexpr MercenaryEntry Mercenaries[] = {
    {"AHJX", 1, 3, 8, 2, 2}, {"AHJX", 1, 3, 8, 2, 2}, {"AHJX", 1, 2, 7, 2, 2},
    {"AHJX", 1, 1, 6, 2, 2}, {"AOOX", 1, 3, 8, 0, 2}, {"AOOX", 1, 3, 8, 0, 2},
    {"AOOX", 1, 2, 7, 0, 2}, {"AOOX", 1, 1, 6, 0, 2}, {"AEEX", 1, 2, 8, 3, 3},
    {"AEEX", 1, 2, 8, 3, 3}, {"AEEX", 1, 2, 7, 3, 3}, {"AEEX", 1, 1, 6, 3, 3},
    {"AUCX", 1, 2, 8, 1, 4}, {"AUCX", 1, 2, 8, 1, 4}, {"AUCX", 1, 2, 7, 1, 4},
    {"AUCX", 1, 1, 6, 1, 4}, {"AHDX", 0, 1, 5, 2, 6}, {"ADGX", 0, 1, 4, 2, 7},
    {"AUAX", 0, 1, 3, 1, 7}, {"ABGX", 0, 1, 4, 2, 7}, {"AMGX", 0, 1, 2, 4, 9},
    {"AOGX", 0, 1, 2, 4, 7}, {"AEGX", 0, 1, 4, 3, 7}, {"AWMX", 0, 3, 7, 4, 3},
    {"AKNX", 0, 1, 4, 1, 5}, {"AVGX", 0, 1, 2, 1, 8},
};

// `lowest` and `highest` bound the level that is rolled, and `prices` is indexed by level from 0
// to 7, so a row's levels must stay within those eight prices.
struct RetinueOfferEntry {
    const char* code;
    uint8_t needsProvince;
    uint16_t lowest, highest, namingSet, picture;
    int16_t prices[8];
};
constexpr RetinueOfferEntry RetinueOffers[] = {
    {"AHJX", 1, 4, 7, 2, 2, {2, 4, 6, 9, 10, 14, 16, 18}},
    {"AHJX", 1, 3, 6, 2, 2, {2, 4, 6, 9, 10, 14, 16, 18}},
    {"AHJX", 1, 3, 5, 2, 2, {2, 4, 6, 9, 10, 14, 16, 18}},
    {"AHJX", 1, 2, 3, 2, 2, {2, 4, 6, 9, 10, 14, 16, 18}},
    {"AOOX", 1, 4, 7, 1, 0, {2, 4, 6, 9, 10, 14, 16, 18}},
    {"AOOX", 1, 3, 6, 1, 0, {2, 4, 6, 9, 10, 14, 16, 18}},
    {"AOOX", 1, 3, 5, 1, 0, {2, 4, 6, 9, 10, 14, 16, 18}},
    {"AOOX", 1, 2, 3, 1, 0, {2, 4, 6, 9, 10, 14, 16, 18}},
    {"AEEX", 1, 4, 7, 6, 3, {2, 4, 7, 11, 13, 16, 18, 20}},
    {"AEEX", 1, 3, 6, 6, 3, {2, 4, 7, 11, 13, 16, 18, 20}},
    {"AEEX", 1, 3, 5, 6, 3, {2, 4, 7, 11, 13, 16, 18, 20}},
    {"AEEX", 1, 2, 3, 6, 3, {2, 4, 7, 11, 13, 16, 18, 20}},
    {"AUCX", 1, 4, 7, 1, 1, {2, 4, 7, 11, 13, 16, 18, 20}},
    {"AUCX", 1, 3, 6, 1, 1, {2, 4, 7, 10, 13, 16, 18, 20}},
    {"AUCX", 1, 3, 5, 1, 1, {2, 4, 7, 10, 13, 16, 18, 20}},
    {"AUCX", 1, 2, 3, 1, 1, {2, 4, 7, 10, 13, 16, 18, 20}},
    {"AHDX", 0, 3, 7, 2, 2, {2, 4, 7, 10, 13, 16, 18, 20}},
    {"ADGX", 0, 2, 7, 8, 2, {4, 5, 8, 12, 15, 18, 20, 25}},
    {"AUAX", 0, 2, 7, 1, 1, {4, 5, 8, 12, 15, 18, 20, 25}},
    {"ABGX", 0, 2, 7, 12, 2, {4, 5, 8, 12, 15, 18, 20, 25}},
    {"AMGX", 0, 1, 6, 12, 4, {4, 6, 9, 14, 17, 20, 25, 30}},
    {"AOGX", 0, 1, 7, 1, 4, {4, 6, 9, 14, 17, 20, 25, 30}},
    {"AEGX", 0, 1, 7, 6, 3, {4, 6, 9, 14, 17, 20, 25, 30}},
    {"AWMX", 0, 5, 7, 6, 4, {2, 4, 5, 8, 10, 12, 14, 16}},
    {"AKNX", 0, 2, 7, 1, 1, {2, 4, 5, 10, 12, 15, 18, 20}},
    {"AVGX", 0, 2, 7, 1, 1, {4, 5, 6, 12, 15, 18, 20, 25}},
};

// The offer on display, kept between opening the window and the click. `kind` decides which fields
// count: `armyIndex` and `count` for mercenaries, `unit` for the retinue; `price` is the whole
// price for both.
struct UnitOfferState {
    enum class Kind { None, Mercenaries, Retinue } kind = Kind::None;
    int32_t price = 0;
    uint16_t armyIndex = 0;
    uint8_t count = 0;
    RetinueEntry unit;
};
UnitOfferState& UnitOfferStore() {
    static UnitOfferState s;
    return s;
}

// The army index of an entry's code, −1 when the game data has no army of that code: the lookup
// answers 0 for an unknown code, which would hand the hero some other unit (or none, for a hero
// type behind the armies, which the battle start skips) for the points paid.
int ArmyIndexOf(const char* code) {
    const uint32_t fourcc = tess::bytes::FourCC(code);
    const uint16_t index = FindArmyCfgIndex(fourcc);
    return index < GetArmyCount() && GetArmyCode(index) == fourcc ? index : -1;
}

// Whether the game data has the entry's army and, for entries that need it, the race's provinces
// make it available.
bool Available(const char* code, bool needsProvince, const ProvinceBonusSummary& summary) {
    const int index = ArmyIndexOf(code);
    if (index < 0) return false;
    if (!needsProvince) return true;
    // The index is tested against the summary's size because the army list and the availability
    // table are separate and may differ in length.
    return static_cast<size_t>(index) < summary.madeAvailable.size() &&
           summary.madeAvailable[static_cast<size_t>(index)] != 0;
}

// An army with no name or an empty one is shown by its code, so the offer's line is not left
// blank.
std::string ArmyName(const char* code) {
    const char* name = GetArmyName(FindArmyCfgIndex(tess::bytes::FourCC(code)));
    return name && *name ? name : code;
}

// Ends the offer on a left click on either button; other events and controls are ignored.
// Accepting puts the goods into a local copy of the hero, and an early return leaves the stored
// record untouched.
int32_t UnitOfferHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || event->code != ev::Click || !(event->flags & EventLeft)) return 1;
    if (event->controlId != UnitOfferAcceptButton && event->controlId != UnitOfferDeclineButton)
        return 1;
    PlayClickSound();
    // The window is closed and map input restored before the offer is judged, so declining, an
    // unreadable hero or too few points also give the map back to the player.
    ui->CloseWindow(UnitOfferOfferWindow);
    GetCampaignMapState().eventOpen = 0;
    SetCampaignMapInput(1);
    UnitOfferState& s = UnitOfferStore();
    HeroRecord hero;
    // The points are compared with the price again, on the record as it is now. This also
    // guarantees that the unsigned subtraction below cannot wrap.
    if (event->controlId != UnitOfferAcceptButton || !ReadHero(hero) ||
        hero.campaignPoints < static_cast<uint32_t>(s.price))
        return 1;
    if (s.kind == UnitOfferState::Kind::Mercenaries) {
        // The pending flag also makes OfferMercenaries refuse another offer while it is set.
        hero.rewardPending = 1;
        hero.rewardType = static_cast<uint8_t>(s.armyIndex);
        hero.rewardCount = s.count;
    } else if (s.kind == UnitOfferState::Kind::Retinue) {
        // The slot is looked up now rather than remembered from the offer. With none free the
        // handler returns before anything is charged.
        const int slot = FreeRetinueEntry(hero);
        if (slot < 0) return 1;
        hero.retinue[static_cast<size_t>(slot)] = s.unit;
    } else {
        return 1;
    }
    // Charged last, in the same copy that received the goods, so one StoreHero writes both
    // together.
    hero.campaignPoints -= static_cast<uint32_t>(s.price);
    StoreHero(hero);
    UpdateCampaignStatusText();
    return 1;
}

// Opens the window and blocks map input until UnitOfferHandler releases it; both happen only after
// the window has opened, so a failure leaves the map usable. Six text items are written, the
// unused ones blank.
bool OpenOffer(int32_t picture, const std::string& title, const std::vector<std::string>& lines) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->OpenWindow(UnitOfferOfferWindow, 107, 136, 22000, UnitOfferHandler))
        return false;
    ui->MakeTopWindowModal();
    GetCampaignMapState().eventOpen = 1;
    SetCampaignMapInput(0);
    // Pictures lie side by side, 128 pixels apart: picture 2 starts at 256.
    ui->SetControlPictureOffset(UnitOfferOfferWindow, UnitOfferPictureControl, 0, picture * 128,
                                160);
    ui->SetLabelAlignment(UnitOfferOfferWindow, UnitOfferTitleLabel, 0, 1);
    ui->SetControlText(UnitOfferOfferWindow, UnitOfferTitleLabel, 0, title.c_str());
    for (int32_t k = 0; k < 6; ++k)
        ui->SetControlText(
            UnitOfferOfferWindow, UnitOfferTextLabel, k,
            k < static_cast<int32_t>(lines.size()) ? lines[static_cast<size_t>(k)].c_str() : "");
    ui->SetControlState(UnitOfferOfferWindow, UnitOfferAcceptButton, 0, state::Normal);
    ui->SetControlState(UnitOfferOfferWindow, UnitOfferDeclineButton, 0, state::Normal);
    return true;
}

}  // namespace

// Whole units that the points pay for, capped by the entry's maximum: AUAX at 7 points with a
// maximum of 3 gives 15 / 7 = 2 for 15 points. A price of 0 or less skips the division and leaves
// the maximum.
int32_t MercenaryCountLimit(const MercenaryEntry& e, int32_t points) {
    return std::min<int32_t>(e.maximum, e.price > 0 ? points / e.price : e.maximum);
}

bool OfferMercenaries() {
    HeroRecord hero;
    // Ten points cover the minimum of each row in the table, the dearest minimum being 9 points
    // (one at 9, or three at 3).
    if (!ReadHero(hero) || hero.campaignPoints < 10 || hero.rewardPending) return false;
    const int32_t points = static_cast<int32_t>(hero.campaignPoints);
    ProvinceBonusSummary summary;
    SumProvinceBonuses(hero.race, summary);
    std::vector<const MercenaryEntry*> candidates;
    for (const MercenaryEntry& e : Mercenaries)
        if (Available(e.code, e.needsProvince, summary)) candidates.push_back(&e);
    if (candidates.empty()) return false;
    // The roll runs from 1 to the number of candidates, and the -1 turns it into an index; the
    // empty list has been turned away above.
    const MercenaryEntry& e =
        *candidates[static_cast<size_t>(RollDice(1, static_cast<int16_t>(candidates.size()), -1))];
    // A limit below the minimum (a table other than this one) offers the minimum's worth no more.
    const int32_t limit = MercenaryCountLimit(e, points);
    if (limit < e.minimum) return false;
    UnitOfferState& s = UnitOfferStore();
    s.kind = UnitOfferState::Kind::Mercenaries;
    // Shifts the roll so that it runs from the minimum to the limit: minimum 2 and limit 5 roll 1
    // to 4 and add 1, giving 2 to 5.
    s.count = static_cast<uint8_t>(
        RollDice(1, static_cast<int16_t>(limit - e.minimum + 1), e.minimum - 1));
    s.armyIndex = static_cast<uint16_t>(ArmyIndexOf(e.code));
    s.price = s.count * e.price;
    return OpenOffer(e.picture, StringText(819),
                     {StringText(815), "", FormatText(StringText(816), {ArmyName(e.code)}),
                      FormatText(StringText(817), {static_cast<int>(s.count)}), "",
                      FormatText(StringText(818), {s.price})});
}

bool OfferRetinueUnit() {
    HeroRecord hero;
    // A free entry is required before offering, though the handler looks for one again on
    // acceptance.
    if (!ReadHero(hero) || hero.campaignPoints < 30 || FreeRetinueEntry(hero) < 0) return false;
    const int32_t points = static_cast<int32_t>(hero.campaignPoints);
    ProvinceBonusSummary summary;
    SumProvinceBonuses(hero.race, summary);
    std::vector<const RetinueOfferEntry*> candidates;
    for (const RetinueOfferEntry& e : RetinueOffers)
        if (Available(e.code, e.needsProvince, summary)) candidates.push_back(&e);
    if (candidates.empty()) return false;
    const RetinueOfferEntry& e =
        *candidates[static_cast<size_t>(RollDice(1, static_cast<int16_t>(candidates.size()), -1))];
    // For levels 4 to 7 this rolls 1 to 4 and adds 3. The loop then lowers the level until its
    // price is within the points, if need be below the row's lowest. No price in the table exceeds
    // the 30 points required above, so it would matter just for dearer rows.
    int32_t level = RollDice(1, static_cast<int16_t>(e.highest - e.lowest + 1), e.lowest - 1);
    while (level > 0 && e.prices[level] > points) --level;
    UnitOfferState& s = UnitOfferStore();
    s.kind = UnitOfferState::Kind::Retinue;
    s.unit = BuildRetinueUnit(tess::bytes::FourCC(e.code), level,
                              GenerateName(static_cast<int16_t>(e.namingSet)));
    // The price follows the rank found in the finished record, the same one shown to the player,
    // and the clamp keeps it inside the eight prices.
    s.price = e.prices[std::clamp(RetinueUnitRank(s.unit), 0, 7)];
    return OpenOffer(
        e.picture, StringText(771),
        {StringText(772), ArmyName(e.code), FormatText(StringText(773), {RetinueUnitRank(s.unit)}),
         "", FormatText(StringText(774), {s.price})});
}
