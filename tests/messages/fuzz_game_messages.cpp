// Any bytes as game messages arriving from other machines: records of (sender slot, code, payload
// length, payload) handed to the session's receive path on a small two-side world, as host or as
// a client. Whatever arrives, nothing reads outside a payload, and objects are only ever created
// with ids inside their owner's block. The world holds what the world messages act on: units of
// both sides (one wounded, one dead), buildings of both sides and a neutral one, and a second
// army type to transform into.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "platform/session/session.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/combat/combat_install.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/sides/resource_messages.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/upgrades/upgrade_effects.h"
#include "worldmessages/object_creation.h"

namespace {

struct Machine {
    platform::session::LoopbackNetwork network;
    // Sleeps (a tear-down waits) pass at once.
    tess::clock::ManualClock clock{1000};
    MessagesState state;
    // Made anew for every input, so that each input starts from the same world.
    std::unique_ptr<world_test::WorldBuilder> world;
};

void NewWorld(Machine& m) {
    m.world.reset();
    m.world = std::make_unique<world_test::WorldBuilder>(32);
    m.world->AddArmyType("AHSX", 0);
    m.world->AddArmyType("AHKX", 0);
    m.world->AddBuildingType("BHQX", 2, 2);
    m.world->AddUnit("AHSX", 0, 4, 4);
    m.world->AddUnit("AHSX", 1, 20, 20);
    m.world->AddBuilding("BHQX", 0, 8, 8);
    m.world->AddBuilding("BHQX", 1, 24, 24);
    m.world->AddUnit("AHSX", 1, 21, 20, 3);
    m.world->AddUnit("AHSX", 0, 5, 4, 0);
    m.world->AddBuilding("BHQX", 6, 14, 14);
}

Machine& Setup() {
    static Machine* m = [] {
        auto* machine = new Machine();
        SetCurrentMessagesState(&machine->state);
        machine->state.clock = &machine->clock;
        // The view's smooth moves wait between steps: on this clock the waits take no time.
        tess::clock::InstallClock(&machine->clock);
        InstallCombat();
        InstallOrderExecution();
        InstallSideResourceHandlers();
        InstallTechnologyHandlers();
        platform::session::SessionOptions options;
        options.transports = &machine->network;
        CreateNetSession(platform::session::SessionGuid{}, options);
        // Every side's question answered as in a game of two players on sides 0 and 1.
        machine->state.hooks.isGameSetupOpen = [] { return false; };
        machine->state.hooks.isGameInProgress = [] { return true; };
        machine->state.hooks.sideOfPlayerIndex = [](int i) { return i < 2 ? i : -1; };
        machine->state.hooks.playerIndexOfSide = [](int s) { return s < 2 ? s : -1; };
        machine->state.hooks.isSideActive = [](int s) { return s < 2; };
        machine->state.hooks.isSideComputer = [](int) { return false; };
        machine->state.hooks.prepareBattle = [] {};
        machine->state.hooks.dropPlayer = [](int) {};
        return machine;
    }();
    return *m;
}

// What an input may have changed in the world; the world is built anew (a map view costs more
// than most inputs) only when this differs from the fresh world's.
uint64_t WorldSignature() {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return 0;
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (int side = 0; side < SideCount; ++side) {
        mix(registry->nextIds[side]);
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            mix(o->id);
            mix(static_cast<uint64_t>(o->owner));
            mix(o->state);
            mix(o->kind);
            mix(static_cast<uint64_t>(o->GetHitPoints()));
            mix(o->inside);
            if (o->sprite != nullptr)
                mix(static_cast<uint64_t>(o->sprite->cellX << 16 | o->sprite->cellY));
            if (const Building* b = AsBuilding(o)) {
                mix(static_cast<uint64_t>(b->garrisonCount));
                mix(static_cast<uint64_t>(b->GetYieldStock()));
            }
        }
    }
    for (int side = 0; side < SideCount; ++side) {
        for (int resource = 0; resource < 4; ++resource) {
            mix(static_cast<uint64_t>(GetSideResourceStock(side, resource)));
        }
    }
    for (const RegistryEntry& e : registry->entries) mix(e.inUse ? e.deathTime + 2 : 0);
    return h;
}

void CheckIds() {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    for (int side = 0; side < SideCount; ++side) {
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            if (o->id != NoObjectId && o->id >= static_cast<uint32_t>(ObjectIdCount)) {
                __builtin_trap();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Machine& m = Setup();
    if (size < 1) return 0;
    static uint64_t fresh = 0;
    static bool changed = true;
    if (changed) {
        NewWorld(m);
        fresh = WorldSignature();
    }
    // The first byte: this machine hosts (bit 0) and plays side 0 or 1 (bit 1).
    const bool host = (data[0] & 1) != 0;
    const int local = (data[0] >> 1) & 1;
    m.state.hooks.localSide = local == 0 ? +[] { return 0; } : +[] { return 1; };
    NetSession* session = m.state.session.get();
    session->InitNetConnection(nullptr, 1);
    if (host) session->OpenNetSession("Fuzz", 2, DispatchNetMessage);

    size_t at = 1;
    while (size - at >= 5) {
        const int sender = data[at];
        const uint16_t code = tess::bytes::LoadU16(data + at + 1);
        const size_t length = tess::bytes::LoadU16(data + at + 3);
        at += 5;
        const size_t payloadSize = length < size - at ? length : size - at;
        // Exactly the bytes that arrived, so that a read past them is seen.
        std::vector<uint8_t> message(NetHeaderSize + payloadSize);
        NetMessageHeader header;
        header.code = static_cast<int16_t>(code);
        header.sender = static_cast<uint16_t>(sender);
        WriteNetHeader(message.data(), header);
        std::copy(data + at, data + at + payloadSize, message.data() + NetHeaderSize);
        at += payloadSize;
        NetDelivery delivery;
        delivery.fromNetwork = true;
        delivery.senderSlot = sender % 3;
        m.state.delivery = &delivery;
        session->HandleNetMessage(message.data(), message.size(), DispatchNetMessage);
        m.state.delivery = nullptr;
        CreatePendingObjects();
        CheckIds();
    }
    m.state.pendingUnits.clear();
    m.state.pendingObjects.clear();
    changed = WorldSignature() != fresh;
    return 0;
}
