// The battle's background sound: three movement slots shared out with a 5-cell hysteresis, the
// water sounds under a walking unit, the fire slots, the terrain stream and the heartbeat stages.
#include "soundevents/ambience/ambience.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/sound/positional_sound.h"
#include "audio/sound/sound_sets.h"
#include "map/map_operations.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "scenario/battle/battle_world.h"
#include "soundevents/ambience/ambience_install.h"
#include "tests/audio/audio_test_support.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_block.h"
#include "world/sprites/battle_ambience_control.h"
#include "world/types/army_types.h"
#include "world/types/type_records.h"
#include "world/units/unit.h"

namespace {

using tess::bytes::FourCC;

// The clock that the sound code reads through the timeMs hook. It moves only when a test changes
// it, so intervals can be checked to the millisecond.
uint32_t g_now = 0;
// Serves as the hook for both axes, which puts the view centre at cell (32, 32). The distances
// noted in the tests are counted from there.
int32_t Centre() {
    return 32;
}
bool Seen(int32_t, int32_t) {
    return true;
}
uint8_t Playing() {
    return 1;
}
uint32_t Now() {
    return g_now;
}

// Replaces the sound code's questions about the view, the play mode and the time with the fixed
// answers above, then loads a small set of sounds and three army types. The tests place units or
// buildings, call the update functions themselves and read the results from the slots, the sprites
// and the recording device.
class Ambience : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        SoundWorldHooks& w = GetAudioState().world;
        w.viewCenterX = w.viewCenterY = Centre;
        w.isCellVisible = Seen;
        w.isPlayMode = Playing;
        w.timeMs = Now;
        // The clock is a global that tests move forward, so every test sets it back.
        g_now = 1000;
        GetProgramOptions().options.soundVolume = 120;
        MakeArchives({"Walk.wav", "Trot.wav", "Flap.wav", "MarshMove.wav", "SplashMove.wav",
                      "HeartBeatFast.wav", "HeartBeatSlow.wav", "Fire.wav"},
                     {});
        MakeSoundSystem(32);
        BuildDistanceVolumeTable();
        BuildPanTable();
        world.AddArmyType("AWLK", 0);
        world.AddArmyType("ATRT", 0);
        world.AddArmyType("AFLP", 1);
        // These are the numbers that tests pass to SlotOf: 2 for the trotters and 3 for the
        // flyers. AWLK is left alone and is looked up as 0.
        FindArmyType(FourCC("ATRT"))->SetI16(ArmyField::SoundSet, 2);
        FindArmyType(FourCC("AFLP"))->SetI16(ArmyField::SoundSet, 3);
        LoadGameSounds(0, 1);
        ResetHeroBlocks();
    }
    void TearDown() override {
        StopBattleAmbience();
        AudioFixture::TearDown();
    }
    // A unit whose sprite is seen and asks for its movement loop.
    Unit* Mover(const char* code, int x, int y) {
        Unit* u = world.AddUnit(code, 0, x, y);
        u->sprite->visible = 1;
        Move(u);
        return u;
    }
    // Raises the request for a movement loop. Tests call it again before a unit is to compete for
    // a slot; a unit that already holds one keeps it without a new request.
    static void Move(Unit* u) {
        u->sprite->sound.movementValue = 1;
        u->sprite->sound.movementRequest = 1;
    }
    // Changes only the cell of the sprite, which is enough to change both the distance and the
    // ground that the sounds go by.
    static void Put(Unit* u, int x, int y) {
        u->sprite->cellX = static_cast<int16_t>(x);
        u->sprite->cellY = static_cast<int16_t>(y);
    }
    // Returns the first slot in use for this sound set, or null when there is none. The pointer
    // leads to the live slot, so a test can keep it and see who holds the slot after later
    // updates.
    AmbientSoundSlot* SlotOf(uint16_t kind) {
        for (AmbientSoundSlot& s : world.Sprites().ambient) {
            if (s.inUse && s.soundNumber == kind) return &s;
        }
        return nullptr;
    }

    world_test::WorldBuilder world{64};
};

TEST_F(Ambience, TrottersShareOneSlotAndPassItOnlyToMuchNearerOnes) {
    // The first trotter (row 20) is 12 cells from the view centre; nine more stand as far.
    Unit* first = Mover("ATRT", 32, 20);
    std::vector<Unit*> others;
    // Column 44 is 12 from the centre and rows 21 to 29 are at most 11 from it. The larger
    // difference counts, so all nine tie with the first trotter and none may take its slot.
    for (int i = 0; i < 9; ++i) others.push_back(Mover("ATRT", 44, 21 + i));
    Unit* flyer = Mover("AFLP", 30, 40);
    UpdateAmbientSounds();
    UpdateAmbientSounds();
    AmbientSoundSlot* trot = SlotOf(2);
    AmbientSoundSlot* flap = SlotOf(3);
    ASSERT_NE(trot, nullptr);
    ASSERT_NE(flap, nullptr);
    EXPECT_EQ(trot->sprite, first->sprite);
    EXPECT_EQ(flap->sprite, flyer->sprite);
    EXPECT_GE(trot->channel, 0);
    EXPECT_EQ(first->sprite->sound.channel, trot->channel);
    // The slots are shared out by sound set, not by unit: ten trotters and one flyer fill two, and
    // the third stays free.
    EXPECT_EQ(world.Sprites().ambient[2].inUse, 0);
    for (Unit* u : others) EXPECT_EQ(u->sprite->sound.movementState, 0);

    // Four cells nearer is not enough; seven is.
    Put(others[3], 32, 24);  // 8 cells
    Move(others[3]);
    UpdateAmbientSounds();
    EXPECT_EQ(trot->sprite, first->sprite);
    Put(others[5], 32, 27);  // 5 cells
    Move(others[5]);
    UpdateAmbientSounds();
    EXPECT_EQ(trot->sprite, others[5]->sprite);
    EXPECT_EQ(others[5]->sprite->sound.channel, trot->channel);
    // After the handover only the new holder has the channel; the former one is back at -1, which
    // stands for none.
    EXPECT_EQ(first->sprite->sound.channel, -1);
    EXPECT_EQ(first->sprite->sound.movementState, 0);
}

TEST_F(Ambience, WalkingIntoMarshChangesTheLoopUnlessTheUnitFlies) {
    // Cell (5, 5) of every square is marsh.
    GetMapView()->tiles[0].cells[5 * TileCellsPerSide + 5].kind = 6;
    Unit* walker = Mover("AWLK", 33, 33);
    Unit* flier = Mover("AWLK", 44, 44);
    // Bit 20 makes this unit a flier although its army type is the walker's, so only the flag can
    // explain a different result over marsh.
    flier->flags |= 1u << 20;
    UpdateAmbientSounds();
    UpdateAmbientSounds();
    AmbientSoundSlot* walk = SlotOf(0);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->sprite, walker->sprite);
    EXPECT_EQ(walk->onWater, 0);
    Put(walker, 35, 35);
    UpdateAmbientSounds();
    EXPECT_EQ(walk->onWater, 1);
    EXPECT_GE(walk->channel, 0);
    EXPECT_EQ(walker->sprite->sound.channel, walk->channel);
    const SoundSystem& sound = *GetAudioState().sound;
    // Follows the channel through the cache to the sound it plays, which shows that the loop
    // itself has changed and not just the slot's mark.
    EXPECT_EQ(sound.CacheEntry(sound.Channel(walk->channel).cacheSlot).soundId,
              GetAudioState().sets.waterSounds[1]);
    // The flier over marsh keeps its walk: it never leaves the slot's dry sound.
    EXPECT_TRUE(DropAmbientSlot(walker->sprite));
    EXPECT_EQ(walker->sprite->sound.channel, -1);
    Put(flier, 35, 35);
    Move(flier);
    UpdateAmbientSounds();
    UpdateAmbientSounds();
    ASSERT_NE(SlotOf(0), nullptr);
    EXPECT_EQ(SlotOf(0)->sprite, flier->sprite);
    EXPECT_EQ(SlotOf(0)->onWater, 0);
    // The walker gave up its slot above and has not asked for another, so there is nothing to drop
    // and the result is false.
    EXPECT_FALSE(DropAmbientSlot(walker->sprite));
}

TEST_F(Ambience, ThirdFireTakesTheSlotOfAFarBuildingOnly) {
    world.AddBuildingType("BFIR", 1, 1);
    Building* a = world.AddBuilding("BFIR", 0, 32, 50);  // 18 cells
    Building* b = world.AddBuilding("BFIR", 0, 32, 36);  // 4 cells
    Building* c = world.AddBuilding("BFIR", 0, 32, 45);  // 13 cells: not 5 nearer than a
    for (Building* x : {a, b, c}) x->sprite->visible = 1;
    // The order matters: a and b take the two fire slots, and c then finds both in use.
    for (Building* x : {a, b, c}) StartBuildingFireSound(x->sprite);
    AmbientSoundSlot* fire = world.Sprites().positional;
    EXPECT_EQ(fire[0].sprite, a->sprite);
    EXPECT_EQ(fire[1].sprite, b->sprite);
    // A lead of 18 - 13 = 5 cells over a is not enough to take its slot, while the 18 - 2 = 16 of
    // d below is. The -1 shows that c got no sound.
    EXPECT_EQ(c->sprite->sound.values2[0], -1);
    Building* d = world.AddBuilding("BFIR", 0, 32, 34);  // 2 cells
    d->sprite->visible = 1;
    StartBuildingFireSound(d->sprite);
    // The slot taken is that of a, the farther of the two holders; b at 4 cells keeps its own.
    EXPECT_EQ(fire[0].sprite, d->sprite);
    EXPECT_EQ(a->sprite->sound.values2[0], -1);
    StopBuildingFireSound(d->sprite);
    EXPECT_EQ(fire[0].inUse, 0);
    EXPECT_EQ(fire[0].channel, -1);
}

TEST_F(Ambience, TerrainStreamFollowsTheOptionAndTheTimeOfDay) {
    GetBattleState().climateName = "Desert";
    // The test device opens streams only while this is set. Clearing it further down plays the
    // part of a missing file.
    device->streamsOpen = true;
    GetProgramOptions().options.terrainAmbience = 0;
    UpdateAmbientSounds();
    EXPECT_EQ(GetAudioState().ambience.terrainPlaying, 0);
    GetProgramOptions().options.terrainAmbience = 1;
    UpdateAmbientSounds();
    const BattleAmbienceState& a = GetAudioState().ambience;
    ASSERT_EQ(a.terrainPlaying, 1);
    ASSERT_GE(a.terrainChannel, 0);
    // Without map effects there is no day: the battle's terrain plays.
    EXPECT_EQ(a.terrainTimeOfDay, 0);
    ASSERT_FALSE(device->played.empty());
    EXPECT_NE(device->played.back().path.find("Desert.wav"), std::string::npos);
    // Keeps the number of starts, since a stream begun again with the same file would otherwise
    // look just like one that goes on.
    const size_t starts = device->played.size();
    UpdateAmbientSounds();
    EXPECT_EQ(device->played.size(), starts);  // the same file goes on
    // With the day clock of the map effects the time-of-day file takes over.
    ASSERT_TRUE(CreateMapEffects());
    UpdateAmbientSounds();
    EXPECT_EQ(a.terrainTimeOfDay, 1);
    EXPECT_NE(device->played.back().path.find(std::string(TimeOfDayAmbience) + ".wav"),
              std::string::npos);
    device->streamsOpen = false;
    // The stream must be stopped first: a running one would simply go on and the next pass would
    // not have to open anything.
    StopBattleAmbience();
    UpdateAmbientSounds();  // a missing file leaves the battle silent, tried again next pass
    EXPECT_EQ(GetAudioState().ambience.terrainPlaying, 0);
}

TEST_F(Ambience, HeartbeatStagesFollowTheHerosHitPoints) {
    GetProgramOptions().options.heartbeatSound = 1;
    Unit* hero = world.AddUnit("AWLK", 0, 32, 32, 110);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    SetSideHeroUnit(0, hero, 0);
    const BattleAmbienceState& a = GetAudioState().ambience;
    // Four stages lower, the beat is 95 - 55 = 40 louder and comes 790 - 510 = 280 ms sooner, and
    // it uses the fast sound.
    struct Case {
        int16_t hitPoints;
        int stage;  // -1: no beat
        int volume;
        int interval;
        bool fast;
    } const cases[] = {
        {100, -1, 0, 0, false},
        {75, 7, 55, 790, false},
        {35, 3, 95, 510, true},
    };
    for (const Case& c : cases) {
        // Every row starts from silence, so neither the stage nor the last beat of the row before
        // can count.
        StopBattleAmbience();
        hero->record.SetI16(unit_record::HitPoints, c.hitPoints);
        device->played.clear();
        HeroHeartbeatTick();
        EXPECT_EQ(a.stage, c.stage) << c.hitPoints;
        if (c.stage < 0) {
            EXPECT_TRUE(device->played.empty());
            continue;
        }
        EXPECT_EQ(a.stages[static_cast<size_t>(c.stage)].interval, c.interval);
        EXPECT_EQ(a.loadedFast, c.fast ? 1 : 0);
        ASSERT_EQ(device->played.size(), 1u);
        EXPECT_EQ(device->played[0].volume, c.volume);
        // One millisecond short of the interval there must be no second beat; the single
        // millisecond added next brings it.
        g_now += static_cast<uint32_t>(c.interval) - 1;
        HeroHeartbeatTick();
        EXPECT_EQ(device->played.size(), 1u);
        g_now += 1;
        HeroHeartbeatTick();
        EXPECT_EQ(device->played.size(), 2u);
    }
    // After five seconds in one stage the beat fades by 5 each time and stops.
    int beats = 0;
    // Goes on from the last row, stage 3 with a beat every 510 ms at volume 95. Five seconds hold
    // about ten beats, and steps of 5 then need some nineteen more to reach 0. The limit of 400
    // only ends the loop if the beat never stops.
    for (int i = 0; i < 400 && a.heartPlaying; ++i) {
        g_now += 510;
        const size_t before = device->played.size();
        HeroHeartbeatTick();
        beats += static_cast<int>(device->played.size() - before);
    }
    EXPECT_EQ(a.heartPlaying, 0);
    // Nine beats take 4590 ms, so more than nine shows that the beat did not stop before its five
    // seconds were over.
    EXPECT_GT(beats, 9);
    // Without a hero it is silent.
    ResetHeroBlocks();
    StopBattleAmbience();
    device->played.clear();
    HeroHeartbeatTick();
    EXPECT_TRUE(device->played.empty());
}

}  // namespace

TEST_F(Ambience, EachDrawnFrameBringsTheNextVoiceTwoStepsNearer) {
    // The battle's frame step with the sound pass that the sound events install.
    const BattleAmbienceControl saved = GetBattleAmbienceControl();
    InstallBattleAmbienceControl();
    ResetSoundPassCounters();
    for (int frame = 0; frame < 3; ++frame) world.Sprites().UpdateAllSprites();
    GetBattleAmbienceControl() = saved;
    const PositionalSoundState& p = GetAudioState().positional;
    // Three frames of two steps each make up 6 of the 86; the other counters stand at half of it.
    EXPECT_EQ(p.voiceCounter, 86);
    EXPECT_EQ(p.pointCounter, 43);
    EXPECT_EQ(p.announcementCounter, 43);
    EXPECT_EQ(p.readyCounter, 43);
}

TEST_F(Ambience, ResettingTheSpriteManagerEndsTheBattlesStreamsAndReverb) {
    device->streamsOpen = true;
    // The provider comes first, and the check after it makes sure that reverb is on; without that
    // the environment at the end would prove nothing.
    ASSERT_EQ(sound->Select3DProvider("OpenAL Soft"), 0);
    ASSERT_TRUE(sound->IsEaxEnabled());
    ASSERT_EQ(sound->SetEaxEnvironment(6), 0);  // a battle's climate
    // An open stream for the reset to end: afterwards its channel must no longer count as a
    // stream.
    const int32_t rain = sound->OpenSoundStream(WriteSound("Rain.wav"), 50);
    ASSERT_GE(rain, 0);
    ResetSpriteManager(&world.Sprites());
    EXPECT_EQ(sound->Channel(rain).isStream, 0);
    EXPECT_EQ(device->environment, 14);  // the menus' reverb (environment 1)
}
