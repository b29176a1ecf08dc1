// Operations of the interface framework that are not built yet, with minimal bodies until they
// are. The stand-in keeps the two things the rest of the program relies on: the 50 ms window
// timer that runs the background callback, and the default handling of window messages (a close
// request still closes the window).

#include "interface/not_yet_built.h"

#include "frame/entry.h"
#include "frame/entry_state.h"
#include "graphics/display.h"

namespace {

inline constexpr uint32_t InterfaceTimerId = 1;
inline constexpr uint32_t InterfaceTimerMs = 50;

BackgroundCallback g_background = nullptr;

tess::window::WindowSystem* Windows() {
    const ProgramInstance* instance = GetProgramState().instance;
    return instance ? instance->windows : nullptr;
}

}  // namespace

bool CreateInterfaceSystem() {
    return true;
}
InterfaceSystem* GetInterfaceSystem() {
    return nullptr;
}
void DeleteInterfaceSystem() {}
void SetInterfaceLanguageFolder(InterfaceSystem*, const std::string&) {}

bool InitInterfaceSystem(InterfaceSystem*, const char*, Display* display, InterfacePaintCallback) {
    tess::window::WindowSystem* windows = Windows();
    if (windows && display && display->GetMainWindow() != 0)
        windows->SetTimer(display->GetMainWindow(), InterfaceTimerId, InterfaceTimerMs);
    return true;
}

void SetBackgroundCallback(InterfaceSystem*, BackgroundCallback callback) {
    g_background = callback;
}

tess::window::LResult InterfaceInput(tess::window::WindowHandle window, uint32_t message,
                                     tess::window::WParam wParam, tess::window::LParam lParam,
                                     InterfaceSystem*) {
    if (message == tess::window::WM_TIMER && wParam == InterfaceTimerId && g_background)
        g_background();
    tess::window::WindowSystem* windows = Windows();
    return windows ? windows->DefWindowProc(window, message, wParam, lParam) : 0;
}

void DefineFontFallback(InterfaceSystem*, int16_t, int16_t) {}
void ShutdownInterfaceSystem(InterfaceSystem*) {
    g_background = nullptr;
}
void OpenScreen(int16_t, ScreenHandler) {}
void FrontEndScreenHandler() {}
void InterfacePaintHook() {}
void LoadSpellTexts() {}
void LoadOptionsDialogTexts() {}
void SetTooltipLevel(uint16_t) {}

void OpenWindow(int, int, int, int, WindowEventFunction) {}
void CloseWindow(int) {}
void SetControlText(int, int, int, const char*) {}
void SetControlPictureOffset(int, int, int, int, int) {}
void SetControlState(int, int, int) {}
