// Operations of the heroes, spells and items that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The record of a hero: 5292 bytes, the name at offset 8.
inline constexpr size_t HeroRecordSize = 5292;
inline constexpr size_t HeroNameOffset = 8;
using HeroRecordBytes = std::array<uint8_t, HeroRecordSize>;

void ClearHeroSpecialityTable();
void LoadSpecialityNames();
// Reads the last chosen hero into the record.
void ReadPreselectedHero(HeroRecordBytes& out);
// The record of the hero in use.
HeroRecordBytes& GetCurrentHeroRecord();
// The four-letter type code of the local player's hero in the battle, 0 when there is none.
uint32_t GetLocalHeroCode();

// The retinue data exchanged before the start: one byte per item slot and eleven values of the
// local side, and the same handed over for another side.
void GetLocalRetinueSyncData(uint8_t itemSlots[8], uint32_t values[11]);
void SetSideRetinueSyncData(int side, const uint8_t itemSlots[8], const uint32_t values[11]);

// The hero archive module: the one place that turns a hero's name into archive members and
// file paths, refusing names that could leave their folders. Saving writes the record as the
// hero's file and into the hero archive; deleting removes the hero's archive entry, its name in
// the hero index, its campaign file and its saved game. False when nothing was done.
bool SaveHeroToArchive(const HeroRecordBytes& record);
bool DeleteHeroFromArchive(const HeroRecordBytes& record);

// The heroes and troops of a battle start: a side's heroes created, the retinue state reset, the
// retinue placed (multiplayer 1) and collected again at the end, and the hero screen opened with
// army points (false while it cannot be opened: the battle is prepared at once).
void CreatePlayerHeroes(int side);
void ResetRetinueState();
void PlaceRetinueUnits(int multiplayer);
void CollectRetinue(int side);
bool OpenHeroScreen(int mode, int points);
// One step of the local hero's heartbeat sound, each frame of the battle view.
void HeroHeartbeatTick();
