// The local player's side: the side of this machine's player (-1 when there is none). Units,
// sides, technology and everything above them ask it.
#pragma once

int LocalSide();
// Sets the local side for the units' tests and for a game started without the set-up screens.
void SetLocalSideOverride(int side);
