/*
 * Switches the editor between its pages: ScenarioEditorPage asks PlanPageSwitch for a plan, puts
 * the old window away, records the new page, and opens and fills the new window. RefreshEditorPage
 * then brings tabs, lists and controls into line with the editor state. The steps share
 * EditorState, above all its page number, which has to be set before the refresh because the
 * refresh picks its work by it. Without an interface system the page number and display mode still
 * change, but no window does.
 */
#include "editor/pages/page_switch.h"

#include <initializer_list>

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "editor/items/item_page.h"
#include "editor/markers/editor_markers.h"
#include "editor/mode/editor_state.h"
#include "editor/objects/object_windows.h"
#include "editor/pages/page_handlers.h"
#include "editor/pages/page_rules.h"
#include "editor/terrain/terrain_page.h"
#include "interface/interface_system.h"
#include "map/cursor/placement_ghost.h"
#include "map/terrain/terrain_draw.h"
#include "map/view/map_view.h"
#include "terrain/paths/path_planner.h"
#include "world/objects/object_registry.h"

namespace ep = editor_page;
namespace pf = page_frame;

namespace {

void PlaySliderSound() {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(SlotSlider), 0, 0);
}

// A negative mode is the plan's way of saying "unchanged", so both of the plan's modes can be
// passed in without a test.
void SetDisplayMode(int mode) {
    if (mode < 0) return;
    if (MapView* view = GetMapView()) SetTerrainDisplayMode(view, mode);
}

void SwitchRemarkObjects() {
    if (ObjectRegistry* registry = GetObjectRegistry()) registry->ForEachPlayerObject();
}

// A control of a page, instances first to last, enabled or disabled by RefreshEditorPage.
struct ReadyControl {
    int16_t page;
    int32_t control;
    // Both ends are included: 0, 2 covers three instances, and 0, 0 a single one.
    int32_t first, last;
    bool ready;
};
// A page may have several rows, and a page without rows is simply skipped. Rows with false are
// disabled again by each refresh, so code that enables such a control has to run after
// RefreshEditorPage, not before it.
constexpr ReadyControl ReadyControls[] = {
    {ep::Sites, 286, 0, 2, true},     {ep::Sites, 287, 0, 0, false},
    {ep::Sites, 9015, 0, 0, true},    {ep::Sites, 6003, 0, 0, true},
    {ep::Units, 65, 0, 3, true},      {ep::Units, 83, 0, 0, false},
    {ep::Units, 9003, 0, 0, true},    {ep::Buildings, 65, 0, 2, true},
    {ep::Buildings, 83, 0, 0, false}, {ep::Buildings, 9004, 0, 0, true},
    {ep::Events, 65, 0, 2, true},     {ep::Events, 9010, 0, 0, true},
    {ep::Events, 6003, 0, 0, true},   {ep::Events, 106, 0, 0, true},
    {ep::Features, 64, 0, 3, true},   {ep::Features, 65, 0, 2, true},
    {ep::Features, 9002, 0, 0, true}, {ep::Rules, 6008, 0, 0, true},
    {ep::Rules, 146, 0, 0, true},     {ep::Rules, 147, 0, 0, true},
    {ep::Rules, 148, 0, 0, true},     {ep::Rules, 149, 0, 0, true},
    {ep::Rules, 150, 0, 0, true},     {ep::Rules, 151, 0, 0, true},
    {ep::Items, 210, 0, 2, true},     {ep::Items, 211, 0, 2, true},
    {ep::Items, 9015, 0, 0, true},    {ep::Items, 6003, 0, 0, true},
};

// Turns a text that is not there into an empty string, so that the button and list calls are not
// handed a null pointer.
const char* SwitchText(InterfaceSystem& ui, int32_t group, int32_t item) {
    const char* text = ui.GetInterfaceText(group, item);
    return text != nullptr ? text : "";
}

// Button `control`'s instances 0, 1 ... get the texts of `group` at `items`.
void SetCaptions(InterfaceSystem& ui, int32_t window, int32_t control, int32_t group,
                 std::initializer_list<int32_t> items) {
    // Instances count up by one whatever the item numbers are: with {0, 2, 4, 6}, item 4 goes to
    // instance 2.
    int32_t instance = 0;
    for (const int32_t item : items)
        ui.SetButtonText(window, control, instance++, SwitchText(ui, group, item));
}

// Page 0: the list from the top with its first row, and the brush tile from the list's first
// entry.
void OpenTerrainPage(InterfaceSystem& ui) {
    ui.SetListState(terrain_page::Window, terrain_page::List, 0, state::Normal);
    ui.SetScrollBarState(terrain_page::Window, terrain_page::ScrollBar, 0, state::Normal);
    EditorState& s = GetEditorState();
    FillTerrainList(s.terrain.openTopGroup, s.terrain.openSubGroup, -1);
    // Row 0 is chosen after the list is filled, to go with the brush tile taken from the first
    // entry below.
    ui.SetControlValue(terrain_page::Window, terrain_page::List, 0, 0);
    const TerrainNames names = GetTerrainNames();
    // An empty list has no front to read, so the brush tile becomes -1 in that case.
    s.terrain.brushTile = names.entries.empty() ? -1 : names.entries.front();
    ShowBrushTile(s.terrain.brushTile);
}

// The window opens at its hidden position, gets its contents, and only then slides into view, so
// the page is already filled when it appears. A new page adds its case between those two steps.
void OpenPageWindow(InterfaceSystem& ui, int16_t page, int32_t window) {
    ui.OpenWindow(window, pf::X, pf::HiddenY, pf::OpenDepth, EditorPageCallback(page));
    EditorState& s = GetEditorState();
    switch (page) {
        case ep::Terrain:
            OpenTerrainPage(ui);
            break;
        case ep::Sites:
            // The tool in the state and the radio button chosen below are set together; if only
            // one were reset, the page would show a tool other than the one in use.
            s.toolMode = 0;
            SetCaptions(ui, window, 286, 240, {0, 1, 2});
            ui.SetButtonText(window, 287, 0, SwitchText(ui, 239, 7));
            ui.SetControlText(window, 12004, 0, "");
            ui.SelectRadioButton(window, 14, 0);
            // The list is cleared before the seven kinds are added, so a kind's row equals its
            // number.
            ui.ClearList(window, 9015, 0);
            for (int32_t kind = 0; kind < 7; ++kind)
                ui.AddListItem(window, 9015, 0, SwitchText(ui, 239, kind));
            break;
        case ep::Units:
        case ep::Buildings:
            // The units page has a fourth tool, orders, which only units take.
            if (page == ep::Units) {
                SetCaptions(ui, window, 65, 74, {0, 2, 4, 6});
            } else {
                SetCaptions(ui, window, 65, 74, {0, 2, 4});
            }
            s.toolMode = 0;
            ui.SelectRadioButton(window, 2, 0);
            ShowPlaceOwner(window);
            break;
        case ep::Events:
            OpenEventsPage();
            break;
        case ep::Features:
            SetCaptions(ui, window, 64, 55, {0, 2, 4, 6});
            SetCaptions(ui, window, 65, 56, {0, 2, 4});
            // Unlike the sites, units, buildings and items pages, this one does not reset its
            // choice: the radio buttons take up whatever category and tool the state holds.
            ui.SelectRadioButton(window, 1, s.category);
            ui.SelectRadioButton(window, 2, s.toolMode);
            break;
        case ep::Rules:
            ShowScenarioRulesPage();
            break;
        case ep::Players:
            ShowPlayersPage();
            break;
        case ep::Items:
            // Set before the list is filled and the radio buttons are chosen, since both take
            // their value from the state.
            s.category = 1;
            s.toolMode = 0;
            SetCaptions(ui, window, 211, 165, {3, 4, 5});
            SetCaptions(ui, window, 210, 165, {0, 1, 2});
            FillItemList(s.category);
            ui.SelectRadioButton(window, 10, s.toolMode);
            ui.SelectRadioButton(window, 11, s.category);
            break;
        case ep::StartPositions:
            ShowStartPositionsPage();
            break;
        default:
            break;
    }
    ui.MarkWindowDirty(window);
    ui.SlideWindow(window, pf::X, pf::ShownY, pf::SlideMs, false);
    PlaySliderSound();
}

}  // namespace

// Covers the same pages as EditorPageWindow. A page added there needs its handler here too, or its
// window would open with a null callback.
WindowCallback EditorPageCallback(int16_t page) {
    switch (page) {
        case ep::Terrain:
            return TerrainPageHandler;
        case ep::Sites:
            return SitePageHandler;
        case ep::Units:
            return UnitPageHandler;
        case ep::Buildings:
            return BuildingPageHandler;
        case ep::Events:
            return HandleEventsPageWindow;
        case ep::Features:
            return FeaturePageHandler;
        case ep::Rules:
            return HandleScenarioRulesWindow;
        case ep::Players:
            return PlayersPageHandler;
        case ep::StartPositions:
            return HandleStartPositionsWindow;
        case ep::File:
            return HandleFilePageWindow;
        case ep::Items:
            return ItemPageHandler;
        default:
            return nullptr;
    }
}

// Does nothing while a modal window is open, or when the page is already shown and the switch is
// not forced. Otherwise the order matters: the plan is made while s.page still names the old page,
// the old window goes, s.page changes, the new window opens, and the refresh comes last.
void ScenarioEditorPage(int16_t page, bool force) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return;
    const PageSwitchPlan plan = PlanPageSwitch(s.page, page, force, s.mapOpen != 0);
    if (plan.ignored) return;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!force) DeselectSiteMarker();
    if (plan.closeWindow != 0 && ui != nullptr) {
        if (plan.closeSlides) {
            // The leaving window gets a depth of its own before it slides, because the new page's
            // window opens at the same x while the old one is still on its way down.
            ui->SetWindowDepth(plan.closeWindow, pf::LeavingDepth);
            ui->SlideWindow(plan.closeWindow, pf::X, pf::HiddenY, pf::SlideMs, true);
        } else {
            ui->CloseWindow(plan.closeWindow);
        }
    }
    if (plan.closeSound) PlaySliderSound();
    // The closing mode comes first so that the opening mode can override it: going from the
    // terrain page to the units page sets 1 here and 0 further down. Where the opening mode is -1,
    // this one stays.
    SetDisplayMode(plan.closeDisplayMode);
    if (plan.rebuildPathCosts) RebuildPathCostGrid();
    s.page = plan.page;
    if (plan.remarkObjects) SwitchRemarkObjects();
    if (plan.openWindow != 0) {
        // Repeated here because a forced switch skips the call above.
        DeselectSiteMarker();
        // Every page opens without the last page's object under the pointer: a page that
        // places something shows its own picture once a row is chosen.
        if (MapView* view = GetMapView()) SetPlacementGhost(view, 0, 0, 0, 0, 0);
        if (ui != nullptr) OpenPageWindow(*ui, plan.page, plan.openWindow);
    }
    SetDisplayMode(plan.openDisplayMode);
    RefreshEditorPage();
}

// Reads the page from the state and can be called apart from a page switch, for instance after a
// map was opened or closed. It refills lists and sets control states but opens and closes no page
// window.
void RefreshEditorPage() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    EditorState& s = GetEditorState();
    // One state serves the tabs, the minimap button and the file page's two save buttons, so they
    // become usable together once a map is open.
    const int32_t tabState = s.mapOpen != 0 ? state::Normal : state::Disabled;
    for (int32_t i = 0; i < editor_bar::TabCount; ++i)
        ui->SetControlState(editor_bar::Window, editor_bar::Tabs, i, tabState);
    ui->SetControlState(editor_bar::Window, editor_bar::Minimap, 0, tabState);
    switch (s.page) {
        case ep::Terrain:
            ui->SetControlState(terrain_page::Window, terrain_page::FillButton, 0, state::Normal);
            ui->SetListState(terrain_page::Window, terrain_page::List, 0, state::Normal);
            ui->SetScrollBarState(terrain_page::Window, terrain_page::ScrollBar, 0, state::Normal);
            FillTerrainList(s.terrain.openTopGroup, s.terrain.openSubGroup, -1);
            break;
        case ep::File: {
            // New, random and load are always there; save and save-as need a map.
            constexpr int32_t FileWindow = 83;
            for (const int32_t button : {50, 51, 54})
                ui->SetControlState(FileWindow, button, 0, state::Normal);
            for (const int32_t button : {52, 53})
                ui->SetControlState(FileWindow, button, 0, tabState);
            break;
        }
        case ep::Units:
            FillUnitList();
            break;
        case ep::Buildings:
            FillBuildingList();
            break;
        case ep::Features:
            FillFeatureList(s.category);
            break;
        case ep::Sites:
        case ep::Items:
            // A refresh puts the sites and items pages back to their first tool, and the items
            // page to category 1, so a tool chosen before the call does not outlast it.
            s.toolMode = 0;
            if (s.page == ep::Items) {
                s.category = 1;
                FillItemList(s.category);
                // A refresh that does not come from a page switch has no plan to ask for this, so
                // the items page asks for it here.
                SwitchRemarkObjects();
            }
            break;
        default:
            break;
    }
    // The controls of the object, event and rule pages that every refresh makes ready (their
    // lists are filled by the pages themselves).
    for (const ReadyControl& c : ReadyControls) {
        // Compared with the page in the state, so after a switch that fell back to the file page
        // the rows of the page first asked for are not applied.
        if (c.page != s.page) continue;
        const int32_t window = EditorPageWindow(c.page);
        for (int32_t i = c.first; i <= c.last; ++i)
            ui->SetControlState(window, c.control, i, c.ready ? state::Normal : state::Disabled);
    }
}
