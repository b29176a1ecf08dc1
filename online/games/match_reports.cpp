/*
 * Keeps a table of who plays in a multiplayer battle and, when the battle ends for the local
 * player, works out who won and sends that to the service. StartOnlineMatch raises one of two
 * match flags, ReportMatchVictory and ReportMatchDefeat need both, and FinishOnlineMatch lowers
 * both, so the calls belong in that order. A report takes one snapshot of the sides, adds the
 * battle to the statistics, then marks winners in the table for SendResults. The slot number ties
 * table and snapshot together: slot 3 and side 3 are the same player.
 */
#include "online/games/match_reports.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "frame/system/saturate.h"
#include "online/games/game_entry.h"
#include "online/games/game_requests.h"
#include "online/login/account.h"
#include "online/service/online_service.h"
#include "online/store/hero_store.h"
#include "records/game_mode.h"
#include "scenario/events/event_state.h"
#include "scenario/quests/quests.h"
#include "world/sides/local_side.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sides/sides_state.h"

namespace online {

namespace {

constexpr uint16_t GameModeMultiplayer = 1;

// Slot checks stop at MatchPlayerSlots, which is 6, so the last two of the 8 entries are touched
// only by ResetMatchPlayers. A null reader means that the sides come from the world.
struct MatchTable {
    std::array<MatchPlayer, 8> players{};
    MatchSidesReader reader = nullptr;
};

MatchTable& Table() {
    static MatchTable table;
    return table;
}

MatchSides WorldSides() {
    MatchSides m;
    m.localSide = LocalSide();
    const SideStatisticsState& stats = GetSidesState().statistics;
    for (int side = 0; side < MatchPlayerSlots; ++side) {
        MatchSides::Side& s = m.sides[side];
        const size_t i = static_cast<size_t>(side);
        s.present = IsSidePresent(side);
        s.computer = IsSideComputerControlled(side);
        s.out = IsSideOut(side);
        // A side without a record keeps team 0, which the reports treat as belonging to no team.
        if (const SideRecord* r = GetSideRecord(side)) s.team = r->team;
        const SideUnitStatistics& units = stats.units[i];
        s.counts.unitsKilled = units.kills;
        s.counts.dragonsKilled = units.specialKillsA;
        s.counts.trollsKilled = units.specialKillsB;
        s.counts.heroesKilled = stats.events[StatHeroesKilled][i];
        s.counts.questsCompleted = GetQuestsCompleted(side);
        s.counts.effectsCreated = stats.events[StatEffectsCreated][i];
    }
    return m;
}

// The local player's counters as the statistics take them: 16-bit values, where a count beyond
// their range stays at its top instead of wrapping into a negative that would add nothing.
OnlineBattleCounters LocalCounters(const MatchSides& sides) {
    OnlineBattleCounters c;
    // Without a valid local side, such as the default -1, the counters go back with their initial
    // values.
    if (sides.localSide < 0 || sides.localSide >= MatchPlayerSlots) return c;
    const MatchSides::Side::Counts& n = sides.sides[sides.localSide].counts;
    c.unitsKilled = SaturateToInt16(n.unitsKilled);
    c.dragonsKilled = SaturateToInt16(n.dragonsKilled);
    c.trollsKilled = SaturateToInt16(n.trollsKilled);
    c.heroesKilled = SaturateToInt16(n.heroesKilled);
    c.questsCompleted = SaturateToInt16(n.questsCompleted);
    c.effectsCreated = SaturateToInt16(n.effectsCreated);
    return c;
}

// Returns a copy, so later changes in the world do not reach a report already under way.
MatchSides ReadSides() {
    return Table().reader ? Table().reader() : WorldSides();
}

// Only two zero ids mean that there is no game; the ids 0 and 7 still name one.
bool HasCurrentGame() {
    const GameEntry& game = GetCurrentGame();
    return game.groupId1 != 0 || game.groupId2 != 0;
}

// Asks for both match flags, so StartOnlineMatch alone is not enough until matchStarted is set
// too. It does not ask for a current game, because the statistics count the battle even without
// one.
bool MatchRunning() {
    const OnlineStateWords& w = GetOnlineStateWords();
    return GetGameMode() == GameModeMultiplayer && w.onlineActive && w.secureMode &&
           w.matchStarted && w.matchStartSent;
}

// The table holds the battle's people from its start (the set-up fills it as the game starts, the
// session marks who drops out); the report adds only the local player under his own name.
void EnterLocalPlayer(const MatchSides& sides) {
    // Has to run before the winners are marked: SetMatchPlayer puts winner back to 0, and the
    // marking loops skip a slot that is not present.
    if (sides.localSide >= 0 && sides.localSide < MatchPlayerSlots)
        SetMatchPlayer(sides.localSide, GetPlayerName());
}

// Whether the player of a slot is still in the battle: he has not left it, and his side has not
// been beaten.
bool StillIn(const MatchSides& sides, int slot) {
    return Table().players[static_cast<size_t>(slot)].stillIn && !sides.sides[slot].out;
}

// Begins a result set for the match id, fills four values per person and sends the set for the
// current game. The winner fields must be final by then. A winner gets 1, 1, 0, 1 for the values 0
// to 3, a loser four zeros.
void SendResults() {
    const GameRequests& r = GetGameRequests();
    r.beginMatchResults(GetMatchId());
    for (int slot = 0; slot < MatchPlayerSlots; ++slot) {
        const MatchPlayer& p = Table().players[static_cast<size_t>(slot)];
        if (!p.present) continue;
        const int32_t won = p.winner ? 1 : 0;
        r.setPlayerResult(p.name, 0, won);
        r.setPlayerResult(p.name, 1, won);
        r.setPlayerResult(p.name, 2, 0);
        r.setPlayerResult(p.name, 3, won);
    }
    const GameEntry& game = GetCurrentGame();
    r.sendMatchResults(game.groupId1, game.groupId2);
}

}  // namespace

void ResetMatchPlayers() {
    for (MatchPlayer& p : Table().players) p = MatchPlayer{};
}

void SetMatchPlayer(int slot, const char* name) {
    if (slot < 0 || slot >= MatchPlayerSlots) return;
    MatchPlayer& p = Table().players[static_cast<size_t>(slot)];
    // stillIn keeps its value, so entering a name again does not bring back a player already
    // marked as gone; ResetMatchPlayers sets it to 1 for a new battle.
    p.present = 1;
    p.winner = 0;
    std::memset(p.name, 0, sizeof p.name);
    if (name) std::strncpy(p.name, name, sizeof p.name - 1);
}

void SetMatchPlayerActive(int slot, bool stillIn) {
    if (slot < 0 || slot >= MatchPlayerSlots) return;
    Table().players[static_cast<size_t>(slot)].stillIn = stillIn ? 1 : 0;
}

const MatchPlayer& GetMatchPlayer(int slot) {
    // An invalid slot yields this empty entry, with present 0 but stillIn 1, so present has to be
    // checked first.
    static const MatchPlayer none;
    return slot >= 0 && slot < MatchPlayerSlots ? Table().players[static_cast<size_t>(slot)] : none;
}

bool IsMatchReportable() {
    const OnlineStateWords& w = GetOnlineStateWords();
    return GetGameMode() == GameModeMultiplayer && w.onlineActive && w.secureMode &&
           HasCurrentGame();
}

void StartOnlineMatch() {
    if (!IsMatchReportable()) return;
    // Raised before the request, so code that runs inside startMatch already sees it set.
    GetOnlineStateWords().matchStartSent = 1;
    const GameEntry& game = GetCurrentGame();
    GetGameRequests().startMatch(game.groupId1, game.groupId2);
}

void ReportMatchVictory() {
    // The flags stay up after a report, so this is to be called once per battle; a repeat before
    // FinishOnlineMatch would add to the statistics again.
    if (!MatchRunning()) return;
    const MatchSides sides = ReadSides();
    // The battle counts in the statistics whether or not a game is still current.
    AddOnlineBattleToStatistics(true, LocalCounters(sides));
    if (!HasCurrentGame()) return;
    EnterLocalPlayer(sides);
    const int local = sides.localSide;
    const uint16_t localTeam =
        local >= 0 && local < MatchPlayerSlots ? sides.sides[local].team : uint16_t{0};
    for (int slot = 0; slot < MatchPlayerSlots; ++slot) {
        MatchPlayer& p = Table().players[static_cast<size_t>(slot)];
        if (!p.present) continue;
        if (slot == local) {
            p.winner = 1;
        } else {
            // Allies share the victory only through a team other than 0. With the local player on
            // team 2, a remaining player on team 2 wins, while one on team 0, or one who left,
            // loses.
            const uint16_t team = sides.sides[slot].team;
            p.winner = StillIn(sides, slot) && team != 0 && team == localTeam ? 1 : 0;
        }
    }
    SendResults();
}

void ReportMatchDefeat() {
    if (!MatchRunning()) return;
    const MatchSides sides = ReadSides();
    AddOnlineBattleToStatistics(false, LocalCounters(sides));
    if (!HasCurrentGame()) return;
    EnterLocalPlayer(sides);
    const int local = sides.localSide;
    int humans = 0;
    int computers = 0;
    int sharedTeam = -1;
    bool oneTeam = true;
    for (int slot = 0; slot < MatchPlayerSlots; ++slot) {
        const MatchSides::Side& s = sides.sides[slot];
        if (slot == local || !s.present) continue;
        // A player who left counts no more, though the computer plays on for his side.
        if (!StillIn(sides, slot)) continue;
        (s.computer ? computers : humans) += 1;
        // One side without a team, or two different teams, rules out a common team for good; -1
        // stands for no team seen yet.
        if (s.team == 0 || (sharedTeam >= 0 && sharedTeam != s.team)) oneTeam = false;
        sharedTeam = s.team;
    }
    // The outcome is decided only when no one is left to fight among the others.
    const bool decided = humans == 0 || oneTeam || (humans == 1 && computers == 0);
    // Two remaining humans both on team 1 decide the battle, as does a single human without
    // computers. Humans on teams 1 and 2 can still fight each other, so nothing is sent, though
    // the statistics already hold the defeat.
    if (!decided) return;
    for (int slot = 0; slot < MatchPlayerSlots; ++slot) {
        MatchPlayer& p = Table().players[static_cast<size_t>(slot)];
        if (!p.present) continue;
        p.winner = slot == local ? 0 : StillIn(sides, slot) ? 1 : 0;
    }
    SendResults();
}

void FinishOnlineMatch() {
    OnlineStateWords& w = GetOnlineStateWords();
    if (!IsMatchReportable() || !w.matchStartSent || !w.matchStarted) return;
    // With both flags down, a second call stops at the check above and later victory or defeat
    // reports do nothing.
    w.matchStartSent = 0;
    w.matchStarted = 0;
    GetGameRequests().clearMatchResults();
    const GameEntry& game = GetCurrentGame();
    GetGameRequests().finishMatch(game.groupId1, game.groupId2);
}

// Independent of the match flags and the secure mode, so it still works after FinishOnlineMatch
// has lowered the flags.
void SendGameFinished() {
    if (!GetOnlineStateWords().onlineActive || !HasCurrentGame()) return;
    const GameEntry& game = GetCurrentGame();
    GetGameRequests().gameFinished(game.groupId1, game.groupId2);
}

void SetMatchSidesReader(MatchSidesReader reader) {
    Table().reader = reader;
}

}  // namespace online
