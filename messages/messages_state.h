// The state of the game message layer of one machine, gathered in one place.
//
// Everything the message layer keeps for the whole run (the network session, the reliable queue,
// held messages, the start synchronisation, the posting counter) lives in one MessagesState.
// The program uses one; a test can make several and switch between them (SetCurrentMessagesState)
// to run several machines in one process.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "messages/dispatch/start_sync.h"
#include "messages/session/held_messages.h"
#include "messages/session/reliable_queue.h"

namespace tess::clock {
class Clock;
}

class NetSession;

// What the message layer asks of the rest of the game. Each machine has its own copy; they
// default to the game's operations, and tests replace them to play a set-up or a battle.
struct NetGameHooks {
    // The pre-game set-up screen is open (front end).
    bool (*isGameSetupOpen)();
    // A battle is being played: the battle screen is open (battle screen).
    bool (*isGameInProgress)();
    // The side played by a session player index, -1 when none (front end's index tables).
    int (*sideOfPlayerIndex)(int index);
    // The session player index that plays a side, -1 when none.
    int (*playerIndexOfSide)(int side);
    // The side of this machine's player, -1 when none.
    int (*localSide)();
    // A side takes part in the game / is played by the computer (side records).
    bool (*isSideActive)(int side);
    bool (*isSideComputer)(int side);
    // The session tells the game that a player left (slot and name) or that this machine became
    // the host.
    void (*onPlayerLeft)(int slot, const char* name);
    void (*onHostMigrated)();
    // The battle starts once every machine is ready; a side is dropped from a game not yet begun.
    void (*prepareBattle)();
    void (*dropPlayer)(int side);
};
NetGameHooks DefaultNetGameHooks();

// Messages refused on arrival, by reason; each is also written to the multiplayer log.
struct NetDropCounters {
    uint64_t malformed = 0;      // wrong length, bad count or index, bad batch
    uint64_t unknownSender = 0;  // the transport's sender is not in the player table
    uint64_t notAllowed = 0;     // the sender may not send that code
    uint64_t peersTimedOut = 0;  // peers treated as gone after not acknowledging
    // The messages refused on arrival or by their handler (all but timed-out peers), by code.
    std::map<int16_t, uint64_t> refusedByCode;
    uint64_t Total() const { return malformed + unknownSender + notAllowed; }
    uint64_t Refused(int16_t code) const {
        const auto it = refusedByCode.find(code);
        return it == refusedByCode.end() ? 0 : it->second;
    }
};

// Where the message being handled came from. Messages posted here carry no delivery; messages
// received from other machines carry the slot the transport names as their sender.
struct NetDelivery {
    bool fromNetwork = false;
    // Already checked on arrival (a held message being replayed).
    bool checked = false;
    // Handed on by the replay of held messages: it is not held again.
    bool replayed = false;
    int senderSlot = -1;
};

struct MessagesState {
    MessagesState();
    ~MessagesState();
    MessagesState(const MessagesState&) = delete;
    MessagesState& operator=(const MessagesState&) = delete;

    // The one network session (made by the start-up, remade on every return to the menu).
    std::unique_ptr<NetSession> session;
    ReliableQueue reliable;
    HeldMessageState held;
    StartSyncState startSync;
    // How many SendNetMessage calls are running, one inside another.
    int16_t sendNesting = 0;
    // Set while the battle screen is active: small messages are batched.
    uint8_t batchingEnabled = 0;
    // The earliest time of the next batch flush (0: none yet).
    uint32_t nextFlushTime = 0;
    NetGameHooks hooks;
    NetDropCounters drops;
    // Creation records (253 / 271 payloads) with their ids, waiting for the next update pass;
    // in arrival order, created newest first.
    std::vector<std::array<uint8_t, 137>> pendingUnits;
    std::vector<std::array<uint8_t, 136>> pendingObjects;
    // The battle-start handshake: one flag per session player index, and set once the battle
    // has started.
    uint8_t playerSyncFlags[8] = {};
    uint8_t battleStarted = 0;
    // The local side's game has ended (lost or won).
    uint8_t localGameOver = 0;
    // Per side, the four amounts (gold, metal, crystal, stone) its latest spending (510) took
    // that no priced request has used yet.
    int16_t paid[8][4] = {};
    // What the host took of other machines' creation requests: per object that backs one (a
    // building that trains, a fallen unit, a shooter) the game time of the last and how many it
    // gave; and the combine members it took off the map (side, cell x, cell y), each the
    // quarter of one merged unit.
    struct CreationSource {
        uint32_t time = 0;
        int count = 0;
    };
    std::map<int32_t, CreationSource> creationSources;
    std::vector<std::array<int, 3>> combineMembersTaken;
    // The questions of event dialogs (459 asking for an answer) that a player may still answer
    // with 460: its side, the event, the action slot, and whether the host asked it.
    std::vector<std::array<int32_t, 4>> eventQuestions;
    const NetDelivery* delivery = nullptr;
    // The clock for times and sleeps; null: the process clock.
    tess::clock::Clock* clock = nullptr;
    // A peer that leaves a message unacknowledged this long, while this machine waits for it,
    // is treated as gone.
    uint32_t peerTimeoutMs = 15000;
    // Called once per round of every waiting loop (acknowledgements, free entries, opening,
    // joining, enumerating, draining): lets a test run the other machines of the process.
    void (*waitHook)(void* context) = nullptr;
    void* waitHookContext = nullptr;
};

// The current machine's state: the one set by SetCurrentMessagesState, else the program's own.
MessagesState& GetMessagesState();
// Makes `state` the current machine (null: the program's own state). Returns the previous one.
MessagesState* SetCurrentMessagesState(MessagesState* state);
// Replaces the program's own state with a fresh one.
void ResetMessagesState();
// Called whenever another machine becomes current (null: the program's own), so that the states
// of other subsystems can follow the message layer's (tests running several machines).
using MachineSwitchHook = void (*)(MessagesState* current);
void SetMachineSwitchHook(MachineSwitchHook hook);

// Makes a machine current for a scope.
class ScopedMessagesState {
public:
    explicit ScopedMessagesState(MessagesState& state)
        : previous_(SetCurrentMessagesState(&state)) {}
    ~ScopedMessagesState() { SetCurrentMessagesState(previous_); }
    ScopedMessagesState(const ScopedMessagesState&) = delete;
    ScopedMessagesState& operator=(const ScopedMessagesState&) = delete;

private:
    MessagesState* previous_;
};

// The current machine's session, or null when there is none.
NetSession* GetNetSession();
// Milliseconds of the machine's clock (timeGetTime), and a sleep on it.
uint32_t NetTimeNow();
void NetSleep(uint32_t ms);
// One round of a waiting loop: runs the wait hook.
void NetWaitRound();
// Counts a refused message and writes it to the multiplayer log.
void CountDroppedNetMessage(uint64_t NetDropCounters::*counter, int16_t code, int senderSlot,
                            const char* reason);
