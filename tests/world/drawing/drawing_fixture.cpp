/*
 * Prepares, before each drawing test, a world whose pixels can be predicted by arithmetic. SetUp
 * starts the graphics fixture, paints two source pictures with a position-dependent pattern,
 * builds sprite sheets and animation records in memory, opens them as archives, then loads them
 * into the numbered slots that tests assign to sprites. The colour functions at the end recompute
 * the expected values instead of reading them back, so they must stay in step with SetUp. Options,
 * archives and animations are global state, which TearDown releases.
 */
#include "tests/world/drawing/drawing_fixture.h"

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "graphics/display/display.h"
#include "records/options_record.h"
#include "sample/animation/animation_writer.h"
#include "sample/graphics/catalogue_writer.h"
#include "tests/graphics/sprites/sprite_test_support.h"

namespace drawtest {

namespace {

constexpr int RingPictureNumber = 102;
constexpr int DigitPictureNumber = 321;

// Red takes the low five bits of x and blue the next four, so colours in a row repeat only after
// 512 columns; green takes y + salt and repeats after 64 rows. Pattern(330, 408, 0) gives red 10,
// green 24, blue 10. A picture read one pixel off therefore shows a different colour.
uint16_t Pattern(int x, int y, int salt) {
    // 5-6-5 with blue never 31, so no colour is the magenta key.
    return static_cast<uint16_t>(((x & 31) << 11) | (((y + salt) & 63) << 5) | ((x >> 5) & 15));
}

sampleanim::SpriteSheet FilledSheet(int width, int height, uint8_t index) {
    sampleanim::SpriteSheet s = spritetest::TestSheet(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.At(x, y) = index;
    return s;
}

// The picture must be loaded before its surface is asked for. The function returns void because
// the ASSERT macros leave through a plain return.
void FillPattern(Display& display, int picture, int salt) {
    ASSERT_TRUE(display.EnsurePictureLoaded(picture));
    tess::display::Surface* surface = display.GetPictureSurface(picture);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < surface->Height(); ++y)
        for (int x = 0; x < surface->Width(); ++x) surface->Row(y)[x] = Pattern(x, y, salt);
}

}  // namespace

void DrawingTest::SetUp() {
    CatalogueWriter writer;
    // The sizes must cover every source pixel the tests name: the speaking ring starts at (330,
    // 408), and the digit glyph of group 4 ends at (184, 39).
    writer.SetBlankPicture(RingPictureNumber, "rings", 1120, 540, 1);
    writer.SetBlankPicture(DigitPictureNumber, "digits", 256, 48, 1);
    ASSERT_TRUE(fixture_.Start(writer, 1)) << fixture_.Failure();
    // The salts 0 and 17 are repeated in RingSource and DigitSource; change them together.
    FillPattern(fixture_.display(), RingPictureNumber, 0);
    FillPattern(fixture_.display(), DigitPictureNumber, 17);
    GetProgramOptions().options.lightEffects = 3;
    GetProgramOptions().options.frameEffects = 1;
    GetProgramOptions().options.spriteEffects = 1;
    GetProgramOptions().options.visualEffects = 3;

    // Figure: 8 x 8 of one colour with a team-colour pixel in its corner, anchored at its bottom
    // centre; ring class 0 with the ring's anchor at (22, 16).
    sampleanim::SpriteSheet figure = FilledSheet(8, 8, BodyIndex);
    // With the anchor at (4, 7), a figure at pixel (272, 204) shows this corner at (268, 197),
    // where the side colour is checked.
    figure.At(0, 0) = TeamIndex;
    AnimationRecord figureRecord;
    figureRecord.actions[0] = sampleanim::MakeAction(8, 8, 4, 7, 1, 0, 0);
    figureRecord.actions[0].param = 0;
    figureRecord.actions[0].pointX = 22;
    figureRecord.actions[0].pointY = 16;
    // Building: sequence 0 and sequence 5 (the new layer of a cross-fade), ring class 1 anchored
    // at (32, 24).
    AnimationRecord buildingRecord;
    buildingRecord.actions[0] = sampleanim::MakeAction(8, 8, 4, 7, 1, 0, 0);
    buildingRecord.actions[0].param = 1;
    buildingRecord.actions[0].pointX = 32;
    buildingRecord.actions[0].pointY = 24;
    buildingRecord.actions[5] = sampleanim::MakeAction(8, 8, 4, 7, 1, 0, 0);
    // Its own colour tells this layer, stored as BTSTZ.RLE, from the body layer in BTST.RLE.
    sampleanim::SpriteSheet newLayer = FilledSheet(8, 8, NewLayerIndex);
    // An animated building (records only): three frames of 250 ms in sequence 0, two of 40 ms in
    // sequence 5.
    AnimationRecord animatedRecord;
    animatedRecord.actions[0] = sampleanim::MakeAction(8, 8, 4, 7, 3, 0, 0, 250);
    animatedRecord.actions[5] = sampleanim::MakeAction(8, 8, 4, 7, 2, 0, 0, 40);
    // Status icons: eight 4 x 4 frames, frame n of index IconIndexBase + n.
    sampleanim::SpriteSheet icons = spritetest::TestSheet(32, 4);
    // Frame 6 fills columns 24..27 with index 46. The icons use 40..47 and the digits 70..81, so
    // neither range meets the single indices of the other sets.
    for (int n = 0; n < 8; ++n)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                icons.At(n * 4 + x, y) = static_cast<uint8_t>(IconIndexBase + n);
    AnimationRecord iconRecord;
    iconRecord.actions[0] = sampleanim::MakeAction(4, 4, 0, 0, 8, 0, 0);
    // Particle: one 2 x 2 frame.
    AnimationRecord particleRecord;
    particleRecord.actions[0] = sampleanim::MakeAction(2, 2, 0, 0, 1, 0, 0);
    // Tree: its bottom row is shadow.
    sampleanim::SpriteSheet tree = FilledSheet(64, 64, TreeIndex);
    // Row 63 lies 23 pixels below the anchor row 40, so a test can look for the shadow there and
    // for plain tree colour one row higher.
    for (int x = 0; x < 64; ++x) tree.At(x, 63) = ShadowIndex;
    AnimationRecord treeRecord;
    treeRecord.actions[0] = sampleanim::MakeAction(64, 64, 32, 40, 1);
    AnimationRecord keepRecord;
    keepRecord.actions[0] = sampleanim::MakeAction(192, 144, 96, 60, 1, 0, 0);
    // Flyer: a 2 x 2 grid of frames, all but the first transparent.
    sampleanim::SpriteSheet flyer = spritetest::TestSheet(240, 32);
    // The empty frames matter to the click tests: a figure in facing 1 or frame 1 can be hit at
    // column 10 only if the test falls back to the first frame.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 120; ++x)
            if (x < 50 || x >= 70) flyer.At(x, y) = FlyerIndex;
    AnimationRecord flyerRecord;
    flyerRecord.actions[0] = sampleanim::MakeAction(120, 16, 60, 15, 2, 0, 0);
    // Digits: twelve 4 x 4 frames, frame n of index DigitIndexBase + n.
    sampleanim::SpriteSheet digits = spritetest::TestSheet(48, 4);
    for (int n = 0; n < 12; ++n)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                digits.At(n * 4 + x, y) = static_cast<uint8_t>(DigitIndexBase + n);
    AnimationRecord digitRecord;
    digitRecord.actions[0] = sampleanim::MakeAction(4, 4, 0, 0, 12, 0, 0);

    GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
    ArchiveManager& archives = *GetFrameState().archiveManager;
    archives.InitArchiveManager();
    // Each .ANI record pairs with the .RLE pixels of the same code, and the loads below ask for
    // that code.
    ASSERT_TRUE(spritetest::OpenSetArchives(
        archives, fixture_.Folder(),
        {{"AFIG.ANI", WriteAnimationRecord(figureRecord)},
         {"BTST.ANI", WriteAnimationRecord(buildingRecord)},
         {"BANI.ANI", WriteAnimationRecord(animatedRecord)},
         {"ICON.ANI", WriteAnimationRecord(iconRecord)},
         {"EPA0.ANI", WriteAnimationRecord(particleRecord)},
         {"FTRE.ANI", WriteAnimationRecord(treeRecord)},
         {"BKEP.ANI", WriteAnimationRecord(keepRecord)},
         {"AFLY.ANI", WriteAnimationRecord(flyerRecord)},
         {"ERNX.ANI", WriteAnimationRecord(digitRecord)}},
        {{"AFIG.RLE", sampleanim::EncodeRunLength(figure, false)},
         {"BTST.RLE", sampleanim::EncodeRunLength(FilledSheet(8, 8, BodyIndex), false)},
         {"BTSTZ.RLE", sampleanim::EncodeRunLength(newLayer, false)},
         {"ICON.RLE", sampleanim::EncodeRunLength(icons, false)},
         {"EPA0.RLE", sampleanim::EncodeRunLength(FilledSheet(2, 2, ParticleIndex), false)},
         {"FTRE.RLE", sampleanim::EncodeRunLength(tree, false)},
         {"BKEP.RLE", sampleanim::EncodeRunLength(FilledSheet(192, 144, KeepIndex), false)},
         {"AFLY.RLE", sampleanim::EncodeRunLength(flyer, false)},
         {"ERNX.RLE", sampleanim::EncodeRunLength(digits, false)}}));

    world_ = std::make_unique<world_test::WorldBuilder>(20);
    AnimationManager* m = CreateAnimationManager(256, 10000000);
    ReserveAnimationSlots(m, AnimationCategoryArmy, 1);
    ReserveAnimationSlots(m, AnimationCategoryBuilding, 2);
    // The count must exceed the highest effect loaded below, 105.
    ReserveAnimationSlots(m, AnimationCategoryEffect, 112);
    LoadAnimation(m, AnimationCategoryArmy, 0, spritetest::Code("AFIG"));
    LoadAnimation(m, AnimationCategoryBuilding, 0, spritetest::Code("BTST"));
    LoadAnimation(m, AnimationCategoryBuilding, 1, spritetest::Code("BANI"));
    LoadAnimation(m, AnimationCategoryEffect, 39, spritetest::Code("ICON"));
    LoadAnimation(m, AnimationCategoryEffect, 105, spritetest::Code("EPA0"));
    // The last category, so that the slots above keep their places.
    ReserveAnimationSlots(m, AnimationCategoryMarker, 4);
    LoadAnimation(m, AnimationCategoryMarker, 0, spritetest::Code("FTRE"));
    LoadAnimation(m, AnimationCategoryMarker, 1, spritetest::Code("BKEP"));
    LoadAnimation(m, AnimationCategoryMarker, 2, spritetest::Code("AFLY"));
    LoadAnimation(m, AnimationCategoryMarker, 3, spritetest::Code("ERNX"));
    // The slot numbers are read after the last reservation, so they are final.
    slots_.figure = m->GetAnimationSlot(AnimationCategoryArmy, 0);
    slots_.building = m->GetAnimationSlot(AnimationCategoryBuilding, 0);
    slots_.animatedBuilding = m->GetAnimationSlot(AnimationCategoryBuilding, 1);
    slots_.icons = m->GetAnimationSlot(AnimationCategoryEffect, 39);
    slots_.particle = m->GetAnimationSlot(AnimationCategoryEffect, 105);
    slots_.tree = m->GetAnimationSlot(AnimationCategoryMarker, 0);
    slots_.keep = m->GetAnimationSlot(AnimationCategoryMarker, 1);
    slots_.flyer = m->GetAnimationSlot(AnimationCategoryMarker, 2);
    // 0x0841 is one step of red, two of green and one of blue, and c is added at the blue end.
    // Team 3, colour 2 gives 0x0841 * 4 + 2 = 0x2106.
    for (int t = 0; t < TeamCount; ++t)
        for (int c = 0; c < TeamColourCount; ++c)
            GetTeamColourTable()[t][c] = static_cast<uint16_t>(0x0841 * (t + 1) + c);
    // Must be set before ClearScreen, which fills the screen with it; tests compare against it to
    // show that nothing was drawn.
    background_ = fixture_.Colour(40, 80, 120);
    ClearScreen();
}

// The archive manager goes after the animation manager and the world. The team colours are left,
// since SetUp writes them again.
void DrawingTest::TearDown() {
    DeleteAnimationManager();
    world_.reset();
    GetFrameState().archiveManager.reset();
    ResetProgramOptions();
}

uint16_t DrawingTest::RingSource(int x, int y) const {
    return Pattern(x, y, 0);
}

// DigitSource(180, 33) has red 20, green 33 + 17 = 50 and blue 5, which is 0xA645.
uint16_t DrawingTest::DigitSource(int x, int y) const {
    return Pattern(x, y, 17);
}

// The mask clears the lowest bit of each 5-6-5 channel. BodyIndex 10 gives 970, or 0x03CA, which
// the mask leaves unchanged.
uint16_t DrawingTest::IndexColour(int index) const {
    return static_cast<uint16_t>((index * 97) & 0xF7DE);
}

}  // namespace drawtest
