/*
 * Checks the fixed groups of sounds that are loaded and freed together: menu, interface, slider
 * and in-game. Interface sounds are reached through numbered slots that hold a channel, or -1 when
 * empty, and the tests follow a slot to its channel to see what was loaded, started or changed.
 * The game set is checked through the sound cache, the catalogue's state and the per-type tables.
 * The fixture supplies the archive, the sound system and the initialised slots before each test.
 */
#include "audio/sound/sound_sets.h"

#include "records/options_record.h"
#include "tests/audio/audio_test_support.h"

namespace {

// Stomp.wav must stay out of this list: the game set test expects its movement entry to be -1.
const std::vector<std::string> kEffects = {
    "Boom.wav",       "NewClick.wav",   "Error.wav", "SlideOpt.wav", "Highlight.wav",
    "HighlightL.wav", "HighlightR.wav", "Fade.wav",  "StatPop.wav",  "FthSoft.wav",
    "PageTurn.wav",   "PageTurn2.wav",  "Fire.wav",  "Build.wav",    "Walk.wav"};

class AudioSoundSets : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        MakeArchives(kEffects, {});
        MakeSoundSystem();
        InitInterfaceSoundSlots();
    }
};

TEST_F(AudioSoundSets, MenuSetLoadsOnceUnlessForced) {
    LoadMenuSounds(0);
    const int32_t click = GetInterfaceSoundChannel(SlotMenuClick);
    ASSERT_GE(click, 0);
    EXPECT_EQ(sound->Channel(click).keep, 1);
    EXPECT_EQ(sound->Channel(click).priority, 20);
    LoadMenuSounds(0);
    EXPECT_EQ(GetInterfaceSoundChannel(SlotMenuClick), click);
    // A forced load must move the click to another channel, and the slot must already point at the
    // new one, since that is the channel started below.
    LoadMenuSounds(1);
    EXPECT_NE(GetInterfaceSoundChannel(SlotMenuClick), click);
    EXPECT_EQ(sound->StartSoundChannel(GetInterfaceSoundChannel(SlotMenuClick), 0, 0), 0);
}

TEST_F(AudioSoundSets, FreeingTheInterfaceSetKeepsTheMenuClick) {
    LoadMenuSounds(0);
    LoadInterfaceSounds(0);
    EXPECT_GE(GetInterfaceSoundChannel(SlotInterfaceClick), 0);
    FreeInterfaceSounds();
    EXPECT_EQ(GetInterfaceSoundChannel(SlotInterfaceClick), -1);
    const int32_t click = GetInterfaceSoundChannel(SlotMenuClick);
    ASSERT_GE(click, 0);
    EXPECT_EQ(sound->StartSoundChannel(click, 0, 0), 0);
    // Exactly one sound has reached the device, the menu click that outlived the interface set.
    EXPECT_EQ(device->played.size(), 1u);
    // An empty slot fails harmlessly.
    EXPECT_EQ(sound->StartSoundChannel(GetInterfaceSoundChannel(SlotInterfaceClick), 0, 0), 9);
}

TEST_F(AudioSoundSets, DialogClickPlaysTheMenuClickOnlyOnceItIsLoaded) {
    PlayClickSound();
    EXPECT_TRUE(device->played.empty());
    LoadMenuSounds(0);
    PlayClickSound();
    ASSERT_EQ(device->played.size(), 1u);
    // The start shows on the menu click's own channel, so the dialog click uses the loaded sound
    // and not a one-shot copy.
    EXPECT_EQ(sound->Channel(GetInterfaceSoundChannel(SlotMenuClick)).started, 1);
}

TEST_F(AudioSoundSets, EffectsVolumeReachesEveryLoadedInterfaceChannel) {
    GetProgramOptions().options.soundVolume = 60;
    LoadMenuSounds(0);
    LoadInterfaceSounds(0);
    LoadSliderSound();
    GetProgramOptions().options.soundVolume = 90;
    // The sounds were loaded while the option stood at 60, so a 90 below cannot be left over from
    // loading.
    RefreshInterfaceSoundVolumes();
    for (int32_t slot : {0, 1, 2, 6, 11, 16, 29, 33}) {
        const int32_t c = GetInterfaceSoundChannel(slot);
        ASSERT_GE(c, 0) << slot;
        EXPECT_EQ(sound->GetSoundVolume(c), 90) << slot;
    }
}

TEST_F(AudioSoundSets, EditorGameSetHoldsOnlyFireAndBuild) {
    EXPECT_EQ(LoadGameSounds(1, 0), 1);
    EXPECT_EQ(GetAudioState().catalogue.initialised, 1);
    int used = 0;
    // A soundId of -1 marks a free cache entry, so the comparison adds 1 for an entry in use.
    for (int i = 0; i < SoundCacheSize; ++i) used += sound->CacheEntry(i).soundId != -1;
    EXPECT_EQ(used, 2);
    FreeGameSounds();
    used = 0;
    for (int i = 0; i < SoundCacheSize; ++i) used += sound->CacheEntry(i).soundId != -1;
    EXPECT_EQ(used, 0);
    EXPECT_EQ(GetAudioState().catalogue.initialised, 0);
    // In play the movement table is filled from what could be cached; a missing sound does not
    // fail the load, and a loaded set is kept.
    EXPECT_EQ(LoadGameSounds(0, 0), 1);
    EXPECT_EQ(LoadGameSounds(0, 0), 1);
    EXPECT_EQ(GetAudioState().sets.movementSounds[0], 49);
    EXPECT_EQ(GetAudioState().sets.movementSounds[1], -1);  // "Stomp.wav" is not there
}

int32_t FiveTypes() {
    return 5;
}
int32_t SevenTypes() {
    return 7;
}
int32_t ThreeTypes() {
    return 3;
}

// The type tables get one entry per type of the battle, every one -1, however they were left.
TEST_F(AudioSoundSets, GameSetSizesTheTypeTablesFromTheTypeCounts) {
    SoundWorldHooks& w = GetAudioState().world;
    w.armyTypeCount = FiveTypes;
    w.buildingTypeCount = SevenTypes;
    w.featureTypeCount = ThreeTypes;
    SoundSetState& s = GetAudioState().sets;
    // One table starts too short and one too long, both full of 9. A load that merely resized them
    // would leave some 9s behind.
    s.buildingSounds.assign(2, 9);
    s.featureSounds.assign(40, 9);
    ASSERT_EQ(LoadGameSounds(0, 1), 1);
    const std::vector<int32_t> five(5, -1), seven(7, -1), three(3, -1);
    EXPECT_EQ(s.armySounds, five);
    EXPECT_EQ(s.buildingSounds, seven);
    EXPECT_EQ(s.buildingSounds2, seven);
    EXPECT_EQ(s.featureSounds, three);
    // The count drops from 7 to 3 and a surviving position holds 12, so the load must refill the
    // table and not just cut it. This also shows that the editor load sizes the tables.
    w.buildingTypeCount = ThreeTypes;
    s.buildingSounds2[1] = 12;
    ASSERT_EQ(LoadGameSounds(1, 1), 1);
    EXPECT_EQ(s.buildingSounds, three);
    EXPECT_EQ(s.buildingSounds2, three);
}

}  // namespace
