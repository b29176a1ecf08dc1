// The handlers of the world's messages, installed in the dispatcher's table, and the senders and
// helpers other code calls. Every handler runs on the main thread, on the sending machine too,
// after the table checked the payload's length, counts, indices and sender.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "messages/dispatch/net_message.h"

class Building;
class Unit;

// --- Units spawned with the host's id ---------------------------------------------------------
inline constexpr size_t SpawnRecordSize = 59;
inline constexpr size_t SpawnNameSize = 24;
struct SpawnRecord {
    int32_t id = -1;  // -1 asks the host
    int owner = 0;
    uint32_t code = 0;
    int16_t x = 0, y = 0;  // cell
    int16_t experience = 0;
    uint8_t effectAtCell = 0;
    std::string name;  // empty, a custom name, or the illusion marker
    int16_t garrisonX = -1, garrisonY = -1;
    uint32_t effect = 0;
    uint32_t lifetime = 0;  // ms, 0 unlimited
    uint8_t notCounted = 0;
    int8_t aiScript = -1;
    uint16_t waitValue = 0;
};
void WriteSpawnRecord(const SpawnRecord& record, uint8_t out[SpawnRecordSize]);
bool ReadSpawnRecord(const uint8_t* payload, size_t size, SpawnRecord& record);
// Posts 250 to all, executed here too.
void PostSpawnRecord(const SpawnRecord& record);
// What 250 does on every machine: the unit with the record's id near its cell, unless that id
// already names an object here. Null when nothing was made.
Unit* SpawnUnit(const SpawnRecord& record);
void HandleSpawnUnit(const NetMessageHeader&, const uint8_t* payload, size_t size);

// --- Buildings and object states --------------------------------------------------------------
inline constexpr int16_t NetCodeTransferBuildings = 260;
inline constexpr int16_t NetCodeOwnerChange = 323;
inline constexpr int16_t NetCodeYieldStocks = 531;
// A full object state is sent only for objects registered at least this long ago: a machine
// that asks sooner is most likely still waiting for the creation message itself.
inline constexpr uint32_t ObjectStateMinAgeMs = 2000;

void HandleBuildingTransferList(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleBuildingOwnerChange(const NetMessageHeader&, const uint8_t* payload, size_t size);
// 274: a building's repair ordered by its owner's machine, paid and started on every machine.
inline constexpr int16_t NetCodeBuildingOrder = 274;
inline constexpr size_t BuildingOrderSize = 20;
void HandleBuildingOrder(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleObjectStateRequest(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleDestroyObject(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleYieldStocks(const NetMessageHeader&, const uint8_t* payload, size_t size);
// 252: a building's finished upgrade takes its new code on every machine.
void HandleChangeBuildingCode(const NetMessageHeader&, const uint8_t* payload, size_t size);
// 541: the local player is warned when its units are held by another side's converting building.
void HandleUnitsHeldWarning(const NetMessageHeader&, const uint8_t* payload, size_t size);
// Construction sites, the work inside a building and its completion, finished buildings placed.
void HandlePlaceConstruction(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleWorkProgress(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleWorkComplete(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandlePlaceBuilding(const NetMessageHeader&, const uint8_t* payload, size_t size);
// Posts 323 (the building, its new owner, the time) to all, executed here too.
void SendBuildingOwnerChange(const Building* building, int newOwner);
// Applies an owner change here alone (what 323 does on every machine).
void ChangeBuildingOwner(Building* building, int newOwner);
// The resource buildings' stocks of the sides this machine runs (or of one side), four at a
// time, posted to the other machines.
void SendSideYieldStocks(int side);
// After an income period: the stocks of the sides this machine runs (the host now and then sends
// the neutral side's instead).
void SendYieldStocks();

// --- Transformations --------------------------------------------------------------------------
void HandleMorphUnit(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleMorphObject(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleMorphGroup(const NetMessageHeader&, const uint8_t* payload, size_t size);
// The host's side of a request (id -1): new ids from the owner's block, then the message to all.
void RequestMorphUnit(const uint8_t* payload, size_t size);

// --- Unit conditions --------------------------------------------------------------------------
void HandleClearEffects(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleUnitHitPoints(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleRemoveUnit(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleKillerHealed(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleWardList(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleMarkList(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleTimedConditionList(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandlePetrifyList(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleCrystallizeList(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleAssassination(const NetMessageHeader&, const uint8_t* payload, size_t size);
// Runs the removal of a unit (507) with the given flag bits here, as its message would.
void RunRemoveUnit(uint16_t id, int owner, uint8_t bits);
inline constexpr uint8_t RemoveEverywhere = 0x10;
inline constexpr uint8_t RemoveHostDecides = 0x20;
inline constexpr uint8_t RemoveDropOrders = 0x40;

// --- Garrisons and carriers -------------------------------------------------------------------
void HandleGarrison(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleEmbark(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleLocationOrder(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleDisembark(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleGarrisonUnit(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleGarrisonCommand(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleUngarrisonUnit(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandlePlaceReleasedUnit(const NetMessageHeader&, const uint8_t* payload, size_t size);

// --- Map and view (event actions) -------------------------------------------------------------
void HandlePlaceFeature(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleCenterView(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleRevealArea(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleObjectToggle(const NetMessageHeader&, const uint8_t* payload, size_t size);
void HandleObjectLimit(const NetMessageHeader&, const uint8_t* payload, size_t size);
// A side gives up: out of the game, its name on the screen.
void HandleSideSurrender(const NetMessageHeader&, const uint8_t* payload, size_t size);

// --- The ability and spell effect record ------------------------------------------------------
void HandleSpawnEffect(const NetMessageHeader&, const uint8_t* payload, size_t size);
// The map rows a search of `radius` cells around row y visits: y - radius .. y + radius, clipped
// to the map's rows.
struct RowRange {
    int first = 0;
    int last = -1;  // inclusive; last < first: none
};
RowRange EffectSearchRows(int y, int radius, int mapHeight);
// Clears the dead unit figures (corpses) and the death marks (marks) within the circle.
void ClearCorpsesAround(int x, int y, int radius, bool corpses, bool marks);
// Clears the debris effect sprites within the circle.
void ClearDebrisAround(int x, int y, int radius);
