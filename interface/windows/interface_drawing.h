// The drawing routines of the controls. The display calls them (under its lock) with the control
// as the argument; they draw through the control's interface system's graphics, only inside the
// clip rectangle they are given.
#pragma once

#include <cstdint>

#include "interface/windows/interface_graphics.h"

void DrawControlRoutine(int32_t target, int32_t layerX, int32_t layerY, int32_t clipX,
                        int32_t clipY, int32_t clipWidth, int32_t clipHeight, intptr_t argument,
                        Display* display);
