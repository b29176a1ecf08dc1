// Floods over the sector graph and the search for the reached region nearest to a goal.

#include <algorithm>
#include <cstdlib>

#include "ai/sectors/sector_graph.h"
#include "map/map_links.h"
#include "terrain/paths/pass_grid.h"

namespace {

// Puts the regions of one footprint size back to unreached: floodDistance -1 and no predecessor.
// The flood and FindNearestReachedRegion both take any distance of 0 or more as reached, so
// results left from an earlier flood would pass for new ones. The size must be 1 to 3, because it
// picks the block list as size - 1.
void ResetSectorDistances(SectorGraph& g, int size) {
    for (SectorBlock& block : g.blocks[size - 1]) {
        for (auto& r : block.regions) {
            r->floodDistance = -1;
            r->predecessor = nullptr;
        }
    }
}

// Reads the spread enemy strength at a region's representative cell. With 8 squares per side, cell
// (40, 20) falls in square (2, 1), index 1 * 8 + 2 = 10; cells past the last whole square are
// counted to the last one. A side outside 0..6, such as 255, yields 0, so a flood for no side gets
// no extra cost and is never stopped by a danger limit.
int32_t SpreadAt(const SectorGraph& g, int side, const SectorRegion& r) {
    if (side < 0 || side >= SectorSides || g.squaresPerSide == 0) return 0;
    const int sx = std::min(r.representativeX / SectorSquareCells, g.squaresPerSide - 1);
    const int sy = std::min(r.representativeY / SectorSquareCells, g.squaresPerSide - 1);
    return g.strength[static_cast<size_t>(sy) * g.squaresPerSide + sx].spread[side];
}

// Stamps the inputs with the current change count, so two sets compare equal only while the
// regions, links and strengths are unchanged. The footprint size is not among them: lastFlood
// keeps it as its index and a copy holds it in a field of its own.
SectorFloodInputs FloodInputs(const SectorGraph& g, const SectorRegion* start, int movementKind,
                              int distanceLimit, int dangerLimit, int side, bool weighted) {
    return {.valid = true,
            .start = start,
            .movementKind = movementKind,
            .distanceLimit = distanceLimit,
            .dangerLimit = dangerLimit,
            .side = side,
            .weighted = weighted,
            .changeCount = g.changeCount};
}

size_t RegionCount(const SectorGraph& g, int size) {
    size_t count = 0;
    for (const SectorBlock& block : g.blocks[size - 1]) count += block.regions.size();
    return count;
}

// Puts a kept flood's results back into the regions. False (nothing changed) when the regions are
// no longer those it was taken from.
bool RestoreFlood(SectorGraph& g, const SectorFloodCopy& copy) {
    if (RegionCount(g, copy.footprintSize) != copy.regions.size()) return false;
    size_t i = 0;
    for (SectorBlock& block : g.blocks[copy.footprintSize - 1]) {
        for (auto& r : block.regions) {
            // The copy has no region ids: entry i belongs to the i-th region in block order, then
            // creation order. This walk must stay the same as the one in KeepFlood, or distances
            // land on the wrong regions.
            r->floodDistance = copy.regions[i].first;
            r->predecessor = copy.regions[i].second;
            ++i;
        }
    }
    // Replays just the entries that flood wrote, in their order, so the last write wins if a
    // building came up twice. Other entries of the map are left as they are.
    for (const auto& [id, distance] : copy.buildings) g.buildingDistances[id] = distance;
    return true;
}

// Keeps the results of the flood the regions of `size` hold, in place of the least recently used
// copy (or one that can no longer be used).
void KeepFlood(SectorGraph& g, int size, const SectorFloodInputs& inputs) {
    // Picks the slot: a new one until there are 8, then the first copy made at an older change
    // count, since it can never match again, and otherwise the one with the smallest lastUse.
    SectorFloodCopy* slot = nullptr;
    if (g.floodCopies.size() < SectorFloodCopies) {
        slot = &g.floodCopies.emplace_back();
    } else {
        for (SectorFloodCopy& c : g.floodCopies) {
            if (c.inputs.changeCount != g.changeCount) {
                slot = &c;
                break;
            }
            if (slot == nullptr || c.lastUse < slot->lastUse) slot = &c;
        }
    }
    slot->inputs = inputs;
    slot->footprintSize = size;
    slot->lastUse = ++g.floodCopyUses;
    slot->regions.clear();
    slot->regions.reserve(RegionCount(g, size));
    for (const SectorBlock& block : g.blocks[size - 1]) {
        for (const auto& r : block.regions)
            slot->regions.emplace_back(r->floodDistance, r->predecessor);
    }
    slot->buildings = g.floodBuildingWrites;
}

// Approximates the straight distance without a root: the longer leg plus half the shorter. For 6
// and -4 that gives 6 + 2 = 8.
int Distance(int dx, int dy) {
    dx = std::abs(dx);
    dy = std::abs(dy);
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}

}  // namespace

// Walks distances d upwards and takes the regions waiting at each d from bucket d % bucketCount. A
// region keeps the distance and predecessor of the first region that reached it; later links to it
// are skipped, not compared. Following the predecessors from a goal leads back to the start, whose
// own predecessor stays null. A null start or one of another footprint size leaves every region of
// the size unreached.
void FloodSectors(SectorRegion* start, int movementKind, int footprintSize, int distanceLimit,
                  int dangerLimit, int side, bool weighted) {
    SectorGraph* g = GetSectorGraph();
    if (g == nullptr || footprintSize < 1 || footprintSize > SectorFootprintSizes) return;
    SectorFloodInputs& held = g->lastFlood[footprintSize - 1];
    // Marked invalid before the regions are touched, so that an early return can't leave the old
    // inputs standing for results already wiped.
    held.valid = false;
    g->floodBuildingWrites.clear();
    ResetSectorDistances(*g, footprintSize);
    if (start == nullptr || start->footprintSize != footprintSize) return;
    const int bucketCount = weighted ? WeightedFloodBuckets : PlainFloodBuckets;
    auto& buckets = g->buckets;
    if (static_cast<int>(buckets.size()) < bucketCount) buckets.resize(bucketCount);
    // A flood stopped by its distance limit leaves regions in the buckets, so all those used now
    // are emptied first. The vector only grows: a plain flood after a weighted one uses just its
    // first 4 buckets.
    for (int i = 0; i < bucketCount; ++i) buckets[i].clear();
    // Marks the start as reached so that no neighbour queues it again. The sums run from d = 0 and
    // not from this 1: a neighbour in the same block row or column gets 2, a diagonal one 3.
    start->floodDistance = 1;
    buckets[0].push_back(start);
    // Regions waiting in the buckets. With none left every later bucket is empty: the flood is
    // over (a weighted flood's distances reach the thousands, and walking the empty buckets up
    // to the last reached distance and a full round beyond it was most of its time).
    size_t waiting = 1;
    std::vector<SectorRegion*>& current = g->floodCurrent;
    current.clear();
    for (int d = 0; waiting > 0; ++d) {
        // The limit is tested when a bucket is walked, not when a region is reached. With a limit
        // of 10, a region at 9 still gives its neighbours 11 or 12, and they count as reached but
        // are not expanded.
        if (distanceLimit >= 0 && d > distanceLimit) break;
        auto& bucket = buckets[d % bucketCount];
        if (bucket.empty()) continue;
        // Every step costs at least 2 and less than the bucket count, so nothing joins the
        // bucket being walked; the swap keeps its storage for the next round.
        current.swap(bucket);
        bucket.clear();
        waiting -= current.size();
        for (SectorRegion* c : current) {
            const int cbx = c->blockNumber % g->blocksPerSide;
            const int cby = c->blockNumber / g->blocksPerSide;
            for (SectorRegion* n : c->links) {
                // A region over the danger limit stays at -1, so the flood goes around it. The
                // start is not tested.
                if (dangerLimit >= 0 && SpreadAt(*g, side, *n) > dangerLimit) continue;
                if (n->floodDistance >= 0) continue;
                // Building regions skip the terrain test, so they get a distance and can serve as
                // goals. Only movement kind 1 goes on through them; for the others they are not
                // queued.
                const bool building = n->terrainClass == BuildingRegionClass;
                if (!building &&
                    !MovementMayEnterTerrain(movementKind, SectorTerrainOfClass(n->terrainClass))) {
                    continue;
                }
                const int nbx = n->blockNumber % g->blocksPerSide;
                const int nby = n->blockNumber / g->blocksPerSide;
                int cost = (nbx == cbx || nby == cby) ? 2 : 3;
                if (weighted) {
                    // The strength of the region entered is added to the step: a diagonal step
                    // into strength 37 costs 3 + 37 = 40, one into strength 900 is cut to 499. At
                    // 500 the region would join the bucket being walked.
                    cost =
                        std::min(cost + std::max(SpreadAt(*g, side, *n), 0), MaxWeightedStepCost);
                    if (building && n->buildingId != NoBuildingId) {
                        g->buildingDistances[n->buildingId] = d + cost;
                        g->floodBuildingWrites.emplace_back(n->buildingId, d + cost);
                    }
                }
                n->floodDistance = d + cost;
                n->predecessor = c;
                if (building && movementKind != 1) continue;  // reached, not crossed
                buckets[(d + cost) % bucketCount].push_back(n);
                ++waiting;
            }
        }
        current.clear();
    }
    // Recorded at the very end, also when the distance limit ended the walk, since the limit is
    // one of the inputs.
    held = FloodInputs(*g, start, movementKind, distanceLimit, dangerLimit, side, weighted);
}

// Tries the cheapest way first: the results the regions already hold, then a kept copy, then a
// real flood that is kept in turn. Callers read the outcome from the regions in each case, so it
// must be used before another flood of the same footprint size.
void FloodSectorsForRoute(SectorRegion* start, int movementKind, int footprintSize,
                          int distanceLimit, int dangerLimit, int side, bool weighted) {
    SectorGraph* g = GetSectorGraph();
    // Unusable arguments still go to FloodSectors, because a bad start must clear the old
    // distances and not leave them readable.
    if (g == nullptr || footprintSize < 1 || footprintSize > SectorFootprintSizes ||
        start == nullptr || start->footprintSize != footprintSize) {
        FloodSectors(start, movementKind, footprintSize, distanceLimit, dangerLimit, side,
                     weighted);
        return;
    }
    const SectorFloodInputs inputs =
        FloodInputs(*g, start, movementKind, distanceLimit, dangerLimit, side, weighted);
    SectorFloodInputs& held = g->lastFlood[footprintSize - 1];
    if (held == inputs) return;
    for (SectorFloodCopy& copy : g->floodCopies) {
        if (copy.footprintSize != footprintSize || !(copy.inputs == inputs)) continue;
        if (!RestoreFlood(*g, copy)) break;
        copy.lastUse = ++g->floodCopyUses;
        // The regions now hold the copy's results, so the record has to follow; otherwise the next
        // call would compare its inputs with a flood that was overwritten.
        held = inputs;
        return;
    }
    FloodSectors(start, movementKind, footprintSize, distanceLimit, dangerLimit, side, weighted);
    if (held == inputs) KeepFlood(*g, footprintSize, inputs);
}

// Copies are not deleted here. Their older change count keeps them from matching, and KeepFlood
// uses their slots again.
void NoteSectorGraphChange(SectorGraph& g) {
    ++g.changeCount;
    for (SectorFloodInputs& held : g.lastFlood) held.valid = false;
}

bool FindNearestReachedRegion(uint32_t& packedBlock, int x, int y, int& regionIndex,
                              int footprintSize) {
    packedBlock = NoSectorBlock;
    regionIndex = 0;
    SectorGraph* g = GetSectorGraph();
    const PassGrid* grid = GetPassGrid();
    if (g == nullptr || footprintSize < 1 || footprintSize > SectorFootprintSizes ||
        !grid->InMap(x, y)) {
        return false;
    }
    // If the goal's own region was reached, it is the answer and no search is needed.
    if (const SectorRegion* own = GetCellRegion(grid, x, y, footprintSize);
        own != nullptr && own->floodDistance >= 0) {
        const int bx = own->blockNumber % g->blocksPerSide,
                  by = own->blockNumber / g->blocksPerSide;
        packedBlock = static_cast<uint32_t>(bx) | static_cast<uint32_t>(by) << 16;
        regionIndex = own->regionIndex;
        return true;
    }
    const int side = g->blocksPerSide;
    int bx = std::min(x / SectorBlockCells, side - 1),
        by = std::min(y / SectorBlockCells, side - 1);
    int bestX = -1, bestY = -1, bestIndex = 0, bestDistance = 0;
    int inMap = 0;
    int morePositions = -1;  // counts down once a candidate was found
    // The spiral: the goal's block, then right, down, left, up with legs of 1, 1, 2, 2, 3, ...
    // A spiral whose legs outgrow the map finds nothing more, so it ends there even on maps of
    // fewer blocks than the limit.
    static constexpr int Dx[4] = {1, 0, -1, 0};
    static constexpr int Dy[4] = {0, 1, 0, -1};
    int direction = 0, leg = 1, taken = 0, turns = 0;
    while (leg <= 2 * side + 1) {
        if (bx >= 0 && by >= 0 && bx < side && by < side) {
            ++inMap;
            const auto& regions =
                g->blocks[footprintSize - 1][static_cast<size_t>(by) * side + bx].regions;
            for (const auto& r : regions) {
                if (r->floodDistance < 0) continue;
                // Distance is measured to the middle of the block, so all its regions tie and the
                // first reached one in creation order stands for the block. From cell (20, 10) to
                // block (3, 1), middle (28, 12), it is 8 + 2 / 2 = 9.
                const int distance =
                    Distance(bx * SectorBlockCells + 4 - x, by * SectorBlockCells + 4 - y);
                if (bestX < 0) {
                    bestX = bx;
                    bestY = by;
                    bestIndex = r->regionIndex;
                    bestDistance = distance;
                    morePositions = NearestRegionMorePositions;
                } else if ((bx != bestX || by != bestY) && distance < bestDistance) {
                    bestX = bx;
                    bestY = by;
                    bestIndex = r->regionIndex;
                    bestDistance = distance;
                }
            }
            if (inMap >= NearestRegionBlockLimit) break;
        }
        // After the first candidate the spiral looks at 9 more positions, those off the map
        // included, because a block met slightly later may be nearer. The counter reads 9 at the
        // candidate itself and 0 at the last extra position.
        if (morePositions >= 0 && morePositions-- == 0) break;
        bx += Dx[direction];
        by += Dy[direction];
        if (++taken == leg) {
            taken = 0;
            direction = (direction + 1) % 4;
            if (++turns % 2 == 0) ++leg;
        }
    }
    if (bestX < 0) return false;
    packedBlock = static_cast<uint32_t>(bestX) | static_cast<uint32_t>(bestY) << 16;
    regionIndex = bestIndex;
    return true;
}

void MeasureBuildingDistances(SectorRegion* start, int side) {
    SectorGraph* g = GetSectorGraph();
    if (g == nullptr) return;
    // Drops entries whose building is gone or now belongs to the side. Those of other owners stay
    // and are overwritten when the flood reaches them.
    for (auto it = g->buildingDistances.begin(); it != g->buildingDistances.end();) {
        const WorldObject* building = GetObjectById(it->first, -1);
        if (building == nullptr || GetObjectOwner(building) == side) {
            it = g->buildingDistances.erase(it);
        } else {
            ++it;
        }
    }
    FloodSectors(start, 0, 1, -1, -1, side, true);
}

int32_t GetBuildingFloodDistance(uint16_t buildingId) {
    const SectorGraph* g = GetSectorGraph();
    if (g == nullptr) return -1;
    auto it = g->buildingDistances.find(buildingId);
    return it != g->buildingDistances.end() ? it->second : -1;
}
