// What a unit figure draws, read back from the screen: the ring, health bar, group digit and
// status icon from their pictures at the anchor, the body in its side's colours, the translucent
// looks, and a ring that is left out when the hit points are far below zero.
#include <gtest/gtest.h>

#include "graphics/sprites/pixel_ops.h"
#include "scenario/cutscenes/cut_scene.h"
#include "tests/world/drawing/drawing_fixture.h"
#include "world/sides/side_records.h"
#include "world/sprites/sprite_manager.h"
#include "world/sprites/unit_figure_draw.h"
#include "world/units/unit.h"

// The control groups come from the battle screen; the tests give them here. The program links
// with multiple definitions allowed and its own objects first, so this body stands in for the
// game library's.
namespace {
int g_group = -1;
}  // namespace
int GetUnitGroup(uint32_t) {
    return g_group;
}

namespace {

using drawtest::DrawingTest;

class FigureDrawing : public DrawingTest {
protected:
    // A figure at cell (8, 8): pixel (272, 204), the ring's corner at (250, 188).
    Unit* AddFigure(int side, int16_t hitPoints = 10) {
        Unit* unit = world_->AddUnit("AFIG", side, 8, 8, hitPoints);
        EXPECT_NE(unit, nullptr);
        unit->sprite->animationSlot = slots_.figure;
        unit->sprite->UpdateDrawRect();
        return unit;
    }
    static constexpr int RingX = 8 * 32 + 16 - 22, RingY = 8 * 24 + 12 - 16;
};

TEST_F(FigureDrawing, SelectedFigureShowsItsRingAndHealthBarFromTheirSources) {
    const int local = LocalSide();
    struct Case {
        const char* what;
        int side;
        int16_t hitPoints;  // of 10
        int ringSourceX, barSourceY;
    };
    const Case cases[] = {
        {"own unit at full health", local, 10, 0, 0},
        {"own unit at half health", local, 5, 0, 8 * 7},
        {"another side's unit", (local + 1) % 6, 10, 218, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearScreen();
        Unit* unit = AddFigure(c.side, 10);
        unit->record.SetI16(unit_record::HitPoints, c.hitPoints);
        unit->selected = 1;
        unit->sprite->DrawSprite(nullptr);
        EXPECT_EQ(Px(RingX, RingY), RingSource(c.ringSourceX, 0));
        EXPECT_EQ(Px(RingX + 43, RingY + 32), RingSource(c.ringSourceX + 43, 32));
        // The 44 x 7 bar is centred one pixel under the ring.
        EXPECT_EQ(Px(RingX, RingY + 34), RingSource(97, c.barSourceY));
        EXPECT_EQ(Px(RingX + 43, RingY + 40), RingSource(97 + 43, c.barSourceY + 6));
        unit->selected = 0;
    }
}

TEST_F(FigureDrawing, HitPointsFarBelowZeroDrawNoRingButStillTheBody) {
    Unit* unit = AddFigure(LocalSide(), 10);
    unit->record.SetI16(unit_record::HitPoints, -10);
    unit->selected = 1;
    unit->sprite->DrawSprite(nullptr);
    EXPECT_EQ(Px(RingX, RingY), background_);
    EXPECT_EQ(Px(RingX, RingY + 34), background_);
    EXPECT_EQ(Px(272, 200), IndexColour(drawtest::BodyIndex));
}

TEST_F(FigureDrawing, UnselectedFigureDrawsOnlyItsBodyInItsSideColour) {
    Unit* unit = AddFigure(LocalSide(), 10);
    GetSideRecord(unit->owner)->colour = 3;
    unit->sprite->DrawSprite(nullptr);
    EXPECT_EQ(Px(RingX, RingY), background_);
    EXPECT_EQ(Px(272, 200), IndexColour(drawtest::BodyIndex));
    // The frame's corner pixel is team colour 2 of team 3.
    EXPECT_EQ(Px(268, 197), GetTeamColourTable()[3][2]);
}

TEST_F(FigureDrawing, StatBonusAndInvisibilityDrawTheBodyHalfTranslucent) {
    uint16_t half = background_;
    BlendPixel(half, IndexColour(drawtest::BodyIndex), 8, false);
    Unit* unit = AddFigure(LocalSide(), 10);
    unit->speedBonus = 1;
    unit->sprite->DrawSprite(nullptr);
    EXPECT_EQ(Px(272, 200), half);
    ClearScreen();
    unit->speedBonus = 0;
    unit->secondMark = 1;  // invisible, but its own side still sees it
    unit->sprite->DrawSprite(nullptr);
    EXPECT_EQ(Px(272, 200), half);
}

TEST_F(FigureDrawing, StatusIconIsTheFrameOfTheFirstConditionThatApplies) {
    Unit* unit = AddFigure(LocalSide(), 10);
    unit->poisoned = 1;
    UnitSprite* figure = static_cast<UnitSprite*>(unit->sprite);
    figure->DrawSprite(nullptr);
    // Icon frames are 4 x 4 with their corner at pixel - (30, 20) less the metrics (0 here).
    EXPECT_EQ(Px(272 - 30, 204 - 20), IndexColour(drawtest::IconIndexBase + 6));
    ClearScreen();
    unit->diseased = 1;  // disease comes before poison
    figure->DrawSprite(nullptr);
    EXPECT_EQ(Px(272 - 30 + 3, 204 - 20 + 3), IndexColour(drawtest::IconIndexBase + 5));
}

// With the sprite manager's flag for icons over the selection only, an unselected figure keeps
// its icon to itself; a battle's manager starts without the flag.
TEST_F(FigureDrawing, StatusIconsOverTheSelectionOnlyLeaveOutUnselectedFigures) {
    SpriteManager& sprites = *GetSpriteManager();
    EXPECT_EQ(sprites.statusIconsOverSelectionOnly, 0);
    Unit* unit = AddFigure(LocalSide(), 10);
    unit->poisoned = 1;
    const uint16_t icon = IndexColour(drawtest::IconIndexBase + 6);
    struct Case {
        uint8_t selectionOnly, selected;
        bool shown;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{1, 1, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "flag " << int(c.selectionOnly) << " selected " << int(c.selected));
        ClearScreen();
        sprites.statusIconsOverSelectionOnly = c.selectionOnly;
        unit->selected = c.selected;
        unit->sprite->DrawSprite(nullptr);
        EXPECT_EQ(Px(272 - 30, 204 - 20) == icon, c.shown);
    }
    sprites.statusIconsOverSelectionOnly = 0;
    unit->selected = 0;
}

TEST_F(FigureDrawing, GroupDigitSitsAboveTheRingOfOwnUnitsOnly) {
    g_group = 4;
    Unit* own = AddFigure(LocalSide(), 10);
    own->selected = 1;
    own->sprite->DrawSprite(nullptr);
    // The 5 x 7 glyph of group 4 at source ((4 + 32) * 5, 33), 5 left of and 7 above the ring.
    EXPECT_EQ(Px(RingX - 5, RingY - 7), DigitSource(180, 33));
    EXPECT_EQ(Px(RingX - 1, RingY - 1), DigitSource(184, 39));
    ClearScreen();
    own->selected = 0;
    Unit* other = AddFigure((LocalSide() + 1) % 6, 10);
    other->selected = 1;
    other->sprite->DrawSprite(nullptr);
    EXPECT_EQ(Px(RingX - 5, RingY - 7), background_);
    g_group = -1;
}

TEST_F(FigureDrawing, SpeakingUnitBlinksItsOwnRingWithoutBars) {
    Unit* unit = AddFigure(LocalSide(), 10);
    // The figure a cut-scene made talk is the speaking unit.
    GetCutSceneState().talking = unit->sprite;
    ASSERT_TRUE(IsSpeakingUnit(unit));
    fixture_.clock().Set(1000);  // shown from 1000 to 1249
    unit->sprite->DrawSprite(nullptr);
    EXPECT_EQ(Px(RingX, RingY), RingSource(330, 408));
    EXPECT_EQ(Px(RingX, RingY + 34), background_);  // not selected: the ring alone
    ClearScreen();
    fixture_.clock().Set(1250);
    unit->sprite->DrawSprite(nullptr);
    EXPECT_EQ(Px(RingX, RingY), background_);
    GetCutSceneState().talking = nullptr;
    EXPECT_FALSE(IsSpeakingUnit(unit));
}

TEST_F(FigureDrawing, SpeakingRingUsesItsOwnSourceAndBlinks) {
    int16_t x = 0, y = 0;
    ASSERT_TRUE(ComputeSpeakingRing(1, x, y));
    EXPECT_EQ(x, 330);
    EXPECT_EQ(y, 33 + 408);
    EXPECT_FALSE(ComputeSpeakingRing(7, x, y));
    EXPECT_TRUE(SpeakingRingShown(0));
    EXPECT_TRUE(SpeakingRingShown(249));
    EXPECT_FALSE(SpeakingRingShown(250));
    EXPECT_TRUE(SpeakingRingShown(500));
}

TEST_F(FigureDrawing, DrawRectangleHoldsTheRingAndTheIconBand) {
    Unit* unit = AddFigure(LocalSide(), 10);
    const SpriteRect r = unit->sprite->drawRect;
    EXPECT_LE(r.x, RingX);
    EXPECT_LE(r.y, 204 - 75);
    EXPECT_GE(r.x + r.width, RingX + 44);
    EXPECT_GE(r.y + r.height, RingY + 33 + 8);
    // A ship's rectangle holds its wake.
    unit->sprite->wakeEnabled = 1;
    unit->sprite->UpdateDrawRect();
    EXPECT_EQ(unit->sprite->drawRect.x, r.x - 40);
    EXPECT_EQ(unit->sprite->drawRect.width, r.width + 80);
}

}  // namespace
