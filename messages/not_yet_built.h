// Operations that the message layer calls in subsystems not built yet, with minimal bodies in
// not_yet_built.cpp until they are.
#pragma once

// Front end: the set-up screen's own reaction to a player leaving; the player index tables
// closed up after a departed index; the side of one index given to another (the new host's).
void GameSetupPlayerLeft(int index, const char* name);
void CompactPlayerIndexTables(int index);
void MovePlayerIndexSide(int fromIndex, int toIndex);
// Heroes: whether one of the hero screens' windows is open.
bool AreHeroScreensOpen();
// Interface: a popup of the map view that waits for the host is told it changed.
void NotifyPopupOfHostChange();
// Built by the battle screen: what the battle's start shows (the cursor object removed, the start
// countdown, the victory conditions).
void OnBattleStarted();

// Who runs what, which the world's code has long reached through this header.
#include "messages/authority/authority.h"
