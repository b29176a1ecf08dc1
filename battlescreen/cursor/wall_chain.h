// The chain of wall pieces that a drag lays out in the building placement mode: every piece
// stands on the grid of every other cell fixed by the first piece's cell, and each piece's shape
// follows its neighbours two cells away. The map view draws the chain from these answers.
#pragma once

#include <cstdint>

// The ten codes that start a chain; the last character of the nine family codes is the shape
// (0 end, corner or junction, 1 horizontal run, 2 vertical run).
bool IsWallChainCode(uint32_t code);

bool IsWallChainActive();
int GetWallChainCount();
// Piece i of the chain (false outside it).
bool GetWallChainPiece(int index, int& x, int& y, uint32_t& code);

// Starts a chain of the placement code at a cell (the first piece, no placement test).
void StartWallChain(int16_t x, int16_t y);
// Adds a piece of the placement code at a cell snapped to the chain's grid. Refused (nothing
// changes): off the map, on column or row 0 of an odd grid, with 64 pieces, where the piece
// cannot stand, or where a piece already stands.
bool AddWallChainPiece(int32_t x, int32_t y);
// Re-chooses each piece's shape from its neighbours; nothing with fewer than two pieces.
void AdjustWallPieceShapes();
