// Features, items, keeps and figures drawn together into the screen: what lies in ground that is
// not seen now is darkened, a dense cluster's trees drop their shadows, the editor shows a pile's
// count, a tall tree and a keep sort against the figures by the middle of their footprints, and a
// click finds a figure where its special cases say.
#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"
#include "tests/world/drawing/drawing_fixture.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/object_pools.h"
#include "world/records/play_mode_source.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/type_records.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace {

using drawtest::DrawingTest;
using tess::bytes::FourCC;

// The cells the local side sees now: columns left of this one.
int g_seenBefore = 0;
uint8_t g_playMode = 1;

class FeatureDrawing : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        savedSight_ = GetMapSight();
        savedPlayMode_ = GetPlayModeSource();
        GetPlayModeSource().playMode = [] { return g_playMode; };
        g_playMode = 1;
    }
    void TearDown() override {
        GetMapSight() = savedSight_;
        GetPlayModeSource() = savedPlayMode_;
        DrawingTest::TearDown();
    }
    static void FogSeesColumnsBefore(int column) {
        g_seenBefore = column;
        GetMapSight().fogOn = [] { return true; };
        GetMapSight().cellVisible = [](int x, int) { return x < g_seenBefore; };
    }
    // A tree of a footprint `height` cells high at a cell.
    FeatureSprite* AddTree(int x, int y, uint8_t height = 1) {
        world_->AddFeatureType(1, height);
        Feature* f = world_->AddFeature("FTRE", x, y);
        EXPECT_NE(f, nullptr);
        auto* s = static_cast<FeatureSprite*>(f->sprite);
        s->animationSlot = slots_.tree;
        s->UpdateDrawRect();
        return s;
    }
    // A pile lying at a cell, holding `count` items, drawn with the figure's frame.
    ItemSprite* AddPile(int x, int y, uint16_t count, uint8_t marking, uint8_t hidden = 0) {
        ItemSprite* s = AllocItemSprite(FourCC("IPIL"), 0, 0, 0, -1);
        EXPECT_NE(s, nullptr);
        GroundItemRecord record;
        record.bytes[656] = static_cast<uint8_t>(count);
        record.bytes[658] = hidden;
        record.bytes[GroundItemMarkingOffset] = marking;
        GroundItem* item = AllocGroundItem(record, s, NoObjectId);
        EXPECT_NE(item, nullptr);
        s->animationSlot = slots_.figure;
        s->PlaceSpriteAtTile(x, y, item);
        return s;
    }
    Unit* AddFigure(const char* code, int x, int y, uint16_t slot) {
        Unit* unit = world_->AddUnit(code, LocalSide(), x, y);
        EXPECT_NE(unit, nullptr);
        unit->sprite->animationSlot = slot;
        unit->sprite->PlaceSprite(unit->sprite->pixelX, unit->sprite->pixelY, unit);
        return unit;
    }
    // A building of a footprint `height` cells high, drawn with the keep's picture.
    Building* AddKeep(const char* code, int x, int y, uint8_t height) {
        world_->AddBuildingType(code, 4, height);
        Building* b = world_->AddBuilding(code, (LocalSide() + 1) % 6, x, y);
        EXPECT_NE(b, nullptr);
        b->sprite->animationSlot = slots_.keep;
        b->sprite->UpdateDrawRect();
        return b;
    }
    static uint16_t BankColour(int index, int bank) {
        return static_cast<uint16_t>((index * 97 + bank * 4099) & 0xF7DE);
    }

    MapSight savedSight_;
    PlayModeSource savedPlayMode_;
};

TEST_F(FeatureDrawing, FeaturesAndItemsInGroundNotSeenNowAreDrawnDarkened) {
    struct Case {
        const char* what;
        bool item;
        int seenBefore;
        int bank;
    };
    // The tree and the pile stand in column 10.
    const Case cases[] = {
        {"tree in seen ground", false, 11, 0},
        {"tree in unseen ground", false, 10, 6},
        {"pile in seen ground", true, 11, 0},
        {"pile in unseen ground", true, 10, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearScreen();
        FogSeesColumnsBefore(c.seenBefore);
        MapSprite* s = c.item ? static_cast<MapSprite*>(AddPile(10, 6, 1, 1))
                              : static_cast<MapSprite*>(AddTree(10, 6));
        s->DrawSprite(nullptr);
        const int index = c.item ? drawtest::BodyIndex : drawtest::TreeIndex;
        EXPECT_EQ(Px(336, 150), BankColour(index, c.bank));
        if (c.item) {
            EXPECT_EQ(s->discovered, 1);
        }
        ReleasePooledObject(s);
    }
}

TEST_F(FeatureDrawing, TreesOfADenseClusterLeaveTheirShadowOut) {
    FeatureSprite* tree = AddTree(10, 6);
    // The shadow row is the frame's bottom: 40 - 1 - 63 = 23 pixels under the anchor.
    const int shadowY = 6 * 24 + 12 - 40 + 63;
    tree->DrawSprite(nullptr);
    EXPECT_NE(Px(336, shadowY), background_);
    EXPECT_EQ(Px(336, shadowY - 1), IndexColour(drawtest::TreeIndex));
    ClearScreen();
    tree->dense = 1;
    tree->DrawSprite(nullptr);
    EXPECT_EQ(Px(336, shadowY), background_);
    EXPECT_EQ(Px(336, shadowY - 1), IndexColour(drawtest::TreeIndex));
}

// A hidden pile (emptied, or a treasure taken) is not shown at all.
TEST_F(FeatureDrawing, TheEditorShowsAnUnmarkedPilesCountLeftOfAndAboveIt) {
    struct Case {
        const char* what;
        uint8_t playMode, marking, hidden;
        bool digit, pile;
    };
    const Case cases[] = {
        {"editor", 0, 0, 0, true, true},
        {"editor, marked pile", 0, 1, 0, false, true},
        {"played game", 1, 0, 0, false, true},
        {"played game, hidden pile", 1, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearScreen();
        g_playMode = c.playMode;
        ItemSprite* pile = AddPile(10, 6, 3, c.marking, c.hidden);
        pile->DrawSprite(nullptr);
        // The digit's corner is 20 pixels left of and 30 above the pile's pixel (336, 156).
        EXPECT_EQ(Px(316, 126), c.digit ? IndexColour(drawtest::DigitIndexBase + 3) : background_);
        EXPECT_EQ(Px(336, 152), c.pile ? IndexColour(drawtest::BodyIndex) : background_);
        ReleasePooledObject(pile);
    }
}

// The tree and the keep sort by the middle row of their footprints: a figure beside the upper rows
// stands behind them, one beside the middle row or lower in front. A figure's depth is one pixel
// below its row, level with a one-row keep's: the keep, right of it in the row, is drawn first.
TEST_F(FeatureDrawing, TallFeaturesAndKeepsSortAgainstFiguresByTheMiddleOfTheirFootprint) {
    struct Case {
        const char* what;
        bool keep;
        uint8_t height;
        int figureRow;
        bool figureInFront;
    };
    // The tree or keep stands on cell (10, 6); the figure two columns left of the keep's middle
    // (its left edge is column 9) or one column left of the tree.
    const Case cases[] = {
        {"three-row tree, figure beside its top row", false, 3, 6, false},
        {"three-row tree, figure beside its middle row", false, 3, 7, true},
        {"one-row keep, figure beside its row", true, 1, 6, true},
        {"four-row keep, figure beside its second row", true, 4, 7, false},
        {"four-row keep, figure beside its third row", true, 4, 8, true},
    };
    const char* codes[] = {"BKA1", "BKA2", "BKA3", "BKA4", "BKA5"};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world_test::WorldBuilder fresh(20);
        ClearScreen();
        MapSprite* big = c.keep
                             ? static_cast<MapSprite*>(AddKeep(codes[n++], 10, 6, c.height)->sprite)
                             : static_cast<MapSprite*>(AddTree(10, 6, c.height));
        const int column = c.keep ? 8 : 9;
        AddFigure("AFIG", column, c.figureRow, slots_.figure);
        fresh.Sprites().DrawVisibleSprites(nullptr);
        const int x = column * 32 + 16 + 2, y = c.figureRow * 24 + 12 - 3;
        ASSERT_TRUE(big->drawRect.x <= x && big->drawRect.x + big->drawRect.width > x);
        const uint16_t bigColour = IndexColour(c.keep ? drawtest::KeepIndex : drawtest::TreeIndex);
        EXPECT_EQ(Px(x, y), c.figureInFront ? IndexColour(drawtest::BodyIndex) : bigColour);
    }
}

// A click at a point of a figure's frame: the flyer takes it anywhere in its frame, a
// single-facing figure is tested in facing 0, a type without walk animation in its first
// standing frame.
TEST_F(FeatureDrawing, AClickFindsAFigureWhereItsSpecialCasesSay) {
    world_->AddArmyType("AFLT", 0);
    GetTypeTablesState().armies.types.back().SetU32(ArmyField::Flags, 1u << 5);
    struct Case {
        const char* what;
        const char* code;
        int sequence, row, frame;
        int x;  // in the frame; columns 50..69 are the gap
        bool hit;
    };
    const Case cases[] = {
        {"plain figure, body", "AFIG", 0, 0, 0, 10, true},
        {"plain figure, gap", "AFIG", 0, 0, 0, 60, false},
        {"plain figure, empty facing", "AFIG", 0, 1, 0, 10, false},
        {"large flyer, gap", "AADR", 0, 0, 0, 60, true},
        {"single-facing figure in facing 1", "AAEA", 0, 1, 0, 10, true},
        {"no walk animation, attacking", "AFLT", 2, 0, 1, 10, true},
    };
    int cell = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit* unit = AddFigure(c.code, 5, cell, slots_.flyer);
        auto* figure = static_cast<UnitSprite*>(unit->sprite);
        figure->sequence = c.sequence;
        figure->row = c.row;
        figure->frame = c.frame;
        EXPECT_EQ(figure->HitTestSprite(c.x, 8), c.hit);
        cell += 2;
    }
    // Through the click's own search: the flyer is wider than 110 pixels, so the point is tested
    // by pixel.
    Unit* flyer = AddFigure("AADR", 10, 16, slots_.flyer);
    ASSERT_EQ(flyer->sprite->hitRect.width, 120);
    MapSprite* found = nullptr;
    const int x = flyer->sprite->hitRect.x + 60, y = flyer->sprite->hitRect.y + 8;
    EXPECT_EQ(world_->Sprites().FindObjectsAtPoint(x, y, 0x7F | 0x700, &found, 1), 1);
    EXPECT_EQ(found, flyer->sprite);
}

}  // namespace
