#include "interface/input/pending_input.h"

#include "platform/window/window.h"

namespace tw = tess::window;

namespace {

// The cursor's question comes in front of every pointer move: stopping at it would keep the
// move, and every click behind it, queued for the new screen.
bool IsPointerOrKey(uint32_t message) {
    return message == tw::WM_SETCURSOR || (message >= tw::WM_KEYDOWN && message <= 0x0109) ||
           (message >= tw::WM_MOUSEMOVE && message <= 0x020E);
}

}  // namespace

int32_t DiscardPendingInput(tw::WindowSystem& windows, int32_t limit) {
    int32_t dropped = 0;
    tw::Message message;
    while (dropped < limit && windows.PeekMessage(message, false) &&
           IsPointerOrKey(message.message)) {
        windows.PeekMessage(message, true);
        ++dropped;
    }
    return dropped;
}
