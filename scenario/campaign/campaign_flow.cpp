/*
 * Drives the campaign between battles: on a timed turn rival races take provinces and an event or
 * an offer may come up, and a won battle pays points and can hand over the selected province.
 * CampaignTurn calls GenerateCampaignEvent, which fills the shared CampaignFlowState;
 * ResolveCampaignEvent then applies the answer, and the eventActive mark it sets decides how
 * ApplyCampaignVictory and GetCurrentProvince treat the battle. Owners live in the province table
 * and are written to the hero's profile when they change here, while points sit in the hero
 * record. The chunk functions carry part of the flow state through a saved game.
 */
#include "scenario/campaign/campaign_flow.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/string_table.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/items/item_generation.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/game_mode.h"
#include "records/game_rules.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/event_text.h"
#include "world/sides/side_records.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

constexpr uint32_t TurnInterval = 1200000;  // 20 minutes of real time
// Caps the attack and claim lists, which also keeps their sizes within the int16_t that RollDice
// is given.
constexpr size_t MaxEventPairs = 255;
constexpr int FlowCampaignGameMode = 2;

// Holds the replacement clock. While it is empty, Now falls back to the platform's millisecond
// timer.
std::function<uint32_t()>& Clock() {
    static std::function<uint32_t()> clock;
    return clock;
}

uint32_t Now() {
    return Clock() ? Clock()() : tess::clock::TimeGetTime();
}

uint8_t* Hero() {
    return GetCurrentHeroRecord().data();
}

int16_t HeroI16(size_t offset) {
    return static_cast<int16_t>(LoadU16(Hero() + offset));
}

// Guards the places where a race becomes an offset into the hero record or an index into
// racePresence.
bool IsRace(int value) {
    return value >= 0 && value < CampaignRaceCount;
}

void RebuildMarkers() {
    if (auto* f = GetCampaignFlowCalls().rebuildMarkers) f();
}

// Hands a province to a race and keeps it in the profile.
void GiveProvince(int index, int race) {
    // GetProvince fills a local copy, so the new owner counts only once SetProvince puts the
    // record back. That must come before the profile is written and the markers are rebuilt, as
    // both work from the table. An index without a province changes nothing.
    ProvinceRecord p;
    if (!GetProvince(static_cast<int16_t>(index), p)) return;
    p.owner = static_cast<uint16_t>(race);
    SetProvince(static_cast<int16_t>(index), p);
    WriteCampaignProfile();
    RebuildMarkers();
}

std::string EventString(int number) {
    if (auto* f = GetCampaignFlowCalls().eventString) return f(number);
    char buffer[80] = {};
    return GetString(number, buffer, 80);
}

// Makes up a random-map battle for a province that has none. RollDice(1, n, -1) yields 0 to n-1,
// so terrain runs from 0 to 9 and armyPoints from 0 to 10. GenerateCampaignEvent afterwards
// replaces sizeClass and armyPoints for every kind of event; the technology limit of 5 survives
// only for kinds 0 and 2.
CampaignBattle GeneratedEventBattle() {
    CampaignBattle b;
    b.isRandomMap = 1;
    b.chance = 100;
    b.setupFlagA = 1;
    b.setupFlagB = static_cast<uint8_t>(RollDice(1, 2, -1));
    b.playerCount = 2;
    b.sizeClass = 2;
    b.terrain = static_cast<uint16_t>(RollDice(1, 10, -1));
    b.density = static_cast<uint16_t>(RollDice(1, 3, -1));
    b.optionC = static_cast<uint16_t>(RollDice(1, 3, -1));
    b.armyPoints = static_cast<uint16_t>(RollDice(1, 11, -1));
    StoreU16(b.rules.data() + game_rules::Fog, static_cast<uint16_t>(RollDice(1, 3, -1)));
    b.rules[game_rules::Shroud] = static_cast<uint8_t>(RollDice(1, 2, -1));
    b.rules[game_rules::ExtraNeutral] = 1;
    StoreU16(b.rules.data() + game_rules::TechnologyLimit, 5);
    return b;
}

}  // namespace

CampaignFlowState& GetCampaignFlow() {
    static CampaignFlowState state;
    return state;
}

void ResetCampaignFlow() {
    GetCampaignFlow() = CampaignFlowState{};
}

// The hooks through which the flow reaches windows, markers and offers. Any of them may be null,
// so each is tested before it is called.
CampaignFlowCalls& GetCampaignFlowCalls() {
    static CampaignFlowCalls calls;
    return calls;
}

int CampaignHeroRace() {
    return HeroI16(36);
}
int CampaignHeroLevel() {
    return HeroI16(46);
}
int CampaignDifficulty() {
    return LoadU16(Hero() + 5196);
}
// The counters are 16-bit values side by side, one for each race: race 3 is read at 5202 + 6 =
// 5208. A value that is no race gives 0 instead of reading a neighbouring field.
int CampaignBattlesWonWith(int race) {
    return IsRace(race) ? HeroI16(5202 + 2 * static_cast<size_t>(race)) : 0;
}
int CampaignBattlesStartedWith(int race) {
    return IsRace(race) ? HeroI16(5226 + 2 * static_cast<size_t>(race)) : 0;
}
int32_t GetCampaignPoints() {
    return static_cast<int32_t>(LoadU32(Hero() + 5260));
}
// The sum is made in unsigned arithmetic, where overflow wraps instead of being undefined
// behaviour. Negative points still subtract correctly.
void AddCampaignPoints(int32_t points) {
    StoreU32(Hero() + 5260,
             static_cast<uint32_t>(GetCampaignPoints()) + static_cast<uint32_t>(points));
}

// An empty function brings the platform clock back.
void SetCampaignClock(std::function<uint32_t()> clock) {
    Clock() = std::move(clock);
}

// Compares through the signed difference so that the wrap of the 32-bit millisecond counter does
// no harm: now = 5 and time = 0xFFFFFFFB differ by 10, which counts as passed. Equal times have
// not passed. The answer holds while the two lie less than 2^31 ms, about 24 days, apart.
bool ClockPassed(uint32_t now, uint32_t time) {
    return static_cast<int32_t>(now - time) > 0;
}

// Runs one turn if its time has come. True means that an event was made or an offer hook reported
// success; false also covers turns in which rivals took provinces but nothing was put before the
// player.
bool CampaignTurn() {
    CampaignFlowState& flow = GetCampaignFlow();
    const int heroRace = CampaignHeroRace();
    if (OwnerHoldsAllProvinces(heroRace)) return false;
    flow.state.eventActive = 0;

    const uint32_t now = Now();
    // A nextEventTime of 0 lets the first turn run at once. The next time is set before the rivals
    // are looked at, so a turn without rivals uses up its interval too.
    if (flow.nextEventTime != 0 && !ClockPassed(now, flow.nextEventTime)) return false;
    flow.nextEventTime = now + TurnInterval;
    // 0 means "no turn yet": a clock that lands on it takes the next millisecond.
    if (flow.nextEventTime == 0) flow.nextEventTime = 1;

    std::vector<int> races;
    for (int race = 0; race < CampaignRaceCount; ++race) {
        if (race != heroRace && RaceHoldsAnyProvince(race)) races.push_back(race);
    }
    if (races.empty()) return false;

    int strongest = -1;
    int best = -1;
    for (int race : races) {
        const int count = CountProvincesOfOwner(race);
        // A tie is settled by a roll that lets the later race replace the earlier one in 49 of 100
        // cases, so a low race number gives no fixed advantage.
        if (count > best || (count == best && RollDice(1, 100, 0) < 50)) {
            best = count;
            strongest = race;
        }
    }

    // Fewer rivals act more often. With three the base is 150 / 3 + 5 = 55 and the strongest gets
    // 115, so it always acts; with five the base is 35 and the strongest gets 95. The division
    // needs the test for an empty list above.
    const int baseChance = 150 / static_cast<int>(races.size()) + 5;
    for (int race : races) {
        const int chance = baseChance + (race == strongest ? 60 : 0);
        if (RollDice(1, 100, 0) > chance) continue;
        std::vector<int16_t> attackable;
        // Asked anew for each race, because a province given away earlier in this loop changes
        // what the next race can reach.
        ListAttackableProvinces(race, &attackable, nullptr);
        std::vector<int16_t> open;
        for (int16_t index : attackable) {
            ProvinceRecord p;
            // The hero's provinces are left out: this step moves land among the rivals and the
            // unowned provinces only.
            if (GetProvince(index, p) && p.owner != heroRace) open.push_back(index);
        }
        if (open.empty()) continue;
        const int n = static_cast<int>(open.size());
        auto owned = [&](int16_t index) {
            ProvinceRecord p;
            return GetProvince(index, p) && p.HasOwner();
        };
        // Provinces without an owner are preferred: a held one is drawn again, twice at most.
        int16_t target = open[static_cast<size_t>(RollDice(1, static_cast<int16_t>(n), -1))];
        if (owned(target)) {
            target = open[static_cast<size_t>(RollDice(1, static_cast<int16_t>(n), -1))];
            if (owned(target)) {
                target = open[static_cast<size_t>(RollDice(1, static_cast<int16_t>(n), -1))];
            }
        }
        GiveProvince(target, race);
    }

    // The roll is at least 1, so a chance of 0 rules events out until the hero has started two
    // battles with the current race. The roll stands first in the condition, so no event is
    // generated when it fails.
    const int eventChance = CampaignBattlesStartedWith(heroRace) >= 2 ? 12 : 0;
    if (RollDice(1, 100, 0) <= eventChance && GenerateCampaignEvent(heroRace, flow.state)) {
        if (auto* f = GetCampaignFlowCalls().openEventWindow) f();
        return true;
    }
    const CampaignFlowCalls& calls = GetCampaignFlowCalls();
    // The offers are tried in order, each with its own roll, and the first that succeeds ends the
    // turn. A hook that returns false lets the next one have its chance.
    if (RollDice(1, 100, 0) <= 20 && calls.offerItem && calls.offerItem()) return true;
    if (RollDice(1, 100, 0) <= 20 && calls.offerRetinue && calls.offerRetinue()) return true;
    if (RollDice(1, 100, 0) <= 22 && calls.offerMercenary && calls.offerMercenary()) return true;
    return false;
}

// Chooses an event among the kinds possible now and fills the state with its battle and texts. It
// returns false, with the state untouched, when there are no provinces or heroRace is no race. It
// does not set eventActive; ResolveCampaignEvent does that once the fight is accepted.
bool GenerateCampaignEvent(int heroRace, CampaignState& state) {
    const auto& provinces = GetProvinceTable().provinces;
    const int count = static_cast<int>(provinces.size());
    if (count == 0 || !IsRace(heroRace)) return false;
    const int held = CountProvincesOfOwner(heroRace);

    // Kind 0 is possible at any time, so the list is never empty when the die picks from it.
    std::vector<int> kinds{0};
    if (CampaignHeroLevel() >= 6) kinds.push_back(3);

    // Border attacks: a province of another race beside the hero's land, against the first of
    // its neighbours that the hero's race holds.
    std::vector<std::pair<int, int>> attacks;  // attacker, target
    for (const ProvinceRecord& p : provinces) {
        if (attacks.size() >= MaxEventPairs) break;
        if (!p.HasOwner() || p.owner == heroRace) continue;
        const int used = std::clamp<int>(p.neighbourCount, 0, ProvinceNeighbourSlots);
        for (int n = 0; n < used; ++n) {
            const uint16_t next = p.neighbours[static_cast<size_t>(n)];
            // The bounds test also drops 65535, which can name no province.
            if (next < count && provinces[next].owner == heroRace) {
                // Each province adds one pair at most, but a race with several provinces on the
                // border adds several and is drawn more often.
                attacks.emplace_back(p.owner, next);
                break;
            }
        }
    }
    // Kinds 1 and 2 cost the hero a province when they are resolved, so they need more than one
    // held; the last province is never lost to an event.
    if (!attacks.empty() && held > 1) kinds.push_back(1);

    // Claims: a province of the hero's race where that race does not live, claimed by the first
    // race that does. A province where no other race lives has no claimant and is no claim, so
    // an event never names an opponent outside the races.
    std::vector<std::pair<int, int>> claims;  // claimant, province
    for (int i = 0; i < count && claims.size() < MaxEventPairs; ++i) {
        const ProvinceRecord& p = provinces[static_cast<size_t>(i)];
        if (p.owner != heroRace || p.racePresence[static_cast<size_t>(heroRace)] != 0) continue;
        for (int race = 0; race < CampaignRaceCount; ++race) {
            if (race != heroRace && p.racePresence[static_cast<size_t>(race)] != 0) {
                claims.emplace_back(race, i);
                break;
            }
        }
    }
    if (!claims.empty() && held > 1) kinds.push_back(2);

    state.eventKind = static_cast<uint16_t>(
        kinds[static_cast<size_t>(RollDice(1, static_cast<int16_t>(kinds.size()), -1))]);
    switch (state.eventKind) {
        case 1: {
            const auto& pair =
                attacks[static_cast<size_t>(RollDice(1, static_cast<int16_t>(attacks.size()), -1))];
            // Outcome 1 marks the events that have a province at stake: ResolveCampaignEvent hands
            // it to the opponent, and ApplyCampaignVictory pays twice its value.
            state.eventOutcome = 1;
            state.field6 = 0;
            state.eventProvince = static_cast<uint16_t>(pair.second);
            state.eventGameType = 11;
            state.eventOpponent = static_cast<uint16_t>(pair.first);
            break;
        }
        case 2: {
            const auto& claim =
                claims[static_cast<size_t>(RollDice(1, static_cast<int16_t>(claims.size()), -1))];
            state.eventOutcome = 1;
            state.field6 = 0;
            state.eventProvince = static_cast<uint16_t>(claim.second);
            state.eventGameType = 2;
            state.eventOpponent = static_cast<uint16_t>(claim.first);
            break;
        }
        default: {
            const bool quest = state.eventKind == 3;
            state.eventOutcome = quest ? 2 : 3;
            state.field6 = quest ? 1 : 500;
            // Any province may be drawn here, whoever owns it, since outcomes 2 and 3 do not
            // change its owner.
            state.eventProvince =
                static_cast<uint16_t>(RollDice(1, static_cast<int16_t>(count), -1));
            state.eventGameType = 3;
            state.eventOpponent = static_cast<uint16_t>(RollDice(1, 12, -1));
            break;
        }
    }
    if (state.eventKind == 3) {
        // The promised item is a campaign reward: a treasure the hero does not yet carry, its begun
        // sets the likelier; an ordinary item once the hero carries every treasure.
        ItemRecord item;
        if (!MakeTreasureForCurrentHero(item)) GenerateItem(item, false, true, false);
        tess::bytes::ByteWriter w;
        WriteItemRecord(w, item);
        // Cleared first so that a shorter item record leaves no bytes of an earlier item behind
        // it. The copy stops at the size of the field.
        state.eventItem.fill(0);
        std::copy_n(w.Buffer().begin(), std::min(w.Size(), state.eventItem.size()),
                    state.eventItem.begin());
    }

    // The battle: one of the province's random-map battles, or one made up.
    const ProvinceRecord& province = provinces[state.eventProvince];
    std::vector<int> randomBattles;
    const int battles = std::clamp<int>(province.battleCount, 0, ProvinceBattleSlots);
    for (int k = 0; k < battles; ++k) {
        if (province.battles[static_cast<size_t>(k)].isRandomMap != 0) randomBattles.push_back(k);
    }
    CampaignBattle& b = state.eventBattle;
    if (!randomBattles.empty()) {
        const int k = randomBattles[static_cast<size_t>(
            RollDice(1, static_cast<int16_t>(randomBattles.size()), -1))];
        // This is a copy, so the changes below leave the battle in the province table as it was.
        b = province.battles[static_cast<size_t>(k)];
        b.playerCount = 2;
        b.victoryText.clear();
        b.rulesText.clear();
    } else {
        b = GeneratedEventBattle();
    }
    // The game type is kept both in the battle and in its rule bytes, and the two must agree, also
    // when the battle came from a province with another type.
    b.gameType = state.eventGameType;
    StoreU16(b.rules.data() + game_rules::GameType, state.eventGameType);
    b.heroSlot = 0;
    // The hero's race takes slot 0, which heroSlot names, and the opponent takes slot 1 with its
    // own hero entry.
    b.slots[0] = {2, static_cast<int16_t>(heroRace), 0};
    b.slots[1] = {2, static_cast<int16_t>(state.eventOpponent), 0};
    b.heroes[1].present = 1;
    b.heroes[1].race = static_cast<int16_t>(state.eventOpponent);
    b.heroes[1].kind = -1;
    b.heroes[1].level = -1;
    switch (state.eventKind) {
        case 0:
            b.sizeClass = RollDice(1, 100, 0) < 96 ? 1 : 2;
            // Two dice of six plus 3 give 5 to 15 points; the three dice plus 2 of kind 2 give 5
            // to 20.
            b.armyPoints = static_cast<uint16_t>(RollDice(2, 6, 3));
            break;
        case 1:
            StoreU16(b.rules.data() + game_rules::TechnologyLimit, 0);
            b.armyPoints = 50;
            b.sizeClass = RollDice(1, 100, 0) < 34 ? 1 : 2;
            break;
        case 2:
            b.sizeClass = RollDice(1, 100, 0) < 96 ? 1 : 2;
            b.armyPoints = static_cast<uint16_t>(RollDice(3, 6, 2));
            break;
        default:
            StoreU16(b.rules.data() + game_rules::TechnologyLimit, 0);
            b.armyPoints = 0;
            b.sizeClass = RollDice(1, 100, 0) > 25 ? 1 : 0;
            b.rules[game_rules::Shroud] = 0;
            StoreU16(b.rules.data() + game_rules::Fog, 0);
            break;
    }

    // Each kind owns 15 consecutive strings: the title, two shared texts, then one for each
    // opponent from 0 to 11. Kind 1 against opponent 4 uses 547, 548, 549 and 547 + 3 + 4 = 554;
    // opponent 11 ends at 561, just before the next group.
    static constexpr int Groups[4] = {532, 547, 562, 577};
    const int group = Groups[state.eventKind];
    state.eventTitle = EventString(group);
    std::string subject = province.name;
    if (state.eventKind == 3) {
        tess::bytes::ByteReader r(state.eventItem.data(), state.eventItem.size());
        subject = ComposeItemName(ReadItemRecord(r, false));
    }
    state.eventText = ComposeEventText({EventString(group + 3 + state.eventOpponent),
                                        EventString(group + 1), EventString(group + 2)},
                                       subject, 513);
    return true;
}

void ResolveCampaignEvent(bool fight) {
    CampaignFlowState& flow = GetCampaignFlow();
    CampaignState& s = flow.state;
    // A border attack or a claim costs the province whether the hero fights or declines.
    if (s.eventOutcome == 1 && IsRace(s.eventOpponent))
        GiveProvince(s.eventProvince, s.eventOpponent);
    if (!fight) return;
    // Reached only when the fight is accepted. From here eventActive makes the battle count as the
    // event's and not as one for the selected province.
    flow.fieldedRace = CampaignHeroRace();
    s.eventActive = 1;
}

void ApplyCampaignVictory() {
    CampaignFlowState& flow = GetCampaignFlow();
    // An event victory pays points at most and changes no owner; the selected province belongs to
    // the ordinary battles below.
    if (flow.state.eventActive != 0) {
        if (flow.state.eventOutcome == 1) {
            AddCampaignPoints(2 * GetProvinceValue(flow.state.eventProvince));
        }
        return;
    }
    // The range is tested before the cast to int16_t, because a larger number would be cut down to
    // the index of some other province.
    ProvinceRecord p;
    if (flow.selectedProvince < 0 || flow.selectedProvince > INT16_MAX ||
        !GetProvince(static_cast<int16_t>(flow.selectedProvince), p)) {
        flow.lastWonProvince = -1;
        return;
    }
    // The hook runs while the table still holds the former owner.
    if (auto* f = GetCampaignFlowCalls().zoomOnProvince) f(flow.selectedProvince);
    p.owner = static_cast<uint16_t>(CampaignHeroRace());
    SetProvince(static_cast<int16_t>(flow.selectedProvince), p);
    WriteCampaignProfile();
    flow.lastWonProvince = flow.selectedProvince;
    AddCampaignPoints(p.victoryValue);
}

int32_t AddProvinceIncome() {
    const int32_t income = SumProvinceValueByOwner(CampaignHeroRace());
    AddCampaignPoints(income);
    return income;
}

// False during an event, even if a province is still selected, so that no caller takes that
// province for the scene of the event's battle.
bool GetCurrentProvince(ProvinceRecord& out) {
    const CampaignFlowState& flow = GetCampaignFlow();
    if (flow.state.eventActive != 0 || flow.selectedProvince < 0 ||
        flow.selectedProvince > INT16_MAX) {
        return false;
    }
    return GetProvince(static_cast<int16_t>(flow.selectedProvince), out);
}

// Works out the bonuses one side brings into a campaign battle. A side not run by the computer
// gets those of the hero's race; a computer side gets its own race's only when that race owns the
// province being fought over, so in an event it gets none.
void PrepareSideProvinceBonuses(int side) {
    CampaignFlowState& flow = GetCampaignFlow();
    if (side < 0 || side >= static_cast<int>(flow.sideBonus.size())) return;
    const size_t s = static_cast<size_t>(side);
    // Cleared before any of the early returns, so a side that earns nothing now does not keep the
    // bonuses of an earlier battle.
    flow.sideBonusValid[s] = 0;
    flow.sideBonus[s] = ProvinceBonusSummary{};
    if (GetGameMode() != FlowCampaignGameMode) return;
    const SideRecord* record = GetSideRecord(side);
    if (record == nullptr) return;
    if (!IsSideComputerControlled(side)) {
        SumProvinceBonuses(CampaignHeroRace(), flow.sideBonus[s]);
        flow.sideBonusValid[s] = 1;
        return;
    }
    ProvinceRecord p;
    if (GetCurrentProvince(p) && p.owner == record->race) {
        SumProvinceBonuses(record->race, flow.sideBonus[s]);
        flow.sideBonusValid[s] = 1;
    }
}

// The pointer leads into the shared flow state, so the next PrepareSideProvinceBonuses for that
// side or a ResetCampaignFlow changes what it shows. Null means that the side has no bonuses
// prepared.
const ProvinceBonusSummary* GetSideProvinceBonuses(int side) {
    const CampaignFlowState& flow = GetCampaignFlow();
    if (side < 0 || side >= static_cast<int>(flow.sideBonus.size())) return nullptr;
    if (flow.sideBonusValid[static_cast<size_t>(side)] == 0) return nullptr;
    return &flow.sideBonus[static_cast<size_t>(side)];
}

bool WriteCampaignChunk(SavedGameStream& stream) {
    const CampaignFlowState& flow = GetCampaignFlow();
    uint8_t bytes[8 + CampaignStateSize + 12] = {};
    std::memcpy(bytes, "SGCC", 4);
    // The size counts the whole chunk, including the 8 bytes of tag and size: CampaignStateSize +
    // 20.
    StoreU32(bytes + 4, sizeof bytes);
    WriteCampaignState(flow.state, bytes + 8);
    uint8_t* tail = bytes + 8 + CampaignStateSize;
    StoreU32(tail, static_cast<uint32_t>(flow.fieldedRace));
    StoreU32(tail + 4, static_cast<uint32_t>(flow.selectedProvince));
    StoreU32(tail + 8, static_cast<uint32_t>(flow.chosenBattle));
    if (!stream.Write(bytes, sizeof bytes)) {
        stream.Close();
        return false;
    }
    return true;
}

// Reads what follows the tag and the size, so the caller must have consumed those 8 bytes. The
// game mode must be set beforehand too, as it decides whether the campaign is loaded. The flow
// state is touched only after the full read succeeds; a failed read closes the stream.
bool ReadCampaignChunk(SavedGameStream& stream) {
    uint8_t bytes[CampaignStateSize + 12] = {};
    if (!stream.Read(bytes, sizeof bytes)) {
        stream.Close();
        return false;
    }
    CampaignFlowState& flow = GetCampaignFlow();
    flow.state = ReadCampaignState(bytes);
    const uint8_t* tail = bytes + CampaignStateSize;
    flow.fieldedRace = static_cast<int32_t>(LoadU32(tail));
    flow.selectedProvince = static_cast<int32_t>(LoadU32(tail + 4));
    flow.chosenBattle = static_cast<int32_t>(LoadU32(tail + 8));
    // A saved game carries no province owners: they come from the hero's profile as it is now.
    if (GetGameMode() == FlowCampaignGameMode && LoadCampaign()) {
        LogPrintf(StartupLog(),
                  "Campaign of the saved game: the hero's race holds %d of %d provinces.\n",
                  CountProvincesOfOwner(CampaignHeroRace()), GetProvinceCount());
    }
    return true;
}
