// The world's message handlers in the dispatcher's table, and the creation of the queued objects
// in the registry's update pass. Called once at start-up (InstallRoomInterfaces).
#include <cstdint>

#include "messages/dispatch/net_message.h"
#include "world/objects/object_registry.h"
#include "worldmessages/object_creation.h"
#include "worldmessages/world_handlers.h"

namespace {

struct HandlerEntry {
    int16_t code;
    NetCodeHandler handler;
};

// Each code appears once, in rising order. The codes must agree with those the senders use:
// RunRemoveUnit, for example, posts 507 through its own constant. 253 and 271 go to queueing
// functions, unlike 250, whose handler spawns its unit directly, so they depend on the hook
// installed below.
constexpr HandlerEntry WorldHandlers[] = {
    {250, HandleSpawnUnit},
    {252, HandleChangeBuildingCode},
    {253, QueueUnitCreate},
    {254, HandleUnitRecreate},
    {260, HandleBuildingTransferList},
    {270, HandlePlaceConstruction},
    {271, QueueObjectCreate},
    {272, HandleWorkProgress},
    {273, HandleWorkComplete},
    {274, HandleBuildingOrder},
    {275, HandleObjectRecreate},
    {276, HandleGarrison},
    {320, HandleObjectStateRequest},
    {323, HandleBuildingOwnerChange},
    {454, HandlePlaceFeature},
    {461, HandleCenterView},
    {462, HandleRevealArea},
    {500, HandleMorphUnit},
    {501, HandleMorphObject},
    {502, HandleMorphGroup},
    {503, HandleSpawnEffect},
    {504, HandleClearEffects},
    {505, HandlePlaceBuilding},
    {506, HandleUnitHitPoints},
    {507, HandleRemoveUnit},
    {508, HandleKillerHealed},
    {514, HandleWardList},
    {515, HandleMarkList},
    {516, HandleTimedConditionList},
    {519, HandleEmbark},
    {520, HandleLocationOrder},
    {521, HandleDisembark},
    {522, HandleGarrisonUnit},
    {523, HandleGarrisonCommand},
    {524, HandleUngarrisonUnit},
    {525, HandlePlaceReleasedUnit},
    {526, HandlePetrifyList},
    {527, HandleAssassination},
    {528, HandleObjectToggle},
    {529, HandleObjectLimit},
    {531, HandleYieldStocks},
    {532, HandleCrystallizeList},
    {540, HandleSideSurrender},
    {541, HandleUnitsHeldWarning},
    {600, HandleDestroyObject},
};

}  // namespace

// Sets up both halves of object creation: the handlers that queue a request and the hook that
// works the queue off. With the table alone, queued objects would wait without being created by
// this hook.
void InstallWorldMessageHandlers() {
    for (const HandlerEntry& entry : WorldHandlers) SetNetCodeHandler(entry.code, entry.handler);
    // The registry calls back through this pointer, so it needs no knowledge of the message code.
    GetRegistryHooks().createPendingObjects = CreatePendingObjects;
}
