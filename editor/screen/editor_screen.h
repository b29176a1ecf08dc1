// The editor's two input callbacks: screen 6's (presses on the map, pointer movement and the
// 50 ms interface tick, which scrolls at the edges and draws the map) and the editor bar's
// (window 82: the minimap and the page tabs).
#pragma once

#include <cstdint>

struct InterfaceEvent;

inline constexpr int32_t EditorScreen = 6;
// Points above this line are on the map; at or below it on the bar.
inline constexpr int32_t EditorMapAreaBottom = 448;
inline constexpr int32_t EdgeScrollCells = 2;

// 1 when the event was refused because a dialog is open, else 0.
int32_t EditorScreenHandler(InterfaceEvent* event);
// 1 while a modal dialog is open, else 0.
int32_t EditorBarHandler(InterfaceEvent* event);
void UpdateEditorCursor(const InterfaceEvent& event);
void SetEditorDefaultCursor();
// One interface tick of the editor: counters, cursor, edge scrolling and the minimap's view
// rectangle, the sprites every fifth tick, and one frame of the map view.
void EditorTick(const InterfaceEvent& event);

// The view origin after the edge rule at a pointer point: 2 cells towards each edge that the
// pointer touches. True when an edge applied.
bool EdgeScrollOrigin(int pointerX, int pointerY, int screenWidth, int screenHeight, int& originX,
                      int& originY);
