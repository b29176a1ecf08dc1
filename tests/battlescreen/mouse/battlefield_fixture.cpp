/*
 * Builds and clears the small battlefield shared by the mouse tests and turns their clicks into
 * the events a mouse scheme takes. A scheme is called with event 1 for a press, 3 for a move and 2
 * for a release, and writes its result into the fixture's command. The free functions at the end
 * answer the game's questions from the Fakes object, which a test changes to set up its case.
 */
#include "tests/battlescreen/mouse/battlefield_fixture.h"

#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "records/game_rules.h"
#include "records/options_record.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/heroes/hero_block.h"
#include "world/selection/selection.h"
#include "world/types/type_tables_state.h"

namespace battlefield_test {

Fakes& GetFakes() {
    static Fakes fakes;
    return fakes;
}

void Battlefield::SetUp() {
    ResetBattleScreenState();
    ResetProgramOptions();
    GetProgramOptions().options.mouseOption = 1;  // keep pace, as the default options
    GetFakes() = Fakes{};
    world_ = std::make_unique<world_test::WorldBuilder>();
    // The tests give their own units side 0, so a different local side fails here and the test
    // body does not run.
    ASSERT_EQ(LocalSide(), 0);
}

void Battlefield::TearDown() {
    // The selection links the world's objects together, so it is emptied before the world is
    // released.
    ClearSelection();
    world_.reset();
    ResetTypeTablesState();
    ResetBattleScreenState();
}

void Battlefield::LayPlain() {
    MapView* view = GetMapView();
    ResetMapGrid(view);
    TileDefinition& tile = view->tiles[1];
    tile.code = tess::bytes::FourCC("TGRA");
    tile.footprint = 1;
    for (TileCell& cell : tile.cells) cell = TileCell{0, 0, 1, 0};
    // On the 32-cell map, steps of 20 place the tile at 0 and 20 each way, four placements in all.
    for (int y = 0; y < world_test::MapCells; y += 20) {
        for (int x = 0; x < world_test::MapCells; x += 20) SetMapTile(view, x, y, 1);
    }
}

void Battlefield::SelectOnly(WorldObject* object) {
    ClearSelection();
    // Setting the flag and linking directly lets a test select an object of any side.
    object->selected = 1;
    LinkIntoSelection(object);
}

// The object must have a sprite. A hit rectangle at x 64 with width 32 gives x 80.
Point Battlefield::On(const WorldObject* object) {
    const SpriteRect& r = object->sprite->hitRect;
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool Battlefield::Event(MouseSchemeFn scheme, int32_t event, bool left, Point p, uint8_t flags) {
    return scheme(event, left ? 1 : 0, p.x, p.y, flags, command, 1);
}

bool Battlefield::Click(MouseSchemeFn scheme, bool left, Point p, uint8_t flags) {
    const bool pressed = Event(scheme, 1, left, p, flags);
    // The right button's result comes from the press alone; a left press must report false, and
    // its release gives the result.
    if (!left) return pressed;
    EXPECT_FALSE(pressed);
    return Event(scheme, 2, left, p, flags);
}

bool Battlefield::Drag(MouseSchemeFn scheme, Point from, Point to, uint8_t flags) {
    EXPECT_FALSE(Event(scheme, 1, true, from, flags));
    // The move's own result is ignored; the release at the end point decides.
    Event(scheme, 3, true, to, flags);
    return Event(scheme, 2, true, to, flags);
}

}  // namespace battlefield_test

// The parts not built yet, as the tests set them (multiple definitions are allowed for these
// test programs: their objects come first on the link line).
bool IsQuestSettingOn() {
    return battlefield_test::GetFakes().questSettingOn;
}
WorldObject* GetSideHeroObject(int side) {
    return side == LocalSide() ? battlefield_test::GetFakes().localHero : nullptr;
}
bool GetMinimapRect(int16_t& x, int16_t& y, int16_t& width, int16_t& height) {
    // When the minimap is hidden, the four outputs are left as they were.
    if (!battlefield_test::GetFakes().minimapShown) return false;
    x = battlefield_test::MinimapLeft;
    y = battlefield_test::MinimapTop;
    width = height = 128;
    return true;
}
