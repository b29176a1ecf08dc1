/*
 * Checks how sprites ask for sounds and when those requests become playback. PlayUnitAcknowledge
 * marks a request on the sprite, and a later sound step for a unit or building plays or drops it;
 * impact sounds and feature ambience are called directly. The fixture puts two unit sprites at the
 * view centre and supplies the world through hooks, so range, voice level and run state are the
 * only things that vary. Results are read from the sprite's request fields and from the device's
 * list of played sounds. Sprites can hold channels, which must go back before the sound system is
 * reset.
 */
#include "soundevents/events/object_sounds.h"

#include <gtest/gtest.h>

#include <string>

#include "audio/sound/positional_sound.h"
#include "audio/sound/sound_catalogue.h"
#include "audio/sound/sound_sets.h"
#include "battlescreen/screen/battle_screen.h"
#include "frame/system/random_numbers.h"
#include "interface/campaign_map_links.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "tests/audio/audio_test_support.h"
#include "world/sprites/map_sprite.h"
#include "world/types/feature_types.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace {

namespace ss = sprite_sound;

// Serves both axes, so the view centre is cell (10, 10) in these tests.
int32_t Centre() {
    return 10;
}
bool Seen(int32_t, int32_t) {
    return true;
}
uint8_t Playing() {
    return 1;
}
int32_t OneArmy() {
    return 1;
}
// Answers the same code whatever army type is asked for, which ties the voices to the AHSW files
// put into the speech archive.
uint32_t Swordsman(int32_t) {
    return tess::bytes::FourCC("AHSW");
}

class AudioObjectSounds : public AudioFixture {
protected:
    UnitSprite first, second;

    void SetUp() override {
        AudioFixture::SetUp();
        SoundWorldHooks& w = GetAudioState().world;
        w.viewCenterX = w.viewCenterY = Centre;
        w.isCellVisible = Seen;
        w.isPlayMode = Playing;
        w.armyTypeCount = OneArmy;
        w.armyTypeCode = Swordsman;
        GetProgramOptions().options.soundVolume = 120;
        GetProgramOptions().options.voiceLevel = 2;
        // The table is worked out from the effects volume at the time of the call, so the option
        // has to be set before this.
        BuildDistanceVolumeTable();
        BuildPanTable();
        ResetSoundPassCounters();
        // Every variant of the swordsman's voices, so that any roll finds its file.
        MakeArchives({"Falling0.wav", "Falling1.wav", "Attack00.wav", "FWTRAmbient.wav"},
                     {"AHSWSelect0.wav", "AHSWSelect1.wav", "AHSWSelect2.wav", "AHSWSelect3.wav",
                      "AHSWSelect4.wav", "AHSWOrder0.wav", "AHSWOrder1.wav", "AHSWOrder2.wav",
                      "AHSWOrder3.wav", "AHSWOrder4.wav"});
        MakeSoundSystem();
        InitSoundCatalogue(40);
        for (UnitSprite* s : {&first, &second}) {
            s->code = tess::bytes::FourCC("AHSW");
            s->spriteClass = SpriteClassUnit;
            s->cellX = s->cellY = 10;
            s->visible = 1;
        }
    }
    void TearDown() override {
        // Must precede the base TearDown: the sprites are members that outlive it, and the
        // channels they hold belong to the sound system that the reset audio state owns.
        for (UnitSprite* s : {&first, &second}) ReleaseSpriteSounds(s);
        AudioFixture::TearDown();
    }
};

TEST_F(AudioObjectSounds, OneVoiceAtATimeAndTheNextAfterTheCounterHasRisen) {
    // One above the 90 that is still refused further down, so the first voice can play at once.
    GetAudioState().positional.voiceCounter = 91;
    PlayUnitAcknowledge(&first, 1, 4);
    PlayUnitAcknowledge(&second, 1, 5);
    EXPECT_EQ(first.sound.eventRequests[ss::Select], 1);
    EXPECT_EQ(second.sound.eventRequests[ss::Order], 1);
    PlayUnitSoundStep(&first);
    EXPECT_EQ(device->played.size(), 1u);
    EXPECT_EQ(GetAudioState().positional.voiceCounter, 0);
    // The second voice of the same pass is dropped, its flag cleared unplayed.
    PlayUnitSoundStep(&second);
    EXPECT_EQ(device->played.size(), 1u);
    EXPECT_EQ(second.sound.eventRequests[ss::Order], 0);
    // Playing set the counter to 0, so these passes bring it to 90 and the voice is dropped. The
    // drop does not restart the count: one more pass makes 91 and the voice plays.
    for (int i = 0; i < 90; ++i) AdvanceSoundPassCounters();
    PlayUnitAcknowledge(&second, 1, 4);
    PlayUnitSoundStep(&second);
    EXPECT_EQ(device->played.size(), 1u);  // 90 passes are not yet enough
    AdvanceSoundPassCounters();
    // Asked for again because a dropped voice loses its request.
    PlayUnitAcknowledge(&second, 1, 4);
    PlayUnitSoundStep(&second);
    EXPECT_EQ(device->played.size(), 2u);
}

TEST_F(AudioObjectSounds, VoiceLevelDecidesHowOftenUnitsSpeak) {
    // A fixed seed makes the share counted at level 1 the same on each run.
    SeedGameRandom(777);
    const struct {
        uint8_t level;
        // Level 0 marks none and level 2 marks all of them. Level 1 leaves it to chance, so a band
        // from 300 to 500 is accepted rather than one exact count.
        int lowest, highest;  // of 1000 selections
    } cases[] = {{0, 0, 0}, {1, 300, 500}, {2, 1000, 1000}};
    for (const auto& c : cases) {
        GetProgramOptions().options.voiceLevel = c.level;
        int marked = 0;
        for (int i = 0; i < 1000; ++i) {
            // Cleared before each roll, so that the sum below adds 1 only when this very call
            // marked the request.
            first.sound.eventRequests[ss::Select] = 0;
            PlayUnitAcknowledge(&first, 1, 4);
            marked += first.sound.eventRequests[ss::Select];
        }
        EXPECT_GE(marked, c.lowest) << int(c.level);
        EXPECT_LE(marked, c.highest) << int(c.level);
    }
    // Without voices a moving unit still keeps its movement sound.
    GetProgramOptions().options.voiceLevel = 0;
    PlayUnitAcknowledge(&first, 1, 1);
    EXPECT_EQ(first.sound.movementRequest, 1);
    EXPECT_EQ(static_cast<int16_t>(first.sound.movementValue), 1);
    // Switching the movement sound off leaves -1 as its value and no channel. The cast reads the
    // field as signed 16 bits, so a stored 0xFFFF also compares equal to -1.
    PlayUnitAcknowledge(&first, 0, -1);
    EXPECT_EQ(first.sound.movementRequest, 0);
    EXPECT_EQ(static_cast<int16_t>(first.sound.movementValue), -1);
    EXPECT_EQ(first.sound.channel, -1);
}

TEST_F(AudioObjectSounds, DeathBlowsAndAmbienceOnlyWhileTheBattleRuns) {
    // The run state is global, so the old value is kept and put back before the second half of the
    // test.
    const int16_t runWas = GetGameRunState();
    SetGameRunState(1);
    // Kinds 11 and 12 are the death blow and the unit's ambience. In run state 1 both requests are
    // ignored; in state 2 the same call with 11 marks its flag.
    PlayUnitAcknowledge(&first, 1, 11);
    PlayUnitAcknowledge(&first, 1, 12);
    EXPECT_EQ(first.sound.eventRequests[ss::DeathBlow], 0);
    EXPECT_EQ(first.sound.eventRequests[ss::UnitAmbience], 0);
    SetGameRunState(2);
    PlayUnitAcknowledge(&first, 1, 11);
    EXPECT_EQ(first.sound.eventRequests[ss::DeathBlow], 1);
    SetGameRunState(runWas);
    // Burning and collapse are marked whatever the voice level.
    GetProgramOptions().options.voiceLevel = 0;
    PlayUnitAcknowledge(&second, 1, 7);
    PlayUnitAcknowledge(&second, 1, 9);
    EXPECT_EQ(second.sound.eventRequests[ss::BurningStarts], 1);
    EXPECT_EQ(second.sound.bytes[ss::Collapse], 1);
}

TEST_F(AudioObjectSounds, ASpellLoopGivesItsChannelBackWhenStoppedOrReleased) {
    // Any loadable sound would do here: the test needs an id to occupy channels with, not a
    // particular voice.
    const int32_t id = GetCatalogSound(CatSelectVoice, 0, 0, 0, nullptr);
    ASSERT_GE(id, 0);
    for (UnitSprite* s : {&first, &second}) {
        const int32_t channel = sound->LoadSoundChannel(id, 70, 0, 1);
        ASSERT_GE(channel, 0);
        // The loop is set up by hand, channel, sound and flag together, so that stopping it can be
        // checked on all three.
        s->sound.values2[ss::SpellLoopChannel] = channel;
        s->sound.values2[ss::SpellLoopSound] = 3;
        s->sound.bytes[ss::SpellLoop] = 1;
    }
    // Copied now because giving a channel back overwrites the sprite's field with -1, and the
    // channel itself is still to be looked up afterwards.
    const int32_t firstChannel = first.sound.values2[ss::SpellLoopChannel];
    const int32_t secondChannel = second.sound.values2[ss::SpellLoopChannel];
    // Kind 10 with 0 for "on" stops the spell loop. It has to clear the sprite's fields and also
    // free the channel in the sound system.
    PlayUnitAcknowledge(&first, 0, 10);
    EXPECT_EQ(first.sound.values2[ss::SpellLoopChannel], -1);
    EXPECT_EQ(first.sound.values2[ss::SpellLoopSound], -1);
    EXPECT_EQ(first.sound.bytes[ss::SpellLoop], 0);
    EXPECT_EQ(sound->Channel(firstChannel).allocated, 0);
    // A sprite going back to its pool frees what it holds.
    second.ReleaseSprite();
    EXPECT_EQ(second.sound.values2[ss::SpellLoopChannel], -1);
    EXPECT_EQ(sound->Channel(secondChannel).allocated, 0);
}

TEST_F(AudioObjectSounds, CollapseIsHeardOnlyInRange) {
    ASSERT_EQ(LoadGameSounds(0, 1), 1);
    BuildingSprite near, far;
    for (BuildingSprite* b : {&near, &far}) {
        b->spriteClass = SpriteClassBuilding;
        b->cellY = 10;
        b->visible = 1;
        // Marked before the columns are set below, so the request does not depend on range; that
        // is judged in the sound step.
        PlayUnitAcknowledge(b, 1, 9);
    }
    // With the view centre at 10, column 12 is 2 cells off and column 60 is 50 off, far past the
    // 24 cells at which the distance volume reaches 0.
    near.cellX = 12;
    far.cellX = 60;
    // The far building goes first, while the device's list is still empty. Its request is used up
    // even though nothing was played, so it would not sound later on coming into range.
    PlayBuildingSoundStep(&far);
    EXPECT_TRUE(device->played.empty());
    EXPECT_EQ(far.sound.bytes[ss::Collapse], 0);
    PlayBuildingSoundStep(&near);
    EXPECT_EQ(device->played.size(), 1u);
}

// A blow is heard only with the object sounds on and near the view.
TEST_F(AudioObjectSounds, AnImpactSoundPlaysOnceWithObjectSoundsInRange) {
    Unit unit;
    unit.sprite = &first;
    first.owner = &unit;
    struct Case {
        uint8_t objectSounds;
        int16_t cellX;
        size_t played;
    };
    for (const Case& c : {Case{0, 12, 0}, Case{1, 60, 0}, Case{1, 12, 1}}) {
        // Emptied for each case so that the count below belongs to that case alone.
        device->played.clear();
        GetProgramOptions().options.objectSounds = c.objectSounds;
        first.cellX = c.cellX;
        PlayImpactSound(&first);
        EXPECT_EQ(device->played.size(), c.played) << int{c.objectSounds} << " " << c.cellX;
    }
    GetProgramOptions().options.objectSounds = 0;
    // The unit is local while the sprite belongs to the fixture, so the link is cut before the
    // unit goes out of scope; otherwise TearDown would work on a sprite with a dangling owner.
    first.owner = nullptr;
    unit.sprite = nullptr;
}

// Time in milliseconds as the ambience code sees it; the test moves it by assignment and never
// waits.
uint32_t g_now = 0;
uint32_t Now() {
    return g_now;
}

// A feature with an ambience loops it when its interval is 0 and plays it now and then otherwise;
// out of range it gives its channel back.
TEST_F(AudioObjectSounds, FeatureAmbienceLoopsOrRepeatsByItsInterval) {
    const uint32_t code = tess::bytes::FourCC("FWTR");
    FeatureTables& features = GetTypeTablesState().features;
    FeatureTypeRecord type;
    type.SetU32(0, code);
    type.SetU8(FeatureField::AmbienceFlag, 1);
    features.types.push_back(type);
    // The count is held apart from the vector and has to be brought into step by hand after the
    // push.
    features.typeCount = static_cast<int16_t>(features.types.size());
    FeatureCfgRecord record;
    record.code = code;
    features.records.push_back(record);
    GetAudioState().world.timeMs = Now;
    GetProgramOptions().options.terrainAmbience = 1;

    FeatureSprite loop, now;
    for (FeatureSprite* f : {&loop, &now}) {
        f->code = code;
        f->spriteClass = SpriteClassFeature;
        f->cellX = f->cellY = 10;
        f->visible = 1;
    }
    // The interval in milliseconds: 0 asks for a continuous loop, 5000 for single sounds.
    loop.value1 = 0;
    now.value1 = 5000;
    UpdateFeatureAmbience(&loop);
    // The second update finds the loop already running and must not start another.
    UpdateFeatureAmbience(&loop);
    ASSERT_GE(loop.sound.channel, 0);
    EXPECT_EQ(device->played.size(), 1u);  // one loop, started once
    loop.cellX = 60;
    UpdateFeatureAmbience(&loop);
    EXPECT_EQ(loop.sound.channel, -1);

    device->played.clear();
    // The updates at 1000 and 4000 are 3000 ms apart and give one sound between them. The one at
    // 6001 comes 5001 ms after the first, just over the interval, and gives the second.
    g_now = 1000;
    UpdateFeatureAmbience(&now);
    g_now = 4000;
    UpdateFeatureAmbience(&now);
    EXPECT_EQ(device->played.size(), 1u);
    g_now = 6001;
    UpdateFeatureAmbience(&now);
    EXPECT_EQ(device->played.size(), 2u);

    GetProgramOptions().options.terrainAmbience = 0;
    // The sprite is local, so it lets go of its sound before it disappears. The type tables were
    // filled by this test and are emptied here because the fixture's TearDown makes no such call.
    ReleaseSpriteSounds(&loop);
    ResetTypeTablesState();
}

TEST(AudioObjectSoundNames, VoiceVariantsAndPathsFromOutsideNames) {
    const struct {
        int count;
        bool hero;
        int roll, variant;
    } variants[] = {
        {0, false, 50, 0}, {1, false, 99, 1}, {2, false, 55, 1}, {2, false, 56, 2},
        {3, false, 90, 2}, {3, false, 91, 3}, {4, false, 92, 3}, {4, false, 93, 4},
        {0, true, 100, 4}, {7, false, 10, 0},
    };
    for (const auto& v : variants) {
        EXPECT_EQ(VoiceVariant(v.count, v.hero, v.roll), v.variant)
            << v.count << " " << v.hero << " " << v.roll;
    }
    EXPECT_EQ(CustomVoicePath("Brannoc", "Select2"), "UserData\\Brannoc\\Select2.wav");
    EXPECT_EQ(CharacterVideoPath("Smith"), "Characters\\Smith.bik");
    // A parent step, a separator, a drive colon or a line break in the name has to yield no path
    // at all, so that a name from outside cannot lead out of its folder.
    for (const char* name : {"..", "a\\..\\b", "../up", "C:x", "", "bad\nname"}) {
        EXPECT_EQ(CustomVoicePath(name, "Select1"), "") << name;
        EXPECT_EQ(CharacterVideoPath(name), "") << name;
    }
}

}  // namespace
