// The end of a battle reports to the online service, which lives on a floor above: through these
// links, which the program installs. Uninstalled, nothing is reported and nothing stops.
#pragma once

struct BattleOnlineLinks {
    void (*reportVictory)() = nullptr;
    void (*reportDefeat)() = nullptr;
    void (*stopService)() = nullptr;
};
BattleOnlineLinks& GetBattleOnlineLinks();

// The online service's outcome report of a battle (it sends nothing outside its games).
void ReportOnlineVictory();
void ReportOnlineDefeat();
// The online service stops (after an online game's end).
void StopOnlineService();
