// A small program for the whole-program battle map test: the game's own start-up on a real X
// display, then a 64 x 64 battle map of the sample tiles (an animated grass square in the upper
// left corner, rippling water below it, plain grass, a two-by-two dirt tile), a running countdown,
// the resource counters and a placement ghost that follows the mouse, drawn by the game's real loop
// every tick. It prints "map ready" once the view exists. A close request ends it through the
// game's shutdown.
#include <cstdio>
#include <memory>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/program/entry.h"
#include "frame/program/entry_state.h"
#include "frame/program/main_loop.h"
#include "frame/settings/ini_file.h"
#include "frame/system/logs.h"
#include "frontend/menu/main_menu.h"
#include "graphics/sprites/animation_set.h"
#include "interface/help/screen_help.h"
#include "interface/interface_system.h"
#include "map/cursor/placement_ghost.h"
#include "map/displays/on_map_displays.h"
#include "map/terrain/terrain_draw.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/session/session.h"
#include "platform/window/window.h"
#include "scenario/game_data.h"

namespace {

using tess::bytes::FourCC;

bool BuildBattleMap() {
    AnimationManager* animations = CreateAnimationManager(640, 16 * 1024 * 1024);
    const char* sets[] = {"ERNX", "ERIX", "EMDH", "AHSX"};
    // The sets' records are read from the game data archive, as the game data load does.
    ArchiveManager* archives = GetArchiveManager();
    const int slot = archives ? archives->OpenArchive("GameData.rsq", false, false) : -1;
    ReserveAnimationSlots(animations, InterfaceAnimationCategory, 4);
    for (int i = 0; i < 4; ++i) {
        LoadAnimation(animations, InterfaceAnimationCategory, static_cast<int16_t>(i),
                      FourCC(sets[i]));
    }
    if (archives && slot >= 0) archives->CloseArchiveSlot(slot);
    for (const char* code : sets) {
        const uint16_t set = animations->FindAnimation(FourCC(code));
        if (set == NoAnimationSlotFound || animations->Action(set, 0) == nullptr ||
            !animations->LoadAnimationAction(set, 0)) {
            std::fprintf(stderr, "map_screen_check: set %s: %s\n", code,
                         animations->LastError().c_str());
        }
    }
    MapView* view = CreateMapView(0, 0, 800, 600, 0, 0, 800, 456, 64, 64);
    if (!IsMapViewReady(view)) {
        std::fprintf(stderr, "map_screen_check: %s\n", GetMapViewError().c_str());
        return false;
    }
    ResetMapGrid(view);
    SetMapTile(view, 0, 0, FindTileByCode(view, FourCC("TGR2")));
    SetMapTile(view, 20, 0, FindTileByCode(view, FourCC("TDI1")));
    SetMapTile(view, 0, 10, FindTileByCode(view, FourCC("TWA2")));
    LoadGridTileBitmaps(view);
    SetViewBottomStrip(view, 85, 800, 45);
    SetResourceCounterLayout(4);
    StartMapTimer(65, -1);
    SetPlacementGhost(view, 1, FourCC("AHSX"), 0, 0, 0);
    return true;
}

int Run(ProgramInstance& instance) {
    ProgramState& state = GetProgramState();
    state.instance = &instance;
    state.commandLine.clear();
    state.showCommand = tess::window::SW_SHOWNORMAL;
    if (StartupStage1() != 0 || StartupStage2() != 0) {
        ReleaseAfterFailedStartup();
        std::fprintf(stderr, "map_screen_check: the start-up failed (see Startup.log)\n");
        return StartupFailedExitCode;
    }
    CloseScreenHelp();
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->CloseWindow(MainMenuWindowId);
        ui->CloseScreen();
    }
    if (!BuildBattleMap()) {
        RequestQuit();
        ShutdownGame();
        return 2;
    }
    SetGameState(1);
    std::printf("map ready\n");
    std::fflush(stdout);
    const int exitCode = RunMessageLoop();
    DiscardMapView();
    DeleteAnimationManager();
    return ShutdownGame() == 0 ? exitCode : 0;
}

}  // namespace

int main() {
    if (!tess::window::RealDisplayAvailable()) {
        std::fprintf(stderr, "map_screen_check: no display\n");
        return 2;
    }
    tess::clock::Clock& clock = tess::clock::CurrentClock();
    tess::clock::ThreadTimerService timers;
    std::unique_ptr<tess::window::WindowSystem> windows =
        tess::window::CreateSdlWindowSystem(clock);
    std::unique_ptr<tess::display::DisplayDevice> screen;
    if (windows) screen = tess::display::CreateSdlDisplayDevice(*windows);
    if (!windows || !screen) {
        std::fprintf(stderr, "map_screen_check: the window system did not start\n");
        return 2;
    }
    platform::session::UdpTransportFactory udp;
    CreateStartupLog();
    ProgramInstance instance;
    instance.windows = windows.get();
    instance.displayDevice = screen.get();
    instance.timers = &timers;
    instance.transports = &udp;
    const int exitCode = Run(instance);
    GetFrameState().gameIni.reset();
    return exitCode;
}
