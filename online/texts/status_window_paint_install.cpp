// The status window paints its box and line through the interface's paint callback.
#include <cstdint>

#include "interface/paint_handlers.h"
#include "online/texts/status_window.h"

void InstallOnlineStatusPaint() {
    RegisterPaintHandler(StatusWindowPaint, [](const int32_t*) { DrawStatusWindow(); });
}
