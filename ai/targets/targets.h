// The computer player's judgement of single targets: what an object is worth to attack and how
// strong the enemies around it are.
#pragma once

#include <cstdint>

class AIPlayer;
class WorldObject;
namespace ai_world {
class ObjectBuckets;
}

// 0 when the object is not a target; units count only when their side owns no building.
int16_t TargetPriority(const AIPlayer& player, WorldObject* object, bool sideHasBuildings);
// The enemies' values around the object: mode 0 all (doubled for those aiming at it), mode 1
// only those aiming at it. With objects, the objects are read from those buckets of every side,
// built since the last move: the same sum, without a walk over the whole map.
int MeasureDanger(const AIPlayer& player, WorldObject* object, int mode,
                  const ai_world::ObjectBuckets* objects = nullptr);
// The cell from which a converting leader holds a target with a hold radius: a cell at the radius
// less one from the target where the leader's footprint fits and that the leader can reach,
// scored by the hostile buildings in reach of it and by its nearness to the leader. False, with
// the cell (-1, -1), when there is none.
bool ChooseHoldCell(const AIPlayer& player, int32_t targetId, int holdRadius, int32_t leaderId,
                    int& x, int& y);
