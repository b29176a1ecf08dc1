// The interfaces that the battle map above the world serves to it.

#include "world/mapservices/map_display_notices.h"
#include "world/mapservices/map_effect_requests.h"
#include "world/mapservices/map_sight.h"
#include "world/mapservices/map_weather.h"

MapSight& GetMapSight() {
    static MapSight sight;
    return sight;
}

MapEffectRequests& GetMapEffectRequests() {
    static MapEffectRequests effects;
    return effects;
}

MapWeather& GetMapWeather() {
    static MapWeather weather;
    return weather;
}

MapDisplayNotices& GetMapDisplayNotices() {
    static MapDisplayNotices notices;
    return notices;
}
