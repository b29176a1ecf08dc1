/*
 * Decides once a frame whether the local hero's heart beats, by comparing its hit points with the
 * value remembered from an earlier tick. A loss picks one of ten stages, each with its own volume
 * and interval; steady hit points repeat that beat, which starts to fade after five seconds.
 * Stage, times and channel are kept in BattleAmbienceState between ticks.
 */
#include <cstdlib>

#include "audio/sound/audio_state.h"
#include "records/options_record.h"
#include "soundevents/ambience/ambience.h"
#include "world/heroes/hero_block.h"
#include "world/objects/world_object.h"
#include "world/units/unit.h"

namespace {

constexpr int32_t HeartbeatPriority = 140;
constexpr uint32_t FadeAfterMs = 5000;
constexpr int FadeStep = 5;

void StopHeart(SoundSystem& sound, BattleAmbienceState& a) {
    if (a.heartChannel >= 0) sound.ReleaseSoundChannel(a.heartChannel);
    a.heartChannel = -1;
    a.heartPlaying = 0;
    a.fading = 0;
}

// Plays one beat and keeps the channel for the next one.
void Beat(SoundSystem& sound, const BattleAmbienceState& a) {
    sound.StartSoundChannel(a.heartChannel, 0, 0);
}

}  // namespace

void HeroHeartbeatTick() {
    AudioState& audio = GetAudioState();
    SoundSystem* sound = audio.sound.get();
    const SoundWorldHooks& w = audio.world;
    if (sound == nullptr || !sound->enabled || w.isPlayMode == nullptr || w.isPlayMode() == 0 ||
        GetProgramOptions().options.heartbeatSound == 0) {
        return;
    }
    BattleAmbienceState& a = audio.ambience;
    WorldObject* hero = GetSideHeroObject(LocalSide());
    // An interval of -1 marks an unbuilt table. With 110 maximum hit points step is 10: stage 0
    // lies below 10 at volume 125 and 300 ms, stage 9 below 100 at volume 35 and 930 ms.
    if (a.stages[0].interval == -1 && hero != nullptr) {
        const int step = hero->GetMaxHitPoints(1) / 11;
        for (int k = 0; k < 10; ++k) {
            HeartbeatStage& s = a.stages[static_cast<size_t>(k)];
            s.threshold = static_cast<int16_t>((k + 1) * step);
            s.volume = static_cast<int16_t>(125 - 10 * k);
            s.interval = 300 + 70 * k;
            s.fast = k < 5 ? 1 : 0;
        }
    }
    if (hero == nullptr || hero->GetHitPoints() < 1) {
        StopHeart(*sound, a);
        return;
    }
    const uint32_t now = w.timeMs != nullptr ? w.timeMs() : 0;
    // A change of hit points is noticed only when the current interval has run out.
    if (a.stage >= 0 &&
        now < a.lastBeat + static_cast<uint32_t>(a.stages[static_cast<size_t>(a.stage)].interval)) {
        return;
    }
    const int16_t h = hero->GetHitPoints();
    // The remembered value follows, so a drift of one point between checks stays in this branch.
    if (std::abs(h - a.lastHitPoints) < 2 && a.stage >= 0) {
        a.lastHitPoints = h;
        if (a.heartChannel >= 0 && a.heartPlaying) {
            if (a.fading) {
                const int32_t volume = sound->GetSoundVolume(a.heartChannel) - FadeStep;
                if (volume <= 0) {
                    a.heartPlaying = 0;
                    return;
                }
                sound->SetSoundVolume(a.heartChannel, volume);
            }
            Beat(*sound, a);
            a.lastBeat = now;
            if (now - a.stageStart > FadeAfterMs) a.fading = 1;
        }
        return;
    }
    // Healing does not start a silent heart.
    if (h >= a.lastHitPoints && !a.heartPlaying) {
        a.lastHitPoints = h;
        return;
    }
    int stage = -1;
    // The lowest threshold above the hit points wins: with step 10, 35 hit points give stage 3.
    for (int k = 0; k < 10 && stage < 0; ++k) {
        if (a.stages[static_cast<size_t>(k)].threshold > h) stage = k;
    }
    if (stage < 0) return;
    a.lastHitPoints = h;
    const HeartbeatStage& s = a.stages[static_cast<size_t>(stage)];
    // Fast and slow stages use different sounds, so crossing between them forces a reload.
    if (a.heartChannel >= 0 && a.loadedFast != s.fast) {
        sound->ReleaseSoundChannel(a.heartChannel);
        a.heartChannel = -1;
    }
    if (a.heartChannel < 0) {
        const int32_t id = audio.sets.heartbeatSounds[s.fast ? 0 : 1];
        a.heartChannel = id >= 0 ? sound->LoadSoundChannel(id, HeartbeatPriority, 0, 1) : -1;
        if (a.heartChannel < 0) return;
        a.loadedFast = s.fast;
    }
    a.stage = static_cast<int16_t>(stage);
    sound->SetSoundVolume(a.heartChannel, s.volume);
    Beat(*sound, a);
    a.stageStart = a.lastBeat = now;
    a.fading = 0;
    a.heartPlaying = 1;
}

void SetHeartbeatLastHitPoints(int16_t value) {
    GetAudioState().ambience.lastHitPoints = value;
}
