// Operations of the game objects and their simulation that are not built yet, with minimal
// bodies in not_yet_built.cpp until they are. (The type tables are built: world/*_types.h,
// world/terrain_tables.h, world/item_tables.h, world/display_names.h.)
#pragma once

#include <cstdint>

class SpriteManager;
class ObjectRegistry;

// The battle world's sprite manager and object registry: the program-wide pointer (null when
// there is none), the release of the contents, and the deletion that clears the pointer.
SpriteManager* GetSpriteManager();
void ResetSpriteManager(SpriteManager* manager);
void DeleteSpriteManager();
ObjectRegistry* GetObjectRegistry();
void RegistryClear(ObjectRegistry* registry);
void DeleteObjectRegistry();

// The random particle trajectories, built once at start-up.
void BuildTrajectoryTables();

// Side records: present, played by the computer, race (0..11); the four resource stocks.
bool IsSidePresent(int side);
bool IsSideComputerControlled(int side);
int16_t GetSideRace(int side);
void AddPlayerResources(int side, const int16_t amounts[4]);
// Per-side statistics counters, and the per-player loading state shown while a battle loads.
uint16_t GetPlayerStatCounter(int side, int counter);
void SetPlayerStatCounter(int side, int counter, uint16_t value);
uint16_t GetPlayerLoadingPercent(int player);
