/*
 * Holds the one status line, its open flag and its two optional actions in a single shared state,
 * and joins them to the interface's modal window. Opening drops both actions, so a caller sets
 * them after OpenStatusWindow. Events reach StatusWindowHandler, which runs the tick action or
 * lets a click close the window, while DrawStatusWindow reads the text that SetStatusText stored.
 * Opening and closing leave the text as it was.
 */
#include "online/texts/status_window.h"

#include <cstring>
#include <memory>

#include "frame/settings/program_options.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"

namespace {

constexpr int32_t EnabledControl = 246;
constexpr int32_t WindowDepth = 32100;
constexpr int32_t BoxPicture = 32;
constexpr int32_t BoxWidth = 500;
constexpr int32_t BoxHeight = 75;
constexpr int32_t BoxX = 150;
constexpr int32_t BoxY = 260;
// The box's horizontal middle: 150 + 500 / 2 = 400.
constexpr int32_t LineX = 400;
constexpr int32_t LineY = 285;
constexpr int32_t LineFont = 5;

struct StatusWindowState {
    bool open = false;
    void (*closeAction)() = nullptr;
    void (*tickAction)() = nullptr;
    // Read by the display while it draws the window: changed only under the display lock.
    char line[MaxStatusLineLength + 1] = {};
};

StatusWindowState& State() {
    static StatusWindowState state;
    return state;
}

}  // namespace

void OpenStatusWindow() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    State().closeAction = nullptr;
    State().tickAction = nullptr;
    ui->OpenWindow(StatusWindow, 0, 0, WindowDepth, StatusWindowHandler);
    ui->MakeTopWindowModal();
    ui->SetControlState(StatusWindow, EnabledControl, 0, 0);
    State().open = true;
    ui->MarkWindowDirty(StatusWindow);
}

int32_t StatusWindowHandler(InterfaceEvent* event) {
    StatusWindowState& s = State();
    if (event && event->code == ev::Tick && s.tickAction) {
        s.tickAction();
        return 0;
    }
    if (!event || !s.closeAction || event->code != ev::Click) return 0;
    // Copied first, because closing clears closeAction. Running it after the close lets it open
    // the window again and set new actions without losing them.
    void (*action)() = s.closeAction;
    CloseStatusWindow();
    action();
    return 1;
}

void SetStatusWindowCloseAction(void (*action)()) {
    State().closeAction = action;
}

void SetStatusWindowTickAction(void (*action)()) {
    State().tickAction = action;
}

void SetStatusText(const char* text) {
    InterfaceSystem* ui = GetInterfaceSystem();
    StatusWindowState& s = State();
    {
        std::unique_ptr<ScopedDisplayLock> lock;
        if (ui) lock = std::make_unique<ScopedDisplayLock>(ui->Graphics());
        // A text of 85 characters is cut to 79, and the zero then goes into line[79], the last of
        // the 80 bytes.
        const size_t length = text ? strnlen(text, MaxStatusLineLength) : 0;
        if (length) std::memcpy(s.line, text, length);
        s.line[length] = '\0';
    }
    if (ui) ui->MarkWindowDirty(StatusWindow);
}

bool IsStatusWindowOpen() {
    return State().open;
}

void CloseStatusWindow() {
    StatusWindowState& s = State();
    // Actions set while the window is closed survive this call; the next opening drops them.
    if (!s.open) return;
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(StatusWindow);
    s.open = false;
    s.closeAction = nullptr;
    s.tickAction = nullptr;
}

void DrawStatusWindow() {
    Display* d = GetDisplay();
    if (!d) return;
    if (GetProgramOptions().options.lightEffects)
        d->DrawPictureWithShadow(BoxPicture, 0, 0, BoxWidth, BoxHeight, 0, BoxX, BoxY);
    else
        d->DrawPicture(BoxPicture, 0, 0, BoxWidth, BoxHeight, 0, BoxX, BoxY);
    const char* line = State().line;
    if (line[0] != '\0') d->DrawTextCentered(LineFont, LineX, LineY, line);
}

// Points into the shared buffer, so the next SetStatusText changes what the caller sees.
const char* GetStatusText() {
    return State().line;
}
