// What the host takes of an effect record (503) that another machine asks it to complete. The
// host never applies an amount, a caster or a target as written: each is weighed against what
// the sender's own objects can do in the host's world.
#pragma once

#include <cstdint>

// nullptr when the host takes the request (a record of this machine's own is always taken);
// otherwise why it is refused. A sacrifice that is taken gets its target cells from the host's
// world and its summoning from the host's dice.
const char* TakeEffectRequest(uint8_t* record);
