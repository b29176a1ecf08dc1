/*
 * Points the world's two quest notices at the routines that count and offer quests.
 */
#include "scenario/quests/quest_notices_install.h"

#include "scenario/quests/quests.h"
#include "world/objects/quest_notices.h"

void InstallQuestNotices() {
    QuestNotices& notices = GetQuestNotices();
    notices.countEvent = &CountQuestEvent;
    notices.visitGiver = &VisitQuestGiver;
}
