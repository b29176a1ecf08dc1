// The placement search for spawned units: the start cell when it is free, else the best of the
// first free cell of a square spiral around it and those met in the next 11 steps.
#pragma once

#include <cstdint>

struct FreeCellResult {
    int16_t x = -1, y = -1;
    bool Found() const { return x >= 0; }
};

// layer 1 searches the flying layer, any other value the ground. Cells of the exclusion list
// (packed as x | y << 16) never qualify. With needsOccupant (ground only) a cell must hold an
// occupant that fits the size, and the occupant of the start cell (or of the occupant cell, when
// one is given) is first reported to the sector graph. Gives up after 299 steps of the spiral.
FreeCellResult FindFreeCell(int x, int y, int layer, const uint32_t* exclusions, int exclusionCount,
                            bool needsOccupant, int size, int occupantX = -1, int occupantY = -1);
