// The sample tutorial's pages run through the scenario events: each page comes once, in order,
// and only when the player has done what the page before asked.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fake_event_world.h"
#include "messages/dispatch/net_message.h"
#include "sample/scenario/tutorial_scenario.h"
#include "scenario/events/event_messages.h"

namespace {

using tess::bytes::FourCC;
using tess::bytes::LoadU32;
namespace ss = samplescenario;

constexpr int BarracksType = 12, ArcherType = 5;

class TutorialEvents : public ::testing::Test, protected EventsTestBase {
protected:
    void SetUp() override {
        world.mode = 3;
        world.buildingTypes[FourCC("BBHX")] = BarracksType;
        world.armyTypes[FourCC("AHAX")] = ArcherType;
        EventTable& t = GetEventTable();
        const std::vector<ScenarioEvent> events = ss::TutorialEvents();
        for (size_t i = 0; i < events.size(); ++i) t.events[i] = events[i];
        t.count = CountEvents(t);
        Start();
    }
    // One pass of the events, a second later.
    void Pass() {
        world.clock += 1000;
        for (int i = 0; i < 3; ++i) EventsTick();
    }
    // The pages shown so far, by name.
    std::vector<std::string> Pages() const {
        std::vector<std::string> names;
        for (const PostedMessage& m : world.posted) {
            if (m.code != 459 || m.payload.size() < 45) continue;
            const uint8_t* text = m.payload.data() + 13;
            names.emplace_back(text, std::find(text, text + 30, uint8_t{0}));
        }
        return names;
    }
    std::vector<std::string> FirstPages(size_t n) const {
        std::vector<std::string> names;
        for (size_t i = 0; i < n; ++i) names.emplace_back(ss::TutorialPages[i].name);
        return names;
    }
    // The player closes the latest page; a page that asked for it reports its closing (460).
    void ClosePage() {
        for (auto it = world.posted.rbegin(); it != world.posted.rend(); ++it) {
            if (it->code != 459) continue;
            if (it->payload[0] == 0) return;
            // The page reached this machine's own handler when it was posted: it opened the
            // question its closing answers.
            HandleShowEventDialog(NetMessageHeader{}, it->payload.data(), it->payload.size());
            uint8_t closed[8];
            tess::bytes::StoreU32(closed, LoadU32(it->payload.data() + 5));
            tess::bytes::StoreU32(closed + 4, LoadU32(it->payload.data() + 1));
            HandleEventDialogFlag(NetMessageHeader{}, closed, sizeof closed);
            return;
        }
    }
    // The statistics' callers test every event after a count changed.
    void Recount() {
        for (int e = 1; e < GetEventTable().count; ++e) CheckEventConditions(0, e, nullptr);
    }
    // Side 0's keep (or hero) takes a mine: a building taken is counted.
    void TakeAMine() {
        GetSidesState().statistics.events[9][0] = 1;
        Recount();
    }
    // A unit of side 0 steps into the area of the event that waits for it: the cell names that
    // event alone.
    void StepIntoArea() {
        world.sprite = {true, false, FourCC("AHSX"), ""};
        for (int e = 1; e < GetEventTable().count; ++e) {
            if (GetEventTable().events[static_cast<size_t>(e)].U16(event_field::ConditionKind) == 1)
                CheckEventConditions(0, e, reinterpret_cast<MapSprite*>(&world));
        }
    }
};

TEST_F(TutorialEvents, EachPageComesOnceWhenThePlayerDidWhatThePageBeforeAsked) {
    Pass();
    EXPECT_EQ(Pages(), FirstPages(1));
    Pass();
    EXPECT_EQ(Pages(), FirstPages(1)) << "the welcome waits until it is closed";
    ClosePage();
    Pass();
    EXPECT_EQ(Pages(), FirstPages(2));

    // Choosing a unit while the page asks to look around brings nothing; closing it does.
    world.selection = {0, FourCC("AHSX"), 1, false};
    Pass();
    EXPECT_EQ(Pages(), FirstPages(2));
    world.selection = {};
    ClosePage();
    Pass();
    EXPECT_EQ(Pages(), FirstPages(3));
    Pass();
    EXPECT_EQ(Pages(), FirstPages(3)) << "nothing chosen yet";
    world.selection = {0, FourCC("AHSX"), 2, false};
    Pass();
    EXPECT_EQ(Pages(), FirstPages(3)) << "two units chosen";

    // From here each page waits for a deed, and a deed counts while its page is still open; the
    // page comes on the next pass of the events.
    struct Step {
        const char* deed;
        std::function<void()> doIt;
    };
    const Step steps[] = {
        {"one unit chosen",
         [&] {
             world.selection = {0, FourCC("AHSX"), 1, false};
             Pass();
         }},
        {"a unit at the fountain", [&] { StepIntoArea(); }},
        {"the barracks stands",
         [&] {
             GetSidesState().statistics.buildings[0].standingByType[BarracksType] = 1;
             Recount();
         }},
        {"an archer trained",
         [&] {
             GetSidesState().statistics.units[0].aliveByType[ArcherType] = 1;
             Recount();
         }},
        {"the first orc killed",
         [&] {
             GetSidesState().statistics.units[0].killMatrix[1][0] = 1;
             Recount();
         }},
        {"the page after it closed", [&] { ClosePage(); }},
        {"a mine taken", [&] { TakeAMine(); }},
    };
    size_t shown = 3;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.deed);
        step.doIt();
        Pass();
        ++shown;
        EXPECT_EQ(Pages(), FirstPages(shown));
        // Done again, or the passes going on, bring no page twice.
        step.doIt();
        Pass();
        EXPECT_EQ(Pages(), FirstPages(shown));
    }
    EXPECT_EQ(shown, std::size(ss::TutorialPages));
    // The area the unit steps into is the fountain's.
    EXPECT_NE(std::find(world.marked.begin(), world.marked.end(),
                        std::make_pair(ss::TutorialFountainX, ss::TutorialFountainY)),
              world.marked.end());
}

// The world is what counts, not the moment a deed was seen: a player who raises the barracks
// and trains the archer before walking to the fountain still gets the build, train and attack
// pages, in order, once he arrives; and an orc felled before the attack page came still brings
// the last page, as a mine taken early brings the page after the one that shows it. Before, each
// deed was looked at only while it happened, so a deed done ahead of its page was lost and the
// tutorial stalled at "train an archer" with the archer standing.
TEST_F(TutorialEvents, ADeedDoneAheadOfItsPageStillBringsItInTurn) {
    Pass();
    ClosePage();
    Pass();
    ClosePage();
    Pass();
    world.selection = {0, FourCC("AHSX"), 1, false};
    Pass();
    ASSERT_EQ(Pages(), FirstPages(4));

    // Ahead of the walk: the barracks stands, the archer is trained and kills an orc, and the
    // keep takes a mine.
    GetSidesState().statistics.buildings[0].standingByType[BarracksType] = 1;
    Recount();
    GetSidesState().statistics.units[0].aliveByType[ArcherType] = 1;
    Recount();
    GetSidesState().statistics.units[0].killMatrix[1][0] = 1;
    Recount();
    TakeAMine();
    Pass();
    EXPECT_EQ(Pages(), FirstPages(4)) << "the pages keep their order";

    StepIntoArea();
    for (int i = 0; i < 6; ++i) Pass();
    const size_t count = std::size(ss::TutorialPages);
    EXPECT_EQ(Pages(), FirstPages(count - 2)) << "the page that shows the mine waits its turn";
    ClosePage();
    for (int i = 0; i < 3; ++i) Pass();
    EXPECT_EQ(Pages(), FirstPages(count));
}

}  // namespace
