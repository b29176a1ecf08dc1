/*
 * Runs the rain, storms, lightning and day and night light of a battle from one shared record, the
 * map state's MapEffects. The start functions and SetWeather set targets in that record, and the
 * per-frame and per-tick functions move the live values towards them. In a frame DrawWeatherLayer
 * must put back the pixels saved under the last streaks before UpdateWeatherParticles saves and
 * draws anew, since both use the same buffers in the drops. Light changes go through ShowBank,
 * which also asks for a full redraw. Random changes are rolled on the host and sent as a message,
 * whose handler then calls SetWeather.
 */
#include "map/weather/weather.h"

#include <algorithm>
#include <string>

#include "audio/sound/sound_system.h"
#include "frame/archives/saved_game_stream.h"
#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "graphics/display/display.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "map/effects/map_effects.h"
#include "map/fog/fog_of_war.h"
#include "map/messages/map_overlays.h"
#include "map/state/map_state.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "records/saved_game_stream.h"
#include "soundevents/ambience/ambience.h"
#include "world/objects/object_map_links.h"

namespace {

constexpr int16_t NetCodeStartWeather = 456;
constexpr int16_t NetCodeEndWeather = 457;
constexpr int16_t NetCodeDayOrNight = 458;
constexpr int16_t NetCodeSetWeather = 511;

// Null while no battle has its effects record, so the functions below test it before use.
MapEffects* Record() {
    return GetMapState().mapEffects.get();
}

// A sound system that is not ready counts as none, which leaves callers a single null test.
SoundSystem* Sounds() {
    SoundSystem* s = GetSoundSystem();
    return s != nullptr && s->ready != 0 ? s : nullptr;
}

// The channel is set to -1 even when there is no sound system, so a stale number cannot be closed
// a second time later.
void CloseChannel(int32_t& channel) {
    if (channel >= 0) {
        if (SoundSystem* s = Sounds()) s->CloseSoundStream(channel);
    }
    channel = -1;
}

// The shade bank is switched under the display lock. What is already in the picture was drawn with
// the old bank, hence the redraw of the whole view.
void ShowBank(MapEffects& m, uint32_t bank) {
    Display* display = GetDisplay();
    if (display != nullptr) display->LockDisplay(1);
    if (AnimationManager* a = GetAnimationManager())
        a->CurrentShadeBank = static_cast<uint16_t>(bank);
    if (display != nullptr) display->LockDisplay(0);
    m.bankShown = bank;
    InvalidateMapView(GetMapView());
}

uint32_t CurrentBank() {
    const AnimationManager* a = GetAnimationManager();
    return a != nullptr ? a->CurrentShadeBank : 0;
}

// Running weather keeps its drops and its sound and gets a new target, which
// UpdateWeatherParticles approaches step by step. The new reference time makes RandomWeatherTick
// wait again before it may change what was just started.
void StartOf(int strength, bool storm) {
    MapEffects* m = Record();
    if (m == nullptr) return;
    if (m->weatherRunning != 0) {
        m->targetDrops = static_cast<int16_t>(strength);
    } else {
        StartWeatherEffect(0, strength, 1);
    }
    m->storm = storm ? 1 : 0;
    m->referenceTime = GetGameClock();
}

// Moves each channel towards its maximum by the remaining distance divided by 2^shift, so it
// cannot overflow and a larger shift gives a fainter streak. Red 15 with shift 1 becomes 15 + (16
// >> 1) = 23, with shift 3 it becomes 17. In the 555 format the top bit is carried over unchanged.
uint16_t Brighten(uint16_t c, int shift, bool is555) {
    const int gMax = is555 ? 31 : 63, gShift = 5, rShift = is555 ? 10 : 11;
    int r = c >> rShift & 31, g = c >> gShift & gMax, b = c & 31;
    r += (31 - r) >> shift;
    g += (gMax - g) >> shift;
    b += (31 - b) >> shift;
    return static_cast<uint16_t>((is555 ? c & 0x8000 : 0) | r << rShift | g << gShift | b);
}

// Holds the display's back buffer for the view while the rain draws.
struct BackBuffer {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    Display* display = nullptr;
    explicit BackBuffer(const MapView& v) {
        // A surface handed to the view (the terrain's, a test's) is used as it is.
        if (v.surfacePixels != nullptr) {
            pixels = reinterpret_cast<uint8_t*>(v.surfacePixels);
            pitch = v.surfacePitch;
            return;
        }
        display = GetDisplay();
        if (display == nullptr) return;
        uint8_t* p = display->LockPicture(0, nullptr, &pitch);
        if (p == nullptr) return;
        // A view that reaches beyond the screen would be written outside the surface. The lock is
        // given back here and pixels stays null, so the destructor does not unlock again.
        if (v.viewX < 0 || v.viewY < 0 || v.viewX + v.viewWidth > display->GetScreenWidth() ||
            v.viewY + v.viewHeight > display->GetScreenHeight()) {
            display->UnlockPicture(0);
            return;
        }
        // The pitch counts bytes and a pixel takes two, so pixels points at the view's top left
        // corner and At takes view coordinates.
        pixels = p + static_cast<ptrdiff_t>(v.viewY) * pitch + v.viewX * 2;
    }
    ~BackBuffer() {
        if (pixels != nullptr && display != nullptr) display->UnlockPicture(0);
    }
    // There is no bounds check here: callers clip x and y to the view first.
    uint16_t& At(int x, int y) {
        return reinterpret_cast<uint16_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch)[x];
    }
};

// Places a drop anew in map pixels, within the view widened by 10 pixels on every side, so that it
// stays with the ground when the view scrolls. The drawn position and the saved pixels are left
// alone.
void Respawn(WeatherParticle& p, const MapView& v) {
    p.length = static_cast<int16_t>(RollDice(1, MaxStreakLength, 0));
    // The limit covers length and fall together: a streak of length 10 has limit 40 and is spent
    // once it has fallen 30 pixels.
    p.travelLimit = static_cast<int16_t>(4 * p.length);
    const int left = GetViewOriginX(&v, 1), top = GetViewOriginY(&v, 1);
    p.x = static_cast<int16_t>(left - 10 + RollDice(1, static_cast<int16_t>(v.viewWidth + 20), 0));
    p.y = static_cast<int16_t>(top - 10 + RollDice(1, static_cast<int16_t>(v.viewHeight + 20), 0));
    p.fall = 0;
    p.dead = 0;
    const int r = RollDice(1, 20, 0);
    // Low rolls give the faint streaks: under 10 shift 3, from 10 to 16 shift 2, from 17 shift 1.
    p.brightnessShift = r < 10 ? 3 : r < 17 ? 2 : 1;
}

// Uses the same 10 pixel margin as Respawn, otherwise a drop placed in the margin would count as
// outside at once. A streak leans half a pixel to the right for each pixel down, in its fall as in
// its shape.
bool StreakOutside(const WeatherParticle& p, const MapView& v) {
    const int left = GetViewOriginX(&v, 1) - 10, top = GetViewOriginY(&v, 1) - 10;
    const int right = left + v.viewWidth + 20, bottom = top + v.viewHeight + 20;
    const int x0 = p.x + p.fall / 2, y0 = p.y + p.fall;
    const int x1 = x0 + p.length / 2, y1 = y0 + p.length;
    return x1 < left || x0 > right || y1 < top || y0 > bottom;
}

void DrawWeatherParticles(MapEffects& m, const MapView& v, BackBuffer& buffer) {
    const bool is555 = v.pixelFormat555 != 0;
    const int left = GetViewOriginX(&v, 1), top = GetViewOriginY(&v, 1);
    const int live = std::clamp<int>(m.liveDrops, 0, WeatherParticleCount);
    for (int i = 0; i < live; ++i) {
        WeatherParticle& p = m.particles[i];
        // Cleared before the skip below, so that a drop not drawn this time has nothing to put
        // back.
        p.savedCount = 0;
        if (p.dead != 0 || p.skip != 0) continue;
        // The fall fits its byte: the longest streak, 40 with limit 160, is spent at 120, so the
        // last step starts from at most 119 and adds no more than 20.
        p.fall = static_cast<uint8_t>(p.fall + RollDice(1, 10, 0) + 10);
        // A spent drop is still drawn this once; the next update places it anew.
        if (p.length + p.fall >= p.travelLimit) p.dead = 1;
        p.drawnX = static_cast<int16_t>(p.x + p.fall / 2 - left);
        p.drawnY = static_cast<int16_t>(p.y + p.fall - top);
        const int length = std::clamp<int>(p.length & 0xFF, 0, MaxStreakLength);
        for (int k = 0; k < length; ++k) {
            const int x = p.drawnX + k / 2, y = p.drawnY + k;
            if (x < 0 || y < 0 || x >= v.viewWidth || y >= v.viewHeight) continue;
            uint16_t& d = buffer.At(x, y);
            p.saved[k] = d;
            // Counts up to the last visible pixel, not the number of visible ones. If the first
            // three pixels lie above the view, saved[0] to saved[2] keep old values, and
            // DrawWeatherLayer passes over them with the same clipping test.
            p.savedCount = static_cast<uint8_t>(k + 1);
            // Pixels of value 0 are saved like the others but not brightened.
            if (d != 0) d = Brighten(d, p.brightnessShift, is555);
        }
    }
}

bool HostOnlyAllowed() {
    return IsNetHost();
}

// --- Messages ---------------------------------------------------------------------------------

bool CheckStartWeather(const uint8_t* payload, size_t size) {
    // The size is tested first, so a short payload is not read. Byte 0 is the storm flag and the
    // next two hold the strength, 0 to 2.
    return size >= 3 && tess::bytes::LoadU16(payload + 1) <= 2;
}
bool CheckDayOrNight(const uint8_t* payload, size_t size) {
    return size >= 3 && payload != nullptr;
}
bool CheckSetWeather(const uint8_t* payload, size_t size) {
    return size >= 2 && tess::bytes::LoadU16(payload) < WeatherCommandCount;
}

// Relies on CheckStartWeather for three readable bytes and a strength of at most 2, which is why
// the default case can stand for 2.
void OnStartWeather(const NetMessageHeader&, const uint8_t* payload, size_t) {
    const bool storm = payload[0] != 0;
    switch (tess::bytes::LoadU16(payload + 1)) {
        case 0:
            storm ? StartLightStorm() : StartLightRain();
            break;
        case 1:
            storm ? StartStorm() : StartRain();
            break;
        default:
            storm ? StartHeavyStorm() : StartHeavyRain();
            break;
    }
}
void OnEndWeather(const NetMessageHeader&, const uint8_t*, size_t) {
    EndWeather();
}
void OnDayOrNight(const NetMessageHeader&, const uint8_t* payload, size_t) {
    const int duration = tess::bytes::LoadU16(payload + 1);
    // Byte 0 asks for day when zero and for night otherwise. A request for the time of day that
    // already holds is dropped, so it does not start a fade from the wrong end.
    if (payload[0] == 0) {
        if (IsNightTime()) FadeToDay(duration);
    } else if (IsDayTime()) {
        FadeToNight(duration);
    }
}
void OnSetWeather(const NetMessageHeader&, const uint8_t* payload, size_t) {
    SetWeather(tess::bytes::LoadU16(payload));
}

}  // namespace

void MapEffectsRelease::operator()(MapEffects* effects) const {
    delete effects;
}

MapEffects* GetMapEffects() {
    return Record();
}

// Replaces the record with a fresh one, together with the battle's overlays and effect marks.
bool CreateMapEffects() {
    MapState& state = GetMapState();
    // The channel numbers live in the old record, so the streams must be closed before it is
    // replaced.
    ReleaseWeatherSounds();
    state.mapEffects.reset(new MapEffects());
    MapEffects& m = *state.mapEffects;
    static constexpr uint32_t C565[8] = {31, 2047, 63519, 65535, 0, 2016, 63488, 65504};
    static constexpr uint32_t C555[8] = {31, 1023, 31775, 32767, 0, 992, 31744, 32736};
    const bool is555 = IsPixelFormat555();
    for (int i = 0; i < 8; ++i) m.colours[i] = is555 ? C555[i] : C565[i];
    // Left at 0, the reference would let RandomWeatherTick roll at once whenever the clock already
    // stands at 100000 or more.
    m.referenceTime = GetGameClock();
    // A new battle starts without the marks of the last one.
    ClearMapEffectInstances();
    CreateMapOverlays();
    return true;
}

// Sounds go first here too, because their channel numbers disappear with the record.
void FreeMapEffects() {
    ReleaseWeatherSounds();
    GetMapState().mapEffects.reset();
    FreeMapOverlays();
}

void ResyncWeatherClock() {
    if (MapEffects* m = Record()) m->referenceTime = GetGameClock();
}

bool MapEffectsExist() {
    return Record() != nullptr;
}

void ReleaseWeatherSounds() {
    if (MapEffects* m = Record()) {
        CloseChannel(m->rainChannel);
        CloseChannel(m->thunderChannel);
    }
}

// Starts rain from a dry state and does nothing while weather runs. The strength becomes the drop
// floor, the count at which ending weather stops.
void StartWeatherEffect(int kind, int strength, int step) {
    MapEffects* m = Record();
    if (m == nullptr || m->weatherRunning != 0) return;
    m->weatherRunning = 1;
    // Nothing is saved under the drops yet; the flag keeps DrawWeatherLayer from restoring until
    // the first update has drawn.
    m->firstFrame = 1;
    m->ending = 0;
    m->weatherMarker = 255;
    m->weatherKind = static_cast<uint8_t>(kind);
    m->dropStep = static_cast<uint8_t>(std::max(step, 1));
    m->dropFloor = static_cast<int16_t>(strength);
    for (WeatherParticle& p : m->particles) {
        // Dead drops are placed by the first update that counts them as live, against the view's
        // origin at that time.
        p.dead = 1;
        p.skip = 0;
        p.savedCount = 0;
    }
    m->targetDrops = 300;
    // The rain builds up from 30 drops: with step 1 a target of 300 is reached after 270 updates.
    m->liveDrops = 30;
    if (SoundSystem* s = Sounds()) {
        m->rainChannel = s->OpenSoundStream("SoundFX\\WEATHER\\Rain.wav", 60);
        if (m->rainChannel >= 0) {
            s->SetSoundVolume(m->rainChannel, 10);
            s->StartSoundChannel(m->rainChannel, 0, 0);
        }
    }
    // Matches the volume just set, because UpdateWeatherSoundVolume passes a level on only when it
    // differs from this value.
    m->rainVolume = 10;
}

void StartLightRain() {
    StartOf(80, false);
}
void StartRain() {
    StartOf(150, false);
}
void StartHeavyRain() {
    StartOf(512, false);
}
void StartLightStorm() {
    StartOf(80, true);
}
void StartStorm() {
    StartOf(150, true);
}
void StartHeavyStorm() {
    StartOf(512, true);
}

// Sets a flag and no more. The drops thin out in UpdateWeatherParticles, which stops the weather
// and its sound once the floor is reached.
void EndWeather() {
    if (MapEffects* m = Record()) m->ending = 1;
}

bool IsWeatherActive() {
    const MapEffects* m = Record();
    return m != nullptr && m->weatherRunning != 0;
}

// A command is the weather kind 0 to 6, plus 7 for night: 10 is night with kind 3, heavy rain. The
// light fades only when the other time of day holds, while the weather is set in either case.
void SetWeather(int command) {
    MapEffects* m = Record();
    if (m == nullptr || command < 0 || command >= WeatherCommandCount) return;
    const bool night = command >= 7;
    if (!night && IsNightTime()) FadeToDay(3);
    if (night && !IsNightTime()) FadeToNight(3);
    switch (command % 7) {
        case 0:
            if (m->weatherRunning != 0) EndWeather();
            break;
        case 1:
            StartLightRain();
            break;
        case 2:
            StartRain();
            break;
        case 3:
            StartHeavyRain();
            break;
        case 4:
            StartLightStorm();
            break;
        case 5:
            StartStorm();
            break;
        default:
            StartHeavyStorm();
            break;
    }
}

// Judges by the drops now falling, not by the target, so the strength grows with the rain: 79
// drops give 0, 80 give 1, 150 give 2. 255 means no weather.
int GetWeatherStrength() {
    const MapEffects* m = Record();
    if (m == nullptr || m->weatherRunning == 0) return 255;
    return m->liveDrops < 80 ? 0 : m->liveDrops < 150 ? 1 : 2;
}

int GetWeatherSoundLevel() {
    const MapEffects* m = Record();
    // One level for 16 drops: 300 drops give 18, and the full 600 give 37.
    return m == nullptr ? 0 : std::clamp(m->liveDrops / 16, 0, 127);
}

void UpdateWeatherSoundVolume() {
    MapEffects* m = Record();
    if (m == nullptr || m->weatherRunning == 0) return;
    const int level = GetWeatherSoundLevel();
    if (level == m->rainVolume) return;
    m->rainVolume = level;
    if (SoundSystem* s = Sounds(); s != nullptr && m->rainChannel >= 0) {
        s->SetSoundVolume(m->rainChannel, level);
    }
}

// Draws no rain: it puts back the pixels that the last update saved under the streaks. It uses the
// view positions of that drawing, so it has to run before the picture is scrolled.
void DrawWeatherLayer() {
    MapEffects* m = Record();
    const MapView* v = GetMapView();
    if (m == nullptr || v == nullptr || m->weatherRunning == 0 || m->firstFrame != 0) return;
    BackBuffer buffer(*v);
    if (buffer.pixels == nullptr) return;
    const int live = std::clamp<int>(m->liveDrops, 0, WeatherParticleCount);
    // Drops may overlap, and a later one then saved pixels already brightened by an earlier one.
    // Going backwards lets the earliest saved value, the true background, be written last.
    for (int i = live - 1; i >= 0; --i) {
        WeatherParticle& p = m->particles[i];
        if (p.skip != 0) continue;
        for (int k = 0; k < p.savedCount; ++k) {
            const int x = p.drawnX + k / 2, y = p.drawnY + k;
            if (x < 0 || y < 0 || x >= v->viewWidth || y >= v->viewHeight) continue;
            buffer.At(x, y) = p.saved[k];
        }
        // Once restored, the pixels are out of date; a second call must not write them again.
        p.savedCount = 0;
    }
}

// One step of the rain: adjust the number of drops, place the spent and strayed ones anew, then
// either stop the weather or draw.
void UpdateWeatherParticles() {
    MapEffects* m = Record();
    MapView* v = GetMapView();
    if (m == nullptr || v == nullptr || m->weatherRunning == 0) return;
    // A floor above the target would stop the thinning too early. When rain with floor 150 gets
    // target 80, the floor drops to 80 and the count can fall that far.
    if (m->dropFloor > m->targetDrops) m->dropFloor = m->targetDrops;
    const int step = std::max<int>(m->dropStep, 1);
    if (m->ending == 0 && m->liveDrops < m->targetDrops) {
        m->liveDrops = static_cast<int16_t>(std::min(m->liveDrops + step, int{m->targetDrops}));
    } else if (m->ending != 0) {
        // Ending weather heads for the floor, whatever the target: 300 drops with floor 80 and
        // step 1 need 220 updates.
        if (m->liveDrops > m->dropFloor) m->liveDrops = static_cast<int16_t>(m->liveDrops - step);
    } else if (m->liveDrops > m->targetDrops && m->liveDrops > m->dropFloor) {
        m->liveDrops = static_cast<int16_t>(m->liveDrops - step);
    }
    // The record holds 600 drops, whatever a target or a loaded chunk asks.
    m->liveDrops = static_cast<int16_t>(std::clamp<int>(m->liveDrops, 0, WeatherParticleCount));
    const int live = m->liveDrops;
    for (int i = 0; i < live; ++i) {
        WeatherParticle& p = m->particles[i];
        // Done before the drawing, so every live drop has a place near the view. StreakOutside
        // catches drops left behind by a scroll.
        if (p.dead != 0 || StreakOutside(p, *v)) Respawn(p, *v);
    }
    // Ending weather that never rose above its floor stops here at once.
    if (m->ending != 0 && m->liveDrops <= m->dropFloor) {
        CloseChannel(m->rainChannel);
        m->weatherRunning = 0;
        // The whole view is redrawn below, so pixels still held for restoring would be wrong by
        // then.
        for (WeatherParticle& p : m->particles) p.savedCount = 0;
        InvalidateMapView(v);
    } else {
        BackBuffer buffer(*v);
        if (buffer.pixels != nullptr) DrawWeatherParticles(*m, *v, buffer);
    }
    // From here on the drops hold pixels of this frame, and DrawWeatherLayer may restore them.
    m->firstFrame = 0;
}

// Counts down to a flash, lets the light flicker, plays the thunder and returns to the map's own
// bank. It stands still while the fog of war is on.
void UpdateLightning() {
    MapEffects* m = Record();
    if (m == nullptr || IsFogOfWarOn()) return;
    // The timer rests at 10. A new thunder sets it to 0, so it reads 6 on the sixth call after
    // that, and the channel number is then dropped without closing the stream.
    m->thunderTimer = std::min<uint32_t>(m->thunderTimer + 1, 10);
    if (m->thunderTimer == 6) {
        m->thunderChannel = -1;  // the thunder plays out
        m->thunderTimer = 10;
    }
    if (m->weatherRunning == 0 || m->storm == 0) {
        m->flashPhase = 0;
        return;
    }
    // At least one side for the dice, however many drops fall.
    const auto newDelay = [&] {
        // More drops mean shorter pauses: with 300 the die has 150 - 75 = 75 sides, with 600 it is
        // held at one side. The 12 is a minimum pause on top.
        return RollDice(1, static_cast<int16_t>(std::max(150 - m->liveDrops / 4, 1)), 0) + 12;
    };
    // The delay starts at 0 in a new record, which would bring a flash right away; the first real
    // delay is drawn here, once.
    if (m->flashDelayDrawn == 0) {
        m->flashDelay = newDelay();
        m->flashDelayDrawn = 1;
    }
    // The rest runs on one call in three, so a flash delay of 30 lasts 90 calls.
    if (m->lightningCalls++ % 3 != 0) return;
    if (m->flashPhase != 0) {
        if (++m->flashCounter < 10) {
            // For nine passes the light flickers between bank 2 and the map's bank. With 400 drops
            // bank 2 comes up about half the time. ShowBank redraws the whole view, so it is
            // called only on a change.
            const uint32_t bank = RollDice(1, 800, 0) < m->liveDrops ? 2 : m->mapLightBank;
            if (bank != m->bankShown) ShowBank(*m, bank);
        } else {
            m->flashCounter = 0;
            m->flashDelay = newDelay();
            m->thunderTimer = 10;
            m->flashPhase = 0;
            // Whatever the last flicker showed, the flash ends on the map's own bank.
            ShowBank(*m, m->mapLightBank);
        }
        return;
    }
    if (++m->flashCounter < m->flashDelay) return;
    m->flashPhase = 1;
    m->flashCounter = 0;
    CloseChannel(m->thunderChannel);
    const int strength = GetWeatherStrength();
    char letter = 'L';
    if (strength == 1) {
        letter = RollDice(1, 3, 0) == 1 ? 'L' : 'M';
    } else if (strength == 2) {
        const int r = RollDice(1, 6, 0);
        // In heavy weather one roll in six gives L, two give M and three give H.
        letter = r == 1 ? 'L' : r <= 3 ? 'M' : 'H';
    }
    // Relative to the install folder, as the rain is.
    const std::string name = std::string("SoundFX\\Weather\\Lightning") + letter +
                             std::to_string(RollDice(1, 2, 0)) + ".wav";
    if (SoundSystem* s = Sounds()) {
        m->thunderChannel = s->OpenSoundStream(name, 60);
        if (m->thunderChannel >= 0) s->StartSoundChannel(m->thunderChannel, 1, 0);
    }
    m->thunderTimer = 0;
    // Keeps the light in use before the flash, which the flicker falls back on and the end
    // restores.
    m->mapLightBank = CurrentBank();
    m->bankShown = m->mapLightBank;
}

namespace {
// Starts or restarts a fade at its first bank. State 1 starts from lightBanks[0], state 2 from
// lightBanks[3]. The hours change only when StepLightFade finishes.
void StartFade(uint8_t state, int duration) {
    MapEffects* m = Record();
    if (m == nullptr) return;
    // The ticks for one of the fade's four stages, at 18 ticks a unit: duration 3 gives 54 / 4 =
    // 13. A duration of 0 or less gives 0, which StepLightFade treats as 1.
    m->fadeSteps = static_cast<uint16_t>(std::max(duration, 0) * 18 / 4);
    m->fadeProgress = 0;
    m->fadeStage = 0;
    m->fadeState = state;
    const uint32_t bank = state == 2 ? m->lightBanks[3] : m->lightBanks[0];
    ShowBank(*m, bank);
    m->mapLightBank = bank;
    m->referenceTime = GetGameClock();
}
}  // namespace

void FadeToNight(int duration) {
    StartFade(1, duration);
}
void FadeToDay(int duration) {
    StartFade(2, duration);
}

void StepLightFade() {
    MapEffects* m = Record();
    if (m == nullptr || m->fadeState == 0) return;
    ++m->fadeProgress;
    // With 13 ticks a stage, the banks change at ticks 13, 26 and 39, and tick 52 ends the fade.
    const uint32_t stage = m->fadeProgress / std::max<uint32_t>(m->fadeSteps, 1);
    if (stage != m->fadeStage && stage < 4) {
        m->fadeStage = static_cast<uint8_t>(stage);
        const uint32_t bank = m->fadeState == 2 ? m->lightBanks[3 - stage] : m->lightBanks[stage];
        // The map's bank moves along with the fade, so a flash during it returns to the current
        // stage and not to the old light.
        m->mapLightBank = bank;
        ShowBank(*m, bank);
    }
    if (stage >= 4) {
        // Fixes the hours so that they tell the new time of day: after a fade to night the hour is
        // 1 with dawn at 2 and dusk at 0, so IsNightTime meets dawn first. The day clock stops.
        m->hour = 1;
        m->duskHour = m->fadeState == 2 ? 2 : 0;
        m->dawnHour = m->fadeState == 2 ? 0 : 2;
        m->dayClockRunning = 0;
        m->fadeState = 0;
        m->fadeProgress = 0;
        PlayTerrainAmbience(0);
    }
}

void TimeOfDayTick() {
    MapEffects* m = Record();
    if (m == nullptr) return;
    if (m->dayClockRunning != 0) {
        if (m->hour == m->duskHour) FadeToNight(2 * m->hourLength);
        if (m->hour == m->dawnHour) FadeToDay(2 * m->hourLength);
        // An hour takes 18 ticks for each unit of hourLength, so 36 ticks at length 2.
        if (++m->hourTicks >= uint32_t{m->hourLength} * 18) {
            m->hourTicks = 0;
            m->hour = static_cast<uint8_t>((m->hour + 1) % 24);
        }
    }
    // Outside the clock's test, because fades begun by a message or a command must advance while
    // the day clock stands still.
    if (m->fadeState != 0) StepLightFade();
}

// Walks forward from the present hour: if dawn comes before dusk, it is night. The dawn hour
// itself still counts as night and the dusk hour as day. Without a record the answer is false, as
// in IsDayTime, so the one is not simply the negation of the other.
bool IsNightTime() {
    const MapEffects* m = Record();
    if (m == nullptr) return false;
    // Hours are kept in 0..23, so the walk meets dawn or dusk within a day (or neither).
    for (int i = 0; i < 24; ++i) {
        const int h = (m->hour + i) % 24;
        if (h == m->dawnHour) return true;
        if (h == m->duskHour) return false;
    }
    return false;
}

bool IsDayTime() {
    const MapEffects* m = Record();
    if (m == nullptr || m->hour == m->dawnHour) return false;
    for (int i = 0; i < 24; ++i) {
        const int h = (m->hour + i) % 24;
        if (h == m->duskHour) return true;
        if (h == m->dawnHour) return false;
    }
    return false;
}

// Uses the numbering of SetWeather's commands but leaves out the strength: rain of whatever
// strength is 1, a storm 4, and night adds 7. A night storm is thus 11.
int GetWeatherAmbience() {
    const MapEffects* m = Record();
    const int base = IsNightTime() ? 7 : 0;
    if (m == nullptr || m->weatherRunning == 0) return base;
    return base + (m->storm != 0 ? 4 : 1);
}

void RandomWeatherTick(uint32_t now) {
    MapEffects* m = Record();
    if (m == nullptr || !HostOnlyAllowed()) return;
    if (GetGameSpeed() < 1) {
        // While the game speed is below 1, the reference moves on by 55 a call, so that time is
        // not counted as waiting.
        m->referenceTime += 55;
        return;
    }
    if (now < m->referenceTime + 100000) return;
    // The reference is set ahead of the clock: after a roll at 100000 it stands at 200000, and the
    // next roll comes at 300000 unless a start of weather or a fade resets it.
    m->referenceTime = now + 100000;
    const int c = GetWeatherAmbience();
    const bool option = GetProgramOptions().advanced.randomWeather != 0;
    // With the option off a clear day stays clear, but weather or night already present may still
    // change.
    if (c == 0 && !option) return;
    static constexpr int Thresholds[2][4] = {{15, 30, 18, 8}, {12, 25, 20, 10}};
    int hit = -1;
    for (int i = 0; i < 4 && hit < 0; ++i) {
        // The thresholds are tried in order, a new roll for each, and the first roll below its
        // threshold picks the column used in the cases below.
        if (RollDice(1, 100, 0) < Thresholds[option ? 1 : 0][i]) hit = i;
    }
    const int r = RollDice(1, 100, 0);
    if (hit < 0) return;
    int next = c;
    // The cases cover the six values GetWeatherAmbience can return: 0, 1, 4, 7, 8 and 11.
    switch (c) {
        case 0:
            next = hit < 2 ? 0 : hit == 2 ? (r < 75 ? 7 : 1) : 13;
            break;
        case 1:
            next = hit < 2 ? 0 : hit == 2 ? 2 : 6;
            break;
        case 4:
            next = hit < 2 ? 0 : hit == 2 ? 5 : 6;
            break;
        case 7:
            next = hit < 2 ? 0 : hit == 2 ? 8 : 10;
            break;
        case 8:
            next = hit < 2 ? 0 : hit == 2 ? 9 : 10;
            break;
        case 11:
            next = hit == 0 ? 1 : hit == 1 ? 8 : hit == 2 ? 12 : 13;
            break;
        default:
            break;
    }
    if (next == c) return;
    uint8_t payload[2];
    tess::bytes::StoreU16(payload, static_cast<uint16_t>(next));
    // Nothing is changed here; the command travels as a message, and OnSetWeather applies it.
    SendNetMessage(0, NetCodeSetWeather, payload, sizeof payload, DispatchNetMessage, false, false,
                   true);
}

bool SaveWeather(SavedGameStream& stream) {
    tess::bytes::ByteWriter w;
    w.U32(tess::bytes::FourCC("SOLC"));
    // The length includes the 8 bytes of tag and length itself. The fields below must add up to
    // WeatherChunkBody and keep the order in which LoadWeather reads them.
    w.U32(8 + WeatherChunkBody);
    // Without a record the default values are written, so the chunk has the same size in either
    // case.
    const MapEffects blank;
    const MapEffects& m = Record() != nullptr ? *Record() : blank;
    w.U8(m.weatherRunning);
    w.U8(m.weatherKind);
    w.I16(m.targetDrops);
    w.U8(m.ending);
    w.U8(0);
    w.U16(m.fadeSteps);
    w.I16(m.liveDrops);
    w.U16(0);
    w.U32(m.hourTicks);
    w.U8(m.fadeState);
    w.U8(m.fadeStage);
    w.U8(m.dayClockRunning);
    w.U8(m.hour);
    w.U8(m.duskHour);
    w.U8(m.dawnHour);
    w.U8(m.hourLength);
    w.U8(0);
    w.U32(m.fadeProgress);
    w.U32(m.bankShown);
    w.U32(m.mapLightBank);
    w.U8(m.flashPhase);
    w.U8(m.storm);
    w.I16(m.dropFloor);
    w.U8(m.dropStep);
    w.U8(m.weatherMarker);
    w.U8(m.ringsShown);
    w.U8(0);
    const std::vector<uint8_t> bytes = w.Take();
    return stream.Write(bytes.data(), bytes.size());
}

bool LoadWeather(SavedGameStream& stream) {
    uint8_t body[WeatherChunkBody];
    if (!stream.Read(body, sizeof body)) return false;
    MapEffects* m = Record();
    // The body has been read by now, so the stream stands behind this chunk even when there is no
    // record to fill.
    if (m == nullptr) return true;
    tess::bytes::ByteReader r(body, sizeof body, "SOLC");
    m->weatherRunning = r.U8("weather running");
    m->weatherKind = r.U8("weather kind");
    // Counts are held to 600, the number of drops in the record.
    m->targetDrops = static_cast<int16_t>(std::clamp<int>(r.I16("target drops"), 0, 600));
    m->ending = r.U8("ending");
    r.Skip(1, "spare");
    m->fadeSteps = r.U16("fade steps");
    m->liveDrops = static_cast<int16_t>(std::clamp<int>(r.I16("live drops"), 0, 600));
    r.Skip(2, "spare");
    m->hourTicks = r.U32("hour ticks");
    m->fadeState = r.U8("fade state");
    if (m->fadeState > 2) m->fadeState = 0;
    m->fadeStage = r.U8("fade stage");
    m->dayClockRunning = r.U8("day clock");
    // The walks in IsNightTime and IsDayTime compare hours modulo 24, so a larger dawn or dusk
    // hour would never be met.
    m->hour = static_cast<uint8_t>(std::min<int>(r.U8("hour"), 23));
    m->duskHour = static_cast<uint8_t>(std::min<int>(r.U8("dusk hour"), 23));
    m->dawnHour = static_cast<uint8_t>(std::min<int>(r.U8("dawn hour"), 23));
    // A length of 0 would end an hour on every tick.
    m->hourLength = static_cast<uint8_t>(std::max<int>(r.U8("hour length"), 1));
    r.Skip(1, "spare");
    m->fadeProgress = r.U32("fade progress");
    m->bankShown = r.U32("bank shown") & 7;
    m->mapLightBank = r.U32("map light bank") & 7;
    m->flashPhase = r.U8("flash phase");
    m->storm = r.U8("storm");
    m->dropFloor = static_cast<int16_t>(std::clamp<int>(r.I16("drop floor"), 0, 600));
    m->dropStep = static_cast<uint8_t>(std::max<int>(r.U8("drop step"), 1));
    m->weatherMarker = r.U8("weather marker");
    // Read to keep the reader in step with the layout; the value is not used.
    r.U8("rings shown");
    m->ringsShown = 0;
    // No pixel of the saving machine's frame is under the drops: the first frame draws afresh.
    m->firstFrame = 1;
    for (WeatherParticle& p : m->particles) {
        p.dead = 1;
        p.savedCount = 0;
    }
    // The light comes back as it was saved, a fade in progress included, rather than through a
    // new fade from the other end of the day.
    ShowBank(*m, m->bankShown);
    return true;
}

void InstallWeatherHandlers() {
    SetNetCodeHandler(NetCodeStartWeather, OnStartWeather, CheckStartWeather);
    // This message needs no check, because its handler does not read the payload.
    SetNetCodeHandler(NetCodeEndWeather, OnEndWeather);
    SetNetCodeHandler(NetCodeDayOrNight, OnDayOrNight, CheckDayOrNight);
    SetNetCodeHandler(NetCodeSetWeather, OnSetWeather, CheckSetWeather);
}
