// What the editor's file page keeps while the editor runs: the header of the scenario being
// edited, its game rules block, the map size choice and the flags of the New-map, Save As and
// load dialogs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/game_rules.h"
#include "scenario/files/scenario_file.h"

// The most rows the load dialog's list of random-map pieces holds.
inline constexpr int MaxPieceRows = 1969;

struct EditorFileState {
    // The editor header: filled by a new map and by a load, written by a save.
    ScenarioHeader header{};
    // The scenario's game rules; a save copies them into the header.
    std::array<uint8_t, GameRulesSize> rules{};
    int mapSizeChoice = 0;
    uint8_t randomMapMade = 0;
    // The name-taken question was asked by the New-map dialog (1) or the Save As dialog (0).
    uint8_t nameQuestionFromNewMap = 0;
    uint8_t loadDialogOpen = 0;
    uint8_t pieceListShown = 0;
    // The bare names of the rows of the load dialog's piece list, and the folder the key chose.
    std::vector<std::string> pieceNames;
    std::string pieceFolder;
};

EditorFileState& GetEditorFileState();
// The state an editor starts with: a zero header, no dialog open.
void ResetEditorFileState();
