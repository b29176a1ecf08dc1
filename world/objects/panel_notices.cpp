/*
 * Passes notices on through a single table of function pointers that the whole program shares.
 * Each sender looks its entry up at the moment of the call and runs it if it is set, so callers
 * need no null check, and a replaced entry takes effect from the next notice.
 */
#include "world/objects/panel_notices.h"

PanelNotices& GetPanelNotices() {
    static PanelNotices notices;
    return notices;
}

void NotifyPanelUnitChanged(const Unit* unit, int kind) {
    if (auto* f = GetPanelNotices().unitChanged) f(unit, kind);
}

void NotifyPanelObjectChanged(int kind, int side, uint32_t id) {
    if (auto* f = GetPanelNotices().objectChanged) f(kind, side, id);
}

void ShowPanelSelection(int kind) {
    if (auto* f = GetPanelNotices().showSelection) f(kind);
}

void InvalidatePanelSection(int section) {
    if (auto* f = GetPanelNotices().invalidateSection) f(section);
}

void InvalidateControlPanel() {
    if (auto* f = GetPanelNotices().invalidatePanel) f();
}

void SetControlPanelValue(int word, int value) {
    if (auto* f = GetPanelNotices().setValue) f(word, value);
}

void ShowMapAlertInset(int x, int y) {
    if (auto* f = GetPanelNotices().mapAlert) f(x, y);
}

void RebuildPanelCommands() {
    if (auto* f = GetPanelNotices().rebuildCommands) f();
}
