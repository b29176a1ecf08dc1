// The dispatcher's view of the set-up messages: sizes, sender rules and index checks.

#include "frontend/setup/setup_messages.h"

#include <iterator>

#include "frontend/setup/admission.h"
#include "frontend/setup/game_options.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/hero_popup.h"
#include "frontend/setup/scenario_choice.h"
#include "frontend/setup/setup_chat.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "frontend/slots/slot_change_rules.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

struct SetupCodeSize {
    int16_t code;
    int16_t size;
};

// Payload sizes; codes that nothing sends are refused from the network.
constexpr SetupCodeSize Sizes[] = {
    {3000, 68},  {3002, 2},  {3003, 44},  {3004, 2},   {3005, 60},  {3006, 4},   {3007, 2},
    {3008, 276}, {3011, 8},  {3012, 102}, {3013, 0},   {3014, 0},   {3015, 124}, {3016, 124},
    {3017, 2},   {3018, 2},  {3019, 2},   {3020, 0},   {3021, 480}, {3022, 124}, {3023, 4},
    {3024, 2},   {3025, 0},  {3026, 0},   {3027, 4},   {3028, 16},  {3030, 2},   {3031, 2},
    {3032, 2},   {3033, 32}, {3034, 12},  {3035, 112}, {3036, 60},  {3037, 44},  {3041, 0},
    {3042, 0},   {3043, 8},  {3044, 16},  {3045, 8},   {3046, 14},
};
constexpr int16_t Unused[] = {3001, 3009, 3010, 3029, 3038, 3039, 3040};
// The host's decisions, and the busy notice it raises before each admission.
constexpr int16_t HostOnly[] = {3003, 3005, 3006, 3008, 3011, 3013, 3014, 3015, 3016, 3020, 3021,
                                3022, 3025, 3028, 3031, 3033, 3041, 3042, 3044, 3045, 3046, 3037};
// Codes whose payload starts with the sender's own 16-bit session slot.
constexpr int16_t NamesSender16[] = {3002, 3004, 3007, 3017, 3018, 3019, 3023, 3024, 3030, 3032};
// ... with its 32-bit session slot.
constexpr int16_t NamesSender32[] = {3036, 3043, 3034};

bool IsSetupSlotIndex(int32_t slot) {
    return slot >= 0 && slot < SetupSlotCount;
}
bool IsSessionSlotIndex(int32_t slot) {
    return slot >= 0 && slot < NetMaxPlayers;
}

bool SenderNamed16(int sender, int, const uint8_t* p, size_t) {
    return static_cast<int16_t>(LoadU16(p)) == sender;
}
bool SenderNamed32(int sender, int, const uint8_t* p, size_t) {
    return static_cast<int32_t>(LoadU32(p)) == sender;
}
// Whether the machine at session slot `sender` holds the person's slot `slot`.
bool HoldsSlot(int sender, int32_t slot) {
    const GameSetupState& s = GetGameSetupState();
    return IsSetupSlotIndex(slot) && s.slotKind[slot] == SlotHuman && s.slots[slot].owner == sender;
}
bool HoldsAnySlot(int sender) {
    for (int slot = 0; slot < SetupSlotCount; ++slot) {
        if (HoldsSlot(sender, slot)) return true;
    }
    return false;
}
// A machine asks to join once, for itself: one that asked already, or that holds a slot (it
// was admitted), or the host, is refused.
bool JoinSender(int sender, int host, const uint8_t* p, size_t size) {
    const GameSetupState& s = GetGameSetupState();
    return SenderNamed16(sender, host, p, size) && IsSessionSlotIndex(sender) && sender != host &&
           s.joinState[sender] == JoinNone && !HoldsAnySlot(sender);
}
// A busy notice ends from the host that raised it, or from the joiner whose admission raised it
// (once it holds the set-up), once.
bool BusyEndSender(int sender, int host, const uint8_t*, size_t) {
    return sender == host ||
           (IsSessionSlotIndex(sender) && GetGameSetupState().joinState[sender] == JoinAsked);
}
// A slot change comes from the host, or from the player who holds that slot and changes only
// what its panel lets it change.
bool SlotChangeSender(int sender, int host, const uint8_t* p, size_t size) {
    SlotChangeMessage m;
    return ReadSlotChange(p, size, m) && MaySendSlotChange(sender, host, m);
}
// A machine reports ready only for the slot its player holds.
bool ReadySlotSender(int sender, int, const uint8_t* p, size_t) {
    return HoldsSlot(sender, static_cast<int32_t>(LoadU32(p)));
}
// A hero answer comes from the machine that holds the slot this machine asked about.
bool HeroReplySender(int sender, int, const uint8_t*, size_t) {
    return HoldsSlot(sender, GetGameSetupState().computerPage.heroInfoSlot);
}

bool CheckSessionSlot16(const uint8_t* p, size_t) {
    return IsSessionSlotIndex(static_cast<int16_t>(LoadU16(p)));
}
bool CheckSlotChange(const uint8_t* p, size_t size) {
    SlotChangeMessage m;
    return ReadSlotChange(p, size, m) && IsSlotChangeInRange(m);
}
bool CheckSetupSlot32(const uint8_t* p, size_t) {
    return IsSetupSlotIndex(static_cast<int32_t>(LoadU32(p)));
}
bool CheckSetupSlot16(const uint8_t* p, size_t) {
    return IsSetupSlotIndex(static_cast<int16_t>(LoadU16(p)));
}
bool CheckSlotRequest(const uint8_t* p, size_t) {
    return IsSessionSlotIndex(static_cast<int32_t>(LoadU32(p))) &&
           IsSetupSlotIndex(static_cast<int16_t>(LoadU16(p + 4)));
}
// A slot request also carries the hero level its grant passes on.
bool CheckSlotRequestLevel(const uint8_t* p, size_t size) {
    const int32_t level = static_cast<int32_t>(LoadU32(p + 56));
    return CheckSlotRequest(p, size) && level >= 0 && level <= HeroMaxLevel;
}
bool CheckExpelled(const uint8_t* p, size_t) {
    return IsSetupSlotIndex(static_cast<int32_t>(LoadU32(p))) &&
           IsSessionSlotIndex(static_cast<int32_t>(LoadU32(p + 4)));
}
bool CheckClaim(const uint8_t* p, size_t) {
    const int32_t slot = static_cast<int32_t>(LoadU32(p + 4));
    return IsSessionSlotIndex(static_cast<int32_t>(LoadU32(p))) &&
           (slot == -1 || IsSetupSlotIndex(slot));
}

bool CheckSetting(const uint8_t* p, size_t) {
    return IsValidSetupSetting(static_cast<int16_t>(LoadU16(p)),
                               static_cast<int16_t>(LoadU16(p + 2)));
}

// The host's rules block holds a game type and a technology limit the pickers can show.
bool CheckRulesBlock(const uint8_t* p, size_t) {
    const int16_t type = static_cast<int16_t>(LoadU16(p + rules::GameType));
    const int16_t limit = static_cast<int16_t>(LoadU16(p + rules::TechnologyLimit));
    return type >= 0 && type <= GameTypeLast && limit >= 0 && limit <= TechnologyLimitMax;
}

// The random-map settings of the start message, each in the range its picker offers.
bool CheckRandomMapStart(const uint8_t* p, size_t) {
    constexpr int16_t Order[] = {SettingMapPlacements, SettingMapStructures, SettingMapSize,
                                 SettingMapResources, SettingMapClimate};
    for (size_t k = 0; k < std::size(Order); ++k) {
        if (!IsValidSetupSetting(Order[k], static_cast<int16_t>(LoadU16(p + 4 + 2 * k))))
            return false;
    }
    return true;
}

// A scenario chunk: a count, an index below it, at most 472 valid bytes, a session slot.
bool CheckScenarioChunk(const uint8_t* p, size_t size) {
    ScenarioChunkMessage m;
    return ReadScenarioChunk(p, size, m) && IsSessionSlotIndex(m.target);
}

void SetTableCheck(int16_t code, NetPayloadCheck check) {
    if (NetCodeInfo* info = FindNetCodeInfo(code)) info->rangeCheck = check;
}

}  // namespace

void InstallSetupMessageHandlers() {
    for (const SetupCodeSize& s : Sizes) {
        SetNetCodeSize(s.code, s.size);
        SetNetCodeAuthority(s.code, NetAuthority::Anyone);
    }
    for (int16_t code : Unused) {
        SetNetCodeSize(code, 0);
        SetNetCodeAuthority(code, NetAuthority::Refused);
    }
    for (int16_t code : HostOnly) SetNetCodeAuthority(code, NetAuthority::HostOnly);
    for (int16_t code : NamesSender16) {
        SetNetCodeSenderCheck(code, SenderNamed16);
        SetTableCheck(code, CheckSessionSlot16);
    }
    for (int16_t code : NamesSender32) SetNetCodeSenderCheck(code, SenderNamed32);
    SetNetCodeSenderCheck(SetupJoinRequest, JoinSender);
    SetNetCodeSenderCheck(SetupNotBusy, BusyEndSender);
    SetNetCodeSenderCheck(SetupSlotChange, SlotChangeSender);
    SetNetCodeSenderCheck(SetupRandomMapReady, ReadySlotSender);
    SetNetCodeSenderCheck(SetupHeroInfoReply, HeroReplySender);
    SetTableCheck(SetupSlotChange, CheckSlotChange);
    SetTableCheck(SetupRandomMapReady, CheckSetupSlot32);
    SetTableCheck(SetupSlotRequest, CheckSlotRequestLevel);
    SetTableCheck(SetupPlayerExpelled, CheckExpelled);
    SetTableCheck(SetupClaim, CheckClaim);
    SetTableCheck(SetupComputerHero, CheckSetupSlot16);
    SetTableCheck(SetupHeroInfoRequest, CheckSlotRequest);
    SetTableCheck(SetupRules, CheckRulesBlock);
    SetTableCheck(SetupRandomMapStart, CheckRandomMapStart);
    SetTableCheck(SetupSettingChange, CheckSetting);
    SetTableCheck(SetupScenarioChunk, CheckScenarioChunk);
    InstallSlotMessageHandlers();
    InstallStartMessageHandlers();
    InstallChatMessageHandlers();
    InstallAdmissionMessageHandlers();
    InstallGameOptionHandlers();
    InstallHeroPopupHandlers();
    InstallScenarioMessageHandlers();
}

void SendSetupToAll(int16_t code, const std::vector<uint8_t>& payload, bool executeLocally,
                    bool flush) {
    SendNetMessage(0, code, payload.data(), payload.size(), DispatchNetMessage, flush, false,
                   executeLocally);
}

void SendSetupToSessionSlot(int sessionSlot, int16_t code, const std::vector<uint8_t>& payload) {
    NetSession* session = GetNetSession();
    if (!session || session->IsOffline() || sessionSlot == session->GetLocalPlayerSlot()) {
        SendNetMessage(0, code, payload.data(), payload.size(), DispatchNetMessage, false, false,
                       true);
        return;
    }
    const int64_t id = session->GetPlayerIdBySlot(sessionSlot);
    if (id <= 0) return;
    SendNetMessage(static_cast<uint32_t>(id), code, payload.data(), payload.size(),
                   DispatchNetMessage, false, false, false);
}

int SetupMessageSender() {
    const NetDelivery* delivery = GetMessagesState().delivery;
    if (delivery && delivery->fromNetwork) return delivery->senderSlot;
    return RefreshLocalSessionSlot();
}

bool IsSetupHost() {
    NetSession* session = GetNetSession();
    if (!session || session->IsOffline()) return GetGameSetupState().isHost != 0;
    return session->IsHosting();
}

int RefreshLocalSessionSlot() {
    GameSetupState& s = GetGameSetupState();
    NetSession* session = GetNetSession();
    if (session && !session->IsOffline()) s.localSessionSlot = session->GetLocalPlayerSlot();
    return s.localSessionSlot;
}
