// Operations of the interface framework and dialogs that are not built yet, with minimal bodies
// in not_yet_built.cpp until they are. The built ones are declared in their own headers, included
// here for the callers that reach the interface through this header.
#pragma once

#include <cstdint>

#include "interface/interface_system.h"
#include "interface/screen_handlers.h"
#include "interface/windows/window_calls.h"

void LoadSpellTexts();
void LoadOptionsDialogTexts();
// TooltipLevel: 0, 1 or 2.
void SetTooltipLevel(uint16_t level);
