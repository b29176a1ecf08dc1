// Serves the screen messages, the battle's release and countdown and the view to the game
// messages.

#include "map/displays/on_map_displays.h"
#include "map/fog/fog_of_war.h"
#include "map/messages/map_overlays.h"
#include "map/minimap/minimap.h"
#include "map/services/map_services.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "map/weather/weather.h"
#include "messages/dispatch/battle_map_release.h"
#include "messages/screen_messages.h"
#include "terrain/paths/pass_grid.h"
#include "worldmessages/creation_view.h"

// Fills tables of function pointers that the message rooms call later. The lambdas capture nothing
// and look up the grid or view at each call, so they follow a view or grid that is replaced after
// the installation.
void InstallMessagesMapServices() {
    ScreenMessages& screen = GetScreenMessages();
    screen.setText = SetScreenMessageText;
    screen.show = ShowScreenMessage;
    screen.showTextLine = ShowMessageLineText;

    BattleMapRelease& release = GetBattleMapRelease();
    release.freeMinimapPictures = [] { FreeMinimapPictures(); };
    // A battle without a passability grid has no occupants to clear, so the request is then
    // skipped.
    release.clearGridOccupants = [] {
        if (PassGrid* grid = GetPassGrid()) ClearPassGridOccupants(grid, 0);
    };
    release.discardView = DiscardMapView;
    release.freeMapEffects = FreeMapEffects;
    release.freeFogOfWar = FreeFogOfWar;
    release.discardGrid = DiscardPassGrid;

    MapCountdown& countdown = GetMapCountdown();
    countdown.running = IsMapTimerRunning;
    countdown.duration = GetMapTimerDuration;
    countdown.elapsed = GetMapTimerElapsed;
    countdown.setDuration = SetMapTimerDuration;
    countdown.setElapsed = SetMapTimerElapsed;

    CreationView& view = GetCreationView();
    // Without a map view the answer is false and x and y stay as the caller left them, so the
    // caller must test the result before using them.
    view.cellToViewPixel = [](int cellX, int cellY, int& x, int& y) {
        const MapView* mapView = GetMapView();
        if (mapView == nullptr) return false;
        CellToViewPixel(mapView, cellX, cellY, x, y);
        return true;
    };
    // With no map view there is nothing to redraw and the call does nothing.
    view.invalidate = [] {
        if (MapView* mapView = GetMapView()) InvalidateMapView(mapView);
    };
}
