/*
 * Brings a joining machine's setup state in line with the host's. The host admits a joiner at once
 * while its page is enabled, and otherwise queues the player id until AdmitPendingJoins runs.
 * After that the joiner drives the exchange: it stores each part it accepts in the shared
 * GameSetupState, and joinPhase decides which reply it takes next. The order is admission, levels,
 * rules, slots, then a request for the scenario snapshot. A reply that arrives in another phase is
 * dropped.
 */
#include "frontend/setup/admission.h"

#include <algorithm>

#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "interface/interface_system.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/computer_heroes.h"
#include "records/options_record.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::LoadU16;

namespace {

constexpr int32_t PhaseJoined = 0;
// Phases are compared for equality only. Their numbers do not follow the order of the exchange:
// this one comes before PhaseLevelsHeld although 10 is greater than 1, so a "phase at least" test
// would go wrong.
constexpr int32_t PhaseAdmitted = 10;
constexpr int32_t PhaseLevelsHeld = 1;
constexpr int32_t PhaseRulesHeld = 2;
constexpr int32_t PhaseSlotsHeld = 3;

// The cast through int16_t restores the sign, so a stored 0xFFFF reads as -1 and not as 65535.
int SessionSlotOf(const uint8_t* payload) {
    return static_cast<int16_t>(LoadU16(payload));
}

std::vector<uint8_t> OwnSessionSlot() {
    ByteWriter w;
    w.I16(static_cast<int16_t>(RefreshLocalSessionSlot()));
    return w.Take();
}

int SessionSlotOfPlayerId(uint32_t id) {
    NetSession* session = GetNetSession();
    return session ? session->FindSlotOfPlayerId(id) : -1;
}

// Gives 0 both without a session and for an id that is not positive; HandleJoinRequest takes 0 as
// "no player" and queues nothing.
uint32_t PlayerIdOfSlot(int slot) {
    NetSession* session = GetNetSession();
    if (!session) return 0;
    const int64_t id = session->GetPlayerIdBySlot(slot);
    return id > 0 ? static_cast<uint32_t>(id) : 0;
}

// The busy notice goes to all before the admission goes to the one joiner.
void Admit(int sessionSlot) {
    SendSetupToAll(SetupBusy, {}, true);
    SendSetupToSessionSlot(sessionSlot, SetupAdmission, BuildAdmissionMessage());
}

}  // namespace

// HandleAdmission reads in this same order, all slot kinds as 32-bit values and then the hero
// settings, so both must change together.
std::vector<uint8_t> BuildAdmissionMessage() {
    const GameSetupState& s = GetGameSetupState();
    ByteWriter w;
    for (int32_t kind : s.slotKind) w.I32(kind);
    for (const ComputerHeroSettings& hero : GetComputerHeroSettings()) {
        WriteComputerHeroSettings(w, hero);
    }
    return w.Take();
}

// Levels travel as 16-bit values, computer levels before hero levels, with the advanced options
// last; HandleLevelsReply depends on that order.
std::vector<uint8_t> BuildSlotLevelsMessage() {
    const GameSetupState& s = GetGameSetupState();
    ByteWriter w;
    for (int32_t level : s.computerLevel) w.I16(static_cast<int16_t>(level));
    for (int32_t level : s.heroLevel) w.I16(static_cast<int16_t>(level));
    WriteAdvancedOptionsRecord(w, s.advanced);
    return w.Take();
}

// The slot number sits at byte 0, the computer level at byte 2 and the record from byte 4 on,
// which are the offsets HandleSlotReply uses.
std::vector<uint8_t> BuildSlotSnapshotMessage(int slot) {
    const GameSetupState& s = GetGameSetupState();
    SetupSlot record = s.slots[slot];
    // Only the copy is changed, so the host's own slot keeps its team. With teams assigned, a
    // saved team of 2 is sent as 2, while -1 leaves the team found in the slot.
    if (s.teamsAssigned && s.savedTeams[slot] >= 0) record.team = s.savedTeams[slot];
    ByteWriter w;
    w.I16(static_cast<int16_t>(slot));
    w.I16(static_cast<int16_t>(s.computerLevel[slot]));
    const std::vector<uint8_t> bytes = WriteSetupSlot(record);
    w.Bytes(bytes.data(), bytes.size());
    return w.Take();
}

void ClearPendingJoins() {
    GameSetupState& s = GetGameSetupState();
    s.deferredJoiners.fill(-1);
    s.deferredCount = 0;
}

void HandleJoinRequest(const NetMessageHeader&, const uint8_t* payload, size_t) {
    GameSetupState& s = GetGameSetupState();
    // Every machine notes the join: the joiner's next ask is refused, and the busy notice of its
    // admission is the one notice it may end.
    const int asker = SetupMessageSender();
    if (asker >= 0 && asker < static_cast<int>(s.joinState.size())) s.joinState[asker] = JoinAsked;
    if (!IsSetupHost()) return;
    const int joiner = SessionSlotOf(payload);
    if (joiner == RefreshLocalSessionSlot()) return;
    if (s.pageEnabled) {
        Admit(joiner);
        return;
    }
    // The queue holds player ids rather than session slots; AdmitPendingJoins looks the slot up
    // again when the admission is finally sent.
    const uint32_t id = PlayerIdOfSlot(joiner);
    if (id == 0) return;
    // Each joiner waits once, and never more than a session holds.
    const auto begin = s.deferredJoiners.begin();
    const auto end = begin + s.deferredCount;
    if (std::find(begin, end, static_cast<int64_t>(id)) != end) return;
    if (s.deferredCount >= MaxDeferredJoiners) return;
    s.deferredJoiners[s.deferredCount++] = id;
    ByteWriter w;
    w.I16(static_cast<int16_t>(joiner));
    SendSetupToSessionSlot(joiner, SetupWaitForAdmission, w.Take());
}

void HandleJoinDeferred(const NetMessageHeader&, const uint8_t* payload, size_t) {
    GameSetupState& s = GetGameSetupState();
    // The payload names the joiner that has to wait, so a machine in another session slot ignores
    // the notice.
    if (IsSetupHost() || SessionSlotOf(payload) != RefreshLocalSessionSlot()) return;
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->OpenWindow(AdmissionWaitWindow, 100, 150, 33333, nullptr);
        ui->MakeTopWindowModal();
    }
    s.admissionWaitShown = 1;
    s.pageEnabled = 0;
    s.awaitingAdmission = 1;
}

void AdmitPendingJoins() {
    GameSetupState& s = GetGameSetupState();
    // A call made while the loop below is running returns here, so it can neither admit the same
    // players twice nor clear the list under the outer call.
    if (s.admitNesting > 0) return;
    ++s.admitNesting;
    for (int i = 0; i < s.deferredCount; ++i) {
        const int slot = SessionSlotOfPlayerId(static_cast<uint32_t>(s.deferredJoiners[i]));
        // A player whose id no longer leads to a session slot is skipped, and the clearing below
        // drops that entry too.
        if (slot >= 0) Admit(slot);
    }
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(TextPopupWindowId);
    ClearPendingJoins();
    --s.admitNesting;
}

// The whole message is read into locals first, so one that is cut short or unreadable leaves the
// setup state and the waiting window as they were.
void HandleAdmission(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    GameSetupState& s = GetGameSetupState();
    if (IsSetupHost() || s.joinPhase != PhaseJoined) return;
    ByteReader r(payload, size, "message 3008");
    std::array<int32_t, SetupSlotCount> kinds{};
    for (int32_t& kind : kinds) kind = r.I32("slot kind");
    ComputerHeroSlots heroes;
    for (ComputerHeroSettings& hero : heroes) {
        if (!ReadComputerHeroSettings(r, hero)) return;
    }
    if (!r.Ok()) return;
    s.awaitingAdmission = 0;
    s.admissionWaitShown = 0;
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(AdmissionWaitWindow);
    // Each slot starts as open, and a received kind outside SlotOpen to SlotClosed is not copied,
    // so such a slot stays open.
    s.slotKind.fill(SlotOpen);
    for (int i = 0; i < SetupSlotCount; ++i) {
        if (kinds[i] >= SlotOpen && kinds[i] <= SlotClosed) s.slotKind[i] = kinds[i];
    }
    GetComputerHeroSettings() = heroes;
    // The phase moves on before the request is sent, because HandleLevelsReply accepts nothing
    // unless it finds PhaseAdmitted.
    s.joinPhase = PhaseAdmitted;
    SendSetupToAll(SetupLevelsRequest, OwnSessionSlot(), true);
}

void HandleLevelsRequest(const NetMessageHeader&, const uint8_t* payload, size_t) {
    // The joiner sends its request to all, so machines other than the host have to drop it; the
    // payload tells the host which slot to answer.
    if (!IsSetupHost()) return;
    const int asker = SessionSlotOf(payload);
    if (asker == RefreshLocalSessionSlot()) return;
    SendSetupToSessionSlot(asker, SetupLevels, BuildSlotLevelsMessage());
}

void HandleLevelsReply(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    GameSetupState& s = GetGameSetupState();
    if (IsSetupHost() || s.joinPhase != PhaseAdmitted) return;
    ByteReader r(payload, size, "message 3033");
    std::array<int32_t, SetupSlotCount> levels{};
    std::array<int32_t, SetupSlotCount> heroLevels{};
    for (int32_t& level : levels) level = r.I16("computer level");
    for (int32_t& level : heroLevels) level = r.I16("hero level");
    AdvancedOptionsRecord advanced;
    // Nothing is stored until the advanced options and the reader's final check have both
    // succeeded, so levels and options change together or not at all.
    if (!ReadAdvancedOptionsRecord(r, advanced) || !r.Ok()) return;
    s.computerLevel = levels;
    s.heroLevel = heroLevels;
    s.advanced = advanced;
    s.joinPhase = PhaseLevelsHeld;
    SendSetupToAll(SetupRulesRequest, OwnSessionSlot(), true);
}

void HandleRulesRequest(const NetMessageHeader&, const uint8_t* payload, size_t) {
    if (!IsSetupHost()) return;
    const int asker = SessionSlotOf(payload);
    if (asker == RefreshLocalSessionSlot()) return;
    const GameSetupState& s = GetGameSetupState();
    SendSetupToSessionSlot(
        asker, SetupRules,
        std::vector<uint8_t>(s.setupRules.bytes.begin(), s.setupRules.bytes.end()));
}

void HandleRulesReply(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    GameSetupState& s = GetGameSetupState();
    // A longer payload is accepted, but only the first GameRulesBlockSize bytes are copied.
    if (IsSetupHost() || s.joinPhase != PhaseLevelsHeld || size < GameRulesBlockSize) return;
    std::copy(payload, payload + GameRulesBlockSize, s.setupRules.bytes.begin());
    s.joinPhase = PhaseRulesHeld;
    SendSetupToAll(SetupSlotsRequest, OwnSessionSlot(), true);
}

void HandleSlotsRequest(const NetMessageHeader&, const uint8_t* payload, size_t) {
    if (!IsSetupHost()) return;
    const int asker = SessionSlotOf(payload);
    if (asker == RefreshLocalSessionSlot()) return;
    // The ascending order matters: HandleSlotReply ends its phase on the highest slot, and would
    // drop a snapshot that came after it.
    for (int slot = 0; slot < SetupSlotCount; ++slot) {
        SendSetupToSessionSlot(asker, SetupSlotSnapshot, BuildSlotSnapshotMessage(slot));
    }
}

void HandleSlotReply(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    GameSetupState& s = GetGameSetupState();
    if (IsSetupHost() || s.joinPhase != PhaseRulesHeld || size < SlotSnapshotMessageSize) return;
    const int16_t slot = static_cast<int16_t>(LoadU16(payload));
    const int16_t level = static_cast<int16_t>(LoadU16(payload + 2));
    SetupSlot record;
    // A bad slot number or an unreadable record changes nothing and leaves the phase open for
    // further snapshots.
    if (slot < 0 || slot >= SetupSlotCount || !ReadSetupSlot(payload + 4, size - 4, record)) return;
    s.slots[slot] = record;
    s.computerLevel[slot] = level;
    // The last index ends the phase, not a count of the snapshots received.
    if (slot != SetupSlotCount - 1) return;
    s.joinPhase = PhaseSlotsHeld;
    SendSetupToAll(SetupScenarioSnapshotRequest, OwnSessionSlot(), true);
}

// Host and joiner handlers are installed together, since each handler checks IsSetupHost when a
// message arrives.
void InstallAdmissionMessageHandlers() {
    SetNetCodeHandler(SetupJoinRequest, HandleJoinRequest);
    SetNetCodeHandler(SetupWaitForAdmission, HandleJoinDeferred);
    SetNetCodeHandler(SetupAdmission, HandleAdmission);
    SetNetCodeHandler(SetupLevelsRequest, HandleLevelsRequest);
    SetNetCodeHandler(SetupLevels, HandleLevelsReply);
    SetNetCodeHandler(SetupRulesRequest, HandleRulesRequest);
    SetNetCodeHandler(SetupRules, HandleRulesReply);
    SetNetCodeHandler(SetupSlotsRequest, HandleSlotsRequest);
    SetNetCodeHandler(SetupSlotSnapshot, HandleSlotReply);
}
