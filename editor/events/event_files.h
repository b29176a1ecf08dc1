// The editor's library of ready-made events: one "*.EVT" file per event in the folder "EVENTS"
// of the working folder, each exactly one 1,196-byte event record. Adding copies a file's event
// into the scenario's event table; deleting removes an event, and the events' map markers follow
// their records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scenario/events/event_table.h"

class MapSprite;

inline constexpr const char* EventFilePattern = "EVENTS\\*.EVT";
// The most events a scenario holds: record 0 is the default event that is never listed.
inline constexpr int MaxScenarioEvents = EventCapacity - 1;
inline constexpr size_t EventNameSize = 21;

using EventMarkerTable = std::array<MapSprite*, EventCapacity>;

// Whether a stored event code may name a file: four letters, digits, "_" or "-".
bool IsSafeEventCode(uint32_t code);
// "EVENTS\<code>.evt" for a safe code; empty for any other.
std::string EventFilePathForCode(uint32_t code);
// The event files that open for reading, in the folder's stable order (the rows of the list).
std::vector<std::string> ListEventFiles();
// The text of a row of the file list: the event text of the file title's first four characters.
std::string EventFileRowText(const std::string& fileName);
// The text of an event of the table: the event text of its code.
std::string EventRowText(const ScenarioEvent& event);

// Reads one event file; false, with the reason, when it does not open, is not exactly one
// record long, or holds what the editor's windows cannot show (a condition kind they do not
// offer, a used action slot with a kind above 34, a marker number above 10).
bool ReadEventFile(const std::string& path, ScenarioEvent& event, std::string& reason);
// The same check of a file's bytes.
bool ParseEventFile(const std::vector<uint8_t>& bytes, ScenarioEvent& event, std::string& reason);
bool CheckEventRecord(const ScenarioEvent& event, std::string& reason);

// Looks up a name key of "Events.txt"; false when the key is not there.
using EventNameLookup = bool (*)(const std::string& key, std::string& text);
bool LookupEventName(const std::string& key, std::string& text);

// Appends a copy of the event of file row `row` (counted over ListEventFiles) as a new event:
// the event of the file named after the code stored in it, its name key replaced by the text
// (cut to 20 characters), its cell, time, fired count and done byte cleared, marked used and its
// marker number at least 1. The new event's number, or -1 (with the reason) when nothing was
// added: a full table, no such row, an unsafe code, a missing or refused file.
int AddEventFromFile(EventTable& table, int row, EventNameLookup lookup, std::string& reason);

// Removes event n (1 .. count - 1): the later records and their markers move down one place and
// the freed last place is cleared. The removed event's marker (null when it had none), which
// the caller takes off the map; null too when n is not an event.
MapSprite* DeleteEventRecord(EventTable& table, EventMarkerTable& markers, int n);
