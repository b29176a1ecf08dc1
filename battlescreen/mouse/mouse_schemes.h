// The battlefield mouse schemes: each turns one pointer event into at most one BattleCommand.
// Scheme A selects with the left button and orders with the right one; scheme B selects own
// objects and orders everywhere else with one left click. Both share the rubber band, the double
// click, the minimap press and the cursor-mode clicks. A true result asks the caller to execute
// the record.
#pragma once

#include <cstdint>

struct BattleCommand;

// Events: 1 press, 2 release, 3 pointer moved while pressed, 4 held (never a command).
inline constexpr int32_t MouseEventPress = 1;
inline constexpr int32_t MouseEventRelease = 2;
inline constexpr int32_t MouseEventDrag = 3;
inline constexpr int32_t MouseEventHeld = 4;

// Event flags read by the schemes.
inline constexpr uint8_t MouseFlagCtrl = 4;
inline constexpr uint8_t MouseFlagShift = 8;
inline constexpr uint8_t MouseFlagAlt = 16;

// A press and release within this many pixels both ways is a click, beyond it a band.
inline constexpr int32_t ClickSlopPixels = 3;
// A second click on the same unit within this many battle ticks (50 ms) is a double click.
inline constexpr uint32_t DoubleClickTicks = 8;

bool BattleMouseHandlerA(int32_t event, uint8_t left, int32_t x, int32_t y, uint8_t flags,
                         BattleCommand& command, uint8_t seventh);
bool BattleMouseHandlerB(int32_t event, uint8_t left, int32_t x, int32_t y, uint8_t flags,
                         BattleCommand& command, uint8_t seventh);

// The map cell under a screen point of the minimap; false outside it. x scales by the map's
// width and y by its height (128 each without a map view).
bool MinimapPointToCell(int32_t x, int32_t y, int32_t& cellX, int32_t& cellY);
