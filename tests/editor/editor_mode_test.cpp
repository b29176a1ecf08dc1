// The editor's start when it cannot go on: what it opened is closed again, the reason is kept
// and the state is back as before the start, so that the main menu can come back.
#include "editor/mode/editor_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/display/display.h"
#include "graphics/sprites/memory_budget.h"
#include "interface/interface_system.h"
#include "scenario/battle/battle_world.h"
#include "scenario/events/event_table.h"
#include "tests/graphics/graphics_fixture.h"
#include "world/sprites/map_sprite.h"

namespace {

TEST(EditorMode, AStartThatFailsClosesWhatItOpenedAndSaysWhy) {
    ASSERT_EQ(GetInterfaceSystem(), nullptr);
    ResetEditorState();
    GetBattleState().playMode = 1;
    // The events of a map edited before.
    GetEventTable().count = 3;
    GetEventTable().events[2].bytes[event_field::Used] = 1;
    static MapSprite marker;
    GetEditorState().eventMarkers[2] = &marker;
    GetEditorState().actionMarker = &marker;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(StartScenarioEditor());
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("The scenario editor cannot start."), std::string::npos) << shown;
    EXPECT_NE(shown.find("interface"), std::string::npos) << shown;
    const EditorState& s = GetEditorState();
    EXPECT_EQ(s.running, 0);
    EXPECT_EQ(GetEventTable().count, 0);
    EXPECT_EQ(GetEventTable().events[2].bytes[event_field::Used], 0);
    EXPECT_EQ(s.eventMarkers[2], nullptr);
    EXPECT_EQ(s.actionMarker, nullptr);
    EXPECT_EQ(s.workBuffer, nullptr);
    EXPECT_EQ(s.mapOpen, 0);
    // Game logic runs again once the editor is gone.
    EXPECT_EQ(GetBattleState().playMode, 1);
}

// The editor's worlds set the picture cache to their battle budgets: leaving it gives the menus
// theirs back.
TEST(EditorMode, LeavingPutsTheMenusPictureCacheLimitBack) {
    graphicstest::GraphicsFixture fixture{tess::display::PixelFormat::Rgb565};
    ASSERT_TRUE(fixture.Start(CatalogueWriter{}, 1)) << fixture.Failure();
    ASSERT_EQ(GetDisplay(), &fixture.display());
    fixture.display().SetCacheLimit(GetMemoryBudgets().BattlePictureCacheLimit);
    ASSERT_NE(fixture.display().CacheLimit(), GetPictureCacheLimit());
    ResetEditorState();
    TearDownScenarioEditor();
    EXPECT_EQ(fixture.display().CacheLimit(), GetPictureCacheLimit());
}

}  // namespace
