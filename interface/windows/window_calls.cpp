/*
 * Plain functions through which other code opens and closes windows and changes controls. Each
 * looks up the interface system at the time of the call and passes the request on; without a
 * system the call does nothing.
 */
#include "interface/windows/window_calls.h"

#include "interface/interface_system.h"

void OpenWindow(int window, int x, int y, int depth, WindowEventFunction eventFunction) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    WindowCallback callback;
    // A null function leaves the callback empty, so the window opens without a handler.
    if (eventFunction) {
        // Adapts the two-argument function to the event callback: only the event's code and
        // control id get through.
        callback = [eventFunction](InterfaceEvent* e) -> int32_t {
            return eventFunction(static_cast<int>(e->code), e->controlId);
        };
    }
    ui->OpenWindow(window, x, y, depth, std::move(callback));
}

void OpenWindow(int window, int x, int y, int depth, WindowEventHandler handler) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    WindowCallback callback;
    if (handler) callback = handler;
    ui->OpenWindow(window, x, y, depth, std::move(callback));
}

void CloseWindow(int window) {
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(window);
}

void SetControlText(int window, int control, int index, const char* text) {
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->SetControlText(window, control, index, text);
}

void SetControlPictureOffset(int window, int control, int index, int x, int y) {
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->SetControlPictureOffset(window, control, index, x, y);
}

void SetControlState(int window, int control, int state) {
    // Has no index parameter, so the change goes to index 0.
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->SetControlState(window, control, 0, state);
}
