// The control panel paints its owner-drawn element through the interface's paint callback.
#include <cstdint>

#include "battlescreen/panel/panel_drawing.h"
#include "interface/paint_handlers.h"

void InstallControlPanelPaint() {
    RegisterPaintHandler(ControlPanelPaintId, [](const int32_t*) { DrawControlPanel(); });
}
