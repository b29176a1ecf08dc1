// What the message layer makes happen above it when a player leaves or the host changes: the
// world releases a departed side's objects, forgets the units' synchronisation stamps and
// recounts its next ids; the computer player takes over a side or is made afresh on a new host.
//
// The world's message handlers and the computer player install the entries at start-up
// (InstallRoomInterfaces). An entry left empty does nothing or answers "none".
#pragma once

struct NetPresenceWorld {
    // Posts the command that takes a departed side's units off the map and passes its buildings
    // to the neutral side.
    void (*releaseSideObjects)(int side) = nullptr;
    // Whether the registry lists any object of the side.
    bool (*sideHasObjects)(int side) = nullptr;
    // The new host stamps the units afresh.
    void (*resetSyncStamps)() = nullptr;
    // The new host hands out ids after the highest registered of each side.
    void (*recountNextIds)() = nullptr;
};
NetPresenceWorld& GetNetPresenceWorld();

struct NetComputerPlayers {
    // A computer player plays on for the side.
    void (*createForSide)(int side) = nullptr;
    // The computer players are made afresh (this machine became the host).
    void (*recreateAll)() = nullptr;
};
NetComputerPlayers& GetNetComputerPlayers();

struct NetPresenceDialogs {
    // The box of the local game's end (a message box, kind 12) is told that the host changed.
    void (*hostChangedAfterGame)() = nullptr;
};
NetPresenceDialogs& GetNetPresenceDialogs();
