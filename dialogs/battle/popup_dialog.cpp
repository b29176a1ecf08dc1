/*
 * Provides the default behaviour of dialogs over the map and manages the single slot that owns
 * one. SetMapCursorObject moves ownership into the map view's raw pointer, and
 * ClearMapCursorObject or TakeMapCursorObject moves it out again. Handlers that end a dialog go
 * through CloseActiveDialog, which destroys it before resetting the panel. While a layout report
 * is on, DrawMapCursorObject publishes the dialog in reportedDialog so that the static DrawFrame
 * can tell which dialog a picture belongs to.
 */
#include "dialogs/battle/popup_dialog.h"

#include <algorithm>

#include "audio/sound/sound_system.h"
#include "dialogs/battle/dialog_panel_calls.h"
#include "dialogs/help/object_help.h"
#include "frame/system/layout_report.h"
#include "frame/texts/string_table.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "records/tooltip_level.h"

// With px equal to -1 both coordinates come from the table and py is ignored. The map view's width
// is preferred; the display's width serves when there is no view.
PopupDialog::PopupDialog(int32_t w, int32_t h, int32_t px, int32_t py) : width(w), height(h) {
    if (px == -1) {
        static constexpr DialogPlace Defaults[4] = {{1084, 420}, {924, 332}, {684, 120}, {460, 40}};
        const MapView* view = GetMapView();
        const DialogPlace p =
            PlaceByScreenWidth(view ? view->screenWidth : DialogScreenWidth(), Defaults);
        x = p.x;
        y = p.y;
    } else {
        x = px;
        y = py;
    }
}

namespace {

// The dialog being drawn while the layout report is asked for: the frame drawn at its corner is
// its frame picture.
thread_local const PopupDialog* reportedDialog = nullptr;

// The owner name is built from the kind, so kind 8 gives "dialog8/" and two dialogs of one kind
// would share it.
std::string LayoutOwner(const PopupDialog& dialog) {
    return "dialog" + std::to_string(dialog.kind) + "/";
}

}  // namespace

PopupDialog::~PopupDialog() {
    // The kind is a base member, so it is still readable here after the derived part is gone.
    ForgetLayoutOwners(LayoutOwner(*this));
}

bool PopupDialog::OnPointerMove(InterfaceEvent* event) {
    if (event) DialogTooltipCheck(*this, *event);
    return false;
}
bool PopupDialog::OnButtonDown(InterfaceEvent*) {
    return false;
}
bool PopupDialog::OnButtonUp(InterfaceEvent*) {
    return false;
}
bool PopupDialog::OnTick(InterfaceEvent* event) {
    if (event) DialogTooltipCheck(*this, *event);
    return false;
}
bool PopupDialog::OnKey(InterfaceEvent*) {
    return false;
}
// Takes the event only inside the dialog's rectangle, leaving the cursor elsewhere to others.
bool PopupDialog::UpdateCursor(InterfaceEvent* event) {
    if (!event || !Contains(event->x, event->y)) return false;
    if (Display* d = GetDisplay()) d->SetMouseCursor(DialogCursorCaptured);
    return true;
}
void PopupDialog::Draw(int32_t, int32_t, int32_t, int32_t) {}
void PopupDialog::OnSelectionChanged() {}
void PopupDialog::Invalidate() {
    if (MapView* view = GetMapView()) AddDirtyRect(view, x, y, width, height, true);
}

// The four values are replaced one by one when negative, then intersected with the dialog. For a
// dialog at x 100 with width 400, a clip of cx 450 and cw 100 becomes 450 and 50. When false is
// returned the negatives may already be replaced, but nothing has been cut.
bool PopupDialog::ClipToDialog(int32_t& cx, int32_t& cy, int32_t& cw, int32_t& ch) const {
    if (cx < 0) cx = x;
    if (cy < 0) cy = y;
    if (cw < 0) cw = width;
    if (ch < 0) ch = height;
    const int64_t left = std::max<int64_t>(cx, x);
    const int64_t top = std::max<int64_t>(cy, y);
    // The sums are made in 64 bits, so a very large clip width cannot overflow before it is cut to
    // the dialog.
    const int64_t right = std::min<int64_t>(int64_t{cx} + cw, int64_t{x} + width);
    const int64_t bottom = std::min<int64_t>(int64_t{cy} + ch, int64_t{y} + height);
    if (right <= left || bottom <= top) return false;
    cx = static_cast<int32_t>(left);
    cy = static_cast<int32_t>(top);
    cw = static_cast<int32_t>(right - left);
    ch = static_cast<int32_t>(bottom - top);
    return true;
}

void PopupDialog::DrawFrame(uint16_t animation, int32_t frame, int32_t px, int32_t py, int32_t cx,
                            int32_t cy, int32_t cw, int32_t ch) {
    Display* d = GetDisplay();
    if (!d) return;
    // The animation draw does not read the display's clip rectangle: the dialog's is handed to it,
    // or redrawing one part of the dialog would paint the frame over the texts and pictures of
    // the parts drawn before it.
    AnimationManager* m = GetAnimationManager();
    if (m == nullptr || cw <= 0 || ch <= 0) return;
    m->DrawAnimationFrame(animation, 0, -1, 0, frame, px, py, cx, cy, cw, ch, -1, -1, -1);
    const PopupDialog* dialog = reportedDialog;
    // A frame drawn exactly at the dialog's corner counts as its background picture; buttons and
    // shields drawn at an offset are not reported.
    if (dialog && px == dialog->x && py == dialog->y) {
        AnimationManager::FrameRect r;
        if (m->GetAnimationFrameRect(animation, 0, r))
            NoteLayoutFrame(LayoutOwner(*dialog),
                            {px + r.left, py + r.top, r.right - r.left, r.bottom - r.top},
                            {dialog->x, dialog->y, dialog->width, dialog->height});
    }
}

// Arms the button without closing anything; the closing waits for a release over it.
bool CloseButton::Press(PopupDialog& d, const InterfaceEvent& e) {
    if (!Over(d, e.x, e.y)) return false;
    pointerDown = 1;
    armed = 1;
    look = 2;
    d.Invalidate();
    return true;
}

bool CloseButton::Release(PopupDialog& d, const InterfaceEvent& e) {
    // The answer is kept in a local because CloseActiveDialog can destroy the dialog that contains
    // this button. Neither d nor a member may be used after that call.
    const bool closing = armed && Over(d, e.x, e.y);
    armed = pointerDown = 0;
    if (closing) CloseActiveDialog();
    return closing;
}

// Chooses the look from the pointer position and the press. An armed button dragged off goes from
// 2 to 1 and returns to 2 when the pointer comes back; an unarmed highlighted one goes from 1 to
// 0.
void CloseButton::Move(PopupDialog& d, const InterfaceEvent& e) {
    uint8_t next = look;
    if (Over(d, e.x, e.y)) {
        // A press that began elsewhere has pointerDown without armed, and the look then stays
        // unchanged.
        if (pointerDown) {
            if (armed) next = 2;
        } else {
            next = 1;
        }
    } else if (look == 1 && !armed) {
        next = 0;
    } else if (look == 2 && armed) {
        next = 1;
    }
    // Redrawing on a change alone avoids a repaint for each pointer move.
    if (next != look) {
        look = next;
        d.Invalidate();
    }
}

// --- the slot ----------------------------------------------------------------------------------

std::unique_ptr<PopupDialog> SetMapCursorObject(MapView* view,
                                                std::unique_ptr<PopupDialog> object) {
    // With no view or an occupied slot the caller gets its dialog back and still owns it; ignoring
    // the result destroys it.
    if (!view || view->cursorObject) return object;
    view->cursorObject = object.release();
    InvalidateMapView(view);
    return nullptr;
}

void ClearMapCursorObject(MapView* view) {
    if (!view || !view->cursorObject) return;
    // The slot is emptied before the destructor runs, so that nothing the destructor calls sees a
    // half-destroyed dialog installed.
    std::unique_ptr<PopupDialog> object(view->cursorObject);
    view->cursorObject = nullptr;
    object.reset();
    InvalidateMapView(view);
}

// Ownership passes to the caller, so the dialog can be kept or installed again; the view is
// redrawn because the dialog no longer appears on it.
std::unique_ptr<PopupDialog> TakeMapCursorObject(MapView* view) {
    if (!view || !view->cursorObject) return nullptr;
    std::unique_ptr<PopupDialog> object(view->cursorObject);
    view->cursorObject = nullptr;
    InvalidateMapView(view);
    return object;
}

void DestroyMapCursorObject(PopupDialog* object) {
    delete object;
}

void DrawMapCursorObject(PopupDialog* object, int x, int y, int width, int height) {
    if (!object) return;
    if (!LayoutReportOn()) {
        object->Draw(x, y, width, height);
        return;
    }
    const std::string owner = LayoutOwner(*object);
    BeginLayoutOwner(owner);
    // Set only around the Draw call, so DrawFrame has no stale dialog pointer to compare with
    // afterwards.
    reportedDialog = object;
    object->Draw(x, y, width, height);
    reportedDialog = nullptr;
    // Whatever lies below the view is hidden by the panel, which is drawn over it.
    if (const MapView* view = GetMapView())
        NoteLayoutBox(owner, {object->x, object->y, object->width, object->height},
                      {view->viewX, view->viewY, view->viewWidth, view->viewHeight});
    EndLayoutOwner(owner);
}

PopupDialog* GetMapCursorObject(const MapView* view) {
    return view ? view->cursorObject : nullptr;
}

// The cast is unchecked: the pointer must really refer to a MapView. Null stays null and is
// handled by the other overload.
void ClearMapCursorObject(TerrainView* view) {
    ClearMapCursorObject(static_cast<MapView*>(view));
}

PopupDialog* GetMapCursorObject(const TerrainView* view) {
    return GetMapCursorObject(static_cast<const MapView*>(view));
}

PopupDialog* FindInstalledDialog(uint8_t kind) {
    PopupDialog* d = GetMapCursorObject(GetMapView());
    return d && d->kind == kind ? d : nullptr;
}

void RefreshMapCursorObject(int kind) {
    // The range test precedes the narrowing cast; without it kind 264 would become 8 and redraw a
    // dialog of the wrong kind.
    if (kind < 0 || kind > UINT8_MAX) return;
    if (PopupDialog* d = FindInstalledDialog(static_cast<uint8_t>(kind))) d->Invalidate();
}

// The dialog is gone after the first step, so the panel is rebuilt with the slot already empty.
void CloseActiveDialog() {
    ClearMapCursorObject(GetMapView());
    panelcalls::SetPanelPage(panelcalls::SelectionPage());
    panelcalls::RefreshCommandPanel(1);
}

// --- shared helpers ----------------------------------------------------------------------------

void DrawTextButton(int32_t look, int32_t x, int32_t y, int32_t w, int32_t h, const char* label) {
    Display* d = GetDisplay();
    if (!d || look < 0 || look > 2) return;
    // A pressed button swaps the two bevel colours and moves its label down a pixel, from y + 5 to
    // y + 6, so it looks sunk.
    const bool pressed = look == 2;
    if (pressed)
        d->DrawBevelRect(0, x, y, w, h, 54, 12, 5, 200, 165, 70);
    else
        d->DrawBevelRect(0, x, y, w, h, 200, 165, 70, 54, 12, 5);
    if (look == 1)
        d->FillRectGradient(0, x + 1, y + 1, w - 2, h - 2, 150, 90, 40, 110, 60, 30);
    else
        d->FillRectGradient(0, x + 1, y + 1, w - 2, h - 2, 140, 80, 30, 100, 50, 20);
    if (label && *label) d->DrawTextCentered(5, x + w / 2, y + (pressed ? 6 : 5), label);
}

void DialogTooltipCheck(const PopupDialog& dialog, const InterfaceEvent& event) {
    if (GetTooltipLevel() == 2 && dialog.Contains(event.x, event.y)) ShowObjectHelp(nullptr);
}

bool SharedDialogTick(const PopupDialog& dialog, const InterfaceEvent& event,
                      uint32_t& nextRefresh) {
    DialogTooltipCheck(dialog, event);
    // The next time is counted from the event and not from the old deadline: with a deadline of
    // 5000, an event at 5001 sets 6001, so late ticks do not pile up.
    if (event.time > nextRefresh) nextRefresh = event.time + 1000;
    return false;
}

bool CloseOnEscape(InterfaceEvent* event) {
    // The dialog whose handler called this no longer exists when true is returned, so that handler
    // must return at once.
    if (!event || event->controlId != key::Escape) return false;
    CloseActiveDialog();
    return true;
}

bool CaptureCursor(InterfaceEvent*) {
    if (Display* d = GetDisplay()) d->SetMouseCursor(DialogCursorLive);
    return true;
}

uint16_t DialogAnimation(const char* code) {
    return FindAnimation(tess::bytes::FourCC(code));
}

// Widths are matched exactly, not by range: 1920 or 1366 takes the last entry, the same as 800.
// The reference to an array of four makes a table of another size a compile error.
DialogPlace PlaceByScreenWidth(int32_t screenWidth, const DialogPlace (&table)[4]) {
    switch (screenWidth) {
        case 1600:
            return table[0];
        case 1280:
            return table[1];
        case 1024:
            return table[2];
        default:
            return table[3];
    }
}

int32_t DialogScreenWidth() {
    const Display* d = GetDisplay();
    return d ? d->GetScreenWidth() : 800;
}

// Copies the text into a string of its own and turns a null result into an empty one, so callers
// can use c_str() without a test.
std::string DialogString(int32_t id) {
    const char* text = GetString(id, nullptr, 0);
    return text ? text : "";
}

void PlayInterfaceClick() {
    // Without a sound system the click is skipped silently; otherwise it uses the sound volume
    // from the program options.
    if (SoundSystem* sound = GetSoundSystem())
        sound->PlaySoundFile("NewClick.wav", 0, 0, 64.0f, GetProgramOptions().options.soundVolume,
                             0);
}
