/*
 * Lists event files, turns their bytes into checked event records, and adds records to or deletes
 * them from a scenario's event table. A file must have the exact length of one event and pass the
 * check of its kinds and marker number before the caller's event is overwritten. Adding reads
 * twice: the listed file supplies a code, and the file named after that code supplies the event.
 * Refusals come back with a reason in words for the caller to show or log.
 */
#include "editor/events/event_files.h"

#include <algorithm>
#include <cctype>

#include "editor/events/event_rules.h"
#include "frame/texts/string_table.h"
#include "platform/files/files.h"
#include "world/types/display_names.h"

namespace {

// Character 0 is the lowest byte: 0x44434241 gives A, B, C, D for 0 to 3.
char CodeChar(uint32_t code, int i) {
    return static_cast<char>((code >> (8 * i)) & 0xFF);
}

bool SafeCodeChar(char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char
    // above 127 can have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

// Keeps the final separator, so a file name can be appended directly. A path without a separator
// gives an empty string.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// All four characters must be letters, digits, "_" or "-". A zero byte, a dot or a path separator
// is refused, so a code read from a file cannot lead out of the events folder.
bool IsSafeEventCode(uint32_t code) {
    for (int i = 0; i < 4; ++i) {
        if (!SafeCodeChar(CodeChar(code, i))) return false;
    }
    return true;
}

// An empty result means that the code was refused; the caller must test for it before opening
// anything.
std::string EventFilePathForCode(uint32_t code) {
    if (!IsSafeEventCode(code)) return {};
    std::string name = "EVENTS\\";
    for (int i = 0; i < 4; ++i) name += CodeChar(code, i);
    return name + ".evt";
}

// The position in this list is the row number that AddEventFromFile takes. Folders and files that
// cannot be opened get no row.
std::vector<std::string> ListEventFiles() {
    std::vector<std::string> names;
    const std::string folder = FolderOf(EventFilePattern);
    for (const tess::files::FoundFile& f : tess::files::FindFiles(EventFilePattern)) {
        if (f.isFolder || !tess::files::CanOpenForReading(folder + f.name)) continue;
        names.push_back(f.name);
    }
    return names;
}

std::string EventFileRowText(const std::string& fileName) {
    const size_t dot = fileName.find_last_of('.');
    // Without a dot the position is npos, and substr then returns the whole name.
    const std::string title = fileName.substr(0, dot);
    char c[4] = {0, 0, 0, 0};
    // A short title leaves zeros at the end: "AB.evt" is looked up as A, B, 0, 0.
    for (size_t i = 0; i < 4 && i < title.size(); ++i) c[i] = title[i];
    const char* text = FindEventTextByChars(c[0], c[1], c[2], c[3]);
    return text != nullptr ? text : title;
}

// When no text exists for the code, its four characters are shown, with "?" for those that cannot
// be printed.
std::string EventRowText(const ScenarioEvent& event) {
    const uint32_t code = static_cast<uint32_t>(event.I32(event_field::Marker));
    if (const char* text = FindEventText(code)) return text;
    std::string shown;
    for (int i = 0; i < 4; ++i) {
        const char c = CodeChar(code, i);
        shown += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    }
    return shown;
}

bool CheckEventRecord(const ScenarioEvent& e, std::string& reason) {
    const int kind = e.U16(event_field::ConditionKind);
    if (!IsOfferedConditionKind(kind)) {
        reason = "condition kind " + std::to_string(kind) + " is not one the editor offers";
        return false;
    }
    for (int slot = 0; slot < 4; ++slot) {
        // Unused slots may hold any kind, so they are not checked.
        if (!e.SlotUsed(slot)) continue;
        const int action = e.U16(ScenarioEvent::Slot(slot, action_field::Kind));
        if (action > HighestActionKind) {
            reason = "action " + std::to_string(slot) + " has the unknown kind " +
                     std::to_string(action);
            return false;
        }
    }
    const int marker = e.I16(event_field::AreaSize);
    // Only the upper limit is checked here; AddEventFromFile raises a number below 1 to 1.
    if (marker > HighestMarkerNumber) {
        reason = "marker number " + std::to_string(marker) + " is above " +
                 std::to_string(HighestMarkerNumber);
        return false;
    }
    return true;
}

bool ParseEventFile(const std::vector<uint8_t>& bytes, ScenarioEvent& event, std::string& reason) {
    if (bytes.size() != ScenarioEventSize) {
        reason = "not one event long (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    // The bytes go into a local event first, so a refused file leaves the caller's event as it
    // was.
    ScenarioEvent read;
    std::copy(bytes.begin(), bytes.end(), read.bytes.begin());
    if (!CheckEventRecord(read, reason)) return false;
    event = read;
    return true;
}

bool ReadEventFile(const std::string& path, ScenarioEvent& event, std::string& reason) {
    std::vector<uint8_t> bytes;
    // The limit stops files longer than one event; shorter ones are caught by the length test in
    // ParseEventFile.
    if (!tess::files::ReadWholeFile(path, bytes, ScenarioEventSize)) {
        reason = path + " cannot be read or is longer than one event";
        return false;
    }
    if (!ParseEventFile(bytes, event, reason)) {
        reason = path + ": " + reason;
        return false;
    }
    return true;
}

bool LookupEventName(const std::string& key, std::string& text) {
    return LookupLanguageText("Events.txt", key, text);
}

// Returns the new event's index, or -1 with the reason set. The folder is listed afresh, so the
// row is right only if the files have not changed since the list was shown.
int AddEventFromFile(EventTable& table, int row, EventNameLookup lookup, std::string& reason) {
    // Entry 0 is counted but never filled here, so the first event added gets index 1.
    if (table.count < 1) table.count = 1;
    if (table.count > MaxScenarioEvents) {
        reason = "the scenario holds the most events it can";
        return -1;
    }
    const std::vector<std::string> files = ListEventFiles();
    if (row < 0 || static_cast<size_t>(row) >= files.size()) {
        reason = "no event file in that row";
        return -1;
    }
    const std::string folder = FolderOf(EventFilePattern);
    ScenarioEvent listed;
    if (!ReadEventFile(folder + files[static_cast<size_t>(row)], listed, reason)) return -1;
    // The event comes from the file named after the code stored in the listed one.
    const uint32_t code = static_cast<uint32_t>(listed.I32(event_field::Marker));
    const std::string path = EventFilePathForCode(code);
    if (path.empty()) {
        reason = files[static_cast<size_t>(row)] + " names no safe event code";
        return -1;
    }
    ScenarioEvent event;
    if (!ReadEventFile(path, event, reason)) return -1;

    const std::string key = event.Text(event_field::Name, EventNameSize);
    std::string name = key;
    // A failed lookup may have altered the name, so the key is put back.
    if (lookup != nullptr && !lookup(key, name)) name = key;
    // Clearing the field and copying at most one byte less than its size keeps a zero at the end,
    // even for a name that is too long.
    std::fill_n(event.bytes.begin() + event_field::Name, EventNameSize, uint8_t{0});
    std::copy_n(name.begin(), std::min(name.size(), EventNameSize - 1),
                event.bytes.begin() + event_field::Name);
    // The position, time, fire count and done mark from the file are reset, so the event enters
    // the scenario unplaced and not yet fired.
    event.SetI32(event_field::AreaX, 0);
    event.SetI32(event_field::AreaY, 0);
    event.SetI16(event_field::Time, 0);
    event.SetI16(event_field::FireCount, 0);
    event.bytes[event_field::Done] = 0;
    event.bytes[event_field::Used] = 1;
    if (event.I16(event_field::AreaSize) < 1) event.SetI16(event_field::AreaSize, 1);
    const int n = table.count;
    table.events[static_cast<size_t>(n)] = event;
    ++table.count;
    return n;
}

// Entry 0 and indexes past the count are refused. The returned sprite is still on the map, and the
// caller has to remove it; null means a refusal or an event without a marker.
MapSprite* DeleteEventRecord(EventTable& table, EventMarkerTable& markers, int n) {
    const int count = std::min<int>(table.count, EventCapacity);
    if (n < 1 || n >= count) return nullptr;
    MapSprite* removed = markers[static_cast<size_t>(n)];
    // Markers and events move down together, so an index keeps naming the same pair. With count 5
    // and n 2, entries 3 and 4 move to 2 and 3, entry 4 is cleared and the count becomes 4.
    for (int i = n; i + 1 < count; ++i) {
        markers[static_cast<size_t>(i)] = markers[static_cast<size_t>(i + 1)];
        table.events[static_cast<size_t>(i)] = table.events[static_cast<size_t>(i + 1)];
    }
    markers[static_cast<size_t>(count - 1)] = nullptr;
    table.events[static_cast<size_t>(count - 1)] = ScenarioEvent{};
    table.count = static_cast<int16_t>(count - 1);
    return removed;
}
