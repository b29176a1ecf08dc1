// What the world, its sounds and its message handlers ask of the battle map's weather and light
// above them: whether the battle has them at all, day or night, whether weather is active, and
// the weather and light changes that the scenario's messages order. The battle map serves it
// (InstallMapServices in map/); until then there is no weather and no day or night.
#pragma once

struct MapWeather {
    bool (*exists)() = [] { return false; };
    bool (*isDay)() = [] { return false; };
    bool (*isNight)() = [] { return false; };
    bool (*active)() = [] { return false; };
    void (*startRain)() = [] {};
    void (*startLightRain)() = [] {};
    void (*startLightStorm)() = [] {};
    void (*end)() = [] {};
    void (*fadeToDay)(int speed) = [](int) {};
    void (*fadeToNight)(int speed) = [](int) {};
};

MapWeather& GetMapWeather();
