// What the editor's file page keeps beside the editor's state record (editor/mode/editor_state.h,
// which holds the editor header and the dialogs' flags): the scenario's game rules block, the
// map size choice, whether the New-map dialog made a random map, and the load dialog's piece list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/game_rules.h"

// The most rows the load dialog's list of random-map pieces holds.
inline constexpr int MaxPieceRows = 1969;

struct EditorFileState {
    // The scenario's game rules; a save copies them into the header.
    std::array<uint8_t, GameRulesSize> rules{};
    int mapSizeChoice = 0;
    uint8_t randomMapMade = 0;
    // The name whose file the Save button may replace without asking: the scenario loaded, or
    // a name the designer has saved under or agreed to take.
    std::string ownName;
    // The bare names of the rows of the load dialog's piece list, and the folder the key chose.
    std::vector<std::string> pieceNames;
    std::string pieceFolder;
};

EditorFileState& GetEditorFileState();
// The state an editor starts with.
void ResetEditorFileState();
