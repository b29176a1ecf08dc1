// The program-wide state of the sound subsystem, gathered in one struct behind one accessor:
// the sound system object, the 3D provider table, the one-shot id counter, the sound catalogue,
// the positional-sound tables and counters, the fixed sound sets and the music.
//
// What the sound code reads of the battle (view centre, fog of war, type codes) goes through the
// `world` hooks, which call the battle's operations (the type tables and play mode as the rooms
// above install them, sound_world_source.h) unless a test puts its own in.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound/ambience_state.h"
#include "audio/sound/sound_system.h"

inline constexpr int CatalogueEntryCount = 2909;
inline constexpr int CatalogueSlotLimit = 50;
inline constexpr int CatalogueHeroRecords = 8;

struct CatalogueEntry {
    uint8_t loaded = 0;
    int32_t soundId = -1;
    int16_t slot = -1;
};

struct CatalogueSlot {
    int32_t entry = -1;
    int16_t age = 0;
};

struct SoundCatalogueState {
    std::array<CatalogueEntry, CatalogueEntryCount> entries;
    std::array<CatalogueSlot, CatalogueSlotLimit> slots;
    int16_t capacity = 0;
    int16_t used = 0;
    std::array<std::string, CatalogueHeroRecords> heroNames;
    uint8_t initialised = 0;
};

struct PositionalSoundState {
    std::array<int16_t, 25> distanceVolume{};
    std::array<float, 50> pan{};
    int32_t voiceCounter = 80;
    int32_t pointCounter = 40;
    int32_t announcementCounter = 40;
    int32_t readyCounter = 40;
    int32_t lastLimit = -1;
    // While the game is paused the effects are silent; the options keep their volume.
    uint8_t pausedMute = 0;
};

inline constexpr int InterfaceSoundSlotCount = 34;

struct SoundSetState {
    std::array<int32_t, InterfaceSoundSlotCount> interfaceSlots;
    uint8_t slotsInitialised = 0;
    uint8_t menuLoaded = 0;
    uint8_t interfaceLoaded = 0;
    uint8_t sliderLoaded = 0;
    uint8_t gameLoaded = 0;
    uint8_t gameEditor = 0;
    std::array<int32_t, 12> movementSounds;
    std::array<int32_t, 2> waterSounds;
    std::array<int32_t, 2> fallingSounds;
    std::array<int32_t, 2> heartbeatSounds;  // fast, slow
    std::vector<int32_t> buildingSounds;
    std::vector<int32_t> buildingSounds2;
    std::vector<int32_t> featureSounds;
    std::vector<int32_t> armySounds;
    SoundSetState();
};

// Shared between the main thread and the music serving thread; the thread keeps its own
// reference, so a thread that must be left behind never reads freed memory.
struct MusicServerControl {
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::atomic<tess::sound::SoundDevice*> device{nullptr};  // set while the music sample exists
    std::atomic<uint32_t> serveCount{0};
    std::mutex mutex;
    std::condition_variable wake;
};

// The soundtrack description.
struct SoundtrackSettings {
    std::string title = "Soundtrack: Tessarund II";
    std::string file = "Tessarund2.ini";
    uint16_t trackCount = 4;
    std::string ambientPattern = "Ambient%d.mp3";
    std::string folder = "Music\\";
    std::string intro = "Intro.mp3";
    std::string victory = "Intro.mp3";
    std::string defeat = "Intro.mp3";
};

struct MusicState {
    tess::sound::SoundDevice* device = nullptr;  // the sound system's device the sample is on
    tess::sound::SoundHandle sample = 0;
    std::vector<uint8_t> fileData;
    uint8_t stopped = 1;
    int16_t volume = 2;
    uint8_t paused = 0;
    uint8_t playingWhenPaused = 0;
    uint32_t nextCheck = 0;
    std::thread server;
    std::shared_ptr<MusicServerControl> control;
    SoundtrackSettings soundtrack;
    std::string lastTrackPath;  // the path of the last track asked for
};

// What the sound code reads of the battle and its types.
struct SoundWorldHooks {
    int32_t (*viewCenterX)();
    int32_t (*viewCenterY)();
    bool (*isCellVisible)(int32_t x, int32_t y);
    uint8_t (*isPlayMode)();
    int32_t (*armyTypeCount)();
    int32_t (*buildingTypeCount)();
    int32_t (*featureTypeCount)();
    uint32_t (*armyTypeCode)(int32_t index);
    uint32_t (*buildingTypeCode)(int32_t index);
    uint32_t (*featureTypeCode)(int32_t index);
    uint32_t (*localHeroCode)();
    int32_t (*localSideUnitLimit)();
    uint32_t (*timeMs)();
    SoundWorldHooks();
};

class VideoPlayer;

struct AudioState {
    std::unique_ptr<SoundSystem> sound;
    ProviderTable providers;
    int32_t oneShotCounter = -2000;
    // Makes the device of a new sound system; null: OpenAL Soft, silent when it fails.
    std::unique_ptr<tess::sound::SoundDevice> (*deviceFactory)() = nullptr;
    SoundCatalogueState catalogue;
    PositionalSoundState positional;
    SoundSetState sets;
    MusicState music;
    SoundWorldHooks world;
    // The character video of a selected building while it plays (the video list owns it).
    VideoPlayer* characterVideo = nullptr;
    // Set while a building's character video plays; its end callback clears it.
    uint8_t characterVideoPlaying = 0;
    // The running battle's terrain stream and heartbeat.
    BattleAmbienceState ambience;
    ~AudioState();
};

AudioState& GetAudioState();
// A fresh state as at program start; the music thread is stopped first.
void ResetAudioState();

// The battle's operations behind the default hooks.
int32_t SoundViewCenterX();
int32_t SoundViewCenterY();
bool SoundCellVisible(int32_t x, int32_t y);
