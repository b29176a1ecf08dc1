// The world's panel notices as the control panel answers them: each one tests the global panel
// and does nothing while no battle has one.

#include "battlescreen/panel/panel_notices_install.h"

#include "battlescreen/buttons/command_panel.h"
#include "battlescreen/panel/alert_inset.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/online_report_links.h"
#include "interface/campaign_map_links.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/objects/panel_notices.h"
#include "world/units/unit.h"

namespace {

// The selection changed: the page follows its kind, and the buttons its members even when the
// kind stays (one unit chosen after another keeps page 3, not the first unit's buttons).
void ShowCommandPage(ControlPanel& panel, int page) {
    if (panel.words[PanelWordCommandPage] == page) {
        RefreshCommandPanel(1);
    } else {
        panel.SetPanelValue(PanelWordCommandPage, page);
    }
}

void ObjectChanged(int kind, int side, uint32_t id) {
    if (ControlPanel* panel = GetControlPanel()) panel->NotifyPanelUnitChanged(kind, side, id);
}

// Kind 1 reports that the unit joined or left the selection: the info and command pages follow
// the selection before the unit's own change is handled.
void UnitChanged(const Unit* unit, int kind) {
    ControlPanel* panel = GetControlPanel();
    if (panel == nullptr || unit == nullptr) return;
    if (kind == 1) {
        const int page = GetSelectionKind();
        panel->SetPanelValue(PanelWordInfoPage, page);
        ShowCommandPage(*panel, page);
        panel->InvalidatePanelSection(PanelWordInfoPage);
    }
    panel->NotifyPanelUnitChanged(0, unit->owner, unit->id);
}

// A building chosen alone: the info page shows it even when the page stays (one building chosen
// after another would keep the first one's name and hit points).
void ShowSelection(int kind) {
    ControlPanel* panel = GetControlPanel();
    if (panel == nullptr) return;
    panel->SetPanelValue(PanelWordInfoPage, kind);
    ShowCommandPage(*panel, kind);
    panel->InvalidatePanelSection(PanelWordInfoPage);
}

void InvalidateSection(int section) {
    if (ControlPanel* panel = GetControlPanel()) panel->InvalidatePanelSection(section);
}

void InvalidateWholePanel() {
    InvalidatePanel(GetControlPanel());
}

void SetValue(int word, int value) {
    SetPanelValue(GetControlPanel(), word, value);
}

void RebuildCommands() {
    if (GetControlPanel() != nullptr) RefreshCommandPanel(1);
}

}  // namespace

void InstallPanelNotices() {
    PanelNotices& notices = GetPanelNotices();
    notices.unitChanged = &UnitChanged;
    notices.objectChanged = &ObjectChanged;
    notices.showSelection = &ShowSelection;
    notices.invalidateSection = &InvalidateSection;
    notices.invalidatePanel = &InvalidateWholePanel;
    notices.setValue = &SetValue;
    notices.mapAlert = &StartMapAlertInset;
    notices.rebuildCommands = &RebuildCommands;
}
