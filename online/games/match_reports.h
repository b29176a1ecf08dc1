#pragma once
// The reports of a match played through the online service: its start, its result and its end.
// They exist only for games arranged online in the secure mode; any other game reports nothing.
// The match player table has a slot per playable side of the battle: the set-up enters each person
// as the game starts, and the network session marks a player who drops out; the report reads
// who is still in from it, so that a player who left is reported with his loss.

#include <cstdint>

namespace online {

inline constexpr int MatchPlayerSlots = 6;

struct MatchPlayer {
    uint8_t present = 0;
    uint8_t winner = 0;
    uint8_t stillIn = 1;
    char name[32] = {};
};

void ResetMatchPlayers();
void SetMatchPlayer(int slot, const char* name);
void SetMatchPlayerActive(int slot, bool stillIn);
const MatchPlayer& GetMatchPlayer(int slot);

// Whether the game's result may be reported: a multiplayer game arranged online in the secure mode
// with a current game.
bool IsMatchReportable();
// The game starts: the service is asked to start the match of the current game.
void StartOnlineMatch();
// The battle ended for the local player, won or lost: the local player enters the match table
// under his own name and, when the outcome is decided, the results are sent.
void ReportMatchVictory();
void ReportMatchDefeat();
// The service accepted the results: the match is finished.
void FinishOnlineMatch();
// The player came back to the lobby after a game.
void SendGameFinished();

// The battle's sides as the report reads them, filled from the world by default; tests put their
// own in. Side s plays in slot s.
struct MatchSides {
    int localSide = -1;
    struct Side {
        bool present = false;
        bool computer = false;
        bool out = false;
        uint16_t team = 0;
        // The side's counters of this battle as the world keeps them; the local side's go into the
        // player's statistics, held at the top of 16 bits.
        struct Counts {
            int32_t unitsKilled = 0;
            int32_t dragonsKilled = 0;
            int32_t trollsKilled = 0;
            int32_t heroesKilled = 0;
            int32_t questsCompleted = 0;
            int32_t effectsCreated = 0;
        } counts;
    } sides[MatchPlayerSlots];
};
using MatchSidesReader = MatchSides (*)();
void SetMatchSidesReader(MatchSidesReader reader);

}  // namespace online
