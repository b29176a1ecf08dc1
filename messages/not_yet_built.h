// Operations of the message layer that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are: the player-presence handlers.
#pragma once

// The session calls these when a player leaves (slot and name) or when this machine becomes the
// host.
void OnPlayerLeft(int index, const char* name);
void OnHostMigrated();

// Whether this machine runs the object: its owner is the local player's side; or the owner is
// the neutral side or a computer-controlled side and this machine hosts; or no game is played.
class WorldObject;
bool IsUnitRunLocally(const WorldObject* object);

// True when this machine hosts the network session (the local session of single play included).
bool IsNetHost();
