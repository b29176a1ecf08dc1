/*
 * Keeps the one table of saved-game entry points the roster calls.
 */
#include "heroes/roster/roster_saved_games.h"

RosterSavedGames& GetRosterSavedGames() {
    static RosterSavedGames games;
    return games;
}
