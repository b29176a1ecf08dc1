// The pages of the control panel's info area: one unit (with the transport view), several units,
// a building (garrison, purchase queue, stats or yield and timers) and a unit's detail page, and
// the small helpers they share.
#pragma once

#include <cstdint>
#include <string>

class Building;
class ControlPanel;
class WorldObject;

// What a building's page shows below its header, by the first case that holds: a fighting
// building's yield (" (*)" and the seconds left while it lies in ruins), a permanent building's
// state and the seconds until it rises again, the quest timer's icon (and its seconds), a
// conversion's or a training's percentage.
struct BuildingTimerRows {
    enum Kind { None, Yield, Permanent, Quest, Conversion, Work };
    Kind kind = None;
    std::string line;  // the row at (H + 484, T + 81)
    int lineText = 0;  // the string-table text the row is (272, 274, 275), 0 for a yield
    int timeText = 0;  // while the ruin's timer runs: the text (273, 276) formatted below it
    int secondsLeft = 0;
    int iconX = 0;  // the quest timer's icon in the pieces picture (y 19, height 21)
    int iconWidth = 18;
    std::string iconText;  // the quest's seconds left beside the icon
    int percent = 0;
};
BuildingTimerRows GetBuildingTimerRows(const Building* b, uint32_t now);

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
