// A small program for the whole-program battle map test (see check_program.h): a 64 x 64 battle map
// of the sample tiles (an animated grass square in the upper left corner, rippling water below it,
// plain grass, a two-by-two dirt tile), a running countdown, the resource counters and a placement
// ghost that follows the mouse, drawn by the game's real loop every tick. It prints "map ready"
// once the view exists.
#include <cstdio>
#include <memory>

#include "frame/archives/archive_manager.h"
#include "graphics/sprites/animation_set.h"
#include "map/cursor/placement_ghost.h"
#include "map/displays/on_map_displays.h"
#include "map/terrain/terrain_draw.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "scenario/game_data.h"
#include "tests/programs/check_program.h"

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

// The map shown through the game's real loop; "map ready" once the view exists.
bool OpenMap() {
    if (!BuildBattleMap()) return false;
    SetGameState(1);
    std::printf("map ready\n");
    std::fflush(stdout);
    return true;
}

void ReleaseMap() {
    DiscardMapView();
    DeleteAnimationManager();
}

}  // namespace

int main() {
    platform::session::UdpTransportFactory udp;
    return tess_check::RunCheckProgram({.name = "map_screen_check",
                                        .transports = &udp,
                                        .closeScreen = true,
                                        .open = OpenMap,
                                        .afterLoop = ReleaseMap});
}
