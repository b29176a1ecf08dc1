// Playback records: the particle emitter and light that an effect, a missile or a building's
// smoke carries (34 bytes, saved with an attached effect), and the three fixed tables that give
// them by four-letter code. Also the timing of effect frames and the frame tables of lights.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bytes/bytes.h"

inline constexpr size_t PlaybackRecordSize = 34;

struct PlaybackRecord {
    int16_t count = 0;
    int16_t colourBits = 0;
    int16_t spread = 0;
    int16_t kind = 0;
    int16_t row = 0;
    int16_t tier = 0;
    int16_t frameMode = 0;
    int16_t fadeMode = 0;
    int16_t respawns = 0;
    int16_t sizeClass = 0;
    int16_t interval = 0;
    int16_t pixelDx = 0;
    int16_t pixelDy = 0;
    int16_t cellDx = 0;
    int16_t cellDy = 0;
    uint8_t light = 0;
    uint8_t lightColour = 0;
    uint8_t lightIntensity = 0;
    uint8_t lightDuration = 0;

    void Write(tess::bytes::ByteWriter& w) const;
    bool Read(tess::bytes::ByteReader& r);
};

// Codes not in a table leave the record untouched and answer false (no emitter); the animation
// (and style) code is the code itself unless the table gives another.
bool GetEffectPlayback(uint32_t code, uint32_t& animation, PlaybackRecord& record);
bool GetMissilePlayback(uint32_t code, uint32_t& animation, PlaybackRecord& record,
                        uint32_t& style);
// The same as a missile carries it: the code to fly, its style, and the record's bytes when the
// table has one.
struct MissilePlayback {
    uint32_t animation = 0;
    uint32_t style = 0;
    bool hasRecord = false;
    uint8_t record[PlaybackRecordSize] = {};
};
MissilePlayback GetMissilePlayback(uint32_t code);
// Always fills the record; `roll` is a 1d4 roll that varies the keeps' smoke (1 changes it).
void GetBuildingEffectPlayback(uint32_t code, PlaybackRecord& record, int roll);

// Milliseconds per frame of an effect; `roll` is the 3d10 roll of the flickering effects.
uint32_t EffectFrameTime(uint32_t code, int roll);
// The start delay of an "EX02" effect: 0, 300 and 600 ms for three in a row, then again.
uint32_t NextExplosionDelay();
void ResetExplosionDelays();

// A light's frame at step k of its table (duration 0..2: 6, 16 or 26 steps; intensity 0..2);
// durations and intensities outside the tables use the first.
int LightStepCount(int duration);
int LightFrame(int duration, int intensity, int step);
