#include "program/main_loop.h"

#include "audio/video/video_player.h"
#include "battlescreen/panel/panel_drawing.h"
#include "frame/clock/game_clock.h"
#include "frame/frame_state.h"
#include "graphics/display/display.h"
#include "platform/clock/clock.h"
#include "platform/window/window.h"
#include "program/entry.h"
#include "program/entry_services.h"

namespace {

// The longest an idle turn waits before it looks at the window's messages again. The tick ends
// the wait at once; a key or a click waits at most this long, and a frame the render thread
// presented meanwhile as well (its frames are 40 ms apart).
constexpr uint32_t IdleWaitMs = 5;

MainLoopState& Loop() {
    return GetProgramState().loop;
}

bool DisplaySuspended() {
    const Display* display = GetDisplay();
    return display && display->IsSuspended();
}

tess::window::WindowSystem* Windows() {
    return GetProgramWindows();
}

}  // namespace

void TimerCallback(uint32_t, void*) {
    if (DisplaySuspended()) return;
    Loop().tickPending.Raise();
}

LoopTurn RunLoopTurn(int& exitCode) {
    tess::window::WindowSystem* windows = Windows();
    if (!windows) {
        exitCode = 0;
        return LoopTurn::Quit;
    }
    // Messages always go before the tick.
    tess::window::Message message;
    if (windows->PeekMessage(message, false)) {
        if (windows->GetMessage(message) != 1) {
            exitCode = static_cast<int>(message.wParam);
            return LoopTurn::Quit;
        }
        windows->TranslateMessage(message);
        windows->DispatchMessage(message);
        return LoopTurn::Message;
    }
    // The frame the render thread composed reaches the screen from this thread.
    if (Display* display = GetDisplay()) display->ShowPresentedFrame();
    // However often the timer raised the flag meanwhile, one tick runs.
    if (Loop().tickPending.Take()) {
        GameTick(tess::clock::TimeGetTime());
        return LoopTurn::Tick;
    }
    IdleStep();
    // Waiting on the tick rather than polling: a loop that woke every millisecond cost more
    // than an idle screen's drawing.
    tess::clock::SleepUnlessRaised(IdleWaitMs, Loop().tickPending);
    return LoopTurn::Idle;
}

int RunMessageLoop() {
    int exitCode = 0;
    while (RunLoopTurn(exitCode) != LoopTurn::Quit) {
    }
    return exitCode;
}

int GameTick(uint32_t now) {
    if (DisplaySuspended()) {
        PollOnlineService(tess::clock::TimeGetTime());
        return 0;
    }
    AdvanceGameClock();
    // The tick moves the view, steps the sprites and orders, plays the cut-scene and may end the
    // battle: all of it read by the panel's paint on the render thread.
    const PanelWorldLock lock;
    if (GetGameState() == 1) {
        if (MapView* view = GetMapView()) {
            EdgeScrollTick();
            if (ControlPanel* panel = GetControlPanel()) ControlPanelTick(panel);
            ApplyPendingScroll(view);
            // The per-frame work of sprites and orders runs inside this drawing.
            RenderMapView(view, 0, -1, -1, -1, -1);
        }
    }
    MusicTick();
    if (CutScene* scene = GetCutScene()) {
        SoundSystem* sound = GetSoundSystem();
        if (sound) ReapFinishedSounds(sound);
        if (!IsCutSceneEnded()) NISTick(scene);
        if (sound) ReapFinishedSounds(sound);
    }
    BattleEndCountdown();
    PumpVideos();
    PollOnlineService(now);
    return 0;
}

int IdleStep() {
    if (DisplaySuspended()) {
        PollOnlineService(tess::clock::TimeGetTime());
        return 0;
    }
    AdvanceGameClock();
    PumpVideos();
    PollOnlineService(tess::clock::TimeGetTime());
    if (PingService* ping = GetPingService()) DeliverPingResults(ping, tess::clock::TimeGetTime());
    return 0;
}

void BackgroundPump() {
    if (DisplaySuspended()) return;
    AdvanceGameClock();
    PumpVideos();
    // Received game messages are executed here.
    {
        // Handlers change units, buildings and the selection that the panel's paint reads.
        const PanelWorldLock lock;
        PumpNetMessages(DispatchNetMessage);
    }
    if (GetFrameState().commandLine.soundEnabled) {
        if (SoundSystem* sound = GetSoundSystem()) ReapFinishedSounds(sound);
        MainLoopState& loop = Loop();
        if (++loop.backgroundSteps >= 18) {
            loop.backgroundSteps = 0;
            AgeCatalogSounds();
        }
    }
}

void FrameCallback() {
    TakeSoundStatusFlag();
}

void SetHoverCursorEnabled(uint8_t enabled) {
    Loop().hoverCursorsEnabled = enabled;
}

bool HoverCursorsEnabled() {
    return Loop().hoverCursorsEnabled != 0;
}

void ForwardSoundDone(int32_t sample) {
    if (SoundDoneHook hook = GetSoundDoneHook()) hook(sample);
}

bool IsQuitRequested() {
    return Loop().closingRequested.load() != 0;
}

void RequestQuit() {
    Loop().closingRequested = 1;
}
