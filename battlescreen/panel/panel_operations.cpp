// The panel's operations as the rest of the game reaches them: each one tests the global panel and
// does nothing while no battle has one.
#include <new>

#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/panel_drawing.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "interface/campaign_map_links.h"
#include "records/game_mode.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/selection/selection.h"
#include "world/units/unit.h"

// Null while no battle has a panel. The globals own the panel, so a pointer kept across
// CreateControlPanel or FreeControlPanel goes stale.
ControlPanel* GetControlPanel() {
    return GetControlPanelGlobals().panel;
}

bool CreateControlPanel() {
    // The render thread paints the panel it finds: it is replaced and freed under the display
    // lock.
    const PanelWorldLock lock;
    // Takes the same lock a second time, so the lock has to allow nesting.
    FreeControlPanel();
    // A failed allocation gives null instead of an exception; the global is then null too, and the
    // caller gets false.
    ControlPanel* panel = new (std::nothrow) ControlPanel(GetResolutionWidth());
    GetControlPanelGlobals().panel = panel;
    if (panel == nullptr) return false;
    panel->LoadControlPanelBitmaps();
    return true;
}

void FreeControlPanel() {
    const PanelWorldLock lock;
    ControlPanelGlobals& g = GetControlPanelGlobals();
    if (g.panel == nullptr) return;
    // The panel releases what it holds before it is deleted, and the global is cleared before the
    // lock ends.
    g.panel->ReleaseControlPanel();
    delete g.panel;
    g.panel = nullptr;
}

void ControlPanelTick(ControlPanel* panel) {
    if (panel != nullptr) panel->Tick();
}

void InvalidatePanel(ControlPanel* panel) {
    if (panel != nullptr) panel->InvalidatePanel();
}

void SetPanelValue(ControlPanel* panel, int32_t word, int32_t value) {
    if (panel != nullptr) panel->SetPanelValue(word, value);
}

// The result doubles as the number of the info and command page: 0 for none, 3 for one unit, 4 for
// several, 5 for a building. The head alone decides the kind, so the count matters only when it is
// a unit.
int32_t GetSelectionKind() {
    if (GetObjectRegistry() == nullptr) return 0;
    const WorldObject* head = GetSelectionHead();
    if (head == nullptr) return 0;
    const uint16_t kind = head->GetKind();
    if (kind == ObjectKindBuildingValue) return 5;
    if (kind != ObjectKindUnitValue) return 0;
    return CountSelection() > 1 ? 4 : 3;
}

void SetPanelHoverObject(WorldObject* object) {
    if (ControlPanel* panel = GetControlPanel()) panel->SetPanelHoverObject(object);
}

// On false the four outputs keep their old values.
bool GetMinimapRect(int16_t& x, int16_t& y, int16_t& width, int16_t& height) {
    const ControlPanel* panel = GetControlPanel();
    if (panel == nullptr) return false;
    x = panel->minimapRect.x;
    y = panel->minimapRect.y;
    width = panel->minimapRect.width;
    height = panel->minimapRect.height;
    return true;
}
