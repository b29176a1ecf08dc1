#include "sample/scenario/tutorial_scenario.h"

#include <algorithm>
#include <string>

#include "sample/scenario/sample_scenarios.h"

namespace samplescenario {

namespace {

// The page action that reports its closing: the event flag it names is raised then.
constexpr uint16_t ActionPageWithReply = 22;

void PutText(ScenarioEvent& e, size_t at, size_t size, const std::string& text) {
    std::fill_n(e.bytes.begin() + static_cast<std::ptrdiff_t>(at), size, uint8_t{0});
    std::copy_n(text.begin(), std::min(text.size(), size - 1),
                e.bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Page `index` for side 0: due at once, once `waitFlag` is up (none for the first page); closing
// it raises flag index + 1, which lets the next page come.
ScenarioEvent PageEvent(int index) {
    const TutorialPage& page = TutorialPages[index];
    ScenarioEvent e;
    InitNewEvent(e);
    e.SetI16(event_field::Player, 0);
    PutText(e, event_field::Name, 21, page.name);
    e.SetU16(event_field::ConditionKind, 0);
    e.SetI16(event_field::Time, 0);
    e.bytes[event_field::WaitsForCondition] = 0;
    if (index > 0) e.SetI16(event_field::FlagMask, static_cast<int16_t>(1 << index));
    const int slot = 0;
    e.bytes[ScenarioEvent::Slot(slot, action_field::Used)] = 1;
    e.SetI16(ScenarioEvent::Slot(slot, action_field::Mode), 1);
    e.SetI16(ScenarioEvent::Slot(slot, action_field::Side), 0);
    e.SetU16(ScenarioEvent::Slot(slot, action_field::Kind), ActionPageWithReply);
    e.SetI16(ScenarioEvent::Slot(slot, action_field::ParamA), static_cast<int16_t>(index + 1));
    PutText(e, ScenarioEvent::Slot(slot, action_field::Text), action_field::TextSize, page.name);
    return e;
}

}  // namespace

std::vector<ScenarioEvent> TutorialEvents() {
    std::vector<ScenarioEvent> events(1);
    InitNewEvent(events[0]);
    for (int i = 0; i < static_cast<int>(std::size(TutorialPages)); ++i)
        events.push_back(PageEvent(i));
    return events;
}

std::vector<uint8_t> TutorialScenarioFile() {
    SampleScenario tutorial;
    tutorial.name = "Tutorial";
    tutorial.title = "Tutorial";
    tutorial.description = "Learn how to lead a hero and an army.";
    tutorial.width = 64;
    tutorial.height = 64;
    tutorial.players = 2;
    tutorial.tutorial = true;
    return BuildScenarioFile(tutorial);
}

}  // namespace samplescenario
