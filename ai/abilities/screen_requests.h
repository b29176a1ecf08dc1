// What the computer player asks of the battle screen: the building actions its command buttons
// also run (a building's major healing, area effect and effect record sent to the host), a unit's
// transformation paid by its side, and whether the game runs. The battle screen serves it
// (InstallAiScreenRequests in battlescreen/buttons); an entry not installed does nothing and
// answers false or 0 (the game halted).
#pragma once

#include <cstdint>

class Building;

struct AiScreenRequests {
    void (*castMajorHealingFromBuilding)(Building* building) = nullptr;
    void (*sendBuildingAreaEffect)(Building* building) = nullptr;
    // The building's effect record (a variant of its effect) sent to the host.
    void (*sendBuildingEffect)(uint16_t buildingId, int owner, uint16_t variant) = nullptr;
    // Message 500 for one unit when its side may pay the costs; false when it may not.
    bool (*transformUnit)(int player, uint32_t unitId, uint32_t target, int gold, int metal,
                          int crystal, int stone) = nullptr;
    // The game's run state: 0 halted (a message box), 1 a cut-scene, 2 running.
    int16_t (*gameRunState)() = nullptr;
};

AiScreenRequests& GetAiScreenRequests();
