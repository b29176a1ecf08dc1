/*
 * Turns four-letter codes into the emitter and light settings of effects, missiles and building
 * smoke, and supplies the timing of effect frames, explosions and light frames. Effect and missile
 * lookups run the code through Find, which scans a fixed table, and Make, which unpacks the row
 * into a PlaybackRecord; building smoke skips the search and picks its values by code and roll.
 * Write and Read convert a record to and from its byte form. The only state that changes between
 * calls is the explosion counter, shared by the callers of NextExplosionDelay.
 */
#include "world/types/playback_tables.h"

#include <algorithm>
#include <array>

using tess::bytes::FourCC;

// The field order is the stored layout: fifteen 16-bit values take 30 bytes and the four light
// bytes bring the total to 34, PlaybackRecordSize. Read lists the fields in the same order, so a
// change to one needs the same change in the other.
void PlaybackRecord::Write(tess::bytes::ByteWriter& w) const {
    for (int16_t v : {count, colourBits, spread, kind, row, tier, frameMode, fadeMode, respawns,
                      sizeClass, interval, pixelDx, pixelDy, cellDx, cellDy}) {
        w.I16(v);
    }
    w.U8(light);
    w.U8(lightColour);
    w.U8(lightIntensity);
    w.U8(lightDuration);
}

bool PlaybackRecord::Read(tess::bytes::ByteReader& r) {
    // Filled as a local copy and assigned only after the reader's state is checked, so a failed
    // read leaves this record as it was.
    PlaybackRecord p;
    for (int16_t* v :
         {&p.count, &p.colourBits, &p.spread, &p.kind, &p.row, &p.tier, &p.frameMode, &p.fadeMode,
          &p.respawns, &p.sizeClass, &p.interval, &p.pixelDx, &p.pixelDy, &p.cellDx, &p.cellDy}) {
        *v = r.I16("playback value");
    }
    p.light = r.U8("light");
    p.lightColour = r.U8("light colour");
    p.lightIntensity = r.U8("light intensity");
    p.lightDuration = r.U8("light duration");
    if (!r.Ok()) return false;
    *this = p;
    return true;
}

namespace {

// One table row. Make unpacks `values` and `light` by position; `style` is given in missile rows
// only and stays null in effect rows.
struct Entry {
    const char* code;
    const char* animation;
    std::array<int16_t, 15> values;  // count .. cell dy
    std::array<uint8_t, 4> light;    // flag, colour, intensity, duration
    const char* style = nullptr;
};

// The position alone decides the meaning, so the order here must match the rows: for EBLS,
// values[0] = 7 becomes the count, values[10] = 5 the interval and values[12] = -40 the pixel dy.
PlaybackRecord Make(const Entry& e) {
    PlaybackRecord p;
    const auto& v = e.values;
    p.count = v[0];
    p.colourBits = v[1];
    p.spread = v[2];
    p.kind = v[3];
    p.row = v[4];
    p.tier = v[5];
    p.frameMode = v[6];
    p.fadeMode = v[7];
    p.respawns = v[8];
    p.sizeClass = v[9];
    p.interval = v[10];
    p.pixelDx = v[11];
    p.pixelDy = v[12];
    p.cellDx = v[13];
    p.cellDy = v[14];
    p.light = e.light[0];
    p.lightColour = e.light[1];
    p.lightIntensity = e.light[2];
    p.lightDuration = e.light[3];
    return p;
}

// The first code is the search key and the second the animation to play: EBLS plays EZ21, and many
// rows share EDUM. EMIF also has a row in the missile table with other values, so the two tables
// must stay separate.
const Entry EffectEntries[] = {
    {"EBLS", "EZ21", {7, 32, 1, 2, 4, 1, 5, 2, 0, 1, 5, 0, -40, 0, 2}, {}},
    {"ECHC", "EDUM", {9, 2, 4, 1, 1, 1, 4, 2, 0, 1, 20, 0, 0, 0, 2}, {}},
    {"ECHE", "EDUM", {9, 2, 4, 1, 0, 1, 1, 4, 0, 1, 20, 0, 0, 0, 7}, {}},
    {"ECHW", "EDUM", {9, 2, 4, 2, 1, 1, 4, 2, 0, 1, 20, 0, 0, 0, 7}, {}},
    {"EIAR", "EDUM", {6, 16, 1, 1, 1, 0, 4, 2, 0, 0, 4, 0, -36, 0, 1}, {}},
    {"EIFM", "EDUM", {4, 16, 4, 1, 0, 1, 1, 2, 0, 1, 5, 0, -35, 0, 2}, {}},
    {"EILE", "EDUM", {6, 2, 2, 1, 0, 1, 1, 2, 0, 1, 100, 0, 0, 0, 4}, {}},
    {"EILU", "EDUM", {6, 16, 2, 1, 0, 1, 1, 2, 0, 1, 100, 0, 0, 0, 4}, {}},
    {"EISP", "EDUM", {12, 16, 2, 1, 4, 1, 10, 2, 0, 1, 100, 0, 0, 0, 4}, {}},
    {"EIST", "EDUM", {12, 16, 2, 2, 1, 2, 4, 1, 4, 2, 20, 0, -5, 0, 6}, {}},
    {"EMIF", "EDUM", {6, 16, 2, 1, 4, 0, 10, 2, 0, 1, 5, 0, 0, 0, -2}, {}},
    {"EMLE", "EDUM", {8, 16, 4, 1, 2, 1, 1, 1, 0, 1, 100, 0, 0, 0, 4}, {}},
    {"ERUC", "EDUM", {5, 1, 2, 2, 4, 1, 10, 1, 0, 1, 50, 0, 0, 0, 2}, {}},
    {"ESMR", "EDUM", {5, 1, 4, 2, 3, 1, 10, 2, 3, 1, 100, 0, 0, 0, 0}, {}},
    {"ESMX", "EDUM", {5, 1, 4, 2, 3, 1, 10, 2, 3, 1, 100, 0, 0, 0, 4}, {}},
    {"ESSP", "EDUM", {4, 32, 4, 2, 0, 1, 1, 1, 0, 1, 100, 0, 0, 0, 4}, {}},
    {"EZ33", "EZ33", {2, 2, 1, 1, 1, 0, 10, 1, 0, 1, 4, 0, -30, 0, 0}, {}},
    {"EZ39", "EZ39", {4, 8, 1, 1, 1, 0, 10, 1, 0, 1, 3, 0, -30, 0, 0}, {}},
};

// Lights without particles: count 0, the interval, the cell dy and the light.
constexpr std::array<int16_t, 15> LightOnly(int16_t interval, int16_t cellDy) {
    // The interval belongs in slot 10 and the cell dy in slot 14, as Make reads them; EMM1 gets
    // interval 100 and cell dy -2.
    return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, interval, 0, 0, 0, cellDy};
}

// Every row needs a style, because GetMissilePlayback converts it without a null test. It may
// differ from the search code: EMMF has both animation and style EMC1.
const Entry MissileEntries[] = {
    {"EMA1", "EMA1", {2, 1, 1, 1, 2, 1, 1, 2, 0, 0, 3, 0, 0, 0, 0}, {}, "EMA1"},
    {"EMA2", "EMA2", {2, 2, 2, 2, 4, 2, 0, 2, 0, 0, 1000, 0, 0, 0, 0}, {}, "EMA2"},
    {"EMAP", "EMA0", {2, 4, 1, 2, 1, 2, 6, 2, 0, 0, 3, 0, 0, 0, 0}, {}, "EMAP"},
    {"EMFP", "EMA2", {2, 4, 1, 2, 1, 2, 6, 2, 0, 0, 5, 0, 0, 0, 0}, {}, "EMFP"},
    {"EMIF", "EDUM", {3, 8, 2, 1, 4, 0, 10, 2, 0, 0, 1, 0, 0, 0, 0}, {}, "EMIF"},
    {"EMIS", "EDUM", {4, 16, 1, 2, 4, 2, 10, 2, 0, 1, 1, 0, 0, 0, 0}, {}, "EMIS"},
    {"EMMF", "EMC1", {5, 64, 4, 2, 3, 0, 10, 2, 0, 1, 1000, 0, 0, 0, 1}, {}, "EMC1"},
    {"EMTF", "EMF0", {15, 2, 2, 2, 1, 2, 10, 2, 0, 3, 1000, 0, 0, 0, 1}, {}, "EMTF"},
    {"EMTM", "EMM0", {15, 16, 2, 2, 1, 2, 10, 2, 0, 3, 1000, 0, 0, 0, 1}, {}, "EMTM"},
    {"EMF0", "EMF0", LightOnly(2, 1), {1, 2, 0, 0}, "EMF0"},
    {"EMM0", "EMM0", LightOnly(2, 1), {1, 4, 0, 0}, "EMM0"},
    {"EMM1", "EMM1", LightOnly(100, -2), {1, 2, 1, 0}, "EMM1"},
    {"EMM2", "EMM2", LightOnly(100, -2), {1, 4, 1, 0}, "EMM2"},
    {"EMM3", "EMM3", LightOnly(2, 1), {1, 3, 0, 0}, "EMM3"},
};

// Scans the half-open range from the front, so the first of two equal codes would win; null means
// that no row matches.
const Entry* Find(const Entry* begin, const Entry* end, uint32_t code) {
    for (const Entry* e = begin; e != end; ++e) {
        if (FourCC(e->code) == code) return e;
    }
    return nullptr;
}

// Stays within 0-2 and carries over from one explosion to the next until ResetExplosionDelays.
uint32_t g_explosionCounter = 0;

// Light frames by duration, then intensity.
constexpr int LightSteps[3] = {6, 16, 26};
// Indexed by duration, intensity and step. Rows are 26 wide to fit the longest duration; shorter
// ones fill 6 or 16 places and leave the rest 0.
const std::array<std::array<std::array<uint8_t, 26>, 3>, 3> LightTables = [] {
    std::array<std::array<std::array<uint8_t, 26>, 3>, 3> t{};
    // The length of the list is not checked: more than 26 frames would write past the row, and
    // frames beyond LightSteps[d] would not be read by LightFrame.
    auto set = [&](int d, int i, std::initializer_list<int> frames) {
        size_t k = 0;
        for (int f : frames)
            t[static_cast<size_t>(d)][static_cast<size_t>(i)][k++] = static_cast<uint8_t>(f);
    };
    set(0, 0, {1, 1, 1, 1, 0, 0});
    set(0, 1, {3, 3, 3, 2, 1, 0});
    set(0, 2, {6, 6, 6, 5, 3, 1});
    set(1, 0, {0, 1, 2, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 0});
    set(1, 1, {0, 2, 4, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3, 2, 1, 0});
    set(1, 2, {3, 5, 7, 6, 7, 6, 7, 6, 7, 6, 5, 4, 3, 2, 1, 0});
    // The 26-step rows are a rise, a plateau and a fall whose lengths must add up to 26: here 2 +
    // 22 + 2.
    auto& a = t[2][0];
    a[0] = 0;
    a[1] = 1;
    for (size_t k = 2; k < 24; ++k) a[k] = 2;
    a[24] = 1;
    a[25] = 0;
    // 2 rising steps, 20 at frame 4 and 4 falling ones.
    auto& b = t[2][1];
    b[0] = 2;
    b[1] = 3;
    for (size_t k = 2; k < 22; ++k) b[k] = 4;
    b[22] = 3;
    b[23] = 2;
    b[24] = 1;
    b[25] = 0;
    // 3 rising steps, 16 at frame 7 and the 7 of the tail, which starts at step 19.
    auto& c = t[2][2];
    c[0] = 4;
    c[1] = 5;
    c[2] = 6;
    for (size_t k = 3; k < 19; ++k) c[k] = 7;
    const uint8_t tail[] = {6, 5, 4, 3, 2, 1, 0};
    for (size_t k = 0; k < 7; ++k) c[19 + k] = tail[k];
    return t;
}();

}  // namespace

bool GetEffectPlayback(uint32_t code, uint32_t& animation, PlaybackRecord& record) {
    animation = code;
    const Entry* e = Find(std::begin(EffectEntries), std::end(EffectEntries), code);
    if (e == nullptr) return false;
    animation = FourCC(e->animation);
    record = Make(*e);
    return true;
}

bool GetMissilePlayback(uint32_t code, uint32_t& animation, PlaybackRecord& record,
                        uint32_t& style) {
    animation = code;
    style = code;
    const Entry* e = Find(std::begin(MissileEntries), std::end(MissileEntries), code);
    if (e == nullptr) return false;
    animation = FourCC(e->animation);
    style = FourCC(e->style);
    record = Make(*e);
    return true;
}

MissilePlayback GetMissilePlayback(uint32_t code) {
    MissilePlayback out;
    PlaybackRecord record;
    // The longer overload sets animation and style even when it finds no row, so both are usable
    // either way; the record bytes then stay zero.
    out.hasRecord = GetMissilePlayback(code, out.animation, record, out.style);
    if (out.hasRecord) {
        tess::bytes::ByteWriter bytes;
        record.Write(bytes);
        // The smaller of the two sizes keeps the copy inside the fixed array if the written form
        // ever outgrows it.
        std::copy_n(bytes.Buffer().begin(), std::min(bytes.Size(), sizeof out.record), out.record);
    }
    return out;
}

void GetBuildingEffectPlayback(uint32_t code, PlaybackRecord& record, int roll) {
    // These values serve each code that is not named below.
    Entry e{"", "", {3, 1, 4, 2, 3, 0, 10, 2, 0, 0, 10, 0, 0, 0, 2}, {}};
    if (code == FourCC("BASM")) {
        e.values = {3, 4, 4, 2, 1, 0, 2, 1, 0, 0, 9, 0, 0, 0, 2};
    } else if (code == FourCC("BKA0") || code == FourCC("BKA1") || code == FourCC("BKA2") ||
               code == FourCC("BKA3") || code == FourCC("BKA4")) {
        // Differs from the default values only in the cell dy, 5 instead of 2.
        e.values = {3, 1, 4, 2, 3, 0, 10, 2, 0, 0, 10, 0, 0, 0, 5};
        // A roll of 1 gives count 5, colour bits 2, spread 1 and row 1; the other eleven values
        // stay.
        if (roll == 1) {
            e.values[0] = 5;
            e.values[1] = 2;
            e.values[2] = 1;
            e.values[4] = 1;
        }
    }
    record = Make(e);
}

uint32_t EffectFrameTime(uint32_t code, int roll) {
    for (const char* c : {"EX01", "EX02", "EX03", "EX04"}) {
        if (FourCC(c) == code) return 120;
    }
    for (const char* c : {"EDB0", "EDB1", "EDB2", "EDTH", "EDT1", "EDT2"}) {
        if (FourCC(c) == code) return 10000;
    }
    for (const char* c : {"EZ09", "EZ11", "EZ32"}) {
        // A 3d10 roll lies in 3-30, so such a frame lasts 43 to 70 ms.
        if (FourCC(c) == code) return static_cast<uint32_t>(40 + roll);
    }
    return 50;
}

uint32_t NextExplosionDelay() {
    // Computed before the counter advances, so the first call after a reset gives 0.
    const uint32_t delay = 300 * g_explosionCounter;
    g_explosionCounter = (g_explosionCounter + 1) % 3;
    return delay;
}

void ResetExplosionDelays() {
    g_explosionCounter = 0;
}

int LightStepCount(int duration) {
    // The fallback must match the one in LightFrame, so that a caller counting up to this number
    // stays within the row that LightFrame reads.
    return duration >= 0 && duration <= 2 ? LightSteps[duration] : LightSteps[0];
}

int LightFrame(int duration, int intensity, int step) {
    if (duration < 0 || duration > 2) duration = 0;
    if (intensity < 0 || intensity > 2) intensity = 0;
    // Tested after the duration is corrected, so the limit is that of the row really used:
    // duration 5, intensity 1 falls back to duration 0, where step 3 gives frame 2 and step 6
    // gives 0.
    if (step < 0 || step >= LightSteps[duration]) return 0;
    return LightTables[static_cast<size_t>(duration)][static_cast<size_t>(intensity)]
                      [static_cast<size_t>(step)];
}
