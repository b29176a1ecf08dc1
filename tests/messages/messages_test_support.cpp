/*
 * Runs several game machines on one thread by changing which messages state is current.
 * ScopedMessagesState makes a machine's state current, and the switch hook then finds the machine
 * in g_machines and points the battle world and set-up at its own. While one machine waits, its
 * wait hook pumps the others, so a blocking call can still get its answer. The game hooks and the
 * recording handler look up the current machine when called, which lets the same functions serve
 * every machine. A TestNetwork has to exist for this, since its constructor installs the switch
 * hook and the handler and its destructor removes them.
 */
#include "tests/messages/messages_test_support.h"

#include <cstring>

#include "ai/ai_state.h"
#include "frame/frame_state.h"
#include "map/map_state.h"
#include "platform/bytes/bytes.h"
#include "terrain/terrain_state.h"
#include "world/combat/combat_state.h"
#include "world/objects/object_pools.h"
#include "world/objects/world_object.h"
#include "world/sides/sides_state.h"
#include "world/types/type_tables_state.h"

namespace ps = platform::session;

// The header only declares this type. TestMachine can hold it there because a shared_ptr takes its
// deleter where the object is made, in GiveOwnWorld, while a unique_ptr would need the full
// definition.
struct MachineWorld {
    WorldObjectsState objects;
    std::unique_ptr<ObjectPools> pools = std::make_unique<ObjectPools>();
    MapState map;
    TerrainState terrain;
    SidesState sides;
    CombatState combat;
    // The computer players and the sector graph of the machine's battle.
    std::unique_ptr<AIState> ai = std::make_unique<AIState>();
    // Every machine loaded the same data files: its tables start as the ones current when it got
    // its world.
    std::unique_ptr<TypeTablesState> types =
        std::make_unique<TypeTablesState>(GetTypeTablesState());
};

namespace {

// These pointers do not own the machines, their network does. AddMachine enters them and the
// network's destructor takes them out before the machines are freed.
std::vector<TestMachine*> g_machines;

// A machine is recognised by the address of its state member. A state that belongs to no machine,
// such as TestNetwork::outside, gives null.
TestMachine* MachineOf(MessagesState* state) {
    for (TestMachine* m : g_machines) {
        if (&m->state == state) return m;
    }
    return nullptr;
}

// The battle world follows the machine: its own when it has one, else the program's.
void SwitchWorld(MessagesState* state) {
    TestMachine* m = state != nullptr ? MachineOf(state) : nullptr;
    // A machine that never went through GiveOwnWorld has no world, so it runs on the program's
    // shared one but still gets its own set-up below.
    MachineWorld* w = m != nullptr ? m->world.get() : nullptr;
    SetCurrentWorldObjectsState(w ? &w->objects : nullptr);
    SetCurrentObjectPools(w ? w->pools.get() : nullptr);
    SetCurrentMapState(w ? &w->map : nullptr);
    SetCurrentTerrainState(w ? &w->terrain : nullptr);
    SetCurrentSidesState(w ? &w->sides : nullptr);
    SetCurrentCombatState(w ? &w->combat : nullptr);
    SetCurrentAIState(w ? w->ai.get() : nullptr);
    SetCurrentTypeTablesState(w ? w->types.get() : nullptr);
    SetCurrentGameSetupState(m != nullptr ? m->setup.get() : nullptr);
    if (m != nullptr && !m->userRoot.empty()) GetFrameState().folders.userRoot = m->userRoot;
}

// Reads the two numbers TestPayload puts in the first eight bytes, so a message with the test code
// needs at least that much payload. The time is from the shared clock, which makes deliveries on
// different machines comparable.
void RecordTestMessage(const NetMessageHeader& header, const uint8_t* payload, size_t) {
    TestMachine* m = CurrentTestMachine();
    if (!m) return;
    Delivered d;
    d.senderSlot = header.sender;
    d.origin = tess::bytes::LoadU32(payload);
    d.serial = tess::bytes::LoadU32(payload + 4);
    d.time = m->state.clock ? m->state.clock->NowMs() : 0;
    m->delivered.push_back(d);
}

int g_pumpDepth = 0;

// Runs one network step of every machine but the current one. A machine that is itself inside
// a wait is pumped too (its own wait loop would do the same step), so that a machine waiting for
// another that waits for a third still sees them all progress, as on separate computers. The
// depth is bounded (more than the six machines a session holds) so that it cannot recurse
// without end.
void PumpOthers(void* context) {
    auto* net = static_cast<TestNetwork*>(context);
    if (g_pumpDepth >= 8) return;
    ++g_pumpDepth;
    // Taken before the loop, because each scope below changes what GetMessagesState returns.
    MessagesState* current = &GetMessagesState();
    for (auto& m : net->machines) {
        // The current machine is the one waiting and steps itself. Raw machines are left to the
        // test, and a machine whose session is gone has nothing to pump.
        if (&m->state == current || m->raw || !m->state.session) continue;
        ScopedMessagesState scope(m->state);
        PumpNetMessages(DispatchNetMessage);
    }
    --g_pumpDepth;
}

// Starts from the default hooks, so what is not replaced here keeps its normal answer. The
// replacements use the current machine without a null check and must only run while one is
// current.
NetGameHooks TestHooks() {
    NetGameHooks h = DefaultNetGameHooks();
    h.isGameSetupOpen = [] { return CurrentTestMachine()->setupOpen; };
    h.isGameInProgress = [] { return CurrentTestMachine()->gameInProgress; };
    // Player index and side are the same number in these tests, 0 to 6. Anything else gives -1.
    h.sideOfPlayerIndex = [](int index) { return index >= 0 && index < 7 ? index : -1; };
    h.playerIndexOfSide = [](int side) { return side >= 0 && side < 7 ? side : -1; };
    h.localSide = [] { return CurrentTestMachine()->localSide; };
    h.isSideActive = [](int side) {
        return side >= 0 && side < 7 && CurrentTestMachine()->sideActive[side];
    };
    h.isSideComputer = [](int side) {
        return side >= 0 && side < 7 && CurrentTestMachine()->sideComputer[side];
    };
    h.onPlayerLeft = [](int slot, const char*) {
        CurrentTestMachine()->playersLeft.push_back(slot);
    };
    h.onHostMigrated = [] { ++CurrentTestMachine()->hostMigrations; };
    h.prepareBattle = [] { ++CurrentTestMachine()->battlesPrepared; };
    h.dropPlayer = [](int side) { CurrentTestMachine()->droppedSides.push_back(side); };
    return h;
}

std::vector<SessionListEntry> g_found;
void CollectSession(const SessionListEntry& entry) {
    g_found.push_back(entry);
}

}  // namespace

void GiveOwnWorld(TestMachine& m) {
    m.world = std::make_shared<MachineWorld>();
    // If the machine is already current, no switch is coming that would install the new world, and
    // the globals would still point at the old one.
    if (CurrentTestMachine() == &m) SwitchWorld(&m.state);
}

TestMachine* CurrentTestMachine() {
    return MachineOf(&GetMessagesState());
}

std::vector<uint8_t> TestPayload(uint32_t origin, uint32_t serial) {
    std::vector<uint8_t> p(TestPayloadSize, 0);
    tess::bytes::StoreU32(p.data(), origin);
    tess::bytes::StoreU32(p.data() + 4, serial);
    return p;
}

void InstallTestHandler() {
    SetNetCodeHandler(TestCode, RecordTestMessage);
}
void RemoveTestHandler() {
    SetNetCodeHandler(TestCode, nullptr);
}

// The handler and the switch hook belong to the whole program, so two networks must not be alive
// at once: the first one destroyed would take both from the other.
TestNetwork::TestNetwork(const ps::LoopbackConditions& conditions, uint16_t sessionPort)
    : loopback(conditions), port(sessionPort) {
    InstallTestHandler();
    SetMachineSwitchHook(SwitchWorld);
}

TestNetwork::~TestNetwork() {
    // The program's own world comes back while the machines' worlds still exist, so no global
    // pointer is left on a freed one.
    SwitchWorld(nullptr);
    SetMachineSwitchHook(nullptr);
    for (auto& m : machines) {
        ScopedMessagesState current(m->state);
        // Without the hook, a session that waits while closing cannot pump machines that are
        // partly torn down.
        m->state.waitHook = nullptr;
        m->state.session.reset();
    }
    for (auto& m : machines) {
        g_machines.erase(std::remove(g_machines.begin(), g_machines.end(), m.get()),
                         g_machines.end());
    }
    machines.clear();
    RemoveTestHandler();
}

TestMachine& TestNetwork::AddMachine() {
    auto m = std::make_unique<TestMachine>();
    m->index = static_cast<int>(machines.size());
    m->state.clock = &clock;
    m->state.waitHook = PumpOthers;
    m->state.waitHookContext = this;
    m->state.hooks = TestHooks();
    m->localSide = m->index;
    // TestMachine starts with side 0 active. After this, machine 2 has side 2 active and no other.
    // The array has seven entries, so a network can hold at most seven machines.
    for (int s = 0; s < 7; ++s) m->sideActive[s] = false;
    m->sideActive[m->index] = true;
    // Has to precede the scope below, or the switch hook would not find the machine and its set-up
    // would not become current.
    g_machines.push_back(m.get());
    ps::SessionOptions options;
    options.transports = &loopback;
    options.clock = &sessionClock;
    options.sessionPort = port;
    options.broadcastAddress = ps::LoopbackAddress();
    ps::SessionGuid app;
    app.bytes[0] = 0x7E;
    app.bytes[15] = 0x55;
    {
        ScopedMessagesState current(m->state);
        CreateNetSession(app, options);
    }
    // The vector holds pointers, so the reference returned here and the entry in g_machines stay
    // valid when more machines are added.
    machines.push_back(std::move(m));
    return *machines.back();
}

void TestNetwork::On(TestMachine& m, const std::function<void()>& work) {
    ScopedMessagesState current(m.state);
    work();
}

bool TestNetwork::Host(TestMachine& m, const char* name) {
    int result = -1;
    On(m, [&] {
        NetConnectionRecord record;
        record.address = "127.0.0.1";
        m.Session().InitNetConnection(&record, 0);
        // Set after InitNetConnection, which clears the local name.
        m.Session().SetLocalPlayerName(name);
        result = m.Session().OpenNetSession("Test session", 6, DispatchNetMessage);
    });
    return result == 0 && m.Session().IsLocalPlayerCreated();
}

bool TestNetwork::Join(TestMachine& m, const char* name) {
    int result = 0;
    On(m, [&] {
        NetConnectionRecord record;
        record.address = "127.0.0.1";
        m.Session().InitNetConnection(&record, 0);
        m.Session().SetLocalPlayerName(name);
        // Entries left by an earlier join would end the search below at once with an outdated
        // session.
        g_found.clear();
        if (m.Session().EnumNetSessionsWait(CollectSession) != 0) {
            result = -2;
            return;
        }
        for (int i = 0; i < 200 && g_found.empty(); ++i) {
            NetWaitRound();
            m.Session().PumpNetMessages(DispatchNetMessage);
            NetSleep(20);
        }
        if (g_found.empty()) {
            result = -3;
            return;
        }
        result = m.Session().JoinNetSession(g_found.front().instance);
    });
    // JoinNetSession reports success as -1, unlike OpenNetSession with its 0. The values -2 and -3
    // above mean that the search did not start or found nothing.
    if (result != -1) return false;
    int joined = 0;
    // Raw machines count as joined, but their own tables are not checked because nobody pumps
    // them. With a host, a guest and a raw player, the host and the guest must each reach 3. Every
    // machine needs a session here.
    for (auto& other : machines) joined += other->state.session->IsLocalPlayerCreated() ? 1 : 0;
    return PumpUntil(
        [&] {
            for (auto& other : machines) {
                if (other->raw || !other->state.session->IsLocalPlayerCreated()) continue;
                if (other->state.session->GetNetPlayerCount() != joined) return false;
                if (other->state.session->GetLocalPlayerSlot() < 0) return false;
            }
            return true;
        },
        4000);
}

void TestNetwork::PumpAll(int rounds, uint32_t msPerRound) {
    for (int r = 0; r < rounds; ++r) {
        // With a state current that is no machine's, PumpOthers skips nobody for being current,
        // even when this is called from inside a machine's work.
        ScopedMessagesState none(outside);
        PumpOthers(this);
        clock.Advance(msPerRound);
    }
}

bool TestNetwork::PumpUntil(const std::function<bool()>& done, int maxRounds, uint32_t msPerRound) {
    for (int r = 0; r < maxRounds; ++r) {
        // Checked before pumping, so a condition that already holds costs no time. The check after
        // the loop covers the last round.
        if (done()) return true;
        PumpAll(1, msPerRound);
    }
    return done();
}

void TestNetwork::Post(TestMachine& m, uint32_t serial, uint32_t to, bool sendNow,
                       bool executeLocally) {
    const std::vector<uint8_t> payload = TestPayload(static_cast<uint32_t>(m.index), serial);
    On(m, [&] {
        m.Session().SendNetMessage(to, TestCode, payload.data(), payload.size(), DispatchNetMessage,
                                   sendNow, false, executeLocally);
    });
}

std::vector<uint8_t> RawMessage(int16_t code, uint32_t sequence, uint32_t destination,
                                size_t payloadSize, uint16_t sender) {
    std::vector<uint8_t> bytes(NetHeaderSize + payloadSize, 0);
    NetMessageHeader h;
    h.code = code;
    h.sender = sender;
    h.sequence = sequence;
    h.destination = destination;
    WriteNetHeader(bytes.data(), h);
    return bytes;
}

void SendRaw(TestMachine& from, uint32_t to, const std::vector<uint8_t>& bytes) {
    ps::Session* layer = from.Session().Layer();
    layer->Send(layer->GetLocalPlayerId(), to, 0, bytes.data(), bytes.size());
}

std::vector<RawDatagram> TakeRaw(TestMachine& m) {
    std::vector<RawDatagram> out;
    ps::Session* layer = m.Session().Layer();
    ps::ReceivedMessage msg;
    while (layer->Receive(msg) == ps::Result::Ok) {
        // Only data messages are returned. The layer's other messages are taken off its queue and
        // dropped.
        if (msg.kind != ps::MessageKind::Data) continue;
        // The bytes are copied because msg is filled anew by the next Receive.
        out.push_back(RawDatagram{msg.from, std::vector<uint8_t>(msg.data, msg.data + msg.size)});
    }
    return out;
}
