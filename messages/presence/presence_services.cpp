/*
 * Hands out three process-wide callback tables by reference, so entries installed once are seen by
 * later callers.
 */
#include "messages/presence/presence_services.h"

NetPresenceWorld& GetNetPresenceWorld() {
    static NetPresenceWorld world;
    return world;
}

NetComputerPlayers& GetNetComputerPlayers() {
    static NetComputerPlayers players;
    return players;
}

NetPresenceDialogs& GetNetPresenceDialogs() {
    static NetPresenceDialogs dialogs;
    return dialogs;
}
