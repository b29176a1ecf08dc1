// Random maps: terrain assembled from map pieces whose edges match (with the set-up generator,
// so that every machine builds the same map), then populated with the sides' starts, buildings,
// resource sites and animals by the game generator on the host.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "scenario/random_maps/map_pieces.h"

inline constexpr int MaxPieceGrid = 11;
// Whole-map attempts before the generator gives up on a piece set; draws of one position.
inline constexpr int MaxMapRestarts = 50;
inline constexpr int MaxPieceDraws = 2000;
inline constexpr int MaxTreasureDraws = 1000;

struct InterfaceEvent;

// A byte that the main thread sets and the render thread reads; a copy takes its value.
struct SharedByte {
    std::atomic<uint8_t> value{0};
    SharedByte() = default;
    SharedByte(const SharedByte& other) : value(other.value.load()) {}
    SharedByte& operator=(const SharedByte& other) {
        value.store(other.value.load());
        return *this;
    }
    SharedByte& operator=(uint8_t v) {
        value.store(v);
        return *this;
    }
    operator uint8_t() const { return value.load(); }
};

struct RandomMapState {
    int mapSize = 64;
    int terrainKind = 0;
    int optionA = 0;
    int density = 0;
    int optionC = 0;
    uint8_t silent = 0;
    std::string prefix;
    int pieceCount = 0;
    std::array<std::array<int, MaxPieceGrid>, MaxPieceGrid> pieces{};  // [row][column]
    std::array<std::array<PieceDescriptor, MaxPieceGrid>, MaxPieceGrid> descriptors{};
    int restarts = 0;
    std::string lastError;
    // The progress window (291) from the generation to the end of the population; the control
    // panel does not draw while it is open (the render thread reads it as it paints the panel).
    // The display's picture-cache limit before it.
    SharedByte progressWindowOpen;
    int64_t keptCacheLimit = 0;
    // When the progress window was last put on the screen (ms); how many times it was.
    uint32_t lastRenderStep = 0;
    uint32_t renderSteps = 0;
};

inline constexpr int32_t RandomMapProgressWindow = 291;
inline constexpr int32_t RandomMapProgressPicture = 572;
// What the screen shows while it is black between the generation and the battle's first frame.
inline constexpr int32_t RandomMapBlackoutPicture = 486;
// The shortest time between two pictures of the progress window (ms).
inline constexpr uint32_t RandomMapRenderInterval = 40;

RandomMapState& GetRandomMapState();

// Puts the progress window on the screen between units of the generation's work, which blocks
// the main loop: at most one picture every RandomMapRenderInterval ms, composed under the display
// lock as the loading screen does. Nothing without the window.
void RandomMapRenderStep();

// Builds the terrain and the pieces' features into the world of size x size cells. False, with
// the reason in lastError, when the terrain kind has no piece set or no map could be assembled
// within MaxMapRestarts attempts.
bool GenerateRandomMap(int players, int terrainKind, int mapSize, int optionA, int density,
                       int optionC, uint8_t silent);
bool BuildRandomMapFromPieces(int terrainKind);
// The starts of the present sides, the default event, and on the host the buildings, resource
// sites and animals.
bool PopulateRandomMap();

// Closes the progress window when it is open and puts the picture-cache limit back (the end
// of the population, a failed start, the wait for the other players).
void CloseRandomMapProgress();
// The progress window's event handler.
int RandomMapWindowEvent(InterfaceEvent* event);

// The building placement of a random map (each building through the object-creation message).
bool PlaceBuildingForSide(uint32_t code, int side, int x, int y, bool upgrade);
void PlaceResourceBuildings(int density);
void PlaceExtraNeutralBuildings();
void PlaceNeutralBuildings(int count);
void PlaceStartBuildings();
// The objects of game types 10 and 12 next to each present side's start: the race's special
// unit (type 10, on the machines that run the side), a flag building (type 12, on the host).
// The number of flag buildings made.
int CreateGameTypeObjects(int gameType);

// The resource building count before the map-size factor and after it.
int ResourceBuildingCount(int players, int density, int mapWidth);

// Starts a battle on a newly generated square map (64, 128, 192 or 256 cells); density is the
// set-up's choice 0..4. A failure frees what was made and returns to the menu with the reason.
bool StartRandomMapGame(int size, int optionA, int terrainKind, int density, int optionC);
