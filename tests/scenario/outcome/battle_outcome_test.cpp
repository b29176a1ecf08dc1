// The local player's outcome: the box after the outcome sound, and the battle end a few ticks
// after it was scheduled.

#include "scenario/outcome/battle_outcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "program/main_loop.h"
#include "records/program_status.h"
#include "scenario/battle/battle_screen_steps.h"
#include "scenario/events/event_state.h"

// The battle screen's answers to the rooms below it, as the game installs them at start-up.
void InstallBattleScreenSteps();

namespace {

// Drives the outcome code through fake hooks and a clock moved by hand, so a test needs no sound,
// dialog or real waiting. The hooks write each request into the Recorded of the running test, and
// the tests compare its lists after each step. PlayVictory and PlayDefeat lead to a box, either at
// once or after ForwardSoundDone reports the right channel. BattleEndCountdown stands for one tick
// and leads to a recorded battle end.
struct Recorded {
    bool soundOn = true;
    int32_t channel = 5;
    uint32_t clock = 5000;
    std::vector<std::string> played;
    std::vector<std::string> boxes;
    std::vector<int> ended;
};
// Lambdas at namespace scope can't capture, so the hooks reach the fixture's record through this
// pointer. It is valid only between the fixture's constructor and destructor.
Recorded* rec = nullptr;

const OutcomeHooks TestHooks{
    [] { return rec->soundOn; },
    [](const std::string& name) {
        rec->played.push_back(name);
        return rec->channel;
    },
    [](const char* frame, int announcement) {
        rec->boxes.push_back(std::string(frame) + "/" + std::to_string(announcement));
    },
    [](int32_t result, uint8_t, uint8_t) { rec->ended.push_back(result); },
    [] { return rec->clock; },
};

class BattleOutcome : public ::testing::Test {
protected:
    Recorded r;
    BattleOutcome() {
        // Set before the hooks are installed, since each of them dereferences it without a check.
        rec = &r;
        GetOutcomeState() = OutcomeState{};
        SetOutcomeHooks(&TestHooks);
        InitEvents();
        ActivateEvents();
    }
    ~BattleOutcome() override {
        // The hooks are taken out before rec is cleared, so that no late call goes through a null
        // pointer.
        SetSoundDoneHook(nullptr);
        SetOutcomeHooks(nullptr);
        FreeScenarioEvents();
        rec = nullptr;
    }
};

TEST_F(BattleOutcome, WithSoundOffTheBoxOpensAtOnce) {
    r.soundOn = false;
    PlayDefeat();
    EXPECT_EQ(r.boxes, (std::vector<std::string>{"EZDD/13"}));
    EXPECT_TRUE(r.played.empty());
    EXPECT_EQ(GetEventsState().localOutcomeDecided, 1);
}

TEST_F(BattleOutcome, TheBoxWaitsForTheOutcomeSoundsOwnChannel) {
    PlayVictory();
    EXPECT_EQ(r.played, (std::vector<std::string>{"Victory.wav"}));
    EXPECT_FALSE(EventsActive());
    ForwardSoundDone(3);  // another sound ends
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(IsBattleOutcomeShown(), 0);
    ForwardSoundDone(5);
    EXPECT_EQ(r.boxes, (std::vector<std::string>{"EZDV/12"}));
    EXPECT_EQ(IsBattleOutcomeShown(), 1) << "load, save, pause and leave now do nothing";
    ForwardSoundDone(5);  // the hook is gone
    EXPECT_EQ(r.boxes.size(), 1u);
    InitEvents();
    EXPECT_EQ(IsBattleOutcomeShown(), 0) << "a new battle's events";
}

// A rubber band being drawn when the box opens is dropped: the box takes the pointer, and the
// button's release would otherwise select whatever the band covers behind it.
TEST_F(BattleOutcome, TheBoxCancelsADragSelection) {
    InstallBattleScreenSteps();
    BattleScreenState& screen = GetBattleScreenState();
    // Both flags are set to look like a band in mid-drag; the box has to clear both.
    screen.dragArmed = screen.dragMoved = 1;
    PlayVictory();
    EXPECT_EQ(screen.dragMoved, 1) << "the band stays while the outcome sound plays";
    ForwardSoundDone(5);
    EXPECT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(screen.dragArmed, 0);
    EXPECT_EQ(screen.dragMoved, 0);
    // These steps and the outcome screen are global and the fixture does not reset them, so the
    // test empties them itself.
    GetBattleScreenSteps() = BattleScreenSteps{};
    GetOutcomeScreen() = OutcomeScreen{};
}

TEST_F(BattleOutcome, ASoundThatDoesNotStartDoesNotDelayTheBox) {
    r.channel = -1;
    PlayVictory();
    EXPECT_EQ(r.boxes, (std::vector<std::string>{"EZDV/12"}));
}

TEST_F(BattleOutcome, ASecondOutcomeWithinASecondIsIgnored) {
    r.soundOn = false;
    PlayVictory();
    // The clock goes from 5000 to 5999, still inside the second; one more makes 6000, a full 1000
    // after the first outcome, and the defeat is accepted.
    r.clock += 999;
    PlayDefeat();
    EXPECT_EQ(r.boxes.size(), 1u);
    r.clock += 1;
    PlayDefeat();
    EXPECT_EQ(r.boxes.size(), 2u);
}

TEST_F(BattleOutcome, TheEleventhTickEndsTheBattle) {
    ScheduleBattleEnd(1);
    for (int i = 0; i < 10; ++i) BattleEndCountdown();
    EXPECT_TRUE(r.ended.empty());
    BattleEndCountdown();
    EXPECT_EQ(r.ended, (std::vector<int>{1}));
    // A further tick must not end the battle twice: the countdown stops once it has fired.
    BattleEndCountdown();
    EXPECT_EQ(r.ended.size(), 1u);
}

TEST_F(BattleOutcome, AnEndAskedForByADialogComesWithTheNextTick) {
    EndScenario();
    EXPECT_TRUE(r.ended.empty());
    EXPECT_FALSE(EventsActive());
    BattleEndCountdown();
    EndScenarioWithResult(0, 0);
    BattleEndCountdown();
    // The order shows which call gave which result: EndScenario ends with 0,
    // EndScenarioWithResult(0, 0) with 1.
    EXPECT_EQ(r.ended, (std::vector<int>{0, 1}));
}

}  // namespace
