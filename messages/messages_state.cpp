/*
 * Decides which machine's state the message layer works on: the one set as current, else a
 * program-owned one made on first use. The session, clock, sleep, wait and drop-count functions go
 * through that choice, so switching the state redirects them together. The default hooks look up
 * their entries at each call, so entries installed after a state was made still take effect.
 */
#include "messages/messages_state.h"

#include "frame/system/logs.h"
#include "messages/game_course.h"
#include "messages/game_services.h"
#include "messages/presence/player_presence.h"
#include "messages/session/net_session.h"
#include "messages/setup_links.h"
#include "messages/side_records_access.h"
#include "platform/clock/clock.h"

namespace {

int16_t SideOfPlayerIndex(int index) {
    const MessagesSetupLinks& links = GetMessagesSetupLinks();
    return links.sideOfPlayerIndex ? links.sideOfPlayerIndex(index) : -1;
}

}  // namespace

NetGameHooks DefaultNetGameHooks() {
    NetGameHooks h{};
    h.isGameSetupOpen = [] {
        const MessagesSetupLinks& links = GetMessagesSetupLinks();
        return links.isSetupOpen != nullptr && links.isSetupOpen();
    };
    h.isGameInProgress = [] { return NetBattleScreenOpen(); };
    h.sideOfPlayerIndex = [](int index) { return static_cast<int>(SideOfPlayerIndex(index)); };
    h.playerIndexOfSide = [](int side) {
        const MessagesSetupLinks& links = GetMessagesSetupLinks();
        return links.playerIndexOfSide ? static_cast<int>(links.playerIndexOfSide(side)) : -1;
    };
    h.localSide = [] {
        const MessagesSetupLinks& links = GetMessagesSetupLinks();
        // Without a local index entry, player index 0 is looked up; without the side table the
        // answer is -1.
        return static_cast<int>(
            SideOfPlayerIndex(links.localPlayerIndex ? links.localPlayerIndex() : 0));
    };
    h.isSideActive = [](int side) { return NetIsSidePresent(side); };
    h.isSideComputer = [](int side) { return NetIsSideComputerControlled(side); };
    h.onPlayerLeft = [](int slot, const char* name) { OnPlayerLeft(slot, name); };
    h.onHostMigrated = [] { OnHostMigrated(); };
    h.prepareBattle = [] {
        if (const auto prepare = GetNetGameCourse().prepareBattle) prepare();
    };
    h.dropPlayer = [](int side) {
        if (const auto drop = GetNetGameCourse().dropPlayer) drop(side);
    };
    return h;
}

MessagesState::MessagesState() : hooks(DefaultNetGameHooks()) {}

// Defined here because destroying the session needs the complete NetSession, which the header only
// declares.
MessagesState::~MessagesState() = default;

namespace {

std::unique_ptr<MessagesState>& ProgramState() {
    static std::unique_ptr<MessagesState> state = std::make_unique<MessagesState>();
    return state;
}

MessagesState* g_current = nullptr;
MachineSwitchHook g_switchHook = nullptr;

}  // namespace

MessagesState& GetMessagesState() {
    return g_current ? *g_current : *ProgramState();
}

// The hook runs after the switch, so GetMessagesState already gives the new state inside it.
// Restoring the returned pointer lets switches nest.
MessagesState* SetCurrentMessagesState(MessagesState* state) {
    MessagesState* previous = g_current;
    g_current = state;
    if (g_switchHook != nullptr) g_switchHook(state);
    return previous;
}

void SetMachineSwitchHook(MachineSwitchHook hook) {
    g_switchHook = hook;
}

// The new state is built before the old one is destroyed, and references into the old one then
// dangle. A state set as current stays current.
void ResetMessagesState() {
    ProgramState() = std::make_unique<MessagesState>();
}

NetSession* GetNetSession() {
    return GetMessagesState().session.get();
}

uint32_t NetTimeNow() {
    MessagesState& s = GetMessagesState();
    return s.clock ? s.clock->NowMs() : tess::clock::TimeGetTime();
}

void NetSleep(uint32_t ms) {
    MessagesState& s = GetMessagesState();
    if (s.clock) {
        s.clock->SleepMs(ms);
    } else {
        tess::clock::SleepMs(ms);
    }
}

void NetWaitRound() {
    MessagesState& s = GetMessagesState();
    if (s.waitHook) s.waitHook(s.waitHookContext);
}

void CountDroppedNetMessage(uint64_t NetDropCounters::*counter, int16_t code, int senderSlot,
                            const char* reason) {
    MessagesState& s = GetMessagesState();
    ++(s.drops.*counter);
    // A timed-out peer is not a refused message, so it is kept out of the per-code counts. Total()
    // omits it too: after two malformed and one disallowed message the log says 3, and a timeout
    // then logs 3 again.
    if (counter != &NetDropCounters::peersTimedOut) ++s.drops.refusedByCode[code];
    if (LogFile* log = GetMultiplayerLog()) {
        LogPrintf(*log, "Dropped message %d from slot %d: %s (%llu dropped)", code, senderSlot,
                  reason, static_cast<unsigned long long>(s.drops.Total()));
    }
}
