#include "messages/presence/player_presence.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/start_sync.h"
#include "messages/game_course.h"
#include "messages/messages_state.h"
#include "messages/online_poll_link.h"
#include "messages/presence/presence_services.h"
#include "messages/screen_messages.h"
#include "messages/session/net_session.h"
#include "messages/setup_links.h"
#include "messages/side_records_access.h"
#include "platform/bytes/bytes.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

constexpr int PlayerSides = 6;
constexpr int TextPlayerLeft = 237;

MessagesState& State() {
    return GetMessagesState();
}

int LocalIndex() {
    NetSession* session = GetNetSession();
    return session ? session->GetLocalPlayerSlot() : -1;
}

bool SessionClosedToNewPlayers() {
    NetSession* session = GetNetSession();
    return session != nullptr && session->AreNewPlayersDisabled();
}

// The departed side goes on as a computer side; the host creates its computer player.
void SideToComputer(int side) {
    if (!NetIsValidSide(side)) return;
    const NetSideRecords& sides = GetNetSideRecords();
    if (sides.setSideComputerControlled != nullptr) sides.setSideComputerControlled(side, true);
    if (sides.setSideAILevel != nullptr) sides.setSideAILevel(side, 3);
    if (IsNetHost()) {
        if (const auto create = GetNetComputerPlayers().createForSide) create(side);
    }
}

void ReleaseSideObjects(int side) {
    if (const auto release = GetNetPresenceWorld().releaseSideObjects) release(side);
}

void ResetUnitSyncStamps() {
    if (const auto reset = GetNetPresenceWorld().resetSyncStamps) reset();
}

// The main message's box with its text at the left, low in the view: beside the battle's
// outcome box, which a departure often brings at once.
constexpr int PlayerLeftPlacement = 1;

void ShowPlayerLeft(const char* name, int side) {
    char format[256];
    GetString(TextPlayerLeft, format, sizeof format);
    const std::string text = FormatText(format, {TextArg(name != nullptr ? name : "")});
    const ScreenMessages& screen = GetScreenMessages();
    screen.setText(text.c_str(), -1);
    screen.show(PlayerLeftPlacement, 4, NetSideColour(static_cast<int16_t>(side)), -1);
}

bool AllSyncFlagsSet() {
    NetSession* session = GetNetSession();
    const int count = session ? std::min(session->GetNetPlayerCount(), 8) : 1;
    for (int i = 0; i < count; ++i) {
        if (!State().playerSyncFlags[i]) return false;
    }
    return true;
}

void PostBattleStart() {
    const uint8_t zero = 0;
    SendNetMessage(0, NetCodeBattleStart, &zero, 1, DispatchNetMessage, false, false, true);
}

}  // namespace

void OnPlayerLeft(int index, const char* name) {
    MessagesState& state = State();
    if (state.hooks.isGameSetupOpen()) {
        if (GetMessagesSetupLinks().playerLeftSetup)
            GetMessagesSetupLinks().playerLeftSetup(index, name);
        return;
    }
    const int side = state.hooks.sideOfPlayerIndex(index);
    const bool inGame = state.hooks.isGameInProgress();
    // Only this machine's own session says who left: a ranked match then counts the leaver as a
    // player who is no longer in it, though the computer plays on for his side.
    if (side >= 0 && side < PlayerSides) SetOnlineMatchPlayerActive(side, false);
    if ((!inGame || IsWaitingForPlayers() || NetHeroScreenOpen()) && index == 0) {
        TearDownNetworkGame();
        return;
    }
    const bool closed = SessionClosedToNewPlayers();
    if (closed && side >= 0) ShowPlayerLeft(name, side);
    if (side >= 0 && side < PlayerSides) {
        if (!NetIsSideOut(side)) {
            SideToComputer(side);
        } else if (IsNetHost()) {
            ReleaseSideObjects(side);
        }
    }
    if (closed) {
        if (GetMessagesSetupLinks().compactPlayerIndexTables)
            GetMessagesSetupLinks().compactPlayerIndexTables(index);
        // The machine the session already names as the next host releases a side that was out
        // before it has taken over.
        NetSession* session = GetNetSession();
        if (session && !session->IsHosting() && session->GetHostSlot() == LocalIndex() &&
            side >= 0 && side < PlayerSides && NetIsSideOut(side)) {
            ReleaseSideObjects(side);
        }
    }
    if (!inGame && side >= 0) state.hooks.dropPlayer(side);
    // Nobody waits for a player who is gone.
    if (IsWaitingForPlayers() && side >= 0) SetPlayerReady(side);
    AdjustStartHandshake(index);
}

void OnHostMigrated() {
    MessagesState& state = State();
    if (state.hooks.isGameSetupOpen()) {
        SendNetMessage(0, NetCodeHostChanged, nullptr, 0, DispatchNetMessage, false, false, false);
        return;
    }
    if (!state.hooks.isGameInProgress()) return;
    // After the local game ended only the outcome box is left: it is told of the new host and
    // nothing of the battle is taken over.
    if (state.localGameOver) {
        if (const auto notice = GetNetPresenceDialogs().hostChangedAfterGame) notice();
        return;
    }
    ResetUnitSyncStamps();
    if (const auto recount = GetNetPresenceWorld().recountNextIds) recount();
    if (const auto recreate = GetNetComputerPlayers().recreateAll) recreate();
}

void HandlePlayerSlotToComputer(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 4) return;
    const int side = State().hooks.sideOfPlayerIndex(static_cast<int>(LoadU32(payload)));
    if (side >= 0 && side < PlayerSides) SideToComputer(side);
}

void HandleHostChanged(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    MessagesState& state = State();
    const int newHost = size >= 4 ? static_cast<int>(LoadU32(payload)) : -1;
    const bool becameHost = newHost >= 0 && newHost == LocalIndex();
    if (newHost >= 0 && GetMessagesSetupLinks().movePlayerIndexSide)
        GetMessagesSetupLinks().movePlayerIndexSide(0, newHost);
    ResetUnitSyncStamps();
    if (!becameHost) return;
    // Sides whose player is gone, and that no computer plays on, leave the map: their units are
    // removed and their buildings pass to the neutral side.
    for (int side = 0; side < PlayerSides; ++side) {
        const bool gone = !state.hooks.isSideActive(side) || NetIsSideOut(side);
        if (!gone || state.hooks.isSideComputer(side)) continue;
        const auto hasObjects = GetNetPresenceWorld().sideHasObjects;
        if (hasObjects != nullptr && hasObjects(side)) ReleaseSideObjects(side);
    }
}

void ClearPlayerSyncFlags() {
    std::memset(State().playerSyncFlags, 0, sizeof State().playerSyncFlags);
    State().battleStarted = 0;
    // A new game's events ask their own questions.
    State().eventQuestions.clear();
}

void SetPlayerSyncFlag(int index) {
    if (index >= 0 && index < 8) State().playerSyncFlags[index] = 1;
}

bool HasBattleStarted() {
    return State().battleStarted != 0;
}

void HandlePlayerReady(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 2) return;
    const int index = LoadU16(payload);
    if (index >= 8) return;
    State().playerSyncFlags[index] = 1;
    if (AllSyncFlagsSet() && IsNetHost() && !State().battleStarted) PostBattleStart();
}

void HandleBattleStart(const NetMessageHeader&, const uint8_t*, size_t) {
    if (State().battleStarted) return;
    State().battleStarted = 1;
    if (const auto started = GetNetGameCourse().battleStarted) started();
}

void AdjustStartHandshake(int index) {
    MessagesState& state = State();
    if (state.battleStarted || index < 0 || index >= 8) return;
    for (int i = index; i < 7; ++i) state.playerSyncFlags[i] = state.playerSyncFlags[i + 1];
    state.playerSyncFlags[7] = 0;
    if (AllSyncFlagsSet() && (IsNetHost() || LocalIndex() == 0)) PostBattleStart();
}
