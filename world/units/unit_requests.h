// What a machine asks the host to do with units that the host decides alone: make a unit for a
// side (game message 250) and take a unit off the map on every machine (507). The host runs its
// own requests at once; another machine sends them to the host.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int16_t NetCodeSpawnRequest = 250;
inline constexpr size_t SpawnRequestSize = 59;
inline constexpr int16_t NetCodeRemoveRequest = 507;
// The bits of a removal: on every machine, as the host decides, with the unit's orders dropped.
inline constexpr uint8_t RemoveEverywhereBit = 0x10;
inline constexpr uint8_t RemoveHostDecidesBit = 0x20;
inline constexpr uint8_t RemoveDropOrdersBit = 0x40;

// Asks for a unit of a type for a side at a free cell near (x, y), with an effect shown where it
// appears (null: none) and a lifetime in ms (0: unlimited).
void RequestSpawn(int side, const char* code, int x, int y, const char* effect, uint32_t life);
// Asks for the unit of the id and owner to leave the map with the removal bits given.
void RequestRemoveUnit(uint32_t id, int owner, uint8_t bits);
