/*
 * Looks up and edits two tables that are each other's inverse, sideOfPlayer and playerOfSide, both
 * held in the game set-up record. An edit to one must be matched in the other, or the two lookups
 * disagree.
 */
#include "records/player_sides.h"

#include "records/game_setup_record.h"

int16_t GetSideOfPlayerIndex(int index) {
    if (index < 0 || index >= 7) return -1;
    return GetGameSetupRecord().sideOfPlayer[index];
}

int16_t GetPlayerIndexOfSide(int side) {
    if (side < 0 || side >= 7) return -1;
    return GetGameSetupRecord().playerOfSide[side];
}

int16_t GetLocalPlayerIndex() {
    return GetGameSetupRecord().localPlayerIndex;
}

// With sides 3, 5, 1 for players 0 to 2, removing player 0 leaves 5, 1 in front; side 3 gets -1,
// and sides 5 and 1 now name players 0 and 1.
void CompactPlayerIndexTables(int index) {
    GameSetupRecord& s = GetGameSetupRecord();
    const int count = static_cast<int>(s.sideOfPlayer.size());
    if (index < 0 || index >= count) return;
    for (int i = index; i < count - 1; ++i) s.sideOfPlayer[i] = s.sideOfPlayer[i + 1];
    s.sideOfPlayer[count - 1] = -1;
    for (int16_t& player : s.playerOfSide) {
        // Left as it was, the departed side's entry would name the player who moved into it.
        if (player == index) {
            player = -1;
        } else if (player > index) {
            --player;
        }
    }
    if (s.localPlayerIndex > index) --s.localPlayerIndex;
}

void MovePlayerIndexSide(int index, int sourceIndex) {
    GameSetupRecord& s = GetGameSetupRecord();
    const int count = static_cast<int>(s.sideOfPlayer.size());
    if (index < 0 || index >= count || sourceIndex < 0 || sourceIndex >= count) return;
    const int16_t side = s.sideOfPlayer[sourceIndex];
    s.sideOfPlayer[index] = side;
    // A source without a side (-1) has no reverse entry to update.
    if (side >= 0 && side < static_cast<int>(s.playerOfSide.size())) {
        s.playerOfSide[side] = static_cast<int16_t>(index);
    }
}
