// Input dispatch: window messages become interface events for the screen and window callbacks.
#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "interface/interface_system.h"
#include "platform/window/window.h"

namespace w32 = tess::window;

namespace {

// Accepts null, as do the two tests below, so the result of a control search can be passed without
// a check.
bool IsButton(const ControlInstance* c) {
    return c && c->Kind() == kind::Button;
}
bool Enabled(const ControlInstance* c) {
    return c && c->reacts != 0;
}
bool IsHotArea(const ControlInstance* c) {
    return IsButton(c) && c->Style() == style::HotArea;
}

// The number of a numeric entry's text: an optional minus and digits; 0 without digits. Entries
// hold at most 255 characters, so the value is kept within 32 bits.
int64_t EntryNumber(const std::string& text) {
    // Reading stops at the first character that is no digit: "-12a" gives -12 and "-" gives 0. The
    // limit is applied after every digit, so the product stays far below the 64-bit range however
    // long the text is.
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    int64_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        n = std::min<int64_t>(n * 10 + (text[i++] - '0'), INT32_MAX);
    }
    return negative ? -n : n;
}

}  // namespace

// Translates a virtual key and its modifiers into the interface's own key code. Plain letters and
// digits give NoKeyCode on purpose: they arrive as character messages, which know the keyboard
// layout, and KeyMessage handles them there.
int32_t KeyCodeForVirtualKey(uint32_t vk, uint32_t modifiers) {
    const bool shift = (modifiers & RawShift) != 0;
    const bool ctrl = (modifiers & RawCtrl) != 0;
    const bool alt = (modifiers & RawAlt) != 0;
    // Enter and Tab must come before the test for codes below 32, which would return them without
    // their modifiers. Ctrl outranks Shift for Enter, while Tab has a code for both together.
    if (vk == w32::VK_RETURN) return ctrl ? key::CtrlEnter : shift ? key::ShiftEnter : key::Enter;
    if (vk == w32::VK_TAB) {
        if (ctrl) return shift ? key::CtrlShiftTab : key::CtrlTab;
        return shift ? key::ShiftTab : key::Tab;
    }
    // Control keys such as Backspace (8) and Escape (27) keep their number, and so do Shift, Ctrl,
    // Alt and Caps Lock, which HandleEntryKey has to recognise.
    if (vk < 32) return static_cast<int32_t>(vk);
    switch (vk) {
        case w32::VK_UP:
            return key::Up;
        case w32::VK_DOWN:
            return key::Down;
        case w32::VK_LEFT:
            return key::Left;
        case w32::VK_RIGHT:
            return key::Right;
        case w32::VK_PRIOR:
            return key::PageUp;
        case w32::VK_NEXT:
            return key::PageDown;
        case w32::VK_INSERT:
            return key::Insert;
        case w32::VK_DELETE:
            return key::Delete;
        case w32::VK_HOME:
            return key::Home;
        case w32::VK_END:
            return key::End;
        default:
            break;
    }
    if (vk >= w32::VK_F1 && vk < w32::VK_F1 + 12)
        return key::F1 + static_cast<int32_t>(vk - w32::VK_F1);
    if (vk >= w32::VK_NUMPAD0 && vk <= w32::VK_NUMPAD0 + 9)
        return key::Keypad0 + static_cast<int32_t>(vk - w32::VK_NUMPAD0);
    // For C (67), Ctrl gives 3, Alt gives 467 and both together give 403. Shift makes no
    // difference here.
    if (vk >= 'A' && vk <= 'Z') {
        const int32_t letter = static_cast<int32_t>(vk);
        if (ctrl && alt) return letter - 64 + 400;
        if (ctrl) return letter - 64;
        if (alt) return letter + 400;
        return NoKeyCode;
    }
    if (vk >= '0' && vk <= '9') {
        const int32_t digit = static_cast<int32_t>(vk - '0');
        if (ctrl && alt) return key::CtrlAltDigit0 + digit;
        if (ctrl) return key::CtrlDigit0 + digit;
        if (alt) return key::AltDigit0 + digit;
    }
    return NoKeyCode;
}

// --- events ------------------------------------------------------------------------------------

uint32_t InterfaceSystem::EventFlags(uint32_t button) const {
    // Combines the mouse button bit given by the caller with the modifiers of the latest message;
    // 0 means no button is involved.
    uint32_t f = button;
    if (modifiers_ & RawCtrl) f |= EventCtrl;
    if (modifiers_ & RawShift) f |= EventShift;
    if (modifiers_ & RawAlt) f |= EventAlt;
    return f;
}

void InterfaceSystem::SendScreen(uint32_t code, int32_t x, int32_t y, uint32_t flags,
                                 int32_t controlId) {
    // The screen has no origin of its own, so relative and absolute positions are the same. For
    // key events the caller passes the key code as controlId.
    if (!screenCallback_) return;
    InterfaceEvent e;
    e.code = code;
    e.controlId = controlId;
    e.x = e.relativeX = x;
    e.y = e.relativeY = y;
    e.flags = flags;
    e.time = graphics_->NowMs();
    // A callback may replace the screen: call a copy.
    InterfaceCallback callback = screenCallback_;
    callback(&e);
}

void InterfaceSystem::SendWindow(InterfaceWindow* w, uint32_t code, int32_t controlId,
                                 int32_t instance, int32_t x, int32_t y, int32_t relX, int32_t relY,
                                 uint32_t flags, int32_t value) {
    if (!w || !w->callback) return;
    InterfaceEvent e{code, controlId, instance, x, y, relX, relY, flags, graphics_->NowMs(), value};
    // The callback may close (and so reset) its own window: call a copy.
    WindowCallback callback = w->callback;
    callback(&e);
}

void InterfaceSystem::SendControl(InterfaceWindow* w, ControlInstance* c, uint32_t code, int32_t x,
                                  int32_t y, uint32_t flags, int32_t value, bool plain) {
    // With plain set, the relative position repeats the absolute one. Otherwise it counts from the
    // control's corner: a window at 100, a control at 20 and a pointer at 130 give 10.
    if (!w || !c) return;
    const int32_t rx = plain ? x : x - (w->x + c->x);
    const int32_t ry = plain ? y : y - (w->y + c->y);
    SendWindow(w, code, c->controlId, c->instance, x, y, rx, ry, flags, value);
}

// Only forgets the control and does not touch its look; callers set the state themselves, before
// or after.
void InterfaceSystem::ClearPressed() {
    pointer_.pressed = nullptr;
    pointer_.pressedWindow = nullptr;
}
void InterfaceSystem::ClearHover() {
    pointer_.hover = nullptr;
    pointer_.hoverWindow = nullptr;
}

// Event 18 with ids -1 to the hovered control's window; the hover is cleared.
void InterfaceSystem::EndHover(int32_t x, int32_t y, bool relative) {
    InterfaceWindow* w = pointer_.hoverWindow;
    ControlInstance* c = pointer_.hover;
    // Cleared before the callback runs, so that a callback which opens or closes windows finds no
    // old hover; the two pointers were saved for the event.
    ClearHover();
    if (!w || !c) return;
    const int32_t rx = relative ? x - (w->x + c->x) : x;
    const int32_t ry = relative ? y - (w->y + c->y) : y;
    SendWindow(w, ev::Hover, -1, -1, x, y, rx, ry, EventFlags(0), 0);
}

// --- control search ----------------------------------------------------------------------------

ControlInstance* InterfaceSystem::FindControlAtPoint(int32_t x, int32_t y,
                                                     InterfaceWindow** window) {
    ControlInstance* best = nullptr;
    InterfaceWindow* bestWindow = nullptr;
    // Starts at -1, so a control whose window and own depth add up to less than 0 cannot be hit.
    int64_t bestDepth = -1;
    // Goes from the window opened last to the first. Only a greater depth replaces the find, so at
    // equal depth the later window wins, and within a window the earlier control.
    for (int k = openCount_ - 1; k >= 0; --k) {
        InterfaceWindow* w = open_[static_cast<size_t>(k)];
        if (w->shown) {
            for (ControlInstance& c : w->controls) {
                if (!c.shown || c.state == state::Unreachable || !c.def) continue;
                const int32_t cx = w->x + c.x, cy = w->y + c.y;
                // The right and lower edges are outside: a control 10 wide at 100 covers 100 to
                // 109.
                if (x < cx || y < cy || x >= cx + c.def->width || y >= cy + c.def->height) continue;
                const int64_t depth = static_cast<int64_t>(w->depth) + c.depth;
                if (depth > bestDepth) {
                    bestDepth = depth;
                    best = &c;
                    bestWindow = w;
                }
            }
        }
        // A modal window ends the search even when it is hidden, so the windows opened before it
        // get no pointer input.
        if (modal_[static_cast<size_t>(k)]) break;
    }
    if (window) *window = bestWindow;
    return best;
}

int32_t InterfaceSystem::ListRowAt(const ControlInstance& list, int32_t relY) const {
    // The scroll position counts in pixels: scrolled by 30 and touched at 25, rows of 20 give 55 /
    // 20 = row 2. The result may lie past the last row, so callers compare it with RowCount.
    const int32_t h = list.def->RowHeight();
    return h > 0 ? (list.placement + relY) / h : -1;
}

// --- presses and releases ----------------------------------------------------------------------

bool InterfaceSystem::InterfaceLeftButtonDown(int32_t x, int32_t y, uint32_t) {
    InterfaceWindow* w = nullptr;
    // The search runs before the screen hears of the press, because the event goes to what lay
    // under the pointer at that moment. The window is therefore tested again after the callback.
    ControlInstance* c = FindControlAtPoint(x, y, &w);
    SendScreen(ev::LeftDown, x, y, EventFlags(EventLeft));
    if (c && !Alive(w)) c = nullptr;  // the screen callback closed the window
    if (!c) {
        SendScreen(ev::Press, x, y, EventFlags(EventLeft));
        // Remembered until the button is released. Meanwhile moves and timer ticks go to the
        // screen as HeldMove and HeldTick, and the release adds a Click.
        pointer_.backdropPressed = 1;
        return false;
    }
    if (IsButton(c)) {
        // A disabled button swallows the press: the screen got LeftDown, but neither a Press nor
        // the backdrop flag follows.
        if (!Enabled(c)) return false;
        // The button hovered or pressed before gets its normal look back first, since the pointers
        // to it are about to be replaced.
        if (pointer_.hover && pointer_.hover != c) SetStateOf(*pointer_.hover, state::Normal);
        if (pointer_.pressed && pointer_.pressed != c) SetStateOf(*pointer_.pressed, state::Normal);
        SetStateOf(*c, state::Pressed);
        // Recorded before the Press event, so that the callback already sees the new state and may
        // close the window without anything being written afterwards.
        pointer_.pressed = pointer_.hover = c;
        pointer_.pressedWindow = pointer_.hoverWindow = w;
        SendControl(w, c, ev::Press, x, y, EventFlags(EventLeft), 0, false);
        return false;
    }
    if (c->Kind() == kind::ScrollBar && c->state != state::Disabled) {
        const int32_t part = ScrollBarPartAtPoint(*c, x - (w->x + c->x), y - (w->y + c->y));
        const ControlDefinition& d = *c->def;
        // Stays -1 when the part has nowhere to go, such as the decrease arrow at the minimum. The
        // bar is then not captured and nothing repeats.
        int32_t look = -1;
        if (part == 0 && c->value > d.ScrollMin()) look = state::DecreaseHeld;
        if (part == 1 && c->value > d.ScrollMin()) look = state::TrackBeforeHeld;
        if (part == 2) {
            look = state::ThumbHeld;
            // A drag is measured from this point and value, not from the last move, so rounding
            // does not add up while the thumb travels.
            pointer_.dragStartX = x;
            pointer_.dragStartY = y;
            pointer_.dragStartValue = c->value;
        }
        if (part == 3 && c->value < d.ScrollMax()) look = state::TrackAfterHeld;
        if (part == 4 && c->value < d.ScrollMax()) look = state::IncreaseHeld;
        if (look >= 0) {
            PutLook(*c, look);
            // Part 2 makes InterfaceMouseMove drag the thumb; the other parts make InterfaceTimer
            // step the value. The press itself changes no value, so the first step comes with a
            // timer tick.
            pointer_.repeatKind = part;
            pointer_.captured = c;
            pointer_.capturedWindow = w;
        }
        return false;
    }
    // A click into the entry that already has the focus changes nothing, so its saved text and
    // selection stay as they are.
    if (c->Kind() == kind::TextEntry && c->state != state::Disabled && c != focusedEntry_) {
        if (focusedEntry_) {
            focusedEntry_->state = state::Normal;
            Redraw(*focusedEntry_);
        }
        // A click saves what the entry shows, so that Escape returns to it, and selects it as
        // the keys that move the focus do: typing replaces a remembered text instead of being
        // added to it.
        TakeFocus(*w, *c, c->buffer);
        c->selected = c->buffer.empty() ? 0 : 1;
        Redraw(*c);
        return false;
    }
    if (c->Kind() == kind::List && c->state != state::Disabled) {
        const int32_t row = ListRowAt(*c, y - (w->y + c->y));
        // Only a change of row is reported. A click on the chosen row or below the last one sends
        // no event.
        if (row != c->value && row >= 0 && row < c->RowCount()) {
            c->value = row;
            Redraw(*c);
            SendControl(w, c, ev::ListSelect, x, y, EventFlags(EventLeft), 0, false);
        }
    }
    return false;
}

bool InterfaceSystem::InterfaceLeftButtonUp(int32_t x, int32_t y, uint32_t) {
    InterfaceWindow* w = nullptr;
    // The control found here is dropped after any callback that closed its window. Each of the
    // events below can do that, so the test has to be repeated before c is used again.
    ControlInstance* c = FindControlAtPoint(x, y, &w);
    SendScreen(ev::LeftUp, x, y, EventFlags(EventLeft));
    if (c && !Alive(w)) c = nullptr;
    if (c) SendWindow(w, ev::LeftUp, 0, 0, x, y, x, y, EventFlags(EventLeft), 0);
    if (c && !Alive(w)) c = nullptr;
    if (pointer_.hover) EndHover(x, y, false);
    if (c && !Alive(w)) c = nullptr;
    if (ControlInstance* bar = pointer_.captured) {
        if (bar->state != state::Disabled) {
            const ControlDefinition& d = *bar->def;
            // The held look ends with the button, and the value picks the resting one. The maximum
            // is tested first, so a bar whose range is a single value shows AtMaximum.
            PutLook(*bar, bar->value >= d.ScrollMax()   ? state::AtMaximum
                          : bar->value <= d.ScrollMin() ? state::AtMinimum
                                                        : state::Normal);
        }
        pointer_.captured = nullptr;
        pointer_.capturedWindow = nullptr;
        pointer_.repeatKind = -1;
    }
    const bool backdrop = pointer_.backdropPressed != 0;
    // Cleared before the Click, so that a press state set by the callback is not wiped out
    // afterwards.
    pointer_.backdropPressed = 0;
    if (backdrop) SendScreen(ev::Click, x, y, EventFlags(EventLeft));
    if (c && !Alive(w)) c = nullptr;
    // A hot area gets its Click wherever the button is released, even far outside it. The press is
    // forgotten first, so the button branch below cannot send a second Click for it.
    if (IsHotArea(pointer_.pressed)) {
        ControlInstance* area = pointer_.pressed;
        InterfaceWindow* areaWindow = pointer_.pressedWindow;
        ClearPressed();
        ClearHover();
        SetStateOf(*area, state::Normal);
        SendControl(areaWindow, area, ev::Click, x, y, EventFlags(EventLeft), 0, true);
        if (c && !Alive(w)) c = nullptr;
    }
    if (IsButton(c)) {
        // An ordinary button clicks only when it is released over itself; released elsewhere, it
        // falls back to its normal look without an event.
        if (c == pointer_.pressed) {
            int32_t code = ev::Click;
            int32_t value = 0;
            int32_t id = c->controlId;
            if (c->Style() == style::CheckBox) {
                // The box changes before the event goes out, so the callback receives the new
                // value.
                c->value = c->value == 0 ? 1 : 0;
                Redraw(*c);
                code = ev::CheckClick;
                value = c->value;
            } else if (c->Style() == style::OptionButton) {
                // Clears the chosen button of the same group in this window. The loop stops at the
                // first one, which relies on a group having no more than one chosen.
                for (ControlInstance& o : w->controls) {
                    if (&o != c && IsButton(&o) && o.Style() == style::OptionButton &&
                        o.optionGroup == c->optionGroup && o.value == 1) {
                        o.value = 0;
                        Redraw(o);
                        break;
                    }
                }
                c->value = 1;
                Redraw(*c);
                code = ev::OptionClick;
                // Option buttons report their group as the id and their own instance as the value,
                // so one handler can serve the whole group.
                value = c->instance;
                id = c->optionGroup;
            }
            // Look and press are settled before the callback, which may close the window and with
            // it the control.
            SetStateOf(*c, state::Hover);
            ClearPressed();
            SendWindow(w, code, id, c->instance, x, y, x - (w->x + c->x), y - (w->y + c->y),
                       EventFlags(EventLeft), value);
            if (!Alive(w)) c = nullptr;
        } else if (pointer_.pressed) {
            SetStateOf(*pointer_.pressed, state::Normal);
            ClearPressed();
        }
    } else if (c && pointer_.pressed) {
        SetStateOf(*pointer_.pressed, state::Normal);
        ClearPressed();
    }
    if (c) {
        // Runs a move at the same point, so that the control now under the pointer gets its hover
        // without waiting for the mouse to move.
        InterfaceMouseMove(x, y, modifiers_);
    } else {
        // Nothing usable lies under the pointer, or a callback closed its window; a press still
        // held ends without a Click.
        if (pointer_.pressed) SetStateOf(*pointer_.pressed, state::Normal);
        ClearPressed();
        ClearHover();
    }
    return false;
}

bool InterfaceSystem::InterfaceLeftDoubleClick(int32_t x, int32_t y, uint32_t) {
    InterfaceWindow* w = nullptr;
    ControlInstance* c = FindControlAtPoint(x, y, &w);
    if (!c) {
        SendScreen(ev::DoubleClick, x, y, EventFlags(EventLeft));
        return false;
    }
    if (c->Kind() == kind::List && c->state != state::Disabled) {
        // The row is chosen without a ListSelect event; ListActivate alone tells the window, which
        // finds the row in the control's value.
        const int32_t row = ListRowAt(*c, y - (w->y + c->y));
        if (row >= 0 && row < c->RowCount() && row != c->value) {
            c->value = row;
            Redraw(*c);
        }
        SendControl(w, c, ev::ListActivate, x, y, EventFlags(EventLeft), 0, false);
    }
    return false;
}

bool InterfaceSystem::InterfaceRightButtonDown(int32_t x, int32_t y, uint32_t) {
    InterfaceWindow* w = nullptr;
    ControlInstance* c = FindControlAtPoint(x, y, &w);
    SendScreen(ev::RightDown, x, y, EventFlags(EventRight));
    if (c && !Alive(w)) c = nullptr;
    // Ends a press that is still held when the right button goes down. EndHover can run a callback
    // that changes the press, so the look is reset only if the same control is still pressed.
    auto releasePressed = [&]() {
        if (!pointer_.pressed) return;
        ControlInstance* pressed = pointer_.pressed;
        if (pointer_.hover) EndHover(x, y, false);
        if (pointer_.pressed == pressed) SetStateOf(*pressed, state::Normal);
        ClearPressed();
        ClearHover();
    };
    if (IsButton(c)) {
        releasePressed();
        // The hover event sent by releasePressed may have closed the window; w and c must not be
        // used then.
        if (c && !Alive(w)) return false;
        if (Enabled(c) && w->callback) {
            SendControl(w, c, ev::RightDown, x, y, EventFlags(EventRight), 0, false);
            // Tested between the two events, as the RightDown callback may close the window that
            // the Press would go to.
            if (!Alive(w)) return false;
            // Only the pointers are set: the right button does not give the button its pressed
            // look. InterfaceRightButtonUp uses them to send the Click.
            pointer_.pressed = pointer_.hover = c;
            pointer_.pressedWindow = pointer_.hoverWindow = w;
            SendControl(w, c, ev::Press, x, y, EventFlags(EventRight), 0, false);
        }
        return false;
    }
    if (c && c->Kind() == kind::List && c->state != state::Disabled) {
        releasePressed();
        if (pointer_.backdropPressed) SendScreen(ev::Click, x, y, EventFlags(EventRight));
        // Right-clicking a list activates the row already chosen; the row under the pointer is not
        // looked up.
        if (Alive(w)) SendControl(w, c, ev::ListActivate, x, y, EventFlags(EventRight), 0, false);
        return false;
    }
    // Other controls take no right click and also keep it from reaching the backdrop.
    if (c) return false;
    releasePressed();
    SendScreen(ev::Press, x, y, EventFlags(EventRight));
    pointer_.backdropPressed = 1;
    return false;
}

bool InterfaceSystem::InterfaceRightButtonUp(int32_t x, int32_t y, uint32_t) {
    const bool backdrop = pointer_.backdropPressed != 0;
    // Taken and cleared before any callback, so the Click belongs to the press that began on the
    // backdrop.
    pointer_.backdropPressed = 0;
    SendScreen(ev::RightUp, x, y, EventFlags(EventRight));
    if (backdrop) SendScreen(ev::Click, x, y, EventFlags(EventRight));
    // No search is done: the control pressed before gets the Click wherever the pointer is now.
    // The press is forgotten before the event, because the callback may close the window.
    if (ControlInstance* c = pointer_.pressed) {
        InterfaceWindow* w = pointer_.pressedWindow;
        ClearPressed();
        ClearHover();
        SetStateOf(*c, state::Normal);
        SendControl(w, c, ev::Click, x, y, EventFlags(EventRight), 0, true);
    }
    return false;
}

bool InterfaceSystem::InterfaceRightDoubleClick(int32_t, int32_t, uint32_t) {
    // InterfaceInput has already handled the second press through InterfaceRightButtonDown, so
    // nothing is left to do.
    return false;
}

// --- moves -------------------------------------------------------------------------------------

bool InterfaceSystem::InterfaceMouseMove(int32_t x, int32_t y, uint32_t) {
    // Thumb drag.
    if (ControlInstance* bar = pointer_.captured; bar && pointer_.repeatKind == 2) {
        const ControlDefinition& d = *bar->def;
        const bool vertical = d.subKind != style::Horizontal;
        const int32_t length = vertical ? d.height : d.width;
        const int32_t breadth = vertical ? d.width : d.height;
        // The thumb's way is the length less three breadths. A bar 200 long and 20 wide leaves
        // 140, and one no longer than three breadths cannot be dragged.
        const int32_t track = length - 3 * breadth;
        const int64_t moved = vertical ? y - pointer_.dragStartY : x - pointer_.dragStartX;
        if (track > 0) {
            // With a way of 140 and a range of 0 to 99, moving 70 pixels adds 100 * 70 / 140 = 50
            // to the starting value. The product is formed in 64 bits, so wide ranges do not
            // overflow.
            int64_t v = (static_cast<int64_t>(d.ScrollMax()) - d.ScrollMin() + 1) * moved / track +
                        pointer_.dragStartValue;
            // The upper limit is raised to the lower one if the range is reversed, since
            // std::clamp requires limits in order.
            v = std::clamp<int64_t>(v, d.ScrollMin(), std::max(d.ScrollMin(), d.ScrollMax()));
            if (v != bar->value) {
                bar->value = static_cast<int32_t>(v);
                Redraw(*bar);
                InterfaceWindow* bw = pointer_.capturedWindow;
                SendControl(bw, bar, ev::ScrollValue, x, y, EventFlags(0), bar->value, false);
                // The partner follows only if the callback left the window open, because the bar
                // belongs to it.
                if (Alive(bw)) PassScrollValueToPartner(*bar);
            }
        }
    }
    InterfaceWindow* w = nullptr;
    ControlInstance* c = FindControlAtPoint(x, y, &w);
    const uint32_t flags = EventFlags(0);
    if (!c) {
        // A captured scroll bar keeps the drag or the repeat going while the pointer is off all
        // controls.
        if (pointer_.captured) return false;
        if (pointer_.pressed) {
            // Sliding off a pressed button shows it released but keeps the press, so coming back
            // presses it again.
            SetStateOf(*pointer_.pressed, state::Hover);
        } else if (ControlInstance* h = pointer_.hover) {
            if (Enabled(h)) SetStateOf(*h, state::Normal);
            EndHover(x, y, true);
        }
        // While the backdrop is held the screen gets HeldMove in place of Move, and the windows
        // get nothing.
        if (pointer_.backdropPressed) {
            SendScreen(ev::HeldMove, x, y, flags);
            return false;
        }
        if (screenOpen_ && screenDefinition_ && screenDefinition_->moveEvents)
            SendScreen(ev::Move, x, y, flags);
        return false;
    }
    // A held scroll bar, or a press held on another control, keeps everything as it is.
    if (pointer_.captured || (pointer_.pressed && pointer_.pressed != c)) return false;
    if (IsButton(c) && Enabled(c)) {
        if (c == pointer_.pressed) {
            // A button switched off while it was held loses its press, so releasing the mouse will
            // not click it.
            if (c->state == state::Disabled || c->state == state::Unreachable) {
                ClearPressed();
                ClearHover();
            } else {
                SetStateOf(*c, state::Pressed);
            }
        } else if (ControlInstance* h = pointer_.hover) {
            if (h->state == state::Disabled || h->state == state::Unreachable) {
                EndHover(x, y, true);
            } else if (h == c) {
                SetStateOf(*c, state::Hover);
            } else {
                // Going straight from one button to another sends only the Hover of the new one;
                // the event with ids -1 is for leaving the buttons.
                if (Enabled(h)) SetStateOf(*h, state::Normal);
                SetStateOf(*c, state::Hover);
                pointer_.hover = c;
                pointer_.hoverWindow = w;
                SendControl(w, c, ev::Hover, x, y, flags, 0, false);
            }
        } else if (!pointer_.backdropPressed) {
            SetStateOf(*c, state::Hover);
            pointer_.hover = c;
            pointer_.hoverWindow = w;
            SendControl(w, c, ev::Hover, x, y, flags, 0, false);
        }
    } else if (IsButton(c)) {
        // After the test above, a press still held here can only be on this same button, which has
        // stopped reacting in the meantime.
        if (pointer_.pressed) {
            SetStateOf(*pointer_.pressed, state::Hover);
        } else if (c != pointer_.hover) {
            if (ControlInstance* h = pointer_.hover) {
                if (Enabled(h)) SetStateOf(*h, state::Normal);
                EndHover(x, y, false);
            }
            // Ending the old hover may have closed this window through its callback.
            if (Alive(w)) {
                pointer_.hover = c;
                pointer_.hoverWindow = w;
                // A disabled button becomes the hover without changing its look, so the event is
                // sent once on entering and not on every move.
                SendControl(w, c, ev::HoverDisabled, x, y, flags, 0, true);
            }
        }
    } else {
        // Controls that are not buttons take no hover; they only end the one before.
        if (pointer_.pressed) {
            SetStateOf(*pointer_.pressed, state::Hover);
        } else if (ControlInstance* h = pointer_.hover) {
            if (Enabled(h)) SetStateOf(*h, state::Normal);
            EndHover(x, y, false);
        }
    }
    if (IsHotArea(pointer_.pressed)) {
        SendControl(pointer_.pressedWindow, pointer_.pressed, ev::HeldMove, x, y, flags, 0, false);
    } else if (pointer_.backdropPressed) {
        SendScreen(ev::HeldMove, x, y, flags);
    }
    if (screenOpen_ && screenDefinition_ && screenDefinition_->moveEvents)
        SendScreen(ev::Move, x, y, flags);
    // The windows in opening order; one closed by an earlier callback is skipped.
    std::array<InterfaceWindow*, MaxOpenWindows> order = open_;
    // Count and order are taken before the first callback, so windows opened during the round do
    // not receive this move.
    const int count = openCount_;
    for (int k = 0; k < count; ++k) {
        InterfaceWindow* ow = order[static_cast<size_t>(k)];
        if (Alive(ow) && ow->moveEvents) SendWindow(ow, ev::Move, 0, 0, x, y, x, y, flags, 0);
    }
    return false;
}

// --- wheel -------------------------------------------------------------------------------------

void InterfaceSystem::StepScrollBar(InterfaceWindow* w, ControlInstance& bar, bool forward,
                                    int32_t x, int32_t y) {
    const ControlDefinition& d = *bar.def;
    // A bar tied to a partner moves by 15 per notch, any other by 1.
    const int32_t step = bar.partner ? 15 : 1;
    // Computed in 64 bits and cut at the end of the range: a value of 5 with a step of 15 and a
    // minimum of 0 ends at 0.
    int64_t v = bar.value;
    if (forward)
        v = std::max<int64_t>(d.ScrollMin(), v - step);
    else
        v = std::min<int64_t>(d.ScrollMax(), v + step);
    bar.value = static_cast<int32_t>(v);
    Redraw(bar);
    // The look follows the value at once, so the pointer stays free.
    SetScrollLook(bar, state::Normal);
    // No event is sent from here; InterfaceMouseWheel decides whether the window is told.
    PassScrollValueToPartner(bar);
    (void)w;
    (void)x;
    (void)y;
}

bool InterfaceSystem::InterfaceMouseWheel(int32_t x, int32_t y, int32_t delta) {
    const bool forward = delta > 0;
    int32_t px = 0, py = 0;
    // The search uses the position of the message, while the events report where the pointer is
    // now.
    graphics_->PointerPosition(px, py);
    InterfaceWindow* w = nullptr;
    ControlInstance* c = FindControlAtPoint(x, y, &w);
    if (!c) {
        SendScreen(forward ? ev::WheelForward : ev::WheelBackward, px, py, 0);
        return false;
    }
    auto atEnd = [&](const ControlInstance& bar) {
        return forward ? bar.value <= bar.def->ScrollMin() : bar.value >= bar.def->ScrollMax();
    };
    if (c->Kind() == kind::ScrollBar && c->state != state::Disabled) {
        // Returning true marks the message as handled, so a bar at its end does not pass the wheel
        // on to the default procedure.
        if (atEnd(*c)) return true;
        StepScrollBar(w, *c, forward, px, py);
        // The value field is 0 here, whereas a drag sends the new value; the bar itself already
        // holds it.
        SendWindow(w, ev::ScrollValue, c->controlId, c->instance, px, py, px, py, 0, 0);
        return false;
    }
    if (c->Kind() == kind::List && c->state != state::Disabled) {
        // The wheel over a list turns its scroll bar, which passes the new position back to the
        // list. The window gets no ScrollValue event in this case.
        ControlInstance* bar = c->partner;
        if (!bar || bar->Kind() != kind::ScrollBar) return false;
        if (bar->state == state::Disabled || bar->state == state::Unreachable) return true;
        if (atEnd(*bar)) return true;
        StepScrollBar(w, *bar, forward, px, py);
        return false;
    }
    SendWindow(w, forward ? ev::WheelForward : ev::WheelBackward, c->controlId, c->instance, px, py,
               px, py, 0, 0);
    return false;
}

// --- keyboard ----------------------------------------------------------------------------------

void InterfaceSystem::RefreshModifiers() {
    // The order has to match the slots of keyHeld_ and keyPressed_ that KeyMessage fills: Shift,
    // Ctrl, Alt.
    constexpr uint32_t bits[3] = {RawShift, RawCtrl, RawAlt};
    for (size_t k = 0; k < 3; ++k) {
        // A press noted in keyPressed_ counts for one refresh even if the key is no longer held,
        // and is then used up.
        const bool held = keyHeld_[k] || keyPressed_[k];
        keyPressed_[k] = 0;
        if (held)
            modifiers_ |= bits[k];
        else
            modifiers_ &= ~bits[k];
    }
}

void InterfaceSystem::SetModifiersFromMouse(uint64_t keyState) {
    modifiers_ = static_cast<uint32_t>(keyState & 0x1F);
    // Mouse messages carry Shift and Ctrl but not Alt, so Alt comes from the last key message.
    if (keyHeld_[2]) modifiers_ |= RawAlt;
}

void InterfaceSystem::KeyMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
    // Windows reports keys pressed with Alt as system key messages, so both forms have to be
    // taken.
    const bool down = message == w32::WM_KEYDOWN || message == w32::WM_SYSKEYDOWN;
    const bool up = message == w32::WM_KEYUP || message == w32::WM_SYSKEYUP;
    if (down || up) {
        const auto vk = static_cast<uint32_t>(wParam);
        // The state of the three modifier keys as the key messages report them: Shift and Ctrl
        // by their own messages, Alt also by the context bit every key message carries.
        const int slot = vk == w32::VK_SHIFT     ? 0
                         : vk == w32::VK_CONTROL ? 1
                         : vk == w32::VK_MENU    ? 2
                                                 : -1;
        if (slot >= 0) {
            keyHeld_[static_cast<size_t>(slot)] = down ? 1 : 0;
            if (down) keyPressed_[static_cast<size_t>(slot)] = 1;
        } else {
            keyHeld_[2] = ((static_cast<uint64_t>(lParam) >> 29) & 1) != 0 ? 1 : 0;
        }
        RefreshModifiers();
        // A release only updates the modifiers; key events are sent for presses alone.
        if (up) return;
        if (firstKeyPending_) {
            firstKeyPending_ = 0;
            // The refresh above has used up the noted presses, so this one leaves only the keys
            // that are really held.
            RefreshModifiers();
        }
        const int32_t code = KeyCodeForVirtualKey(vk, modifiers_);
        // Codes from 32 to 255 are left to the character message that follows; handling them here
        // as well would type them twice.
        if (code == NoKeyCode || (code >= 32 && code <= 255)) return;
        InterfaceKeyDown(code, modifiers_);
        return;
    }
    // Characters.
    const auto ch = static_cast<int32_t>(wParam & 0xFF);
    // Space is let through before the modifier tests, so it arrives with Ctrl or Alt held too.
    if (ch == key::Space) {
        InterfaceKeyDown(key::Space, modifiers_);
        return;
    }
    RefreshModifiers();
    const bool alt = (modifiers_ & RawAlt) != 0, ctrl = (modifiers_ & RawCtrl) != 0,
               shift = (modifiers_ & RawShift) != 0;
    const int held = int(alt) + int(ctrl) + int(shift);
    // A character typed with only Ctrl or only Alt is dropped, because the key message has already
    // delivered that combination. Two modifiers pass, since many keyboards type symbols such as @
    // with Ctrl and Alt together.
    if ((alt || ctrl) && held <= 1) return;
    // Enter, Tab, Backspace and the like also produce characters below 32, but they were handled
    // as key presses.
    if (ch < 32) return;
    InterfaceKeyDown(ch, modifiers_);
}

bool InterfaceSystem::InterfaceKeyDown(int32_t code, uint32_t) {
    // Keys are offered in a fixed order: a focused entry takes them all, then scroll bars, then
    // hot keys, and what is left goes to the screen and the windows as Key events.
    if (focusedEntry_ && focusedWindow_) {
        HandleEntryKey(*focusedWindow_, *focusedEntry_, code);
        return false;
    }
    if (HandleScrollBarKeys(code)) return false;
    // Space is kept from acting as a hot key and goes on to the Key events.
    if (code != key::Space && HandleHotKeys(code)) return false;
    int32_t x = 0, y = 0;
    graphics_->PointerPosition(x, y);
    const uint32_t flags = EventFlags(0);
    std::array<InterfaceWindow*, MaxOpenWindows> order = open_;
    const int count = openCount_;
    if (screenOpen_ && screenDefinition_ && screenDefinition_->keyEvents)
        SendScreen(ev::Key, x, y, flags, code);
    for (int k = 0; k < count; ++k) {
        InterfaceWindow* w = order[static_cast<size_t>(k)];
        // The key code travels in the field for the control id.
        if (Alive(w) && w->keyEvents) SendWindow(w, ev::Key, code, 0, x, y, x, y, flags, 0);
    }
    return false;
}

bool InterfaceSystem::HandleScrollBarKeys(int32_t code) {
    bool taken = false;
    std::array<InterfaceWindow*, MaxOpenWindows> order = open_;
    const int count = openCount_;
    for (int k = 0; k < count; ++k) {
        InterfaceWindow* w = order[static_cast<size_t>(k)];
        if (!Alive(w)) continue;
        ControlInstance* bar = nullptr;
        // Only the first scroll bar of a window answers to keys; if its definition does not allow
        // them, the window is passed over.
        for (ControlInstance& c : w->controls)
            if (c.Kind() == kind::ScrollBar) {
                bar = &c;
                break;
            }
        if (!bar || !bar->def->ScrollKeys()) continue;
        const ControlDefinition& d = *bar->def;
        const bool vertical = d.subKind == style::Vertical;
        // A list's bar counts pixels: an arrow key moves it by one row, as a line of any other
        // bar is one step of its value.
        int32_t line = 1;
        if (bar->partner && bar->partner->Kind() == kind::List && bar->partner->def)
            line = std::max(1, bar->partner->def->RowHeight());
        int64_t v = bar->value;
        switch (code) {
            case key::Up:
                // An arrow across the bar's direction does not concern it: continue leaves the
                // switch and goes on to the next window.
                if (!vertical) continue;
                v -= line;
                break;
            case key::Down:
                if (!vertical) continue;
                v += line;
                break;
            case key::Left:
                if (vertical) continue;
                v -= line;
                break;
            case key::Right:
                if (vertical) continue;
                v += line;
                break;
            case key::PageUp:
                // The sign depends on the direction. With a step of 10 and a value of 50, Page Up
                // gives 40 on a vertical bar and 60 on a horizontal one; Page Down is the reverse.
                v += vertical ? -d.ScrollStep() : d.ScrollStep();
                break;
            case key::PageDown:
                v += vertical ? d.ScrollStep() : -d.ScrollStep();
                break;
            case key::Home:
                v = d.ScrollMin();
                break;
            case key::End:
                v = d.ScrollMax();
                break;
            default:
                continue;
        }
        v = std::clamp<int64_t>(v, d.ScrollMin(), std::max(d.ScrollMin(), d.ScrollMax()));
        bar->value = static_cast<int32_t>(v);
        Redraw(*bar);
        SetScrollLook(*bar, state::Normal);
        PassScrollValueToPartner(*bar);
        // Set even when the bar was already at its end, so the key does not go on to act as a hot
        // key.
        taken = true;
    }
    return taken;
}

bool InterfaceSystem::HandleHotKeys(int32_t code) {
    bool matched = false;
    int32_t x = 0, y = 0;
    graphics_->PointerPosition(x, y);
    std::array<InterfaceWindow*, MaxOpenWindows> order = open_;
    const int count = openCount_;
    for (int k = 0; k < count; ++k) {
        InterfaceWindow* w = order[static_cast<size_t>(k)];
        if (!Alive(w)) continue;
        for (ControlInstance& c : w->controls) {
            // A hot key of 0 means the button has none, so the code is compared only for the
            // others.
            if (!IsButton(&c) || c.def->hotKey == 0 || c.def->hotKey != code) continue;
            matched = true;
            // The event is sent with the left button's flag as a click would be, but without
            // modifiers, and the box's value is passed as it stands: nothing is switched here.
            if (c.Style() == style::CheckBox)
                SendWindow(w, ev::CheckClick, c.controlId, c.instance, x, y, x, y, EventLeft,
                           c.value);
            else if (c.Style() == style::OptionButton)
                SendWindow(w, ev::OptionClick, c.optionGroup, c.instance, x, y, x, y, EventLeft,
                           c.instance);
            else
                SendWindow(w, ev::Click, c.controlId, c.instance, x, y, x, y, EventLeft, 0);
            // One button per window answers, and the loop must end here in any case: the callback
            // may have closed the window whose controls it walks through. Other open windows still
            // get their turn.
            break;
        }
    }
    return matched;
}

bool InterfaceSystem::HandleEntryKey(InterfaceWindow& w, ControlInstance& entry, int32_t code) {
    // Held in an optional so that it can be given up before the callback at the end; the early
    // returns release it by leaving the function.
    std::optional<ScopedDisplayLock> lock(std::in_place, *graphics_);
    const ControlDefinition& d = *entry.def;
    if (d.readOnly) {
        entry.reacts = 0;
        return false;
    }
    std::string& text = entry.buffer;
    // The definition's own limit applies, but no more than the 255 characters EntryNumber counts
    // on.
    const int64_t maxLength = std::min<int64_t>(d.entryMaxLength, 255);
    uint32_t committed = 0;
    // A selected text goes with the first character typed or Backspace; any other key ends the
    // selection, except the modifiers held to type a capital or a symbol (Shift, Ctrl, Alt, Caps
    // Lock): they reach the entry as keys of their own before the character they change.
    const bool modifier = code == 16 || code == 17 || code == 18 || code == 20;
    // Clearing comes before the key is applied: a character then starts a new text, and Backspace
    // finds it empty and removes nothing more.
    if (entry.selected && ((code >= 32 && code <= 254) || code == key::Backspace)) text.clear();
    if (!modifier) entry.selected = 0;
    if (code >= 32 && code <= 254) {
        // A full entry ignores the character, and the window gets no EntryKey event for it.
        if (static_cast<int64_t>(text.size()) >= maxLength) return false;
        const char ch = static_cast<char>(code);
        if (d.numeric) {
            if (ch >= '0' && ch <= '9') {
                const std::string next = text + ch;
                const int64_t n = EntryNumber(next);
                // A digit is kept only if the whole number stays in range: with a maximum of 99,
                // typing 5 after "12" would give 125, so the text stays "12". The spin control
                // gets the number that remains.
                if (n >= d.entryMinimum && n <= d.entryMaximum) text = next;
                ApplyEntryToSpin(entry, static_cast<int32_t>(EntryNumber(text)));
            } else if (ch == '-') {
                const int64_t before = EntryNumber(text);
                // A minus starts the number afresh whatever was typed before. It has no digits
                // yet, so the spin control is given the previous number.
                text = "-";
                ApplyEntryToSpin(entry, static_cast<int32_t>(before));
            }
        } else if (d.subKind == style::SingleLine) {
            const std::string next = text + ch;
            // A single line takes the character only if the text, one space and 4 pixels fit the
            // width less 1. In an entry 100 wide, text and space may take 95.
            if (graphics_->TextWidth(d.font, next.c_str()) + graphics_->TextWidth(d.font, " ") +
                    4 <=
                d.width - 1)
                text = next;
        } else {
            // Other styles are limited by the number of characters alone, not by their width.
            text.push_back(ch);
        }
    } else if (code == key::Backspace) {
        if (!text.empty()) text.pop_back();
    } else if (code == key::Enter) {
        // A number entry is not left empty or with a lone minus: Enter then brings back the text
        // from before the editing.
        if (d.numeric && (text.empty() || text == "-")) text = savedEntryText_;
        if (d.numeric && d.hasSpin && entry.partner) {
            entry.partner->value = static_cast<int32_t>(EntryNumber(text));
            Redraw(*entry.partner);
        }
        entry.state = state::Normal;
        // Enter ends the editing. The window learns this from the 1 in the event's flags; Escape
        // drops the focus too but sends 0.
        DropFocus();
        committed = 1;
    } else if (code == key::Home) {
        // Home empties the entry, as there is no cursor to move within the text.
        text.clear();
    } else if (code == key::Escape) {
        text = savedEntryText_;
        entry.state = state::Normal;
        DropFocus();
    }
    // The restored text did not pass the length test above, so it is cut here. The inner maximum
    // turns a negative limit from the definition into an empty text.
    if (static_cast<int64_t>(text.size()) > maxLength)
        text.resize(static_cast<size_t>(std::max<int64_t>(0, maxLength)));
    int32_t x = 0, y = 0;
    graphics_->PointerPosition(x, y);
    Redraw(entry);
    // Released before the callback, which may draw or close the window. The entry is not used once
    // the event is sent.
    lock.reset();
    SendWindow(&w, ev::EntryKey, entry.controlId, entry.instance, x, y, x, y, committed, code);
    return true;
}

// --- timer -------------------------------------------------------------------------------------

void InterfaceSystem::InterfaceTimer(uint32_t) {
    int32_t x = 0, y = 0;
    graphics_->PointerPosition(x, y);
    const uint32_t flags = EventFlags(0);
    if (focusedEntry_) {
        // The caret switches on every fifth tick; for an entry, value holds whether it is visible.
        caretCount_ = (caretCount_ + 1) % 5;
        if (caretCount_ == 0) {
            focusedEntry_->value = focusedEntry_->value == 0 ? 1 : 0;
            Redraw(*focusedEntry_);
        }
    }
    // Gives the screen a steady event while the backdrop is held, even if the pointer does not
    // move; a held hot area gets the same below.
    if (pointer_.backdropPressed) SendScreen(ev::HeldTick, x, y, flags);
    if (IsHotArea(pointer_.pressed))
        SendControl(pointer_.pressedWindow, pointer_.pressed, ev::HeldTick, x, y, flags, 0, false);
    if (ControlInstance* bar = pointer_.captured; bar && Alive(pointer_.capturedWindow)) {
        InterfaceWindow* w = pointer_.capturedWindow;
        const ControlDefinition& d = *bar->def;
        // The part under the pointer is looked up anew on each tick, because the thumb moves as
        // the value changes.
        const int32_t part = ScrollBarPartAtPoint(*bar, x - (w->x + bar->x), y - (w->y + bar->y));
        const int32_t kindHeld = pointer_.repeatKind;
        const bool decrease = kindHeld == 0 || kindHeld == 1;
        // Repeats only while the pointer is on the part pressed, or for the track also on the
        // arrow behind it. When the thumb reaches the pointer the part changes, and paging stops
        // there.
        const bool over =
            (kindHeld == 0 && part == 0) || (kindHeld == 1 && (part == 0 || part == 1)) ||
            (kindHeld == 3 && (part == 3 || part == 4)) || (kindHeld == 4 && part == 4);
        if (over) {
            // The track moves by the page step. An arrow moves a bar with a partner by 5 and any
            // other by 1.
            const int32_t step = (kindHeld == 1 || kindHeld == 3) ? d.ScrollStep()
                                 : bar->partner                   ? 5
                                                                  : 1;
            if (decrease && bar->value > d.ScrollMin()) {
                bar->value = static_cast<int32_t>(
                    std::max<int64_t>(d.ScrollMin(), int64_t{bar->value} - step));
                Redraw(*bar);
                SendControl(w, bar, ev::ScrollValue, x, y, flags, bar->value, false);
            } else if (!decrease && bar->value < d.ScrollMax()) {
                bar->value = static_cast<int32_t>(
                    std::min<int64_t>(d.ScrollMax(), int64_t{bar->value} + step));
                Redraw(*bar);
                SendControl(w, bar, ev::ScrollValue, x, y, flags, bar->value, false);
            }
            // The ScrollValue callback may have ended the capture or closed the window, so both
            // are tested before the bar is used again.
            if (pointer_.captured == bar && Alive(w)) {
                // At the end of the range the held look gives way to the end look, though the bar
                // stays captured until the button is released.
                if (decrease && bar->value <= d.ScrollMin()) PutLook(*bar, state::AtMinimum);
                if (!decrease && bar->value >= d.ScrollMax()) PutLook(*bar, state::AtMaximum);
                PassScrollValueToPartner(*bar);
            }
        }
    }
    if (screenOpen_ && screenDefinition_ && screenDefinition_->timerEvents)
        SendScreen(ev::Tick, x, y, flags);
    std::array<InterfaceWindow*, MaxOpenWindows> order = open_;
    const int count = openCount_;
    for (int k = 0; k < count; ++k) {
        InterfaceWindow* w = order[static_cast<size_t>(k)];
        if (Alive(w) && w->timerEvents) SendWindow(w, ev::Tick, 0, 0, x, y, x, y, flags, 0);
    }
}

// --- messages ----------------------------------------------------------------------------------

int64_t InterfaceSystem::InterfaceInput(uint32_t window, uint32_t message, uint64_t wParam,
                                        int64_t lParam) {
    // Taken from every message, but only the mouse messages use them; for the wheel they are
    // desktop coordinates and are converted first.
    const int32_t x = w32::XFromLParam(lParam);
    const int32_t y = w32::YFromLParam(lParam);
    bool handled = false;
    switch (message) {
        case w32::WM_MOUSEMOVE:
            SetModifiersFromMouse(wParam);
            handled = InterfaceMouseMove(x, y, modifiers_);
            break;
        case w32::WM_LBUTTONDOWN:
            SetModifiersFromMouse(wParam);
            handled = InterfaceLeftButtonDown(x, y, modifiers_);
            break;
        case w32::WM_LBUTTONUP:
            SetModifiersFromMouse(wParam);
            handled = InterfaceLeftButtonUp(x, y, modifiers_);
            break;
        case w32::WM_RBUTTONDOWN:
            SetModifiersFromMouse(wParam);
            handled = InterfaceRightButtonDown(x, y, modifiers_);
            break;
        case w32::WM_RBUTTONUP:
            SetModifiersFromMouse(wParam);
            handled = InterfaceRightButtonUp(x, y, modifiers_);
            break;
        case w32::WM_LBUTTONDBLCLK:
            SetModifiersFromMouse(wParam);
            // Windows sends a double click in place of the second press, so it is handled as a
            // press first. Without that, quick clicks on a button would lose every second one.
            handled = InterfaceLeftButtonDown(x, y, modifiers_);
            if (!handled) handled = InterfaceLeftDoubleClick(x, y, modifiers_);
            break;
        case w32::WM_RBUTTONDBLCLK:
            SetModifiersFromMouse(wParam);
            handled = InterfaceRightButtonDown(x, y, modifiers_);
            if (!handled) handled = InterfaceRightDoubleClick(x, y, modifiers_);
            break;
        case w32::WM_MOUSEWHEEL: {
            // The low word holds the keys and the high word the turn of the wheel.
            SetModifiersFromMouse(wParam & 0xFFFF);
            int32_t dx = 0, dy = 0;
            // The wheel's position is a desktop point.
            graphics_->DesktopToDisplay(x, y, dx, dy);
            handled = InterfaceMouseWheel(dx, dy, w32::WheelDeltaFromWParam(wParam));
            break;
        }
        case w32::WM_KEYDOWN:
        case w32::WM_SYSKEYDOWN:
        case w32::WM_KEYUP:
        case w32::WM_SYSKEYUP:
        case w32::WM_CHAR:
            // Leaves handled false, so the default procedure sees each key too and system
            // combinations keep working.
            KeyMessage(message, wParam, lParam);
            break;
        case w32::WM_ACTIVATEAPP:
            // Keys held while the window lost the focus are released where it cannot see them.
            if (wParam == 0) keyHeld_.fill(0);
            break;
        case w32::WM_TIMER:
            // While the graphics are suspended, timer messages end here and neither callbacks nor
            // carets advance.
            if (graphics_->IsSuspended()) return 1;
            RunBackgroundCallback();
            // Any timer message runs the background callback, but only the interface's own timer
            // with a loaded interface produces ticks.
            if (wParam == InterfaceTimerId && loaded_) InterfaceTimer(modifiers_);
            break;
        default:
            break;
    }
    if (handled) return 1;
    return graphics_->DefaultWindowProc(window, message, wParam, lParam);
}
