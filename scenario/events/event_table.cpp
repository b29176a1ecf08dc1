/*
 * Holds the battle's single event table as raw byte records and fills it. ReadEventTableBody takes
 * all records at once from a stored body, while AddGameTypeEvents writes one for the chosen game
 * type, either over record 0 or after the last record in use. Fields are reached by byte offset
 * through the ScenarioEvent accessors, so records keep their stored form in memory. The completed
 * quests of each side are counted beside the table and cleared whenever game type events are
 * added.
 */
#include "scenario/events/event_table.h"

#include <algorithm>
#include <array>

#include "frame/system/logs.h"
#include "platform/bytes/bytes.h"
#include "records/loading_progress.h"
#include "scenario/battle/battle_screen_steps.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/event_state.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

// Offsets aren't checked: at + 2 must stay within the record's 1,196 bytes, and at + 4 for the
// 32-bit accessors.
uint16_t ScenarioEvent::U16(size_t at) const {
    return LoadU16(bytes.data() + at);
}
int32_t ScenarioEvent::I32(size_t at) const {
    return static_cast<int32_t>(LoadU32(bytes.data() + at));
}
void ScenarioEvent::SetU16(size_t at, uint16_t value) {
    StoreU16(bytes.data() + at, value);
}
void ScenarioEvent::SetI32(size_t at, int32_t value) {
    StoreU32(bytes.data() + at, static_cast<uint32_t>(value));
}

std::string ScenarioEvent::Text(size_t at, size_t size) const {
    const auto* begin = bytes.data() + at;
    // The last byte of the field isn't searched, so a 260-byte field with no zero gives 259
    // characters. size must be at least 1, or size - 1 wraps round.
    const auto* end = std::find(begin, begin + size - 1, uint8_t{0});
    return std::string(begin, end);
}

EventTable& GetEventTable() {
    static EventTable table;
    return table;
}

void ResetEventTable() {
    GetEventTable() = EventTable{};
}

int16_t CountEvents(const EventTable& table) {
    int16_t count = 0;
    for (int i = 0; i < EventCapacity; ++i) {
        // Gaps count too: with only records 0 and 5 in use the result is 6, and with none it is 0.
        if (table.events[i].InUse()) count = static_cast<int16_t>(i + 1);
    }
    return count;
}

bool ReadEventTableBody(const uint8_t* body, size_t size) {
    if (body == nullptr || size < EventTableBytes) return false;
    EventTable& table = GetEventTable();
    for (int i = 0; i < EventCapacity; ++i) {
        std::copy_n(body + i * ScenarioEventSize, ScenarioEventSize, table.events[i].bytes.begin());
    }
    // The count is worked out from the used bytes just copied, not taken from the input.
    table.count = CountEvents(table);
    return true;
}

void SetDefaultEventCondition(ScenarioEvent& e) {
    // These 16 bytes are the fields before the action slots, which start at offset 16, so actions,
    // name and limits keep their values.
    std::fill_n(e.bytes.begin(), 16, 0);
    e.SetI16(event_field::Player, 6);
    e.SetU16(event_field::ConditionKind, 10);
    e.SetI16(event_field::AreaSize, 1);
}

void InitNewEvent(ScenarioEvent& e) {
    e = ScenarioEvent{};
    SetDefaultEventCondition(e);
    e.SetI32(event_field::AreaX, -1);
    e.SetI32(event_field::AreaY, -1);
    e.SetI16(event_field::FireCount, 1);
    e.SetI16(event_field::FireLimit, 1);
    e.bytes[event_field::Used] = 1;
}

namespace {

// The fields that every game-type event starts with.
void InitGameTypeEvent(ScenarioEvent& e) {
    e.SetI16(event_field::Player, 6);
    e.SetI16(event_field::Amount, 0);
    e.SetI32(event_field::Code, 0);
    e.SetI16(event_field::FlagMask, 0);
    e.SetI16(event_field::AreaSize, 1);
    for (size_t slot = 0; slot < 4; ++slot) {
        // The slot's first byte is its used mark, so clearing it is enough to switch the slot off.
        e.bytes[event_field::Actions + slot * event_field::ActionSize] = 0;
    }
    // While default victory is on, this marker makes CheckSideEvents test the event as a condition
    // instead of running it as a timer.
    e.SetI32(event_field::Marker, VictorySettingMarker);
    e.SetI16(event_field::FireCount, 1);
    e.SetI16(event_field::FireLimit, 1);
    e.bytes[event_field::WaitsForCondition] = 0;
    e.bytes[event_field::Name] = 0;
    e.SetI32(event_field::AreaX, -1);
    e.SetI32(event_field::AreaY, -1);
    e.bytes[event_field::Done] = 0;
}

struct GameTypeEvent {
    uint16_t condition;
    int16_t time;
    int16_t amount;
    uint32_t countdown;  // seconds, 0 none
    bool sideCounters;
};

}  // namespace

namespace {

constexpr int QuestSides = 7;

std::array<int16_t, QuestSides>& QuestsCompleted() {
    static std::array<int16_t, QuestSides> completed{};
    return completed;
}

}  // namespace

void NoteQuestCompleted(int side) {
    // Sides outside 0..6 are ignored here and read as 0 in GetQuestsCompleted.
    if (side >= 0 && side < QuestSides) ++QuestsCompleted()[static_cast<size_t>(side)];
}
void ClearQuestsCompleted() {
    QuestsCompleted().fill(0);
}
int16_t GetQuestsCompleted(int side) {
    return side >= 0 && side < QuestSides ? QuestsCompleted()[static_cast<size_t>(side)] : 0;
}

bool AddGameTypeEvents(int gameType) {
    EventTable& table = GetEventTable();
    // Done before any return, so the counts start from zero even for a type that adds no event.
    ClearQuestsCompleted();
    if (gameType == 0) {
        ScenarioEvent& e = table.events[0];
        // Record 0 is overwritten in place, and a count above 0 is kept so that the events after
        // it stay in range.
        if (table.count == 0) table.count = 1;
        SetDefaultEventCondition(e);
        e.bytes[event_field::Done] = 0;
        e.bytes[event_field::WaitsForCondition] = 0;
        e.bytes[event_field::Used] = 1;
        e.SetI32(event_field::Marker, 0);
        e.SetI32(event_field::AreaX, -1);
        e.SetI32(event_field::AreaY, -1);
        e.SetI16(event_field::FireCount, 1);
        e.SetI16(event_field::Time, 0);
        e.SetI16(event_field::FireLimit, 1);
        e.bytes[event_field::Name] = 0;
        for (size_t slot = 0; slot < 4; ++slot) {
            e.bytes[event_field::Actions + slot * event_field::ActionSize] = 0;
        }
        return true;
    }
    // Rows are picked by game type, so those that add nothing must stay to keep the others in
    // place. Type 4 gives condition 15, with time and countdown both 1800 seconds, and shows the
    // counters.
    static const GameTypeEvent Types[] = {
        {0, 0, 0, 0, false},        // 0 (above)
        {12, 300, 0, 300, false},   // 1
        {13, 300, 0, 300, false},   // 2
        {14, 0, 0, 0, false},       // 3
        {15, 1800, 0, 1800, true},  // 4
        {16, 1800, 0, 1800, true},  // 5
        {17, 300, 0, 300, false},   // 6
        {18, 0, 0, 0, true},        // 7
        {19, 0, 2500, 0, true},     // 8
        {0, 0, 0, 0, false},        // 9
        {0, 0, 0, 0, false},        // 10
        {0, 0, 0, 0, false},        // 11
        {30, 0, 0, 0, true},        // 12
    };
    if (gameType < 1 || gameType > 12 || gameType == 9 || gameType == 10 || gameType == 11) {
        // Types 9 and 11 add nothing; type 10 gives each side its race's special unit instead
        // (CreateGameTypeObjects).
        return true;
    }
    const GameTypeEvent& type = Types[gameType];
    // The next free record lies at the count, one past the highest record in use.
    table.count = std::max<int16_t>(table.count, CountEvents(table));
    // This comes before the start timer and the counters, so a full table leaves both untouched.
    // At a count of 127 the last record is still free.
    if (table.count >= EventCapacity) {
        LogPrintf(StartupLog(), "The event table is full: game type %d adds no event.\n", gameType);
        return false;
    }
    if (type.countdown != 0) screensteps::SetBattleStartTimer(1, type.countdown);
    if (type.sideCounters) screensteps::ShowVictoryCounter(1);
    ScenarioEvent& e = table.events[table.count];
    e = ScenarioEvent{};
    InitGameTypeEvent(e);
    e.SetU16(event_field::ConditionKind, type.condition);
    e.SetI16(event_field::Time, type.time);
    e.SetI16(event_field::Amount, type.amount);
    e.bytes[event_field::Used] = 1;
    ++table.count;
    return true;
}

int GetScenarioEventCount() {
    return GetEventTable().count;
}

int GetScenarioEventConditionKind(int index) {
    const EventTable& table = GetEventTable();
    if (index < 0 || index >= EventCapacity || !table.events[index].InUse()) return -1;
    return table.events[index].U16(event_field::ConditionKind);
}
