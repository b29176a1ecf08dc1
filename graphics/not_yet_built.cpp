// Operations of the graphics engine that are not built yet, with minimal bodies until they are:
// the catalogue, the picture cache, layers, the cursor, display state and gamma, screen
// transitions, the animation manager and the memory budget.

#include "graphics/not_yet_built.h"

#include "graphics/display.h"

bool IsPixelFormat555() {
    const Display* display = GetDisplay();
    return display != nullptr && display->IsPixelFormat555();
}

