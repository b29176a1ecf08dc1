// The scenario editor's own state: every value that the editor's pages, dialogs and map tools
// share while the editor runs, gathered in one record reached through GetEditorState(). The start
// of the editor (editor/mode/editor_mode.h) resets it; a test makes a fresh one with
// ResetEditorState().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenario/files/scenario_file.h"

class MapSprite;
class GroundItem;

// Pages of the editor (the bar's ten tabs choose 0-9).
namespace editor_page {
inline constexpr int16_t Terrain = 0;
inline constexpr int16_t Sites = 1;
inline constexpr int16_t Units = 2;
inline constexpr int16_t Buildings = 3;
inline constexpr int16_t Events = 4;
inline constexpr int16_t Features = 5;
inline constexpr int16_t Rules = 6;
inline constexpr int16_t Players = 7;
inline constexpr int16_t StartPositions = 8;
inline constexpr int16_t File = 9;
inline constexpr int16_t PageDialog = 10;
inline constexpr int16_t Reserved = 11;
inline constexpr int16_t Items = 12;
inline constexpr int16_t None = -1;
}  // namespace editor_page

inline constexpr size_t EditorWorkBufferSize = 512000;
inline constexpr int EditorPlayerSlots = 6;
inline constexpr size_t EditorAISlotSize = 42;
inline constexpr size_t EditorAIFileNameSize = 32;
inline constexpr int EditorItemKeyCount = 16;
inline constexpr size_t EditorItemKeySize = 32;
inline constexpr int MarkerColourCodeSlots = 24;
inline constexpr int EditorMapSites = 20;
inline constexpr uint16_t EditorOwnerNotChosen = 65535;
inline constexpr size_t EditorPileRecordSize = 672;

// One player slot's computer-player record, kept by the editor and written with a scenario as
// part of chunk "SAIH" (six of them in slot order). Stored little-endian, 42 bytes: five reserved
// 16-bit values, then the zero-terminated file name of the player's personality in the custom AI
// folder (empty: none).
struct EditorAISlot {
    std::array<int16_t, 5> reserved{};
    std::array<char, EditorAIFileNameSize> aiFile{};
};

// One site of the map as the editor keeps it (inactive: active 0, kind, x and y -1).
struct EditorMapSite {
    uint8_t active = 0;
    int16_t kind = -1;
    int16_t x = -1;
    int16_t y = -1;
    int16_t recharge = 180;
    uint8_t inUse = 0;
};

// The terrain palette page and brush.
struct TerrainPageState {
    int16_t openTopGroup = 0;  // group codes are negative; 0: none open
    int16_t openSubGroup = 0;
    int16_t chosenTile = -1;  // what the last row pick gave
    int16_t brushTile = -1;   // what the brush and the fill button put down
    int32_t lastPaintX = 0;   // the screen point of the last press or drag step
    int32_t lastPaintY = 0;
    uint8_t mapModified = 0;
};

struct EditorState {
    // 1 while the editor runs (between a start that got past the screen and its tear-down).
    uint8_t running = 0;
    int16_t page = editor_page::File;
    uint32_t modalOpen = 0;
    uint8_t subDialogOpen = 0;
    uint8_t mapOpen = 0;
    // Run when the yes/no question or the message box closes.
    void (*pendingAction)() = nullptr;
    uint32_t confirmAnswer = 0;
    std::unique_ptr<uint8_t[]> workBuffer;
    int16_t selectedPlayerSlot = -1;
    std::array<MapSprite*, EditorPlayerSlots> startMarkers{};
    std::array<uint32_t, MarkerColourCodeSlots> markerColourCodes{};
    uint16_t markerColourCodeCount = 0;
    MapSprite* selectedSiteMarker = nullptr;
    std::array<std::array<char, EditorItemKeySize>, EditorItemKeyCount> itemKeys{};
    std::array<EditorAISlot, EditorPlayerSlots> aiSlots{};
    int32_t unitPlaceTicks = 100;
    int32_t buildingPlaceTicks = 100;
    int32_t acknowledgeTicks = 200;
    int32_t featureDragEvents = 0;
    uint16_t namedObjectCount = 0;
    uint16_t placeOwner = EditorOwnerNotChosen;
    uint8_t propertyDialogOpen = 0;
    uint32_t valuesPictureIndex = 0;
    // The tool and the category of the current object page.
    int16_t toolMode = 0;
    int16_t category = 0;
    // The name question of the file page was asked by the new-map command.
    uint8_t nameQuestionFromNewMap = 0;
    // The load dialog's flags.
    uint8_t loadDialogOpen = 0;
    uint8_t pieceListShown = 0;
    // The scenario being edited: its header and its sites.
    ScenarioHeader header{};
    std::array<EditorMapSite, EditorMapSites> sites{};
    // The map's size in cells (set by the new-map and load commands).
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    TerrainPageState terrain;
    // The screen input's own state.
    uint8_t barPressed = 0;
    uint16_t spriteWalkCounter = 0;
    // The players page: the personality file of each row of the open personality list after
    // its first (row r is entry r - 1); empty while the list is closed.
    std::vector<std::string> personalityRows;
    // The items page's pile dialog: the pile being edited (none while the dialog is closed), the
    // copy of its record that the dialog changes until Done, and the slot the item window shows.
    GroundItem* editedPile = nullptr;
    std::array<uint8_t, EditorPileRecordSize> pileEditBuffer{};
    int16_t editedPileSlot = 0;
    // Placing units, buildings and features, as the pages chose it (-1: none) and the map tools
    // read it: the army type and the building type (indices of the type tables) and the row of
    // the features list of `category` (the feature brush varies by row).
    int16_t selectedUnitType = -1;
    int16_t selectedBuildingType = -1;
    int16_t selectedFeatureType = -1;
    // The features page's press was a right one: its drag paints the chosen row unvaried.
    uint8_t featureExactPaint = 0;
    // The class value that the values and type windows step (the picture index is
    // valuesPictureIndex).
    uint32_t valuesClassValue = 0;
    // The orders window was opened by the units page's orders tool (over its own backdrop).
    uint8_t ordersFromTool = 0;
    // The object whose values or name window is open (a values window of a type: none).
    uint16_t valuesObjectKind = 0;
    // The events page and its windows: each event's condition marker on the map (by event
    // number; the markers move with their records), the event and action slot being edited, the
    // action window's position mode and cell marker, the condition window's flag cursor.
    std::array<MapSprite*, 128> eventMarkers{};
    int32_t currentEvent = 0;
    int16_t currentActionSlot = 0;
    uint8_t actionWindowOpen = 0;
    MapSprite* actionMarker = nullptr;
    uint16_t flagCursor = 0;
};

EditorState& GetEditorState();
// A fresh record (the tests; the editor's start resets the values it names itself).
void ResetEditorState();
