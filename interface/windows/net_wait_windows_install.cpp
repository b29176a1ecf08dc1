// The window calls of the network game's waiting and message windows, served to the message
// layer's start synchronisation. Called once at start-up (InstallRoomInterfaces).
#include "interface/windows/window_calls.h"
#include "messages/dispatch/start_sync_services.h"

void InstallNetWaitWindows() {
    NetWaitWindows& windows = GetNetWaitWindows();
    windows.openWindow = [](int window, int x, int y, int depth, WindowEventFunction onEvent) {
        OpenWindow(window, x, y, depth, onEvent);
    };
    windows.closeWindow = CloseWindow;
    windows.setControlText = SetControlText;
    windows.setControlPictureOffset = SetControlPictureOffset;
    windows.setControlState = SetControlState;
}
