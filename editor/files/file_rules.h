// The rules of the editor's file page that need no screen: map sizes, the values a new map
// starts from, the start-position check before a save, the names of an exported random-map
// piece, and where a scenario may be deleted.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/game_rules.h"

struct SideRecord;
struct ScenarioEvent;
struct EventTable;

// The map size choice: 64 x (choice + 1) cells square. The New-map dialog offers 0-3; a loaded
// scenario may bring 4-7.
inline constexpr int MapSizeChoiceCount = 8;
inline constexpr int NewMapSizeChoiceCount = 4;
inline constexpr int MapSizeStep = 64;

// The cells of a side (0 for a choice outside 0-7).
int MapCellsForSizeChoice(int choice);
// The choice of a width of 64, 128 ... 512 cells; `current` for any other width.
int MapSizeChoiceForWidth(int width, int current);
// The size button's next choice: 0-3 in a circle.
int NextNewMapSizeChoice(int choice);

// The game rules a new map starts from; bytes the table does not name keep their values.
void SetNewMapRules(std::array<uint8_t, GameRulesSize>& rules);
// A side as a new map has it: active, race and colour its own number, no team, resources
// level 2, skill 2, no locks, no start cell.
void ResetSideForNewMap(SideRecord& side, int number);
// Records 1-127 emptied and record 0 the default event that is never listed; count 1.
void ResetEventTableForNewMap(EventTable& table);

// Whether a save must warn first: a side among 0-5 that is active but has no start cell.
bool SideLacksStartPosition(const SideRecord& side);

// The export of the map as a random-map piece (keys G, D, R, W of the file page).
struct PieceExport {
    char key = 0;
    const char* pieceFolder = nullptr;  // under "Random\", null when no piece file is written
    const char* prefix = nullptr;       // the scenario's folder under "RANDOM\"
};
// The export of a key (either case); false for any other key.
bool FindPieceExport(int key, PieceExport& out);
// The name without any export prefix before it: a header that kept a prefixed name gives the
// bare name back, so that a second export does not prefix it twice.
std::string BarePieceName(std::string_view name);
// The piece file ("Grass\Goms\<bare>.GOM", empty for W) and the scenario's name with its prefix
// ("GRASS\MAPS\<bare>"). False when the bare name is not a plain scenario name or the prefixed
// name does not fit the header's 31 characters.
bool BuildPieceExportNames(const PieceExport& exportKind, std::string_view headerName,
                           std::string& pieceFile, std::string& scenarioName);

// Whether two folder paths name the same folder (separators of either kind, either case).
bool SameFolderPath(std::string_view a, std::string_view b);
// The editor deletes only a scenario of the user's own Scenario folder: the path's folder is
// that folder, and that folder is not the installation's (whose scenarios ship with the game).
bool MayDeleteScenarioPath(std::string_view path, std::string_view userFolder,
                           std::string_view installFolder);
