/*
 * Advertises a window manager by setting _NET_SUPPORTING_WM_CHECK on the root window and on a tiny
 * child window, both holding the child's id, until the destructor withdraws it.
 */
#include "tests/platform/window/pretend_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

Atom CheckAtom(Display* display) {
    return XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
}

}  // namespace

PretendWindowManager::PretendWindowManager() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    display_ = display;
    const Window root = DefaultRootWindow(display);
    const Window check = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    check_ = check;
    for (const Window on : {root, check}) {
        XChangeProperty(display, on, CheckAtom(display), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&check), 1);
    }
    // XSync returns only after the server has handled these requests, so a client that connects
    // afterwards finds both properties.
    XSync(display, False);
}

PretendWindowManager::~PretendWindowManager() {
    if (display_ == nullptr) return;
    Display* display = static_cast<Display*>(display_);
    XDeleteProperty(display, DefaultRootWindow(display), CheckAtom(display));
    XDestroyWindow(display, check_);
    XCloseDisplay(display);
}
