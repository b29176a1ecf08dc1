/*
 * Turns map cells into a pan and a volume on a sound channel, and rations the requests that reach
 * the channels. BuildDistanceVolumeTable and BuildPanTable must have filled their tables before a
 * cell sound is placed. Catalogue sounds get a channel loaded first, are then given their place or
 * volume, and are started last, so that they do not begin with the wrong setting. The tables and
 * pass counters sit in the program-wide audio state, and the view centre and fog of war come from
 * its world hooks.
 */
#include "audio/sound/positional_sound.h"

#include <algorithm>
#include <cstdlib>

#include "audio/sound/audio_state.h"
#include "audio/sound/sound_catalogue.h"
#include "audio/sound/sound_option_links.h"
#include "frame/frame_state.h"
#include "frame/settings/program_options.h"

namespace {

constexpr int32_t PointSoundPriority = 30;
constexpr int32_t MissilePriority = 10;
constexpr int32_t AnnouncementPriority = 141;

PositionalSoundState& Positional() {
    return GetAudioState().positional;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return std::min(std::max(v, lo), hi);
}

int32_t EffectsVolume() {
    return GetEffectsVolume();
}

// Sets the volume of the cell's distance and the pan of its column on a loaded channel.
void PlaceChannel(SoundSystem& sound, int32_t channel, int32_t x, int32_t y) {
    const PositionalSoundState& p = Positional();
    sound.SetSoundPan(channel, p.pan[GetSoundPanIndex(x)]);
    sound.SetSoundVolume(channel, p.distanceVolume[GetSoundDistance(x, y)]);
}

}  // namespace

void SetEffectsPausedMute(uint8_t muted) {
    Positional().pausedMute = muted;
}

// The pause mute wins over the option, and a missing option reader counts as volume 0.
int32_t GetEffectsVolume() {
    const SoundOptionLinks& links = GetSoundOptionLinks();
    if (Positional().pausedMute) return 0;
    return links.soundVolume ? links.soundVolume() : 0;
}

// The volume is read once, here, so a changed option or pause mute reaches cell sounds only after
// a rebuild. At volume 120, distance 0 gets 120 * 125 / 127 = 118 and distance 23 gets 9.
void BuildDistanceVolumeTable() {
    PositionalSoundState& p = Positional();
    const double volume = EffectsVolume();
    for (int i = 0; i < 24; ++i)
        p.distanceVolume[i] = static_cast<int16_t>(volume * (1.0 / 127.0) * (125 - 5 * i));
    // The formula would still leave a little volume here; distances beyond the table are clamped
    // to this entry, so it must be silent.
    p.distanceVolume[24] = 0;
}

// Alternating steps of 3 and 2 give 3, 5, 8, 10 and so on, with 63 and 65 at indices 24 and 25 and
// 125 at the last.
void BuildPanTable() {
    PositionalSoundState& p = Positional();
    float value = 0.0f;
    for (int i = 0; i < 50; ++i) {
        value += (i % 2 == 0) ? 3.0f : 2.0f;
        p.pan[i] = std::min(value, 127.0f);
    }
}

// The point and announcement counters start above the limits of 30 and 10 tested below, so the
// first such sound need not wait.
void ResetSoundPassCounters() {
    PositionalSoundState& p = Positional();
    p.voiceCounter = 80;
    p.pointCounter = p.announcementCounter = p.readyCounter = 40;
}

void AdvanceSoundPassCounters() {
    PositionalSoundState& p = Positional();
    ++p.voiceCounter;
    ++p.pointCounter;
    ++p.announcementCounter;
    ++p.readyCounter;
}

void AdvanceVoiceCounter() {
    ++Positional().voiceCounter;
}

// The larger of the column and row offsets counts: 3 columns and 7 rows away is distance 7.
int32_t GetSoundDistance(int32_t x, int32_t y) {
    const SoundWorldHooks& w = GetAudioState().world;
    const int32_t d = std::max(std::abs(w.viewCenterX() - x), std::abs(w.viewCenterY() - y));
    return Clamp(d, 0, 24);
}

int32_t GetSoundPanIndex(int32_t x) {
    static constexpr int32_t HalfWidths[4] = {25, 30, 35, 40};
    const SoundOptionLinks& links = GetSoundOptionLinks();
    const uint16_t resolution = links.resolution ? links.resolution() : 0;
    // A resolution outside the table falls back to the narrowest width. With half width 30 and the
    // centre at column 60, column 50 gives index 20.
    const int32_t h = HalfWidths[resolution < 4 ? resolution : 0];
    const int32_t c = GetAudioState().world.viewCenterX();
    const int32_t index = c == h ? std::abs(x - c) : x - c + h;
    return Clamp(index, 0, 49);
}

int32_t GetFixedSoundPanIndex(int32_t x) {
    const int32_t c = GetAudioState().world.viewCenterX();
    int32_t index = Clamp(c == 25 ? std::abs(x - 25) : x - c + 25, 0, 49);
    // Indices 13 to 21 and 30 to 35 move five places outward: with the centre at column 60, column
    // 66 gives 31 and returns 36.
    if (index == 12)
        index = 0;
    else if (index == 36)
        index = 49;
    else if (index >= 13 && index <= 21)
        index -= 5;
    else if (index >= 30 && index <= 35)
        index += 5;
    return index;
}

bool IsSoundInRange(int32_t x, int32_t y) {
    const SoundWorldHooks& w = GetAudioState().world;
    const int32_t cx = w.viewCenterX();
    const int32_t cy = w.viewCenterY();
    return cx - 25 < x && x < cx + 25 && cy - 25 < y && y < cy + 25;
}

bool IsSoundHeard(int32_t x, int32_t y, int32_t spriteVisible) {
    const SoundWorldHooks& w = GetAudioState().world;
    // A negative spriteVisible means the caller does not know, so the fog of war of the cell
    // decides.
    if (spriteVisible >= 0 ? spriteVisible != 0 : w.isCellVisible(x, y)) return true;
    return w.isCellVisible(w.viewCenterX(), w.viewCenterY());
}

void PlaySoundAtPoint(const std::string& name, int32_t x, int32_t y) {
    SoundSystem* sound = GetAudioState().sound.get();
    if (!sound || !IsSoundInRange(x, y) || !IsSoundHeard(x, y, -1)) return;
    const int32_t c = sound->PlaySoundFile(name, 0, 0, 64.0f, 127, SoundSourceEffects);
    if (c < 0) return;
    PlaceChannel(*sound, c, x, y);
}

void PlayThrottledSoundAt(int32_t index, int32_t x, int32_t y) {
    PositionalSoundState& p = Positional();
    SoundSystem* sound = GetAudioState().sound.get();
    if (!sound || p.pointCounter <= 30) return;
    // The counter restarts before the lookup, so a request that finds no sound or channel also
    // uses up the turn.
    p.pointCounter = 0;
    const int32_t id = GetCatalogSound(CatDeathCry, index, 0, 0, nullptr);
    if (id < 0) return;
    const int32_t c = sound->LoadSoundChannel(id, PointSoundPriority, 0, 0);
    if (c < 0) return;
    PlaceChannel(*sound, c, x, y);
    sound->StartSoundChannel(c, 0, 1);
}

// There is no range test or counter here; a distant cell is clamped to distance 24 and plays at
// volume 0.
void PlayCatalogSoundAtPoint(int32_t index, int32_t x, int32_t y) {
    SoundSystem* sound = GetAudioState().sound.get();
    if (!sound) return;
    const int32_t id = GetCatalogSound(CatMissile, index, 0, 0, nullptr);
    if (id < 0) return;
    const int32_t c = sound->LoadSoundChannel(id, MissilePriority, 0, 0);
    if (c < 0) return;
    PlaceChannel(*sound, c, x, y);
    sound->StartSoundChannel(c, 0, 1);
}

bool PlayAnnouncement(int32_t event) {
    PositionalSoundState& p = Positional();
    switch (event) {
        case 3:
        case 4:
        case 5:
        case 6:
        case 10:
        case 11:
        case 12:
        case 13:
        case 25:
            // 11 just passes the test below, so these events are announced without waiting for the
            // counter.
            p.announcementCounter = 11;
            break;
        default:
            break;
    }
    if (p.announcementCounter <= 10) return false;
    p.announcementCounter = 0;
    // For these events the catalogue also refuses a repeat until the sound's slot has aged past
    // 20.
    const bool throttled = event == 0 || event == 1 || event == 3 || event == 5 || event == 28;
    if (event == 2) {
        const int32_t limit = GetAudioState().world.localSideUnitLimit();
        // An unchanged limit counts as announced and plays nothing; lastLimit starts at -1.
        if (limit == p.lastLimit) return true;
        p.lastLimit = limit;
    }
    SoundSystem* sound = GetAudioState().sound.get();
    if (!sound) return false;
    const int32_t id = GetCatalogSound(CatAnnouncement, event, 0, throttled ? 1 : 0, nullptr);
    if (id < 0) return false;
    const int32_t c = sound->LoadSoundChannel(id, AnnouncementPriority, 0, 1);
    if (c < 0) return false;
    sound->SetSoundVolume(c, EffectsVolume());
    return sound->StartSoundChannel(c, 0, 1) == 0;
}

bool IsSoundActive() {
    return GetFrameState().commandLine.soundEnabled != 0 && GetAudioState().world.isPlayMode() != 0;
}
