// The passes of the scenario events: timer events on event time, the areas, command buttons,
// the victory setting's check, speech sources and the saved state.

#include <gtest/gtest.h>

#include <algorithm>

#include "../../world/memory_stream.h"
#include "fake_event_world.h"

namespace {

// Moves the fake clock and calls EventsTick to see what the passes do over event time, and also
// tests the work done at Start, such as marking areas and finding speech files. Records must be in
// the table before Start, and the clock only moves through RunTo. Event time, flags and due times
// are global state shared by the passes, the command button hook and the saved chunk. Most timer
// tests put kind 11 in record 0, the place of the victory setting, and under it the battle runs
// on.
class EventPasses : public ::testing::Test, protected EventsTestBase {
protected:
    // Runs passes until event time reaches `seconds` (three ticks a pass).
    void RunTo(int seconds) {
        // The clock jumps straight to the target. A test that needs to see every second has to
        // call this for every second.
        world.clock = static_cast<uint32_t>(seconds) * 1000;
        for (int i = 0; i < 3; ++i) EventsTick();
    }
    ScenarioEvent& AddTimer(int index, int time, int limit) {
        ScenarioEvent& e = AddEvent(index, 0);
        // AddEvent makes records that wait for a condition; clearing the mark turns this one into
        // a plain timer. A limit of 0 lets it fire without end.
        e.bytes[event_field::WaitsForCondition] = 0;
        e.SetI16(event_field::Time, static_cast<int16_t>(time));
        e.SetI16(event_field::FireLimit, static_cast<int16_t>(limit));
        return e;
    }
};

TEST_F(EventPasses, ATimerRepeatsAtItsIntervalWithoutLimit) {
    AddEvent(0, 11);
    AddTimer(1, 60, 0);
    Start();
    std::vector<int> firedAt;
    for (int t = 0; t <= 250; ++t) {
        const int before = Fired(1);
        RunTo(t);
        if (Fired(1) != before) firedAt.push_back(t);
    }
    // The first firing comes at the set time, and later ones an interval plus one second after the
    // last: 60 + 60 + 1 = 121, then 182 and 243.
    EXPECT_EQ(firedAt, (std::vector<int>{60, 121, 182, 243}));
    EXPECT_FALSE(Done(1));
}

TEST_F(EventPasses, ATimerWithLimitOneIsDoneAfterItsFirstFiring) {
    AddEvent(0, 11);
    AddTimer(1, 5, 1);
    Start();
    RunTo(5);
    RunTo(100);
    EXPECT_EQ(Fired(1), 1);
    EXPECT_TRUE(Done(1));
}

TEST_F(EventPasses, ASparseTableIsWalkedToItsHighestRecord) {
    AddEvent(0, 11);
    AddTimer(5, 1, 1);
    // The count is the highest used index plus one, not the number of used records, so the empty
    // places 1 to 4 are walked over.
    ASSERT_EQ(GetEventTable().count, 6);
    Start();
    RunTo(1);
    EXPECT_EQ(Fired(5), 1);
}

TEST_F(EventPasses, EventTimeBeyondTheFieldNeverWraps) {
    AddEvent(0, 11);
    AddTimer(1, 32700, 0);
    Start();
    RunTo(32700);
    ASSERT_EQ(Fired(1), 1);  // next due 32700 + 32700 + 1, beyond 16 bits
    EXPECT_EQ(GetEventTable().events[1].I16(event_field::Time), EventTimeFieldMax);
    // 40000 is past the largest time the field can show but short of the true due time 65401, so a
    // firing here would mean the capped field was used.
    RunTo(40000);
    EXPECT_EQ(Fired(1), 1);
    RunTo(65401);
    EXPECT_EQ(Fired(1), 2);
}

TEST_F(EventPasses, OnlyTheHostRunsPassesAndACutSceneHoldsThem) {
    AddEvent(0, 11);
    AddTimer(1, 1, 1);
    Start();
    world.host = false;
    RunTo(2);
    // Event time goes on where the passes do not run, so a machine that is not the host keeps the
    // same time.
    EXPECT_EQ(GetEventsState().state.elapsedSeconds, 2);
    world.host = true;
    world.cutScene = true;
    RunTo(3);
    EXPECT_EQ(Fired(1), 0);
    world.cutScene = false;
    // The timer was due at 1 and was only held back. It fires in the first pass after the cut
    // scene.
    RunTo(4);
    EXPECT_EQ(Fired(1), 1);
}

TEST_F(EventPasses, AreasAreMarkedInsideTheMap) {
    ScenarioEvent& corner = AddEvent(1, 1);
    corner.SetI16(event_field::AreaSize, 5);
    corner.SetI32(event_field::AreaX, 0);
    corner.SetI32(event_field::AreaY, 0);
    Start();
    // A size of 5 at the corner still gives 25 marks, each within 0 to 4, so the area is not cut
    // off at the map's edge.
    ASSERT_EQ(world.marked.size(), 25u);
    for (auto [x, y] : world.marked) {
        EXPECT_TRUE(x >= 0 && x <= 4 && y >= 0 && y <= 4) << x << "," << y;
    }
    // Marks pile up across calls of Start, so the first area's have to go before the second is
    // compared.
    world.marked.clear();
    corner.SetI32(event_field::AreaX, 63);
    corner.SetI32(event_field::AreaY, 10);
    corner.SetI16(event_field::AreaSize, 1);
    Start();
    EXPECT_EQ(world.marked, (std::vector<std::pair<int, int>>{{63, 10}}));
}

TEST_F(EventPasses, OnlyTheFirstOpenCommandButtonEventIsCompared) {
    AddEvent(0, 11);
    ScenarioEvent& gated = AddEvent(1, 32, 0, 77);
    // Flag 0 is never set, so this event is passed over and the one for 88 becomes the first open
    // one. Button 99 is then compared with 88 and fires nothing, although event 3 would match.
    gated.SetI16(event_field::FlagMask, 1);
    AddEvent(2, 32, 0, 88);
    AddEvent(3, 32, 0, 99);
    Start();
    EventsOnCommandButton(99);
    EXPECT_EQ(Fired(3), 0);
    EventsOnCommandButton(88);
    EXPECT_EQ(Fired(2), 1);
    EXPECT_EQ(Fired(1), 0);
}

TEST_F(EventPasses, TheVictorySettingIsCheckedFirstAndPostsTheLocalOutcome) {
    AddEvent(0, 10);
    // This timer is due at once. It must still not fire, because the defeat is found earlier in
    // the same pass.
    AddTimer(1, 0, 1);
    world.defaultVictory = true;
    world.counts[0] = false;
    world.present[1] = false;
    Start();
    RunTo(1);
    ASSERT_EQ(world.CountPosted(NetCodeBattleOutcome), 1);
    EXPECT_EQ(world.posted[0].payload, (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(Fired(1), 0);
}

TEST_F(EventPasses, SpeechSourcesAndNamesThatMayNotBecomePaths) {
    auto speech = [&](int index, const char* text) -> ScenarioEvent& {
        ScenarioEvent& e = AddEvent(index, 29);
        e.bytes[ScenarioEvent::Slot(0, 0)] = 1;
        e.SetU16(ScenarioEvent::Slot(0, 6), 7);
        // The text field is filled with letters first, so that a name read beyond its own
        // terminating zero would come out wrong.
        std::fill_n(e.bytes.begin() + ScenarioEvent::Slot(0, 16), 260, 'a');
        std::copy(text, text + strlen(text) + 1, e.bytes.begin() + ScenarioEvent::Slot(0, 16));
        return e;
    };
    ScenarioEvent& fx = speech(1, "Horn");
    ScenarioEvent& game = speech(2, "Welcome");
    ScenarioEvent& loose = speech(3, "DATA\\Note");
    ScenarioEvent& escape = speech(4, "..\\x");
    ScenarioEvent& missing = speech(5, "Nowhere");
    ScenarioEvent& unterminated = speech(6, "");
    // Overwrites the zero as well. With no end inside its 260 bytes, the name is refused and the
    // slot is dropped.
    std::fill_n(unterminated.bytes.begin() + ScenarioEvent::Slot(0, 16), 260, 'b');
    world.archiveEntries = {"SoundFX.rsq|Horn.wav", "English\\GameSpeech.rsq|Welcome.wav"};
    // The path with the two dots does exist in the fake, so its slot can only be dropped because
    // of the name itself.
    world.files = {"Data\\Note.wav", "Data\\..\\x.wav"};
    Start();
    auto source = [](const ScenarioEvent& e) { return e.I16(ScenarioEvent::Slot(0, 10)); };
    EXPECT_EQ(source(fx), 0);
    EXPECT_EQ(source(game), 1);
    EXPECT_EQ(source(loose), 3);
    EXPECT_TRUE(loose.SlotUsed(0));
    EXPECT_FALSE(escape.SlotUsed(0));
    EXPECT_FALSE(missing.SlotUsed(0));
    EXPECT_FALSE(unterminated.SlotUsed(0));
}

TEST_F(EventPasses, TheStateChunkRoundTripsAndAnInactiveStateStaysInactive) {
    AddEvent(0, 11);
    AddTimer(1, 1, 1);
    Start();
    SetEventFlag(3, 1);
    SetEventFlag(15, 1);
    RunTo(40000);  // fires; elapsed beyond 16 bits is stored saturated
    DeactivateEvents();
    MemoryStream stream;
    ASSERT_TRUE(WriteEventStateChunk(stream));
    ASSERT_EQ(stream.bytes.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(stream.bytes.begin(), stream.bytes.begin() + 8),
              (std::vector<uint8_t>{'S', 'E', 'V', 'C', 16, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(stream.bytes.begin() + 8, stream.bytes.end()),
              (std::vector<uint8_t>{0, 0, 0xFF, 0x7F, 2, 0, 0x08, 0x80}));

    FreeScenarioEvents();
    AddTimer(2, 1, 1);
    // Skips the four-byte tag and the four-byte size; the reader starts at the body. The size of
    // 16 in the header counts those eight bytes too.
    stream.readOffset = 8;
    ASSERT_TRUE(ReadEventStateChunk(stream));
    EXPECT_TRUE(EventsExist());
    EXPECT_FALSE(EventsActive());
    EXPECT_EQ(GetEventsState().state.flags, 0x8008);
    // The loaded state exists but is inactive, so the timer that was due at 1 stays silent however
    // late the clock is.
    RunTo(40010);
    EXPECT_EQ(Fired(2), 0);
    EXPECT_FALSE(ReadEventStateChunk(stream));  // nothing left
}

TEST_F(EventPasses, FlagsSetOneClearAndWhole) {
    Start();
    SetEventFlag(4, 1);
    SetEventFlag(16, 1);
    SetEventFlag(-2, 1);
    // Flag 4 is bit 0x10. Indices 16 and -2 name no flag and leave the word alone.
    EXPECT_EQ(GetEventsState().state.flags, 0x10);
    SetEventFlag(-1, 1);
    // Index -1 writes the whole word, which drops flag 4 and leaves just the value 1.
    EXPECT_EQ(GetEventsState().state.flags, 1);
    SetEventFlag(0, 0);
    EXPECT_EQ(GetEventsState().state.flags, 0);
}

}  // namespace
