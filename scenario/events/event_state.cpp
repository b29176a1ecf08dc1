/*
 * Runs the scripted events of a battle. InitEvents comes first: it clears the shared EventsState
 * and readies the table's records, and ActivateEvents then lets EventsTick work. Every third tick
 * updates event time, and on the host CheckSideEvents goes through the table for each side still
 * playing, handing condition events to CheckEventConditions and firing due timers through
 * RunEventAction. An outcome for the local player is noted as a flag and posted after the check,
 * one for another player is posted at once.
 */
#include "scenario/events/event_state.h"

#include <algorithm>
#include <limits>

#include "frame/settings/command_line.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/saved_game_stream.h"
#include "scenario/events/event_actions.h"
#include "scenario/events/event_messages.h"
#include "scenario/events/event_world.h"
#include "scenario/outcome/battle_outcome.h"

using tess::bytes::LoadU16;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

EventWorld& DefaultWorld() {
    static EventWorld world;
    return world;
}
EventWorld* eventCurrentWorld = nullptr;

// Clamping keeps a large time at the field's limit instead of letting it wrap: 40000 becomes
// 32767, where a plain cast would give -25536.
int16_t Saturate16(int64_t value) {
    return static_cast<int16_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(), EventTimeFieldMax));
}

int UsedCount() {
    return std::clamp<int>(GetEventTable().count, 0, EventCapacity);
}

// Writes the event's index into the cells of its square, shifted back inside the map.
void MarkEventArea(EventWorld& world, const ScenarioEvent& e, int index) {
    const int width = world.MapWidth();
    const int height = world.MapHeight();
    const int size = e.I16(event_field::AreaSize);
    const int64_t cx = e.I32(event_field::AreaX);
    const int64_t cy = e.I32(event_field::AreaY);
    int64_t x0 = cx, y0 = cy, x1 = cx, y1 = cy;
    // Half the size is taken on both sides of the centre, so sizes 2 and 3 both cover 3 cells a
    // side and size 4 covers 5. Smaller sizes mark just the centre cell, and a centre of (-1, -1)
    // then marks nothing.
    if (size >= 2) {
        const int h = size / 2;
        x0 = cx - h;
        x1 = cx + h;
        y0 = cy - h;
        y1 = cy + h;
        auto shiftInside = [](int64_t& lo, int64_t& hi, int limit) {
            if (lo < 0) {
                hi -= lo;
                lo = 0;
            }
            // The overhang moves the whole span back: on a map 10 wide, 7..11 becomes 5..9. A span
            // wider than the map ends up as the full width.
            if (hi >= limit) {
                lo -= hi - (limit - 1);
                hi = limit - 1;
                if (lo < 0) lo = 0;
            }
        };
        shiftInside(x0, x1, width);
        shiftInside(y0, y1, height);
    }
    for (int64_t y = std::max<int64_t>(y0, 0); y <= y1 && y < height; ++y) {
        for (int64_t x = std::max<int64_t>(x0, 0); x <= x1 && x < width; ++x) {
            world.MarkEventCell(static_cast<int>(x), static_cast<int>(y),
                                static_cast<uint16_t>(index));
        }
    }
}

// Where a speech action's sound lives: 0 effects, 1 game speech, 2 campaign speech, 3 a loose
// file in "Data\"; -1 nowhere (or a name that may not become a path).
int FindSpeechSource(EventWorld& world, const std::string& text) {
    const std::string member = text + ".wav";
    // Campaign speech is tried before game speech, so a name found in both gives 2. The bare name
    // check guards the last step, where the text becomes part of a file path.
    if (world.ArchiveHasEntry("SoundFX.rsq", member)) return 0;
    const std::string& language = GetLanguageFolder();
    if (world.ArchiveHasEntry(language + "CampaignSpeech.rsq", member)) return 2;
    if (world.ArchiveHasEntry(language + "GameSpeech.rsq", member)) return 1;
    std::string bare;
    if (!BareScenarioName(text, bare)) return -1;
    return world.FileOpens("Data\\" + bare + ".wav") ? 3 : -1;
}

void PostOutcome(int player, uint8_t result) {
    uint8_t p[3];
    StoreU16(p, static_cast<uint16_t>(player));
    p[2] = result;
    GetEventWorld().Post(NetCodeBattleOutcome, p, sizeof p);
}

// After a check of the victory setting: the local player's decided outcome goes to every
// machine; true when there was one.
bool PostLocalOutcome() {
    EventsState& s = GetEventsState();
    const int local = GetEventWorld().LocalPlayer();
    if (s.localVictory) {
        PostOutcome(local, 1);
        return true;
    }
    if (s.localDefeat) {
        PostOutcome(local, 0);
        return true;
    }
    return false;
}

bool IsPolledKind(int kind) {
    switch (kind) {
        case 23:
        case 24:
        case 25:
        case 26:
        case 28:
        case 29:
        case 33:
        case 34:
        case 35:
            return true;
        default:
            return false;
    }
}

bool FlagsAllow(const ScenarioEvent& e) {
    // Every bit of the mask must be set: a mask of 5 needs flags 0 and 2, and a mask of 0 asks for
    // none.
    const uint16_t mask = e.U16(event_field::FlagMask);
    return (GetEventsState().state.flags & mask) == mask;
}

}  // namespace

bool BareScenarioName(const std::string& text, std::string& bare) {
    // The prefix is matched in capitals only. bare is written even when the result is false, so
    // callers must test the result first.
    bare = text.rfind("DATA\\", 0) == 0 ? text.substr(5) : text;
    return tess::files::IsSafeFileName(bare);
}

EventsState& GetEventsState() {
    static EventsState state;
    return state;
}

void SetEventWorld(EventWorld* world) {
    eventCurrentWorld = world;
}
EventWorld& GetEventWorld() {
    return eventCurrentWorld != nullptr ? *eventCurrentWorld : DefaultWorld();
}

void InitEvents(bool resumed) {
    InstallEventMessageHandlers();
    EventsState& s = GetEventsState();
    EventWorld& world = GetEventWorld();
    ResetOutcome();
    // The local side's game is open again: a battle after one that ended here, or a loaded one,
    // begins as a fresh one.
    GetMessagesState().localGameOver = 0;
    s = EventsState{};
    s.exists = true;
    s.state.tickCounter = 2;  // the first tick already runs a pass
    EventTable& table = GetEventTable();
    for (int i = 0; i < UsedCount(); ++i) {
        ScenarioEvent& e = table.events[static_cast<size_t>(i)];
        if (!e.InUse()) continue;
        const int kind = e.U16(event_field::ConditionKind);
        const uint8_t waits = e.bytes[event_field::WaitsForCondition];
        if (waits == 1 && (kind == 1 || kind == 2 || kind == 31)) MarkEventArea(world, e, i);
        // A running timer's time field holds its next due time, no longer its interval.
        if (waits == 0 && kind == 0 && !resumed) {
            // A new timer has its interval in the time field. It is copied to Amount, which
            // CheckSideEvents adds at each firing, while Time goes on as the due time: an interval
            // of 60 is first due at 60. In a resumed table this would replace the interval with a
            // due time.
            e.SetI16(event_field::Amount, e.I16(event_field::Time));
        }
        s.dueTime[static_cast<size_t>(i)] = e.I16(event_field::Time);
        for (int slot = 0; slot < EventActionSlots; ++slot) {
            if (!e.SlotUsed(slot) || e.U16(ScenarioEvent::Slot(slot, action_field::Kind)) != 7) {
                continue;
            }
            const int source = FindSpeechSource(world, e.ActionText(slot));
            if (source < 0) {
                // Clearing the used byte makes RunEventAction pass over a speech slot that has no
                // sound, while the event's other slots still run.
                e.bytes[ScenarioEvent::Slot(slot, action_field::Used)] = 0;
            } else {
                e.SetI16(ScenarioEvent::Slot(slot, action_field::ParamB),
                         static_cast<int16_t>(source));
            }
        }
    }
}

void ActivateEvents() {
    if (EventsState& s = GetEventsState(); s.exists) s.state.active = 1;
}
void DeactivateEvents() {
    if (EventsState& s = GetEventsState(); s.exists) s.state.active = 0;
}
void ResetEvents() {
    if (EventsState& s = GetEventsState(); s.exists && s.state.active == 1) s.state.active = 0;
}
void FreeScenarioEvents() {
    ResetEvents();
    GetEventsState().exists = false;
}
bool EventsExist() {
    return GetEventsState().exists;
}
bool EventsActive() {
    const EventsState& s = GetEventsState();
    return s.exists && s.state.active != 0;
}
bool IsBattleDecided() {
    const EventsState& s = GetEventsState();
    return s.exists && s.localOutcomeDecided != 0;
}

// Event time is the clock's seconds less this base. While the base is still 0, taking the elapsed
// seconds as the new one restarts event time: at second 12 the base becomes 12, and a pass at
// clock second 15 gives 3.
void SetEventClockBase() {
    EventsState& s = GetEventsState();
    if (s.exists && s.state.active) s.clockBase = s.state.elapsedSeconds;
}

void SetEventFlag(int16_t flag, uint8_t value) {
    EventsState& s = GetEventsState();
    if (!s.exists) return;
    // For -1 only the value 1 counts as set, while a single flag is set by any value but 0. Other
    // flag numbers change nothing.
    if (flag == -1) {
        s.state.flags = value == 1 ? 1 : 0;
    } else if (flag >= 0 && flag < 16) {
        const uint16_t bit = static_cast<uint16_t>(1u << flag);
        s.state.flags = value != 0 ? (s.state.flags | bit) : (s.state.flags & ~bit);
    }
}

void EventsTick() {
    EventsState& s = GetEventsState();
    if (!s.exists || !s.state.active) return;
    if (s.state.tickCounter < 0) s.state.tickCounter = 0;
    if (++s.state.tickCounter < 3) return;
    s.state.tickCounter = 0;
    EventWorld& world = GetEventWorld();
    // Time is updated before the host test, so it also advances on machines that don't check the
    // sides.
    s.state.elapsedSeconds = static_cast<int32_t>(world.ClockMs() / 1000) - s.clockBase;
    if (!world.IsHost()) return;
    for (int side = 0; side < 6; ++side) {
        if (world.IsPresent(side) && !world.IsEliminated(side)) CheckSideEvents(side);
    }
}

void CheckSideEvents(int side) {
    EventsState& s = GetEventsState();
    EventWorld& world = GetEventWorld();
    if (!s.exists || !s.state.active || world.CutSceneRunning()) return;
    EventTable& table = GetEventTable();
    const bool defaultVictory = world.DefaultVictory();
    if (defaultVictory) {
        // Both flags are cleared so that only what the check of record 0 reports now is posted. A
        // decided local outcome ends the pass for this side.
        s.localVictory = 0;
        s.localDefeat = 0;
        CheckEventConditions(side, 0, nullptr);
        if (PostLocalOutcome()) return;
    }
    const int count = UsedCount();
    if (count < 2) return;
    for (int i = 1; i < count; ++i) {
        ScenarioEvent& e = table.events[static_cast<size_t>(i)];
        if (!e.InUse()) continue;
        const int kind = e.U16(event_field::ConditionKind);
        // While default victory is on, records with this marker are checked as conditions whatever
        // their kind, and their due time plays no part. With it off they are treated like the
        // rest.
        if (e.I32(event_field::Marker) == VictorySettingMarker && defaultVictory) {
            CheckEventConditions(side, i, nullptr);
            PostLocalOutcome();
            continue;
        }
        if (IsPolledKind(kind)) {
            CheckEventConditions(side, i, nullptr);
            if (kind == 23 && s.localDefeat) {
                PostOutcome(world.LocalPlayer(), 0);
                return;
            }
            continue;
        }
        // The timer path.
        // The record's time is exact below the field's limit; beyond it the full value is kept
        // here, so a long game never sees a wrapped due time.
        int32_t& due = s.dueTime[static_cast<size_t>(i)];
        // After a next time of 40000 the record holds 32767, and this line leaves due at 40000. A
        // smaller value is copied, so a change made in the record takes effect.
        if (e.I16(event_field::Time) < EventTimeFieldMax) due = e.I16(event_field::Time);
        if (e.bytes[event_field::Done] != 0 || e.bytes[event_field::WaitsForCondition] == 1 ||
            due > s.state.elapsedSeconds || !FlagsAllow(e)) {
            continue;
        }
        // The due time moves past the current second below, so with an interval of 0 or more the
        // sides checked later in the same pass don't fire this timer again.
        RunEventAction(side, i);
        const int16_t limit = e.I16(event_field::FireLimit);
        // A limit of 0 means no end. Otherwise reaching or passing the limit finishes the event: a
        // count of 1 with limit 1 is raised to 2 by the firing and is done.
        if (limit != 0 && limit <= e.I16(event_field::FireCount)) {
            e.bytes[event_field::Done] = 1;
        } else {
            // An interval of 60 fired at second 100 is next due at 161. The sum is made in 64 bits
            // so that it can't overflow before it is clamped.
            const int64_t next = int64_t{e.I16(event_field::Amount)} + s.state.elapsedSeconds + 1;
            due = static_cast<int32_t>(std::clamp<int64_t>(
                next, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
            e.SetI16(event_field::Time, Saturate16(next));
            e.bytes[event_field::Done] = 0;
        }
    }
}

void EventsOnCommandButton(uint32_t code) {
    const int count = UsedCount();
    if (count < 2) return;
    const EventTable& table = GetEventTable();
    for (int i = 1; i < count; ++i) {
        const ScenarioEvent& e = table.events[static_cast<size_t>(i)];
        if (!e.InUse() || e.U16(event_field::ConditionKind) != 32 || !FlagsAllow(e) ||
            e.bytes[event_field::Done] != 0) {
            continue;
        }
        if (static_cast<uint32_t>(e.I32(event_field::Code)) == code) {
            RunEventAction(GetEventWorld().LocalPlayer(), i);
        }
        return;
    }
}

void RunEventAction(int player, int eventIndex) {
    EventsState& s = GetEventsState();
    if (!s.exists || !s.state.active || eventIndex < 0 || eventIndex >= EventCapacity) return;
    ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(eventIndex)];
    if (!e.InUse() || e.bytes[event_field::Done] != 0) return;
    // During a cut scene an event with a used slot of kind 3, 4, 18 or 26 is held back whole. The
    // count hasn't been raised yet, so it can still fire later.
    if (GetEventWorld().CutSceneRunning()) {
        for (int slot = 0; slot < EventActionSlots; ++slot) {
            if (!e.SlotUsed(slot)) continue;
            const int kind = e.U16(ScenarioEvent::Slot(slot, action_field::Kind));
            if (kind == 3 || kind == 4 || kind == 18 || kind == 26) return;
        }
    }
    // The count and the done mark are stored and posted before the slots run, so an action that
    // leads back to this event finds them up to date.
    const int16_t fired = Saturate16(int64_t{e.I16(event_field::FireCount)} + 1);
    e.SetI16(event_field::FireCount, fired);
    e.bytes[event_field::Done] = fired == e.I16(event_field::FireLimit) ? 1 : 0;
    uint8_t p[7];
    StoreU32(p, static_cast<uint32_t>(eventIndex));
    p[4] = e.bytes[event_field::Done];
    StoreU16(p + 5, static_cast<uint16_t>(fired));
    GetEventWorld().Post(NetCodeEventFired, p, sizeof p);
    for (int slot = 0; slot < EventActionSlots; ++slot) {
        if (e.SlotUsed(slot)) RunActionSlot(player, eventIndex, slot);
    }
}

void ReportVictory(int player) {
    if (player == GetEventWorld().LocalPlayer()) {
        // This is only a note: PostLocalOutcome sends it once the victory check has returned.
        // ReportDefeat works the same way.
        GetEventsState().localVictory = 1;
    } else {
        PostOutcome(player, 1);
    }
}
void ReportDefeat(int player) {
    if (player == GetEventWorld().LocalPlayer()) {
        GetEventsState().localDefeat = 1;
    } else {
        PostOutcome(player, 0);
    }
}

void StoreEventStateBody(const EventState& state, uint8_t out[EventStateChunkBody]) {
    out[0] = state.active;
    out[1] = 0;
    // Event time is cut to the 16-bit limit, so a battle saved at second 40000 loads with 32767.
    // Clock base and due times aren't part of the body.
    StoreU16(out + 2, static_cast<uint16_t>(Saturate16(state.elapsedSeconds)));
    StoreU16(out + 4, static_cast<uint16_t>(state.tickCounter));
    StoreU16(out + 6, state.flags);
}
void LoadEventStateBody(const uint8_t in[EventStateChunkBody], EventState& state) {
    state.active = in[0];
    state.elapsedSeconds = static_cast<int16_t>(LoadU16(in + 2));
    state.tickCounter = static_cast<int16_t>(LoadU16(in + 4));
    state.flags = LoadU16(in + 6);
}

bool WriteEventStateChunk(SavedGameStream& stream) {
    uint8_t chunk[8 + EventStateChunkBody];
    StoreU32(chunk, tess::bytes::FourCC("SEVC"));
    StoreU32(chunk + 4, static_cast<uint32_t>(sizeof chunk));
    StoreEventStateBody(GetEventsState().state, chunk + 8);
    return stream.Write(chunk, sizeof chunk);
}
bool ReadEventStateChunk(SavedGameStream& stream) {
    uint8_t body[EventStateChunkBody];
    // Reading into a local buffer first means that a failed read leaves the state as it was.
    if (!stream.Read(body, sizeof body)) return false;
    // The loader prepares the state for the loaded table first; without one it starts fresh.
    if (!GetEventsState().exists) InitEvents(true);
    // This has to follow InitEvents, which would wipe the loaded values.
    LoadEventStateBody(body, GetEventsState().state);
    return true;
}
