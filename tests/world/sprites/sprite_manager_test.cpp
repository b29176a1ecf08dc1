#include <gtest/gtest.h>

#include <vector>

#include "frame/clock/game_clock.h"
#include "platform/bytes/bytes.h"
#include "tests/world/world_builder.h"
#include "world/units/unit.h"

using world_test::WorldBuilder;

namespace {
std::vector<int16_t> RowXs(const SpriteManager& m, int row) {
    std::vector<int16_t> xs;
    for (MapSprite* s = m.GetRowSprites(row); s != nullptr; s = s->rowNext) xs.push_back(s->cellX);
    return xs;
}

// A sprite whose step ends it after a number of steps, counting its steps.
class EndingSprite : public FeatureSprite {
public:
    int stepsLeft = 1;
    int steps = 0;
    bool StepSprite(uint32_t) override {
        ++steps;
        return --stepsLeft > 0;
    }
};
}  // namespace

TEST(SpriteManagerRows, RowsStaySortedAndClampTheirCells) {
    WorldBuilder world;
    SpriteManager& m = world.Sprites();
    Feature* a = world.AddFeature("FQQA", 5, 3);
    Feature* b = world.AddFeature("FQQB", 2, 3);
    Feature* c = world.AddFeature("FQQC", 5, 3);  // equal x: the later one stands first
    world.AddFeature("FQQD", 9, 3);
    EXPECT_EQ(RowXs(m, 3), (std::vector<int16_t>{2, 5, 5, 9}));
    EXPECT_EQ(m.GetRowSprites(3)->rowNext, c->sprite);
    EXPECT_EQ(c->sprite->rowNext, a->sprite);
    (void)b;

    FeatureSprite* s = AllocFeatureSprite(0, 0, 0, 0, -1);
    s->cellX = 4;
    s->cellY = -3;
    m.LinkSpriteIntoRow(s);
    EXPECT_EQ(s->cellY, 0);
    EXPECT_EQ(m.GetRowSprites(0), s);
    s->cellY = 400;
    m.LinkSpriteIntoRow(s);  // relinking moves it: it is in one row only
    EXPECT_EQ(s->cellY, 31);
    EXPECT_EQ(m.GetRowSprites(0), nullptr);
    EXPECT_EQ(m.GetRowSprites(31), s);
    EXPECT_EQ(m.GetRowSprites(-1), nullptr);
    EXPECT_EQ(m.GetRowSprites(256), nullptr);

    // Linking registers the owner in its side's list.
    EXPECT_EQ(world.Registry().sideHeads[NeutralSide], a);
}

TEST(SpriteManagerFrame, EndedActiveSpritesAreDestroyedAndTheRestStillStep) {
    WorldBuilder world;
    SpriteManager& m = world.Sprites();
    std::vector<EndingSprite> sprites(3);
    for (int i = 0; i < 3; ++i) {
        sprites[i].InitSprite(0, 0, 0, 0, -1);
        sprites[i].spriteClass = SpriteClassFeature;
        sprites[i].PlaceSpriteAtTile(i, 1, nullptr);
        m.AddToActiveList(&sprites[i]);
    }
    sprites[1].stepsLeft = 1;  // ends on its first step
    sprites[0].stepsLeft = sprites[2].stepsLeft = 100;
    m.UpdateAllSprites();
    EXPECT_EQ(sprites[1].steps, 1);
    EXPECT_EQ(sprites[1].inRow, 0);
    EXPECT_EQ(sprites[1].inActiveList, 0);
    // The walk restarts from the head after a destruction, so the others may step twice in that
    // frame, but each of them steps.
    EXPECT_GE(sprites[0].steps, 1);
    EXPECT_GE(sprites[2].steps, 1);
    const int before = sprites[0].steps;
    m.UpdateAllSprites();
    EXPECT_GT(sprites[0].steps, before);
    for (auto& s : sprites) s.UnlinkSprite();
}

TEST(SpriteManagerFrame, DrawListHoldsAtMost640SortedByDepth) {
    WorldBuilder world;
    SpriteManager& m = world.Sprites();
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) world.AddFeature("FQQQ", x, y);
    }
    m.DrawVisibleSprites(nullptr);
    EXPECT_EQ(m.drawCount, DrawListCapacity);
    for (int i = 1; i < m.drawCount; ++i) {
        EXPECT_LE(m.drawList[i - 1]->GetDrawDepth(), m.drawList[i]->GetDrawDepth());
    }
    // Within one row the list was collected right to left, and the sort keeps that order.
    EXPECT_GT(m.drawList[0]->cellX, m.drawList[1]->cellX);
}

TEST(SpriteManagerSearch, SingleChoiceTakesTheNearestCentre) {
    WorldBuilder world;
    SpriteManager& m = world.Sprites();
    Unit* left = world.AddUnit("AHXX", 0, 4, 4);
    Unit* right = world.AddUnit("AHXX", 0, 5, 4);
    ASSERT_NE(left, nullptr);
    // Overlap the hit rectangles: the right figure is wider.
    right->sprite->hitRect.x = static_cast<int16_t>(left->sprite->hitRect.x);
    right->sprite->hitRect.width = 64;
    MapSprite* found[4] = {};
    const int px = left->sprite->pixelX - 10, py = left->sprite->pixelY - 5;
    ASSERT_EQ(m.FindObjectsAtPoint(px, py, FilterUnits | FilterAllSides, found, 1), 1);
    EXPECT_EQ(found[0], left->sprite);
    EXPECT_EQ(m.FindObjectsAtPoint(px, py, FilterUnits | FilterAllSides, found, 4), 2);
    EXPECT_EQ(m.FindObjectsAtPoint(px, py, FilterBuildings | FilterAllSides, found, 4), 0);
    EXPECT_EQ(m.FindSpriteAtPoint(px, py), left->sprite);
}

TEST(SpriteManagerSearch, FiltersBySideClassAndLife) {
    WorldBuilder world;
    SpriteManager& m = world.Sprites();
    ASSERT_EQ(LocalSide(), 0);
    world.AddUnit("AHXX", 0, 2, 2);
    world.AddUnit("AHXX", 1, 3, 2);
    world.AddUnit("AHXX", 2, 4, 2, 0);  // dead by hit points
    world.AddBuilding("BKXX", 1, 6, 2);
    world.AddFeature("FQQQ", 8, 2);
    SetSidesAllied(0, 2, true);
    // Without fog a figure is discovered at once; the filter is shown on undiscovered ones.
    for (int x : {2, 3, 4}) world.Sprites().GetSpriteAtCell(x, 2)->discovered = 0;
    MapSprite* out[16];
    const int all = 32 * 32;
    const struct {
        int32_t filter;
        int count;
    } cases[] = {
        {FilterAllClasses | FilterAllSides, 5},
        {FilterAllClasses | FilterLocalSide, 0},  // every sprite judged with side 6
        {FilterUnits | FilterAllSides, 3},
        {FilterUnits | FilterAlive | FilterAllSides, 2},
        {FilterUnits | FilterLocalSide, 1},
        {FilterUnits | FilterAlliedSides, 2},
        {FilterUnits | FilterOtherSides, 2},
        {FilterUnits | FilterBuildings | FilterOtherSides, 3},
        {FilterFeatures | FilterLocalSide, 1},  // features are exempt from the side filter
        {FilterUnits | FilterDiscovered | FilterAllSides, 0},  // none seen yet
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m.FindObjectsInRect(0, 0, all, all, c.filter, out, 16), c.count)
            << std::hex << c.filter;
    }
    m.MarkAllSpritesSeen();
    EXPECT_EQ(m.FindObjectsInRect(0, 0, all, all, FilterUnits | FilterDiscovered | FilterAllSides,
                                  out, 16),
              3);
}

TEST(SpriteManagerSearch, NearestByCodeAndNearestUnits) {
    WorldBuilder world;
    SpriteManager& m = world.Sprites();
    Feature* far = world.AddFeature("FTRE", 30, 30);
    Feature* tieLow = world.AddFeature("FTRE", 6, 8);
    world.AddFeature("FTRE", 4, 6);  // same distance, upper row: found later, loses the tie
    world.AddFeature("FROK", 5, 7);
    const uint32_t tree = tess::bytes::FourCC("FTRE");
    EXPECT_EQ(m.FindNearestSpriteByCode(tree, 5, 7, 3), tieLow->sprite);
    EXPECT_EQ(m.FindNearestSpriteByCode(tree, 29, 29, 1), nullptr);
    EXPECT_EQ(m.FindNearestSpriteByCode(tree, 29, 29, -1), far->sprite);

    std::vector<Unit*> units;
    for (int x : {10, 2, 7, 5}) units.push_back(world.AddUnit("AHXX", 1, x, 0));
    world.AddUnit("AHXX", 2, 1, 0);
    MapSprite* out[3];
    ASSERT_EQ(m.FindNearestUnitSprites(1, out, 3, 0, 0, -1, -1, -1, -1, -1), 3);
    EXPECT_EQ(out[0]->cellX, 2);
    EXPECT_EQ(out[1]->cellX, 5);
    EXPECT_EQ(out[2]->cellX, 7);
}

TEST(SpriteManagerFrame, FigureWalksOneCellOverItsStepTime) {
    WorldBuilder world;
    SpriteManager& m = world.Sprites();
    Unit* u = world.AddUnit("AHXX", 0, 4, 4);
    auto* figure = static_cast<UnitSprite*>(u->sprite);
    u->record.SetI16(unit_record::Speed, 23);
    SetGameClock(1000);
    figure->SpriteMoveTo(5, 4, 23);  // 275 ms straight
    EXPECT_EQ(figure->row, 2);       // faces east
    EXPECT_EQ(figure->sequence, 1);
    EXPECT_TRUE(figure->inActiveList);
    SetGameClock(1000 + 137);
    m.UpdateAllSprites();
    EXPECT_GT(figure->pixelX, 4 * 32 + 16);
    EXPECT_LT(figure->pixelX, 5 * 32 + 16);
    SetGameClock(1000 + 275);
    m.UpdateAllSprites();
    EXPECT_EQ(figure->pixelX, 5 * 32 + 16);
    EXPECT_EQ(figure->cellX, 5);
    EXPECT_EQ(figure->sequence, 0);
    EXPECT_EQ(m.GetSpriteAtCell(5, 4), figure);
}
