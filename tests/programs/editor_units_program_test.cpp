// The editor's object pages in the real program, driven with real clicks and keys: a new map,
// three swordsmen and a keep placed for the first side and a keep for the second, one swordsman
// named in its dialog, and the map saved; the saved scenario holds every unit and building for
// its side and the unit's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/programs/editor_object_steps.h"

namespace {

using namespace tess_test;
namespace ed = editor_places;

// The sample's army list: row 2 the swordsman; the building list: row 1 the human keep.
constexpr int SwordsmanRow = 2;
constexpr int KeepRow = 1;
// The middle of the view, where the refusal's message stands; its text is yellow on the box.
constexpr Area RefusalArea{300, 276, 200, 24};
bool IsMessageText(int r, int g, int b) {
    return r > 200 && g > 190 && b < 110;
}

TEST(ProgramEditorUnits, PlacedAndNamedObjectsAreSavedForTheirSides) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    EditorObjectsRun run;
    ASSERT_TRUE(run.StartToMenu("EdPlace"));
    ASSERT_TRUE(run.OpenEditor());
    ASSERT_TRUE(run.NewMap("Objects placed", "EdPlace"));

    // A swordsman; its dialog gives it the first side (from the neutral side of a first
    // placement) and a name; the next two swordsmen take that side as they are placed.
    run.OpenTab(ed::UnitsTab);
    run.ChooseRow(SwordsmanRow);
    run.Screenshot("edunits_units_page");
    run.PressMap(200, 200);
    run.Screenshot("edunits_first_unit");
    ASSERT_TRUE(run.OpenDialogOn(200, 200));
    run.StepOwner(1);
    run.Screenshot("edunits_unit_dialog");
    run.NameUnit("Aldric", "edunits_name_window");
    ASSERT_TRUE(run.LookAtWideWindow(ed::ValuesButtonX, ed::ValuesButtonY, "edunits_values"));
    ASSERT_TRUE(run.CloseDialog());
    run.ChooseTool(0);
    run.PressMap(300, 200);
    run.PressMap(400, 200);
    run.Screenshot("edunits_units_placed");
    // A fourth on the first one's place is refused, and the map says so.
    run.PressMap(200, 200);
    EXPECT_TRUE(run.WaitLog("Editor: nothing can be placed at")) << run.Diagnostics();
    EXPECT_TRUE(run.WaitForPixels(RefusalArea, IsMessageText, 100, 5))
        << run.Describe(RefusalArea, "message text", IsMessageText);
    run.Screenshot("edunits_refused");

    // Two keeps: the second is given to the second side in its dialog.
    run.OpenTab(ed::BuildingsTab);
    run.ChooseRow(KeepRow);
    ASSERT_TRUE(run.LookAtWideWindow(ed::StatisticsX, ed::StatisticsY, "edunits_statistics"));
    run.PressMap(200, 330);
    run.PressMap(560, 330);
    ASSERT_TRUE(run.OpenDialogOn(560, 330));
    run.StepOwner(1);
    run.Screenshot("edunits_building_dialog");
    ASSERT_TRUE(run.CloseDialog());
    // The place tool's ghost went with the select tool, its footprint's grid with it.
    const bool gridGone = run.WaitForNoPixels(ed::MapArea, IsFootprintGrid, 0, 10);
    run.Screenshot("edunits_keeps_placed");
    EXPECT_TRUE(gridGone) << run.Describe(ed::MapArea, "footprint grid", IsFootprintGrid);

    ASSERT_TRUE(run.SaveAs("EdPlace"));
    const auto objects = ReadSavedObjects(run.UserFolder() / "Scenario" / "EdPlace.SCN");
    int units = 0, named = 0;
    std::vector<int32_t> keepOwners;
    for (const SavedObject& o : objects) {
        if (o.tag == "ARMH") {
            ++units;
            EXPECT_EQ(o.owner, 0);
            EXPECT_EQ(o.side, 0);
            if (o.name == "Aldric") ++named;
        } else {
            keepOwners.push_back(o.owner);
        }
    }
    EXPECT_EQ(units, 3);
    EXPECT_EQ(named, 1);
    std::sort(keepOwners.begin(), keepOwners.end());
    EXPECT_EQ(keepOwners, (std::vector<int32_t>{0, 1}));
    run.CloseAndExpectCleanExit();
}

}  // namespace
