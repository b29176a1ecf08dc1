/*
 * Draws up to 250 candidate cells at random, scores the ones that pass Acceptable and returns the
 * best, packed into one number. The score reads the recorded start cells of the sides numbered
 * below this one, so sides must be placed in ascending order, with each result stored before the
 * next call. If no candidate wins, FindFreeCellNear supplies a cell by the map's centre.
 */
#include "scenario/start/start_position.h"

#include <algorithm>
#include <cstdlib>

#include "frame/system/random_numbers.h"
#include "map/view/map_view.h"
#include "terrain/paths/pass_grid.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"

namespace {

int32_t Dice(bool setup, int16_t count, int16_t sides, int32_t bonus) {
    return setup ? RollSetupDice(count, sides, bonus) : RollDice(count, sides, bonus);
}

bool BadKind(uint8_t kind) {
    return kind == 3 || kind == 10 || kind == 6;
}

// Cells outside the grid, like a missing grid, count as free here.
bool Occupied(const PassGrid* grid, int x, int y) {
    return grid != nullptr && x >= 0 && y >= 0 && x < grid->width && y < grid->height &&
           IsCellOccupied(grid, x, y, 0, true, true, nullptr, nullptr);
}

// The tests of a drawn cell; the height tests relax after 250 and 500 draws.
bool Acceptable(const MapView* view, const PassGrid* grid, int x, int y, int draw) {
    // On maps wider and higher than 20 cells x runs from 11 to width - 10, and y likewise, so
    // these probes up to 8 cells out stay on the map.
    const int near[5][2] = {{0, 0}, {-8, 0}, {8, 0}, {0, -8}, {0, 8}};
    for (const auto& d : near) {
        if (Occupied(grid, x + d[0], y + d[1])) return false;
        if (BadKind(GetCellTerrainKind(view, x + d[0], y + d[1]))) return false;
    }
    // Draws 1 to 249 need all nine cells at height 0, draws 250 to 499 only these five, and later
    // draws skip the height altogether.
    if (draw < 500) {
        const int flat[5][2] = {{0, 0}, {-7, 0}, {7, 0}, {0, -7}, {0, 7}};
        for (const auto& d : flat) {
            if (GetCellHeight(view, x + d[0], y + d[1]) != 0) return false;
        }
    }
    if (draw < 250) {
        const int diagonal[4][2] = {{-7, -7}, {7, -7}, {-7, 7}, {7, 7}};
        for (const auto& d : diagonal) {
            if (GetCellHeight(view, x + d[0], y + d[1]) != 0) return false;
        }
    }
    return true;
}

// Cell (5, 3) packs to 0x00030005.
uint32_t StartPack(int x, int y) {
    return static_cast<uint32_t>(x & 0xFFFF) | (static_cast<uint32_t>(y & 0xFFFF) << 16);
}

}  // namespace

uint32_t ChooseStartPosition(int side, bool setupDice) {
    const MapView* view = GetMapView();
    if (view == nullptr) return 0;
    const PassGrid* grid = GetPassGrid();
    const int width = view->mapWidth, height = view->mapHeight;
    int bestScore = -30000;
    bool found = false;
    int bestX = width / 2, bestY = height / 2;
    for (int candidate = 0; candidate < StartCandidates; ++candidate) {
        int x = 0, y = 0;
        bool accepted = false;
        for (int draw = 1; draw <= MaxStartDraws; ++draw) {
            // Maps narrower than 21 cells have no band 10 cells from the edges.
            x = Dice(setupDice, 1, static_cast<int16_t>(std::max(1, width - 20)), 10);
            y = Dice(setupDice, 1, static_cast<int16_t>(std::max(1, height - 20)), 10);
            x = std::min(x, width - 1);
            y = std::min(y, height - 1);
            if (Acceptable(view, grid, x, y, draw)) {
                accepted = true;
                break;
            }
        }
        // One candidate that fails all its draws ends the whole search; the best found so far
        // stands.
        if (!accepted) break;
        int score = Dice(setupDice, 1, 100, 0) >= 20
                        ? std::abs(height / 2 - y) + std::abs(width / 2 - x)
                        : height / 2;
        for (int other = 0; other < side && other < SideRecordCount; ++other) {
            const SideRecord* r = GetSideRecord(other);
            if (r == nullptr || r->present == 0) continue;
            // The distance is counted in steps along x and y: 24 costs 10000, 79 adds 79 and 80
            // adds 120.
            const int d = std::abs(x - r->startX) + std::abs(y - r->startY);
            if (d < 25) {
                score -= 10000;
            } else if (d < 50) {
                score -= 1000;
            } else if (d < 64) {
                score -= 500;
            } else if (d < 80) {
                score += d;
            } else {
                score += d + d / 2;
            }
        }
        // The strict comparison keeps the earlier of two equal candidates.
        if (score > bestScore) {
            bestScore = score;
            bestX = x;
            bestY = y;
            found = true;
        }
    }
    if (!found) {
        int freeX = bestX, freeY = bestY;
        if (FindFreeCellNear(width / 2, height / 2, freeX, freeY, 1, 0)) {
            bestX = freeX;
            bestY = freeY;
        }
    }
    return StartPack(bestX, bestY);
}
