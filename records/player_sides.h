// The tables of the game that starts: the set-up slot (side) each session player plays, and
// back, and the local session player. The set-up fills them when the game starts; the session's
// departures and host changes move them. Until a set-up fills them, session player i plays side
// i. They are the current machine's (records/game_setup_record.h).
#pragma once

#include <cstdint>

// -1 for an index or side outside 0-6.
int16_t GetSideOfPlayerIndex(int index);
int16_t GetPlayerIndexOfSide(int side);
int16_t GetLocalPlayerIndex();
// A player left a session closed to new players: the session players after `index` move down by
// one, as the session's own table does. The departed player's side keeps no player.
void CompactPlayerIndexTables(int index);
// The session copied the new host's entry (at `sourceIndex`) to `index` (0): that index plays
// the new host's side from now on.
void MovePlayerIndexSide(int index, int sourceIndex);
