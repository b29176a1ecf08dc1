// The ten unit groups under the digit keys and the history of the last eight alert points.
#pragma once

#include <cstdint>

// Ctrl+digit: the selection (at most 32, from its head) becomes the group, when the head is the
// local player's.
void AssignGroup(int digit);
// The digit: the group's living members become the selection; a group with none left is
// dropped and the selection stays.
void RecallGroup(int digit);
// The selection is exactly the group's living members.
bool IsGroupSelected(int digit);
// The first used group holding the id, -1 for none.
int FindGroupOfUnit(int32_t id);
// In every used group the first slot holding oldId takes newId (the owner stays).
void ReplaceUnitInGroups(int32_t oldId, int32_t newId);

// A new alert at a cell: the newest of the eight, the cycle starts again.
void RecordAlertPoint(int32_t x, int32_t y);
// The cycling key at system time `now`: within 2000 ms of the last one the next used point,
// otherwise the newest; the view is centred on it.
void CycleAlertPoints(uint32_t now);
