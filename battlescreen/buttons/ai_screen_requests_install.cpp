// Serves the battle screen to the computer player (AiScreenRequests, ai/abilities/
// screen_requests.h): the building actions and the unit transformation of the command buttons,
// and the game's run state.

#include "ai/abilities/screen_requests.h"
#include "battlescreen/buttons/building_actions.h"
#include "battlescreen/buttons/command_messages.h"
#include "battlescreen/buttons/unit_actions.h"
#include "battlescreen/screen/battle_screen.h"

void InstallAiScreenRequests() {
    AiScreenRequests& requests = GetAiScreenRequests();
    requests.castMajorHealingFromBuilding = CastMajorHealingFromBuilding;
    requests.sendBuildingAreaEffect = SendBuildingAreaEffect;
    requests.sendBuildingEffect = [](uint16_t buildingId, int owner, uint16_t variant) {
        SendEffectRecordToHost(BuildingEffectRecord(buildingId, owner, variant));
    };
    requests.transformUnit = TransformUnitById;
    requests.gameRunState = GetGameRunState;
}
