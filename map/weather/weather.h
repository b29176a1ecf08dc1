// Weather and time of day of a battle: rain streaks drawn onto the composed back buffer with the
// pixels under them saved, storms with flashes and thunder, and the light banks of day, night and
// the fade between them. Changes reach every machine through game messages; the state is saved
// in the "SOLC" chunk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class SavedGameStream;

inline constexpr int WeatherParticleCount = 600;
inline constexpr int MaxStreakLength = 40;
inline constexpr size_t WeatherChunkBody = 44;
inline constexpr int WeatherCommandCount = 14;

struct WeatherParticle {
    int16_t x = 0, y = 0;
    int16_t length = 0;
    int16_t travelLimit = 0;
    uint8_t fall = 0;
    std::array<uint16_t, MaxStreakLength> saved{};
    // How many of `saved` hold a pixel, and where the streak was drawn (view pixels).
    uint8_t savedCount = 0;
    int16_t drawnX = 0, drawnY = 0;
    uint8_t dead = 1;
    uint8_t skip = 0;
    uint16_t brightnessShift = 1;
};

// The weather and light part of the battle's map effects record.
struct MapEffects {
    std::array<WeatherParticle, WeatherParticleCount> particles{};
    uint8_t weatherRunning = 0;
    uint8_t weatherKind = 0;
    uint8_t firstFrame = 0;
    int16_t targetDrops = 0;
    uint8_t ending = 0;
    std::array<uint32_t, 8> colours{};
    uint16_t fadeSteps = 0;
    int16_t liveDrops = 0;
    uint32_t hourTicks = 0;
    uint8_t fadeState = 0;  // 0 none, 1 towards night, 2 towards day
    uint8_t fadeStage = 0;
    std::array<uint8_t, 4> lightBanks{0, 4, 5, 3};
    uint8_t dayClockRunning = 0;
    uint8_t hour = 1, duskHour = 2, dawnHour = 0, hourLength = 1;
    uint32_t fadeProgress = 0;
    uint32_t bankShown = 0;
    uint32_t mapLightBank = 0;
    uint8_t flashPhase = 0;
    int32_t rainChannel = -1, thunderChannel = -1;
    uint32_t thunderTimer = 0;
    int32_t rainVolume = 0;
    uint8_t storm = 0;
    int16_t dropFloor = 40;
    uint8_t dropStep = 1;
    uint8_t weatherMarker = 0;
    uint8_t ringsShown = 0;
    // The lightning's flash counter and delay, and whether the delay was ever drawn.
    int32_t flashCounter = 0, flashDelay = 0;
    uint8_t flashDelayDrawn = 0;
    uint32_t lightningCalls = 0;
    uint32_t referenceTime = 0;
};

// The battle's record (null when there is none).
MapEffects* GetMapEffects();

void ReleaseWeatherSounds();
void StartWeatherEffect(int kind, int strength, int step);
void StartLightRain();
void StartRain();
void StartHeavyRain();
void StartLightStorm();
void StartStorm();
void StartHeavyStorm();
void EndWeather();
bool IsWeatherActive();
// Commands 0..13 (day/night x none, light rain .. heavy storm); others are ignored.
void SetWeather(int command);
int GetWeatherStrength();
int GetWeatherSoundLevel();
void UpdateWeatherSoundVolume();
void DrawWeatherLayer();
void UpdateWeatherParticles();
void UpdateLightning();
void FadeToNight(int duration);
void FadeToDay(int duration);
void StepLightFade();
void TimeOfDayTick();
bool IsNightTime();
bool IsDayTime();
int GetWeatherAmbience();
void RandomWeatherTick(uint32_t now);
// Installs the handlers of the weather and light messages (456, 457, 458, 511).
void InstallWeatherHandlers();

// The map effects of a battle made (false when they cannot be), whether they exist, and their
// release.
bool CreateMapEffects();
bool MapEffectsExist();
void FreeMapEffects();
// After the game clock was set anew (a saved game loaded into a running battle), the random
// weather measures its pauses from the new clock.
void ResyncWeatherClock();

// The weather's chunk "SOLC" of a saved game: the writer writes header and body, the reader the
// body after its tag; false on a failed write or read.
bool SaveWeather(SavedGameStream& stream);
bool LoadWeather(SavedGameStream& stream);
