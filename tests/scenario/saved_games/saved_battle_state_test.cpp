// What runs in a battle beside its objects comes back with a saved game, whichever way it is
// loaded (from the hero screens where no battle runs, or inside another battle): the countdown
// with its flag, the counter table, the scenario events with their areas on the new passability
// grid, the mana switch and the advanced options; from the hero screens also the screen width. A
// file written before these travelled with it loads without a countdown.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "frame/clock/game_clock.h"
#include "frame/settings/program_options.h"
#include "heroes/archive/hero_archive.h"
#include "map/displays/on_map_displays.h"
#include "map/map_state.h"
#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "records/options_record.h"
#include "records/player_sides.h"
#include "scenario/battle/battle_world.h"
#include "scenario/events/event_state.h"
#include "scenario/events/event_table.h"
#include "scenario/saved_games/game_state_block.h"
#include "scenario/saved_games/saved_games.h"
#include "terrain/paths/pass_grid.h"
#include "tests/heroes/hero_test_util.h"
#include "tests/scenario/battle_fixture.h"
#include "world/objects/object_registry.h"
#include "world/sprites/map_sprite.h"
#include "worldmessages/object_creation.h"

// Installed by the program's start-up: the countdown raises its flag through it.
void InstallBattleScenarioForMap();

namespace {

constexpr int AreaX = 20, AreaY = 22;  // the area event's centre cell, 3 x 3 cells
constexpr int16_t CountdownFlag = 5;

// What the test sets in the battle and a load must bring back.
struct Kept {
    bool countdown = false;
    uint32_t elapsed = 0, duration = 0;
    int16_t event = -1;
    std::array<uint8_t, MapCounterRecordSize> counter{};
    int16_t mana = 0;
    uint32_t manaEnd = 0;
    AdvancedOptionsRecord advanced;
    int16_t eventCount = 0;
    int16_t timerInterval = 0, timerDue = 0;  // of the repeating timer event, the table's last

    static Kept Now() {
        Kept k;
        k.countdown = IsMapTimerRunning();
        k.elapsed = GetMapTimerElapsed();
        k.duration = GetMapTimerDuration();
        k.event = GetMapTimerEvent();
        SaveMapCounter(k.counter.data());
        k.mana = GetManaSwitch();
        k.manaEnd = GetObjectRegistry() ? GetObjectRegistry()->manaSwitchEnd : 0;
        k.advanced = GetProgramOptions().advanced;
        k.eventCount = GetEventTable().count;
        if (k.eventCount > 0) {
            const ScenarioEvent& timer =
                GetEventTable().events[static_cast<size_t>(k.eventCount - 1)];
            k.timerInterval = timer.I16(event_field::Amount);
            k.timerDue = timer.I16(event_field::Time);
        }
        return k;
    }
    bool operator==(const Kept&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Kept& k) {
    o << "countdown " << k.countdown << ' ' << k.elapsed << '/' << k.duration << " flag " << k.event
      << " counter";
    for (uint8_t b : k.counter) o << ' ' << int(b);
    return o << " mana " << k.mana << " until " << k.manaEnd << " advanced "
             << int(k.advanced.randomWeather) << int(k.advanced.announceQuit)
             << int(k.advanced.computerMayGiveUp) << ' ' << k.advanced.fixedHeroLevel << ' '
             << int(k.advanced.fixedRules) << " events " << k.eventCount << " timer every "
             << k.timerInterval << " s, next at " << k.timerDue;
}

class SavedBattleState : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (IsSkipped()) return;
        InstallEventAreaNotice();
        InstallBattleScenarioForMap();
        GetCurrentHeroRecord() = herotest::HeroArray(herotest::MakeHero("Ann", 0));
    }
    void StartBattle(const char* name) {
        if (GetNetSession() == nullptr) OpenSinglePlaySession();
        ASSERT_TRUE(StartSampleBattle(name)) << GetBattleState().lastError;
        CreatePendingObjects();
    }

    // A battle under way: a countdown of ten minutes 30 s in, counters shown for two sides, an
    // event that fires once when any unit enters its area, a timer event every 30 s that has
    // fired (its time field holds its next due time), the mana switched off by a spell for a
    // while, and advanced options other than the defaults.
    static int AddAreaEventAndState() {
        EventTable& table = GetEventTable();
        const int index = table.count;
        EXPECT_LT(index, EventCapacity);
        ScenarioEvent& e = table.events[static_cast<size_t>(index)];
        e = ScenarioEvent{};
        e.bytes[event_field::Used] = 1;
        e.SetI16(event_field::Player, EventAnySide);
        e.SetU16(event_field::ConditionKind, 1);
        e.SetI32(event_field::Code, -1);
        e.SetI16(event_field::AreaSize, 3);
        e.SetI32(event_field::AreaX, AreaX);
        e.SetI32(event_field::AreaY, AreaY);
        e.bytes[event_field::WaitsForCondition] = 1;
        e.SetI16(event_field::FireLimit, 1);
        table.count = static_cast<int16_t>(index + 1);
        AddFiredTimer(table);

        StartMapTimer(600, CountdownFlag);
        SetGameClock(GetGameClock() + 30000);
        MapTimerTick();
        const int16_t counters[MapCounterSlots] = {3, 7, -1, -1, -1, -1};
        SetMapCounter(counters);
        ShowMapCounter(1);
        SetManaSwitch(0, GetGameClock() + 90000);
        AdvancedOptionsRecord& a = GetProgramOptions().advanced;
        a.randomWeather = 1;
        a.announceQuit = 0;
        a.computerMayGiveUp = 1;
        a.fixedHeroLevel = 12;
        a.fixedRules = 1;
        return index;
    }
    // A timer event every 30 s that has fired 29 times: its time field holds its next due time.
    static void AddFiredTimer(EventTable& table) {
        ASSERT_LT(table.count, EventCapacity);
        ScenarioEvent& timer = table.events[static_cast<size_t>(table.count)];
        timer = ScenarioEvent{};
        timer.bytes[event_field::Used] = 1;
        timer.SetI16(event_field::Player, EventAnySide);
        timer.SetI16(event_field::Amount, 30);
        timer.SetI16(event_field::Time, 900);
        timer.SetI16(event_field::FireCount, 29);
        ++table.count;
    }
    // What another battle or the menus leave in place of all that.
    static void Disturb() {
        StopMapTimer();
        ShowMapCounter(0);
        SetManaSwitch(ManaSwitchOn, 0);
        GetProgramOptions().advanced = AdvancedOptionsRecord{};
    }

    static MapSprite* SomeUnitFigure(int side) {
        for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr; o = o->sideNext) {
            if (o->kind == ObjectKindUnitValue && o->sprite != nullptr) return o->sprite;
        }
        return nullptr;
    }

    // The area is on the grid for its event, and a unit stepping into it fires the event once.
    static void ExpectAreaEventFires(int index) {
        PassGrid* grid = GetPassGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->Cell(0, AreaX, AreaY).eventArea, index);
        EXPECT_EQ(grid->Cell(0, AreaX + 1, AreaY + 1).eventArea, index);
        EXPECT_EQ(grid->Cell(0, AreaX + 2, AreaY).eventArea, NoArea);
        MapSprite* figure = SomeUnitFigure(LocalSideIndex());
        ASSERT_NE(figure, nullptr);
        const ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(index)];
        ASSERT_EQ(e.I16(event_field::FireCount), 0);
        EXPECT_TRUE(
            CheckCellEventArea(grid, LocalSideIndex(), AreaX, AreaY, figure, AreaX - 2, AreaY, 0));
        EXPECT_EQ(e.I16(event_field::FireCount), 1);
    }
    // The countdown runs on from where it was and raises its flag when it runs out.
    static void ExpectCountdownRaisesItsFlag() {
        ASSERT_TRUE(IsMapTimerRunning());
        EXPECT_EQ(GetEventsState().state.flags & (1u << CountdownFlag), 0u);
        SetGameClock(GetGameClock() + 569000);
        MapTimerTick();
        EXPECT_TRUE(IsMapTimerRunning());
        SetGameClock(GetGameClock() + 1000);
        MapTimerTick();
        EXPECT_FALSE(IsMapTimerRunning());
        EXPECT_NE(GetEventsState().state.flags & (1u << CountdownFlag), 0u);
    }
    static int LocalSideIndex() { return GetLocalPlayerIndex(); }
};

TEST_F(SavedBattleState, CountdownCounterEventsManaAndOptionsComeBackEitherWay) {
    StartBattle("Greenfield");
    const int index = AddAreaEventAndState();
    const Kept saved = Kept::Now();
    ASSERT_TRUE(saved.countdown);
    ASSERT_EQ(saved.mana, 0);
    std::vector<uint8_t> content;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), content));

    {
        SCOPED_TRACE("loaded from the hero screens");
        EndBattle(0, 0, 1);
        Disturb();
        GetEventTable() = EventTable{};
        if (GetNetSession() == nullptr) OpenSinglePlaySession();
        // Saved at 1024 x 768: the battle is laid out for that width again.
        std::vector<uint8_t> wider = content;
        tess::bytes::StoreU16(wider.data() + save_header::Resolution, 1);
        std::string error;
        ASSERT_TRUE(EnterSavedBattle(wider, "Greenfield", error)) << error;
        EXPECT_EQ(GetResolutionWidth(), 1024);
        EXPECT_EQ(GetMapView()->screenWidth, 1024);
        EXPECT_EQ(Kept::Now(), saved);
        ExpectAreaEventFires(index);
        ExpectCountdownRaisesItsFlag();
        EndBattle(0, 0, 1);
        SetResolutionWidth(800);
    }
    {
        SCOPED_TRACE("loaded inside another battle");
        StartBattle("ThreeFords");
        Disturb();
        std::string error;
        ASSERT_TRUE(LoadSavedGameContent(content, "Greenfield", error)) << error;
        EXPECT_EQ(Kept::Now(), saved);
        ExpectAreaEventFires(index);
        ExpectCountdownRaisesItsFlag();
        EndBattle(0, 0, 1);
    }
}

// A file of the same format written before the countdown, the counter, the mana switch, the
// events and the advanced options were kept: zeros in their places.
TEST_F(SavedBattleState, AnOlderFileLoadsWithoutACountdown) {
    StartBattle("Greenfield");
    AddAreaEventAndState();
    std::vector<uint8_t> content;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), content));
    std::fill(content.begin() + save_header::TimerElapsed,
              content.begin() + save_header::TimerDuration + 4, 0);
    tess::bytes::StoreU16(content.data() + save_header::TimerEvent, 0xFFFF);
    std::fill(content.begin() + save_header::MapCounter,
              content.begin() + save_header::MapCounter + save_header::MapCounterSize, 0);
    // The chunks' tags do not occur earlier in the content.
    auto find = [&](uint32_t tag) {
        for (size_t at = SavedGameHeaderSize; at + 4 <= content.size(); ++at) {
            if (tess::bytes::LoadU32(content.data() + at) == tag) return at;
        }
        return content.size();
    };
    const size_t state = find(SaveTag("SGDC")) + SaveChunkHeaderSize;
    ASSERT_LT(state, content.size());
    std::fill(content.begin() + static_cast<ptrdiff_t>(state + game_state::ExtrasTag),
              content.begin() + static_cast<ptrdiff_t>(state + game_state::ExtrasEnd), 0);
    const size_t options = find(SaveTag("SGPS")) + SaveChunkHeaderSize + save_body::SpecialitySlots;
    ASSERT_LT(options, content.size());
    std::fill(content.begin() + static_cast<ptrdiff_t>(options),
              content.begin() + static_cast<ptrdiff_t>(options + AdvancedOptionsRecordSize), 0);

    StartBattle("ThreeFords");
    AddFiredTimer(GetEventTable());
    const EventTable running = GetEventTable();
    AdvancedOptionsRecord inForce;
    inForce.announceQuit = 1;
    inForce.fixedHeroLevel = 4;
    GetProgramOptions().advanced = inForce;
    StartMapTimer(120, 3);
    std::string error;
    ASSERT_TRUE(LoadSavedGameContent(content, "Greenfield", error)) << error;
    EXPECT_FALSE(IsMapTimerRunning());
    std::array<uint8_t, MapCounterRecordSize> counter{};
    SaveMapCounter(counter.data());
    EXPECT_EQ(counter[0], 0) << "the counter table is not shown";
    EXPECT_EQ(GetManaSwitch(), ManaSwitchOn);
    EXPECT_EQ(GetProgramOptions().advanced, inForce);
    // The file holds no events: the table of the battle the load came from stays, its timers
    // with the intervals they run by.
    EXPECT_EQ(GetEventTable().count, running.count);
    EXPECT_TRUE(GetEventTable().events == running.events);
    EndBattle(0, 0, 1);
}

}  // namespace
