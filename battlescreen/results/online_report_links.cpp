/*
 * Passes the battle's outcome and the stop request on to functions held in one shared set of
 * links; a link left empty makes its call do nothing.
 */
#include "battlescreen/results/online_report_links.h"

BattleOnlineLinks& GetBattleOnlineLinks() {
    static BattleOnlineLinks links;
    return links;
}

void ReportOnlineVictory() {
    if (const BattleOnlineLinks& links = GetBattleOnlineLinks(); links.reportVictory)
        links.reportVictory();
}

void ReportOnlineDefeat() {
    if (const BattleOnlineLinks& links = GetBattleOnlineLinks(); links.reportDefeat)
        links.reportDefeat();
}

void StopOnlineService() {
    if (const BattleOnlineLinks& links = GetBattleOnlineLinks(); links.stopService)
        links.stopService();
}
