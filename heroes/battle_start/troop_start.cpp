// The starting troops of a battle.

#include "heroes/battle_start/troop_start.h"

#include <algorithm>
#include <array>

#include "frame/system/random_numbers.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/hero_battle.h"
#include "heroes/retinue/retinue_state.h"
#include "interface/campaign_map_links.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "messages/authority/authority.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/game_mode.h"
#include "records/game_rules.h"
#include "records/hero_record.h"
#include "world/buildings/records_from_types.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/placement/object_placement.h"
#include "world/records/play_mode_source.h"
#include "world/sides/side_records.h"
#include "world/types/army_types.h"
#include "world/types/type_records.h"
#include "worldmessages/object_creation.h"

using tess::bytes::FourCC;

namespace {

constexpr int TroopRaceCount = 12;
// Upper limit for the codes of one draw, whatever the army's size.
constexpr int MaxArmyCodes = 50;
constexpr uint16_t GameModeMultiplayer = 1;
constexpr uint16_t TroopGameModeCampaign = 2;
// A pausing routine waits 5 ms after a unit and another 50 ms after every twelfth, so twelve units
// take at least 12 x 5 + 50 = 110 ms.
constexpr uint32_t PlacementPauseMs = 5;
constexpr uint32_t PlacementLongPauseMs = 50;

constexpr std::array<const char*, TroopRaceCount> HeroSubstituteCodes = {
    "AHGR", "ADGX", "AUGX", "ABGX", "AMGX", "AOGX", "AEGX", "AWGX", "AKGX", "AFGX", "AAGX", "AVGX"};

// Per race, per group size 1..8, four variants of up to four codes separated by spaces.
using ArmyRow = std::array<const char*, 4>;
// Indexed by race, group size minus 1 and variant. The size is a strength and not a number of
// units: race 0 at size 8 may get two units or four. Every code must have exactly four characters
// with one space between codes, because GetComputerArmyGroup steps by those widths. The first
// entry of a race also serves as its basic unit.
constexpr ArmyRow Rows[TroopRaceCount][8] = {
    {{"AHBX", "AHIX", "AHIX", "AHIX"},
     {"AAEG", "AHBX AHIX", "AHIX AHIX", "AHMX"},
     {"AAEG AHIX", "AHIX AHMX", "AHIX AHMX", "AHCX"},
     {"AAEG AHMX", "AHMX AHMX", "AHCX AHIX", "AHDX"},
     {"AHDX AHIX", "AHCX AHMX", "AHCX AAEG", "AHGR"},
     {"AHDX AHMX", "AHMX AHMX AHMX", "AHEX", "AHGR AHIX"},
     {"AHEX AHIX", "AHGR AHMX", "AHMX AHMX AHMX AHIX", "AHDX AHCX"},
     {"AHDX AHDX", "AHGW AHMX AHIX", "AHMX AHMX AHMX AHMX", "AHEX AHMX"}},
    {{"ADBX", "ADSX", "ADIX", "ADBX"},
     {"ADBX ADSX", "ADBX ADIX", "ADSX ADIX", "ADMX"},
     {"ADBX ADSX ADIX", "ADBX ADMX", "ADIX ADMX", "ADMX ADSX"},
     {"ADBX ADSX ADMX", "ADNX", "ADIX ADIX ADIX ADIX", "ADJX"},
     {"ADOX", "ADJX ADBX", "ADMX ADMX ADSX", "ADGX"},
     {"ADJX ADMX", "ADMX ADMX ADMX", "ADOX ADIX", "ADGX ADBX"},
     {"ADNX ADMX ADBX", "ADGX ADMX", "ADMX ADMX ADMX ADBX", "ADOX ADMX"},
     {"ADJX ADNX", "ADGX ADMX ADBX", "ADOX ADMX ADSX", "ADGX ADMX ADSX"}},
    {{"AUBX", "AUIX", "AUIX", "AUBX"},
     {"AUIX AUBX", "AUJX", "AUKX", "AUIX AUIX"},
     {"AUIX AUIX AUBX", "AUBX AUKX", "AUBX AUJX", "AUXX"},
     {"AUBX AUKX AUIX", "AUKX AUJX", "AUMX", "AULX"},
     {"AUMX AUBX", "AUMX AUIX", "AUKX AUKX AUBX", "AULX AUIX"},
     {"AUMX AUKX", "AUMX AUIX AUBX", "AUKX AUKX AUIX AUBX", "AUAX"},
     {"AUMX AUKX AUBX", "AUMX AUJX AUIX", "AUAX AUIX", "AUGX AUBX"},
     {"AUMX AUMX", "AUMX AUKX AUIX AUBX", "AUAX AUJX", "AUGX AUKX"}},
    {{"ABBX", "ABIX", "ABIX", "ABIX"},
     {"ABIX ABIX", "ABIX ABBX", "AMIX", "ABIX ABIX"},
     {"ABIX ABIX ABIX", "ABIX ABDX", "ABIX ABIX ABBX", "ABCX"},
     {"ABIX ABCX", "AAPE", "ABIX ABIX ABIX ABBX", "ABIX ABIX ABIX ABIX"},
     {"AAPE ABIX", "ABDX ABIX ABDX", "ABCX ABIX ABIX", "ABGX"},
     {"AAPE ABIX ABIX", "AAPE ABDX", "ABCX ABIX ABIX ABIX", "ABGX ABIX"},
     {"AAPE ABCX", "AAPE ABIX ABIX ABIX", "AAPE ABDX ABIX", "ABGX AMIX"},
     {"AAPE AAPE", "AAPE ABCX ABIX", "AAPE ABDX ABIX ABIX", "ABGX ABIX ABIX ABIX"}},
    {{"ABBX", "ABBX", "ABBX", "ABBX"},
     {"AMIX", "AMIX", "AMIX", "AMIX"},
     {"AMIX ABBX", "AOXX", "AMIX ABBX", "AOXX"},
     {"AMIX ABBX ABBX", "AMIX AMIX", "AOXX ABBX", "AMIX AMIX"},
     {"AMIX AMIX ABBX", "AOXX AMIX", "AMMX", "AOXX AMIX"},
     {"AMMX ABBX", "AOXX AMIX ABBX", "AOXX AOXX", "AMMX ABBX"},
     {"AMIX AMMX", "AOXX AOXX ABBX", "AOXX AMIX AMIX", "AOXX AMIX AMIX"},
     {"AMGX", "AMGX", "AMMX AOXX", "AOXX AOXX AMIX"}},
    {{"AOBX", "AOSX", "AOSX", "AOBX"},
     {"AOIX", "AOSX AOSX", "AOBX AOSX", "AOBX AOSX"},
     {"AOIX AOBX", "AOIX AOSX", "AOXX", "AOSX AOSX AOSX"},
     {"AOIX AOIX", "AOXX AOSX", "AOIX AOSX AOBX", "AOMX"},
     {"AOXX AOIX", "AOJX", "AOIX AOIX AOSX", "AOMX AOBX"},
     {"AOGX", "AOJX AOSX", "AOMX AOIX", "AOXX AOIX AOBX"},
     {"AOGX AOSX", "AOJX AOIX", "AOIX AOIX AOIX AOBX", "AOMX AOXX"},
     {"AOGX AOIX", "AOGX AOBX AOSX", "AOIX AOIX AOIX AOIX", "AOXX AOXX AOIX"}},
    {{"AEBX", "AEIX", "AEBX", "AEIX"},
     {"AEMX", "AEIX AEBX", "AEIX AEIX", "AEMX"},
     {"AEMX AEBX", "AEMX AEIX", "AENX", "AECX"},
     {"AECX AEBX", "AECX AEIX", "AEMX AEMX", "AENX AEIX"},
     {"AENX AEMX", "AECX AEMX", "AEDX AEBX", "AECX AEIX AEBX"},
     {"AEGX", "AEDX AEMX", "AECX AECX", "AECX AENX"},
     {"AEGX AEBX", "AEMX AEMX AECX", "AEDX AENX", "AEDX AECX"},
     {"AEGX AEMX", "AEGX AEIX AEBX", "AEDX AENX AEBX", "AECX AECX AEMX"}},
    {{"AEBX", "AWIX", "AEBX", "AWIX"},
     {"AWMX", "AWIX AEBX", "AWIX AWIX", "AWMX"},
     {"AWMX AEBX", "AWMX AWIX", "AWNX", "AWCX"},
     {"AWCX AEBX", "AWJX", "AWMX AWMX", "AWNX AWIX"},
     {"AWNX AWMX", "AWCX AWMX", "AWJX AEBX", "AWMX AWMX AEBX"},
     {"AWGX AEBX", "AWJX AWMX", "AWMX AWMX AWMX", "AWCX AWNX"},
     {"AWGX AWMX", "AWMX AWJX AWIX", "AWJX AWNX", "AWJX AWCX"},
     {"AWGX AWCX", "AWGX AWNX", "AWJX AWJX", "AWNX AWNX AWMX"}},
    {{"AEBX", "AKIX", "AKKX", "AUIX"},
     {"AKMX", "AUIX AKKX", "AUIX AKIX", "AKMX"},
     {"AKMX AKKX", "AKMX AUIX", "AKCX", "AUIX AUIX AUIX"},
     {"AKCX AKKX", "AKCX AUIX", "AKNX", "AKNX"},
     {"AKNX AKKX", "AKNX AUIX", "AKNX AKIX", "AKJX AEBX"},
     {"AKNX AKMX", "AKNX AUIX AUIX", "AKNX AKIX AEBX", "AKGX AKKX"},
     {"AKGX AKKX", "AKNX AKMX AKKX", "AKNX AKCX", "AKNX AUIX AUIX AUIX"},
     {"AKGX AKCX", "AKNX AKNX", "AKGX AUIX AUIX AEBX", "AKNX AKMX AKMX"}},
    {{"AFBX", "AFJX", "AFIX", "AFIX"},
     {"AFMX", "AFJX AFIX", "AFIX AFIX", "AFBX AFJX"},
     {"AFMX AFJX", "AFMX AFIX", "AASP", "AFJX AFJX AFJX"},
     {"AEDX", "AFMX AFMX", "AFMX AFIX AFIX", "AFJX AFJX AFJX AFBX"},
     {"AEDX AFBX", "AEDX AFJX", "AFMX AFMX AFBX", "AFJX AFJX AFJX AFMX"},
     {"AFGX AFBX", "AEDX AFMX", "AFMX AFMX AFMX", "AEDX AFJX AFJX"},
     {"AFGX AFMX", "AFGX AFIX AFJX", "AEDX AASP", "AFMX AFMX AFMX AFBX"},
     {"AFGX AASP", "AFGX AFMX AFIX", "AFGX AFJX AFJX AFJX", "AEDX AEDX"}},
    {{"AABX", "AABX", "AABX", "AABX"},
     {"AAIX", "AASX", "AAIX", "AASX"},
     {"AASX AABX", "AAIX AABX", "AASX AABX", "AAIX AABX"},
     {"AASX AASX", "AAIX AASX", "ASCA", "ADNX"},
     {"AASX AASX AABX", "AAMX", "ADNX AABX", "AANX"},
     {"AASX AASX AASX", "AAMX AABX", "ASCA AASX", "AAIX AAIX AASX"},
     {"AASX AASX AASX AABX", "AAMX AASX", "AANX AAIX", "AANX AASX"},
     {"AAMX AAIX AABX", "AANX AAIX AABX", "AASX AASX AASX AASX", "ASCA ADNX"}},
    {{"AVBX", "AVBX", "AVBX", "AAFB"},
     {"AAIM", "AVBX AVBX", "AVBX AAFB", "AAIM"},
     {"AAIM AVBX", "AVBX AVBX AVBX", "AVCX", "AAIM AAFB"},
     {"AAIM AAIM", "AAIM AVBX AVBX", "AVDX", "AVCX AVBX"},
     {"AAIM AAIM AVBX", "AVBX AVIX", "AVDX AVBX", "AVCX AAIM"},
     {"AADE", "AVDX AAIM", "AVGX", "AAIM AAIM AAIM"},
     {"AADE AVBX", "AVGX AVBX", "AVDX AAIM AVBX", "AVGX AVBX"},
     {"AADE AAIM", "AVGX AAIM", "AVDX AVDX", "AVGX AVBX AVBX"}},
};

bool IsRace(int race) {
    return race >= 0 && race < TroopRaceCount;
}

int SafeRace(int race) {
    return IsRace(race) ? race : 0;
}

// The pace of a placing routine. Each unit it posts asks the host for an id; in a network game
// the routine waits a little after each unit (and longer after every twelfth) so that the
// machines keep up, and pumps the network so that the ids come back before the next unit looks
// for a free cell.
struct PlacementPace {
    bool sleeps = false;
    bool pumps = false;
    int placed = 0;
};

// Points into the innermost PaceScope still alive, or is null outside the placing routines, in
// which case AfterUnitPlaced does nothing.
PlacementPace* currentPace = nullptr;

// Sets the pace of one placing routine for as long as it runs.
class PaceScope {
public:
    // Scopes nest: PlaceRetinueUnits opens one and PlaceComputerArmy opens another inside it. The
    // inner one counts its units from 0 and applies its own settings until it ends.
    PaceScope(bool sleeps, bool pumps) : previous_(currentPace) {
        pace_.sleeps = sleeps;
        pace_.pumps = pumps;
        currentPace = &pace_;
    }
    // Hands the pace back to the enclosing routine. This relies on scopes ending in reverse order,
    // which local variables do.
    ~PaceScope() { currentPace = previous_; }
    // A copy would restore the pace a second time, and currentPace would still point at the
    // original's member.
    PaceScope(const PaceScope&) = delete;
    PaceScope& operator=(const PaceScope&) = delete;

private:
    PlacementPace pace_;
    PlacementPace* previous_;
};

void AfterUnitPlaced() {
    if (currentPace == nullptr) return;
    PlacementPace& pace = *currentPace;
    // Counted before the test below, so the long pause falls after units 12, 24 and so on.
    ++pace.placed;
    if (pace.sleeps) {
        tess::clock::SleepMs(PlacementPauseMs);
        if (pace.placed % 12 == 0) tess::clock::SleepMs(PlacementLongPauseMs);
    }
    // Pumping comes after the pause, so messages that arrived during the wait are handled before
    // the next unit is placed.
    if (pace.pumps) PumpNetMessages(DispatchNetMessage);
}

bool IsMultiplayerPlay() {
    return GetGameMode() == GameModeMultiplayer && CurrentPlayMode() != 0;
}

// Creates a unit near the side's start: false when no free cell is found.
bool PlaceUnit(uint32_t code, int side, const UnitRecord& record, int retinueFlag,
               int retinueIndex) {
    const ArmyTypeRecord* type = FindArmyType(code);
    // An unknown type or a stored width of 0 counts as one cell wide, so the search below gets a
    // width of at least 1.
    const int footprint =
        type != nullptr ? std::max<int>(1, type->U8(ArmyField::FootprintWidth)) : 1;
    int x = 0, y = 0;
    // The random cell is just where the search begins; the unit goes to the free cell found from
    // there.
    RandomCellNearStart(x, y, side);
    int cellX = 0, cellY = 0;
    if (!FindFreeCellNear(x, y, cellX, cellY, footprint, 0)) return false;
    int pixelX = 0, pixelY = 0;
    CellToPixelCenter(cellX, cellY, pixelX, pixelY);
    if (!SendUnitCreate(code, side, pixelX, pixelY, record, retinueFlag, retinueIndex, true, 0))
        return false;
    // Reached only after a successful send, so units that found no cell or were refused neither
    // pause nor count.
    AfterUnitPlaced();
    return true;
}

// One record serves all `count` units. An unknown code or a count of 0 or less places nothing, and
// a unit that finds no room is dropped without stopping the rest. The index -1 says that no
// retinue slot stands behind these units.
void PlaceNewTroops(uint32_t code, int side, int count) {
    UnitRecord record;
    if (!MakeTroopRecord(code, side, record)) return;
    for (int i = 0; i < count; ++i) PlaceUnit(code, side, record, 1, -1);
}

// A retinue entry of the current hero joins the local side with its own values at full health.
void PlaceRetinueEntry(const HeroRecord& hero, int slot, int side) {
    const RetinueEntry& entry = hero.retinue[static_cast<size_t>(slot)];
    UnitRecord record;
    // The stored unit is copied first and three fields are set on top; in the other order the copy
    // would undo them.
    std::copy(entry.unit.begin(), entry.unit.end(), record.bytes.begin());
    record.SetI16(unit_record::Owner, static_cast<int16_t>(side));
    // Marks the record's values as the unit's own, so they are kept instead of the type's.
    record.SetU8(unit_record::CustomValues, 1);
    // A unit stored with 12 of 80 hit points starts the battle with 80.
    record.SetI16(unit_record::HitPoints, record.I16(unit_record::MaxHitPoints));
    PlaceUnit(entry.unitCode, side, record, 1, slot);
}

// Unpacks a fresh copy of the current hero, so changes to `hero` do not reach the stored record.
// On false, callers must not use `hero`; they go on without the retinue, reward or reinforcements
// that depend on it.
bool ReadCurrentHero(HeroRecord& hero) {
    const HeroRecordBytes& bytes = GetCurrentHeroRecord();
    return HeroRecordFromBytes(bytes.data(), bytes.size(), hero, nullptr, "current hero");
}

bool IsPresent(int side) {
    const SideRecord* r = GetSideRecord(side);
    return r != nullptr && r->present != 0;
}

}  // namespace

uint32_t GetRaceBasicUnit(int race) {
    return FourCC(Rows[SafeRace(race)][0][0]);
}

uint32_t GetHeroSubstituteCode(int race) {
    return FourCC(HeroSubstituteCodes[static_cast<size_t>(SafeRace(race))]);
}

std::vector<uint32_t> GetComputerArmyGroup(int race, int size, int variant) {
    std::vector<uint32_t> codes;
    // A size or variant outside the table gives an empty list, whereas an unknown race falls back
    // to race 0.
    if (size < 1 || size > 8 || variant < 0 || variant > 3) return codes;
    const char* text = Rows[SafeRace(race)][size - 1][variant];
    // Walks the text by four characters and skips the space after them: "AHIX AHMX" yields two
    // codes and stops at the terminator.
    for (const char* p = text; *p != '\0';) {
        codes.push_back(FourCC(std::string_view(p, 4)));
        p += 4;
        if (*p == ' ') ++p;
    }
    return codes;
}

// The basic unit comes first and uses up one point; the rest is drawn in groups of at most 8. Size
// 12 gives the basic unit, then a group of 8 and a group of 3.
std::vector<uint32_t> DrawComputerArmyCodes(int race, int aiLevel, int size) {
    std::vector<uint32_t> codes;
    if (size <= 0) return codes;
    codes.push_back(GetRaceBasicUnit(race));
    int remaining = size - 1;
    // Level 1 halves what is left after the basic unit, rounding up: 11 becomes 6, and 1 stays 1.
    if (aiLevel == 1) remaining = (remaining + 1) / 2;
    while (remaining > 0 && static_cast<int>(codes.size()) < MaxArmyCodes) {
        const int n = std::min(remaining, 8);
        // Turns a roll of 1 to 4 into the table's variants 0 to 3.
        const int variant = RollDice(1, 4, 0) - 1;
        for (uint32_t code : GetComputerArmyGroup(race, n, variant)) {
            // Tested for each code, because a group can hold up to four and the limit may be
            // reached in its middle.
            if (static_cast<int>(codes.size()) >= MaxArmyCodes) break;
            codes.push_back(code);
        }
        // The group's size is taken off, not its number of units, so the loop ends even where a
        // group of 8 holds two.
        remaining -= n;
    }
    return codes;
}

// On an unknown code `out` is left untouched. Otherwise the type's values are filled in first and
// the fields set afterwards replace them.
bool MakeTroopRecord(uint32_t code, int side, UnitRecord& out) {
    if (FindArmyType(code) == nullptr) return false;
    InitUnitStats(side, code, out);
    out.SetI16(unit_record::Rank, 0);
    out.SetI16(8, 2);
    out.SetU8(unit_record::HeroFlag, 0);
    return true;
}

void RandomCellNearStart(int& x, int& y, int side) {
    // A negative side stands for the local one.
    if (side < 0) side = LocalSide();
    const SideRecord* r = GetSideRecord(side);
    const MapView* view = GetMapView();
    const int startX = r != nullptr ? r->startX : 0;
    const int startY = r != nullptr ? r->startY : 0;
    const int width = view != nullptr ? view->mapWidth : 0;
    const int height = view != nullptr ? view->mapHeight : 0;
    // A roll of 1 to 10 minus 5 moves the cell by -4 to +5, so a start at 20 gives 16 to 25.
    x = startX + RollDice(1, 10, 0) - 5;
    y = startY + RollDice(1, 10, 0) - 5;
    // Keeps the cell away from the edges: a width of 64 allows 5 to 59. The lower bound is applied
    // last, so on a map narrower than 10, or without a map view, the result is 5.
    x = std::max(5, std::min(x, width - 5));
    y = std::max(5, std::min(y, height - 5));
}

void PlaceHeroSubstitutes(int side) {
    const PaceScope pace(IsMultiplayerPlay(), true);
    const int race = GetSideRace(side);
    PlaceNewTroops(GetHeroSubstituteCode(race), side, 1);
    PlaceNewTroops(GetRaceBasicUnit(race), side, 2);
}

void PlaceComputerArmy(int side) {
    // Comes before the size is looked at, so the substitutes appear even when there are no army
    // points.
    if (IsBattleWithoutHeroes()) PlaceHeroSubstitutes(side);
    const PaceScope pace(IsMultiplayerPlay(), true);
    const HeroBattle& battle = GetHeroBattle();
    int size = battle.armyPoints != nullptr ? battle.armyPoints() : 0;
    // With no points the army stays empty; the campaign's extra troops are added only afterwards
    // and cannot bring one about.
    if (size <= 0) return;
    CampaignHeroBonus campaign;
    if (GetCampaignHeroBonus(side, campaign)) size += campaign.extraTroops;
    // The campaign hero's strength may call up reinforcements for a province that a race holds.
    // Only a campaign battle rolls: the campaign's selected province outlives a visit to its map
    // and must not strengthen a later skirmish.
    HeroRecord hero;
    CampaignProvinceInfo province;
    // The order matters: ReadCurrentHero fills `hero` before its strength is read, and outside a
    // campaign battle neither the province nor the hero is looked up.
    if (GetGameMode() == TroopGameModeCampaign && GetCampaignProvince(province) &&
        IsRace(province.owner) && ReadCurrentHero(hero) && hero.campaignStrength > 0) {
        const int strength = hero.campaignStrength;
        // With strength 3 a first roll of 1 to 6 adds 4 points. Failing that, a second roll of 1
        // to 3 adds 10. From strength 7 on the first roll cannot fail, so the larger addition no
        // longer occurs.
        if (RollDice(1, 10, 0) < strength + 4) {
            size += 4;
        } else if (RollDice(1, 10, 0) < strength + 1) {
            size += 10;
        }
    }
    const SideRecord* r = GetSideRecord(side);
    const int aiLevel = r != nullptr ? r->aiLevel : 0;
    for (uint32_t code : DrawComputerArmyCodes(GetSideRace(side), aiLevel, size))
        PlaceNewTroops(code, side, 1);
}

void PlaceRetinueUnits() {
    const PaceScope pace(true, true);
    RetinueState& retinue = GetRetinueState();
    HeroRecord hero;
    const bool heroKnown = ReadCurrentHero(hero);
    for (int side = 0; side < 6; ++side) {
        if (!IsPresent(side)) continue;
        if (IsSideComputerControlled(side)) {
            // Only the host places computer armies; otherwise each machine would create the same
            // army again.
            if (IsNetHost()) PlaceComputerArmy(side);
            continue;
        }
        if (!IsPlayerRunLocally(side)) continue;
        for (int i = 0; i < RetinueEntryCount; ++i) {
            // Without a readable hero the chosen retinue is skipped, but the purchases below are
            // still placed.
            if (heroKnown &&
                retinue.remoteSelection[static_cast<size_t>(side)][static_cast<size_t>(i)] == 1) {
                PlaceRetinueEntry(hero, i, side);
            }
        }
        for (uint32_t entry : retinue.remotePurchase[static_cast<size_t>(side)]) {
            // An entry packs the type into the upper 16 bits and the count into the lower:
            // 0x0003000A means ten units of type 3. Neither half can be negative, so the type
            // needs no lower bound.
            const int count = static_cast<int>(entry & 0xFFFF);
            const int type = static_cast<int>(entry >> 16);
            if (count <= 0 || type >= GetArmyCount()) continue;
            PlaceNewTroops(GetArmyCode(type), side, count);
        }
    }
    // Computer sides got their substitutes inside PlaceComputerArmy; this covers the local side.
    if (IsBattleWithoutHeroes()) PlaceHeroSubstitutes(LocalSide());
}

void PlaceRetinueUnitsLocal() {
    // No waiting or pumping for the local side's units. Computer armies open their own scope,
    // which still pumps messages.
    const PaceScope pace(false, false);
    for (int side = 0; side < 6; ++side)
        if (IsPresent(side) && IsSideComputerControlled(side)) PlaceComputerArmy(side);
    const int local = LocalSide();
    HeroRecord hero;
    const bool heroKnown = ReadCurrentHero(hero);
    if (heroKnown && GetGameMode() == TroopGameModeCampaign && hero.rewardPending == 1) {
        if (hero.rewardType < GetArmyCount())
            PlaceNewTroops(GetArmyCode(hero.rewardType), local, hero.rewardCount);
        // Cleared in the record's bytes, since `hero` is only a copy, and before the save, so the
        // stored hero does not bring the same reward to the next battle. This also happens when
        // the reward's type is not a known army type.
        GetCurrentHeroRecord()[hero_offset::RewardPending] = 0;
        SaveHeroFile();
    }
    const RetinueState& retinue = GetRetinueState();
    const ArmyPurchase& purchase = retinue.purchase;
    for (int i = 0; i < ArmyPurchaseRows; ++i) {
        if (heroKnown && retinue.selection[static_cast<size_t>(i)] == 1)
            PlaceRetinueEntry(hero, i, local);
        // The first seven rows stand for both a retinue choice and an offered unit type; later
        // rows go on to the extra purchases.
        if (i < 7) {
            const int type = purchase.offeredType[static_cast<size_t>(i)];
            // A type outside the army table, negative ones included, is passed over before its
            // code is looked up.
            if (type >= 0 && type < GetArmyCount())
                PlaceNewTroops(GetArmyCode(type), local, purchase.bought[static_cast<size_t>(i)]);
            continue;
        }
        // The count is limited to ArmyPurchaseExtras, so a larger stored number does not lead past
        // the extra entries.
        for (int extra = 0; extra < std::min<int>(purchase.extraCount, ArmyPurchaseExtras);
             ++extra) {
            const int type = purchase.extraType[static_cast<size_t>(extra)];
            if (type >= 0 && type < GetArmyCount())
                PlaceNewTroops(GetArmyCode(type), local,
                               purchase.extraBought[static_cast<size_t>(extra)]);
        }
    }
    if (IsBattleWithoutHeroes()) PlaceHeroSubstitutes(local);
}
