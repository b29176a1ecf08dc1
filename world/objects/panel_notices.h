// What the world tells the battle screen's control panel: a unit or another object changed, a
// page to show, a section or the whole panel to draw again, a panel word to set, and the alert
// inset that flashes a map point on the minimap. The battle screen installs the answers at
// start-up (InstallPanelNotices); while an entry is empty the notice does nothing, as it does
// while a battle has no panel.
#pragma once

#include <cstdint>

class Unit;

struct PanelNotices {
    void (*unitChanged)(const Unit* unit, int kind) = nullptr;
    void (*objectChanged)(int kind, int side, uint32_t id) = nullptr;
    void (*showSelection)(int kind) = nullptr;
    void (*invalidateSection)(int section) = nullptr;
    void (*invalidatePanel)() = nullptr;
    void (*setValue)(int word, int value) = nullptr;
    void (*mapAlert)(int x, int y) = nullptr;
    void (*rebuildCommands)() = nullptr;
};

PanelNotices& GetPanelNotices();

// A unit changed (kind 0 its values, 1 it joined or left the selection).
void NotifyPanelUnitChanged(const Unit* unit, int kind);
// An object changed (kind 0 unit, 1 building) of a side, by its id.
void NotifyPanelObjectChanged(int kind, int side, uint32_t id);
// The info and command pages show a selection kind.
void ShowPanelSelection(int kind);
// A section of the panel, or the whole panel, is drawn again.
void InvalidatePanelSection(int section);
void InvalidateControlPanel();
// Sets a word of the panel.
void SetControlPanelValue(int word, int value);
// The alert inset over the minimap at a cell.
void ShowMapAlertInset(int x, int y);
// The command page's buttons are made again for what is selected.
void RebuildPanelCommands();
