// Operations of the battle screen that are not built yet, with minimal bodies until they are: no
// battle screen or control panel exists.

#include "battlescreen/not_yet_built.h"

#include "world/buildings/building.h"

// A stand-in for the test of the four combat values: a building that shoots (a tower) fights.
bool CanFight(const WorldObject* object) {
    const Building* building = AsBuilding(object);
    return building != nullptr && building->HasBuildingValue();
}
// The info pages are not built yet: the panel picture shows through.
void DrawPanelInfoPage(ControlPanel*) {}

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
void SendBuildingAreaEffect(Building*) {}
void CastMajorHealingFromBuilding(Building*) {}

// The control panel's window and its parts: until it exists the strip hears nothing.
int32_t PanelCommand(InterfaceEvent*) {
    return 0;
}
void PanelPointerMoved(ControlPanel*, InterfaceEvent*) {}
void ForgetPanelPointedObject() {}
void OpenUnitScriptMenu() {}
void OpenBuildingProducts() {}
