// The hold ability seen on every machine: the machine that runs the unit posts message 261 when
// the unit starts holding the enemies around it, and every machine plays the hold on its figure.

#include "world/sprites/unit_figure_hold.h"

#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "world/objects/object_registry.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

namespace {

// The machine in senderSlot runs the unit's side: the host for the neutral side and the computer
// players, else the player of the side.
bool SenderRunsSide(const Unit* unit, int senderSlot) {
    MessagesState& state = GetMessagesState();
    const NetSession* session = state.session.get();
    const int hostSlot = session != nullptr ? session->GetHostSlot() : 0;
    const int side = unit->owner;
    if (side < 0 || side > NeutralSide) return false;
    if (side == NeutralSide || state.hooks.isSideComputer(side)) return senderSlot == hostSlot;
    return state.hooks.playerIndexOfSide(side) == senderSlot;
}

}  // namespace

void PostHoldEnemies(UnitSprite* figure) {
    if (figure == nullptr || figure->owner == nullptr) return;
    const WorldObject* unit = figure->owner;
    // The cell travels in one byte each; maps are at most 256 cells on a side.
    if (unit->id >= ObjectIdCount || figure->cellX < 0 || figure->cellX > 255 ||
        figure->cellY < 0 || figure->cellY > 255) {
        return;
    }
    uint8_t payload[HoldEnemiesPayloadSize];
    tess::bytes::StoreU16(payload, static_cast<uint16_t>(unit->id));
    payload[2] = static_cast<uint8_t>(figure->cellX);
    payload[3] = static_cast<uint8_t>(figure->cellY);
    SendNetMessage(0, NetCodeHoldEnemies, payload, sizeof payload, DispatchNetMessage, false, false,
                   true);
}

void HandleHoldEnemies(const NetMessageHeader& header, const uint8_t* payload, size_t size) {
    if (payload == nullptr || size < HoldEnemiesPayloadSize) return;
    const int16_t id = static_cast<int16_t>(tess::bytes::LoadU16(payload));
    ObjectRegistry* registry = GetObjectRegistry();
    if (id < 0 || registry == nullptr) return;
    WorldObject* object = registry->GetObjectById(id, -1);
    if (object == nullptr || object->kind != ObjectKindUnitValue || object->IsDead()) return;
    Unit* unit = static_cast<Unit*>(object);
    const NetDelivery* delivery = GetMessagesState().delivery;
    if (delivery != nullptr && delivery->fromNetwork &&
        !SenderRunsSide(unit, delivery->senderSlot)) {
        CountDroppedNetMessage(&NetDropCounters::notAllowed, header.code, delivery->senderSlot,
                               "sender does not run the unit's side");
        return;
    }
    if (unit->sprite == nullptr || unit->sprite->spriteClass != SpriteClassUnit) return;
    UnitSprite* figure = static_cast<UnitSprite*>(unit->sprite);
    RemoteStateSlot slot;
    slot.kind = RemoteSlotThirdAction;
    slot.x = payload[2];
    slot.y = payload[3];
    if (unit->remoteMoving && !IsUnitRunLocally(unit)) {
        // The hold waits for the step in progress.
        unit->remotePending = slot;
    } else {
        if (!IsUnitRunLocally(unit)) unit->remoteCurrent = slot;
        figure->StartHoldAnimation();
    }
}

void InstallHoldEnemies() {
    SetNetCodeHandler(NetCodeHoldEnemies, HandleHoldEnemies);
}
