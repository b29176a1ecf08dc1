// Serves the saved games to the hero roster (RosterSavedGames, heroes/roster/roster_saved_games.h):
// a hero's saved-game file name, the header's summary, date and preview, and the load.

#include <utility>

#include "heroes/roster/roster_saved_games.h"
#include "scenario/saved_games/saved_game_header.h"
#include "scenario/saved_games/saved_games.h"

namespace {

bool ReadRosterSavedGame(RosterSavedGame& out) {
    SavedGameHeader header;
    if (!ReadSavedGameHeader(header)) return false;
    out.summary = std::move(header.summary);
    out.date = std::move(header.date);
    out.width = PreviewWidth;
    out.height = PreviewHeight;
    out.preview = std::move(header.preview);
    return true;
}

}  // namespace

void InstallRosterSavedGames() {
    RosterSavedGames& games = GetRosterSavedGames();
    games.fileName = SavedGameFileName;
    games.readHeader = ReadRosterSavedGame;
    games.load = [] { return LoadGame(0, false); };
    games.lastError = [] { return GetSavedGameError(); };
}
