// The orders window (111) of a placed unit: the order kind and the optional order name that the
// scenario keeps with the unit. It opens from the units page's orders tool and from the unit
// dialog's orders button.
#include "editor/objects/unit_orders.h"

#include <algorithm>
#include <cstring>

#include "editor/mode/editor_state.h"
#include "editor/objects/object_rules.h"
#include "editor/objects/object_windows.h"
#include "interface/interface_system.h"
#include "world/objects/world_object.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

namespace od = object_dialog;
namespace op = object_pages;
namespace eu = editor_unit;

namespace {

constexpr int32_t OkButton = 73;
constexpr int32_t CancelButton = 74;
constexpr int32_t ThirdButton = 75;
constexpr int32_t KindList = 9005;
constexpr int32_t NameList = 9006;
// A name's place in this array is its row in the name list: FillLists adds the rows in this order,
// and CloseOrdersWindow and OrderNameRow turn rows and names into each other through it. Both of
// them bound the row by a written 2, so a further name means changing them too.
constexpr const char* OrderNames[] = {"Defend Hero", "Scout"};

// The kind check is what makes the downcast valid. EditorObjectKind gives 0xFFFF for no object, so
// an empty selection ends in null just as a selected building does.
Unit* OrdersSelectedUnit() {
    WorldObject* o = GetSelectionHead();
    return EditorObjectKind(o) == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

// Both lists are emptied before rows are added, so that rows count from 0 and a kind's row is the
// very number stored in the record. The units page's tool offers four kinds, the unit dialog five.
void FillLists(InterfaceSystem& ui, int32_t kinds) {
    const int32_t w = od::OrdersWindow;
    for (const int32_t button : {OkButton, CancelButton, ThirdButton})
        ui.SetControlState(w, button, 0, state::Normal);
    for (const int32_t list : {KindList, NameList}) {
        ui.SetListState(w, list, 0, state::Normal);
        ui.ClearList(w, list, 0);
    }
    for (int32_t k = 0; k < kinds; ++k)
        ui.AddListItem(w, KindList, 0, EditorText(od::OrderKindTexts, k).c_str());
    for (const char* name : OrderNames) ui.AddListItem(w, NameList, 0, name);
}

// Reads the chosen rows before the window starts to slide away, because the slide releases it on
// arrival. The unit is looked up again from the selection, so the selection must still hold the
// unit the window was opened for. Without a selected unit nothing is stored, but the window closes
// all the same.
void CloseOrdersWindow(bool store) {
    EditorState& s = GetEditorState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    if (store) {
        const int32_t kind = ui->GetControlValue(od::OrdersWindow, KindList, 0);
        const int32_t name = ui->GetControlValue(od::OrdersWindow, NameList, 0);
        if (Unit* unit = OrdersSelectedUnit())
            StoreUnitOrders(unit->record, kind, name >= 0 && name < 2 ? OrderNames[name] : "");
    }
    ui->SlideWindow(od::OrdersWindow, od::ValuesX, op::HiddenY, op::SlideMs, true);
    PlayEditorSlideSound();
    s.page = editor_page::Units;
    // Only the tool's path opened a backdrop along with this window. Opened from the unit dialog,
    // the window leaves the backdrop alone.
    if (s.ordersFromTool != 0) ui->CloseWindow(od::Backdrop);
    s.ordersFromTool = 0;
}

// Opens the window below its resting place and slides it up, from y 600 to 452. On false nothing
// has slid or sounded, and the callers then leave the page number and ordersFromTool as they were.
bool OpenWindow(int32_t depth) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr ||
        !ui->OpenWindow(od::OrdersWindow, od::ValuesX, op::HiddenY, depth, OrdersWindowHandler))
        return false;
    ui->SlideWindow(od::OrdersWindow, od::ValuesX, op::ShownY, op::SlideMs, false);
    PlayEditorSlideSound();
    return true;
}

}  // namespace

// The comparison is exact, so a name that is not in the list gives -1 just as an empty one does.
int32_t OrderNameRow(const UnitRecord& record) {
    const std::string name = OrderNameOf(record);
    for (int32_t row = 0; row < 2; ++row) {
        if (name == OrderNames[row]) return row;
    }
    return -1;
}

std::string OrderNameOf(const UnitRecord& record) {
    std::string name;
    // Stops at the first zero byte or one byte before the field's end, so a field without a
    // terminator is not read into the bytes behind it.
    for (size_t i = 0; i + 1 < eu::OrderNameSize && record.bytes[eu::OrderName + i] != 0; ++i)
        name += static_cast<char>(record.bytes[eu::OrderName + i]);
    return name;
}

void StoreUnitOrders(UnitRecord& record, int32_t kindRow, const std::string& name) {
    if (kindRow >= 0)
        tess::bytes::StoreU16(record.bytes.data() + eu::OrderKind, static_cast<uint16_t>(kindRow));
    // The whole field is zeroed first, or a shorter name would keep the tail of a longer one:
    // "Scout" written over "Defend Hero" would read "Scoutd Hero". Copying at most OrderNameSize -
    // 1 characters keeps the last byte zero.
    std::fill_n(record.bytes.begin() + eu::OrderName, eu::OrderNameSize, uint8_t{0});
    std::copy_n(name.begin(), std::min(name.size(), eu::OrderNameSize - 1),
                record.bytes.begin() + eu::OrderName);
}

void OpenOrdersFromTool(const InterfaceEvent& event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return;
    SpriteManager* sprites = GetSpriteManager();
    MapSprite* sprite = sprites != nullptr ? sprites->FindSpriteAtPoint(event.x, event.y) : nullptr;
    if (sprite == nullptr || EditorObjectKind(sprite->owner) != ObjectKindUnitValue) return;
    // The selection changes only once the click is known to have hit a unit. It has to be this
    // unit alone, as CloseOrdersWindow stores into the head of the selection.
    ClearSelection();
    sprite->owner->SelectObject(1);
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    ui->OpenWindow(od::Backdrop, 0, od::BackdropY, od::BackdropDepth, nullptr);
    if (!OpenWindow(od::DialogDepth)) {
        ui->CloseWindow(od::Backdrop);
        return;
    }
    s.ordersFromTool = 1;
    ui->SetLabelAlignment(od::OrdersWindow, od::Captions, 0, 2);
    ui->SetControlText(od::OrdersWindow, od::Captions, 0, EditorText(od::OrderTexts, 6).c_str());
    ui->SetEditState(od::OrdersWindow, od::NameEntry, 0, state::Normal);
    ui->SetEditText(od::OrdersWindow, od::NameEntry, 0, "");
    FillLists(*ui, 4);
    s.page = editor_page::PageDialog;
}

// Lies over the unit dialog, hence the greater depth (500 against 400). The interface pointer
// needs no check here, since OpenWindow returns true only when there is one.
void OpenOrdersWindow() {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0 || !OpenWindow(od::SubDepth)) return;
    InterfaceSystem* ui = GetInterfaceSystem();
    s.ordersFromTool = 0;
    FillLists(*ui, 5);
    if (const Unit* unit = OrdersSelectedUnit()) {
        const uint16_t kind = tess::bytes::LoadU16(unit->record.bytes.data() + eu::OrderKind);
        // A kind the list has no row for chooses none, and StoreUnitOrders keeps the kind when the
        // row is negative: a stored 7 shows as -1 and is still 7 after OK.
        ui->SetControlValue(od::OrdersWindow, KindList, 0, kind < 5 ? kind : -1);
        // An empty order name chooses no row, so that OK keeps it empty.
        ui->SetControlValue(od::OrdersWindow, NameList, 0, OrderNameRow(unit->record));
    }
    s.page = editor_page::PageDialog;
}

int32_t OrdersWindowHandler(InterfaceEvent* event) {
    if (event == nullptr || GetEditorState().modalOpen != 0) return 1;
    if (event->code != ev::Click) return 0;
    if (event->controlId == OkButton) CloseOrdersWindow(true);
    if (event->controlId == CancelButton) CloseOrdersWindow(false);
    return 0;
}
