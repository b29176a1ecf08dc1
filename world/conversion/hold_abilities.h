// The conversion abilities: a unit or a building holds up to eight hostile buildings around it
// for a while and, when the time has run out, takes the ones still in reach for its side. A unit
// does it as a timed action (order type 7), a building through its conversion fields.
#pragma once

#include <cstdint>

class Building;
class Unit;
struct OrderNode;

// The unit's conversion. Mode 1 queues it behind the unit's orders; mode 2 (a queued one that
// came up) and mode 0 (at once) start it when hostile buildings are in reach. True when it was
// queued, started, or is already running (mode 0).
bool HoldEnemiesAround(Unit* unit, int mode);
// The building's conversion (28 cells and 150 s; 32 cells and 120 s for a computer side). True
// when it started.
bool HoldUnitsAroundBuilding(Building* building);
// 0 when no conversion runs, else the elapsed share of its time, 1..100.
int GetConversionPercent(const Building* building);
// The building's conversion completed when its time is up, or stopped (by damage).
void CompleteConversion(Building* building);
void StopConversion(Building* building);
// A building's held flag (null for anything else) and whether its conversion runs.
class WorldObject;
uint8_t* GetBuildingHeldFlag(WorldObject* object);
bool IsBuildingConversionRunning(const WorldObject* object);
// The end of a unit's timed action (order type 7): when it ran its time, the held buildings are
// released and the ones still in reach change sides.
void FinishHoldAction(Unit* unit, OrderNode* node);

inline constexpr int16_t NetCodeBuildingConversion = 541;
inline constexpr int NoHostileBuildingsText = 65;
