// The editor's start when it cannot go on: what it opened is closed again, the reason is kept
// and the state is back as before the start, so that the main menu can come back.
#include "editor/mode/editor_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "interface/interface_system.h"
#include "scenario/battle/battle_world.h"

namespace {

TEST(EditorMode, AStartThatFailsClosesWhatItOpenedAndSaysWhy) {
    ASSERT_EQ(GetInterfaceSystem(), nullptr);
    ResetEditorState();
    GetBattleState().playMode = 1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(StartScenarioEditor());
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("The scenario editor cannot start."), std::string::npos) << shown;
    EXPECT_NE(std::string(GetEditorStartError()).find("interface"), std::string::npos);
    const EditorState& s = GetEditorState();
    EXPECT_EQ(s.running, 0);
    EXPECT_EQ(s.workBuffer, nullptr);
    EXPECT_EQ(s.mapOpen, 0);
    // Game logic runs again once the editor is gone.
    EXPECT_EQ(GetBattleState().playMode, 1);
}

TEST(EditorMode, TheAISlotsKeepTheirNamesTerminatedAndIgnoreOtherSlots) {
    ResetEditorState();
    EditorAISlot slot;
    slot.reserved = {-1, -1, -1, -1, -1};
    slot.aiFile.fill('x');
    SetEditorAISlot(2, slot);
    SetEditorAISlot(6, slot);
    SetEditorAISlot(-1, slot);
    const EditorAISlot kept = GetEditorAISlot(2);
    EXPECT_EQ(kept.aiFile.back(), 0);
    EXPECT_EQ(std::string(kept.aiFile.data()), std::string(EditorAIFileNameSize - 1, 'x'));
    EXPECT_EQ(GetEditorAISlot(6).aiFile[0], 0);
    uint8_t bytes[EditorAISlotSize] = {};
    WriteEditorAISlot(kept, bytes);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[10], 'x');
    const EditorAISlot back = ReadEditorAISlot(bytes);
    EXPECT_EQ(back.reserved, kept.reserved);
    EXPECT_EQ(back.aiFile, kept.aiFile);
}

}  // namespace
