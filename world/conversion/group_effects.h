// Timed group effects: while a conversion runs, the machine of the caster's owner records the
// buildings it holds in one of ten slots, checked once per second and kept by saved games
// (chunk "SGCL", ten records of 112 bytes). A slot is freed when its caster's ability ends or the
// caster is gone; its held buildings are then released.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/bytes/bytes.h"

class WorldObject;

inline constexpr int GroupEffectSlots = 10;
inline constexpr int GroupEffectHeldCapacity = 8;
inline constexpr size_t GroupEffectRecordSize = 112;
inline constexpr size_t GroupEffectChunkSize = 8 + GroupEffectSlots * GroupEffectRecordSize;

struct GroupEffectRecord {
    uint8_t inUse = 0;
    uint16_t count = 0;  // held objects, at most 8
    std::array<uint32_t, 16> heldIds{};
    std::array<int16_t, 16> heldOwners{};
    uint32_t casterId = 0;
    int16_t casterOwner = 0;
    int16_t casterX = 0;
    int16_t casterY = 0;
    int16_t radius = 0;

    void Write(tess::bytes::ByteWriter& w) const;
    bool Read(tess::bytes::ByteReader& r);
};

struct GroupEffectTable {
    std::array<GroupEffectRecord, GroupEffectSlots> slots{};
};
GroupEffectTable& GetGroupEffectTable();

void ResetGroupEffects();
// Copies the record into the first free slot; false (dropped) when all ten are used.
bool AddGroupEffect(const GroupEffectRecord& record);
void ReleaseGroupEffect(uint32_t casterId, int casterOwner);
// Once per second: frees the slots whose caster's ability has ended or whose caster is gone.
void UpdateGroupEffects(uint32_t now);
// A held object of the code exists in a used slot.
bool IsCodeHeld(uint32_t code);
// Sets a building's held flag and redraws it when the flag changes.
void SetUnitHeld(WorldObject* object, bool on);
// The elapsed share of a conversion from start to end, 1..100; 100 when it takes no time.
int ConversionPercent(uint32_t start, uint32_t end, uint32_t now);

// The chunk "SGCL" (header and the ten records); the reader checks the tag, the size and every
// count and leaves the table unchanged when anything is wrong, with the reason in `error`.
void WriteGroupEffectChunk(tess::bytes::ByteWriter& w);
bool ReadGroupEffectChunk(const uint8_t* data, size_t size, std::string& error);
