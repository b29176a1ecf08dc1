/*
 * Turns mouse events into a cursor shape and routes paint records to their painters. The front
 * end's screen callback passes mouse events to the cursor choice unless an online operation is
 * busy. That choice depends on the control under the pointer and on one held-button flag, which
 * outlives the single event. The paint callback handles two ids itself and looks up the rest among
 * the registered painters.
 */
#include "interface/screen_handlers.h"

#include "interface/campaign_map_links.h"
#include "interface/front_end_paint.h"
#include "interface/interface_system.h"
#include "interface/paint_handlers.h"
#include "interface/program_links.h"
#include "interface/windows/window_calls.h"
#include "messages/online_poll_link.h"

namespace {

constexpr int32_t CursorHover = 2;
constexpr int32_t CursorPressed = 3;
constexpr int32_t CursorNormal = 4;
constexpr int32_t CursorBusy = 5;

// Set by a press on a clickable control; a release anywhere clears it, whatever lies under the
// pointer then.
bool g_buttonHeld = false;

void SetCursor(InterfaceSystem& ui, int32_t cursor) {
    if (AreHoverCursorsEnabled()) ui.Graphics().SetMouseCursor(cursor);
}

void DrawTextPopupHighlight(InterfaceSystem& ui) {
    const TextPopupState& p = ui.TextPopup();
    if (p.highlighted < 0) return;
    const Colour colour{0, 200, 255};
    // Rows are 20 pixels high and counted from 0: with p.y at 100, row 2 is highlighted from 140
    // to 159.
    const int32_t y = p.y + p.highlighted * 20;
    ui.Graphics().BlendRect(p.x, y, p.width, 20, colour, 10);
    ui.Graphics().DrawRectOutline(p.x, y, p.width, 20, colour);
}

}  // namespace

bool IsInterfaceButtonHeld() {
    return g_buttonHeld;
}

void ReleaseInterfaceButtonHeld() {
    g_buttonHeld = false;
}

bool UpdateCursorForMouseEvent(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !event) return true;
    InterfaceWindow* w = nullptr;
    const ControlInstance* c = ui->FindControlAtPoint(event->x, event->y, &w);
    // The range test relies on the kind numbers: 0 to 3 can be clicked, while labels, gauges,
    // shapes and pictures (4 to 7) cannot.
    const bool clickable =
        c && w && c->Kind() >= kind::Button && c->Kind() <= kind::List && c->reacts != 0;
    switch (event->code) {
        case ev::Tick:
        case ev::Move:
            // The held flag is tested first, so dragging off the control keeps the pressed cursor.
            SetCursor(*ui, g_buttonHeld ? CursorPressed : clickable ? CursorHover : CursorNormal);
            break;
        case ev::LeftDown:
        case ev::RightDown:
            if (clickable) {
                SetCursor(*ui, CursorPressed);
                g_buttonHeld = true;
            } else {
                SetCursor(*ui, CursorNormal);
            }
            break;
        case ev::LeftUp:
        case ev::RightUp:
            g_buttonHeld = false;
            SetCursor(*ui, CursorNormal);
            break;
        default:
            break;
    }
    return true;
}

int32_t FrontEndScreenHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !event) return 0;
    if (IsOnlineBusy()) {
        // Set directly rather than through SetCursor, so the busy cursor appears even while hover
        // cursors are disabled.
        ui->Graphics().SetMouseCursor(CursorBusy);
        return 0;
    }
    // Relies on Tick to RightUp being the consecutive codes 9 to 14.
    if (event->code >= ev::Tick && event->code <= ev::RightUp) UpdateCursorForMouseEvent(event);
    return 0;
}

int32_t InterfacePaintHook(const int32_t* record) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !record || ui->Graphics().IsSuspended()) return 0;
    switch (record[0]) {
        case TextPopupHighlightPaint:
            DrawTextPopupHighlight(*ui);
            break;
        case CreditsPaintId:
            if (GetFrontEndPaint().drawCredits) GetFrontEndPaint().drawCredits();
            break;
        default:
            // The other paint ids belong to the game's screens and dialogs, which register their
            // painters at start-up; an id nobody registered (the online and campaign screens'
            // until they exist) draws nothing.
            if (const PaintHandler paint = FindPaintHandler(record[0])) paint(record);
            break;
    }
    return 0;
}
