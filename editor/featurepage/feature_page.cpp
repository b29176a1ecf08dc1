// The features page (page 5, window 87): its category and tool options and its list of the
// category's features, with the placement ghost of the chosen feature while the place tool is
// active. The map presses are the feature tool's (editor/objects).
#include "editor/mode/editor_state.h"
#include "editor/objects/object_windows.h"
#include "editor/pages/page_handlers.h"
#include "interface/interface_system.h"
#include "map/cursor/placement_ghost.h"
#include "map/view/map_view.h"
#include "world/types/feature_types.h"

namespace op = object_pages;

namespace {

constexpr int32_t CategoryGroup = 1;
constexpr int32_t ScrollBar = 6001;

void FeatureRemoveGhost() {
    if (MapView* view = GetMapView()) SetPlacementGhost(view, 0, 0, 0, 0, 0);
}

// The chosen row's feature as the ghost, with the place tool; none otherwise.
void ShowFeatureGhost() {
    const EditorState& s = GetEditorState();
    MapView* view = GetMapView();
    if (view == nullptr) return;
    const int32_t type = GetFeatureListType(s.category, s.selectedFeatureType);
    if (s.toolMode != object_tool::Place || type < 0) {
        FeatureRemoveGhost();
        return;
    }
    SetPlacementGhost(view, 1, GetFeatureCode(type), 0, 0, 0);
}

}  // namespace

int32_t FeaturePageHandler(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event == nullptr || ui == nullptr) return 0;
    if (event->code == ev::OptionClick && event->controlId == CategoryGroup) {
        s.category = static_cast<int16_t>(event->instance);
        FillFeatureList(s.category);
        FeatureRemoveGhost();
        ui->SetControlValue(op::FeatureWindow, op::FeatureList, 0, 0);
        ui->SetScrollValue(op::FeatureWindow, ScrollBar, 0, 0);
        s.selectedFeatureType = GetFeatureListType(s.category, 0) >= 0 ? 0 : -1;
        ui->MarkWindowDirty(op::FeatureWindow);
    } else if (event->code == ev::OptionClick && event->controlId == op::ToolGroup) {
        s.toolMode = static_cast<int16_t>(event->instance);
        ShowFeatureGhost();
    } else if (event->code == ev::ListSelect && event->controlId == op::FeatureList) {
        s.toolMode = object_tool::Place;
        ui->SelectRadioButton(op::FeatureWindow, op::ToolGroup, object_tool::Place);
        const int32_t row = ui->GetControlValue(op::FeatureWindow, op::FeatureList, 0);
        s.selectedFeatureType = static_cast<int16_t>(row >= 0 ? row : -1);
        ShowFeatureGhost();
    }
    return 0;
}
