/*
 * Checks where and how often positioned sounds are heard. Distance from the view centre selects a
 * volume and the horizontal offset selects a pan, both from tables built in advance; a sound out
 * of range or out of sight is not started. The other half concerns rationing: pass counters and
 * the catalogue's throttle hold back announcements and death cries until enough passes have gone
 * by. Hooks read the variables below, so a test moves the view or hides cells by assigning to
 * them.
 */
#include "audio/sound/positional_sound.h"

#include "audio/sound/sound_catalogue.h"
#include "records/options_record.h"
#include "tests/audio/audio_test_support.h"

namespace {

int32_t g_centreX = 100;
int32_t g_centreY = 100;
// Together with the next flag this allows a view in which the centre alone is seen: cells hidden,
// centre visible.
bool g_cellsVisible = true;
bool g_centreVisible = false;
int32_t g_unitLimit = 50;

int32_t CentreX() {
    return g_centreX;
}
int32_t CentreY() {
    return g_centreY;
}
bool Visible(int32_t x, int32_t y) {
    // The centre cell counts as seen if either flag is set; other cells depend on `g_cellsVisible`
    // alone.
    if (x == g_centreX && y == g_centreY) return g_centreVisible || g_cellsVisible;
    return g_cellsVisible;
}
int32_t UnitLimit() {
    return g_unitLimit;
}

class AudioPositional : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // Restored for each test, since the variables keep what the previous one assigned.
        g_centreX = g_centreY = 100;
        g_cellsVisible = true;
        g_centreVisible = false;
        g_unitLimit = 50;
        SoundWorldHooks& w = GetAudioState().world;
        w.viewCenterX = CentreX;
        w.viewCenterY = CentreY;
        w.isCellVisible = Visible;
        w.localSideUnitLimit = UnitLimit;
        GetProgramOptions().options.soundVolume = 120;
        BuildDistanceVolumeTable();
        BuildPanTable();
    }
};

TEST_F(AudioPositional, DistanceTableFollowsTheEffectsVolume) {
    // A reference, so the rebuild further down shows through it without fetching the table again.
    const auto& t = GetAudioState().positional.distanceVolume;
    const int16_t start[] = {118, 113, 108, 103, 99};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t[i], start[i]) << i;
    EXPECT_EQ(t[22], 14);
    EXPECT_EQ(t[23], 9);
    // Index 24 is the edge of hearing: the volume falls from 9 straight to 0.
    EXPECT_EQ(t[24], 0);
    GetProgramOptions().options.soundVolume = 90;
    BuildDistanceVolumeTable();
    // The nearest step lies 2 below the effects volume: 118 for 120, and 88 for 90.
    EXPECT_EQ(t[0], 88);
}

TEST_F(AudioPositional, PanIndexesByResolutionAndFixedSpread) {
    const auto& pan = GetAudioState().positional.pan;
    EXPECT_EQ(pan[0], 3.0f);
    EXPECT_EQ(pan[1], 5.0f);
    EXPECT_EQ(pan[25], 65.0f);
    EXPECT_EQ(pan[49], 125.0f);
    EXPECT_EQ(GetSoundPanIndex(100), 25);
    // The index is 25 plus the offset, held within 0 to 49: 30 cells to the right would be 55 and
    // becomes 49, 40 to the left would be -15 and becomes 0.
    EXPECT_EQ(GetSoundPanIndex(130), 49);
    EXPECT_EQ(GetSoundPanIndex(60), 0);
    GetProgramOptions().options.resolution = 3;  // 1600 wide: half-width 40
    EXPECT_EQ(GetSoundPanIndex(100), 40);
    GetProgramOptions().options.resolution = 0;
    g_centreX = 25;
    EXPECT_EQ(GetSoundPanIndex(20), 5);
    g_centreX = 100;
    // Beyond the spread the index goes right to the ends: 13 cells left gives 0 and 11 right gives
    // 49, where widening by 5 alone would give 7 and 41.
    EXPECT_EQ(GetFixedSoundPanIndex(100 - 13), 0);
    EXPECT_EQ(GetFixedSoundPanIndex(100 + 11), 49);
    EXPECT_EQ(GetFixedSoundPanIndex(100 - 5), 15);  // 20 loses 5
    EXPECT_EQ(GetFixedSoundPanIndex(100 + 6), 36);  // 31 gains 5
    // 3 cells across and 10 up count as 10. A distance of 200 is capped at 24, the silent last
    // entry of the volume table, so the result is a valid index.
    EXPECT_EQ(GetSoundDistance(103, 90), 10);
    EXPECT_EQ(GetSoundDistance(300, 100), 24);
}

TEST_F(AudioPositional, PointSoundNeedsRangeAndSight) {
    WriteSound("Hit.wav");
    MakeArchives({"Hit.wav"}, {});
    MakeSoundSystem();
    // One sound too far along each axis, so that both are shown to be checked.
    PlaySoundAtPoint("Hit.wav", 125, 100);  // 25 cells away
    PlaySoundAtPoint("Hit.wav", 100, 75);
    EXPECT_TRUE(device->played.empty());
    g_cellsVisible = false;
    PlaySoundAtPoint("Hit.wav", 110, 100);
    EXPECT_TRUE(device->played.empty());
    g_centreVisible = true;  // the view centre is seen: sounds near it are heard
    PlaySoundAtPoint("Hit.wav", 110, 102);
    ASSERT_EQ(device->played.size(), 1u);
    // Started centred at full volume, then placed by the tables.
    const SoundChannel& ch = sound->Channel(0);
    // The sound is 10 cells to the right, which gives volume entry 10 and pan entry 25 + 10 = 35.
    EXPECT_EQ(device->GetVolume(ch.sample), GetAudioState().positional.distanceVolume[10]);
    EXPECT_EQ(device->Voice(ch.sample)->pan, static_cast<int>(GetAudioState().positional.pan[35]));
}

TEST_F(AudioPositional, AnnouncementsAreRationedPerPass) {
    MakeArchives({}, {"SystemF7.wav", "SystemF5.wav", "SystemF2.wav"});
    MakeSoundSystem();
    InitSoundCatalogue(40);
    EXPECT_TRUE(PlayAnnouncement(7));
    EXPECT_FALSE(PlayAnnouncement(7));  // same pass: the counter is 0
    EXPECT_TRUE(PlayAnnouncement(5));   // never held back by the counter
    for (int i = 0; i < 11; ++i) AdvanceSoundPassCounters();
    EXPECT_FALSE(PlayAnnouncement(5));  // but by the catalogue's throttle
    // By now 22 passes have gone by since announcement 5 was played.
    for (int i = 0; i < 11; ++i) AdvanceSoundPassCounters();
    const size_t before = device->played.size();
    // Announcement 2 remembers the unit limit it was last played for. It sounds for 50, stays
    // silent while the limit is still 50, and sounds again once it is 60.
    EXPECT_TRUE(PlayAnnouncement(2));
    EXPECT_EQ(device->played.size(), before + 1);
    for (int i = 0; i < 11; ++i) AdvanceSoundPassCounters();
    EXPECT_TRUE(PlayAnnouncement(2));  // the same limit again: passed over without a sound
    EXPECT_EQ(device->played.size(), before + 1);
    g_unitLimit = 60;
    for (int i = 0; i < 11; ++i) AdvanceSoundPassCounters();
    EXPECT_TRUE(PlayAnnouncement(2));
    EXPECT_EQ(device->played.size(), before + 2);
    EXPECT_EQ(device->played.back().volume, 120);
    EXPECT_EQ(sound->Channel(static_cast<int32_t>(0)).keep, 1);
}

TEST_F(AudioPositional, ThrottledDeathCryOncePer31Passes) {
    // The member is named from the same constant as the game's death cries, with the 3 that is
    // passed to PlayThrottledSoundAt below.
    MakeArchives({std::string(DeathCryWord) + "3.wav"}, {});
    MakeSoundSystem();
    InitSoundCatalogue(40);
    PlayThrottledSoundAt(3, 100, 100);
    // Falls in the same pass as the first cry and is swallowed; after 31 passes the same call is
    // heard again.
    PlayThrottledSoundAt(3, 100, 100);
    EXPECT_EQ(device->played.size(), 1u);
    for (int i = 0; i < 31; ++i) AdvanceSoundPassCounters();
    PlayThrottledSoundAt(3, 100, 100);
    EXPECT_EQ(device->played.size(), 2u);
}

}  // namespace
