// Objects created on every machine with ids that only the host hands out.
//
// A creation is posted as a record; a client's record carries id -1 and goes to the host, which
// fills in an id from the owner's block and posts it to all. Every machine queues the records
// with ids and creates the objects at its next update pass; an id already registered is never
// created twice. A machine that lacks an object gets it again from the host (254, 275).
#pragma once

#include <cstddef>
#include <cstdint>

#include "messages/dispatch/net_message.h"
#include "world/objects/world_object.h"
#include "world/units/unit.h"

inline constexpr int16_t NetCodeUnitCreate = 253;
inline constexpr int16_t NetCodeUnitRecreate = 254;
inline constexpr int16_t NetCodeObjectCreate = 271;
inline constexpr int16_t NetCodeObjectRecreate = 275;

inline constexpr size_t UnitCreatePayloadSize = 137;
inline constexpr size_t ObjectCreatePayloadSize = 136;
inline constexpr size_t UnitRecreateSize = 142;
inline constexpr size_t ObjectRecreateSize = 141;
static_assert(UnitRecordSize == 116 && BuildingRecordSize == 108);

struct UnitCreateRecord {
    int32_t id = -1;  // -1 asks the host for one
    int32_t owner = 0;
    uint32_t code = 0;
    uint16_t x = 0;  // map pixels
    uint16_t y = 0;
    int16_t experience = 0;
    UnitRecord stats;
    uint8_t flag = 0;
    uint16_t value = 0;
};

struct ObjectCreateRecord {
    int32_t id = -1;
    int32_t owner = 0;
    uint32_t code = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    BuildingRecord stats;
    uint32_t spriteParameters[3] = {};
};

// The records on the wire, field by field; a read fails on a payload shorter than the record.
void WriteUnitCreateRecord(const UnitCreateRecord& record, uint8_t out[UnitCreatePayloadSize]);
bool ReadUnitCreateRecord(const uint8_t* payload, size_t size, UnitCreateRecord& record);
void WriteObjectCreateRecord(const ObjectCreateRecord& record,
                             uint8_t out[ObjectCreatePayloadSize]);
bool ReadObjectCreateRecord(const uint8_t* payload, size_t size, ObjectCreateRecord& record);

// Posts a unit's creation: on the host with the next id of the owner's block to all, elsewhere
// with id -1 to the host. Unless `keepValues`, the unit's values come from the army type. A
// non-hero gets the experience of its owner's training upgrades, and, when its values come from
// the type, the side's experience bonus; a hero carries `creationValue` (its class). The retinue
// flag and index travel to the unit's initialisation. False when the host has no id left for the
// owner.
bool SendUnitCreate(uint32_t code, int owner, int x, int y, const UnitRecord& record,
                    int retinueFlag, int retinueIndex, bool keepValues, int creationValue);
// Posts a building's (or feature's) creation the same way, after resolving the race-dependent
// wall codes for the owner.
bool SendObjectCreate(int owner, uint32_t code, int x, int y, const BuildingRecord* stats,
                      const uint32_t spriteParameters[3], bool keepStats = false);

// The 132-byte creation records that scenario files and random maps carry. A unit's: code,
// owner (32-bit), pixel x and y (32-bit), the unit record; posted with the retinue flag and
// index, keep-values and the creation value. An object's: code, sprite sequence, row and frame,
// pixel x and y (32-bit), the building record (its owner at +80); kept as it stands (the
// scenario editor passes 1, games 0). In the scenario editor, where no game runs its update
// passes, the object is made at once.
inline constexpr size_t CreationRecordSize = 132;
bool SendUnitCreate(const uint8_t* record, int retinueFlag, int retinueIndex, int keepValues,
                    int creationValue);
bool SendObjectCreate(const uint8_t* record, int editor);
// The wall tower or wall piece code of the owner's race for a generic wall code; other codes are
// returned as they are.
uint32_t ResolveRaceWallCode(uint32_t code, int race);

// Handlers: 253 and 271 (queue, or on the host give an id to a request), 254 and 275.
void QueueUnitCreate(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void QueueObjectCreate(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleUnitRecreate(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleObjectRecreate(const NetMessageHeader& header, const uint8_t* payload, size_t size);

// Creates the queued objects, then the queued units, and counts them in their sides' statistics
// (run by the registry's update pass while a game is in progress).
void CreatePendingObjects();
// Keeps the ground of the queued object creations free: 12 x 8 cells of the passability grid
// from 6 cells left of each object's cell are marked blocked, so that nothing placed before the
// objects are made lands on them.
void BlockPendingObjectCells();
// Drops the queued creations and the sides' unused payments: they belong to the battle world
// that is being freed.
void DiscardPendingObjects();
