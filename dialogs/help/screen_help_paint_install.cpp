// The screens' help overlay paints its owner-drawn element through the interface's paint
// callback.
#include <cstdint>

#include "dialogs/help/screen_help.h"
#include "interface/paint_handlers.h"

void InstallScreenHelpPaint() {
    RegisterPaintHandler(ScreenHelpPaint, [](const int32_t*) { DrawScreenHelp(); });
}
