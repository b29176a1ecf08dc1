// What switching the editor's page does, as a plan that the switch carries out: which window
// closes and how, which page is shown after it and which window opens, the terrain display mode
// and whether the objects are marked on the terrain grid again. Pure, so that the rules have
// their table of tests.
#pragma once

#include <cstdint>

// The window of a page (0: none).
int32_t EditorPageWindow(int16_t page);
// Whether a page is shown only while a map is open.
bool PageNeedsMap(int16_t page);

struct PageSwitchPlan {
    bool ignored = false;  // the page already shown, not forced: nothing happens
    // Closing the current page.
    int32_t closeWindow = 0;        // the window that goes away (0: none)
    bool closeSlides = false;       // slides down and is released on arrival (else closed at once)
    bool closeSound = false;        // the slider sound
    int8_t closeDisplayMode = -1;   // terrain display mode set on closing (-1: unchanged)
    bool rebuildPathCosts = false;  // the terrain may have changed (leaving page 0)
    // Marking every object on the terrain grid again (leaving or falling back from page 1 or 12).
    bool remarkObjects = false;
    // Opening.
    int16_t page = 0;             // EditorPage afterwards
    int32_t openWindow = 0;       // the window that slides in (0: none)
    int8_t openDisplayMode = -1;  // terrain display mode set on opening (-1: unchanged)
};

PageSwitchPlan PlanPageSwitch(int16_t current, int16_t requested, bool force, bool mapOpen);
