// Operations of the message layer that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are: the player-presence handlers.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The object-creation messages: a 132-byte unit-creation record (code, owner word, pixel x and
// y, the unit record) and a 132-byte object-creation record (code, sequence, row, frame, pixel x
// and y, the building record). Until they travel, they create the object on this machine as the
// local execution does in single play; false when the pools or the world refuse it.
inline constexpr size_t ObjectCreateRecordSize = 132;
bool SendUnitCreate(const uint8_t* record, int placed, int slot, int editor, int retinue);
bool SendObjectCreate(const uint8_t* record, int editor);
