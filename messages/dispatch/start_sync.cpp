/*
 * Brings the machines of a network game to a common start of battle through three rounds of
 * messages. A handler sets its side's ready flag for the round and calls the next sender, which
 * posts once all sides have passed; the third round prepares the battle. Round 2 also carries the
 * retinue data of each machine's side. The flags live in the shared StartSyncState, which
 * ResetReadyFlags clears for a new start. The rest tears a network game down, which happens only
 * while the wait is on, and handles the host's statistics and the per-side map counters.
 */
#include "messages/dispatch/start_sync.h"

#include <cstring>

#include "frame/settings/rankings.h"
#include "graphics/sprites/animation_set.h"
#include "messages/dispatch/battle_map_release.h"
#include "messages/dispatch/start_sync_services.h"
#include "messages/front_end_links.h"
#include "messages/game_services.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "messages/side_records_access.h"
#include "platform/bytes/bytes.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::LoadU16;

namespace {

constexpr int WaitWindow = 279;
constexpr int WaitPicture = 572;
constexpr int BlackoutPicture = 486;
constexpr int TearDownWindow = 168;
constexpr int TearDownText = 20100;
constexpr int NameControl = 12007;
constexpr int LoadingBarControl = 21029;
constexpr int ReadyMarkControl = 21343;
// A picture offset, not a state: used as both x and y it moves a control's picture out of view,
// and 0, 0 brings the ready mark back.
constexpr int Hidden = 4000;

StartSyncState& Sync() {
    return GetMessagesState().startSync;
}

uint16_t PlayerLoadingPercent(int side) {
    const MessagesFrontEndLinks& links = GetMessagesFrontEndLinks();
    return links.playerLoadingPercent ? links.playerLoadingPercent(side) : 0;
}

// Rounds count from 0 here, so round 0 belongs to NetCodeStartRound1. Sides without a player count
// too, which is why BeginStartSync has to set their flags.
bool AllPassed(int round) {
    for (int side = 0; side < NetStartSides; ++side) {
        if (!Sync().ready[round][side]) return false;
    }
    return true;
}

// Goes to everyone and also runs here, so this machine's own flag is set by the same handler as
// the others'. That handler may post the next round before this call returns; when no other side
// has a player, all three rounds can run nested down to prepareBattle.
void PostStartRound(int16_t code, const void* data, size_t size) {
    SendNetMessage(0, code, data, size, DispatchNetMessage, false, false, true);
}

int AcceptEveryEvent(int, int) {
    return 1;
}

void SetBlackout(bool on) {
    if (Display* display = GetDisplay()) display->SetBlackout(on ? 1 : 0);
}

// The interface's window calls; nothing while none is installed.
void OpenWaitWindow(int window, int x, int y, int depth, int (*onEvent)(int event, int control)) {
    if (const auto open = GetNetWaitWindows().openWindow) open(window, x, y, depth, onEvent);
}
void CloseWaitWindow(int window) {
    if (const auto close = GetNetWaitWindows().closeWindow) close(window);
}
void SetWaitControlText(int window, int control, int index, const char* text) {
    if (const auto set = GetNetWaitWindows().setControlText) set(window, control, index, text);
}
void SetWaitPictureOffset(int window, int control, int index, int x, int y) {
    if (const auto set = GetNetWaitWindows().setControlPictureOffset) {
        set(window, control, index, x, y);
    }
}
void SetWaitControlState(int window, int control, int state) {
    if (const auto set = GetNetWaitWindows().setControlState) set(window, control, state);
}

// One step of the tear-down served above; nothing while none is installed.
void RunStep(void (*step)()) {
    if (step != nullptr) step();
}

}  // namespace

// `ready` and `posted` have to be cleared together: with `posted` left set, rounds 2 and 3 would
// not be sent again and the next start would never complete. The waiting flag is not touched.
void ResetReadyFlags() {
    StartSyncState& s = Sync();
    std::memset(s.ready, 0, sizeof s.ready);
    std::memset(s.posted, 0, sizeof s.posted);
    s.tearDownRequested = 0;
    ResetSideMapCounters();
}

void ResetSideMapCounters() {
    for (SideMapCounter& c : Sync().mapCounters) c = SideMapCounter{};
}

bool IsWaitingForPlayers() {
    return Sync().waiting != 0;
}

void ShowWaitForPlayers() {
    if (Display* display = GetDisplay()) display->EnsurePictureLoaded(WaitPicture);
    SetSystemKeysEnabled(0);
    if (Sync().tearDownRequested) {
        // The tear-down waits for the wait to begin: it begins now.
        Sync().waiting = 1;
        TearDownNetworkGame();
        return;
    }
    // Must be set before BeginStartSync, whose post can run through to FinishStartSync, which does
    // nothing unless this machine waits. The window has to be open by then too, since
    // BeginStartSync fills in its controls.
    Sync().waiting = 1;
    OpenWaitWindow(WaitWindow, 0, 0, 0, AcceptEveryEvent);
    SetBlackout(false);
    BeginStartSync();
}

void CloseWaitForPlayers() {
    CloseWaitWindow(WaitWindow);
    if (Display* display = GetDisplay()) display->UnloadPicture(WaitPicture);
    Sync().waiting = 0;
}

void BeginStartSync() {
    MessagesState& state = GetMessagesState();
    NetSession* session = state.session.get();
    for (int side = 0; side < NetStartSides; ++side) {
        const bool active = state.hooks.isSideActive(side);
        if (!active || state.hooks.isSideComputer(side)) {
            // Nobody sends messages for a closed or computer side, so it passes all three rounds
            // in advance.
            for (auto& round : Sync().ready) round[side] = 1;
            SetWaitControlText(WaitWindow, NameControl, side, "");
            SetWaitPictureOffset(WaitWindow, LoadingBarControl, side, Hidden, Hidden);
            SetWaitPictureOffset(WaitWindow, ReadyMarkControl, side, Hidden, Hidden);
            continue;
        }
        const int index = state.hooks.playerIndexOfSide(side);
        const char* name = "";
        if (session && index >= 0 && index < session->GetNetPlayerCount() &&
            index < NetMaxPlayers) {
            name = session->GetPlayerEntry(index).name;
        }
        SetWaitControlText(WaitWindow, NameControl, side, name);
        // The bar is drawn by shifting its picture: a value of 40 gives an x offset of 1000.
        SetWaitPictureOffset(WaitWindow, LoadingBarControl, side, PlayerLoadingPercent(side) * 25,
                             0);
        // A player's round-1 message may have arrived before this window opened; its flag is kept,
        // so the mark shows at once.
        if (Sync().ready[0][side]) {
            SetWaitPictureOffset(WaitWindow, ReadyMarkControl, side, 0, 0);
        } else {
            SetWaitPictureOffset(WaitWindow, ReadyMarkControl, side, Hidden, Hidden);
        }
    }
    ByteWriter w;
    w.U16(1);
    w.U16(static_cast<uint16_t>(state.hooks.localSide()));
    PostStartRound(NetCodeStartRound1, w.Buffer().data(), w.Size());
}

// The round handlers index the ready flags by the side at byte 2 without a bound of their own, so
// this has to pass first. The side is read unsigned: 0xFFFF is 65535 and fails.
bool CheckStartRoundPayload(const uint8_t* payload, size_t size) {
    return size >= 4 && LoadU16(payload + 2) < NetStartSides;
}

void HandleStartRound1(const NetMessageHeader&, const uint8_t* payload, size_t) {
    const int side = LoadU16(payload + 2);
    Sync().ready[0][side] = 1;
    SetWaitPictureOffset(WaitWindow, ReadyMarkControl, side, 0, 0);
    SendStartRound2();
}

void SendStartRound2() {
    StartSyncState& s = Sync();
    // Each machine sends its round-2 message once per start, however often round 1 completes.
    if (!AllPassed(0) || s.posted[0]) return;
    // `posted` is one behind the round numbers: entry 0 guards round 2 and entry 1 guards round 3.
    // It is set before the post because the post runs handlers before it returns.
    s.posted[0] = 1;
    RetinueSyncData data;
    if (const auto local = GetNetRetinueExchange().localData) local(data.itemSlots, data.values);
    ByteWriter w;
    w.U16(1);
    w.U16(static_cast<uint16_t>(GetMessagesState().hooks.localSide()));
    // HandleStartRound2 reads the fields in this same order, the slots as raw bytes and the values
    // as 32-bit words, so the two must change together.
    w.Bytes(data.itemSlots, sizeof data.itemSlots);
    for (uint32_t v : data.values) w.U32(v);
    PostStartRound(NetCodeStartRound2, w.Buffer().data(), w.Size());
}

void HandleStartRound2(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    ByteReader r(payload, size, "message 5001");
    r.U16("one");
    const int side = r.U16("player");
    RetinueSyncData data;
    r.Bytes(data.itemSlots, sizeof data.itemSlots, "item slots");
    for (uint32_t& v : data.values) v = r.U32("value");
    // A payload that ends early neither sets the flag nor stores anything.
    if (!r.Ok()) return;
    Sync().ready[1][side] = 1;
    // Stored before SendStartRound3, so when this message completes the round, its data is in
    // place before round 3 goes out and the battle may be prepared.
    if (const auto store = GetNetRetinueExchange().setSideData) {
        store(side, data.itemSlots, data.values);
    }
    SendStartRound3();
}

void SendStartRound3() {
    StartSyncState& s = Sync();
    if (!AllPassed(1) || s.posted[1]) return;
    s.posted[1] = 1;
    ByteWriter w;
    w.U16(1);
    w.U16(static_cast<uint16_t>(GetMessagesState().hooks.localSide()));
    PostStartRound(NetCodeStartRound3, w.Buffer().data(), w.Size());
}

void HandleStartRound3(const NetMessageHeader&, const uint8_t* payload, size_t) {
    const int side = LoadU16(payload + 2);
    Sync().ready[2][side] = 1;
    FinishStartSync();
}

void FinishStartSync() {
    // The battle is prepared once: only while this machine still waits for the others.
    if (!AllPassed(2) || !Sync().waiting) return;
    if (Display* display = GetDisplay()) {
        display->SetMouseCursor(1);
        display->FadeScreen(6, 1);
        display->SetBlackoutPicture(BlackoutPicture);
    }
    SetBlackout(true);
    // Clears the waiting flag before the battle is prepared, so a round-3 message handled during
    // or after the preparation stops at the test above.
    CloseWaitForPlayers();
    GetMessagesState().hooks.prepareBattle();
}

// Counts a side as having passed every round without its messages, for a slot used directly as the
// side index. Each flag that was still clear triggers the same step as its message would, in round
// order, so a start held up by this side alone goes on.
void SetPlayerReady(int slot) {
    if (slot < 0 || slot >= NetStartSides) return;
    StartSyncState& s = Sync();
    if (!s.ready[0][slot]) {
        s.ready[0][slot] = 1;
        SendStartRound2();
    }
    if (!s.ready[1][slot]) {
        s.ready[1][slot] = 1;
        SendStartRound3();
    }
    if (!s.ready[2][slot]) {
        s.ready[2][slot] = 1;
        FinishStartSync();
    }
}

// --- tear-down ---

void TearDownNetworkGame() {
    StartSyncState& s = Sync();
    // A battle whose outcome is already shown ends through its outcome box.
    if (const auto dismiss = GetNetGameTearDown().dismissOutcomeBox; dismiss && dismiss()) return;
    // Noted before the test below: when this machine is not waiting, nothing is released yet, and
    // ShowWaitForPlayers calls back here once the wait begins.
    s.tearDownRequested = 1;
    if (!s.waiting) return;
    if (NetSession* session = GetNetSession()) {
        session->CloseNetSessionQuick();
        session->CloseNetSession();
    }
    // The battle world, each object through its own release operation, then deleted.
    const BattleMapRelease& map = GetBattleMapRelease();
    const NetGameTearDown& steps = GetNetGameTearDown();
    map.freeMinimapPictures();
    RunStep(steps.leaveBattleScreen);
    RunStep(steps.freeSectorGraph);
    // Runs while the grid and the object registry both still exist; they are discarded further
    // down.
    map.clearGridOccupants();
    Display* display = GetDisplay();
    // Only a screen at least 1024 wide is switched to 800 by 600; a narrower one keeps its mode.
    if (display && display->GetScreenWidth() >= 1024)
        display->SetDisplayState(255, 255, 800, 600, 16);
    RunStep(steps.freeControlPanel);
    map.discardView();
    RunStep(steps.freeAIManager);
    RunStep(steps.freeScenarioEvents);
    map.freeMapEffects();
    RunStep(steps.discardObjectRegistry);
    RunStep(steps.discardSpriteManager);
    DiscardAnimationManager();
    map.freeFogOfWar();
    map.discardGrid();
    NetSleep(200);
    FreeGameSounds();
    if (display) {
        display->SetPresentRect(-1, -1, -1, -1);
        display->SetSoftwareCursor(0);
    }
    OpenWaitWindow(TearDownWindow, 100, 150, TearDownText, OnTearDownMessageEvent);
    SetWaitControlState(TearDownWindow, 1, 1);
    SetBlackout(false);
    s.tearDownWindowOpen = 1;
    // Carried out: the next game, single play too, starts afresh.
    s.tearDownRequested = 0;
}

// Only event 2 on control 1 finishes the tear-down; other events are answered with 1 and change
// nothing.
int OnTearDownMessageEvent(int event, int control) {
    if (event != 2 || control != 1) return 1;
    PlayClickSound();
    CloseWaitWindow(TearDownWindow);
    Sync().tearDownWindowOpen = 0;
    if (Display* display = GetDisplay()) display->FadeScreen(6, 1);
    // The waiting flag stayed set through the tear-down; this clears it and unloads the wait
    // picture before the main menu returns.
    CloseWaitForPlayers();
    if (GetMessagesFrontEndLinks().returnToMainMenu) GetMessagesFrontEndLinks().returnToMainMenu();
    return 1;
}

// --- host counters ---

void BroadcastPlayerStats() {
    // Only the host of an online session sends, and the message does not run here, because the
    // host's own counters are its source.
    NetSession* session = GetNetSession();
    if (!session || session->IsOffline() || !session->IsHosting()) return;
    ByteWriter w;
    // The counters go out counter by counter, with the sides inside each; HandlePlayerStats relies
    // on that order.
    for (int counter = 0; counter < NetStatCounters; ++counter) {
        for (int side = 0; side < NetStartSides; ++side) {
            w.U16(NetStatCounter(side, counter));
        }
    }
    const MapCountdown& countdown = GetMapCountdown();
    w.U8(countdown.running() ? 1 : 0);
    w.U32(countdown.duration());
    w.U32(countdown.elapsed());
    SendNetMessage(0, NetCodePlayerStats, w.Buffer().data(), w.Size(), DispatchNetMessage, false,
                   false, false);
}

void HandlePlayerStats(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    NetSession* session = GetNetSession();
    if (session && session->IsHosting()) return;
    ByteReader r(payload, size, "message 533");
    // Everything is read into locals first, so a payload that ends early changes no counter.
    uint16_t counters[NetStatCounters][NetStartSides];
    for (auto& row : counters) {
        for (uint16_t& v : row) v = r.U16("counter");
    }
    const uint8_t running = r.U8("countdown running");
    const uint32_t duration = r.U32("countdown duration");
    const uint32_t elapsed = r.U32("countdown elapsed");
    if (!r.Ok()) return;
    if (const auto setCounter = GetNetSideRecords().setStatCounter) {
        for (int counter = 0; counter < NetStatCounters; ++counter) {
            for (int side = 0; side < NetStartSides; ++side) {
                setCounter(side, counter, counters[counter][side]);
            }
        }
    }
    const MapCountdown& countdown = GetMapCountdown();
    // Corrects a countdown only when it runs on both machines; it neither starts nor stops one.
    if (countdown.running() && running) {
        countdown.setElapsed(elapsed);
        countdown.setDuration(duration);
    }
}

bool CheckSideCounterPayload(const uint8_t* payload, size_t size) {
    if (size < NetSideCounterSize) return false;
    // Both fields are read signed, so a side of 0xFFFF is -1 and fails. HandleSideCounter indexes
    // mapCounters by the side without testing its range again.
    const int side = static_cast<int16_t>(LoadU16(payload));
    const int operation = static_cast<int16_t>(LoadU16(payload + 2));
    return side >= 0 && side < NetCounterSides && operation >= 0 && operation <= 3;
}

void HandleSideCounter(const NetMessageHeader&, const uint8_t* payload, size_t) {
    const int side = static_cast<int16_t>(LoadU16(payload));
    const int operation = static_cast<int16_t>(LoadU16(payload + 2));
    const int16_t value = static_cast<int16_t>(LoadU16(payload + 4));
    if (!GetMessagesState().hooks.isSideActive(side)) return;
    SideMapCounter& c = Sync().mapCounters[side];
    switch (operation) {
        case 0:
            c.shown = 0;
            break;
        case 1:
            c.shown = 1;
            break;
        case 2:
            // The value is a signed change: 0xFFFD is -3, so a counter of 10 becomes 7. The sum is
            // cut to 16 bits and wraps past either end. Showing and hiding leave the value alone.
            c.value = static_cast<uint16_t>(c.value + value);
            break;
        case 3:
            c.value = static_cast<uint16_t>(value);
            break;
        default:
            break;
    }
}

// For a valid side the reference is to the live counter, so it follows later messages; any other
// side gets a shared default one.
const SideMapCounter& GetSideMapCounter(int side) {
    static const SideMapCounter none{};
    if (side < 0 || side >= NetCounterSides) return none;
    return Sync().mapCounters[side];
}

void SetSideMapCounter(int side, const SideMapCounter& counter) {
    if (side >= 0 && side < NetCounterSides) Sync().mapCounters[side] = counter;
}

// The value is kept, so showing the counter again brings back the same number.
void HideSideMapCounter(int side) {
    if (side >= 0 && side < NetCounterSides) Sync().mapCounters[side].shown = 0;
}
