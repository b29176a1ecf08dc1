// Operations of the graphics engine beyond the display object that are not built yet: the memory
// budget, the animation sets and the sprite preload. Their minimal bodies are in
// not_yet_built.cpp (with those of the display's own later operations, declared in display.h).
#pragma once

#include <cstdint>
#include <string>

// Built now; included here so that the game's calls keep compiling.
#include "graphics/animation_set.h"
#include "graphics/memory_budget.h"
#include "graphics/sprite_preload.h"

// True when the display's 16-bit format is 5-5-5, false for 5-6-5 (and without a display).
bool IsPixelFormat555();

