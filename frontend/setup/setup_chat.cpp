/*
 * Handles the set-up messages for chat, departures and the busy notice, all working on the one
 * shared GameSetupState. When a player leaves, the slot holders are renumbered first, then the
 * host asks every machine which slot it holds; the last answer opens a person's slot that nobody
 * claimed. Busy messages raise and lower a shared count, and the page stays disabled until that
 * count is back to zero. Messages sent with local execution also run here, so the host answers its
 * own request through the same handlers as the others.
 */
#include "frontend/setup/setup_chat.h"

#include <algorithm>

#include "audio/sound/sound_sets.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frontend/setup/admission.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/scenario_choice.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/computer_heroes.h"

namespace {

constexpr int32_t WaitForScenarioWindow = 286;
constexpr int32_t HeroInfoWindow = 296;
constexpr int32_t ChatArrowCursor = 1;
constexpr int32_t ChatWaitCursor = 5;
// A chat line is shortened until it fits its label in the chat font.
constexpr int32_t ChatLineFont = 2;
constexpr int32_t ChatLineWidth = 326;

void SetChatCursor(int32_t cursor) {
    if (Display* d = GetDisplay()) d->SetMouseCursor(cursor);
}

// Drops the line's last characters until it is narrower than its label.
void FitChatLine(std::string& line) {
    Display* d = GetDisplay();
    if (!d) return;
    // A width equal to ChatLineWidth is still too wide, so the loop stops at 325 at most, or at an
    // empty line.
    while (!line.empty() && d->GetTextWidth(ChatLineFont, line.c_str()) >= ChatLineWidth)
        line.pop_back();
}

InterfaceSystem* Ui() {
    return GetInterfaceSystem();
}

// Called once busyCount has reached zero. The page is enabled again before the host redraws the
// slot panels and turns to the pending joins.
void CloseBusyNotices() {
    GameSetupState& s = GetGameSetupState();
    if (InterfaceSystem* ui = Ui()) {
        for (int32_t w : {BusyNoticeWindow, WaitForScenarioWindow, JoiningWindow, HeroInfoWindow}) {
            ui->CloseWindow(w);
        }
    }
    SetChatCursor(ChatArrowCursor);
    s.pageEnabled = 1;
    if (IsSetupHost()) {
        RefreshAllSlotPanels();
        AdmitPendingJoins();
    }
}

// The person's slot the machine at a session slot holds, -1 none.
int32_t HeldSlotOf(int sessionSlot) {
    const GameSetupState& s = GetGameSetupState();
    for (int i = 0; i < SetupSlotCount; ++i) {
        // The kind is tested as well as the owner, so an owner number left in a slot that is not a
        // person's does not count as held.
        if (s.slotKind[i] == SlotHuman && s.slots[i].owner == sessionSlot) return i;
    }
    return -1;
}

}  // namespace

// Redraws all chat labels from the history, where index 0 is the newest line. The order is
// reversed on screen: the newest line goes to the last label and the oldest to label 0. With the
// set-up window closed nothing is drawn, and the history keeps its lines for a later call.
void ShowChatLines() {
    InterfaceSystem* ui = Ui();
    if (!ui || !ui->IsWindowOpen(SetupWindowId)) return;
    PlayClickSound();
    GameSetupState& s = GetGameSetupState();
    // The shortened text replaces the stored line, so what was cut is gone from the history too.
    for (std::string& line : s.chat) FitChatLine(line);
    for (int i = 0; i < SetupChatLines; ++i) {
        ui->SetControlText(SetupWindowId, ChatLabel, i, s.chat[SetupChatLines - 1 - i].c_str());
    }
}

void OnChatLine(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    SetupChatLine line;
    if (!ReadSetupChatLine(payload, size, line)) return;
    GameSetupState& s = GetGameSetupState();
    // The high byte of the flags hides a line from the host, and a low byte of 1 limits it to
    // machines whose own slot is ready. Flags 256 therefore show everywhere but on the host, and
    // flags 257 only on ready machines other than the host.
    if (line.flags > 255 && IsSetupHost()) return;
    if ((line.flags & 0xFF) == 1 &&
        (s.localSetupSlot < 0 || s.slots[s.localSetupSlot].ready == 0)) {
        return;
    }
    std::string text = line.text;
    if (text.size() > SetupChatLineMax) text.resize(SetupChatLineMax);
    // Runs from the oldest entry down, so each line is copied before it is overwritten; running
    // upwards would spread chat[0] over the whole history.
    for (int i = SetupChatLines - 1; i > 0; --i) s.chat[i] = s.chat[i - 1];
    s.chat[0] = text;
    ++s.chatReceived;
    ShowChatLines();
}

// Also called directly by GameSetupPlayerLeft with a null payload, so it must not read the
// payload. It does nothing on the host or when no set-up is open.
void OnHostLeft(const NetMessageHeader&, const uint8_t*, size_t) {
    GameSetupState& s = GetGameSetupState();
    if (s.isHost || !s.setupOpen) return;
    s.joinWaiting = 0;
    if (InterfaceSystem* ui = Ui()) ui->CloseWindow(HeroInfoWindow);
    LeaveSetupWithNotice(HostLeftWindow);
}

void GameSetupPlayerLeft(int index, const char*) {
    GameSetupState& s = GetGameSetupState();
    ForgetScenarioPlayer(index);
    // The session closes the gap in its player table: the slots' holders follow, so that a
    // slot stays its machine's and the departed player's slot has no holder.
    for (SetupSlot& slot : s.slots) {
        // If session slot 2 leaves, owner 2 becomes -1, owner 3 becomes 2 and owner 1 stays. This
        // must come before the claims are collected, because OnSlotClaim compares each claim with
        // these owners.
        if (slot.owner == index) {
            slot.owner = -1;
        } else if (slot.owner > index) {
            --slot.owner;
        }
    }
    // What the set-up keeps per session slot follows its machine the same way.
    if (index >= 0 && index < static_cast<int>(s.joinState.size())) {
        std::copy(s.joinState.begin() + index + 1, s.joinState.end(), s.joinState.begin() + index);
        // The freed last entry is reset because JoinSender accepts a join request only from a
        // session slot in state JoinNone.
        s.joinState.back() = JoinNone;
        std::copy(s.requestedHeroLevel.begin() + index + 1, s.requestedHeroLevel.end(),
                  s.requestedHeroLevel.begin() + index);
        s.requestedHeroLevel.back() = -1;
    }
    // The host's machine (the session's first player) left: the set-up it held ends here too,
    // on the machine that takes over the session as on the others.
    if (index == 0 && !s.isHost) {
        // The condition reads the stored isHost flag, not IsSetupHost(), which asks the session
        // and may already name this machine as the new host.
        OnHostLeft({}, nullptr, 0);
        return;
    }
    if (!IsSetupHost()) return;
    // The answers are emptied and the check is marked as running before the request goes out. The
    // request also runs on this machine, whose own claim would otherwise be refused or wiped.
    s.claims.fill(-1);
    s.claimAnswered.fill(0);
    s.claimAnswers = 0;
    s.claimCheckRunning = 1;
    SendSetupToAll(SetupClaimsRequest, {}, true);
}

void OnSlotQuery(const NetMessageHeader&, const uint8_t*, size_t) {
    const GameSetupState& s = GetGameSetupState();
    tess::bytes::ByteWriter w;
    // Refreshed first because the departure may have moved this machine to another session slot,
    // and SenderNamed32 refuses a claim whose first field differs from the sender's slot.
    w.I32(RefreshLocalSessionSlot());
    w.I32(s.localSetupSlot);
    SendSetupToAll(SetupClaim, w.Take(), true);
}

void OnSlotClaim(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (!IsSetupHost() || size < 8) return;
    GameSetupState& s = GetGameSetupState();
    // The claim is the sending machine's, whatever session slot the payload names; each machine
    // answers once, and only while a departure check waits for the answers.
    const int claimant = SetupMessageSender();
    if (claimant < 0 || claimant >= static_cast<int>(s.claims.size())) return;
    if (!s.claimCheckRunning || s.claimAnswered[claimant]) {
        CountDroppedNetMessage(&NetDropCounters::notAllowed, SetupClaim, claimant,
                               s.claimCheckRunning ? "second slot claim of a machine"
                                                   : "slot claim with no departure check");
        return;
    }
    // The second 32-bit field is the claimed set-up slot, where -1 means the machine holds none.
    int32_t setupSlot = static_cast<int32_t>(tess::bytes::LoadU32(payload + 4));
    if (setupSlot != -1 && HeldSlotOf(claimant) != setupSlot) {
        // A machine keeps only the slot it holds: a claim of another is taken as the claim of
        // its own.
        CountDroppedNetMessage(&NetDropCounters::notAllowed, SetupClaim, claimant,
                               "slot claim of a slot the machine does not hold");
        setupSlot = HeldSlotOf(claimant);
    }
    s.claims[claimant] = setupSlot;
    s.claimAnswered[claimant] = 1;
    ++s.claimAnswers;
    NetSession* session = GetNetSession();
    const int players = session ? session->GetNetPlayerCount() : 1;
    // Waits until as many machines have answered as the session has players; without a session the
    // single local answer is enough.
    if (s.claimAnswers < players) return;
    s.claimCheckRunning = 0;
    // Looks for the first person's slot that no machine claimed. With persons in slots 0, 2 and 3
    // and claims of 0 and 3, slot 2 is opened. Unused claims are -1 and match no slot.
    for (int slot = 0; slot < SetupSlotCount; ++slot) {
        if (s.slotKind[slot] != SlotHuman) continue;
        bool claimed = false;
        for (int32_t c : s.claims) claimed = claimed || c == slot;
        if (claimed) continue;
        const std::string name = s.slots[slot].name;
        s.slots[slot].owner = -1;
        // Flags 0 pass both filters in OnChatLine, so the host and players who are not ready see
        // the line too.
        SendSetupToAll(SetupChat,
                       WriteSetupChatLine({0, FormatText(GetString(StringPlayerLeft, nullptr, 0),
                                                         {TextArg(name)})}),
                       true, true);
        SlotChangeMessage m;
        m.slot = static_cast<int16_t>(slot);
        m.field = FieldKind;
        m.value = SlotOpen;
        m.owner = -1;
        m.heroLevel = 0;
        m.computerLevel = -1;
        SendSetupToAll(SetupSlotChange, WriteSlotChange(m), true, true);
        // One completed check opens at most one slot.
        break;
    }
    // A start that waits for the departed player's answer goes on without it.
    RecheckRandomMapReady();
    RecheckScenarioAnswers();
}

void OnBusyBegin(const NetMessageHeader&, const uint8_t*, size_t) {
    GameSetupState& s = GetGameSetupState();
    if (s.awaitingAdmission) return;
    // Counted even while this machine is not in sync, so that the matching end message finds its
    // begin. Two begins give 2: the first end leaves the notice up, the second closes it.
    ++s.busyCount;
    if (s.inSync && s.busyCount > 0) {
        SetChatCursor(ChatWaitCursor);
        if (InterfaceSystem* ui = Ui()) {
            ui->OpenWindow(BusyNoticeWindow, 100, 150, 33333, nullptr);
            ui->CloseWindow(HeroInfoWindow);
        }
        s.pageEnabled = 0;
    }
}

void OnBusyEnd(const NetMessageHeader&, const uint8_t*, size_t) {
    GameSetupState& s = GetGameSetupState();
    // A joiner ends its admission's notice once.
    const int sender = SetupMessageSender();
    // Done before the awaitingAdmission test, so the joiner's state advances in any case. Once it
    // is JoinDone, BusyEndSender refuses another end from that joiner.
    if (sender >= 0 && sender < static_cast<int>(s.joinState.size()) &&
        s.joinState[sender] == JoinAsked) {
        s.joinState[sender] = JoinDone;
    }
    if (s.awaitingAdmission) return;
    if (s.busyCount > 0) --s.busyCount;
    if (s.busyCount == 0 && s.inSync) CloseBusyNotices();
}

// Drops the whole count at once, however many begins are open. The payload's first word is the
// sender's session slot, so only the session's first player, slot 0, has this effect.
void OnBusyClear(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    GameSetupState& s = GetGameSetupState();
    if (s.awaitingAdmission || size < 2) return;
    if (static_cast<int16_t>(tess::bytes::LoadU16(payload)) != 0 || s.busyCount <= 0) return;
    s.busyCount = 0;
    CloseBusyNotices();
}

void OnComputerHeroSettings(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 2 + ComputerHeroSettingsSize) return;
    const int16_t slot = static_cast<int16_t>(tess::bytes::LoadU16(payload));
    if (slot < 0 || slot >= SetupSlotCount) return;
    tess::bytes::ByteReader r(payload + 2, size - 2, "message 3037");
    // Read into a local record first, so a failed read leaves the slot's stored settings as they
    // were.
    ComputerHeroSettings settings;
    if (ReadComputerHeroSettings(r, settings)) GetComputerHeroSettings()[slot] = settings;
}

// InstallSetupMessageHandlers calls this after it has set the payload sizes and sender rules of
// these codes.
void InstallChatMessageHandlers() {
    SetNetCodeHandler(SetupChat, OnChatLine);
    SetNetCodeHandler(SetupHostLeaving, OnHostLeft);
    SetNetCodeHandler(SetupClaimsRequest, OnSlotQuery);
    SetNetCodeHandler(SetupClaim, OnSlotClaim);
    SetNetCodeHandler(SetupBusy, OnBusyBegin);
    SetNetCodeHandler(SetupNotBusy, OnBusyEnd);
    SetNetCodeHandler(SetupInStep, OnBusyClear);
    SetNetCodeHandler(SetupComputerHero, OnComputerHeroSettings);
}
