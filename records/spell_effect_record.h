// The record of what a spell does, sent as message 503: to the host for resolving (stage 1),
// then by the host to every machine (stage 0). Written and read field by field, 321 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int16_t NetCodeSpellEffect = 503;
inline constexpr size_t SpellEffectRecordSize = 321;
inline constexpr int SpellEffectTargets = 24;
inline constexpr uint8_t AbilitySpellNumber = 255;

// Side, object and life filters of the host's target search.
inline constexpr uint8_t SidesAll = 0, SidesFriends = 1, SidesEnemies = 2;
inline constexpr uint8_t ObjectsAll = 0, ObjectsUnits = 1, ObjectsBuildings = 2;
inline constexpr uint8_t LifeAny = 0, LifeDead = 1, LifeHurt = 2, LifeFull = 3, LifeAlive = 4;

struct SpellEffectRecord {
    uint16_t casterId = 0xFFFF;
    uint8_t side = 0;
    uint8_t stage = 1;
    uint8_t slotCount = 0;
    uint8_t targetCount = 0;
    uint8_t spell = 0;
    uint8_t sound = 0;
    uint8_t radius = 0;
    uint8_t sideFilter = 0;
    uint8_t objectFilter = 0;
    uint8_t casterAllowed = 0;
    uint8_t lifeFilter = 0;
    uint8_t targetSides[SpellEffectTargets] = {};
    int16_t targetIds[SpellEffectTargets] = {};
    int32_t slots[2][6] = {};
    uint32_t visualCode = 0;
    uint32_t duration = 0;  // milliseconds
    uint32_t casterEffect = 0;
    uint32_t targetEffect = 0;
    uint16_t kind = 0;
    int16_t colour = -1;
    uint16_t params[5] = {};  // A..E
    uint8_t hostValues[38] = {};
    int16_t cellX[SpellEffectTargets] = {};
    int16_t cellY[SpellEffectTargets] = {};
    uint32_t typeCode = 0;
    uint32_t hostStamp = 0;
    uint32_t excludedFlags = 0;
    uint32_t requiredFlags = 0;
    int32_t noCasterX = 0;
    int32_t noCasterY = 0;

    uint16_t& A() { return params[0]; }
    uint16_t A() const { return params[0]; }
    uint16_t& B() { return params[1]; }
    uint16_t B() const { return params[1]; }
    uint16_t& C() { return params[2]; }
    uint16_t C() const { return params[2]; }
    uint16_t& D() { return params[3]; }
    uint16_t D() const { return params[3]; }
    uint16_t& E() { return params[4]; }
    uint16_t E() const { return params[4]; }
};

void WriteSpellEffectRecord(const SpellEffectRecord& record, uint8_t out[SpellEffectRecordSize]);
// False, with the reason, for a payload of another size or one the payload check of message 503
// refuses (stage, slots, counts, kind, spell number, transform index, sides and ids).
bool ReadSpellEffectRecord(const uint8_t* data, size_t size, SpellEffectRecord& out,
                           std::string* error);
