// Serves what the player is laying out on the battle screen to the battle map below: the wall
// chain, the drag box and the patrol's waypoints.

#include <algorithm>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/cursor/wall_chain.h"
#include "battlescreen/view/view_scroll.h"
#include "map/requests/battle_screen_marks.h"

void InstallBattleScreenMarks() {
    BattleScreenMarks& m = GetBattleScreenMarks();
    m.wallChainActive = IsWallChainActive;
    m.wallChainCount = GetWallChainCount;
    m.wallChainPiece = GetWallChainPiece;
    m.dragRect = GetDragRect;
    m.waypointCount = [] {
        return std::min<int>(GetBattleScreenState().waypointCount, WaypointCapacity);
    };
    m.waypoint = [](int index) { return GetBattleScreenState().waypointTable[index]; };
}
