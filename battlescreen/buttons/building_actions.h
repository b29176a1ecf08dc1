// The actions behind the command buttons of the building page (the selection head is the
// building), and the operations the hot keys and the computer player share with them.
#pragma once

#include <cstdint>

class Building;

void OpenBuildingProductsButton(int slot);
void OpenBuildingProducts();
void StopBuilding(int slot);
void SelectTrainee(int slot);
void HoldAroundBuilding(int slot);
void OpenRepairDialogButton(int slot);
void ReleaseGarrisonButton(int slot);
// The four buying members by the slot's icon: 20 peasants, 68 AVBX, 73 AUKX, 74 AUXX.
void BuyUnitsAtBuilding(int slot);
void RaiseUnitAtBuilding(int slot);
void OpenTransmuteDialogButton(int slot);
// The three building effects by the slot's icon: 9, 23, 71.
void CastBuildingEffect(int slot);
void UseMajorHealingButton(int slot);
void UseAreaEffectButton(int slot);

void CastMajorHealingFromBuilding(Building* building);
void SendBuildingAreaEffect(Building* building);
// A building that fights: its tower's attack value is above 0.
bool CanFight(const class WorldObject* object);
// The local side's population limit less its population count (0 without a battle).
int LocalPopulationRoom();
// A building under training: a unit inside it trains.
bool IsTraining(const Building* building);

struct BuildingActionStamps {
    uint32_t buy[4] = {};
    uint32_t majorHealing = 0;
    uint32_t areaEffect = 0;
};
BuildingActionStamps& GetBuildingActionStamps();
