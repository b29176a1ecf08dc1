/*
 * Keeps the table of who plays which slot and lets the host decide who gets one. RequestSlot asks,
 * the host's HandleSlotRequest answers with a grant or a refusal, and a grant travels as a slot
 * change that HandleSlotChange writes into GameSetupState on each machine it reaches. Changes of
 * colour, team, race, option and ready mark take the same path. After a change the host weighs the
 * start condition again through WhyNoSetupStart. InstallSlotMessageHandlers has to run first,
 * since a machine's own changes also arrive through the handlers.
 */
#include "frontend/slots/player_slots.h"

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frontend/menu/main_menu.h"
#include "frontend/setup/computer_page.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_state.h"
#include "interface/interface_system.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"

namespace {

constexpr uint16_t GameModeMultiplayer = 1;
constexpr uint16_t GameModeCampaign = 2;

bool IsNetworkGame() {
    return GetGameMode() == GameModeMultiplayer;
}

bool ValidSlot(int slot) {
    return slot >= 0 && slot < SetupSlotCount;
}

// A missing string becomes empty text, because a std::string must not be built from a null
// pointer.
std::string StringText(int32_t id) {
    const char* text = GetString(id, nullptr, 0);
    return text ? text : "";
}

// A player fights with the race of the hero it brings: when it takes a slot whose race the
// scenario leaves open, it tells every machine that the slot plays its hero's race.
void TakeHeroRace(int slot) {
    const GameSetupState& s = GetGameSetupState();
    if (s.heroGiven == 0 || s.slots[slot].raceLocked != 0) return;
    const int32_t race = tess::bytes::LoadU16(s.hero.data() + hero_offset::Race);
    // RandomRace is no race a hero can bring, and an unchanged race needs no message.
    if (race < 0 || race >= RandomRace || race == s.slots[slot].race) return;
    SlotChangeMessage m;
    m.slot = static_cast<int16_t>(slot);
    m.field = FieldRace;
    m.value = static_cast<int16_t>(race);
    m.owner = s.localSessionSlot;
    // The level counts when the race value happens to be 1: HandleSlotChange then stores it, and
    // MaySendSlotChange wants it equal to the player's stored level.
    m.heroLevel = s.localHeroLevel;
    m.computerLevel = static_cast<int16_t>(s.computerLevel[slot]);
    SendSlotChange(m);
}

}  // namespace

// In a campaign the slot kinds do not count: with campaignPlayerCount 3, slots 0 to 2 are taken
// and the others are not.
bool IsSlotTaken(int slot) {
    if (!ValidSlot(slot)) return false;
    const GameSetupState& s = GetGameSetupState();
    if (GetGameMode() == GameModeCampaign) return slot < s.campaignPlayerCount;
    return s.slotKind[slot] == SlotHuman || s.slotKind[slot] == SlotComputer;
}

// Writes this machine's table alone and sends no message; an invalid slot or kind is ignored.
void SetSlotKind(int slot, int kind) {
    if (ValidSlot(slot) && kind >= SlotOpen && kind <= SlotClosed) {
        GetGameSetupState().slotKind[slot] = kind;
    }
}

int32_t GetSlotComputerLevel(int slot) {
    if (!ValidSlot(slot)) return 0;
    const GameSetupState& s = GetGameSetupState();
    // Game type 11 overrides the stored level with 7, the highest a slot change may carry.
    if (s.scenarioRules.Word(rules::GameType) == 11) return 7;
    return s.computerLevel[slot];
}

// The order of the checks decides which refusal is given when several apply: one unready person
// alone in the table gives NotReady, not NoOpponent.
SetupStartRefusal WhyNoSetupStart(bool ownMarkSet) {
    const GameSetupState& s = GetGameSetupState();
    if (s.scenarioMissing == 1) return SetupStartRefusal::MapMissing;
    if (s.localSetupSlot < 0) return SetupStartRefusal::NoOwnSlot;
    int taken = 0;
    bool unready = false;
    for (int i = 0; i < SetupSlotCount; ++i) {
        if (s.slotKind[i] == SlotHuman) {
            // `ownMarkSet` excuses only the local slot; other persons still need their mark.
            // Computer slots count as taken and need none.
            const bool own = ownMarkSet && i == s.localSetupSlot;
            if (s.slots[i].ready == 0 && !own) unready = true;
            ++taken;
        } else if (s.slotKind[i] == SlotComputer) {
            ++taken;
        }
    }
    if (unready) return SetupStartRefusal::NotReady;
    if (taken < 2) return SetupStartRefusal::NoOpponent;
    // Team 0 means no team, so a single taken slot with it already makes a second party. Teams 2,
    // 2, 3 allow the start as well, while 2, 2, 2 end in OneTeam.
    int firstTeam = -1;
    for (int i = 0; i < SetupSlotCount; ++i) {
        if (s.slotKind[i] != SlotHuman && s.slotKind[i] != SlotComputer) continue;
        const int32_t team = s.slots[i].team;
        if (team == 0) return SetupStartRefusal::None;
        if (firstTeam < 0) {
            firstTeam = team;
        } else if (team != firstTeam) {
            return SetupStartRefusal::None;
        }
    }
    return SetupStartRefusal::OneTeam;
}

bool CanStartSetupGame(bool ownMarkSet) {
    return WhyNoSetupStart(ownMarkSet) == SetupStartRefusal::None;
}

// Resets this machine's table without a message, so the other machines do not learn of it from
// here.
void ResetSlotKinds() {
    GameSetupState& s = GetGameSetupState();
    s.slotKind.fill(SlotOpen);
    s.proposedLevel.fill(2);
}

int32_t OwnHeroLevel() {
    return GetGameSetupState().localHeroLevel;
}

// The last argument makes the message run here too, so callers need not write the change into
// their own table.
void SendSlotChange(const SlotChangeMessage& m) {
    SendSetupToAll(SetupSlotChange, WriteSlotChange(m), true);
}

void SendSetupChatLine(const std::string& text, uint16_t flags) {
    SetupChatLine line;
    line.flags = flags;
    line.text = text;
    SendSetupToAll(SetupChat, WriteSetupChatLine(line), true);
}

void SendSetupChatFromEntry() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->IsWindowOpen(SetupWindowId)) return;
    const char* entry = ui->GetControlText(SetupWindowId, slotctl::ChatEntry, 0);
    // The text is copied before the entry is emptied, and only then tested, so an empty entry
    // sends no line.
    std::string text = entry ? entry : "";
    ui->SetEditText(SetupWindowId, slotctl::ChatEntry, 0, "");
    if (text.empty()) return;
    const GameSetupState& s = GetGameSetupState();
    SendSetupChatLine(s.localPlayerName + " - " + text, 0);
}

// The chat line goes out from whichever machine calls, but only the host goes on to release the
// ready marks. The line's flags are 0x100 plus `flag`, so flag 3 is sent as 0x103.
void AnnounceSetupChange(int32_t stringId, uint8_t flag) {
    GameSetupState& s = GetGameSetupState();
    if (s.singlePlayer) return;
    if (stringId >= 0) {
        SendSetupChatLine(StringText(stringId), static_cast<uint16_t>(0x100 | flag));
        if (InterfaceSystem* ui = GetInterfaceSystem(); ui && ui->IsWindowOpen(SetupWindowId)) {
            ui->SetEditText(SetupWindowId, slotctl::ChatEntry, 0, "");
        }
    }
    if (!IsSetupHost()) return;
    for (int i = 0; i < SetupSlotCount; ++i) {
        if (s.slots[i].ready == 0 || s.slotKind[i] != SlotHuman) continue;
        SlotChangeMessage m;
        m.slot = static_cast<int16_t>(i);
        m.field = FieldReady;
        m.value = 0;
        // The handler does not use the owner for a ready change, reads heroLevel only when the
        // value is 1, and takes computerLevel -1 as no change.
        m.owner = -1;
        m.heroLevel = -1;
        m.computerLevel = -1;
        SendSlotChange(m);
    }
}

// Applies one change in three steps: the levels, which do not depend on the field, then the field
// itself, then the follow-up, where a guest only updates its Leave button and the host checks the
// start condition.
void HandleSlotChange(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    SlotChangeMessage m;
    if (!ReadSlotChange(payload, size, m) || !ValidSlot(m.slot)) return;
    GameSetupState& s = GetGameSetupState();
    // Without a session slot this machine cannot tell whether a change is its own, so the change
    // is dropped.
    if (RefreshLocalSessionSlot() < 0) return;
    const int slot = m.slot;
    // This runs for each field, so a change with a value other than 1 sets the level to 0.
    // playerHeroLevel below changes only with the slot's kind and so outlasts such changes.
    s.heroLevel[slot] = m.value == 1 ? m.heroLevel : 0;
    if (m.computerLevel != -1) s.computerLevel[slot] = m.computerLevel;
    switch (m.field) {
        case FieldKind:
            // The slot was granted to this machine, which ends the wait RequestSlot began by
            // disabling the page.
            if (m.owner >= 0 && m.owner == s.localSessionSlot) {
                s.pageEnabled = 1;
                s.localSetupSlot = slot;
            }
            // Every machine hears a slot change hands.
            if (SoundSystem* sound = GetSoundSystem())
                sound->StartSoundChannel(GetInterfaceSoundChannel(SlotBoom), 0, 0);
            if (m.value >= SlotOpen && m.value <= SlotClosed) s.slotKind[slot] = m.value;
            s.playerHeroLevel[slot] = m.value == SlotHuman ? m.heroLevel : 0;
            RefreshSlotPanel(slot, m.name);
            s.slots[slot].owner = m.owner;
            // Comes last because MaySendSlotChange lets a guest change the race only of a person's
            // slot it owns; kind, owner and player level are stored by now.
            if (m.owner >= 0 && m.owner == s.localSessionSlot && m.value == SlotHuman)
                TakeHeroRace(slot);
            break;
        case FieldColour:
            s.slots[slot].colour = m.value;
            ShowSlotLook(slot);
            break;
        case FieldTeam:
            s.slots[slot].team = m.value;
            ShowSlotLook(slot);
            break;
        case FieldRace:
            s.slots[slot].race = m.value;
            // A personality made for another race no longer plays the slot; one made for any race,
            // or for the new race, stays chosen.
            if (!PersonalityFitsRace(s.computerHeroes[slot].personalityFile, m.value))
                s.computerHeroes[slot].personalityFile.clear();
            ShowSlotLook(slot);
            break;
        case FieldOption:
            s.slots[slot].option = m.value;
            ShowSlotLook(slot);
            break;
        case FieldReady:
            s.slots[slot].ready = m.value != 0 ? 1 : 0;
            ShowSlotLook(slot);
            if (IsNetworkGame() && slot == s.localSetupSlot && s.slotKind[slot] == SlotHuman) {
                ShowOwnReadyControls(s.slots[slot].ready != 0);
            }
            break;
        default:
            // An unknown field skips the start check, though the levels above have been applied
            // already.
            return;
    }
    if (!IsSetupHost()) {
        if (InterfaceSystem* ui = GetInterfaceSystem(); ui && ui->IsWindowOpen(SetupWindowId)) {
            // Offset 132 is shown while this machine holds a slot, 0 while it holds none.
            ui->SetControlPictureOffset(SetupWindowId, slotctl::Leave, 0,
                                        s.localSetupSlot >= 0 ? 132 : 0, 0);
        }
        return;
    }
    // The own mark is read before UpdateStartButton, which may clear it; read later, it could no
    // longer tell that the others need a release message.
    const int own = s.localSetupSlot;
    const bool ownReady = own >= 0 && s.slots[own].ready != 0;
    if (CanStartSetupGame()) {
        UpdateStartButton();
        return;
    }
    // Releases the local mark on this machine; the others hear of it below.
    UpdateStartButton();
    // The release itself comes back here with `slot` equal to `own`, so this condition also stops
    // it from sending another.
    if (IsNetworkGame() && own >= 0 && slot != own && ownReady) {
        SlotChangeMessage release;
        release.slot = static_cast<int16_t>(own);
        release.field = FieldReady;
        release.value = 0;
        release.owner = -1;
        release.heroLevel = -1;
        release.computerLevel = -1;
        SendSlotChange(release);
    }
}

// The request goes to this machine too, so a host takes its own slot by the same route. The page
// stays disabled until the grant or the refusal arrives.
void RequestSlot(int slot) {
    GameSetupState& s = GetGameSetupState();
    SlotRequestMessage m;
    m.sessionSlot = RefreshLocalSessionSlot();
    m.slot = static_cast<int16_t>(slot);
    m.name = s.localPlayerName;
    m.heroLevel = OwnHeroLevel();
    s.pageEnabled = 0;
    SendSetupToAll(SetupSlotRequest, WriteSlotRequest(m), true);
}

void HandleSlotRequest(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (!IsSetupHost()) return;
    SlotRequestMessage m;
    if (!ReadSlotRequest(payload, size, m) || !ValidSlot(m.slot)) return;
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(TextPopupWindowId);
    GameSetupState& s = GetGameSetupState();
    const int slot = m.slot;
    // The slot goes to the machine that asked, whatever the payload names; a player holds one
    // slot at a time (its panel offers other slots only while it holds none).
    const int requester = SetupMessageSender();
    // A negative sender leaves nobody to answer. The line below overwrites the payload's session
    // slot, so both the refusal and the grant go by the real sender.
    if (requester < 0) return;
    m.sessionSlot = requester;
    bool holdsOne = false;
    for (int i = 0; i < SetupSlotCount; ++i) {
        holdsOne = holdsOne || (s.slotKind[i] == SlotHuman && s.slots[i].owner == requester);
    }
    if (holdsOne) {
        CountDroppedNetMessage(&NetDropCounters::notAllowed, SetupSlotRequest, requester,
                               "slot request from a player who holds a slot");
    }
    if (s.slotKind[slot] != SlotOpen || holdsOne) {
        SendSetupToSessionSlot(m.sessionSlot, SetupSlotRefused, {});
        return;
    }
    // The hero level is the requester's hero's, which the host cannot see: the first request of
    // a machine gives it, and the machine's hero does not change while the set-up is open.
    if (requester < static_cast<int>(s.requestedHeroLevel.size())) {
        // A negative entry means no level has been given yet. If the first request says 12 and a
        // later one 30, the grant still carries 12.
        int32_t& level = s.requestedHeroLevel[requester];
        if (level < 0) level = m.heroLevel;
        m.heroLevel = level;
    }
    // The kind and, below, the owner are stored before the grant is sent, so the next request
    // already finds the slot taken and its player holding one.
    s.slotKind[slot] = SlotHuman;
    SlotChangeMessage grant;
    grant.slot = m.slot;
    grant.field = FieldKind;
    grant.value = SlotHuman;
    grant.name = m.name;
    grant.owner = m.sessionSlot;
    grant.heroLevel = m.heroLevel;
    grant.computerLevel = static_cast<int16_t>(s.computerLevel[slot]);
    s.slots[slot].owner = m.sessionSlot;
    SendSlotChange(grant);
    // The new holder starts unready, so an old mark on the slot cannot count towards the start.
    // This follows the grant, which makes the slot a person's.
    if (IsNetworkGame()) {
        SlotChangeMessage ready;
        ready.slot = m.slot;
        ready.field = FieldReady;
        ready.value = 0;
        ready.owner = m.sessionSlot;
        ready.heroLevel = 0;
        ready.computerLevel = -1;
        SendSlotChange(ready);
    }
}

// Only the page is enabled again; the slot table stays as it was.
void HandleSlotRequestRefused(const NetMessageHeader&, const uint8_t*, size_t) {
    GetGameSetupState().pageEnabled = 1;
}

// Too short a payload is ignored. The session slot at byte 4 names the expelled player, and other
// machines do nothing.
void HandlePlayerExpelled(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < PlayerExpelledMessageSize) return;
    const int32_t sessionSlot = static_cast<int32_t>(tess::bytes::LoadU32(payload + 4));
    GameSetupState& s = GetGameSetupState();
    if (sessionSlot != RefreshLocalSessionSlot()) return;
    // The farewell line has to go out before LeaveSetupWithNotice, which closes the session it is
    // sent through.
    SendSetupChatLine(FormatText(StringText(StringPlayerLeft), {TextArg(s.localPlayerName)}), 0);
    LeaveSetupWithNotice(ExpelledNoticeWindow);
}

// Ties each of the four message codes to its handler; a request, its refusal and the resulting
// change need all of the first three.
void InstallSlotMessageHandlers() {
    SetNetCodeHandler(SetupSlotChange, HandleSlotChange);
    SetNetCodeHandler(SetupSlotRequest, HandleSlotRequest);
    SetNetCodeHandler(SetupSlotRefused, HandleSlotRequestRefused);
    SetNetCodeHandler(SetupPlayerExpelled, HandlePlayerExpelled);
}
