// The small displays drawn over the battle view by every frame: the local side's four resource
// counters, its population, the scenario's countdown, the table of per-side scenario counters
// and the info box with the help lines of the selected object. Whoever changes what a display
// shows lists its box in the redraw list; the frame draws the display inside every listed
// rectangle that overlaps it. All of them work on the battle's map view (GetMapView) and do
// nothing without one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "map/view/map_view.h"

// Values shown: resources in 0..99,999, counters in 0..9,999 (there is no minus glyph).
inline constexpr int32_t MaxShownResource = 99999;
inline constexpr int32_t MaxShownCounter = 9999;
inline constexpr uint32_t MaxMapTimerSeconds = 5940;
inline constexpr uint32_t InfoBoxCloseDelay = 2200;
inline constexpr int32_t InfoBoxLabelString = 823;

// The displays' boxes for the view's screen width (InitMapView).
void InitOnMapDisplays(MapView* view);
// Lists the boxes of every display again (the view scrolled under them).
void MarkOnMapDisplaysDirty(MapView* view);

// --- resources and population --------------------------------------------------------------
DisplayBox ResourceCounterBox(const MapView* view, int counter);
int SetResourceCounterLayout(int layout);
void InvalidateResourceCounters(int counter);
void DrawResourceCounters(int x, int y, int width, int height);
void InvalidatePopulationDisplay();
void DrawPopulationDisplay(int x, int y, int width, int height);

// --- countdown ------------------------------------------------------------------------------
void StartMapTimer(uint32_t seconds, int16_t eventFlag);
void MapTimerTick();
void ResyncMapTimerClock();
void InvalidateMapTimer();
void DrawMapTimer(int x, int y, int width, int height);
bool IsMapTimerRunning();
uint32_t GetMapTimerDuration();
uint32_t GetMapTimerElapsed();
void SetMapTimerDuration(uint32_t ms);
void SetMapTimerElapsed(uint32_t ms);
// The scenario flag that the countdown's expiry sets (-1 none).
int16_t GetMapTimerEvent();
void SetMapTimerEvent(int16_t eventFlag);
// Ends a running countdown without its expiry (a load brings a battle without one).
void StopMapTimer();
// The five glyph frames of a remaining time (-1: the first glyph is left out).
std::array<int, 5> MapTimerGlyphs(uint32_t remainingMs);

// --- counter table --------------------------------------------------------------------------
inline constexpr size_t MapCounterRecordSize = 14;
void ShowMapCounter(uint8_t shown);
void SetMapCounter(const int16_t values[MapCounterSlots]);
void RefreshMapCounter();
void InvalidateMapCounter();
void SaveMapCounter(uint8_t record[MapCounterRecordSize]);
void LoadMapCounter(const uint8_t record[MapCounterRecordSize]);
void DrawMapCounter(int x, int y, int width, int height);

// --- info box -------------------------------------------------------------------------------
// Null lines are empty; lines are cut to 255 characters and the label to 31.
void ShowInfoBox(uint16_t id, const char* line1, const char* line2, const char* line3,
                 const char* line4, const char* line5, int16_t iconFlag, int16_t iconIndex);
void HideInfoBoxLater();
void InvalidateInfoBox();
void DrawInfoBox(int x, int y, int width, int height);

// The digit frames of a value from the ones upwards, and where the ones digit of a resource
// counter goes (box x + 33 + digits / 2).
int CountDigits(int32_t value);
