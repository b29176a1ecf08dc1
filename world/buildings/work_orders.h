// The orders that send units to build, to work inside buildings, to garrison them, to join a
// production, to board carriers and to leave them: what turns a command into orders or into a
// request to the host, the carrier's bookkeeping of the units aboard (8 places), their places in
// the panel's slot grid, and how a unit leaves the map and comes back to it.
#pragma once

#include <cstdint>

class Unit;
class Building;
struct ProductEntry;

// Placement of a new order: 0 replaces the queue, 1 appends, 2 puts it in front.
inline constexpr int PlaceReplace = 0;
inline constexpr int PlaceAppend = 1;
inline constexpr int PlaceInFront = 2;
inline constexpr int CarrierPlaces = 8;

// How near (cells on each axis) a builder must stand to its site's middle cell to begin.
inline constexpr int BuildReach = 3;

// Sites are named by the footprint's anchor column x and top row. The placement test of a site
// for the unit that is to put `code` up: the builder's own cells do not count, as it walks onto
// the site to begin.
bool IsBuildSiteFree(const Unit* builder, uint32_t code, int x, int top, bool fogTest);
// Whether the builder can walk to within BuildReach of the site's middle cell, over ground its
// movement kind may enter; buildings and terrain bar the way, units (which move) do not.
bool CanBuilderReachSite(const Unit* builder, uint32_t code, int x, int top);
// What the build cursor shows for a site: free exactly when the builder's construction, ordered
// there now, will be accepted (the same placement test of the same cells, and the reach).
bool PreviewBuildSite(const Unit* builder, uint32_t code, int x, int top);

// `y` is the site's top row; the order names the middle row.
bool OrderBuild(Unit* unit, uint32_t code, int x, int y, int mode);
// The builder's construction option for `code` (its price and time), if it may build it.
bool FindConstructionOption(Unit* builder, uint32_t code, ProductEntry& option);
// `y` is the site's middle row, as the build order names it.
bool StartConstruction(Unit* builder, uint32_t code, int x, int y);
// A builder whose build order ends before it reached its site (anchor column x, anchor row y):
// the message line says why, the place itself when it is refused, else that it is out of reach.
void ReportUnreachedSite(const Unit* builder, uint32_t code, int x, int y);
// The answer to a build request took the builder into its site: its build order is done (it
// would otherwise ask again for the same place once it comes out). Once out of the finished
// building it goes on with the orders queued behind.
void RetireAnsweredBuildOrder(Unit* builder);
void ResumeOrdersAfterWork(Unit* builder);
bool OrderEnterToWork(Unit* unit, uint32_t buildingId, int x, int y, int mode);
bool SendJoinProduction(Unit* unit, int side, uint32_t buildingId);
bool OrderGarrison(Unit* unit, uint32_t buildingId, int x, int y, int mode);
bool RequestGarrison(Unit* unit, int side, uint32_t buildingId);
bool OrderTargetUntilGone(Unit* unit, int side, uint32_t targetId, int x, int y, int mode);
bool RequestEmbark(Unit* unit, int side, uint32_t carrierId);
bool EmbarkUnit(Unit* carrier, Unit* unit);
bool OrderStayNear(Unit* carrier, int side, uint32_t targetId, int& x, int& y);
bool UnloadCarriedUnits(Unit* carrier, int mode, int index);
bool DisembarkUnit(Unit* carrier, Unit* unit, int x, int y);
bool MoveNextToTarget(Unit* unit, uint32_t buildingId, int x, int y, int mode);
bool RequestEnterProduction(Unit* unit, int side, uint32_t buildingId);
// Fills `size` slots (two rows of size / 2) with indices into ids: big units take two by two,
// size 2 one above the other, the rest one each; ids not in use are skipped. The index after the
// last slot taken.
int16_t AssignFormationSlots(int count, const int16_t* ids, int size, int16_t* slots);
// The work ability's value: 10 for heroes, else the army type's ability 50 (the last slot
// holding it), 4 more for "AUBX" with "PZOM".
int GetAbility50(const Unit* unit);
// 0 for heroes and units that never garrison, 2 for the two workers that do, else 1 for a unit
// with the work ability.
int GetGarrisonKind(const Unit* unit);
// The places a unit takes aboard a carrier.
int UnitPlaces(const Unit* unit);
// Removes ids no longer in use from a carrier's list; the places its units take.
int CompactCarried(Unit* carrier);
// Where a unit let out of a building or off a carrier near (x, y) comes back on the map: the free
// cell around the place, then the free cell there for the unit's own footprint and movement layer
// (a hero or a unit of custom values as one cell). The host finds it and sends it.
void FindLetOutCell(const Unit* unit, int x, int y, int& outX, int& outY);
// Puts a unit that was off the map back on exactly the cell given, with no search of its own:
// the cell is another machine's answer (the host's builder's way out), which every machine
// applies as it stands.
void PlaceUnitOnCell(Unit* unit, int x, int y);
// The cell a unit that leaves a building without a given cell comes out on (PlaceOnMap(-1, -1)):
// the free cell nearest to where its figure stood. False for a unit without a figure.
bool FindReturnCell(const Unit* unit, int& x, int& y);
