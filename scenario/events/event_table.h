// The scenario events of a battle: 128 records of 1,196 bytes kept as they are stored (scenario
// files, saved games, the editor's ".EVT" files), with named accessors, and the events that the
// set-up's game type adds at the start of a battle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int EventCapacity = 128;
inline constexpr size_t ScenarioEventSize = 1196;
inline constexpr size_t EventTableBytes = EventCapacity * ScenarioEventSize;  // "EVSH" body
inline constexpr int32_t VictorySettingMarker = -10;

namespace event_field {
inline constexpr size_t Player = 0;         // i16
inline constexpr size_t ConditionKind = 2;  // u16
inline constexpr size_t Amount = 4;         // i16
inline constexpr size_t Code = 8;           // i32
inline constexpr size_t FlagMask = 12;      // i16
inline constexpr size_t AreaSize = 14;      // i16
inline constexpr size_t Actions = 16;       // 4 x 284
inline constexpr size_t ActionSize = 284;
inline constexpr size_t Marker = 1152;             // i32
inline constexpr size_t FireCount = 1156;          // i16
inline constexpr size_t FireLimit = 1158;          // i16
inline constexpr size_t WaitsForCondition = 1160;  // u8
inline constexpr size_t Name = 1161;               // 21 bytes
inline constexpr size_t Time = 1182;               // i16
inline constexpr size_t AreaX = 1184;              // i32
inline constexpr size_t AreaY = 1188;              // i32
inline constexpr size_t Done = 1192;               // u8
inline constexpr size_t Used = 1193;               // u8
}  // namespace event_field

// Fields of an action slot, from the slot's start (event_field::Actions + slot * ActionSize).
namespace action_field {
inline constexpr size_t Used = 0;     // u8
inline constexpr size_t Mode = 2;     // i16
inline constexpr size_t Side = 4;     // i16
inline constexpr size_t Kind = 6;     // u16
inline constexpr size_t ParamA = 8;   // i16
inline constexpr size_t ParamB = 10;  // i16
inline constexpr size_t ParamC = 12;  // i32
inline constexpr size_t Text = 16;    // 260 bytes
inline constexpr size_t TextSize = 260;
inline constexpr size_t CellX = 276;  // i32
inline constexpr size_t CellY = 280;  // i32
}  // namespace action_field

struct ScenarioEvent {
    std::array<uint8_t, ScenarioEventSize> bytes{};

    uint16_t U16(size_t at) const;
    int16_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    int32_t I32(size_t at) const;
    void SetU16(size_t at, uint16_t value);
    void SetI16(size_t at, int16_t value) { SetU16(at, static_cast<uint16_t>(value)); }
    void SetI32(size_t at, int32_t value);
    bool InUse() const { return bytes[event_field::Used] == 1; }
    // Offset of a field of action slot 0..3.
    static size_t Slot(int slot, size_t field) {
        return event_field::Actions + static_cast<size_t>(slot) * event_field::ActionSize + field;
    }
    bool SlotUsed(int slot) const { return bytes[Slot(slot, action_field::Used)] == 1; }
    // A text field read up to its terminator, at most size - 1 characters.
    std::string Text(size_t at, size_t size) const;
    std::string ActionText(int slot) const {
        return Text(Slot(slot, action_field::Text), action_field::TextSize);
    }
    bool operator==(const ScenarioEvent&) const = default;
};

struct EventTable {
    // One past the highest record in use: every used record lies below it.
    int16_t count = 0;
    std::array<ScenarioEvent, EventCapacity> events{};
};

EventTable& GetEventTable();
void ResetEventTable();
// Takes the 153,088 bytes of an "EVSH" body (false, table unchanged, when fewer are given) and
// sets the count one past the highest record in use.
bool ReadEventTableBody(const uint8_t* body, size_t size);
// The count one past the highest record in use.
int16_t CountEvents(const EventTable& table);
// The running battle's event count, and an event's condition kind (-1 for a record not in use).
int GetScenarioEventCount();
int GetScenarioEventConditionKind(int index);

// The first 16 bytes of a new event: any side, condition kind 10, area size 1.
void SetDefaultEventCondition(ScenarioEvent& event);
// A newly made record: the default condition, not done, used, area (-1, -1), fired 1 of 1.
void InitNewEvent(ScenarioEvent& event);

// Adds the events of the set-up's game type (0..12) at the start of a battle. A full table takes
// no new event (the start log says so); false then.
bool AddGameTypeEvents(int gameType);
