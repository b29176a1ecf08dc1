// Entering and leaving the scenario editor. The main menu starts it (through the front end's
// editor entry, installed by the program); the file page's exit command leaves it.
#pragma once

#include <cstdint>

#include "editor/mode/editor_state.h"

// Enters the editor: an empty editor world on a local session, screen 6 with the bar and the file
// page. False when the start failed: what it opened is closed again, the reason is logged and
// shown, and the caller returns to the main menu.
bool StartScenarioEditor();
// Leaves the editor when the last yes/no answer was yes (EditorConfirmAnswer 1): the page closes,
// the world is freed in a fixed order under the display lock, and the main menu comes back.
void ExitScenarioEditor();
// The tear-down without the question (a failed start and ExitScenarioEditor share it).
void TearDownScenarioEditor();

// The current page (65535 while the editor is being left); the world asks it to keep ground items
// off the terrain grid while the items page is shown.
uint16_t GetEditorPage();

// Reloads the terrain tile names that the palette lists, unless a modal dialog is open.
void ReloadTileNames();
