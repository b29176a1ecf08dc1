// The property dialogs of placed units (window 114) and buildings (window 116): a press on the
// map is decoded into opening, moving or closing, and the dialogs step the owner and open the
// values, name and orders windows.
#include "editor/items/item_page.h"
#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "editor/objects/object_rules.h"
#include "editor/objects/object_values.h"
#include "editor/objects/object_windows.h"
#include "editor/pages/page_switch.h"
#include "editor/screen/editor_screen.h"
#include "editor/screen/map_tools.h"
#include "frame/system/logs.h"
#include "interface/interface_system.h"
#include "map/view/map_view.h"
#include "terrain/grid/view_frame.h"
#include "world/buildings/building.h"
#include "world/objects/object_map_links.h"
#include "world/objects/world_object.h"
#include "world/selection/selection.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

namespace od = object_dialog;
namespace op = object_pages;
namespace ep = editor_page;

namespace {

// What DecodeObjectClick made of a press, for HandleObjectAction to carry out. Nothing also covers
// a right press that has no object to move.
enum class ActionKind : int16_t { Nothing = 0, Open = 1, Move = 2, Close = 3 };

// x and y change meaning with the kind: Open carries the pointer's view point, Move a map pixel
// that already includes the view's origin. object stays null for Nothing and Close.
struct ObjectAction {
    ActionKind kind = ActionKind::Nothing;
    WorldObject* object = nullptr;
    int32_t x = 0;
    int32_t y = 0;
};

bool UnitPage(int16_t page) {
    return page == ep::Units;
}

int32_t DialogOfPage(int16_t page) {
    return UnitPage(page) ? od::UnitDialog : od::BuildingDialog;
}

int32_t PageWindowOf(int16_t page) {
    return UnitPage(page) ? op::UnitWindow : op::BuildingWindow;
}

// The tabs are disabled while a property dialog is open and set back to normal by
// CloseObjectDialog. That function picks its windows from the current page, so a page change in
// between would make it slide the wrong ones.
void SetBarTabs(int32_t state) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    for (int32_t i = 0; i < editor_bar::TabCount; ++i)
        ui->SetControlState(editor_bar::Window, editor_bar::Tabs, i, state);
}

// The kind is tested before each cast, because units and buildings keep the named flag in
// different records. A null object has kind 0xFFFF and so counts as unnamed.
bool IsNamed(const WorldObject* object) {
    switch (EditorObjectKind(object)) {
        case ObjectKindUnitValue:
            return static_cast<const Unit*>(object)->record.U8(editor_unit::Named) != 0;
        case ObjectKindBuildingValue:
            return static_cast<const Building*>(object)->record.bytes[editor_building::Named] != 0;
        default:
            return false;
    }
}

// The owner button's caption and the warning about an owner whose side does not play.
void ShowOwner(int32_t dialog, const WorldObject* object, bool fromOwnPage) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr || object == nullptr) return;
    const int16_t owner = object->owner;
    ui->SetButtonText(dialog, od::OwnerButton, 0, EditorText(od::OwnerTexts, owner).c_str());
    const SideRecord* side = GetSideRecord(owner);
    std::string warning;
    // Neutral is exempt from this warning even without a side record. For other owners a missing
    // record counts the same as a side that is not present.
    if ((side == nullptr || side->present == 0) && owner != EditorNeutralOwner) {
        warning = EditorText(od::WarningTexts, 2);
    } else if (fromOwnPage && dialog == od::UnitDialog) {
        warning = " (" + EditorText(od::WarningTexts, 3) + ")";
    }
    ui->SetControlText(dialog, od::WarningLabel, 0, warning.c_str());
    ui->MarkWindowDirty(dialog);
}

}  // namespace

// The owner the next placed unit or building gets, beside the page's title: a designer who has
// not chosen one sees that the objects will stand for no side.
void ShowPlaceOwner(int32_t pageWindow) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    const uint16_t chosen = GetEditorState().placeOwner;
    const int16_t owner =
        chosen < EditorOwnerCount ? static_cast<int16_t>(chosen) : EditorNeutralOwner;
    const std::string name = EditorText(od::OwnerTexts, owner);
    std::string text = EditorText(od::WarningTexts, od::PlaceOwnerText) + " " + name;
    const SideRecord* side = GetSideRecord(owner);
    if ((side == nullptr || side->present == 0) && owner != EditorNeutralOwner)
        text += " (" + EditorText(od::WarningTexts, 2) + ")";
    ui->SetControlText(pageWindow, od::WarningLabel, od::PlaceOwnerLabel, text.c_str());
    ui->MarkWindowDirty(pageWindow);
    LogPrintf(StartupLog(), "Editor: new units and buildings belong to %s.\n", name.c_str());
}

namespace {

// Swaps the page window for the dialog of the selected object: the dialog opens out of sight at
// HiddenY and slides to ShownY while the page window slides the other way. CloseObjectDialog
// reverses this, so the two must stay matched. fromOwnPage is false when the press was made on
// another page, and affects just the warning that ShowOwner picks.
void OpenPropertyDialog(int16_t page, WorldObject* object, bool fromOwnPage) {
    EditorState& s = GetEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    const int32_t dialog = DialogOfPage(page);
    s.propertyDialogOpen = 1;
    ui->OpenWindow(od::Backdrop, 0, od::BackdropY, od::BackdropDepth, nullptr);
    ui->OpenWindow(dialog, od::DialogX, op::HiddenY, od::DialogDepth,
                   UnitPage(page) ? UnitDialogHandler : BuildingDialogHandler);
    ui->SlideWindow(dialog, od::DialogX, op::ShownY, op::SlideMs, false);
    ui->SlideWindow(PageWindowOf(page), op::PageX, op::HiddenY, op::SlideMs, false);
    PlayEditorSlideSound();
    for (const int32_t button :
         {od::ValuesButton, od::CloseButton, od::InfoButton, od::OwnerButton})
        ui->SetControlState(dialog, button, 0, state::Normal);
    if (UnitPage(page)) ui->SetControlState(dialog, od::OrdersButton, 0, state::Normal);
    ui->SetButtonText(dialog, od::InfoButton, 0, EditorText(od::InfoTexts, 2).c_str());
    ui->SelectRadioButton(dialog, op::ToolGroup, 0);
    UpdateNameButton(dialog, object);
    ShowOwner(dialog, object, fromOwnPage);
    SetBarTabs(state::Disabled);
}

// The open dialog takes the newly selected object of its kind.
void RefreshPropertyDialog(int16_t page, WorldObject* object) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    const int32_t dialog = DialogOfPage(page);
    // The dialog is already in view, so it is put back at its hidden place first; without that the
    // slide would have no distance to cover and nothing would show that the object changed.
    ui->PlaceWindow(dialog, od::DialogX, op::HiddenY);
    ui->SlideWindow(dialog, od::DialogX, op::ShownY, 200, false);
    PlayEditorSlideSound();
    ShowOwner(dialog, object, true);
    UpdateNameButton(dialog, object);
}

// Turns a press into an action, but has an effect of its own: a left press on empty map closes the
// open property dialog right here. A left press on an owned sprite opens its object, any other
// left press asks for the selection to be cleared, and a right press on empty map moves the
// selected object.
ObjectAction DecodeObjectClick(const InterfaceEvent& event) {
    ObjectAction action;
    if (event.code != ev::Press || event.y >= EditorMapAreaBottom) return action;
    SpriteManager* sprites = GetSpriteManager();
    MapSprite* sprite = sprites != nullptr ? sprites->FindSpriteAtPoint(event.x, event.y) : nullptr;
    const bool left = (event.flags & EventRight) == 0;
    if (left) {
        if (sprite != nullptr && sprite->owner != nullptr) {
            action.kind = ActionKind::Open;
            action.object = sprite->owner;
            action.x = event.x;
            action.y = event.y;
            return action;
        }
        // With true, CloseObjectDialog keeps the selection and returns to the select tool; the
        // Close action below then clears the selection in HandleObjectAction.
        if (sprite == nullptr) CloseObjectDialog(true);
        action.kind = ActionKind::Close;
        return action;
    }
    WorldObject* selected = GetSelectionHead();
    MapView* view = GetMapView();
    if (sprite == nullptr && selected != nullptr && view != nullptr) {
        action.kind = ActionKind::Move;
        action.object = selected;
        // The map pixel under the pointer itself: the object lands where it was pressed.
        action.x = view->originX * CellWidth + event.x;
        // With originY 10 and the pointer at y 35 this gives ten cell heights plus 35, so the
        // offset inside the cell is kept.
        action.y = view->originY * CellHeight + event.y;
    }
    return action;
}

void MoveObject(const ObjectAction& action, int16_t page) {
    const uint16_t kind = EditorObjectKind(action.object);
    if (PageOfObjectKind(kind) != page || action.object->sprite == nullptr) return;
    MapView* view = GetMapView();
    // Negative pixels are refused before the division, since integer division rounds toward zero
    // and would turn a point just left of the map into cell 0.
    if (view == nullptr || action.x < 0 || action.y < 0 || action.x / CellWidth >= view->mapWidth ||
        action.y / CellHeight >= view->mapHeight)
        return;
    if (kind == ObjectKindGroundItem) {
        // The pile's record keeps its cell with it: the battle puts the pile there.
        MoveEditorPile(*static_cast<GroundItem*>(action.object), action.x, action.y);
        return;
    }
    MapSprite* sprite = action.object->sprite;
    {
        // The render thread walks the sprite rows while it composes a frame: the move takes the
        // sprite out of one row and into another, so it must not happen in the middle of that.
        const EditorDisplayLock lock;
        sprite->InvalidateSprite();
        sprite->MoveSpriteToPixel(action.x, action.y);
        sprite->InvalidateSprite();
        view->fullRedraw = 1;
    }
    RedrawMinimapForKind(kind);
}

// Leads from a press on an object to the page that edits it. A pile is handed to OpenPileDialog;
// an object of the current page is selected and, for units and buildings, shown in the property
// dialog; for the rest the page is switched first. Kinds without a page give -1 and are ignored.
void OpenObject(const ObjectAction& action, int16_t page) {
    EditorState& s = GetEditorState();
    WorldObject* object = action.object;
    const uint16_t kind = EditorObjectKind(object);
    const int16_t ownPage = PageOfObjectKind(kind);
    if (ownPage < 0) return;
    if (kind == ObjectKindGroundItem) {
        if ((page == ep::Units || page == ep::Buildings) && s.propertyDialogOpen != 0)
            CloseObjectDialog(false);
        OpenPileDialog(static_cast<GroundItem*>(object));
        return;
    }
    if (ownPage == page) {
        if (kind == ObjectKindUnitValue || kind == ObjectKindBuildingValue) {
            object->SelectObject(1);
            if (s.propertyDialogOpen != 0) {
                RefreshPropertyDialog(page, object);
            } else {
                OpenPropertyDialog(page, object, true);
            }
        } else {
            object->SelectObject(1);
        }
        return;
    }
    // The dialog must go before the page changes, because CloseObjectDialog works on s.page: after
    // a switch to the features page it would do nothing. It also clears the selection, so the
    // object is selected later.
    if ((page == ep::Units || page == ep::Buildings) && s.propertyDialogOpen != 0)
        CloseObjectDialog(false);
    ScenarioEditorPage(ownPage, false);
    // If the page did not change, selecting the object would leave it selected on a page that does
    // not edit its kind.
    if (s.page != ownPage) return;
    s.toolMode = object_tool::Select;
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->SelectRadioButton(editor_bar::Window, editor_bar::TabGroup, ownPage);
        ui->SelectRadioButton(EditorPageWindowOf(ownPage), op::ToolGroup, object_tool::Select);
    }
    object->SelectObject(1);
    if (kind == ObjectKindUnitValue || kind == ObjectKindBuildingValue)
        OpenPropertyDialog(ownPage, object, false);
}

void HandleObjectAction(const ObjectAction& action) {
    const EditorState& s = GetEditorState();
    if (s.page == ep::Events) return;
    switch (action.kind) {
        case ActionKind::Close:
            ClearSelection();
            break;
        case ActionKind::Move:
            MoveObject(action, s.page);
            break;
        case ActionKind::Open:
            OpenObject(action, s.page);
            break;
        default:
            break;
    }
}

// Steps the selected object's owner by one, wrapping from EditorOwnerCount - 1 to 0, and stores an
// owner for the next placed object as well.
void StepOwner(int16_t page) {
    EditorState& s = GetEditorState();
    WorldObject* object = GetSelectionHead();
    const uint16_t kind = EditorObjectKind(object);
    // This test also stops a missing selection, whose kind is 0xFFFF, before object is
    // dereferenced below.
    if (kind != (UnitPage(page) ? ObjectKindUnitValue : ObjectKindBuildingValue)) return;
    int16_t owner = static_cast<int16_t>((object->owner + 1) % EditorOwnerCount);
    if (UnitPage(page)) {
        s.placeOwner = static_cast<uint16_t>(owner);
        SetEditorObjectOwner(object, owner);
        // A critter goes straight back to neutral, while placeOwner keeps the stepped side for the
        // next unit. A quest building differs: its owner becomes neutral before placeOwner is
        // stored, so the next building starts neutral too.
        if (IsCritterType(object)) SetEditorObjectOwner(object, EditorNeutralOwner);
    } else {
        if (GetBuildingCfgQuestFlag(static_cast<Building*>(object)->typeIndex) != 0)
            owner = EditorNeutralOwner;
        s.placeOwner = static_cast<uint16_t>(owner);
        SetEditorObjectOwner(object, owner);
    }
    if (object->sprite != nullptr) object->sprite->InvalidateSprite();
    RedrawMinimapForKind(kind);
    ShowOwner(DialogOfPage(page), object, false);
    ShowPlaceOwner(PageWindowOf(page));
}

// Shared by both dialogs. While a modal window is open, events are turned away with 1, so these
// buttons cannot change the object under that window.
int32_t DialogHandler(InterfaceEvent* event, int16_t page) {
    const EditorState& s = GetEditorState();
    if (event == nullptr || s.modalOpen != 0) return 1;
    if (event->code != ev::Click) return 0;
    switch (event->controlId) {
        case od::ValuesButton:
            OpenObjectValuesWindow(page);
            break;
        case od::NameButton:
            OpenObjectNameWindow(page);
            break;
        case od::OrdersButton:
            if (UnitPage(page)) OpenOrdersWindow();
            break;
        case od::CloseButton:
            CloseObjectDialog(false);
            break;
        case od::OwnerButton:
            StepOwner(page);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

int32_t EditorPageWindowOf(int16_t page) {
    switch (page) {
        case ep::Units:
            return op::UnitWindow;
        case ep::Buildings:
            return op::BuildingWindow;
        case ep::Features:
            return op::FeatureWindow;
        default:
            return 0;
    }
}

void UpdateNameButton(int32_t dialog, const WorldObject* object) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    // The button stops new names at nine: with a count of 9 an unnamed object finds it disabled,
    // while at 8 it still works. An object that already has a name keeps the button, so its name
    // window can be opened at the limit.
    const bool full = GetEditorState().namedObjectCount > 8 && !IsNamed(object);
    ui->SetControlState(dialog, od::NameButton, 0, full ? state::Disabled : state::Normal);
}

// Does nothing unless a property dialog is open on the units or buildings page, so it can be
// called without a test. restoreTool decides what survives: true keeps the selection and returns
// to the select tool, false clears the selection and keeps the tool.
void CloseObjectDialog(bool restoreTool) {
    EditorState& s = GetEditorState();
    if (s.propertyDialogOpen == 0 || (s.page != ep::Units && s.page != ep::Buildings)) return;
    InterfaceSystem* ui = GetInterfaceSystem();
    const int16_t page = s.page;
    if (ui != nullptr) {
        ui->SlideWindow(DialogOfPage(page), od::DialogX, op::HiddenY, op::SlideMs, true);
        ui->SlideWindow(PageWindowOf(page), op::PageX, op::ShownY, op::SlideMs, false);
        ui->CloseWindow(od::Backdrop);
    }
    PlayEditorSlideSound();
    s.propertyDialogOpen = 0;
    SetBarTabs(state::Normal);
    if (restoreTool) {
        s.toolMode = object_tool::Select;
    } else {
        ClearSelection();
    }
    if (ui != nullptr) ui->SelectRadioButton(PageWindowOf(page), op::ToolGroup, s.toolMode);
}

int32_t UnitDialogHandler(InterfaceEvent* event) {
    return DialogHandler(event, ep::Units);
}

int32_t BuildingDialogHandler(InterfaceEvent* event) {
    return DialogHandler(event, ep::Buildings);
}

void DecodeAndHandleObjectClick(const InterfaceEvent& event) {
    // Tested before decoding, because DecodeObjectClick can itself close the property dialog.
    if (GetEditorState().modalOpen != 0) return;
    HandleObjectAction(DecodeObjectClick(event));
}
