// The active effects of a unit: the spells and abilities that currently change it, one record
// each with six data words, an end time and an optional visual on the map. The list owns its
// records: removing, replacing and clearing free them, and so does the list's destructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Unit;
class MapSprite;
class SavedGameStream;

inline constexpr size_t EffectChunkSize = 52;      // "SSPC" with its 8-byte header
inline constexpr size_t EffectChunkBodySize = 44;  // what follows the header
inline constexpr int EffectDataWords = 6;

struct EffectRecord {
    Unit* owner = nullptr;
    int32_t words[EffectDataWords] = {};
    EffectRecord* next = nullptr;
    EffectRecord* prev = nullptr;
    uint32_t endTime = 0;
    uint32_t spare1 = 0;
    // The visual on the map, and its serial when it was given: a pooled sprite whose serial
    // changed has been reused for something else and is no longer this record's.
    MapSprite* visual = nullptr;
    int32_t visualSerial = -1;
    uint16_t kind = 0;
    uint32_t spare2 = 0;
};

class EffectList {
public:
    EffectList() = default;
    ~EffectList();
    EffectList(const EffectList&) = delete;
    EffectList& operator=(const EffectList&) = delete;

    EffectRecord* head = nullptr;
    EffectRecord* tail = nullptr;

    bool Empty() const { return head == nullptr; }
    int Count() const;
};

// Fills a record; the links and the spare fields become 0.
void EffectRecord_Init(EffectRecord& record, const int32_t words[EffectDataWords], uint32_t endTime,
                       Unit* owner, MapSprite* visual, uint16_t kind);
// Takes ownership of a record made with new: the first record of the same kind and word 0 is
// removed first, then the record is appended. False (and the record freed) for a null list.
bool EffectList_Add(EffectList& list, EffectRecord* record);
// Makes a record and adds it; the owner's effect sound is switched on.
bool AddEffect(Unit* owner, const int32_t words[EffectDataWords], uint32_t endTime,
               MapSprite* visual, uint16_t kind);
// Unlinks a record of the list, ends its visual and frees it; a record of another list is left.
void EffectList_Remove(EffectList& list, EffectRecord* record);
void EffectList_Clear(EffectList& list);
// Removes the records whose end time is at or before now; true when any was removed.
bool EffectList_Expire(EffectList& list, uint32_t now);
// The data words of the record of a modifier with the highest strength (word 1); the earliest
// among equals. Null when the list has none.
const int32_t* EffectList_FindStrongest(const EffectList& list, int modifier);
const EffectRecord* EffectList_FindKind(const EffectList& list, uint16_t kind);
void EffectList_SuspendVisuals(EffectList& list);
void EffectList_ResumeVisuals(EffectList& list);

// The saved-game chunk of one record.
void WriteEffectChunkBytes(const EffectRecord& record, uint8_t out[EffectChunkSize]);
bool WriteEffectChunk(const EffectRecord& record, SavedGameStream& stream);
// Reads the 44-byte body of an "SSPC" chunk into a record for `owner`; the visual is looked up
// by its sprite id among the owner's attached effects and the sprites of the map rows (none when
// -1 or not found). False, with the reason, for a body of another size.
struct EffectChunkBody {
    int32_t words[EffectDataWords] = {};
    uint32_t endTime = 0;
    uint32_t kind = 0;
    int32_t visualId = -1;
};
bool ReadEffectChunkBody(const uint8_t* body, size_t size, EffectChunkBody& out,
                         std::string* error);
// Adds the record of a read body to the unit (kinds above 0xFFFF are refused).
bool RestoreEffectRecord(Unit* unit, const EffectChunkBody& body);
// Every record of the unit as one chunk each.
bool SaveEffectChunks(const Unit& unit, SavedGameStream& stream);

// What the units' stat routines and the combat code ask of a unit's list: the list cleared, the
// strength of the strongest record of a modifier (0 for none) and the same with its words 2 to
// 4, and the visuals hidden while the unit is off the map.
void ClearEffectList(Unit* unit);
int FindStrongestEffect(const Unit* unit, int modifier);
struct StrongestEffect {
    int strength = 0;
    int values[3] = {0, 0, 0};
};
StrongestEffect FindStrongestEffectRecord(const Unit* unit, int modifier);
void PauseActiveEffects(Unit* unit, bool paused);
