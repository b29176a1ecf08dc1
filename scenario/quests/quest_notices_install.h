// The hero quests' answers to the world's quest notices (world/objects/quest_notices.h).
#pragma once

void InstallQuestNotices();
