// Drawing frames into the back buffer, golden pixels in both layouts: each effect mode on each
// pixel class, shade banks and team colours, run-length and bitmap sheets alike, placing and
// clipping, action 8's extra pictures, the options, and the sample sets; and every form of the
// row loops drawing a run-length frame as the plain loops do.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/battle_view_extent.h"
#include "graphics/sprites/pixel_ops.h"
#include "graphics/sprites/sprite_frame_forms.h"
#include "map/state/map_state.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "platform/display/pixel_rows.h"
#include "records/options_record.h"
#include "sample/animation/sample_sets.h"
#include "sample/gamedata/sample_gamedata.h"
#include "sample/gamedata/sample_races.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/sprites/sprite_test_support.h"

namespace {

using sampleanim::SpriteSheet;
using spritetest::Code;
using tess::display::SimdPath;

// The pixels of `screen` after `draw`, by every form of the drawing this processor has: the plain
// loops first, then SSE2, AVX2, and AVX-512 with the palette looked up by words and by bytes.
std::vector<std::vector<uint16_t>> DrawByEachForm(const std::vector<uint16_t>& screen,
                                                  const std::function<void(uint16_t*)>& draw) {
    struct Form {
        SimdPath path;
        bool byteLookups;
    };
    const Form forms[] = {{SimdPath::Plain, false},
                          {SimdPath::Sse2, false},
                          {SimdPath::Avx2, false},
                          {SimdPath::Avx512, false},
                          {SimdPath::Avx512, true}};
    std::vector<std::vector<uint16_t>> results;
    for (const Form& form : forms) {
        if (!tess::display::UseSimdPath(form.path) ||
            UseAvx512ByteLookups(form.byteLookups) != form.byteLookups)
            continue;
        std::vector<uint16_t> pixels = screen;
        draw(pixels.data());
        results.push_back(std::move(pixels));
    }
    tess::display::UseSimdPath(tess::display::BestSimdPath());
    UseAvx512ByteLookups(true);
    return results;
}

// The test frame (8 x 2): row 0 holds an ordinary pixel, a team colour, glow level 3, shadow
// level 3, a transparent pixel and three shadow-run pixels; row 1 is transparent but for a 250
// at its start.
// The sample's sets take seconds to make; every case that draws them reads the same ones.
const sampleanim::SampleSets& SampleSets() {
    static const sampleanim::SampleSets sets = sampleanim::BuildSampleSets();
    return sets;
}

constexpr uint8_t Row0[8] = {10, 226, 241, 249, 255, 250, 250, 250};
enum Slot : uint16_t { RlSlot, RsSlot, BmpSlot, WideSlot, IconSlot, SlotCount };

class SpriteFrame : public graphicstest::GraphicsLayoutTest {
protected:
    // The sample's animation sets, each loaded into a slot of group 4 of a manager of their own.
    ::testing::AssertionResult LoadSampleSets(const sampleanim::SampleSets& sets) {
        spritetest::Members records, pictures;
        for (const auto& m : sets.records) records.push_back({m.name, m.bytes});
        for (const auto& m : sets.pictures) pictures.push_back({m.name, m.bytes});
        if (!spritetest::OpenSetArchives(fixture_.archives(), fixture_.Folder(), records,
                                         pictures)) {
            return ::testing::AssertionFailure() << "the sample's set archives do not open";
        }
        sampleManager_ = std::make_unique<AnimationManager>(AnimationSlotCapacity, 64 << 20,
                                                            &fixture_.archives());
        sampleManager_->SetAnimationScreenMode(1);
        sampleManager_->ReserveAnimationSlots(4, static_cast<int16_t>(sets.records.size()));
        for (size_t i = 0; i < sets.records.size(); ++i)
            sampleManager_->LoadAnimation(4, static_cast<int16_t>(i),
                                          Code(sets.records[i].name.substr(0, 4).c_str()));
        return ::testing::AssertionSuccess();
    }
    std::unique_ptr<AnimationManager> sampleManager_;

    void SetUp() override {
        CatalogueWriter writer;
        ASSERT_TRUE(fixture_.Start(writer)) << fixture_.Failure();
        GetProgramOptions().options.lightEffects = 1;
        GetProgramOptions().options.frameEffects = 1;

        SpriteSheet frame = spritetest::TestSheet(8, 2);
        for (int x = 0; x < 8; ++x) frame.At(x, 0) = Row0[x];
        frame.At(0, 1) = 250;
        AnimationRecord r;
        r.actions[0] = sampleanim::MakeAction(8, 2, 4, 1, 1, 1, 13);

        // 300 wide, one frame: transparent up to x = 140, then ordinary 30 up to 170.
        SpriteSheet wide = spritetest::TestSheet(300, 1);
        for (int x = 140; x < 170; ++x) wide.At(x, 0) = 30;
        AnimationRecord w;
        w.actions[0] = sampleanim::MakeAction(300, 1, 0, 0, 1, 0, 0);

        // Action 8 with frames 20 high and the extra pictures below, each filled with its
        // column number.
        SpriteSheet icon = spritetest::TestSheet(140, 20 + 230);
        auto fill = [&](int x, int y, int width, int height, uint8_t v) {
            for (int j = 0; j < height; ++j)
                for (int i = 0; i < width; ++i) icon.At(x + i, y + j) = v;
        };
        fill(0, 0, 20, 20, 9);
        fill(0, 20, 32, 50, 1);
        fill(33, 20, 32, 50, 2);
        fill(0, 70, 90, 90, 3);
        fill(0, 160, 90, 90, 4);
        fill(90, 70, 50, 47, 5);
        AnimationRecord i;
        i.actions[8] = sampleanim::MakeAction(20, 20, 10, 10, 1, 0, 0);
        i.actions[8].extraSize = 2;

        ASSERT_TRUE(
            spritetest::OpenSetArchives(fixture_.archives(), fixture_.Folder(),
                                        {{"FRL0.ANI", WriteAnimationRecord(r)},
                                         {"FRS0.ANI", WriteAnimationRecord(r)},
                                         {"FBM0.ANI", WriteAnimationRecord(r)},
                                         {"WIDE.ANI", WriteAnimationRecord(w)},
                                         {"ICON.ANI", WriteAnimationRecord(i)}},
                                        {{"FRL0.RLE", sampleanim::EncodeRunLength(frame, false)},
                                         {"FRS0.RLE", sampleanim::EncodeRunLength(frame, true)},
                                         {"FBM0.BMP", sampleanim::EncodeBitmap(frame)},
                                         {"WIDE.RLE", sampleanim::EncodeRunLength(wide, false)},
                                         {"ICONI.RLE", sampleanim::EncodeRunLength(icon, false)}}));
        manager_ = std::make_unique<AnimationManager>(64, 10000000, &fixture_.archives());
        manager_->SetAnimationScreenMode(1);
        manager_->ReserveAnimationSlots(4, SlotCount);
        const char* codes[SlotCount] = {"FRL0", "FRS0", "FBM0", "WIDE", "ICON"};
        for (int16_t s = 0; s < SlotCount; ++s) manager_->LoadAnimation(4, s, Code(codes[s]));
        background_ = fixture_.Colour(200, 120, 40);
        fixture_.FillPicture(0, background_);
        for (int t = 0; t < TeamCount; ++t)
            for (int c = 0; c < TeamColourCount; ++c)
                GetTeamColourTable()[t][c] =
                    fixture_.Colour(static_cast<uint8_t>(t * 30), 10, static_cast<uint8_t>(c * 16));
    }
    void TearDown() override {
        manager_.reset();
        ResetProgramOptions();
    }
    // The colour a palette entry of the test sheet has on this display.
    uint16_t PaletteColour(int bank, int index) const {
        const uint16_t c565 = static_cast<uint16_t>((index * 97 + bank * 4099) & 0xF7DE);
        return fixture_.Is555() ? Convert565To555(c565) : c565;
    }
    uint16_t Op(int entry, int index, int level, int bank = 0) const {
        uint16_t palette[256];
        for (int i = 0; i < 256; ++i) palette[i] = PaletteColour(bank, i);
        uint16_t pixel = background_;
        GetPixelOperationTable(fixture_.Is555())[entry](&pixel, static_cast<uint8_t>(index),
                                                        palette, level);
        return pixel;
    }
    void Draw(uint16_t slot, int shadow, int glow, int x = 100, int y = 50, int bank = -1,
              int team = -1) {
        manager_->DrawAnimationFrame(slot, 0, team, 0, 0, x, y, -1, 0, 0, 0, shadow, glow, bank);
    }
    uint16_t Px(int x, int y) { return fixture_.Pixel(0, x, y); }

    std::unique_ptr<AnimationManager> manager_;
    uint16_t background_ = 0;
};

TEST_P(SpriteFrame, EachModeActsOnItsPixelClass) {
    const uint16_t bg = background_;
    auto plain = [&](int i) { return PaletteColour(0, i); };
    struct Case {
        const char* what;
        int shadow;
        int glow;
        uint16_t expected[4];  // ordinary 10, team 226, glow 241, shadow 249 (row 0, x 0..3)
    };
    const Case cases[] = {
        {"plain", 0, 0, {plain(10), plain(226), plain(241), plain(249)}},
        {"shadow darkens by level", 1, 0, {plain(10), plain(226), plain(241), Op(20, 249, 3)}},
        {"red tint on shadow pixels", 3, 0, {plain(10), plain(226), plain(241), Op(22, 249, 3)}},
        {"lightened glow", 0, 2, {plain(10), plain(226), Op(21, 241, 3), plain(249)}},
        {"glow blended half", 0, 13, {plain(10), plain(226), Op(2, 241, 0), plain(249)}},
        {"glow cycling", 0, 15, {plain(10), plain(226), Op(4, 241, 0), plain(249)}},
        {"glow left out", 0, 11, {plain(10), plain(226), bg, plain(249)}},
        {"shadow left out", 11, 0, {plain(10), plain(226), plain(241), bg}},
        {"whole frame at 8/16", 9, 0, {Op(2, 10, 0), Op(2, 226, 0), Op(2, 241, 0), Op(2, 249, 0)}},
        {"whole frame at 11/16 by the glow mode",
         1,
         8,
         {Op(1, 10, 0), Op(1, 226, 0), Op(1, 241, 0), Op(20, 249, 3)}},
        {"whole frame at 2/16",
         29,
         0,
         {Op(19, 10, 0), Op(19, 226, 0), Op(19, 241, 0), Op(19, 249, 0)}},
        {"whole frame at 15/16 with shadows",
         1,
         16,
         {Op(6, 10, 0), Op(6, 226, 0), Op(6, 241, 0), Op(20, 249, 3)}},
        {"mode beyond the table is plain", 31, 0, {plain(10), plain(226), plain(241), plain(249)}},
    };
    for (const Case& c : cases) {
        fixture_.FillPicture(0, bg);
        Draw(RlSlot, c.shadow, c.glow);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Px(96 + x, 49), c.expected[x]) << c.what << " pixel " << x;
        EXPECT_EQ(Px(100, 49), bg) << c.what;  // transparent
    }
}

TEST_P(SpriteFrame, FadeDrawsTheWholeFrameTranslucentUntilItIsReset) {
    const uint16_t bg = background_;
    struct Case {
        int level;
        int entry;  // the fixed-opacity table entry, -1 plain, -2 nothing drawn
    };
    // Level n leaves (16 - n)/16 of the frame: entries 6 (15/16) to 19 (2/16).
    for (const Case c : {Case{0, -1}, Case{1, 6}, Case{8, 13}, Case{14, 19}, Case{15, -2}}) {
        fixture_.FillPicture(0, bg);
        manager_->SetAnimationFade(c.level);
        Draw(RlSlot, -1, -1);
        manager_->ClearAnimationFade();
        for (int x : {0, 3}) {
            const int index = Row0[x];
            const uint16_t expected = c.entry == -2   ? bg
                                      : c.entry == -1 ? Px(96 + x, 49)
                                                      : Op(c.entry, index, 0);
            if (c.entry != -1) EXPECT_EQ(Px(96 + x, 49), expected) << c.level << " pixel " << x;
        }
        EXPECT_EQ(Px(100, 49), bg) << c.level;  // transparent stays transparent
    }
    // After the reset the frame is opaque again.
    fixture_.FillPicture(0, bg);
    Draw(RlSlot, 0, 0);
    EXPECT_EQ(Px(96, 49), PaletteColour(0, 10));
}

TEST_P(SpriteFrame, ShadowRunsFollowTheShadowMode) {
    struct Case {
        int shadow;
        int glow;
        uint16_t run;
    } cases[] = {
        {0, 0, PaletteColour(0, 250)},                        // drawn solid
        {1, 0, Op(20, 250, 4)},                               // halved
        {1, 13, Op(20, 250, 4)},       {11, 0, background_},  // left out
        {3, 0, background_},           {0, 13, background_},
    };
    for (const Case& c : cases) {
        fixture_.FillPicture(0, background_);
        Draw(RsSlot, c.shadow, c.glow);
        for (int x = 101; x < 104; ++x) EXPECT_EQ(Px(x, 49), c.run) << c.shadow << "/" << c.glow;
        EXPECT_EQ(Px(96, 50), c.run);  // row 1's run
    }
}

TEST_P(SpriteFrame, RunLengthAndBitmapSheetsDrawAlike) {
    // Bitmap palettes carry bit 15 on 5-5-5 displays; the colours are compared without it.
    const uint16_t mask = fixture_.Is555() ? 0x7FFF : 0xFFFF;
    for (auto [shadow, glow] : {std::pair{0, 0}, {1, 0}, {3, 13}, {9, 0}, {11, 12}, {0, 14}}) {
        fixture_.FillPicture(0, background_);
        Draw(RlSlot, shadow, glow, 100, 50);
        Draw(BmpSlot, shadow, glow, 100, 60);
        for (int x = 96; x < 104; ++x)
            for (int y = 0; y < 2; ++y)
                EXPECT_EQ(Px(x, 49 + y) & mask, Px(x, 59 + y) & mask)
                    << shadow << "/" << glow << " x " << x;
    }
}

TEST_P(SpriteFrame, ShadeBanksAndTeamColours) {
    Draw(RlSlot, 0, 0, 100, 50, 5);
    EXPECT_EQ(Px(96, 49), PaletteColour(5, 10));
    manager_->CurrentShadeBank = 2;
    Draw(RlSlot, 0, 0, 100, 50, -1);
    EXPECT_EQ(Px(96, 49), PaletteColour(2, 10));
    manager_->CurrentShadeBank = 0;

    // Team 3's colours are copied into the palette and stay there for later draws.
    Draw(RlSlot, 0, 0, 100, 50, -1, 3);
    EXPECT_EQ(Px(97, 49), GetTeamColourTable()[3][2]);
    fixture_.FillPicture(0, background_);
    Draw(RlSlot, 0, 0, 100, 50, -1, -1);
    EXPECT_EQ(Px(97, 49), GetTeamColourTable()[3][2]);
    Draw(RlSlot, 0, 0, 100, 50, -1, 6);
    EXPECT_EQ(Px(97, 49), GetTeamColourTable()[6][2]);
}

TEST_P(SpriteFrame, FramesArePlacedAndClipped) {
    auto drawClipped = [&](uint16_t slot, int x, int clipLeft, int clipWidth) {
        fixture_.FillPicture(0, background_);
        manager_->DrawAnimationFrame(slot, 0, -1, 0, 0, x, 50, clipLeft, 0, clipWidth, 480, 0, 0,
                                     -1);
    };
    // The frame's right edge on the clip's left edge: nothing.
    drawClipped(RlSlot, 96, 100, 50);
    for (int x = 90; x < 110; ++x) EXPECT_EQ(Px(x, 49), background_) << x;
    // Clipped inside the second strip's transparent run: the ordinary pixels start at the
    // right column, and the clip's right edge cuts them.
    drawClipped(WideSlot, 10, 145, 20);
    EXPECT_EQ(Px(144, 50), background_);
    EXPECT_EQ(Px(150, 50), PaletteColour(0, 30));
    EXPECT_EQ(Px(164, 50), PaletteColour(0, 30));
    EXPECT_EQ(Px(165, 50), background_);
    drawClipped(WideSlot, -130, 0, 640);
    EXPECT_EQ(Px(9, 50), background_);
    EXPECT_EQ(Px(10, 50), PaletteColour(0, 30));
    EXPECT_EQ(Px(39, 50), PaletteColour(0, 30));
    EXPECT_EQ(Px(40, 50), background_);
    // Off the screen entirely, or beyond the screen's edge: nothing is written outside it.
    drawClipped(WideSlot, 630, 0, 100000);
    EXPECT_EQ(Px(639, 50), background_);
    drawClipped(RlSlot, -100, 0, 640);
    // Without a clip rectangle in screen mode 0 and no map, the clip is 800 x 600.
    manager_->SetAnimationScreenMode(0);
    fixture_.FillPicture(0, background_);
    Draw(RlSlot, 0, 0, 636, 50);
    EXPECT_EQ(Px(632, 49), PaletteColour(0, 10));
    // While the view draws a rectangle again, a frame reaching out of it is cut at its edge:
    // outside it the last frame's picture stays as it was.
    fixture_.FillPicture(0, background_);
    {
        const ScopedViewRedrawClip redraw(155, 0, 5, 600);
        Draw(WideSlot, 0, 0, 10, 50);
    }
    EXPECT_EQ(Px(154, 50), background_);
    EXPECT_EQ(Px(155, 50), PaletteColour(0, 30));
    EXPECT_EQ(Px(159, 50), PaletteColour(0, 30));
    EXPECT_EQ(Px(160, 50), background_);
    Draw(WideSlot, 0, 0, 10, 50);
    EXPECT_EQ(Px(160, 50), PaletteColour(0, 30)) << "the clip outlived its scope";
}

TEST_P(SpriteFrame, IconColumnsDrawTheirExtraPictures) {
    struct Case {
        int column;
        int width;
        int height;
        uint8_t fill;
    } cases[] = {{0, 20, 20, 9}, {1, 32, 50, 1}, {2, 32, 50, 2},
                 {3, 90, 90, 3}, {4, 90, 90, 4}, {5, 50, 47, 5}};
    for (const Case& c : cases) {
        fixture_.FillPicture(0, background_);
        manager_->DrawAnimationFrame(IconSlot, 8, -1, 0, c.column, 200, 100, -1, 0, 0, 0, 0, 0, 4);
        // Column 0 stands on its anchor (10, 10); the others start at (x, y). Bank 0 always.
        const int left = c.column == 0 ? 190 : 200;
        const int top = c.column == 0 ? 90 : 100;
        EXPECT_EQ(Px(left, top), PaletteColour(0, c.fill)) << c.column;
        EXPECT_EQ(Px(left + c.width - 1, top + c.height - 1), PaletteColour(0, c.fill)) << c.column;
        EXPECT_EQ(Px(left + c.width, top), background_) << c.column;
        EXPECT_EQ(Px(left, top + c.height), background_) << c.column;
    }
}

TEST_P(SpriteFrame, OptionsSwitchOffOnlyTheRecordedModes) {
    // The record gives shadow mode 1 and glow mode 13.
    GetProgramOptions().options.frameEffects = 0;
    Draw(RlSlot, -1, -1);
    EXPECT_EQ(Px(99, 49), background_);
    EXPECT_EQ(Px(98, 49), Op(2, 241, 0));
    fixture_.FillPicture(0, background_);
    Draw(RlSlot, 1, -1);
    EXPECT_EQ(Px(99, 49), Op(20, 249, 3));
    GetProgramOptions().options.frameEffects = 1;
    fixture_.FillPicture(0, background_);
    Draw(RlSlot, -1, -1);
    EXPECT_EQ(Px(99, 49), Op(20, 249, 3));
}

TEST_P(SpriteFrame, SampleSetsDrawEveryAction) {
    const sampleanim::SampleSets& sets = SampleSets();
    ASSERT_TRUE(LoadSampleSets(sets));
    AnimationManager& m = *sampleManager_;
    int drawn = 0;
    for (uint16_t slot = 0; slot < sets.records.size(); ++slot) {
        for (int16_t action = 0; action < AnimationActionCount; ++action) {
            if (m.Action(slot, action) == nullptr) continue;
            ASSERT_TRUE(m.LoadAnimationAction(slot, action))
                << slot << " " << action << m.LastError();
            fixture_.FillPicture(0, background_);
            m.DrawAnimationFrame(slot, action, 1, 0, 0, 320, 240, -1, 0, 0, 0, -1, -1, -1);
            int changed = 0;
            for (int y = 140; y < 340; ++y)
                for (int x = 220; x < 420; ++x) changed += Px(x, y) != background_;
            EXPECT_GT(changed, 20) << sets.records[slot].name << " action " << action;
            ++drawn;
        }
    }
    EXPECT_GE(drawn, 43);
}

// A resource building whose stocks are spent (or that holds none, as a race's gold works) shows
// its worked-out look, sequence 4: every sample building has one, and it is the building still
// standing, about as much of it as its whole look, not an empty place on the map.
TEST_P(SpriteFrame, SampleBuildingsStandWhenWorkedOut) {
    const sampleanim::SampleSets& sets = SampleSets();
    ASSERT_TRUE(LoadSampleSets(sets));
    AnimationManager& m = *sampleManager_;
    auto drawnPixels = [&](uint16_t slot, int16_t action) {
        fixture_.FillPicture(0, background_);
        m.DrawAnimationFrame(slot, action, 0, 0, 0, 320, 240, -1, 0, 0, 0, -1, -1, -1);
        int changed = 0;
        for (int y = 100; y < 380; ++y)
            for (int x = 180; x < 460; ++x) changed += Px(x, y) != background_;
        return changed;
    };
    int buildings = 0;
    for (uint16_t slot = 0; slot < sets.records.size(); ++slot) {
        const std::string& name = sets.records[slot].name;
        // The sites a side owns and the mines: "B" and a kind letter of the map's buildings.
        if (name.size() != 8 || name[0] != 'B' || m.Action(slot, 5) == nullptr) continue;
        SCOPED_TRACE(name);
        ++buildings;
        ASSERT_NE(m.Action(slot, 4), nullptr) << "no worked-out look";
        ASSERT_TRUE(m.LoadAnimationAction(slot, 0));
        ASSERT_TRUE(m.LoadAnimationAction(slot, 4));
        EXPECT_GE(drawnPixels(slot, 4), drawnPixels(slot, 0) * 9 / 10);
    }
    EXPECT_GE(buildings, 20);
}

// The sample's figures and buildings drawn for two sides through the ramps the map view hands to
// the sprite drawing: whatever differs between the two drawings is of the first side's ramp in
// the one and of the second side's in the other, every hero and every race's troops and buildings
// show enough of it to be told apart, and no pixel takes a placeholder colour.
TEST_P(SpriteFrame, SampleFiguresAndBuildingsShowTheirSidesColours) {
    const sampleanim::SampleSets& sets = SampleSets();
    ASSERT_TRUE(LoadSampleSets(sets));
    AnimationManager& m = *sampleManager_;
    GetMapState().teamRampsBuilt = false;
    BuildTeamColourRamps(fixture_.Is555());
    FillTeamColourTable();
    const auto& ramps = GetTeamColourRamps();
    auto inRamp = [&](uint16_t pixel, int ramp) {
        for (int i = 0; i < TeamRampShades; ++i)
            if (ramps[static_cast<size_t>(ramp * TeamRampShades + i)] == pixel) return true;
        return false;
    };

    std::vector<std::string> codes = {
        "AHHX", "ADHX", "AUHX", "AMHX", "ABHX", "AOHX", "AEHX", "AWHX", "AKHX", "AFHX",
        "AAHX", "AVHX", "AHPX", "AHSX", "AHAX", "AHKX", "AOPX", "AOWX", "AOCX", "AOMX",
        "BKHX", "BRHG", "BBHX", "BWTC", "BWTP", "BKOX", "BROG", "BBOX", "BWTO"};
    for (const samplegamedata::RaceKit& k : samplegamedata::RaceKits())
        for (const std::string* c :
             {&k.worker, &k.melee, &k.ranged, &k.keep, &k.works, &k.barracks})
            codes.push_back(*c);
    const uint16_t placeholders[2] = {fixture_.Colour(255, 0, 255), fixture_.Colour(231, 89, 173)};
    constexpr int X0 = 200, Y0 = 120, Size = 240;
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        uint16_t slot = 0;
        while (slot < sets.records.size() && sets.records[slot].name != code + ".ANI") ++slot;
        ASSERT_LT(slot, sets.records.size()) << "no animation set";
        std::vector<uint16_t> drawn[2];
        for (int team = 0; team < 2; ++team) {
            fixture_.FillPicture(0, background_);
            m.DrawAnimationFrame(slot, 0, team, 0, 0, 320, 240, -1, 0, 0, 0, -1, -1, 0);
            for (int y = Y0; y < Y0 + Size; ++y)
                for (int x = X0; x < X0 + Size; ++x) drawn[team].push_back(Px(x, y));
        }
        int coloured = 0, wrong = 0, placeholder = 0;
        for (size_t i = 0; i < drawn[0].size(); ++i) {
            for (const uint16_t p : placeholders)
                placeholder += (drawn[0][i] == p) + (drawn[1][i] == p);
            if (drawn[0][i] == drawn[1][i]) continue;
            ++coloured;
            wrong += !inRamp(drawn[0][i], 0) || !inRamp(drawn[1][i], 1);
        }
        EXPECT_GE(coloured, 60) << "too little of the side's colour";
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(placeholder, 0);
    }
}

// A building's sprite stands on the top row of its footprint, which reaches down from there, and
// is drawn after the figures above its middle row: the sample's buildings stand on their own cells
// (the picture's foot on the footprint's bottom row), so a figure on the row above a keep is not
// hidden by it.
TEST_P(SpriteFrame, SampleBuildingsStandOnTheirFootprint) {
    const sampleanim::SampleSets& sets = SampleSets();
    ASSERT_TRUE(LoadSampleSets(sets));
    constexpr int X = 320, Y = 240, CellHeight = 24;
    for (const char* code : {"BKHX", "BKOX", "BBHX", "BRG2", "BRS0", "BWTP"}) {
        SCOPED_TRACE(code);
        int rows = 0;
        for (const samplegamedata::BuildingSample& b : samplegamedata::Buildings())
            if (b.code == code) rows = b.stats.height;
        ASSERT_GT(rows, 0) << "not in the building tables";
        uint16_t slot = 0;
        while (slot < sets.records.size() && sets.records[slot].name != std::string(code) + ".ANI")
            ++slot;
        ASSERT_LT(slot, sets.records.size()) << "no animation set";
        fixture_.FillPicture(0, background_);
        sampleManager_->DrawAnimationFrame(slot, 0, 0, 0, 0, X, Y, -1, 0, 0, 0, -1, -1, 0);
        int top = 1 << 20, bottom = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = X - 80; x < X + 80; ++x)
                if (Px(x, y) != background_) top = std::min(top, y), bottom = std::max(bottom, y);
        // The footprint's bottom row spans Y + 24 (rows - 1) +- 12; the shadow reaches 3 below.
        const int lastRow = Y + CellHeight * (rows - 1);
        EXPECT_GE(bottom, lastRow) << "the foot stands above the footprint's bottom row";
        EXPECT_LE(bottom, lastRow + CellHeight / 2 + 4) << "the foot stands below the footprint";
        if (rows >= 4) {
            // A figure on the row above (feet at Y - 24, 40 pixels tall) is clear of the keep.
            EXPECT_GT(top, Y - CellHeight + 8) << "the keep covers the row above it";
        }
    }
}

// The building dialog draws a product out of reach (too dear, or wanting a requirement) with the
// picture after the one it offers: the sample's troops and buildings have that picture in greys,
// filling the cell as the offered one does.
TEST_P(SpriteFrame, SampleProductsOutOfReachAreDrawnInGreys) {
    const sampleanim::SampleSets& sets = SampleSets();
    ASSERT_TRUE(LoadSampleSets(sets));
    const bool is555 = fixture_.Is555();
    auto chroma = [&](uint16_t p) {
        const std::array<int, 3> c =
            is555 ? std::array<int, 3>{(p >> 10 & 31) << 3, (p >> 5 & 31) << 3, (p & 31) << 3}
                  : std::array<int, 3>{(p >> 11) << 3, (p >> 5 & 63) << 2, (p & 31) << 3};
        return *std::max_element(c.begin(), c.end()) - *std::min_element(c.begin(), c.end());
    };
    std::vector<std::string> codes = {"AHPX", "AHSX", "AHAX", "AHKX", "AOPX",
                                      "AOWX", "BBHX", "BWTC", "BRHG", "BBOX"};
    for (const samplegamedata::RaceKit& k : samplegamedata::RaceKits())
        for (const std::string* c : {&k.worker, &k.melee, &k.ranged, &k.works, &k.barracks})
            codes.push_back(*c);
    constexpr int X = 100, Y = 100, Size = 90, Colourful = 40;
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        uint16_t slot = 0;
        while (slot < sets.records.size() && sets.records[slot].name != code + ".ANI") ++slot;
        ASSERT_LT(slot, sets.records.size()) << "no animation set";
        int coloured[2] = {0, 0}, drawn[2] = {0, 0};
        for (int frame = 3; frame <= 4; ++frame) {
            fixture_.FillPicture(0, background_);
            sampleManager_->DrawAnimationFrame(slot, 8, -1, 0, frame, X, Y, -1, 0, 0, 0, -1, -1, 0);
            for (int y = Y; y < Y + Size; ++y)
                for (int x = X; x < X + Size; ++x) {
                    drawn[frame - 3] += Px(x, y) != background_;
                    coloured[frame - 3] += Px(x, y) != background_ && chroma(Px(x, y)) > Colourful;
                }
        }
        EXPECT_EQ(drawn[1], drawn[0]) << "the picture out of reach fills the cell";
        EXPECT_EQ(coloured[1], 0) << "the picture out of reach";
    }
}

// A players' row names its colour by its shield, and the editor marks a side's start by a flag:
// the sample's shield for side k, and its start flag of colour k, are nearest, of all the sides'
// colours, to side k's own.
TEST_P(SpriteFrame, SampleShieldsAndStartFlagsShowTheirSidesColours) {
    const sampleanim::SampleSets& sets = SampleSets();
    ASSERT_TRUE(LoadSampleSets(sets));
    GetMapState().teamRampsBuilt = false;
    BuildTeamColourRamps(fixture_.Is555());
    const auto& ramps = GetTeamColourRamps();
    const bool is555 = fixture_.Is555();
    auto rgb = [&](uint16_t p) {
        return is555 ? std::array<int, 3>{(p >> 10 & 31) << 3, (p >> 5 & 31) << 3, (p & 31) << 3}
                     : std::array<int, 3>{(p >> 11) << 3, (p >> 5 & 63) << 2, (p & 31) << 3};
    };
    auto distance = [&](uint16_t a, uint16_t b) {
        const auto x = rgb(a), y = rgb(b);
        return std::abs(x[0] - y[0]) + std::abs(x[1] - y[1]) + std::abs(x[2] - y[2]);
    };
    auto slotOf = [&](const std::string& code) {
        uint16_t slot = 0;
        while (slot < sets.records.size() && sets.records[slot].name != code + ".ANI") ++slot;
        return slot;
    };
    constexpr int Sides = 6;
    auto nearestSide = [&](uint16_t pixel) {
        int nearest = -1, best = 1 << 30;
        for (int ramp = 0; ramp < Sides; ++ramp) {
            for (int i = 0; i < TeamRampShades; ++i) {
                const int d =
                    distance(pixel, ramps[static_cast<size_t>(ramp * TeamRampShades + i)]);
                if (d < best) best = d, nearest = ramp;
            }
        }
        return nearest;
    };
    const uint16_t shields = slotOf("ESHD");
    ASSERT_LT(shields, sets.records.size());
    const char* flags[Sides] = {"EOSR", "EOSB", "EOSG", "EOSP", "EOSK", "EOSY"};
    for (int side = 0; side < Sides; ++side) {
        fixture_.FillPicture(0, background_);
        sampleManager_->DrawAnimationFrame(shields, 0, -1, 0, side, 100, 100, -1, 0, 0, 0, -1, -1,
                                           0);
        EXPECT_EQ(nearestSide(Px(110, 112)), side) << "the shield of side " << side;

        // The flag's pennant is the colour most of its pixels have.
        const uint16_t flag = slotOf(flags[side]);
        ASSERT_LT(flag, sets.records.size()) << flags[side];
        fixture_.FillPicture(0, background_);
        sampleManager_->DrawAnimationFrame(flag, 0, -1, 0, 0, 100, 100, -1, 0, 0, 0, -1, -1, 0);
        std::map<uint16_t, int> counts;
        for (int y = 40; y < 160; ++y)
            for (int x = 40; x < 160; ++x)
                if (Px(x, y) != background_) ++counts[Px(x, y)];
        ASSERT_FALSE(counts.empty()) << flags[side];
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](auto& a, auto& b) { return a.second < b.second; });
        EXPECT_EQ(nearestSide(most->first), side) << "the start flag " << flags[side];
    }
}

TESS_GRAPHICS_LAYOUTS(SpriteFrame);

// A frame 200 wide (two strips) of transparent and shadow runs around literal stretches of 1 to
// 60 pixels whose shadow and glow pixels fall anywhere in them, also at the ends of 16- and
// 32-pixel groups: every form draws it as the plain loops do, whole and clipped at odd columns
// and rows (cutting runs and stretches at both edges, down to one column), with and without
// shadow runs, in the plain, shadow and general paths, with every kind of class operation
// (darkening, tints, blends, the cycling blend, none) and whole-frame operations, in both layouts.
TEST(SpriteFrameForms, EveryFormDrawsTheFrameAsThePlainLoops) {
    constexpr int32_t Width = 200, Height = 12, Pitch = 211;
    SpriteSheet sheet = spritetest::TestSheet(Width, Height);
    std::mt19937 random(3);
    for (int32_t y = 0; y < Height; ++y) {
        for (int32_t x = 0; x < Width;) {
            const int32_t kind = int32_t(random() % 4);
            const int32_t length =
                kind == 3 ? 1 + int32_t(random() % 60) : 1 + int32_t(random() % 9);
            for (int32_t k = 0; k < length && x < Width; ++k, ++x) {
                uint8_t v = static_cast<uint8_t>(random() % 239);
                if (kind == 0) v = 255;
                if (kind == 1) v = 250;
                if (kind == 3 && random() % 11 == 0) v = static_cast<uint8_t>(239 + random() % 16);
                if (v == 250 && kind != 1) v = 249;
                sheet.At(x, y) = v;
            }
        }
    }
    struct Modes {
        int32_t shadow, glow;
    };
    const Modes modes[] = {{0, 0},   {1, 0},  {1, 13}, {2, 12}, {9, 0},   {20, 0}, {0, 1},
                           {11, 15}, {14, 7}, {3, 29}, {0, 10}, {12, 11}, {6, 5}};
    const FrameCell cells[] = {{0, 0, Width, Height}, {1, 0, 199, 12}, {17, 2, 61, 9},
                               {127, 1, 33, 11},      {150, 0, 50, 3}, {128, 0, 72, 12},
                               {63, 0, 1, 12},        {90, 3, 5, 7}};
    SetColourCyclePhase(5);
    for (const bool shadowRuns : {true, false})
        for (const bool is555 : {false, true}) {
            const std::vector<uint8_t> bytes = sampleanim::EncodeRunLength(sheet, shadowRuns);
            FramePicture picture;
            std::string error;
            ASSERT_GT(ReadFramePicture(bytes.data(), bytes.size(), "test", is555, picture, error),
                      0u)
                << error;
            for (const Modes& m : modes) {
                for (const FrameCell& cell : cells) {
                    std::vector<uint16_t> screen(size_t(Pitch) * Height);
                    for (size_t i = 0; i < screen.size(); ++i)
                        screen[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
                    const std::vector<std::vector<uint16_t>> results =
                        DrawByEachForm(screen, [&](uint16_t* pixels) {
                            DrawFrameCell(picture, cell, pixels, Pitch, 0, m.shadow, m.glow, is555);
                        });
                    for (size_t k = 1; k < results.size(); ++k) {
                        ASSERT_EQ(results[k], results[0])
                            << "form " << k << ", modes " << m.shadow << "/" << m.glow
                            << ", cell at " << cell.sheetX << "," << cell.sheetY
                            << (is555 ? ", 5-5-5" : ", 5-6-5")
                            << (shadowRuns ? ", shadow runs" : "");
                    }
                }
            }
        }
    ClearColourCyclePhase();
}

// Pictures whose rows the decoding must follow exactly as the codes are read: a sheet coded once
// across its three strips and rows sharing codes are decoded; strip rows whose offsets point
// elsewhere (another row's codes, the second byte of a code), rows of damaged codes and rows
// overlapping more than the decoding reads are not, and are drawn from their codes; bodies of
// ordinary pixels with islands of the classes are decoded too. Each is drawn by every form as by
// the plain loops, in the plain, shadow and general paths, whole and cut at each of its four
// edges, across strip boundaries and down to one pixel.
TEST(SpriteFrameForms, DecodedRowsDrawAsTheirCodes) {
    constexpr int32_t Width = 300, Height = 6, Pitch = 307;
    SpriteSheet sheet = spritetest::TestSheet(Width, Height);
    std::mt19937 random(11);
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width;) {
            const uint32_t kind = random() % 3;
            const uint32_t length = 1 + random() % (kind == 2 ? 40 : 12);
            for (uint32_t k = 0; k < length && x < Width; ++k, ++x) {
                const uint8_t v = static_cast<uint8_t>(230 + random() % 25);
                sheet.At(x, y) = kind == 0 ? 255 : kind == 1 ? 250 : v == 250 ? 10 : v;
            }
        }
    const std::vector<uint8_t> bytes = sampleanim::EncodeRunLength(sheet, true);
    FramePicture coded;
    std::string error;
    ASSERT_GT(ReadFramePicture(bytes.data(), bytes.size(), "test", false, coded, error), 0u)
        << error;
    // Bodies of ordinary pixels, long and short, with islands of glow pixels, of shadow-class
    // pixels or of both between them, some on the strips' edges: only the islands may be drawn
    // as their classes' effects.
    SpriteSheet bodySheet = spritetest::TestSheet(Width, Height);
    std::mt19937 bodyRandom(23);
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width;) {
            const uint32_t kind = bodyRandom() % 8;
            const uint32_t length = kind < 4 ? 1 + bodyRandom() % 40 : 1 + bodyRandom() % 4;
            for (uint32_t k = 0; k < length && x < Width; ++k, ++x) {
                const uint32_t v = bodyRandom();
                const uint8_t glowPixel = static_cast<uint8_t>(239 + v % 8);
                const uint8_t shadowPixel =
                    static_cast<uint8_t>(v % 7 < 3 ? 247 + v % 7 : 248 + v % 7);
                bodySheet.At(x, y) = kind < 4    ? static_cast<uint8_t>(v % 239)
                                     : kind == 4 ? glowPixel
                                     : kind == 5 ? shadowPixel
                                     : kind == 6 ? (v & 1 ? glowPixel : shadowPixel)
                                                 : (y % 2 ? 255 : 250);
            }
        }
    for (const int32_t edge : {RleStripWidth, 2 * RleStripWidth}) {
        bodySheet.At(edge - 1, 0) = 243;
        bodySheet.At(edge, 1) = 252;
        bodySheet.At(edge - 1, 2) = 245;
        bodySheet.At(edge, 2) = 248;
    }
    const std::vector<uint8_t> bodyBytes = sampleanim::EncodeRunLength(bodySheet, true);
    FramePicture bodies;
    ASSERT_GT(ReadFramePicture(bodyBytes.data(), bodyBytes.size(), "test", false, bodies, error),
              0u)
        << error;
    const size_t table = 3 * Height * 4;
    auto setOffset = [](FramePicture& p, uint32_t strip, uint32_t row, uint32_t offset) {
        tess::bytes::StoreU32(p.pixels.data() + (strip * p.sheetHeight + row) * 4, offset);
    };
    struct Case {
        const char* what;
        std::function<void(FramePicture&)> change;
        bool decoded;
    } cases[] = {
        {"coded across its strips", [](FramePicture&) {}, true},
        {"bodies with class islands", [&](FramePicture& p) { p = bodies; }, true},
        {"pairs of rows on one row's codes",
         [&](FramePicture& p) {
             for (uint32_t y = 1; y < Height; y += 2)
                 for (uint32_t s = 0; s < 3; ++s) setOffset(p, s, y, coded.RowOffset(s, y - 1));
         },
         true},
        {"strip rows on other rows' codes",
         [&](FramePicture& p) {
             for (uint32_t y = 0; y < Height; ++y)
                 setOffset(p, 1, y, coded.RowOffset(1, (y + 1) % Height));
         },
         false},
        {"strip rows starting inside a code",
         [&](FramePicture& p) {
             for (uint32_t y = 0; y < Height; ++y) setOffset(p, 2, y, coded.RowOffset(2, y) + 1);
         },
         false},
        {"damaged codes",
         [&](FramePicture& p) {
             p.pixels.resize(table + 700);
             for (size_t i = table; i < p.pixels.size(); ++i) {
                 const uint32_t b = random();
                 p.pixels[i] = b % 4 == 0 ? 255 : b % 4 == 1 ? 250 : static_cast<uint8_t>(b >> 8);
             }
             for (uint32_t e = 0; e < 3 * Height; ++e)
                 setOffset(p, e / Height, e % Height, table + random() % 700);
         },
         false},
        {"every row on one long stretch, more than the decoding reads",
         [&](FramePicture& p) {
             p.pixels.resize(table);
             for (int32_t x = 0; x < Width; ++x) p.pixels.push_back(static_cast<uint8_t>(x % 200));
             for (uint32_t e = 0; e < 3 * Height; ++e)
                 setOffset(p, e / Height, e % Height, table + e / Height * RleStripWidth);
         },
         false},
    };
    const FrameCell cells[] = {{0, 0, Width, Height}, {5, 1, 100, 4},  {120, 0, 20, 6},
                               {129, 2, 171, 4},      {256, 0, 44, 5}, {299, 5, 1, 1}};
    const std::pair<int32_t, int32_t> modes[] = {{0, 0},  {1, 0}, {1, 13}, {0, 13},
                                                 {3, 29}, {9, 2}, {20, 11}};
    for (const Case& c : cases) {
        FramePicture p = coded;
        c.change(p);
        DecodeFrameSpans(p);
        EXPECT_EQ(!p.spanRows.empty(), c.decoded) << c.what;
        for (const bool is555 : {false, true})
            for (const std::pair<int32_t, int32_t>& mode : modes)
                for (const FrameCell& cell : cells) {
                    const int32_t shadow = mode.first, glow = mode.second;
                    std::vector<uint16_t> screen(size_t(Pitch) * (Height + 2));
                    for (size_t i = 0; i < screen.size(); ++i)
                        screen[i] = static_cast<uint16_t>(i * 2654435761u >> 9);
                    const std::vector<std::vector<uint16_t>> results =
                        DrawByEachForm(screen, [&](uint16_t* pixels) {
                            DrawFrameCell(p, cell, pixels + Pitch + 3, Pitch, 0, shadow, glow,
                                          is555);
                        });
                    for (size_t k = 1; k < results.size(); ++k)
                        ASSERT_EQ(results[k], results[0])
                            << c.what << ": form " << k << ", modes " << shadow << "/" << glow
                            << ", cell at " << cell.sheetX << "," << cell.sheetY << " "
                            << cell.width << " x " << cell.height << (is555 ? ", 5-5-5" : "");
                }
    }
}

}  // namespace
