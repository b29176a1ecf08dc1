// Operations of the computer player that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are.
#pragma once

#include <cstdint>

void LoadAIScriptList();
void FreeAIScriptList();
// The release of the sector graph and of the computer players of a battle (the objects are
// deleted and their pointers cleared).
void FreeSectorGraph();
void FreeAIManager();

// The sector graph the path planner steers by: blocks of 8 x 8 cells, regions per footprint size
// 1 to 3, linked to their neighbours.
struct SectorRegion {
    uint16_t blockNumber = 0;
    uint8_t regionIndex = 0;
    int16_t representativeX = 0, representativeY = 0;
    uint8_t terrainClass = 255;  // 255: none
    int32_t floodDistance = -1;  // -1: not reached by the last flood
    SectorRegion* predecessor = nullptr;
    uint8_t routeFlag = 0;
    uint32_t stamp = 0;
    SectorRegion** neighbours = nullptr;  // linked regions
    int neighbourCount = 0;
};
bool SectorGraphExists();
void BuildSectorGraph();
void FloodSectors(SectorRegion* start, int zero, int footprintSize, int a, int b, int player,
                  bool computer);
void SetSectorSearchUnit(uint16_t unitId);
// The block (column, row; 0xFFFF when none) and region index to aim for.
bool FindSectorRoute(int16_t goalX, int16_t goalY, int footprintSize, int& blockColumn,
                     int& blockRow, int& regionIndex);
SectorRegion* FindRegionAtCell(int blockColumn, int blockRow, int regionIndex, int footprintSize);
SectorRegion* FindSectorRegion(int blockColumn, int blockRow, int regionIndex, int footprintSize);
// The block column and row of a block number.
void SectorBlockPosition(int blockNumber, int& blockColumn, int& blockRow);
// When the regions of a block for a footprint size last changed (milliseconds).
uint32_t GetSectorBlockChangeTime(int blockNumber, int footprintSize);
