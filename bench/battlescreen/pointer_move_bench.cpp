// A pointer move over a battle view of 300 figures: the mouse scheme's drag step (the rubber band
// armed) and the pointer shape at the same point, as the battle screen runs both for one move.
// The pointer walks over figures of both sides and the ground between them. Target: one move
// takes at most 0.4 % of the 25 ms game tick, 100 microseconds.
#include <benchmark/benchmark.h>

#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/commands/battle_command.h"
#include "battlescreen/cursor/cursor_shape.h"
#include "battlescreen/mouse/mouse_schemes.h"
#include "map/view/map_view.h"
#include "tests/world/world_builder.h"
#include "world/selection/selection.h"
#include "world/types/army_types.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace {

struct Point {
    int32_t x, y;
};

void BM_PointerMoveOverFigures(benchmark::State& state) {
    ResetBattleScreenState();
    world_test::WorldBuilder world(64);
    world.AddArmyType("AHXX", 0);
    GetTypeTablesState().armies.types.back().SetU16(ArmyField::TargetClass, 1);
    MapView& view = *GetMapView();
    view.viewWidth = 1024;
    view.viewHeight = 624;
    view.viewCellsWide = 32;
    view.viewCellsHigh = 26;
    BattleScreenState& s = GetBattleScreenState();
    s.panelStripTop = 624;

    // 300 figures over the view: 20 columns of 15, the sides alternating.
    std::vector<Point> points;
    int figures = 0;
    Unit* head = nullptr;
    for (int i = 0; i < 300; ++i) {
        const int cx = 1 + (i % 20) * 3 / 2, cy = 1 + (i / 20) * 3 / 2;
        Unit* u = world.AddUnit("AHXX", i % 3 == 0 ? 1 : 0, cx, cy);
        if (u == nullptr) continue;
        ++figures;
        if (head == nullptr && u->owner == 0) head = u;
        const SpriteRect& r = u->sprite->hitRect;
        points.push_back({r.x + r.width / 2, r.y + r.height / 2});
        points.push_back({cx * 32 + 40, cy * 24 + 18});  // between figures
    }
    if (head != nullptr) {
        head->selected = 1;
        LinkIntoSelection(head);
    }
    s.dragArmed = 1;
    s.dragStartX = s.dragEndX = 500;
    s.dragStartY = s.dragEndY = 300;

    BattleCommand command;
    size_t k = 0;
    for (auto _ : state) {
        const Point& p = points[k];
        k = k + 1 == points.size() ? 0 : k + 1;
        benchmark::DoNotOptimize(BattleMouseHandlerA(MouseEventDrag, 1, p.x, p.y, 0, command, 1));
        // The shape while a button is up: the band is not armed then.
        s.dragArmed = 0;
        benchmark::DoNotOptimize(GetBattleCursorShape(p.x, p.y, 0));
        s.dragArmed = 1;
    }
    state.counters["figures"] = figures;
    ClearSelection();
    ResetBattleScreenState();
}

BENCHMARK(BM_PointerMoveOverFigures)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
