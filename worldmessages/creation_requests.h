// What the host takes of a unit creation that another machine asks it for (250 and 253 with id
// -1). A side's machine asks for units its own world made: a building's training that ended,
// units hired at a building, a combine's merged unit, the young of a fallen unit, a shooter's
// brood, and the hero and troops it places before the battle starts. The host gives an id only
// when its own world backs the request; what no rule admits is refused.
#pragma once

#include <cstdint>

class WorldObject;
struct SpawnRecord;
struct UnitCreateRecord;

// nullptr when the host takes the request (a request of this machine's own is always taken);
// otherwise why it is refused. A spawn taken from another machine carries the script, the wait
// target and the effect that the host's world gives its maker's unit.
const char* TakeSpawnRequest(SpawnRecord& record);
const char* TakeUnitCreateRequest(const UnitCreateRecord& record);

// The host took a combine member off the map for its side's machine (507): a quarter of the
// merged unit that the side may then ask for at that cell.
void NoteCombineMemberTaken(const WorldObject* member);

// A new battle starts with nothing noted.
void ForgetCreationRequests();
