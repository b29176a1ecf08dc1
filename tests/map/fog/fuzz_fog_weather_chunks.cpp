// Any bytes as a saved game's fog layers ("SFWC") or weather ("SOLC") body: the first byte
// chooses the chunk (bit 0) and whether the rest is repeated to the body's full length (bit 1).
// After a load the fog runs a vision pass with a few viewers and the weather one whole frame;
// neither may hang or write outside its tables.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "map/fog/fog_of_war.h"
#include "map/map_operations.h"
#include "map/map_state.h"
#include "map/view/map_view.h"
#include "map/weather/weather.h"
#include "records/saved_game_stream.h"
#include "scenario/campaign/campaign_flow.h"
#include "terrain/terrain_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static bool made = false;
    if (!made) {
        GetTerrainState().view = std::make_unique<MapView>();
        MapView& v = *GetMapView();
        v.mapWidth = v.mapHeight = 64;
        v.viewWidth = 640;
        v.viewHeight = 480;
        v.viewCellsWide = v.viewCellsHigh = 20;
        MakeFogOfWar(1, 1, true);
        made = true;
    }
    const bool weather = (data[0] & 1) != 0;
    const size_t body = weather ? WeatherChunkBody : FogChunkSize - 8;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 2) != 0 && !bytes.empty()) {
        while (bytes.size() < body) bytes.push_back(bytes[bytes.size() % (size - 1)]);
    }
    MemorySavedGameStream stream(bytes.data(), bytes.size());
    if (weather) {
        CreateMapEffects();
        if (!LoadWeather(stream)) return 0;
        for (int frame = 0; frame < 3; ++frame) {
            DrawWeatherLayer();
            TimeOfDayTick();
            UpdateLightning();
            UpdateWeatherParticles();
        }
        IsNightTime();
        IsDayTime();
    } else {
        if (!LoadFogLayers(stream)) return 0;
        const std::vector<FogViewer> viewers = {
            {0, 0, 0, 40, 3, 2, 6}, {63, 63, 0, 4, 9, 7, 0}, {30, 30, 1, 30, -1, -3, 0}};
        GetMapState().visionPhase = 35;
        RunFogVisionPass(viewers);
        RunShroudVisionPass(viewers);
        UpdateFogRegion(0, 0, 64, 64, true);
    }
    return 0;
}
