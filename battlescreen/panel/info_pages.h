// The pages of the control panel's info area: one unit (with the transport view), several units,
// a building (garrison, purchase queue, stats or yield and timers) and a unit's detail page, and
// the small helpers they share.
#pragma once

#include <string>

class ControlPanel;
class WorldObject;

// The info area's page for state word 3 (nothing without a selection head).
void DrawPanelInfoPage(ControlPanel* panel);
// "10", "10 +2" or "10 -3": a base value and how the current one differs.
std::string FormatStatWithBonus(int base, int current);
// String-table text 277 + value for 0..8, text 286 otherwise.
std::string GetRatingText(int value);
// One selected unit's health tile and selection-tile portrait at a screen point.
void DrawSelectionSlot(const WorldObject* object, int x, int y);
// The packing of a selection into a grid of `columns` x `rows` cells: out[cell] is the index of
// the object drawn there (-1 free); large units take 2 x 2 cells, size-2 units two cells one
// above the other.
void PackSelectionGrid(const WorldObject* const* objects, int count, int columns, int rows,
                       bool transport, int* out);
