// Operations of the battle screen that are not built yet, with minimal bodies until they are: no
// battle screen or control panel exists.

#include "battlescreen/not_yet_built.h"

#include "battlescreen/commands/battle_command.h"
#include "map/terrain/terrain_draw.h"
#include "map/view/map_view.h"
#include "platform/clock/clock.h"
#include "world/buildings/building.h"

// The tiles animate after the edge scrolling of every step.
void EdgeScrollStep() {
    AnimateTerrainTiles(GetMapView(), tess::clock::TimeGetTime());
}
void TogglePause(uint8_t) {}
bool IsBattleScreenOpen() {
    return false;
}
void LeaveBattleScreen() {}

void EnterBattleScreen() {}
bool GetDragRect(int16_t&, int16_t&, int16_t&, int16_t&) {
    return false;
}
// A stand-in for the test of the four combat values: a building that shoots (a tower) fights.
bool CanFight(const WorldObject* object) {
    const Building* building = AsBuilding(object);
    return building != nullptr && building->HasBuildingValue();
}
// The small map's mouse handling is not built yet: no event is used up.
int MinimapWindowHandler(int, int) {
    return 0;
}
// The info pages and the minimap's layers are not built yet: the panel picture shows through.
void DrawPanelInfoPage(ControlPanel*) {}
void InitPanelMinimap(int, int) {}
void DrawMinimapLayer(int) {}
void DrawMinimapViewRect() {}

// Orders given on the battlefield wait for the command executor: nothing is carried out.
void ExecuteBattleCommand(BattleCommand&) {}

// No command panel or unit action exists yet: no button runs and nothing is done.
bool RunCommandButtonByIcon(int) {
    return false;
}
bool RunCommandButton(int) {
    return false;
}
void RotateFormationNext(int) {}
void RotateFormationPrev(int) {}
void SelectNextIdleBuilder(int) {}
void DrinkDwarvenBrew(int) {}
void MarkSelectedUnits(int) {}
void BroadcastUnitMana(Unit*) {}
void SendBuildingAreaEffect(Building*) {}
void CastMajorHealingFromBuilding(Building*) {}
