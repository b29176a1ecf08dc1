// A region of the sector graph: the cells of one block of 8 x 8 that a footprint can move
// between, linked to the regions it borders. The computer player's sector graph (ai/sectors) makes
// and floods them; the passability grid's cells point at them and the path planner follows a
// flood's predecessors through them.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr uint8_t BuildingRegionClass = 255;
inline constexpr uint32_t NoSectorBlock = 0xFFFFFFFF;
inline constexpr uint16_t NoBuildingId = 0xFFFF;

struct SectorRegion {
    std::vector<SectorRegion*> links;  // the regions linked to this one, each once
    // The cost class (0..12) of the cell that started the region; 255 for a building region.
    uint8_t terrainClass = BuildingRegionClass;
    int16_t representativeX = 0, representativeY = 0;  // the centre of its block
    uint8_t regionIndex = 0;                           // its place in the block's list
    uint8_t footprintSize = 1;
    uint16_t blockNumber = 0;
    // Written by a flood: -1 unreached.
    SectorRegion* predecessor = nullptr;
    int32_t floodDistance = -1;
    // A building region's building (its id), NoBuildingId for none.
    uint16_t buildingId = NoBuildingId;
    // Marks of the path planner: part of a planned route, and its flood stamp.
    uint8_t routeFlag = 0;
    uint32_t stamp = 0;
};
