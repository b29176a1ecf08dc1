// The mouse and keys over the control panel strip: the strip window's handler, the press,
// release, pointer, key and timer handlers behind it, and the hit tests of the portrait area,
// the info area and the left side panel. Times are the events' time stamps.
#pragma once

#include <cstdint>

class ControlPanel;
struct InterfaceEvent;

int32_t PanelCommand(InterfaceEvent* event);
// True when a command button was pressed (it runs on release).
bool PanelButtonPressed(ControlPanel& panel, const InterfaceEvent& event);
bool PanelButtonReleased(ControlPanel& panel, const InterfaceEvent& event);
void PanelPointerMoved(ControlPanel* panel, InterfaceEvent* event);
bool PanelKeyPressed(ControlPanel& panel, const InterfaceEvent& event);
void PanelTimerStep(ControlPanel& panel, const InterfaceEvent& event);
// The pointer left the battlefield for the strip: the right side panel forgets its object.
void ForgetPanelPointedObject();

// Region 0 (the hero) to 3 inside the portrait area, -1 outside; subArea the hero value.
int PortraitAreaHitTest(const ControlPanel& panel, int x, int y, int* subArea);
// The info area's codes: 0-31 selection slots, 32 the unit portrait, 33 the detail page, 34-39
// purchase boxes, 40 and 41 the players and save buttons, 42-45 garrisoned units, 46-53
// passengers, 54 the check box strip; -1 for nothing.
int InfoAreaHitTest(const ControlPanel& panel, int x, int y, int* subArea);
// 0 inside the left side panel while it shows an object, else -1.
int PinnedPanelHitTest(const ControlPanel& panel, int x, int y);

inline constexpr uint32_t PanelDoubleClickMs = 250;
inline constexpr uint32_t PanelPageRevertMs = 9000;
