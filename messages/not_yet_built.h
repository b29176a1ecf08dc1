// Operations of the message layer that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are: the player-presence handlers.
#pragma once

// The session calls these when a player leaves (slot and name) or when this machine becomes the
// host.
void OnPlayerLeft(int index, const char* name);
void OnHostMigrated();

// Who runs what (moved to messages/authority).
#include "messages/authority/authority.h"
