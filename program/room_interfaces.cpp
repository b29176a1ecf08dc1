#include "program/room_interfaces.h"

// The battle map and the ground below the world: what the rooms above serve to the terrain, the
// world, its message handlers and the services below them.
void InstallPathObjects();
void InstallSectorRoutes();
void InstallEventAreaNotice();
void InstallAcknowledgeNotice();
void InstallCursorObjectDialog();
void InstallBattleScenarioForMap();
void InstallBattleScreenMarks();
void InstallTerrainServices();
void InstallMapServices();

void InstallRoomInterfaces() {
    // The battle map and the ground (map, terrain).
    InstallPathObjects();
    InstallSectorRoutes();
    InstallEventAreaNotice();
    InstallAcknowledgeNotice();
    InstallCursorObjectDialog();
    InstallBattleScenarioForMap();
    InstallBattleScreenMarks();
    InstallTerrainServices();
    InstallMapServices();
}
