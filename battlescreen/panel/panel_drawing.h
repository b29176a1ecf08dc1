// The painting of the control panel into the back buffer: the sections whose draw-now byte the
// tick set. It runs on the render thread from the paint hook of the panel strip, under the display
// mutex; the main thread holds that lock (PanelWorldLock) whenever it changes the units,
// buildings, selection or panel fields read here, so a paint pass never sees a half-changed or
// freed object.
#pragma once

#include <cstdint>

class Display;

class ControlPanel;

// The paint id of the panel strip's custom picture.
inline constexpr int32_t ControlPanelPaintId = 21087;

void DrawControlPanel();
// The info box: mode 0 restores the panel picture under it (and under the area a hidden box
// left), mode 1 draws the box shown.
void DrawPanelInfoBox(ControlPanel* panel, int mode);
// One command button: its cell in the grid, the empty cell for an icon below 1, the disabled
// look over the empty cell, or the pressed or normal look.
void DrawCommandButton(const ControlPanel& panel, int icon, int slot, bool pressed, bool enabled);
// The layers the minimap redraws for a value of word 1, in order, as a bit string of
// MinimapLayer values (0 for none and for values without a meaning).
enum MinimapLayer : uint8_t {
    MinimapTerrain = 1,
    MinimapStructures = 2,
    MinimapUnits = 3,
    MinimapFeatures = 4,
    MinimapFog = 5,
    MinimapShroud = 6,
};
// Fills up to six layers; returns how many.
int MinimapLayersForStep(int step, MinimapLayer* out);

// The main thread's hold on the display lock while it changes what the panel reads. Nested holds
// are counted; without a display nothing is taken.
class PanelWorldLock {
public:
    PanelWorldLock();
    ~PanelWorldLock();
    PanelWorldLock(const PanelWorldLock&) = delete;
    PanelWorldLock& operator=(const PanelWorldLock&) = delete;

private:
    Display* display_ = nullptr;
};
