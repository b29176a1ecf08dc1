// What the message layer asks of the game's course above it: whether a game is played at all
// (the scenario editor plays none), whether the battle screen or the hero screen is open, and
// what follows when every machine is ready, when a player leaves a game not yet begun, and when
// every player has reached the battle.
//
// The scenario, battle screen and heroes rooms install their entries at start-up
// (InstallRoomInterfaces). An entry left empty answers the neutral value or does nothing.
#pragma once

#include <cstdint>

struct NetGameCourse {
    // The battle's play mode: 0 in the scenario editor, where no game runs and everything runs
    // on this machine.
    uint8_t (*playMode)() = nullptr;
    bool (*isBattleScreenOpen)() = nullptr;
    bool (*isHeroScreenOpen)() = nullptr;
    // Every machine is ready: the battle is prepared (its world made and started).
    void (*prepareBattle)() = nullptr;
    // A side's player left a game that has not begun.
    void (*dropPlayer)(int side) = nullptr;
    // Every player has reached the battle (the host's 513).
    void (*battleStarted)() = nullptr;
};
NetGameCourse& GetNetGameCourse();

// The entries' answers, neutral when empty: play mode 1 (a game, as before any battle is made),
// no screen open.
uint8_t NetPlayMode();
bool NetBattleScreenOpen();
bool NetHeroScreenOpen();
