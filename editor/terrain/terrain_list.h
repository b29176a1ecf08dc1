// The terrain palette's list as the page shows it: top groups, their sub-groups and their tiles,
// one open top group and one open sub-group at a time. The rules here are pure (they work on a
// copy of the palette's entries), so that the page and its tests share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int16_t TerrainListEnd = -666;

// The palette's entries in list order (a tile index 0-639, a group code -4 to -79, -1 to -3
// ignored, TerrainListEnd ends the list early) and the top-level group codes.
struct TerrainNames {
    std::vector<int16_t> entries;
    std::vector<int16_t> topGroups;
    bool IsTopGroup(int16_t code) const;
};

enum class TerrainRowKind : uint8_t { TopGroup, SubGroup, Tile };

struct TerrainRow {
    TerrainRowKind kind;
    int16_t entry;  // the tile index or the group code
    bool open;      // a group row: shown open
};

// The rows shown under these open groups. A tile before the first sub-group of its top group
// shows only while the last sub-group seen was open (none: never).
std::vector<TerrainRow> BuildTerrainRows(const TerrainNames& names, int16_t openTop,
                                         int16_t openSub);

// The row under the current open groups of the entry shown at `oldRow` under the previous ones;
// the last count when the list ends first.
int FindTerrainListRow(const TerrainNames& names, int16_t previousTop, int16_t previousSub,
                       int16_t currentTop, int16_t currentSub, int oldRow);

// What picking a row did.
struct TerrainPick {
    bool changed = false;     // a row was there
    bool rebuild = false;     // the open groups changed: the list is rebuilt
    int16_t chosenTile = -1;  // a tile row's tile, else -1
    int16_t previousTop = 0;  // the groups before the pick (the rebuild's anchor)
    int16_t previousSub = 0;
};
// Picks a shown row: a top group opens (closing its sub-group) or closes with its sub-group, a
// sub-group opens or closes, a tile is chosen. A row beyond the list changes nothing.
TerrainPick PickTerrainRow(const TerrainNames& names, int16_t& openTop, int16_t& openSub, int row);

// The text of a row: "+ Name" / "- Name" for a top group, indented for a sub-group, a tile's name
// indented under them. Group and tile names are given without their leading blanks.
std::string TerrainRowText(const TerrainRow& row, const std::string& name);

// The step of the fill button: a two-by-two tile every 20 cells, any other every 10.
int TerrainFillStep(uint8_t footprint);
