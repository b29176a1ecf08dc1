// What the battle keyboard does to the selection: stepping through the local player's buildings,
// the nearest own units, the order queues, and the request to destroy the selected objects.
#pragma once

#include <array>
#include <cstdint>

int CountOwnBuildings();
// The next (previous) of the local player's buildings after the selection head in the side's
// object list, wrapping; selected and centred. producingOnly: buildings that produce.
void SelectNextBuilding(bool producingOnly);
void SelectPreviousBuilding(bool producingOnly);
// The local player's units nearest to the view centre (at most 32) become the selection: over
// the whole map or within the view; sameType keeps only those of the former head's type.
void SelectNearestOwnUnits(bool wholeMap, bool sameType);
// The order queues of the selected units with more than one order: emptied, or their last order
// removed; true when a unit changed.
bool ClearQueuedOrders();
bool DropLastQueuedOrder();
// Asks the host to destroy the selected objects that may be destroyed (game message 507).
void DestroySelection();
// The payload of 507: the object's id, then bits 7, 6 and 5 (a request to the host) and the
// owner in bits 0-3.
std::array<uint8_t, 3> EncodeDestroyRequest(uint32_t id, int owner);
