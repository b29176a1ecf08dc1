// The check of a saved game's whole plain content before anything of the running battle is
// touched: the header, every chunk's tag in its place, every body whole, the required chunks
// there and the optional ones where they may be. The walk reads the game-state block and the
// few fields that decide the shape of the rest (the map size, a dying unit, a building's quest
// block); the owners check their own bodies when the battle is rebuilt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "scenario/saved_games/game_state_block.h"
#include "scenario/saved_games/saved_game_header.h"

struct SavedGameWalk {
    SavedGameHeader header;
    GameStateBlock state;
    bool hasCampaign = false;
    bool hasMapSettings = false;
    size_t objectsOffset = 0;  // the first object group's header (or "SEVC")
    int units = 0;             // not counting dying ones
    int dyingUnits = 0;
    int buildings = 0;
    int features = 0;
    int items = 0;
    bool hasGroupEffects = false;
    bool hasSpecialities = false;
    size_t specialityBytes = 0;  // what a short "SGPS" body holds
};

// False with `error` naming the file, the chunk and its offset.
bool WalkSavedGame(const uint8_t* data, size_t size, const std::string& fileName,
                   SavedGameWalk& out, std::string& error);
