#include "scenario/events/event_messages.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "interface/campaign_map_links.h"
#include "map/displays/on_map_displays.h"
#include "map/messages/map_overlays.h"
#include "map/view/map_view.h"
#include "messages/authority/code_rules.h"
#include "messages/dispatch/start_sync.h"
#include "messages/messages_state.h"
#include "messages/screen_messages.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "scenario/battle/battle_screen_steps.h"
#include "scenario/events/event_actions.h"
#include "scenario/events/event_state.h"
#include "scenario/events/event_world.h"
#include "scenario/events/scenario_dialogs.h"
#include "world/conversion/conversion.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

constexpr int TieCountdownText = 467;
constexpr int SideBeatenText = 192;
constexpr int SideBeatenSeconds = 3;
constexpr int AnnouncementAllyBeaten = 10;
constexpr int AnnouncementEnemyBeaten = 11;
constexpr int PlayerSides = 6;

// The name a side plays under: the one its hero announced, else the set-up's.
std::string SideName(int side) {
    const std::string& hero = GetPlayerHeroName(side);
    if (!hero.empty()) return hero;
    return GetSidesState().resources.names[static_cast<size_t>(side)];
}

void RecordOnlineResult(int side, bool won) {
    if (const auto record = GetEventOnlineLinks().recordResult) record(side, won);
}

int16_t I16At(const uint8_t* p, size_t at) {
    return static_cast<int16_t>(LoadU16(p + at));
}

}  // namespace

void HandleEventFired(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 7 || GetEventWorld().IsHost()) return;
    const uint32_t index = LoadU32(payload);
    if (index >= static_cast<uint32_t>(EventCapacity)) return;
    ScenarioEvent& e = GetEventTable().events[index];
    e.bytes[event_field::Done] = payload[4] != 0 ? 1 : 0;
    e.SetI16(event_field::FireCount, I16At(payload, 5));
}

void HandleSetEventValue(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 2) return;
    EventsState& s = GetEventsState();
    if (!s.exists) return;
    // The value is the events' whole flag word, as the host's events hold it.
    s.state.flags = LoadU16(payload);
}

void HandleTieCountdown(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 6) return;
    const int32_t seconds = static_cast<int32_t>(LoadU32(payload));
    if (seconds <= 0) return;
    // The tied event's time moves on by the countdown, on every machine alike (-1: no event).
    const int16_t index = I16At(payload, 4);
    if (index >= 0 && index < EventCapacity) {
        ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(index)];
        const int64_t time = int64_t{e.I16(event_field::Time)} + seconds;
        e.SetI16(event_field::Time,
                 static_cast<int16_t>(std::min<int64_t>(time, EventTimeFieldMax)));
        int32_t& due = GetEventsState().dueTime[static_cast<size_t>(index)];
        due = static_cast<int32_t>(
            std::min<int64_t>(int64_t{due} + seconds, std::numeric_limits<int32_t>::max()));
    }
    ResyncMapTimerClock();
    StartMapTimer(static_cast<uint32_t>(seconds), -1);
    ShowMessageLineText(TieCountdownText, 0, 5);
}

void HandleSetAILevel(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 4) return;
    const int side = I16At(payload, 0);
    const int level = I16At(payload, 2);
    if (level < 0 || level > 7 || !IsValidSide(side) || !IsSidePresent(side)) return;
    GetSideRecord(side)->aiLevel = static_cast<uint16_t>(level);
}

void HandleGiveMana(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 7) return;
    const int side = I16At(payload, 0);
    if (!IsValidSide(side)) return;
    const int amount = I16At(payload, 2);
    if (payload[4] == 1) {
        AddSideHeroMana(side, amount);
        return;
    }
    // A spring already counted as used refills the unit that drank from it: the mana it paid for
    // is not lost because the drinker is no hero.
    ObjectRegistry* registry = GetObjectRegistry();
    WorldObject* object =
        registry != nullptr ? registry->GetObjectById(LoadU16(payload + 5), side) : nullptr;
    if (object == nullptr || object->kind != ObjectKindUnitValue) return;
    Unit* unit = static_cast<Unit*>(object);
    SetMana(unit, std::clamp<int>(unit->mana + amount, 0, std::max<int>(unit->maxMana, 0)));
}

void HandleSideResult(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 3) return;
    EventWorld& w = GetEventWorld();
    const int side = I16At(payload, 0);
    const bool won = payload[2] != 0;
    const int local = w.LocalPlayer();
    if (!IsValidSide(side)) return;
    MessagesState& messages = GetMessagesState();
    if (side == local) {
        messages.localGameOver = 1;
        if (!won) SetSideOut(side, true);
        RecordOnlineResult(side, won);
        w.PlayLocalOutcome(won);
        return;
    }
    if (won) {
        // Another side won: the local side shares the victory only as its ally.
        messages.localGameOver = 1;
        RecordOnlineResult(side, true);
        if (!w.IsAllied(local, side) && IsValidSide(local)) SetSideOut(local, true);
        w.PlayLocalOutcome(w.IsAllied(local, side));
        return;
    }
    if (IsSideOut(side)) return;
    SetSideOut(side, true);
    RecordOnlineResult(side, false);
    HideSideMapCounter(side);
    int standing = 0;
    for (int s = 0; s < PlayerSides; ++s) {
        if (IsSidePresent(s) && !IsSideOut(s)) ++standing;
    }
    if (standing > 1) {
        // The others are told in the beaten side's colour, on its own message line.
        char buffer[256];
        const char* format = GetString(SideBeatenText, buffer, sizeof buffer);
        const std::string name = SideName(side);
        const std::string text = FormatText(format != nullptr ? format : "", {TextArg(name)});
        GetScreenMessages().setText(text.c_str(), side);
        GetScreenMessages().show(0, SideBeatenSeconds, GetSideColour(side), side);
        w.PlayAnnouncement(w.IsAllied(local, side) ? AnnouncementAllyBeaten
                                                   : AnnouncementEnemyBeaten);
    }
    // The beaten side leaves the map: its units are taken off and its buildings pass to the
    // neutral side. The host sends that once for every machine.
    if (w.IsHost()) SendPlayerUnitsCommand(side);
    // The local side wins once no side outside its alliances is left in the game.
    if (!IsValidSide(local) || IsSideOut(local)) return;
    for (int s = 0; s < PlayerSides; ++s) {
        if (s != local && IsSidePresent(s) && !IsSideOut(s) && !w.IsAllied(local, s)) return;
    }
    messages.localGameOver = 1;
    RecordOnlineResult(local, true);
    w.PlayLocalOutcome(true);
}

void HandlePlaySpeech(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 6) return;
    EventWorld& w = GetEventWorld();
    const int player = I16At(payload, 2);
    if (w.IsHost() || player != w.LocalPlayer()) return;
    RunActionPlaySpeech(player, I16At(payload, 4), I16At(payload, 0));
}

namespace {

// Where the message being handled came from: another machine's session slot, or -1 for this
// machine's own.
int RemoteSender() {
    const NetDelivery* delivery = GetMessagesState().delivery;
    return delivery != nullptr && delivery->fromNetwork ? delivery->senderSlot : -1;
}

// A dialog that asks its player for an answer opens a question that player may answer once.
void NoteDialogQuestion(const uint8_t* payload) {
    if (payload[0] != 1) return;
    const int sender = RemoteSender();
    const NetSession* session = GetNetSession();
    const bool fromHost = sender >= 0 ? session != nullptr && sender == session->GetHostSlot()
                                      : GetEventWorld().IsHost();
    net_rules::NoteEventQuestion(I16At(payload, 43), static_cast<int32_t>(LoadU32(payload + 5)),
                                 static_cast<int32_t>(LoadU32(payload + 1)), fromHost);
}

}  // namespace

void HandleEventDialogFlag(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 8) return;
    const int32_t event = static_cast<int32_t>(LoadU32(payload));
    const int32_t slot = static_cast<int32_t>(LoadU32(payload + 4));
    // Only the answer of the player a dialog asked, to that dialog's event and slot, once.
    const int sender = RemoteSender();
    const auto sideOf = GetMessagesState().hooks.sideOfPlayerIndex;
    const int side =
        sender < 0 ? GetEventWorld().LocalPlayer() : (sideOf != nullptr ? sideOf(sender) : -1);
    if (!net_rules::TakeEventAnswer(side, event, slot, sender >= 0)) {
        if (sender >= 0) {
            CountDroppedNetMessage(&NetDropCounters::notAllowed, 460, sender,
                                   "an answer to no open event question");
        }
        return;
    }
    RunActionSetFlag(event, slot);
}

void HandleShowEventDialog(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 45) return;
    NoteDialogQuestion(payload);
    EventWorld& w = GetEventWorld();
    if (I16At(payload, 43) != w.LocalPlayer()) return;
    // The text from the wire is cut to its 29 characters whatever the sender wrote.
    const uint8_t* text = payload + 13;
    const std::string name(text, std::find(text, text + 29, uint8_t{0}));
    const int32_t slot = static_cast<int32_t>(LoadU32(payload + 1));
    const int32_t event = static_cast<int32_t>(LoadU32(payload + 5));
    if (MapView* view = GetMapView()) {
        scenariodialogs::ShowTutorialText(view, name, payload[0], event, slot);
    }
    screensteps::RefreshCommandPanel(1);
    if (I16At(payload, 11) == 21 && I16At(payload, 9) == 1) w.PlayEffectSound("Bing.wav");
}

EventOnlineLinks& GetEventOnlineLinks() {
    static EventOnlineLinks links;
    return links;
}

void InstallEventMessageHandlers() {
    SetNetCodeHandler(459, HandleShowEventDialog);
    SetNetCodeHandler(NetCodeBattleOutcome, HandleSideResult);
    SetNetCodeHandler(453, HandlePlaySpeech);
    SetNetCodeHandler(460, HandleEventDialogFlag);
    SetNetCodeHandler(NetCodeEventFired, HandleEventFired);
    SetNetCodeHandler(NetCodeTieCountdown, HandleTieCountdown);
    SetNetCodeHandler(NetCodeEventValue, HandleSetEventValue);
    SetNetCodeHandler(601, HandleSetAILevel);
    SetNetCodeHandler(455, HandleGiveMana);
}

bool GetSideScenarioCounter(int side, int16_t& value) {
    if (side < 0 || side >= NetCounterSides) return false;
    const SideMapCounter& c = GetSideMapCounter(side);
    if (c.shown == 0) return false;
    value = static_cast<int16_t>(c.value);
    return true;
}
