// Serves the control panel to the battle's dialogs below the battle screen.

#include "battlescreen/buttons/command_panel.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/online_report_links.h"
#include "dialogs/battle/dialog_panel_calls.h"
#include "scenario/campaign/campaign_flow.h"

namespace {

// Word 0 is the command page, so a new number also rebuilds the command buttons. A null panel
// needs no check here, because SetPanelValue does nothing without one.
void SetPanelPage(int32_t page) {
    SetPanelValue(GetControlPanel(), 0, page);
}

void InvalidateThePanel() {
    if (ControlPanel* panel = GetControlPanel()) InvalidatePanel(panel);
}

// The panel is looked up at each call and not kept, so the installed functions stay usable while
// panels come and go.
void PanelUnitChanged(int32_t kind, int32_t owner, uint32_t id) {
    if (ControlPanel* panel = GetControlPanel()) panel->NotifyPanelUnitChanged(kind, owner, id);
}

}  // namespace

void InstallDialogPanelCalls() {
    DialogPanelCalls& calls = GetDialogPanelCalls();
    calls.refreshCommandPanel = RefreshCommandPanel;
    calls.setPanelPage = SetPanelPage;
    calls.selectionPage = GetSelectionKind;
    calls.invalidatePanel = InvalidateThePanel;
    calls.panelUnitChanged = PanelUnitChanged;
}
