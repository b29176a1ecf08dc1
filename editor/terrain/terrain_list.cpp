/*
 * Turns the flat list of terrain entries into the rows of a two-level tree and handles clicks on
 * them. Group headings and tiles follow one another in the list, and RowWalker decides for each
 * entry whether the open groups let it show. BuildTerrainRows collects the shown rows,
 * PickTerrainRow applies a click to the open groups, and FindTerrainListRow uses the groups from
 * before and after to find where a row has gone. The caller owns the open groups, at most one on
 * each level, with 0 for none.
 */
#include "editor/terrain/terrain_list.h"

#include <algorithm>

namespace {

enum class Entry : uint8_t { Ignored, TopGroup, SubGroup, Tile };

// Decides by value: 0 and above is a tile, -1 to -3 is skipped, and -4 and below is a group
// heading, a top group only if it is listed in topGroups.
Entry Classify(const TerrainNames& names, int16_t value) {
    if (value >= 0) return Entry::Tile;
    if (value >= -3) return Entry::Ignored;
    return names.IsTopGroup(value) ? Entry::TopGroup : Entry::SubGroup;
}

// Walks the shown rows under a pair of open groups, one entry at a time.
class RowWalker {
public:
    RowWalker(const TerrainNames& names, int16_t openTop, int16_t openSub)
        : names_(names), openTop_(openTop), openSub_(openSub) {}

    // Whether the entry shows a row, and which.
    bool Visit(int16_t value, TerrainRow& row) {
        switch (Classify(names_, value)) {
            case Entry::TopGroup:
                // An openTop of 0 matches no heading, since 0 is classed as a tile, so every top
                // group shows closed.
                topOpen_ = value == openTop_;
                row = {TerrainRowKind::TopGroup, value, topOpen_};
                return true;
            case Entry::SubGroup:
                if (!topOpen_) return false;
                subOpen_ = value == openSub_;
                row = {TerrainRowKind::SubGroup, value, subOpen_};
                return true;
            case Entry::Tile:
                // Tiles need both levels open; an open sub group under a closed top group shows
                // nothing.
                if (!topOpen_ || !subOpen_) return false;
                row = {TerrainRowKind::Tile, value, false};
                return true;
            case Entry::Ignored:
                return false;
        }
        return false;
    }

private:
    const TerrainNames& names_;
    int16_t openTop_;
    int16_t openSub_;
    bool topOpen_ = false;
    bool subOpen_ = false;
};

// Stops at the end marker, at the end of the entries, or as soon as the visitor returns false.
template <typename Visit>
void ForEachEntry(const TerrainNames& names, Visit visit) {
    for (const int16_t value : names.entries) {
        if (value == TerrainListEnd) break;
        if (!visit(value)) break;
    }
}

}  // namespace

bool TerrainNames::IsTopGroup(int16_t code) const {
    for (const int16_t top : topGroups) {
        if (top == TerrainListEnd) break;
        if (top == code) return true;
    }
    return false;
}

std::vector<TerrainRow> BuildTerrainRows(const TerrainNames& names, int16_t openTop,
                                         int16_t openSub) {
    std::vector<TerrainRow> rows;
    RowWalker walker(names, openTop, openSub);
    ForEachEntry(names, [&](int16_t value) {
        TerrainRow row{};
        if (walker.Visit(value, row)) rows.push_back(row);
        return true;
    });
    return rows;
}

// Walks the old and the new state side by side until the old row's entry is reached. Say the old
// rows are A, its sub groups S1 and S2, then B, and A has been closed: old row 3 (B) becomes row
// 1, and old row 2 (S2), now hidden, becomes row 0, the last row shown before it.
int FindTerrainListRow(const TerrainNames& names, int16_t previousTop, int16_t previousSub,
                       int16_t currentTop, int16_t currentSub, int oldRow) {
    RowWalker before(names, previousTop, previousSub);
    RowWalker now(names, currentTop, currentSub);
    int countBefore = 0;
    int countNow = 0;
    int found = -1;
    ForEachEntry(names, [&](int16_t value) {
        TerrainRow row{};
        // Counted before the old state is tested, so that countNow already includes the entry
        // itself if it still shows.
        if (now.Visit(value, row)) ++countNow;
        if (before.Visit(value, row)) {
            ++countBefore;
            if (countBefore - 1 == oldRow) {
                found = countNow - 1;
                return false;
            }
        }
        return true;
    });
    // If no entry matched, this is the number of rows now shown, one past the last; if the match
    // came before any shown row, it is 0.
    return found >= 0 ? found : countNow;
}

TerrainPick PickTerrainRow(const TerrainNames& names, int16_t& openTop, int16_t& openSub, int row) {
    TerrainPick pick;
    // Saved before the click changes them, because FindTerrainListRow needs the old pair to follow
    // a row into the new list.
    pick.previousTop = openTop;
    pick.previousSub = openSub;
    const std::vector<TerrainRow> rows = BuildTerrainRows(names, openTop, openSub);
    // A click outside the rows leaves the open groups as they are and returns only the saved pair.
    if (row < 0 || row >= static_cast<int>(rows.size())) return pick;
    const TerrainRow& r = rows[static_cast<size_t>(row)];
    pick.changed = true;
    switch (r.kind) {
        case TerrainRowKind::TopGroup:
            // Clicking the open group closes it, and clicking another replaces it. The sub group
            // is closed either way, so a newly opened top group starts with its sub groups shut.
            openTop = openTop == r.entry ? 0 : r.entry;
            openSub = 0;
            pick.rebuild = true;
            break;
        case TerrainRowKind::SubGroup:
            openSub = openSub == r.entry ? 0 : r.entry;
            pick.rebuild = true;
            break;
        case TerrainRowKind::Tile:
            // Choosing a tile leaves the rows as they are, so no rebuild is asked for.
            pick.chosenTile = r.entry;
            break;
    }
    return pick;
}

std::string TerrainRowText(const TerrainRow& row, const std::string& name) {
    // Tiles have no sign; their six spaces place them one step deeper than the three of a sub
    // group.
    const char sign = row.open ? '-' : '+';
    switch (row.kind) {
        case TerrainRowKind::TopGroup:
            return std::string(1, sign) + " " + name;
        case TerrainRowKind::SubGroup:
            return "   " + std::string(1, sign) + " " + name;
        case TerrainRowKind::Tile:
            return "      " + name;
    }
    return name;
}

int TerrainFillStep(uint8_t footprint) {
    // Only footprint 1 spans 20 cells both ways in PaintedMinimapRect; 2 and 3 do so in one
    // direction and keep the step of 10.
    return footprint == 1 ? 20 : 10;
}
