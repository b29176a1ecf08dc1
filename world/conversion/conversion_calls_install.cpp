// The conversion abilities serve the object core: the order code's hold action, a building's
// conversion, and the registry's per-second step of the timed group effects.
#include "world/buildings/building_conversion.h"
#include "world/conversion/group_effects.h"
#include "world/conversion/hold_abilities.h"
#include "world/objects/object_registry.h"
#include "world/orders/hold_actions.h"

void InstallConversionCalls() {
    HoldActions& hold = GetHoldActions();
    hold.holdEnemiesAround = HoldEnemiesAround;
    hold.finishHoldAction = FinishHoldAction;
    BuildingConversion& building = GetBuildingConversion();
    building.complete = CompleteConversion;
    building.stop = StopConversion;
    GetRegistryHooks().groupEffectsStep = UpdateGroupEffects;
}
