#include "program/window_procedure.h"

#include "audio/video/video_player.h"
#include "battlescreen/screen/battle_screen.h"
#include "dialogs/battle/message_dialogs.h"
#include "frame/clock/game_clock.h"
#include "graphics/display/display.h"
#include "platform/clock/clock.h"
#include "program/entry.h"
#include "program/entry_services.h"
#include "program/entry_state.h"
#include "program/main_loop.h"
#include "scenario/outcome/battle_outcome.h"

namespace w = tess::window;

namespace {

inline constexpr int8_t RedrawCountdownStart = 9;
// GameMode of a network game.
inline constexpr uint16_t NetworkGameMode = 1;

w::WindowSystem* ProcedureWindows() {
    return GetProgramWindows();
}

// Pauses or resumes with the clock advanced right before and after, so that the time before the
// change counts at the old speed.
void PauseForActivation(uint8_t pausedByDeactivation) {
    AdvanceGameClock();
    GetProgramState().loop.pausedByDeactivation = pausedByDeactivation;
    TogglePause(0);
    AdvanceGameClock();
}

w::LResult OnActivateApp(w::WindowHandle window, w::WParam wParam) {
    Display* display = GetDisplay();
    if (!display) return 0;
    MainLoopState& loop = GetProgramState().loop;
    w::WindowSystem* windows = ProcedureWindows();
    const bool active = wParam != 0 && windows && windows->GetForegroundWindow() == window;
    uint8_t suspended = 0;
    display->GetDisplayState(&suspended, nullptr, nullptr, nullptr, nullptr);
    SoundSystem* sound = GetSoundSystem();

    if (active && suspended) {
        display->SetDisplayState(0, 255, -1, -1, -1);
        loop.countdownA = {true, RedrawCountdownStart};
        ResumeMusic();
        if (sound) PauseAllSounds(sound, 0);
        if (GetGameMode() != NetworkGameMode && loop.pausedByDeactivation && IsBattleScreenOpen())
            PauseForActivation(0);
        return 0;
    }
    if (!active && !suspended && !loop.closingRequested.load()) {
        if (GetGameMode() != NetworkGameMode && GetGameSpeed() != 0 && IsBattleScreenOpen())
            PauseForActivation(1);
        display->SetDisplayState(1, 255, -1, -1, -1);
        loop.countdownA.running = false;
        loop.countdownB.running = false;
        PauseMusic();
        if (sound) PauseAllSounds(sound, 1);
        return 0;
    }
    return 0;
}

// With the interface's 50 ms timer the whole screen is redrawn on the tenth timer message after
// reactivation and the battle view and panel on the nineteenth.
void OnTimer() {
    MainLoopState& loop = GetProgramState().loop;
    bool startedB = false;
    if (loop.countdownA.running) {
        if (loop.countdownA.count-- == 0) {
            loop.countdownA.running = false;
            if (Display* display = GetDisplay()) display->InvalidateScreen();
            loop.countdownB = {true, RedrawCountdownStart};
            --loop.countdownB.count;
            startedB = true;
        }
    }
    if (loop.countdownB.running && !startedB) {
        if (loop.countdownB.count-- == 0) {
            loop.countdownB.running = false;
            if (MapView* view = GetMapView()) InvalidateMapView(view);
            if (ControlPanel* panel = GetControlPanel()) InvalidatePanel(panel);
        }
    }
}

// A close asked of the window during a battle would throw the battle away unasked: it opens the
// same question as the game menu's Quit instead, whose Yes quits and whose No goes back to the
// battle (and to the tutorial page it stood in front of). Asked again while the question is open,
// or soon after it was put when something else took its place unanswered (the player insists),
// or where nothing would be lost (the menus, a battle already decided), the window closes.
inline constexpr int32_t InsistingCloseMs = 30000;

bool AskBeforeClosing() {
    if (!IsBattleScreenOpen() || IsBattleOutcomeShown()) return false;
    if (IsConfirmDialogOpen(ConfirmDialog::QuitProgram)) return false;
    MainLoopState& loop = GetProgramState().loop;
    const uint32_t now = tess::clock::CurrentClock().NowMs();
    if (loop.closeAsked && loop.closeAnswersNo == CloseQuestionsAnsweredNo() &&
        tess::clock::TimeDiff(now, loop.closeAskedAt) < InsistingCloseMs)
        return false;
    if (!AskQuitOnClose()) return false;
    loop.closeAsked = 1;
    loop.closeAskedAt = now;
    loop.closeAnswersNo = CloseQuestionsAnsweredNo();
    return true;
}

// True when the command is refused (the procedure returns 0).
bool RefuseSystemCommand(w::WParam wParam) {
    switch (static_cast<uint32_t>(wParam) & 0xFFF0u) {
        case w::SC_CLOSE:
            if (AskBeforeClosing()) return true;
            GetProgramState().loop.closingRequested = 1;
            tess::clock::SleepMs(50);
            return false;
        case w::SC_SCREENSAVE:
        case w::SC_MONITORPOWER:
        case w::SC_TASKLIST:
            return true;
        case w::SC_NEXTWINDOW:
        case w::SC_PREVWINDOW: {
            // Switching away is refused only in a running network game.
            NetSession* session = GetNetSession();
            return IsPlayMode() && session && session->AreNewPlayersDisabled() &&
                   GetGameMode() == NetworkGameMode;
        }
        default:
            return false;
    }
}

}  // namespace

w::LResult MainWindowProc(w::WindowHandle window, uint32_t message, w::WParam wParam,
                          w::LParam lParam) {
    // A playing video that takes window input sees the message first.
    if (FilterVideoInput(window, message, wParam, lParam)) return 1;

    switch (message) {
        case w::WM_SETCURSOR:
            // The program draws its own cursor.
            if (w::WindowSystem* windows = ProcedureWindows()) windows->SetCursor(false);
            return 1;
        case w::WM_ACTIVATEAPP:
            return OnActivateApp(window, wParam);
        case w::WM_TIMER:
            OnTimer();
            break;
        case w::WM_SYSCOMMAND:
            if (RefuseSystemCommand(wParam)) return 0;
            break;
        case w::WM_DESTROY: {
            NetSession* session = GetNetSession();
            if (session && session->IsLocalPlayerCreated()) session->CloseNetSession();
            // Nothing is presented any more once the window is gone.
            RequestQuit();
            if (w::WindowSystem* windows = ProcedureWindows()) windows->PostQuitMessage(0);
            break;
        }
        case w::WM_MOVE:
            if (Display* display = GetDisplay())
                display->MoveDisplayWindow(w::XFromLParam(lParam), w::YFromLParam(lParam));
            return 0;
        case w::WM_ACTIVATE:
            return 0;
        case w::WM_PAINT:
            if (w::WindowSystem* windows = ProcedureWindows()) windows->ValidateWindow(window);
            if (Display* display = GetDisplay()) display->InvalidateScreen();
            if (MapView* view = GetMapView()) InvalidateMapView(view);
            if (ControlPanel* panel = GetControlPanel()) InvalidatePanel(panel);
            break;
        default:
            break;
    }
    return InterfaceInput(window, message, wParam, lParam, GetInterfaceSystem());
}
