// The conditions of the scenario events: each kind tested for one player, firing the event or
// deciding the battle when it holds. Every value from the scenario file is checked where it
// indexes a table: the side of kinds 6, 9 and 33-35, the type of kinds 3-5 and 8, the resource of
// kind 29.

#include <algorithm>
#include <array>

#include "platform/bytes/bytes.h"
#include "scenario/events/event_state.h"
#include "scenario/events/event_world.h"
#include "world/sides/sides_state.h"

namespace {

// The deciding loops run over sides 0 to 5, while statistics tables are bounded by StatSides.
// DecideBySpecialBuildings indexes a StatSides array with this limit, so StatSides must not be the
// smaller.
constexpr int ConditionPlayingSides = 6;

bool IsStatSide(int side) {
    return side >= 0 && side < StatSides;
}

SideStatisticsState& Stats() {
    return GetSidesState().statistics;
}

void Fire(int player, int e) {
    RunEventAction(player, e);
}

// Kinds 3 and 4: the current count of one type, or of all types when the code names none.
template <size_t N>
bool CurrentCountMatches(std::array<uint16_t, N>& counts, int typeIndex, int amount, bool reset) {
    // An index outside the table, not just the -1 passed for "all types", falls through to the sum
    // below.
    if (typeIndex >= 0 && typeIndex < static_cast<int>(N)) {
        if (counts[static_cast<size_t>(typeIndex)] != amount) return false;
        // The reference reaches into the live statistics, so the reset makes the next check count
        // from 0 and a nonzero amount does not match twice in a row.
        if (reset) counts[static_cast<size_t>(typeIndex)] = 0;
        return true;
    }
    // Counts of 2, 0 and 3 match an amount of 5, and the reset then clears the whole table, not
    // one entry.
    int64_t sum = 0;
    for (uint16_t c : counts) sum += c;
    if (sum != amount) return false;
    if (reset) counts.fill(0);
    return true;
}

// Kinds 12, 13, 14 and 17: the player loses without what it must keep and wins when no side
// outside its alliances still stands.
void DecideByHoldings(EventWorld& w, int player, int kind) {
    bool othersStand = false;
    for (int s = 0; s < ConditionPlayingSides; ++s) {
        // A player who is absent or eliminated is skipped here too, so no defeat is reported for
        // it, and the test after the loop denies it victory.
        if (!w.IsPresent(s) || w.IsEliminated(s)) continue;
        if (s == player) {
            bool keeps = false;
            switch (kind) {
                case 12:
                    keeps = w.SideHas(s, EventHolding::NonFightingBuilding);
                    break;
                case 13:
                    keeps = w.SideHas(s, EventHolding::LivingUnit);
                    break;
                case 14:
                    keeps = w.HeroHitPoints(s) >= 1;
                    break;
                default:
                    keeps = w.SideHas(s, EventHolding::KeepBuilding);
                    break;
            }
            // Defeat returns at once, before the remaining sides are looked at, so it takes
            // precedence over a victory in the same check.
            if (!keeps) {
                ReportDefeat(player);
                return;
            }
            continue;
        }
        // Other sides are measured differently from the player: kind 12 asks NonFightingBuilding
        // of the player but AnyBuilding of the rest, kind 13 LivingUnit against AnyUnit. Merging
        // the two switches would change who wins.
        bool stands = false;
        switch (kind) {
            case 12:
                stands = w.SideHas(s, EventHolding::AnyBuilding);
                break;
            case 13:
                stands = w.SideHas(s, EventHolding::AnyUnit);
                break;
            case 14:
                stands = w.HeroHitPoints(s) > 0;
                break;
            default:
                stands = w.SideHas(s, EventHolding::KeepBuilding);
                break;
        }
        if (stands && !w.IsAllied(player, s)) othersStand = true;
    }
    // The loop does not prove that the player took part, so its range, presence and survival are
    // tested again. The range comes first because the calls after it take the side number.
    if (IsStatSide(player) && player < ConditionPlayingSides && w.IsPresent(player) &&
        !w.IsEliminated(player) && !othersStand) {
        ReportVictory(player);
    }
}

// Kinds 15 and 16: the side with the highest total wins; a tie starts the countdown instead.
void DecideByMost(EventWorld& w, int player, int e, int kind) {
    auto total = [&](int s) -> int {
        return kind == 15 ? Stats().buildings[static_cast<size_t>(s)].destroyed
                          : Stats().units[static_cast<size_t>(s)].kills;
    };
    int winner = -1;
    for (int s = 0; s < ConditionPlayingSides; ++s) {
        if (!w.IsPresent(s) || w.IsEliminated(s)) continue;
        // The strict comparison keeps the lowest side among equals: totals 4, 7, 7 give side 1
        // here, and the next loop then finds side 2 level with it.
        if (winner < 0 || total(s) > total(winner)) winner = s;
    }
    if (winner < 0) {
        ReportDefeat(player);
        return;
    }
    for (int s = 0; s < StatSides; ++s) {
        if (s == winner || !w.IsPresent(s) || w.IsEliminated(s)) continue;
        if (total(s) == total(winner)) {
            // HandleTieCountdown reads this layout: seconds in bytes 0 to 3, event index in bytes
            // 4 and 5. It moves the event's time on by those seconds and starts the map timer, so
            // waitsNow holds the event back until the countdown is over. Nobody wins or loses in
            // this check.
            uint8_t p[6];
            tess::bytes::StoreU32(p, static_cast<uint32_t>(TieCountdownSeconds));
            tess::bytes::StoreU16(p + 4, static_cast<uint16_t>(e));
            w.Post(NetCodeTieCountdown, p, sizeof p);
            return;
        }
    }
    if (winner == player) {
        ReportVictory(player);
    } else {
        ReportDefeat(player);
    }
}

// Kind 10: the default victory.
void DecideDefault(EventWorld& w, int player) {
    std::array<bool, ConditionPlayingSides> standing{};
    for (int s = 0; s < ConditionPlayingSides; ++s) {
        standing[static_cast<size_t>(s)] =
            w.IsPresent(s) && !w.IsEliminated(s) && w.CountsForSide(s);
    }
    // The range is tested before the index is used. A local player who is not standing also sets
    // localOutcomeDecided, which makes CheckEventConditions ignore later events unless the game
    // mode is 1.
    if (player < 0 || player >= ConditionPlayingSides || !standing[static_cast<size_t>(player)]) {
        ReportDefeat(player);
        if (player == w.LocalPlayer()) GetEventsState().localOutcomeDecided = 1;
        return;
    }
    for (int s = 0; s < ConditionPlayingSides; ++s) {
        // One standing side outside the player's alliances leaves the battle open: nothing is
        // reported and a later check may decide.
        if (s != player && standing[static_cast<size_t>(s)] && !w.IsAllied(player, s)) return;
    }
    ReportVictory(player);
}

// Kind 30: the special buildings, held by their owners and the owners' allies.
void DecideBySpecialBuildings(EventWorld& w) {
    std::array<std::array<bool, 6>, StatSides> held{};
    for (int k = 0; k < 6; ++k) {
        const std::string name = w.Text(288 + k);
        // A skipped name leaves its column false for all sides, so if that column is among the
        // first n below, no side can qualify.
        if (name.empty()) continue;
        for (int owner = 0; owner < StatSides; ++owner) {
            if (!w.IsPresent(owner) || !w.HasBuildingNamed(owner, name)) continue;
            held[static_cast<size_t>(owner)][static_cast<size_t>(k)] = true;
            // Credit goes one step only: an ally of the owner holds the building too, but an ally
            // of that ally does not unless it is also allied to the owner.
            for (int t = 0; t < StatSides; ++t) {
                if (w.IsPresent(t) && w.IsAllied(t, owner)) {
                    held[static_cast<size_t>(t)][static_cast<size_t>(k)] = true;
                }
            }
        }
    }
    // The clamp keeps h.begin() + n inside the six columns; a count of 3 asks only for names 0 to
    // 2.
    const int n = std::clamp(w.SpecialBuildingCount(), 0, 6);
    const int local = w.LocalPlayer();
    int lowest = -1;
    bool localQualifies = false;
    for (int s = 0; s < ConditionPlayingSides; ++s) {
        const auto& h = held[static_cast<size_t>(s)];
        if (!std::all_of(h.begin(), h.begin() + n, [](bool b) { return b; })) continue;
        if (lowest < 0) lowest = s;
        if (s == local) localQualifies = true;
    }
    if (localQualifies) GetEventsState().localVictory = 1;
    if (lowest < 0) return;
    uint8_t p[3];
    // Each machine prefers its own side. If sides 1 and 4 qualify, the machine playing 4 posts 4
    // and one playing 0 posts 1. Byte 2 set to 1 is what HandleSideResult reads as won.
    tess::bytes::StoreU16(p, static_cast<uint16_t>(localQualifies ? local : lowest));
    p[2] = 1;
    w.Post(NetCodeBattleOutcome, p, sizeof p);
}

// Letters count from the low byte: for 0x58480000, i = 2 gives 0x48, 'H', and i = 3 gives 0x58,
// 'X', the pair kind 2 looks for.
char ConditionCodeLetter(uint32_t code, int i) {
    return static_cast<char>((code >> (8 * i)) & 0xFF);
}

}  // namespace

// Runs the cheap gates first, then tests the event's single kind. The sprite may be null; facts
// then keep their defaults.
void CheckEventConditions(int player, int eventIndex, MapSprite* sprite) {
    EventWorld& w = GetEventWorld();
    EventsState& s = GetEventsState();
    EventSpriteFacts facts;
    if (sprite != nullptr) {
        w.DescribeSprite(sprite, facts);
        // A critter triggers no event of whatever kind, so this stands ahead of the switch.
        if (facts.unitFigure && facts.critter) return;
    }
    if (!s.exists || !s.state.active) return;
    if (w.GameMode() != 1 && s.localOutcomeDecided) return;
    if (eventIndex < 0 || eventIndex >= EventCapacity) return;
    ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(eventIndex)];
    // Done is final for the event; HandleEventFired copies it from the host to the other machines.
    if (!e.InUse() || e.bytes[event_field::Done] != 0) return;
    const uint16_t mask = e.U16(event_field::FlagMask);
    // All bits of the mask must be set: mask 5 passes with flags 7 but not with flags 4, and mask
    // 0 always passes.
    if ((s.state.flags & mask) != mask) return;
    const int owner = e.I16(event_field::Player);
    if (owner != EventAnySide && owner != player) return;

    const int kind = e.U16(event_field::ConditionKind);
    const int amount = e.I16(event_field::Amount);
    const int32_t code = e.I32(event_field::Code);
    const bool statPlayer = IsStatSide(player);
    // For an invalid player, P is only a harmless index of side 0, so each case must test
    // statPlayer before it uses P.
    const size_t P = statPlayer ? static_cast<size_t>(player) : 0;
    // Only kinds 12, 13 and 15 to 17 honour this wait; kind 14 and the others are tested
    // regardless of time and timer.
    const bool waitsNow = s.state.elapsedSeconds < e.I16(event_field::Time) || w.MapTimerRunning();

    switch (kind) {
        case 1:
            if (facts.unitFigure && (code == -1 || facts.code == static_cast<uint32_t>(code))) {
                Fire(player, eventIndex);
            }
            break;
        case 2:
            if (facts.unitFigure && ConditionCodeLetter(facts.code, 2) == 'H' &&
                ConditionCodeLetter(facts.code, 3) == 'X') {
                Fire(player, eventIndex);
            }
            break;
        // Code -1 skips the type lookup and asks for the sum. A match clears the count, except for
        // kind 4 in game mode 3.
        case 3:
        case 4: {
            if (!statPlayer) break;
            const bool ok =
                kind == 3
                    ? CurrentCountMatches(Stats().buildings[P].standingByType,
                                          code == -1 ? -1 : w.BuildingTypeIndex(code), amount, true)
                    : CurrentCountMatches(Stats().units[P].aliveByType,
                                          code == -1 ? -1 : w.ArmyTypeIndex(code), amount,
                                          w.GameMode() != 3);
            if (ok) Fire(player, eventIndex);
            break;
        }
        case 5:
        case 8: {
            if (!statPlayer) break;
            const int t = kind == 5 ? w.ArmyTypeIndex(code) : w.BuildingTypeIndex(code);
            if (t < 0) break;
            const uint16_t n = kind == 5
                                   ? Stats().units[P].killsByType[static_cast<size_t>(t)]
                                   : Stats().buildings[P].destroyedByType[static_cast<size_t>(t)];
            // The count must equal the amount when checked: one that goes from 4 to 6 between two
            // checks passes an amount of 5 by.
            if (n == amount) Fire(player, eventIndex);
            break;
        }
        case 6:
        case 9: {
            if (!statPlayer || !IsStatSide(code)) break;
            const size_t v = static_cast<size_t>(code);
            const uint16_t n = kind == 6 ? Stats().units[P].killMatrix[v][0]
                                         : Stats().buildings[P].destructionMatrix[v][0];
            if (n == amount) Fire(player, eventIndex);
            break;
        }
        case 10:
            DecideDefault(w, player);
            break;
        case 12:
        case 13:
        case 17:
            if (!waitsNow) DecideByHoldings(w, player, kind);
            break;
        case 14:
            DecideByHoldings(w, player, kind);
            break;
        case 15:
        case 16:
            if (!waitsNow) DecideByMost(w, player, eventIndex, kind);
            break;
        case 18:
            // The lowest side with such a keep settles it for the player, as victory or defeat.
            // The break inside leaves the loop, so only one result is reported.
            for (int side = 0; side < 6; ++side) {
                if (!w.HasKeepAtLevel(side, 4)) continue;
                if (side == player) {
                    ReportVictory(player);
                } else {
                    ReportDefeat(player);
                }
                break;
            }
            break;
        case 19:
            for (int side = 0; side < 6; ++side) {
                if (!w.IsPresent(side)) continue;
                bool all = true;
                // Each of the four resources must reach the amount by itself; with 1000 asked,
                // 1000, 1000, 1000 and 999 is not enough.
                for (int r = 0; r < 4; ++r) all = all && w.Resource(side, r) >= amount;
                if (!all) continue;
                if (side == player) {
                    ReportVictory(player);
                } else {
                    ReportDefeat(player);
                }
                break;
            }
            break;
        case 23: {
            if (!w.IsPresent(player) || w.IsEliminated(player)) break;
            // The mark is kept per event, not per player, so repeated checks do not report the
            // same loss again.
            if (s.namedDefeatReported[static_cast<size_t>(eventIndex)]) break;
            const NamedObject found = w.FindNamedObject(player, e.ActionText(0));
            if (found == NamedObject::DeadUnit || found == NamedObject::None) {
                s.namedDefeatReported[static_cast<size_t>(eventIndex)] = true;
                ReportDefeat(player);
            }
            break;
        }
        case 24: {
            const EventSelectionFacts sel = w.Selection();
            if (sel.kind != 0 || (code != -1 && sel.code != static_cast<uint32_t>(code))) break;
            // An amount of 1 means exactly one selected, a larger one is a minimum: three selected
            // meet 2 but not 1. Zero or less does not fire.
            if ((amount == 1 && sel.count == 1) || (amount > 1 && sel.count >= amount)) {
                Fire(player, eventIndex);
            }
            break;
        }
        case 25: {
            const EventSelectionFacts sel = w.Selection();
            if (sel.kind == 1 && (code == -1 || sel.code == static_cast<uint32_t>(code))) {
                Fire(player, eventIndex);
            }
            break;
        }
        case 26: {
            const EventSelectionFacts sel = w.Selection();
            if (sel.kind == 0 && sel.timedAction &&
                (code == -1 || w.UnitTypeInGroupEffect(static_cast<uint32_t>(code)))) {
                Fire(player, eventIndex);
            }
            break;
        }
        case 27:
            if (statPlayer && Stats().events[9][P] >= amount) Fire(player, eventIndex);
            break;
        case 28:
            if (statPlayer && w.OwnedCodeCount(player) >= amount) Fire(player, eventIndex);
            break;
        case 29:
            // Codes 0 to 3 name one resource and -1 asks for all four; other codes do nothing,
            // which keeps them away from the resource lookup.
            if (code >= 0 && code <= 3) {
                if (w.Resource(player, code) >= amount) Fire(player, eventIndex);
            } else if (code == -1) {
                bool all = true;
                for (int r = 0; r < 4; ++r) all = all && w.Resource(player, r) >= amount;
                if (all) Fire(player, eventIndex);
            }
            break;
        case 30:
            DecideBySpecialBuildings(w);
            break;
        case 31:
            // Without the empty test, an unnamed unit would match an event whose text is empty.
            if (facts.unitFigure && !facts.ownName.empty() && facts.ownName == e.ActionText(3)) {
                Fire(player, eventIndex);
            }
            break;
        case 33: {
            // Only the low 16 bits name the side, read as signed: 0x00010002 gives 2, while
            // 0x0000FFFF gives -1 and is rejected.
            const int side = static_cast<int16_t>(code & 0xFFFF);
            if (IsStatSide(side) && side != player && w.IsPresent(side) && w.IsEliminated(side)) {
                Fire(player, eventIndex);
            }
            break;
        }
        case 34: {
            int16_t value = 0;
            // The order matters: value means something only after SideCounter has returned true,
            // otherwise its initial 0 would meet an amount of 0.
            if (IsStatSide(code) && w.IsPresent(code) && w.SideCounter(code, value) &&
                value >= amount) {
                Fire(player, eventIndex);
            }
            break;
        }
        case 35:
            // Presence is tested first so that a side not in the game does not pass for one whose
            // hero has fallen.
            if (IsStatSide(code) && w.IsPresent(code) && w.HeroHitPoints(code) < 1) {
                Fire(player, eventIndex);
            }
            break;
        default:  // 0 (timer path), 7, 11, 20-22, 32 (command buttons) and unknown kinds
            break;
    }
}
