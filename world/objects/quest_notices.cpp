/*
 * Forwards quest events through one shared table of function pointers; an entry that is null is
 * skipped.
 */
#include "world/objects/quest_notices.h"

QuestNotices& GetQuestNotices() {
    static QuestNotices notices;
    return notices;
}

void UpdateQuestCounters(int kind, int side, WorldObject* object) {
    if (auto* f = GetQuestNotices().countEvent) f(kind, side, object);
}

// The bool that visitGiver returns is dropped here.
void ReportQuestGiverVisit(Unit* unit, Building* giver) {
    if (auto* f = GetQuestNotices().visitGiver) f(unit, giver);
}
