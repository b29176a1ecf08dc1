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
    const SideResourcesState& res = GetSidesState().resources;
    const SideStatisticsState& stats = GetSidesState().statistics;
    for (int side = 0; side < MatchPlayerSlots; ++side) {
        MatchSides::Side& s = m.sides[side];
        const size_t i = static_cast<size_t>(side);
        s.present = IsSidePresent(side);
        s.computer = IsSideComputerControlled(side);
        s.out = IsSideOut(side);
        if (const SideRecord* r = GetSideRecord(side)) s.team = r->team;
        s.name = res.names[i].c_str();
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

MatchSides ReadSides() {
    return Table().reader ? Table().reader() : WorldSides();
}

bool HasCurrentGame() {
    const GameEntry& game = GetCurrentGame();
    return game.groupId1 != 0 || game.groupId2 != 0;
}

bool MatchRunning() {
    const OnlineStateWords& w = GetOnlineStateWords();
    return GetGameMode() == GameModeMultiplayer && w.onlineActive && w.secureMode &&
           w.matchStarted && w.matchStartSent;
}

// The other human players of the battle go into the table with whether they are still in it.
void FillTable(const MatchSides& sides) {
    for (int slot = 0; slot < MatchPlayerSlots; ++slot) {
        const MatchSides::Side& s = sides.sides[slot];
        if (slot == sides.localSide || !s.present || s.computer || !s.name[0]) continue;
        if (!Table().players[static_cast<size_t>(slot)].present) SetMatchPlayer(slot, s.name);
        SetMatchPlayerActive(slot, !s.out);
    }
    if (sides.localSide >= 0 && sides.localSide < MatchPlayerSlots)
        SetMatchPlayer(sides.localSide, GetPlayerName());
}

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
    GetOnlineStateWords().matchStartSent = 1;
    const GameEntry& game = GetCurrentGame();
    GetGameRequests().startMatch(game.groupId1, game.groupId2);
}

void ReportMatchVictory() {
    if (!MatchRunning()) return;
    const MatchSides sides = ReadSides();
    // The battle counts in the statistics whether or not a game is still current.
    AddOnlineBattleToStatistics(true, LocalCounters(sides));
    if (!HasCurrentGame()) return;
    FillTable(sides);
    const int local = sides.localSide;
    const uint16_t localTeam =
        local >= 0 && local < MatchPlayerSlots ? sides.sides[local].team : uint16_t{0};
    for (int slot = 0; slot < MatchPlayerSlots; ++slot) {
        MatchPlayer& p = Table().players[static_cast<size_t>(slot)];
        if (!p.present) continue;
        if (slot == local) {
            p.winner = 1;
        } else {
            const uint16_t team = sides.sides[slot].team;
            p.winner = p.stillIn && team != 0 && team == localTeam ? 1 : 0;
        }
    }
    SendResults();
}

void ReportMatchDefeat() {
    if (!MatchRunning()) return;
    const MatchSides sides = ReadSides();
    AddOnlineBattleToStatistics(false, LocalCounters(sides));
    if (!HasCurrentGame()) return;
    FillTable(sides);
    const int local = sides.localSide;
    int humans = 0;
    int computers = 0;
    int sharedTeam = -1;
    bool oneTeam = true;
    for (int slot = 0; slot < MatchPlayerSlots; ++slot) {
        const MatchSides::Side& s = sides.sides[slot];
        if (slot == local || !s.present) continue;
        const bool stillIn =
            s.computer ? !s.out : Table().players[static_cast<size_t>(slot)].stillIn;
        if (!stillIn) continue;
        (s.computer ? computers : humans) += 1;
        if (s.team == 0 || (sharedTeam >= 0 && sharedTeam != s.team)) oneTeam = false;
        sharedTeam = s.team;
    }
    // The outcome is decided only when no one is left to fight among the others.
    const bool decided = humans == 0 || oneTeam || (humans == 1 && computers == 0);
    if (!decided) return;
    for (int slot = 0; slot < MatchPlayerSlots; ++slot) {
        MatchPlayer& p = Table().players[static_cast<size_t>(slot)];
        if (!p.present) continue;
        p.winner = slot == local ? 0 : p.stillIn;
    }
    SendResults();
}

void FinishOnlineMatch() {
    OnlineStateWords& w = GetOnlineStateWords();
    if (!IsMatchReportable() || !w.matchStartSent || !w.matchStarted) return;
    w.matchStartSent = 0;
    w.matchStarted = 0;
    GetGameRequests().clearMatchResults();
    const GameEntry& game = GetCurrentGame();
    GetGameRequests().finishMatch(game.groupId1, game.groupId2);
}

void SendGameFinished() {
    if (!GetOnlineStateWords().onlineActive || !HasCurrentGame()) return;
    const GameEntry& game = GetCurrentGame();
    GetGameRequests().gameFinished(game.groupId1, game.groupId2);
}

void SetMatchSidesReader(MatchSidesReader reader) {
    Table().reader = reader;
}

}  // namespace online
