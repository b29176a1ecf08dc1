// What the hero roster reads of the saved games and asks of them: the file name of a hero's saved
// game, what the preview shows of the saved game the current hero names, and its load. The
// scenarios serve it (InstallRosterSavedGames in scenario/saved_games); an entry not installed
// names no file, reads nothing and loads nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The summary, date and preview picture of a saved game's header.
struct RosterSavedGame {
    std::string summary;
    std::string date;
    // The preview as stored: 5-6-5 pixels in rows of `width`.
    int width = 0;
    int height = 0;
    std::vector<uint16_t> preview;
};

struct RosterSavedGames {
    // The saved game's file name in the Saved Games folder for a hero's name (empty: none).
    std::string (*fileName)(const std::string& heroName) = nullptr;
    // The header of the current hero's saved game; false when it cannot be read.
    bool (*readHeader)(RosterSavedGame& out) = nullptr;
    // Loads the current hero's saved game; false when it was not loaded.
    bool (*load)() = nullptr;
    // Why the last save or load failed.
    std::string (*lastError)() = nullptr;
};

RosterSavedGames& GetRosterSavedGames();
