// The events page and its windows on the sample interface: the event-file window adding and
// deleting while the page's list and edit button follow, the hub offering only the actions the
// event brought, the condition window's buttons, and the action window's subject and store.
#include "editor/events/event_windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/mode/editor_state.h"
#include "editor/pages/page_handlers.h"
#include "platform/bytes/bytes.h"
#include "scenario/events/event_table.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

namespace ew = event_windows;
namespace fs = std::filesystem;

ScenarioEvent FileEvent(const char* code, std::initializer_list<std::pair<int, int>> slots) {
    ScenarioEvent e;
    e.SetU16(event_field::ConditionKind, 4);
    e.SetI16(event_field::Player, 1);
    e.SetI32(event_field::Marker, static_cast<int32_t>(tess::bytes::FourCC(code)));
    e.bytes[event_field::WaitsForCondition] = 1;
    for (const auto& [slot, kind] : slots) {
        e.bytes[ScenarioEvent::Slot(slot, action_field::Used)] = 1;
        e.SetU16(ScenarioEvent::Slot(slot, action_field::Kind), static_cast<uint16_t>(kind));
    }
    return e;
}

class EditorEventWindows : public FrontendScreenTest {
protected:
    void SetUp() override {
        FrontendScreenTest::SetUp();
        ResetEditorState();
        ResetEventTable();
        GetEventTable().count = 1;
        GetEditorState().mapOpen = 1;
        fs::create_directories("EVENTS");
        Write("ONEA.EVT", FileEvent("ONEA", {{0, 3}}));
        Write("TWOB.EVT", FileEvent("TWOB", {{0, 21}, {2, 3}}));
        Ui().OpenWindow(ew::Page, 150, 452, 300, HandleEventsPageWindow);
        OpenEventsPage();
    }
    void TearDown() override {
        ResetEditorState();
        ResetEventTable();
        FrontendScreenTest::TearDown();
    }
    static void Write(const std::string& name, const ScenarioEvent& e) {
        std::ofstream out(fs::path("EVENTS") / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(e.bytes.data()), 1196);
    }
    static void Send(const WindowCallback& handler, uint32_t code, int32_t control) {
        InterfaceEvent e = Event(code, control);
        handler(&e);
    }
    size_t Rows(int32_t window, int32_t list) {
        const ControlInstance* c = Ui().FindControl(window, list, 0);
        return c != nullptr ? c->rows.size() : 999;
    }
    std::string Text(int32_t window, int32_t control, int32_t instance = 0) {
        const ControlInstance* c = Ui().FindControl(window, control, instance);
        return c != nullptr ? c->buffer : std::string("(none)");
    }
    int32_t State(int32_t window, int32_t control) {
        return Ui().GetControlState(window, control, 0);
    }
    // The callback the window was opened with.
    static WindowCallback Handler(int32_t window) {
        InterfaceWindow* w = GetInterfaceSystem()->FindWindow(window);
        return w != nullptr ? w->callback : nullptr;
    }
    void Click(int32_t window, int32_t control) {
        WindowCallback handler = Handler(window);
        ASSERT_NE(handler, nullptr) << window;
        Send(handler, ev::Click, control);
    }
};

TEST_F(EditorEventWindows, TheFileWindowAddsAndDeletesAndThePageFollows) {
    // No events: empty list, nothing to edit.
    EXPECT_EQ(Rows(ew::Page, ew::EventList), 0u);
    EXPECT_EQ(State(ew::Page, ew::EditEvent), state::Disabled);

    Click(ew::Page, ew::OpenFiles);
    ASSERT_TRUE(Ui().IsWindowOpen(ew::Files));
    EXPECT_EQ(Rows(ew::Files, ew::FileList), 2u);
    EXPECT_EQ(Rows(ew::Files, ew::EventList), 0u);
    // Nothing chosen: add and delete do nothing.
    Click(ew::Files, ew::AddButton);
    Click(ew::Files, ew::DeleteButton);
    EXPECT_EQ(GetEventTable().count, 1);

    Ui().SetControlValue(ew::Files, ew::FileList, 0, 1);
    Click(ew::Files, ew::AddButton);
    Send(Handler(ew::Files), ev::ListActivate, ew::FileList);  // a double click adds too
    Ui().SetControlValue(ew::Files, ew::FileList, 0, 0);
    Click(ew::Files, ew::AddButton);
    EXPECT_EQ(GetEventTable().count, 4);
    EXPECT_EQ(Rows(ew::Files, ew::EventList), 3u);

    // Deleting the second event: the third moves up.
    Ui().SetControlValue(ew::Files, ew::EventList, 0, 1);
    Click(ew::Files, ew::DeleteButton);
    EXPECT_EQ(GetEventTable().count, 3);
    EXPECT_EQ(Rows(ew::Files, ew::EventList), 2u);
    EXPECT_EQ(GetEventTable().events[2].I32(event_field::Marker),
              static_cast<int32_t>(tess::bytes::FourCC("ONEA")));

    Click(ew::Files, ew::CloseFiles);
    EXPECT_FALSE(Ui().IsWindowOpen(ew::Files));
    EXPECT_EQ(Rows(ew::Page, ew::EventList), 2u);
    EXPECT_EQ(Ui().GetControlValue(ew::Page, ew::EventList, 0), 0);
    EXPECT_EQ(State(ew::Page, ew::EditEvent), state::Normal);
    // A positioned event shows its cell, and the time entry is off.
    EXPECT_EQ(Text(ew::Page, ew::CellLabel, 1), "0, 0");
    EXPECT_EQ(Ui().GetControlState(ew::Page, ew::TimeEntry, 0), state::Disabled);
}

TEST_F(EditorEventWindows, TheHubOpensTheConditionAndOnlyTheActionsTheEventBrought) {
    Click(ew::Page, ew::OpenFiles);
    Ui().SetControlValue(ew::Files, ew::FileList, 0, 1);  // TWOB: actions in slots 0 and 2
    Click(ew::Files, ew::AddButton);
    Click(ew::Files, ew::CloseFiles);
    Click(ew::Page, ew::EditEvent);
    ASSERT_TRUE(Ui().IsWindowOpen(ew::Hub));
    EXPECT_EQ(GetEditorState().mapOpen, 0);
    const int32_t expected[] = {state::Normal, state::Disabled, state::Normal, state::Disabled};
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(State(ew::Hub, ew::FirstSlotButton + slot), expected[slot]) << slot;
    // The slot and close buttons share their definitions with the pile dialog, whose captions
    // they carry: the hub shows its own.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(Text(ew::Hub, ew::FirstSlotButton + slot),
                  Ui().GetInterfaceText(ew::SlotCaptionGroup, slot))
            << slot;
    EXPECT_EQ(Text(ew::Hub, ew::Close),
              Ui().GetInterfaceText(ew::ButtonCaptionGroup, ew::HubCloseCaption));
    ScenarioEvent& e = GetEventTable().events[1];

    // The condition: the kind button cycles on, the flag button toggles the cursor's bit.
    Click(ew::Hub, ew::ConditionButton);
    ASSERT_TRUE(Ui().IsWindowOpen(ew::Condition));
    EXPECT_EQ(Text(ew::Condition, ew::KindButton), Ui().GetInterfaceText(112, 4));
    Click(ew::Condition, ew::KindButton);
    EXPECT_EQ(e.U16(event_field::ConditionKind), 5);
    EXPECT_EQ(Text(ew::Condition, ew::KindButton), Ui().GetInterfaceText(112, 5));
    for (int i = 0; i < 15; ++i) Click(ew::Condition, ew::FlagCursor);
    EXPECT_EQ(Text(ew::Condition, ew::FlagCursor), "15");
    Click(ew::Condition, ew::FlagToggle);
    EXPECT_EQ(e.U16(event_field::FlagMask), 0x8000);
    EXPECT_EQ(Text(ew::Condition, ew::FlagToggle), Ui().GetInterfaceText(204, 0));
    Click(ew::Condition, ew::FlagToggle);
    EXPECT_EQ(e.U16(event_field::FlagMask), 0);
    Click(ew::Condition, ew::Subject);
    EXPECT_EQ(e.I16(event_field::Player), 2);
    Click(ew::Condition, ew::Close);
    EXPECT_FALSE(Ui().IsWindowOpen(ew::Condition));

    // An action the event did not bring does not open; one it brought does.
    Click(ew::Hub, ew::FirstSlotButton + 1);
    EXPECT_FALSE(Ui().IsWindowOpen(ew::Action));
    Click(ew::Hub, ew::FirstSlotButton + 2);
    ASSERT_TRUE(Ui().IsWindowOpen(ew::Action));
    EXPECT_EQ(GetEditorState().actionWindowOpen, 1);
    EXPECT_EQ(Text(ew::Action, ew::NameLabel), Ui().GetInterfaceText(116, 3));
    Click(ew::Action, ew::Subject);  // subject kind 0 (everyone) to player 1
    EXPECT_EQ(e.I16(ScenarioEvent::Slot(2, action_field::Mode)), 3);
    EXPECT_EQ(Text(ew::Action, ew::Subject), Ui().GetInterfaceText(109, 0));
    Click(ew::Action, ew::Close);
    EXPECT_FALSE(Ui().IsWindowOpen(ew::Action));
    EXPECT_EQ(GetEditorState().actionWindowOpen, 0);

    Click(ew::Hub, ew::Close);
    EXPECT_FALSE(Ui().IsWindowOpen(ew::Hub));
    EXPECT_EQ(GetEditorState().mapOpen, 1);
}

}  // namespace
