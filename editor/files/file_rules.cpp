/*
 * Works out the file page's decisions from plain values, without touching a window or a file. One
 * group turns map widths into size choices and back, and another fills the rules, sides and event
 * table of a new map in place. The piece export runs from a key through FindPieceExport to
 * BuildPieceExportNames, which first strips old prefixes so that repeated exports keep the same
 * name. The delete check compares folders as normalized text. Nothing is kept between calls, and
 * failures come back as false, 0 or the caller's current value.
 */
#include "editor/files/file_rules.h"

#include <algorithm>
#include <cctype>

#include "scenario/events/event_table.h"
#include "scenario/files/scenario_file.h"
#include "world/sides/side_records.h"

namespace {

// The sizes are compared first, so std::equal can't read past the end of b. The casts matter
// because tolower is undefined for a negative char.
bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// W has a null piece folder, so its export yields a scenario name but an empty piece file name.
constexpr PieceExport PieceExports[] = {
    {'G', "Grass\\Goms\\", "GRASS\\MAPS\\"},
    {'D', "Dirt\\Goms\\", "DIRT\\MAPS\\"},
    {'R', "Rock\\Goms\\", "ROCK\\MAPS\\"},
    {'W', nullptr, "WATER\\MAPS\\"},
};

std::string NormalFolder(std::string_view path) {
    std::string out;
    for (char c : path) {
        const char n =
            c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (n == '\\' && !out.empty() && out.back() == '\\') continue;
        out += n;
    }
    while (out.size() > 1 && out.back() == '\\') out.pop_back();
    return out;
}

}  // namespace

int MapCellsForSizeChoice(int choice) {
    if (choice < 0 || choice >= MapSizeChoiceCount) return 0;
    return MapSizeStep * (choice + 1);
}

// A width of 192 gives 192 / 64 - 1 = 2. 100 is no multiple of 64, and 576 would give 8, past the
// last choice, so both return `current`.
int MapSizeChoiceForWidth(int width, int current) {
    if (width < MapSizeStep || width % MapSizeStep != 0) return current;
    const int choice = width / MapSizeStep - 1;
    return choice < MapSizeChoiceCount ? choice : current;
}

// 3 wraps round to 0. A choice of 4-7, brought by a loaded scenario, also restarts at 0.
int NextNewMapSizeChoice(int choice) {
    if (choice < 0 || choice >= NewMapSizeChoiceCount) return 0;
    return (choice + 1) % NewMapSizeChoiceCount;
}

// The two-byte values go in low byte first: u16(18, 5) sets byte 18 to 5 and byte 19 to 0. The
// final fill clears bytes 29 to 42; the end of the range is exclusive.
void SetNewMapRules(std::array<uint8_t, GameRulesSize>& rules) {
    auto u16 = [&](size_t at, uint16_t v) {
        rules[at] = static_cast<uint8_t>(v & 0xFF);
        rules[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    u16(0, 1);  // line of sight
    for (size_t lock : {2, 4, 7, 10, 20}) rules[lock] = 0;
    rules[3] = 1;
    rules[6] = 0;
    rules[9] = 1;
    u16(18, 5);  // technology level
    u16(22, 0);
    rules[24] = 1;
    u16(26, 0);
    rules[28] = 0;
    std::fill(rules.begin() + 29, rules.begin() + 43, uint8_t{0});
}

void ResetSideForNewMap(SideRecord& side, int number) {
    side.present = 1;
    side.race = static_cast<uint16_t>(number);
    side.editorA = 0;
    side.colour = static_cast<uint16_t>(number);
    side.team = 0;
    side.editorB = 0;
    side.startingLevel = 2;
    side.editorC = 0;
    side.aiLevel = 2;
    side.editorD = 0;
    side.startX = -1;
    side.startY = -1;
    side.randomStart = 0;
    side.editorE = 0;
    side.editorF = 0;
}

// The loop clears the listed fields of the whole table, then record 0 is set up over that, so the
// order matters: its Used flag goes from 0 to 1 and its area from 0 to -1. Fields not named here
// keep their old contents.
void ResetEventTableForNewMap(EventTable& table) {
    for (ScenarioEvent& e : table.events) {
        e.SetI16(event_field::Time, 0);
        e.SetI32(event_field::AreaX, 0);
        e.SetI32(event_field::AreaY, 0);
        e.bytes[event_field::Done] = 0;
        e.bytes[event_field::Used] = 0;
        e.SetI16(event_field::FireCount, 0);
    }
    table.count = 1;
    ScenarioEvent& first = table.events[0];
    SetDefaultEventCondition(first);
    first.bytes[event_field::Done] = 0;
    first.bytes[event_field::WaitsForCondition] = 0;
    first.bytes[event_field::Used] = 1;
    first.SetI32(event_field::Marker, 0);
    first.SetI32(event_field::AreaX, -1);
    first.SetI32(event_field::AreaY, -1);
    first.SetI16(event_field::FireCount, 1);
    first.SetI16(event_field::FireLimit, 1);
    first.SetI16(event_field::Time, 0);
    first.bytes[event_field::Name] = 0;
    for (int slot = 0; slot < 4; ++slot)
        first.bytes[ScenarioEvent::Slot(slot, action_field::Used)] = 0;
}

// One coordinate of -1 is enough to count as missing; a side whose present value isn't 1 never
// does.
bool SideLacksStartPosition(const SideRecord& side) {
    return side.present == 1 && (side.startX == -1 || side.startY == -1);
}

bool FindPieceExport(int key, PieceExport& out) {
    const int upper = std::toupper(key & 0xFF);
    if (key < 0 || key > 0xFF) return false;
    for (const PieceExport& e : PieceExports) {
        if (e.key == upper) {
            out = e;
            return true;
        }
    }
    return false;
}

// Passes repeat until one strips nothing, since prefixes may be stacked in any order.
// "DIRT\MAPS\GRASS\MAPS\hill" loses the DIRT part in the first pass, the GRASS part in the second,
// and returns "hill".
std::string BarePieceName(std::string_view name) {
    bool stripped = true;
    while (stripped) {
        stripped = false;
        for (const PieceExport& e : PieceExports) {
            const std::string_view prefix = e.prefix;
            if (name.size() >= prefix.size() &&
                SameTextIgnoringCase(name.substr(0, prefix.size()), prefix)) {
                name.remove_prefix(prefix.size());
                stripped = true;
            }
        }
    }
    return std::string(name);
}

// Both outputs are written after the last check, so a false result leaves them unchanged. The
// length limit covers the prefix too: "GRASS\MAPS\" takes 11 of the 31 characters and leaves 20
// for the bare name.
bool BuildPieceExportNames(const PieceExport& exportKind, std::string_view headerName,
                           std::string& pieceFile, std::string& scenarioName) {
    const std::string bare = BarePieceName(headerName);
    if (exportKind.prefix == nullptr || !IsSafeScenarioName(bare)) return false;
    std::string prefixed = std::string(exportKind.prefix) + bare;
    if (prefixed.size() > MaxScenarioNameLength) return false;
    pieceFile = exportKind.pieceFolder != nullptr
                    ? std::string(exportKind.pieceFolder) + bare + ".GOM"
                    : std::string();
    scenarioName = std::move(prefixed);
    return true;
}

bool SameFolderPath(std::string_view a, std::string_view b) {
    return NormalFolder(a) == NormalFolder(b);
}

// Refuses when there is no user folder or it is also the installation's. The path must have a
// separator and a real last part, and the text before that separator must match the user folder
// itself; a file in a subfolder doesn't match.
bool MayDeleteScenarioPath(std::string_view path, std::string_view userFolder,
                           std::string_view installFolder) {
    if (userFolder.empty() || SameFolderPath(userFolder, installFolder)) return false;
    const size_t cut = path.find_last_of("\\/");
    if (cut == std::string_view::npos) return false;
    const std::string_view name = path.substr(cut + 1);
    if (name.empty() || name == "." || name == "..") return false;
    return SameFolderPath(path.substr(0, cut), userFolder);
}
