// Serves the fog of war, the map effects, the weather and the displays' notices to the world.

#include "graphics/display/display.h"
#include "map/displays/on_map_displays.h"
#include "map/effects/map_effects.h"
#include "map/fog/fog_of_war.h"
#include "map/minimap/minimap.h"
#include "map/services/map_services.h"
#include "map/weather/weather.h"
#include "world/mapservices/map_display_notices.h"
#include "world/mapservices/map_effect_requests.h"
#include "world/mapservices/map_sight.h"
#include "world/mapservices/map_weather.h"

namespace {

// The render thread draws the fog, so the flags change under the display mutex.
void SwitchFogOff() {
    // Both flags change within one hold of the mutex, so a frame drawn under it cannot see the fog
    // off and the shroud still on. Without a display the flags are cleared without locking.
    FogOfWar* fog = GetFogOfWar();
    if (fog == nullptr) return;
    Display* display = GetDisplay();
    if (display != nullptr) display->LockDisplay(1);
    fog->fogOn = 0;
    fog->shroudOn = 0;
    if (display != nullptr) display->LockDisplay(0);
}

// Gives -1 while the effect tables do not exist, so a caller must be ready for a type that is no
// valid index.
int ScorchMarkType() {
    const MapEffectTables* tables = GetMapEffectTables();
    return tables != nullptr ? tables->scorchMarkType : -1;
}

}  // namespace

// Fills the world's four request tables: sight, effects, weather and display notices. The world
// calls through these pointers and so needs no knowledge of the map's own types.
void InstallWorldMapServices() {
    MapSight& sight = GetMapSight();
    sight.fogOn = IsFogOfWarOn;
    sight.shroudOn = IsShroudOn;
    sight.cellVisible = [](int x, int y) { return IsCellVisible(x, y); };
    sight.cellExplored = IsCellExplored;
    sight.markSightStale = MarkSightStale;
    sight.fogVisionPass = FogVisionPass;
    sight.shroudVisionPass = ShroudVisionPass;
    sight.revealExplored = RevealExploredFromUnit;
    sight.switchOff = SwitchFogOff;

    MapEffectRequests& effects = GetMapEffectRequests();
    effects.spawn = SpawnMapEffect;
    effects.spawnOfType = SpawnMapEffectOfType;
    effects.removeOfObject = RemoveEffectsOfObject;
    effects.scorchMarkType = ScorchMarkType;
    effects.expire = ExpireEffects;
    effects.drawInRows = DrawEffectsInRows;

    MapWeather& weather = GetMapWeather();
    weather.exists = MapEffectsExist;
    weather.isDay = IsDayTime;
    weather.isNight = IsNightTime;
    weather.active = IsWeatherActive;
    weather.startRain = StartRain;
    weather.startLightRain = StartLightRain;
    weather.startLightStorm = StartLightStorm;
    weather.end = EndWeather;
    weather.fadeToDay = FadeToDay;
    weather.fadeToNight = FadeToNight;

    MapDisplayNotices& displays = GetMapDisplayNotices();
    displays.populationChanged = InvalidatePopulationDisplay;
    displays.resourceCounterChanged = InvalidateResourceCounters;
    displays.featuresChanged = [] { RedrawMinimapFeatures(); };
    // True takes the display mutex and false releases it, so a caller pairs the two calls. With no
    // display both do nothing, and the display is looked up anew each time, so it should not be
    // replaced between them.
    displays.lockDisplay = [](bool take) {
        if (Display* display = GetDisplay()) display->LockDisplay(take ? 1 : 0);
    };
}
