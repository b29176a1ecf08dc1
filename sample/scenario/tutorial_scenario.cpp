#include "sample/scenario/tutorial_scenario.h"

#include <algorithm>
#include <string>

#include "platform/bytes/bytes.h"
#include "sample/scenario/sample_scenarios.h"

namespace samplescenario {

namespace {

// Condition kinds of the events the pages use.
constexpr uint16_t ConditionTimer = 0, ConditionAreaEntry = 1, ConditionBuildings = 3,
                   ConditionUnits = 4, ConditionKillsOfSide = 6, ConditionSelection = 24,
                   ConditionBuildingsTaken = 27;
// Action kinds: a page, a page that reports its closing (the event flag it names is raised
// then), and raising an event flag.
constexpr uint16_t ActionPage = 21, ActionPageWithReply = 22, ActionSetFlag = 2;
constexpr int16_t PlayerSide = 0;
constexpr int32_t OrcSide = 1;

void PutText(ScenarioEvent& e, size_t at, size_t size, const std::string& text) {
    std::fill_n(e.bytes.begin() + static_cast<std::ptrdiff_t>(at), size, uint8_t{0});
    std::copy_n(text.begin(), std::min(text.size(), size - 1),
                e.bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

void PutAction(ScenarioEvent& e, int slot, uint16_t kind, int16_t paramA, const char* text) {
    e.bytes[ScenarioEvent::Slot(slot, action_field::Used)] = 1;
    e.SetI16(ScenarioEvent::Slot(slot, action_field::Mode), 1);
    e.SetI16(ScenarioEvent::Slot(slot, action_field::Side), PlayerSide);
    e.SetU16(ScenarioEvent::Slot(slot, action_field::Kind), kind);
    e.SetI16(ScenarioEvent::Slot(slot, action_field::ParamA), paramA);
    PutText(e, ScenarioEvent::Slot(slot, action_field::Text), action_field::TextSize,
            text != nullptr ? text : "");
}

// The condition that brings a page: a timer due at once for the first page and the pages that
// follow a closed one, otherwise what the player has to have done.
void PutCondition(ScenarioEvent& e, TutorialStep step) {
    using tess::bytes::FourCC;
    uint16_t kind = ConditionTimer;
    int16_t amount = 0;
    int32_t code = -1;
    switch (step) {
        case TutorialStep::Start:
        case TutorialStep::PageClosed:
            break;
        case TutorialStep::OneSelected:
            kind = ConditionSelection;
            amount = 1;
            break;
        case TutorialStep::AtFountain:
            kind = ConditionAreaEntry;
            e.SetI16(event_field::AreaSize, TutorialFountainArea);
            e.SetI32(event_field::AreaX, TutorialFountainX);
            e.SetI32(event_field::AreaY, TutorialFountainY);
            break;
        case TutorialStep::BarracksUp:
            kind = ConditionBuildings;
            amount = 1;
            code = static_cast<int32_t>(FourCC("BBHX"));
            break;
        case TutorialStep::ArcherReady:
            kind = ConditionUnits;
            amount = 1;
            code = static_cast<int32_t>(FourCC("AHAX"));
            break;
        case TutorialStep::FirstOrcDown:
            kind = ConditionKillsOfSide;
            amount = 1;
            code = OrcSide;
            break;
        case TutorialStep::MineTaken:
            kind = ConditionBuildingsTaken;
            amount = 1;
            break;
    }
    e.SetU16(event_field::ConditionKind, kind);
    e.SetI16(event_field::Amount, amount);
    e.SetI32(event_field::Code, code);
    e.bytes[event_field::WaitsForCondition] = kind == ConditionTimer ? 0 : 1;
}

// A deed the world keeps once it is done: a place reached, a building raised, a unit trained, a
// foe felled. Such a deed is noted by an event of its own, armed from the start, whenever it
// happens; its page then comes in its turn, even when the player did it before the pages asked.
bool IsDeed(TutorialStep step) {
    return step == TutorialStep::AtFountain || step == TutorialStep::BarracksUp ||
           step == TutorialStep::ArcherReady || step == TutorialStep::FirstOrcDown ||
           step == TutorialStep::MineTaken;
}

// Flags 1 to n - 1 of n pages say that the page before page n has done its part; the deeds'
// flags follow, up to the last of the event table's 16 flags.
constexpr int FirstDeedFlag = static_cast<int>(std::size(TutorialPages));
static_assert(FirstDeedFlag + 5 <= 16, "the pages and deeds need more flags than there are");
int DeedFlag(int index) {
    int flag = FirstDeedFlag;
    for (int i = 0; i < index; ++i)
        if (IsDeed(TutorialPages[i].after)) ++flag;
    return flag;
}

ScenarioEvent NewSideEvent(const std::string& name) {
    ScenarioEvent e;
    InitNewEvent(e);
    e.SetI16(event_field::Player, PlayerSide);
    PutText(e, event_field::Name, 21, name);
    e.SetI16(event_field::Time, 0);
    e.SetI16(event_field::FireLimit, 2);
    return e;
}

// Page `index` for side 0. Flag n is raised when page n - 1 has done its part: closed by the
// player when page n waits for that, else as soon as page n - 1 is shown. A page that follows a
// deed is looked at on every pass of the events until its two flags stand. A page comes once.
ScenarioEvent PageEvent(int index) {
    const int count = static_cast<int>(std::size(TutorialPages));
    const TutorialPage& page = TutorialPages[index];
    ScenarioEvent e = NewSideEvent(page.name);
    const bool deed = IsDeed(page.after);
    PutCondition(e, deed ? TutorialStep::PageClosed : page.after);
    int mask = index > 0 ? 1 << index : 0;
    if (deed) mask |= 1 << DeedFlag(index);
    e.SetU16(event_field::FlagMask, static_cast<uint16_t>(mask));
    const int16_t nextFlag = static_cast<int16_t>(index + 1);
    const bool nextWaitsForClose =
        index + 1 < count && TutorialPages[index + 1].after == TutorialStep::PageClosed;
    PutAction(e, 0, nextWaitsForClose ? ActionPageWithReply : ActionPage,
              nextWaitsForClose ? nextFlag : int16_t{0}, page.name);
    if (!nextWaitsForClose && index + 1 < count) PutAction(e, 1, ActionSetFlag, nextFlag, nullptr);
    return e;
}

// The event that notes the deed page `index` follows: it fires once, when the deed is done.
ScenarioEvent DeedEvent(int index) {
    ScenarioEvent e = NewSideEvent(std::string(TutorialPages[index].name).substr(8) + "Deed");
    PutCondition(e, TutorialPages[index].after);
    PutAction(e, 0, ActionSetFlag, static_cast<int16_t>(DeedFlag(index)), nullptr);
    return e;
}

}  // namespace

std::vector<ScenarioEvent> TutorialEvents() {
    std::vector<ScenarioEvent> events(1);
    InitNewEvent(events[0]);
    const int count = static_cast<int>(std::size(TutorialPages));
    for (int i = 0; i < count; ++i) events.push_back(PageEvent(i));
    for (int i = 0; i < count; ++i)
        if (IsDeed(TutorialPages[i].after)) events.push_back(DeedEvent(i));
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
