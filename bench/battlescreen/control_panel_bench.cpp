// The control panel at 1600 x 1200: one full paint of every section (a frame lasts 40 ms), and
// one tick with its minimap step (a tick lasts 25 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/panel_drawing.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "frontend/menu/main_menu.h"
#include "scenario/campaign/campaign_flow.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_block.h"
#include "world/units/unit.h"

namespace {

PictureRecord Record(const char* file, int width, int height, uint8_t keyed) {
    PictureRecord r;
    r.label = file;
    r.archiveName = graphicstest::TestArchive;
    r.fileName = file;
    r.width = width;
    r.height = height;
    r.colourKeyed = keyed;
    return r;
}

// A panel of a wide screen over a battle with a hero, both side panels showing a unit, one unit
// selected (its info page) and nine enabled buttons.
struct PanelBench {
    // Declared first and so destroyed last: the world and the panel are gone before the fixture is
    // torn down.
    graphicstest::GraphicsFixture fixture{tess::display::PixelFormat::Rgb565};
    std::unique_ptr<world_test::WorldBuilder> world;
    ControlPanel* panel = nullptr;
    // Set only at the constructor's end. Each early return leaves it false, and the benchmarks
    // must check it before they touch the panel, which may still be null.
    bool ok = false;

    PanelBench() {
        CatalogueWriter w;
        w.SetPictureFile(PanelPicture, Record("ControlPanel_1600.bmp", 1600, 195, 1),
                         EncodeBmp24(RgbImage(1600, 195, 0x203040)));
        w.SetPictureFile(PanelButtonsPicture, Record("Buttons_ControlPanel.bmp", 1340, 268, 0),
                         EncodeBmp24(RgbImage(1340, 268, 0x404040)));
        w.SetPictureFile(PanelIconsPicture, Record("Icons.bmp", 2560, 96, 1),
                         EncodeBmp24(RgbImage(2560, 96, 0x800000)));
        w.SetPictureFile(102, Record("Strips.bmp", 141, 112, 0),
                         EncodeBmp24(RgbImage(141, 112, 0x00F000)));
        w.SetPictureFile(321, Record("Pieces.bmp", 330, 140, 0),
                         EncodeBmp24(RgbImage(330, 140, 0x0000F0)));
        w.SetPictureFile(HeroPortraitPicture, Record("HeroPic0_Panel.bmp", 624, 122, 0),
                         EncodeBmp24(RgbImage(624, 122, 0xF0F000)));
        w.SetPictureFile(461, Record("PanelButtons.bmp", 164, 82, 1),
                         EncodeBmp24(RgbImage(164, 82, 0x00F0F0)));
        // The catalogue must hold its pictures before this call, since the fixture starts from it.
        if (!fixture.Start(w, 4)) return;
        // The benchmarks each build their own PanelBench in one process, so battle and hero state
        // left by an earlier one is cleared before the new world fills it.
        ResetBattleScreenState();
        ResetHeroBlocks();
        world = std::make_unique<world_test::WorldBuilder>();
        world->AddArmyType("AUIX", 0);
        // Comes before CreateControlPanel, so that the panel is made with the wide resolution
        // already in place.
        SetResolutionWidth(1600);
        if (!CreateControlPanel()) return;
        panel = GetControlPanel();
        Unit* hero = world->AddUnit("AUIX", LocalSide(), 4, 4);
        Unit* other = world->AddUnit("AUIX", 1, 8, 8);
        if (hero == nullptr || other == nullptr) return;
        // Hero and ordinary units share one army type here; this flag and the side's hero entry
        // set below are what tell the hero apart.
        hero->record.SetU8(unit_record::HeroFlag, 1);
        SetSideHeroUnit(LocalSide(), hero, 0);
        if (PlayerHeroBlock* block = GetPlayerHeroBlock(LocalSide())) {
            // 456 of 900 is about 51 %, so the mana is neither empty nor full when the panel is
            // drawn.
            block->maxMana = 900;
            block->mana = 456;
        }
        panel->SetPanelHoverObject(other);
        panel->SetPanelPinnedObject(hero);
        // A third unit is selected, apart from the two in the side panels, so the info page and
        // the side panels each have a unit of their own.
        Unit* selected = world->AddUnit("AUIX", LocalSide(), 6, 6);
        if (selected == nullptr || !selected->SelectObject(0)) return;
        for (int s = 0; s < CommandSlotCount; ++s) {
            // Icons count from 1, so slot 0 gets icon 1 and slot 8 icon 9: no slot holds 0 and no
            // two slots share an icon.
            panel->icons[static_cast<size_t>(s)] = static_cast<int16_t>(s + 1);
            panel->enabled[static_cast<size_t>(s)] = 1;
        }
        ok = true;
    }
    // Runs after an early return in the constructor too, as that still completes the object. The
    // panel goes first because it was given units of this world to show.
    ~PanelBench() {
        FreeControlPanel();
        world.reset();
    }
};

void BM_DrawControlPanelFull1600(benchmark::State& state) {
    PanelBench bench;
    if (!bench.ok) {
        state.SkipWithError("the panel could not be made");
        return;
    }
    for (auto _ : state) {
        // Marked again before each paint, so that every iteration asks for all sections, whatever
        // the paint before left in the flags. Building the bench stays outside the timed loop.
        bench.panel->drawNow.fill(1);
        DrawControlPanel();
    }
}
BENCHMARK(BM_DrawControlPanelFull1600)->Unit(benchmark::kMicrosecond);

void BM_ControlPanelTick(benchmark::State& state) {
    PanelBench bench;
    if (!bench.ok) {
        state.SkipWithError("the panel could not be made");
        return;
    }
    for (auto _ : state) {
        // Invalidated inside the loop, so each timed tick starts from the same request to redraw
        // instead of finding the work done by the tick before.
        bench.panel->InvalidatePanel();
        ControlPanelTick(bench.panel);
    }
}
BENCHMARK(BM_ControlPanelTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
