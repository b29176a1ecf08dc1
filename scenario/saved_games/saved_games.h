// Saving the running battle into the current hero's saved game, and loading it back.
//
// The plain content is built and read in memory; only its scrambled form reaches the disk,
// through an atomic replace in the user's "Saved Games" folder, so a save that fails or is killed
// leaves the hero's earlier saved game whole. A load checks the whole file before it touches the
// running battle: a damaged file is refused with a message and the battle goes on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scenario/saved_games/saved_game_header.h"

// The file name for a hero's name: the name through MakeSafeFileName, control characters as
// "_", then ".ZV2". Empty for an empty, "." or ".." name (no saved game can be made for it).
std::string SavedGameFileName(const std::string& heroName);
// The current hero's saved game path in "Saved Games", or empty when the name is refused.
std::string SavedGamePath();

// The plain content of the running battle, header included; false when the battle cannot be
// written (no map view, a chunk owner failed).
bool BuildSavedGameContent(const SavedGameHeader& header, std::vector<uint8_t>& out,
                           std::string* error = nullptr);
// The header of the running battle (clock, view centre, countdown...), without the summary
// and the preview (FillSavedGameSummary).
SavedGameHeader MakeSavedGameHeader();

// Checks the whole plain content, then frees the running battle and rebuilds it from the
// content: the saved battle's sides, rules, mode and local player, its map and fog, its play time,
// and the battle screen's tick counters at their start, whatever battle ran before (the hero
// screens' load goes through it too). A file that fails the check is refused with the battle
// untouched; a body that an owner refuses while the battle is rebuilt brings the battle that ran
// before back.
bool LoadSavedGameContent(const std::vector<uint8_t>& plain, const std::string& fileName,
                          std::string& error);

// The load from the hero screens, where no battle runs: checks the content, makes the battle
// world for the saved map and rules, enters the battle screen, rebuilds the battle and sets it
// running with its control panel. False when the content is refused or the world cannot be
// made; nothing of a battle is left then.
bool EnterSavedBattle(const std::vector<uint8_t>& plain, const std::string& fileName,
                      std::string& error);

bool SaveGame();
// `reserved` has no effect; `quiet` when the caller already darkened the screen (a load inside
// the battle); without it the load comes from the hero screens and enters the battle.
bool LoadGame(int reserved, bool quiet);
bool ReadSavedGameHeader(SavedGameHeader& out);
bool SavedGameExists();

// The last save's or load's error text (empty after a success), for the message shown.
const std::string& GetSavedGameError();
std::string& SavedGameErrorText();
