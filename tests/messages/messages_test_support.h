// Several game machines in one process, joined over the in-process loopback network.
//
// Each TestMachine has its own MessagesState (session, reliable queue, held messages, start
// synchronisation). Everything runs on the test's thread: a machine runs while it is current,
// and whenever one machine waits (for acknowledgements, a join, a free entry) the others are
// pumped, as they would run on their own computers. Time is a manual clock shared by all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/setup/setup_state.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/clock/clock.h"
#include "platform/session/session.h"

// The test message: code 290 with a 90-byte payload carrying the posting machine and a serial.
inline constexpr int16_t TestCode = 290;
inline constexpr size_t TestPayloadSize = 90;

struct Delivered {
    int senderSlot = -1;  // the slot in the receiver's table the message came from
    uint32_t origin = 0;  // the posting machine's index
    uint32_t serial = 0;
    uint32_t time = 0;  // the shared clock when it was handled
};

// A battle world of a machine's own: its world objects' state (registry, sprite manager), its
// object pools, its map (view, passability grid) and its sides. Made current with the machine.
struct MachineWorld;

struct TestMachine {
    int index = 0;
    MessagesState state;
    std::shared_ptr<MachineWorld> world;
    // The machine's pre-game set-up, current whenever the machine is.
    std::unique_ptr<GameSetupState> setup = std::make_unique<GameSetupState>();
    std::vector<Delivered> delivered;
    // Driven by the test through its session layer alone: never pumped by the network.
    bool raw = false;
    // What the session and the dispatcher told the game.
    int hostMigrations = 0;
    std::vector<int> playersLeft;
    std::vector<int> droppedSides;
    int battlesPrepared = 0;
    // The answers the game gives (side records and the player tables).
    bool sideActive[7] = {true, false, false, false, false, false, false};
    bool sideComputer[7] = {};
    int localSide = 0;
    bool setupOpen = false;
    bool gameInProgress = false;
    // When set, the user folder of the frame while the machine is current (each computer has
    // its own files).
    std::string userRoot;

    NetSession& Session() { return *state.session; }
    uint32_t Id() { return state.session->GetLocalPlayerId(); }
};

// Adapts the shared manual clock to the session layer's clock interface.
class SharedSessionClock final : public platform::session::SessionClock {
public:
    explicit SharedSessionClock(tess::clock::ManualClock& clock) : clock_(clock) {}
    uint32_t NowMs() override { return clock_.NowMs(); }

private:
    tess::clock::ManualClock& clock_;
};

class TestNetwork {
public:
    explicit TestNetwork(const platform::session::LoopbackConditions& conditions = {},
                         uint16_t sessionPort = 47610);
    ~TestNetwork();

    TestMachine& AddMachine();
    // Hosts a session on the machine; false when that failed.
    bool Host(TestMachine& m, const char* name);
    // Finds the session by enumeration and joins it; then pumps until every machine's player
    // table holds every joined machine.
    bool Join(TestMachine& m, const char* name);
    // Runs `work` with the machine current (as the machine's own program would).
    void On(TestMachine& m, const std::function<void()>& work);
    // One network step of every machine, then the clock moves on.
    void PumpAll(int rounds = 1, uint32_t msPerRound = 1);
    // Pumps until `done` holds or `maxRounds` pass; true when it held.
    bool PumpUntil(const std::function<bool()>& done, int maxRounds, uint32_t msPerRound = 5);
    // Posts the test message from a machine.
    void Post(TestMachine& m, uint32_t serial, uint32_t to = 0, bool sendNow = false,
              bool executeLocally = false);

    tess::clock::ManualClock clock{100000};
    SharedSessionClock sessionClock{clock};
    platform::session::LoopbackNetwork loopback;
    std::vector<std::unique_ptr<TestMachine>> machines;
    uint16_t port;
    // The state that is current while the test itself (no machine) pumps the network.
    MessagesState outside;
};

// The machine whose state is current, or null.
TestMachine* CurrentTestMachine();
// Gives the machine a battle world of its own, current whenever the machine is.
void GiveOwnWorld(TestMachine& m);
// Builds the test payload.
std::vector<uint8_t> TestPayload(uint32_t origin, uint32_t serial);
// Installs the recording handler of the test code (and removes it again).
void InstallTestHandler();
void RemoveTestHandler();

// A raw datagram: a header and a payload of `payloadSize` bytes (zeros unless given).
std::vector<uint8_t> RawMessage(int16_t code, uint32_t sequence, uint32_t destination,
                                size_t payloadSize, uint16_t sender = 0);
// Sends raw bytes from a machine's session layer to one player (0: all), bypassing the message
// layer.
void SendRaw(TestMachine& from, uint32_t to, const std::vector<uint8_t>& bytes);
// What arrived at a machine's session layer, taken without handing it to its message layer.
struct RawDatagram {
    uint32_t from = 0;
    std::vector<uint8_t> bytes;
};
std::vector<RawDatagram> TakeRaw(TestMachine& m);
