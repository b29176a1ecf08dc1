// The game messages the command buttons send, each payload written field by field with every
// byte it does not name left zero, and the two ways they are posted: to the host, or to every
// machine. Both execute locally on the sending machine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "messages/dispatch/command_codes.h"
#include "records/spell_effect_record.h"

// Costs in the order the transformation messages carry them.
struct TransformCosts {
    int gold = 0;
    int metal = 0;
    int crystal = 0;
    int stone = 0;
};

// 250: the host creates an object of `code` for `owner` at a cell.
void WriteObjectRequest(uint8_t out[ObjectRequestSize], int owner, uint32_t code, int x, int y);
// 500: one unit turned into `target`.
void WriteTransformUnit(uint8_t out[TransformUnitSize], uint16_t unitId, int owner, uint32_t target,
                        int cellX, int cellY, const TransformCosts& costs);
// 501: a unit "AUIX" raised at a building.
void WriteRaiseAtBuilding(uint8_t out[TransformUnitSize], uint16_t buildingId, int owner, int cellX,
                          int cellY);
// 502: up to 16 units turned into `target`; the amounts are the count times the costs.
struct GroupMember {
    uint16_t id = 0;
    uint8_t cellX = 0;
    uint8_t cellY = 0;
};
void WriteTransformGroup(uint8_t out[TransformGroupSize], const GroupMember* units, int count,
                         int owner, uint32_t target, const TransformCosts& costs);
// 514, 515 (194 bytes) and 516 (195 bytes, with the condition level): up to 32 units.
struct ListedUnit {
    uint16_t id = 0;
    int32_t owner = 0;
};
size_t WriteUnitList(uint8_t out[TimedConditionListSize], int16_t code, const ListedUnit* units,
                     int count, int level);

// The effect records (503) of the sacrifice and of the two building effects.
struct SacrificeTarget {
    uint16_t id = 0;
    uint8_t owner = 0;
    int16_t cellX = 0;
    int16_t cellY = 0;
};
SpellEffectRecord SacrificeRecord(int owner, const SacrificeTarget* targets, int count,
                                  bool summon);
SpellEffectRecord BuildingEffectRecord(uint16_t buildingId, int owner, uint16_t variant);
SpellEffectRecord AreaEffectRecord(uint16_t buildingId, int owner);

void SendToHost(int16_t code, const uint8_t* data, size_t size);
void SendToAll(int16_t code, const uint8_t* data, size_t size);
void SendEffectRecordToHost(const SpellEffectRecord& record);
// 510 to every machine: the side pays these amounts.
void SendSpending(int side, int gold, int metal, int crystal, int stone);
