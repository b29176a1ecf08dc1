/*
 * Exercises the sound system against a null device: how channels are handed out, stolen, started,
 * paused and reaped, how cached sounds are shared and unloaded, and how 3D providers and
 * environments are chosen. A sound is first cached under an id and then loaded into a channel; a
 * one-shot does both in one call and gives both back when it is reaped. The tests mark device
 * samples as finished by hand and then call the reaper, so no real time has to pass. Separate
 * tests cover the restricted modes, with simple sound, sound switched off or no output device.
 */
#include <cmath>
#include <vector>

#include "audio/sound/audio_state.h"
#include "frame/frame_state.h"
#include "frame/texts/string_table.h"
#include "tests/audio/audio_test_support.h"

namespace snd = tess::sound;

namespace {

// The callbacks receive a channel number and nothing else, so what they record has to live at file
// scope. SetUp clears both lists because they outlast a single test.
std::vector<int32_t> g_stolen;
std::vector<int32_t> g_done;
void RecordStolen(int32_t channel) {
    g_stolen.push_back(channel);
}
void RecordDone(int32_t channel) {
    g_done.push_back(channel);
}

class AudioSoundSystem : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        g_stolen.clear();
        g_done.clear();
    }
    // Caches one loose sound under `id` and loads it into `count` channels.
    void FillChannels(int32_t id, int32_t priority, int count, uint8_t keep = 0) {
        // A failed assertion here leaves just this helper, and the calling test runs on.
        ASSERT_GE(sound->CacheSound(WriteSound("Fill.wav"), id, SoundSourceLooseFile), 0);
        // Channels are expected in the order 0, 1, 2 and so on, so this must run before anything
        // else has taken a channel.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(sound->LoadSoundChannel(id, priority, 0, keep), i);
    }
};

TEST_F(AudioSoundSystem, HigherPriorityStealsLowestUnkeptChannelAfterTellingTheCallback) {
    MakeSoundSystem();
    sound->SetChannelStolenCallback(RecordStolen);
    FillChannels(7, 100, 16);
    // The one-shot asks with priority 140 while all 16 channels stand at 100. Among equals the
    // lowest index, channel 0, is taken.
    const int32_t c =
        sound->PlaySoundFile(WriteSound("Shot.wav"), 0, 0, 64.0f, 127, SoundSourceLooseFile);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(g_stolen, std::vector<int32_t>{0});
    EXPECT_EQ(sound->Channel(0).priority, 140);
    // Equal priority never steals.
    EXPECT_EQ(sound->LoadSoundChannel(7, 100, 0, 0), -1);
    EXPECT_EQ(sound->lastError, SoundErrorNoChannel);
}

TEST_F(AudioSoundSystem, StreamsAndKeptChannelsAreNeverStolen) {
    MakeSoundSystem(4);
    sound->SetChannelStolenCallback(RecordStolen);
    // Two kept channels and two streams fill the table of four. The streams take channels although
    // their file does not exist.
    FillChannels(7, 10, 2, 1);
    EXPECT_EQ(sound->OpenSoundStream("Missing.wav", 10), 2);
    EXPECT_EQ(sound->OpenSoundStream("Missing.wav", 10), 3);
    // Priority 141 beats the 10 of the kept channels, so the refusal can come only from the
    // protection and not from the ranking.
    EXPECT_EQ(sound->LoadSoundChannel(7, 141, 0, 0), -1);
    EXPECT_EQ(sound->lastError, SoundErrorNoChannel);
    EXPECT_TRUE(g_stolen.empty());
}

TEST_F(AudioSoundSystem, UncachedSoundCostsNoChannel) {
    MakeSoundSystem(4);
    sound->SetChannelStolenCallback(RecordStolen);
    FillChannels(7, 10, 4);
    // Priority 140 would win a channel from any of the four at 10. The cache lookup must therefore
    // fail before a victim is picked, or a playing sound would be lost for nothing.
    EXPECT_EQ(sound->LoadSoundChannel(99, 140, 0, 0), -1);
    EXPECT_EQ(sound->lastError, SoundErrorNotCached);
    EXPECT_TRUE(g_stolen.empty());
    for (int c = 0; c < 4; ++c) EXPECT_EQ(sound->Channel(c).priority, 10);
}

TEST_F(AudioSoundSystem, ChannelIndexOutsideTheTableIsRefused) {
    MakeSoundSystem();
    // With 16 channels the last valid index is 15, so 16 tests the exact edge.
    for (int32_t c : {16, -1, 30}) {
        // Cleared on each pass, since a 9 left from the previous index would satisfy the check
        // below.
        sound->lastError = 0;
        // An invalid index answers 9 when starting, while the volume and release calls answer -1.
        EXPECT_EQ(sound->StartSoundChannel(c, 0, 0), 9) << c;
        EXPECT_EQ(sound->lastError, 9);
        EXPECT_EQ(sound->SetSoundVolume(c, 10), -1);
        EXPECT_EQ(sound->ReleaseSoundChannel(c), -1);
    }
}

TEST_F(AudioSoundSystem, OneShotIdsRunFromMinus4000ToMinus2002) {
    int32_t counter = -2000;
    // The counter is advanced in place and restarts at -4000 when it reaches the end of its range.
    EXPECT_EQ(NextOneShotSoundId(counter), -4000);
    int32_t id = 0;
    // Call number k returns -4000 + k - 1, so call 1999 gives -2002, and the next one starts over.
    for (int i = 2; i <= 1999; ++i) id = NextOneShotSoundId(counter);
    EXPECT_EQ(id, -2002);
    EXPECT_EQ(NextOneShotSoundId(counter), -4000);
}

TEST_F(AudioSoundSystem, FormatIsTakenFromTheFileNamesExtension) {
    // Dots in a folder name must not count, with either kind of slash as separator, and the
    // extension is compared without regard to case.
    const struct {
        const char* name;
        bool mp3;
    } cases[] = {{"Boom.wav", false},          {"Intro.mp3", true},     {"NoDot", false},
                 {"a.smith\\Boom.wav", false}, {"a.wav\\Track", false}, {"Music/Song.Mp3", true}};
    for (const auto& c : cases) EXPECT_EQ(IsMp3SoundName(c.name), c.mp3) << c.name;
}

TEST_F(AudioSoundSystem, LoopArgumentMapsToTheDeviceLoopCount) {
    MakeSoundSystem();
    FillChannels(7, 20, 3);
    // The caller's 0 means a single play, which the device expresses as 1, and -1 becomes the
    // device's 0. A positive count passes through unchanged.
    const struct {
        int32_t loops;
        int32_t deviceLoops;
    } cases[] = {{0, 1}, {-1, 0}, {3, 3}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(sound->StartSoundChannel(i, cases[i].loops, 0), 0);
        ASSERT_EQ(device->played.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(device->played.back().loopCount, cases[i].deviceLoops) << cases[i].loops;
        EXPECT_EQ(sound->Channel(i).started, 1);
    }
}

TEST_F(AudioSoundSystem, OneShotSetsVolumeAndPanThenPlays) {
    MakeSoundSystem();
    const int32_t c =
        sound->PlaySoundFile(WriteSound("Shot.wav"), 2, 0, 100.7f, 55, SoundSourceLooseFile);
    ASSERT_GE(c, 0);
    ASSERT_EQ(device->played.size(), 1u);
    EXPECT_EQ(device->played[0].volume, 55);
    // The device gets a whole number, so 100.7 is cut to 100, while the channel keeps the exact
    // value.
    EXPECT_EQ(device->played[0].pan, 100);
    EXPECT_EQ(device->played[0].loopCount, 2);
    EXPECT_FLOAT_EQ(sound->Channel(c).panOrPosition[0], 100.7f);
    // The temporary mark sets a one-shot's cache entry apart from one cached on request.
    EXPECT_EQ(sound->CacheEntry(sound->Channel(c).cacheSlot).temporary, 1);
}

TEST_F(AudioSoundSystem, PanOnA3DChannelPlacesItAndReportsFailure) {
    MakeSoundSystem();
    ASSERT_EQ(sound->Select3DProvider("OpenAL Soft"), 0);
    ASSERT_GE(sound->CacheSound(WriteSound("Pos.wav"), 5, SoundSourceLooseFile), 0);
    const int32_t c = sound->LoadSoundChannel(5, 100, 1, 0);
    ASSERT_GE(c, 0);
    ASSERT_TRUE(sound->Channel(c).is3D);
    // The call answers -1 and sets an error, yet it does move the sound. A caller must not take
    // the failure to mean that nothing changed.
    EXPECT_EQ(sound->SetSoundPan(c, 127.0f), -1);
    EXPECT_EQ(sound->lastError, SoundErrorPan3D);
    const snd::Position3D p = device->GetPosition(sound->Channel(c).sample3D);
    // Full right, 127, is placed 5 degrees off centre at a distance of 10, so x is about 0.87.
    EXPECT_NEAR(p.x, 10.0 * std::sin(5.0 * M_PI / 180.0), 1e-4);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    ASSERT_EQ(sound->StartSoundChannel(c, 0, 0), 0);
    EXPECT_NEAR(sound->Channel(c).panOrPosition[0], p.x, 1e-6);
}

TEST_F(AudioSoundSystem, FinishedOneShotFreesEntryAndChannelWithOneCallback) {
    MakeSoundSystem();
    // Opening the output is also what registers the callback for finished channels.
    sound->OpenSoundOutput(1, -1, RecordDone);
    const int32_t c =
        sound->PlaySoundFile(WriteSound("Shot.wav"), 0, 0, 64.0f, 127, SoundSourceLooseFile);
    ASSERT_GE(c, 0);
    const int32_t entry = sound->Channel(c).cacheSlot;
    // The sample still plays, so this pass must leave the channel alone and report nothing.
    sound->ReapFinishedSounds();
    EXPECT_TRUE(g_done.empty());
    device->MarkFinished(sound->Channel(c).sample);
    sound->ReapFinishedSounds();
    // A second pass finds the channel already released and must not report it again.
    sound->ReapFinishedSounds();
    EXPECT_EQ(g_done, std::vector<int32_t>{c});
    EXPECT_EQ(sound->Channel(c).allocated, 0);
    EXPECT_EQ(sound->CacheEntry(entry).soundId, -1);
}

TEST_F(AudioSoundSystem, ReleasedChannelDoesNotHoldOnToAReusedCacheEntry) {
    MakeSoundSystem(4);
    const std::string shot = WriteSound("Shot.wav");
    FillChannels(3, 20, 1, 1);  // entry 0 on channel 0
    const int32_t a = sound->PlaySoundFile(shot, 0, 0, 64.0f, 127, SoundSourceLooseFile);
    const int32_t b = sound->PlaySoundFile(shot, 0, 0, 64.0f, 127, SoundSourceLooseFile);
    ASSERT_EQ(a, 1);
    ASSERT_EQ(b, 2);
    device->MarkFinished(sound->Channel(a).sample);
    // Channel 1 and its cache entry are both free from here on.
    sound->ReapFinishedSounds();
    // The freed channel becomes a stream; the next one-shot reuses the freed cache entry.
    ASSERT_EQ(sound->OpenSoundStream("Wind.wav", 60), 1);
    // Channel 1 is now a stream and channel 2 still plays, so this takes channel 3. If channel 1
    // still remembered its old cache slot, it would look like a second holder of the entry reused
    // here, and the entry would not be freed at the end.
    const int32_t c = sound->PlaySoundFile(shot, 0, 0, 64.0f, 127, SoundSourceLooseFile);
    ASSERT_EQ(c, 3);
    device->MarkFinished(sound->Channel(c).sample);
    device->MarkFinished(sound->Channel(b).sample);
    sound->ReapFinishedSounds();
    int used = 0;
    for (int i = 0; i < SoundCacheSize; ++i) used += sound->CacheEntry(i).soundId != -1;
    EXPECT_EQ(used, 1);  // only the kept interface sound
    // Many one-shots later nothing has leaked.
    for (int i = 0; i < 500; ++i) {
        const int32_t ch = sound->PlaySoundFile(shot, 0, 0, 64.0f, 127, SoundSourceLooseFile);
        ASSERT_GE(ch, 0) << i;
        device->MarkFinished(sound->Channel(ch).sample);
        sound->ReapFinishedSounds();
    }
}

TEST_F(AudioSoundSystem, SafeModeUsesEightChannelsNoPanNo3DNoEax) {
    // Set before the system is built, which then has 8 channels although 16 were requested.
    GetFrameState().commandLine.simpleSoundMode = 1;
    MakeSoundSystem(16);
    EXPECT_EQ(sound->channelCount, 8);
    ASSERT_GE(sound->CacheSound(WriteSound("A.wav"), 5, SoundSourceLooseFile), 0);
    // A 3D channel is requested, but the sound still loads, as a plain one.
    const int32_t c = sound->LoadSoundChannel(5, 100, 1, 0);
    ASSERT_GE(c, 0);
    EXPECT_EQ(sound->Channel(c).is3D, 0);
    EXPECT_EQ(sound->SetSoundPan(c, 10.0f), -1);
    EXPECT_EQ(sound->SetEaxEnabled(1), -1);
    EXPECT_EQ(sound->SetEaxEnvironment(2), -1);
    EXPECT_FALSE(sound->IsEaxEnabled());
    const int32_t shot =
        sound->PlaySoundFile(WriteSound("B.wav"), 0, 1, 10.0f, 127, SoundSourceLooseFile);
    ASSERT_GE(shot, 0);
    // The requested pan of 10 is dropped and the device stays at the centre, 64.
    EXPECT_EQ(device->played.back().pan, 64);
}

TEST_F(AudioSoundSystem, SoundOffAnswersMinusOneToEverything) {
    MakeSoundSystem(16, 0, false);
    EXPECT_EQ(sound->channelCount, 0);
    EXPECT_EQ(sound->OpenSoundOutput(1, -1, nullptr), -1);
    EXPECT_EQ(sound->CacheSound(WriteSound("A.wav"), 5, SoundSourceLooseFile), -1);
    EXPECT_EQ(sound->PlaySoundFile("A.wav", 0, 0, 64.0f, 127, SoundSourceLooseFile), -1);
    // Being switched off is checked before the index, otherwise this would answer 9 as for any
    // channel outside the table.
    EXPECT_EQ(sound->StartSoundChannel(0, 0, 0), -1);
    EXPECT_EQ(sound->Enumerate3DProviders(), -1);
    EXPECT_EQ(sound->OpenSoundStream("A.wav", 60), -1);
}

TEST_F(AudioSoundSystem, WithoutAnOutputDeviceTheGameRunsSilent) {
    // An injected device that cannot open reports the failure...
    auto dev = std::make_unique<snd::NullSoundDevice>();
    // Has to be set before the move, which leaves dev empty.
    dev->outputOpens = false;
    SoundSystem refused(16, 1, std::move(dev));
    EXPECT_EQ(refused.OpenSoundOutput(1, -1, nullptr), 2);
    EXPECT_EQ(refused.lastError, SoundErrorOutput);
    // ...while the device the system chooses itself falls back to the silent one.
    GetAudioState().deviceFactory = []() -> std::unique_ptr<snd::SoundDevice> {
        // The device made here refuses to open as well, so the success below can come only from
        // the system's own silent replacement.
        auto d = std::make_unique<snd::NullSoundDevice>();
        d->outputOpens = false;
        return d;
    };
    SoundSystem chosen(16, 1);
    EXPECT_EQ(chosen.OpenSoundOutput(1, -1, nullptr), 0);
    EXPECT_EQ(chosen.ready, 1);
    ASSERT_GE(chosen.CacheSound(WriteSound("A.wav"), 5, SoundSourceLooseFile), 0);
    const int32_t c = chosen.PlaySoundFile("A.wav", 0, 0, 64.0f, 127, SoundSourceLooseFile);
    ASSERT_GE(c, 0);
    chosen.ReapFinishedSounds();  // the silent device finishes one-shots at once
    EXPECT_EQ(chosen.Channel(c).allocated, 0);
}

TEST_F(AudioSoundSystem, PauseAllPausesAndResumesStartedChannelsOnly) {
    MakeSoundSystem();
    FillChannels(7, 20, 2);
    sound->StartSoundChannel(0, 0, 0);
    sound->PauseAllSounds(1);
    EXPECT_EQ(device->Status(sound->Channel(0).sample), snd::StatusStopped);
    // Channel 1 was loaded but not started. Had the pause touched it, it would read as stopped
    // too.
    EXPECT_EQ(device->Status(sound->Channel(1).sample), snd::StatusFinished);
    sound->PauseAllSounds(0);
    EXPECT_EQ(device->Status(sound->Channel(0).sample), snd::StatusPlaying);
}

TEST_F(AudioSoundSystem, UnloadStopsStartedHoldersAndKeepsIdleOnes) {
    MakeSoundSystem();
    FillChannels(7, 20, 2);
    sound->StartSoundChannel(1, 0, 0);
    // Channel 1 is playing and gets released, while channel 0 is merely loaded and stays
    // allocated.
    EXPECT_EQ(sound->UnloadSound(7, 0), 0);
    EXPECT_EQ(sound->Channel(0).allocated, 1);
    EXPECT_EQ(sound->Channel(1).allocated, 0);
    EXPECT_EQ(sound->UnloadSound(7, 1), -1);
    EXPECT_EQ(sound->lastError, SoundErrorNotCached);
}

TEST_F(AudioSoundSystem, ArchiveMembersAreReadWithTheirOwnSize) {
    MakeArchives({"Boom.wav"}, {"ACSHSelect1.wav"});
    MakeSoundSystem();
    const int32_t e = sound->CacheSound("Boom.wav", 0, SoundSourceEffects);
    ASSERT_GE(e, 0);
    // The size must be that of the one member and not of the archive around it.
    EXPECT_EQ(sound->CacheEntry(e).size, ToneWave(32).size());
    EXPECT_GE(sound->CacheSound("ACSHSelect1.wav", 1, SoundSourceGameSpeech), 0);
    EXPECT_EQ(sound->CacheSound("Missing.wav", 2, SoundSourceEffects), -1);
    // The name exists, so the failure comes from the unknown source number 7.
    EXPECT_EQ(sound->CacheSound("Boom.wav", 3, 7), -1);
}

// --- 3D providers and environments ---

class AudioProviders : public AudioFixture {};

TEST_F(AudioProviders, SteppingGivesEachProviderThenTheNoneText) {
    auto& s = MakeSoundSystem(16, 1, false);
    // The list is put in place before the output opens, which is why the system was made with its
    // output still closed. The last flag says whether the provider has EAX.
    device->providers = {{"Alpha", true, false}, {"Beta", true, true}, {"Gamma", true, true}};
    s.OpenSoundOutput(1, -1, nullptr);
    EXPECT_EQ(s.Enumerate3DProviders(), 3);
    s.Restart3DProviderCycle();
    EXPECT_STREQ(s.Next3DProviderName(), "Alpha");
    EXPECT_STREQ(s.Next3DProviderName(), "Beta");
    EXPECT_STREQ(s.Next3DProviderName(), "Gamma");
    const std::string none = GetString(257, nullptr, 0);
    // The end does not wrap around: the same text keeps coming until the cycle is restarted.
    EXPECT_EQ(s.Next3DProviderName(), none);
    EXPECT_EQ(s.Next3DProviderName(), none);
    s.Restart3DProviderCycle();
    EXPECT_STREQ(s.Next3DProviderName(), "Alpha");
}

TEST_F(AudioProviders, EaxFollowsTheProviderAndMapsEnvironmentsToPresets) {
    auto& s = MakeSoundSystem(16, 1, false);
    device->providers = {{"Plain", true, false}, {"Reverb", true, true}};
    s.OpenSoundOutput(1, -1, nullptr);
    EXPECT_EQ(s.Select3DProvider("Plain"), 0);
    EXPECT_FALSE(s.IsEaxEnabled());
    EXPECT_FALSE(s.ProviderHasEax("Plain"));
    EXPECT_TRUE(s.ProviderHasEax("Reverb"));
    EXPECT_EQ(s.Select3DProvider("Nowhere"), -1);
    // The failed choice leaves the earlier provider, index 0, selected.
    EXPECT_EQ(s.provider3D, 0);
    ASSERT_EQ(s.Select3DProvider("Reverb"), 0);
    EXPECT_TRUE(s.IsEaxEnabled());
    EXPECT_EQ(s.SetEaxEnabled(1), 0);
    // Enabling applies an environment at once: 12 is the preset that the table below pairs with
    // number 3.
    EXPECT_EQ(device->environment, 12);
    const struct {
        int32_t game;
        int32_t preset;
    } table[] = {{0, 19}, {1, 14}, {2, 0}, {3, 12}, {4, 4}, {5, 20}, {6, 5}, {7, 22}};
    for (const auto& t : table) {
        EXPECT_EQ(s.SetEaxEnvironment(t.game), 0);
        EXPECT_EQ(device->environment, t.preset) << t.game;
    }
    // Numbers outside -1 to 7 are accepted with 0 but must not reach the device, which the
    // unchanged counter shows.
    const int changes = device->environmentChanges;
    EXPECT_EQ(s.SetEaxEnvironment(8), 0);
    EXPECT_EQ(s.SetEaxEnvironment(-2), 0);
    EXPECT_EQ(device->environmentChanges, changes);
    // Here -1 is a valid request that silences the reverb by setting its volume to 0.
    EXPECT_EQ(s.SetEaxEnvironment(-1), 0);
    EXPECT_EQ(device->environmentVolume, 0.0f);
    // A value the system would not set by itself, to show that switching EAX off leaves the
    // device's volume untouched.
    device->environmentVolume = 0.5f;
    EXPECT_EQ(s.SetEaxEnabled(0), 0);
    EXPECT_EQ(device->environmentVolume, 0.5f);
    EXPECT_EQ(s.SetEaxEnvironment(1), -1);
}

}  // namespace
