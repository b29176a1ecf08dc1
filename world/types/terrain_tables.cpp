/*
 * Reads two separate sections of "Terrain.cfg". LoadTerrainCfg walks [TILES] and has the map view
 * load each tile, keeping nothing itself but the highest index. LoadTileNamesCfg walks [LIST] and
 * fills the shared TilePalette: texts go into fixed slots, while the sequence and top-level lists
 * refer to those slots by number, with tiles as plain indices and headings as negated ones. Both
 * stop at the next line that starts with a bracket.
 */
#include "world/types/terrain_tables.h"

#include <algorithm>

#include "platform/bytes/bytes.h"
#include "terrain/grid/terrain_view.h"
#include "world/types/cfg_reading.h"
#include "world/types/type_tables_state.h"

namespace {
constexpr const char* TerrainFile = "Terrain.cfg";
constexpr const char* TileNamesFile = "TileNames.cfg";
constexpr size_t PaletteWordDigit = 13;  // the shared palette's digit in the palette word
constexpr int SharedPaletteCount = 8;
constexpr size_t TerrainNameChars = 250;

std::string TerrainWhere(std::string_view section, size_t lineNumber) {
    return std::string(section) + " line " + std::to_string(lineNumber);
}

// Only the character at position 13 counts, so the word needs at least 14 characters; the text
// before it is not checked. '5' there gives palette 5, while '8' is reported and gives 0.
int16_t SharedPalette(const std::string& word, const std::string& where) {
    if (word.size() <= PaletteWordDigit) {
        ReportTableProblem(TerrainFile, where + ": the palette word \"" + word +
                                            "\" is too short to name a palette; palette 0 taken");
        return 0;
    }
    const char c = word[PaletteWordDigit];
    if (c < '0' || c >= '0' + SharedPaletteCount) {
        ReportTableProblem(TerrainFile, where + ": the palette word \"" + word +
                                            "\" names no palette 0-7; palette 0 taken");
        return 0;
    }
    return static_cast<int16_t>(c - '0');
}

std::string Cut(const std::string& text, size_t size) {
    // The size includes a terminator, so 30 keeps 29 characters. It must be at least 1, or the
    // subtraction wraps around.
    return text.substr(0, size - 1);
}
}  // namespace

int LoadTerrainCfg(TerrainView* mapView) {
    KeyedTextFile file;
    if (!file.Load(TerrainFile)) {
        ReportTableProblem(TerrainFile, "the file cannot be read");
        return 0;
    }
    if (!CfgFindLine(file, "[TILES]")) {
        ReportTableProblem(TerrainFile, "the section [TILES] is missing");
        return 0;
    }
    // Starting at -1 makes the result 0 when no tile is loaded.
    int highest = -1;
    std::string line;
    for (size_t n = 1; CfgReadDataLine(file, line); ++n) {
        if (line[0] == '[') break;
        int32_t index = 0;
        std::string name, word;
        // A line without all three fields ends the list; it is not skipped, so tiles after it are
        // not loaded.
        if (ScanText(line, "%d %s %s", {&index, &name, &word}) != 3) break;
        const std::string where = TerrainWhere("[TILES]", n);
        if (index < 0 || index >= MaxTerrainTiles) {
            ReportTableProblem(TerrainFile, where + ": tile index " + std::to_string(index) +
                                                " is outside 0-" +
                                                std::to_string(MaxTerrainTiles - 1) + "; skipped");
            continue;
        }
        // The word "OwnPalette" has only 10 characters, so SharedPalette would report it as too
        // short; it is therefore not asked.
        const bool own = tess::bytes::EqualsNoCase(word, "OwnPalette");
        const int16_t shared = own ? 0 : SharedPalette(word, where);
        // One failing tile ends the load with 0, although the tiles before it have already gone to
        // the map view.
        if (!LoadTileDefinition(mapView, name, static_cast<int16_t>(index), own ? 1 : 0, shared)) {
            ReportTableProblem(TerrainFile, where + ": the tile \"" + name + "\" cannot be loaded");
            return 0;
        }
        highest = std::max(highest, static_cast<int>(index));
    }
    // Counts slots, not tiles: indices 0, 1 and 5 give 6.
    return highest + 1;
}

uint16_t LoadTileNamesCfg() {
    TilePalette& p = GetTypeTablesState().tilePalette;
    for (int h = 0; h < FirstPaletteHeading; ++h) p.headingTexts[static_cast<size_t>(h)].clear();
    KeyedTextFile terrain, names;
    if (!terrain.Load(TerrainFile)) {
        ReportTableProblem(TerrainFile, "the file cannot be read");
        return 0xFFFF;
    }
    if (!ReadLanguageTable(TileNamesFile, names)) return 0xFFFF;
    if (!CfgFindLine(terrain, "[LIST]")) {
        ReportTableProblem(TerrainFile, "the section [LIST] is missing");
        return 0xFFFF;
    }

    // Cleared only after both files and the section are found, so a failure above keeps the
    // previous lists.
    p.topLevel.clear();
    p.sequence.clear();
    int heading = FirstPaletteHeading;
    bool sequenceFull = false;
    std::string line;
    for (size_t n = 1; CfgReadDataLine(terrain, line); ++n) {
        if (line[0] == '[') break;
        std::string name;
        int32_t index = 0;
        const int fields = ScanText(line, "%s : %d", {&name, &index});
        if (fields < 1) continue;
        const std::string where = TerrainWhere("[LIST]", n);
        // The leading blanks and tabs are the nesting depth, 0 for a top-level heading; they come
        // back as blanks in the displayed text.
        const size_t depth = std::min(line.find_first_not_of(" \t"), line.size());
        name = name.substr(0, TerrainNameChars);
        std::string text = name;
        std::string display;
        // A name without an entry in the names file is shown as it stands in "Terrain.cfg".
        if (CfgGetText(names, "[" + name + "]", display, static_cast<int>(TerrainNameChars)))
            text = display;
        text.insert(0, depth, ' ');

        uint16_t entry;
        // A line with a number is a tile, one with only a name is a heading.
        if (fields == 2) {
            if (index < 0 || index >= MaxTerrainTiles) {
                ReportTableProblem(TerrainFile, where + ": tile index " + std::to_string(index) +
                                                    " is outside the palette; skipped");
                continue;
            }
            // The indentation counts toward the 29 characters, since the cut comes last. A tile
            // indented by 2 gets 3 blanks before its name. A tile listed twice keeps the later
            // text but has two sequence entries.
            p.tileTexts[static_cast<size_t>(index)] = Cut(" " + text, PaletteTextSize);
            entry = static_cast<uint16_t>(index);
        } else {
            if (heading >= PaletteHeadingCount) {
                ReportTableProblem(TerrainFile,
                                   where + ": more than " +
                                       std::to_string(PaletteHeadingCount - FirstPaletteHeading) +
                                       " headings; skipped");
                continue;
            }
            p.headingTexts[static_cast<size_t>(heading)] = Cut(text, PaletteTextSize);
            // Heading 4 becomes 0xFFFC and the last one, 79, becomes 0xFFB1. These meet neither
            // the tile indices 0-639 nor the end marker 0xFD66, so one list can hold all three.
            entry = static_cast<uint16_t>(-heading);
            if (depth == 0) {
                // The extra 1 reserves room for the end marker: at most 63 headings and the marker
                // make 64. A heading refused here still keeps its text and its place in the
                // sequence.
                if (p.topLevel.size() + 1 < MaxPaletteTopLevel) {
                    p.topLevel.push_back(entry);
                } else {
                    ReportTableProblem(TerrainFile, where + ": too many top-level headings");
                }
            }
            ++heading;
        }
        // At most 799 entries go in, leaving the last place for the marker. The flag limits the
        // report to one, and later lines still store their texts.
        if (p.sequence.size() + 1 < MaxPaletteSequence) {
            p.sequence.push_back(entry);
        } else if (!sequenceFull) {
            sequenceFull = true;
            ReportTableProblem(TerrainFile, where + ": the palette holds no more entries");
        }
    }
    // Taken before the markers are appended, so the lengths leave them out.
    p.topLevelLength = static_cast<uint16_t>(p.topLevel.size());
    p.sequenceLength = static_cast<uint16_t>(p.sequence.size());
    p.topLevel.push_back(PaletteEndMarker);
    p.sequence.push_back(PaletteEndMarker);
    return 0;
}
