// What the world tells the scenario's hero quests: an event that a running quest may count (kind
// 0 a kill, 1 a building attacked, 3 a building finished, an owner change...) and a unit that
// reached its quest giver. The quests install their answers at start-up (InstallQuestNotices);
// while an entry is empty nothing is counted.
#pragma once

class Building;
class Unit;
class WorldObject;

struct QuestNotices {
    void (*countEvent)(int kind, int side, WorldObject* object) = nullptr;
    bool (*visitGiver)(Unit* unit, Building* giver) = nullptr;
};

QuestNotices& GetQuestNotices();

void UpdateQuestCounters(int kind, int side, WorldObject* object);
void ReportQuestGiverVisit(Unit* unit, Building* giver);
