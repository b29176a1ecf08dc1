/*
 * Works out what a change of editor page involves without touching a window or the editor state;
 * the caller carries out the returned plan. PlanPageSwitch first has PlanClose fill in the closing
 * half from the current page, then fills in the opening half from the requested one. The window
 * number ties the two together: 0 marks a page with nothing to close or open, and PageNeedsMap
 * builds on the same test.
 */
#include "editor/pages/page_rules.h"

#include "editor/mode/editor_state.h"

namespace ep = editor_page;

int32_t EditorPageWindow(int16_t page) {
    switch (page) {
        case ep::Terrain:
            return 283;
        case ep::Sites:
            return 307;
        case ep::Units:
            return 99;
        case ep::Buildings:
            return 109;
        case ep::Events:
            return 144;
        case ep::Features:
            return 87;
        case ep::Rules:
            return 190;
        case ep::Players:
            return 119;
        case ep::StartPositions:
            return 121;
        case ep::File:
            return 83;
        case ep::Items:
            return 231;
        default:
            return 0;
    }
}

bool PageNeedsMap(int16_t page) {
    return EditorPageWindow(page) != 0 && page != ep::File;
}

namespace {

// Fields not set here keep the defaults of PageSwitchPlan, which mean no window, no sound and an
// unchanged display mode.
void PlanClose(int16_t current, bool mapOpen, PageSwitchPlan& plan) {
    if (current == ep::File) {
        // The file page goes at once, with or without a map.
        plan.closeWindow = EditorPageWindow(current);
        plan.closeSound = true;
        plan.closeDisplayMode = 0;
        return;
    }
    if (EditorPageWindow(current) == 0) return;  // 10, 11, -1: no window
    if (mapOpen) {
        plan.closeWindow = EditorPageWindow(current);
        plan.closeSlides = true;
        plan.closeSound = true;
        plan.closeDisplayMode = current == ep::Terrain ? 1 : 0;
        plan.rebuildPathCosts = current == ep::Terrain;
        return;
    }
    // Without a map only page 4 can have been opened (as nothing); the others fell back to 9.
    if (current == ep::Events) return;
    if (current == ep::StartPositions) plan.closeDisplayMode = 0;
    if (current == ep::Sites || current == ep::Items) plan.remarkObjects = true;
}

}  // namespace

PageSwitchPlan PlanPageSwitch(int16_t current, int16_t requested, bool force, bool mapOpen) {
    PageSwitchPlan plan;
    if (!force && requested == current) {
        plan.ignored = true;
        plan.page = current;
        return plan;
    }
    // A forced switch plans no closing, so a window still open for the current page is left to the
    // caller.
    if (!force) PlanClose(current, mapOpen, plan);
    // Stands outside PlanClose so that a forced switch away from the items page marks the objects
    // too.
    if (current == ep::Items) plan.remarkObjects = true;
    plan.page = requested;
    // Such a number still becomes the current page, but no window opens for it.
    if (requested < 0 || requested > ep::Items) return plan;
    if (PageNeedsMap(requested) && !mapOpen) {
        if (requested == ep::Events) return plan;  // keeps its number, opens nothing
        // No map: the file page instead, shown again so that the editor is never left without
        // a page to act on.
        if (requested == ep::Sites || requested == ep::Items) plan.remarkObjects = true;
        // For example, asking for the units page without a map gives page File, window 83 and
        // display mode 0.
        plan.page = ep::File;
        plan.openWindow = EditorPageWindow(ep::File);
        plan.openDisplayMode = 0;
        return plan;
    }
    plan.openWindow = EditorPageWindow(requested);
    switch (requested) {
        case ep::Terrain:
            plan.openDisplayMode = 1;
            break;
        case ep::Sites:
            plan.remarkObjects = true;
            break;
        case ep::Items:
            plan.remarkObjects = true;
            // Leaves the mode that closing the last page has set: coming from the terrain page it
            // stays 1, coming from the units page 0.
            plan.openDisplayMode = -1;
            break;
        default:
            plan.openDisplayMode = 0;
            break;
    }
    return plan;
}
