// A unit in saved games ("SDAA", a 348-byte body behind its 8-byte header, then its order list)
// and the small records that keep a unit's status and replayed actions in step between
// machines: the 30-byte remote state slot and the 20-byte unit network state of message 518.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "messages/dispatch/net_message.h"

class Unit;
class SavedGameStream;
struct RemoteStateSlot;

inline constexpr size_t UnitChunkSize = 356;
inline constexpr size_t UnitChunkBodySize = 348;
static_assert(UnitChunkSize == 8 + UnitChunkBodySize);
inline constexpr size_t RemoteStateSlotSize = 30;
inline constexpr size_t UnitNetStateSize = 20;
inline constexpr int16_t NetCodeUnitNetState = 518;
inline constexpr size_t UnitNetStatePayloadSize = 30;
// The highest unit AI script index a saved unit may name.
inline constexpr int32_t MaxUnitAIScriptIndex = 255;
// Unit AI script numbers at or above this (the library's size) mean none when loaded.
inline constexpr uint16_t MaxUnitAIScriptNumber = 100;

void WriteRemoteStateSlot(const RemoteStateSlot& slot, uint8_t out[RemoteStateSlotSize]);
// False for a slot of an unknown kind.
bool ReadRemoteStateSlot(const uint8_t* in, RemoteStateSlot& slot);

void WriteUnitBody(const Unit& unit, uint8_t out[UnitChunkBodySize]);
// Header and body, then the order list. False at the first failed write.
bool SaveUnitChunk(const Unit& unit, SavedGameStream& stream);
// Puts a saved body back into the unit. The body is checked first (its size, the state, the
// carried count and ids, the script numbers and the slot kinds); a body that fails leaves the
// unit unchanged, answers false and says why in `error`.
bool LoadUnitChunk(Unit* unit, const uint8_t* body, size_t size, std::string* error = nullptr);

// The unit's disease and poison block, status countdown and status flags.
void FillUnitNetState(const Unit& unit, uint8_t out[UnitNetStateSize]);
// Posts message 518 for the unit to every machine (and runs it here).
void SendUnitStatus(Unit* unit);
// Takes over a unit's network state unless the unit already holds a newer or equal stamp.
void ApplyUnitNetState(Unit* unit, const uint8_t record[UnitNetStateSize], uint32_t stamp);
void HandleUnitNetState(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void InstallUnitNetState();
