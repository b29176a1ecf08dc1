// The life of a battle world: twenty battles made and ended in a row leave nothing behind, the
// start view, the level bonus and the step after the map's load, the sets read before the first
// frame, the climate and its reverb, the game-type events and the start position's bounded
// search.

#include <gtest/gtest.h>

// The live-allocation count comes from the address sanitizer's allocator; a build without it runs
// the twenty battles and their checks, and leaves the count out.
#if defined(__SANITIZE_ADDRESS__)
#define TESS_ALLOCATOR_COUNTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESS_ALLOCATOR_COUNTS 1
#endif
#endif
#ifdef TESS_ALLOCATOR_COUNTS
#include <sanitizer/allocator_interface.h>
#endif

#include "ai/ai_state.h"
#include "audio/sound/audio_state.h"
#include "audio/sound/sound_system.h"
#include "frame/archives/archive_manager.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/memory_budget.h"
#include "map/view/map_view.h"
#include "messages/dispatch/start_sync.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "platform/sound/null_sound_device.h"
#include "records/game_mode.h"
#include "sample/graphics/catalogue_writer.h"
#include "sample/scenario/sample_scenarios.h"
#include "scenario/battle/battle_setup_links.h"
#include "scenario/cutscenes/cut_scene.h"
#include "scenario/files/scenario_load.h"
#include "scenario/start/start_position.h"
#include "terrain/paths/pass_grid.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/scenario/battle_fixture.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/sides/side_records.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"
#include "worldmessages/object_creation.h"

namespace {

using tess::bytes::FourCC;

class BattleWorld : public battletest::BattleTest {
protected:
    bool Start(const samplescenario::SampleScenario& s) {
        ApplySinglePlayerSetup(s.players);
        return StartScenarioGame(s.name);
    }
};

TEST_F(BattleWorld, TwentyBattlesInARowLeaveTheLiveAllocationsAsTheFirstEndLeftThem) {
    std::vector<std::string> names;
    for (const auto& s : samplescenario::Scenarios()) names.push_back(s.name);
    names.push_back("Random64");
    names.push_back("Random128");
    [[maybe_unused]] size_t firstEnd = 0;
    for (int battle = 0; battle < 20; ++battle) {
        const std::string& name = names[static_cast<size_t>(battle) % names.size()];
        ASSERT_TRUE(StartSampleBattle(name)) << name << ": " << GetBattleState().lastError;
        ASSERT_NE(GetMapView(), nullptr);
        EXPECT_TRUE(IsMapLoaded(GetMapView())) << name;
        EXPECT_EQ(GetBattleState().worldPrepared, 1);
        EndBattle(0, 0, 1);
        EXPECT_EQ(GetMapView(), nullptr);
        EXPECT_EQ(GetObjectRegistry(), nullptr);
        EXPECT_EQ(GetSpriteManager(), nullptr);
        EXPECT_EQ(GetPassGrid(), nullptr);
#ifdef TESS_ALLOCATOR_COUNTS
        const size_t live = __sanitizer_get_current_allocated_bytes();
        if (battle == 0) {
            firstEnd = live;
        } else {
            EXPECT_EQ(live, firstEnd) << "after battle " << battle << " on " << name;
        }
#endif
    }
}

TEST_F(BattleWorld, TheStartViewIsCentredOnSideZeroAndClampedOnANonSquareMap) {
    const auto& valley = samplescenario::Scenarios()[2];  // 64 x 128
    ASSERT_EQ(valley.width, 64);
    ASSERT_TRUE(Start(valley)) << GetBattleState().lastError;
    const MapView* view = GetMapView();
    // Side 0's start, beside its keep.
    ASSERT_NE(GetSideRecord(0), nullptr);
    const int sx = GetSideRecord(0)->startX, sy = GetSideRecord(0)->startY;
    // 800 x 456 pixels: 25 x 19 cells of view.
    EXPECT_EQ(view->originX, std::max(0, sx - 800 / 64));
    EXPECT_EQ(view->originY, std::max(0, sy - 456 / 48));

    CentreViewOnCell(63, 127);
    EXPECT_EQ(view->originX, 64 - 800 / 32);
    EXPECT_EQ(view->originY, 128 - 456 / 24);  // by the height, not the width
    EXPECT_EQ(view->pendingOriginY, view->originY);
    CentreViewOnCell(0, 0);
    EXPECT_EQ(view->originX, 0);
    EXPECT_EQ(view->originY, 0);
}

// The hero screen and the wait for players draw the world's figures over the whole screen; the
// battle clips them to its view again.
TEST_F(BattleWorld, FiguresAreClippedToTheScreenBeforeTheBattleAndToTheViewInIt) {
    // A network start whose other side is a player still loading: the wait stays open.
    SetGameMode(1);
    auto& hooks = GetMessagesState().hooks;
    const auto keptHook = hooks.isSideComputer;
    hooks.isSideComputer = [](int) { return false; };
    ASSERT_TRUE(StartScenarioGame("Greenfield")) << GetBattleState().lastError;
    hooks.isSideComputer = keptHook;
    ASSERT_EQ(GetBattleState().worldPrepared, 0);
    ASSERT_NE(GetAnimationManager(), nullptr);
    EXPECT_EQ(GetAnimationManager()->ScreenMode(), 1);
    ASSERT_TRUE(PrepareBattle());
    EXPECT_EQ(GetAnimationManager()->ScreenMode(), 0);
    SetGameMode(0);
}

// A cut-scene's glide of the view: three cells a step per axis with a frame and 30 ms after each,
// a jump from farther than 60 cells, and an end where the map's edge holds the view back.
TEST_F(BattleWorld, ACutSceneGlideStepsTheViewAndJumpsFromAfar) {
    const auto& valley = samplescenario::Scenarios()[2];  // 64 x 128, view 25 x 19 cells
    ASSERT_TRUE(Start(valley)) << GetBattleState().lastError;
    const MapView* view = GetMapView();
    tess::clock::ManualClock clock(1000);
    tess::clock::InstallClock(&clock);
    struct Case {
        int fromX, fromY, toX, toY;
        uint32_t waitedMs;
    };
    const Case cases[] = {
        {20, 30, 27, 37, 3 * 30},  // 3 + 3 + 1 cells on each axis
        {20, 30, 20, 31, 30},      // one cell
        {20, 30, 20, 30, 0},       // already there
        {20, 30, 2, 30, 6 * 30},   // the view stops at the edge while the glide goes on
        {20, 30, 20, 100, 0},      // 70 cells away: a jump
    };
    for (const Case& c : cases) {
        CentreViewOnCell(c.fromX, c.fromY);
        const uint32_t before = clock.NowMs();
        GlideViewToCell(c.toX, c.toY);
        EXPECT_EQ(clock.NowMs() - before, c.waitedMs) << c.toX << ", " << c.toY;
        const int glidX = view->originX, glidY = view->originY;
        CentreViewOnCell(c.toX, c.toY);
        EXPECT_EQ(glidX, view->originX) << c.toX << ", " << c.toY;
        EXPECT_EQ(glidY, view->originY) << c.toX << ", " << c.toY;
    }
    tess::clock::InstallClock(nullptr);
}

TEST_F(BattleWorld, GameTypeTwelveGivesEachSideAFlagAndAnEvent) {
    GetBattleGameRules()[game_rules::GameType] = 12;
    ASSERT_TRUE(StartScenarioGame("Greenfield")) << GetBattleState().lastError;
    // Objects posted while a game runs are made at the registry's next update pass.
    CreatePendingObjects();
    int flags[2] = {0, 0};
    SpriteManager* m = GetSpriteManager();
    for (int r = 0; r < m->GetRowCount(); ++r) {
        for (MapSprite* s = m->GetRowSprites(r); s != nullptr; s = s->rowNext) {
            if (s->code == FourCC("BMFL") && s->owner != nullptr && s->owner->owner < 2) {
                ++flags[s->owner->owner];
            }
        }
    }
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);
    // The scenario's event 0 and the game type's event after it.
    EXPECT_EQ(GetEventTable().count, 2);
    EXPECT_EQ(GetEventTable().events[1].U16(event_field::ConditionKind), 30);
    EndBattle(0, 0, 1);
    GetBattleGameRules()[game_rules::GameType] = 0;
}

TEST(BattleRules, LevelBonusFollowsTheTableAndThreePerLevelAboveThirty) {
    EXPECT_EQ(LevelBonusForDifference(0), 0);
    EXPECT_EQ(LevelBonusForDifference(1), 1);
    EXPECT_EQ(LevelBonusForDifference(30), 41);
    EXPECT_EQ(LevelBonusForDifference(33), 50);
    ResetBattleState();
    std::array<uint8_t, GameRulesSize> rules{};
    GetBattleState().setupHeroLevels = {3, 34, 1, 0, 0, 0};
    GetBattleState().localHeroLevel = 4;
    EXPECT_EQ(ComputeLevelBonus(rules), 0);  // the flag is off
    rules[game_rules::LevelBonus] = 1;
    EXPECT_EQ(ComputeLevelBonus(rules), 41);
    GetBattleState().localHeroLevel = 40;
    EXPECT_EQ(ComputeLevelBonus(rules), 0);
}

// The start's step once the map is loaded, by the army points and the level bonus: single play
// opens the hero screen for any points (a random map for more than none); a network game waits
// without points (on a scenario the bonus alone does not count).
TEST(BattleRules, TheStepAfterTheLoadFollowsTheArmyPointsAndTheBonus) {
    using S = StepAfterLoad;
    struct Case {
        bool randomMap, multiplayer;
        int points, bonus;
        S step;
    };
    const Case cases[] = {
        {false, false, 0, 0, S::PrepareBattle}, {false, false, 0, 3, S::HeroScreen},
        {false, false, 10, 0, S::HeroScreen},   {true, false, 0, 0, S::PrepareBattle},
        {true, false, 0, 3, S::HeroScreen},     {true, false, -5, 3, S::PrepareBattle},
        {false, true, 0, 3, S::WaitForPlayers}, {false, true, 10, 0, S::HeroScreen},
        {true, true, 0, 0, S::WaitForPlayers},  {true, true, 0, 3, S::HeroScreen},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseStepAfterLoad(c.randomMap, c.multiplayer, c.points, c.bonus), c.step)
            << c.randomMap << c.multiplayer << " " << c.points << " + " << c.bonus;
    }
}

// The tests' budget holds no frame pictures; a test that reads them takes the machine's and puts
// the tests' back.
class MachineAnimationBudget {
public:
    MachineAnimationBudget() : kept_(GetMemoryBudgets()) { SetMemoryBudget(); }
    ~MachineAnimationBudget() { const_cast<MemoryBudgets&>(GetMemoryBudgets()) = kept_; }

private:
    MemoryBudgets kept_;
};

// Before the battle's first frame the other side's troops and buildings and the common map effects
// are read: none of them waits for its first draw in the battle. (The scenario's own objects and
// piles come with the battle's first step; the map's features have no pictures in the sample.)
TEST_F(BattleWorld, ThePreparationReadsTheMapsAndTheOtherSidesSetsBeforeTheFirstFrame) {
    // The frame pictures' archive, open as the start-up leaves it.
    ArchiveManager& archives = *GetArchiveManager();
    ASSERT_GE(archives.OpenArchive(FramePictureArchive, false, false), 0);
    {
        MachineAnimationBudget budget;
        ASSERT_TRUE(StartScenarioGame("Greenfield")) << GetBattleState().lastError;
    }
    const AnimationManager* m = GetAnimationManager();
    ASSERT_NE(m, nullptr);
    ASSERT_GT(m->Budget(), 0);
    // Sets whose first picture the sample does not draw have nothing to read.
    auto drawn = [&](uint32_t code) {
        const std::string name = tess::bytes::FourCCText(code);
        return m->FindAnimation(code) != NoAnimationSlotFound &&
               (archives.ArchiveHasEntry(FramePictureArchive, name + ActionRleSuffix[0]) ||
                archives.ArchiveHasEntry(FramePictureArchive, name + ActionBmpSuffix[0]));
    };
    int checked = 0;
    auto expectRead = [&](uint32_t code) {
        if (!drawn(code)) return;
        ++checked;
        EXPECT_NE(m->LoadedPicture(m->FindAnimation(code), 0), nullptr)
            << tess::bytes::FourCCText(code);
    };
    const int race = GetSideRace(1);
    ASSERT_NE(race, GetSideRace(0));
    for (int i = 0; i < GetArmyCount(); ++i) {
        if (GetArmyRaceFlag(i, race) != 0) expectRead(GetArmyCode(i));
    }
    for (int i = 0; i < GetBuildingCount(); ++i) {
        if (GetBuildingRaceFlagA(i, race) != 0) expectRead(GetBuildingCode(i));
    }
    EXPECT_GE(checked, 4) << "the other side's sets";
    checked = 0;
    for (const char* code : {"EMDP", "EMDG", "EMDS", "EMD4"}) expectRead(FourCC(code));
    EXPECT_EQ(checked, 4) << "the common map effects";
    EndBattle(0, 0, 1);
}

// The battle is heard in the reverb of its map's climate, not in the menu's; a reverb that the
// set-up chose for its random map stays.
TEST_F(BattleWorld, TheBattleIsHeardInTheReverbOfItsMapsClimate) {
    auto owned = std::make_unique<tess::sound::NullSoundDevice>();
    tess::sound::NullSoundDevice& device = *owned;
    GetAudioState().sound = std::make_unique<SoundSystem>(16, 1, std::move(owned));
    SoundSystem& sound = *GetAudioState().sound;
    ASSERT_EQ(sound.OpenSoundOutput(1, -1, nullptr), 0);
    ASSERT_EQ(sound.Select3DProvider(device.providers.at(0).name), 0);
    ASSERT_TRUE(sound.IsEaxEnabled());
    for (const bool fixed : {false, true}) {
        sound.SetEaxEnvironment(1);  // the main menu's
        const int32_t menu = device.environment;
        GetBattleSetupLinks().isSoundEnvironmentFixed = fixed ? +[] { return true; } : nullptr;
        ASSERT_TRUE(StartScenarioGame("Greenfield")) << GetBattleState().lastError;
        const int32_t heard = device.environment;
        const int16_t climate = DetectMapClimate();
        ASSERT_NE(climate, 1) << "the map's climate sounds as the menu";
        if (fixed) {
            EXPECT_EQ(heard, menu);
        } else {
            sound.SetEaxEnvironment(climate);
            EXPECT_EQ(heard, device.environment) << "climate " << climate;
            EXPECT_NE(heard, menu);
        }
        EndBattle(0, 0, 1);
    }
    GetBattleSetupLinks() = BattleSetupLinks{};
    ResetAudioState();
}

// A battle holds the display's picture cache to the battle's share of memory and its sounds to
// its own tables; its end gives the menus their share back and lets the next battle load its
// sounds afresh.
TEST_F(BattleWorld, TheBattleTakesItsShareOfThePictureCacheAndItsEndGivesItBack) {
    graphicstest::GraphicsFixture screen{tess::display::PixelFormat::Rgb565};
    ASSERT_TRUE(screen.Start(CatalogueWriter{}, 1)) << screen.Failure();
    Display& display = screen.display();
    const MemoryBudgets& budgets = GetMemoryBudgets();
    ASSERT_NE(budgets.MenuPictureCacheLimit, budgets.BattlePictureCacheLimit);
    display.SetCacheLimit(budgets.MenuPictureCacheLimit);
    ASSERT_TRUE(StartScenarioGame("Greenfield")) << GetBattleState().lastError;
    EXPECT_EQ(display.CacheLimit(), budgets.BattlePictureCacheLimit);
    EXPECT_EQ(GetAudioState().sets.gameLoaded, 1);
    EndBattle(0, 0, 1);
    EXPECT_EQ(display.CacheLimit(), budgets.MenuPictureCacheLimit);
    EXPECT_EQ(GetAudioState().sets.gameLoaded, 0);
}

TEST_F(BattleWorld, AMapWithoutClimateTilesIsPlains) {
    ASSERT_TRUE(CreateBattleWorld(64, 64, 1));
    EXPECT_EQ(DetectMapClimate(), 4);
    EXPECT_EQ(GetBattleState().climateName, "Plains");
    // Base tiles of a desert kind (third letter X) turn the climate.
    MapView* view = GetMapView();
    view->tiles[0].code = FourCC("TSXA");
    for (auto& e : view->grid[0]) e.slot = 0;
    EXPECT_EQ(DetectMapClimate(), 0);
    EXPECT_EQ(GetBattleState().climateName, "Desert");
}

// The sides' scenario counters are scores of one battle: a battle started without the set-up
// screen (the tutorial) does not begin with those of the battle before it.
TEST_F(BattleWorld, ANewBattleStartsWithoutTheScenarioCountersOfTheLast) {
    GetMessagesState().startSync.mapCounters[2] = SideMapCounter{1, 30};
    ASSERT_TRUE(CreateBattleWorld(64, 64, 1));
    EXPECT_EQ(GetSideMapCounter(2).shown, 0);
    EXPECT_EQ(GetSideMapCounter(2).value, 0);
}

// What the last battle left in the pools' slots, the world's counters and the computer players'
// turns is not the next battle's: a battle of a seed plays the same after any other (in a network
// game every machine must, whatever each played before).
TEST_F(BattleWorld, ANewBattleStartsWithNothingTheLastLeftInItsObjectsAndCounters) {
    // A unit that was hit and then died leaves its slot marked to look for a new target.
    ObjectPools* pools = GetObjectPools();
    ASSERT_NE(pools, nullptr);
    const int slot = pools->TakeSlot(PoolUnits);
    ASSERT_GE(slot, 0);
    auto* stale = static_cast<Unit*>(pools->ObjectAt(PoolUnits, slot));
    stale->retarget = 1;
    stale->spellNumber = 7;
    pools->GiveBack(PoolUnits, slot);
    WorldObjectsState& world = GetWorldObjectsState();
    world.nextSpriteSerial = 500;
    world.nextRunningNumber = 40;
    world.walkPhaseCursor = 5;
    world.statusPassCounter = 2;
    world.sideHeroRace[1] = 3;
    world.heroQuests[1].running = 1;
    world.towerBuilt[1] = 1;
    AIState& ai = GetAIState();
    ai.nextThinkSlot = 3;
    ai.strengthMapCounter = 2;
    ai.lastHomeSearch = 600000;

    ASSERT_TRUE(CreateBattleWorld(64, 64, 1));
    EXPECT_EQ(stale->retarget, 0u);
    EXPECT_EQ(stale->spellNumber, -1);
    EXPECT_EQ(world.nextSpriteSerial, 0);
    EXPECT_EQ(world.nextRunningNumber, 0u);
    EXPECT_EQ(world.walkPhaseCursor, 0);
    EXPECT_EQ(world.statusPassCounter, 0);
    EXPECT_EQ(world.sideHeroRace[1], -1);
    EXPECT_EQ(world.heroQuests[1].running, 0);
    EXPECT_EQ(world.towerBuilt[1], 0);
    EXPECT_EQ(ai.nextThinkSlot, 0);
    EXPECT_EQ(ai.strengthMapCounter, 0);
    EXPECT_EQ(ai.lastHomeSearch, NoHomeSearchYet);
}

TEST_F(BattleWorld, StartPositionReturnsOnAMapWithoutAnAcceptableCell) {
    ASSERT_TRUE(CreateBattleWorld(64, 64, 1));
    MapView* view = GetMapView();
    const uint16_t water = FindTileByCode(view, FourCC("TWA1"));  // terrain kind 3
    ASSERT_NE(water, NoTile);
    for (auto& e : view->grid[0]) e.slot = static_cast<int16_t>(water);
    const uint32_t cell = ChooseStartPosition(0, false);
    EXPECT_LT(cell & 0xFFFF, 64u);
    EXPECT_LT(cell >> 16, 64u);

    // On open ground, a later side keeps its distance from an earlier one.
    for (auto& e : view->grid[0]) e.slot = 0;
    SideRecord* side0 = GetSideRecord(0);
    side0->present = 1;
    side0->startX = 12;
    side0->startY = 12;
    const uint32_t second = ChooseStartPosition(1, true);
    const int dx = static_cast<int>(second & 0xFFFF) - 12, dy = static_cast<int>(second >> 16) - 12;
    EXPECT_GE(std::abs(dx) + std::abs(dy), 25);
}

class GameTypeEvents : public ::testing::Test {
protected:
    void SetUp() override { ResetEventTable(); }
    void TearDown() override { ResetEventTable(); }
    static void Use(int index) { InitNewEvent(GetEventTable().events[static_cast<size_t>(index)]); }
};

TEST_F(GameTypeEvents, EachTypeOnAnEmptyASparseAndAFullTable) {
    struct Case {
        int type;
        int condition;  // of the added event, -1 none added
        int time;
    };
    const Case cases[] = {{1, 12, 300}, {3, 14, 0},  {4, 15, 1800}, {8, 19, 0},
                          {9, -1, 0},   {11, -1, 0}, {12, 30, 0}};
    for (const Case& c : cases) {
        for (int layout = 0; layout < 3; ++layout) {
            ResetEventTable();
            EventTable& table = GetEventTable();
            if (layout == 1) {  // used at 0 and 5
                Use(0);
                Use(5);
                table.count = CountEvents(table);
                ASSERT_EQ(table.count, 6);
            }
            if (layout == 2) {
                for (int i = 0; i < EventCapacity; ++i) Use(i);
                table.count = EventCapacity;
            }
            const auto before = table.events;
            const int16_t count = table.count;
            const bool added = AddGameTypeEvents(c.type);
            if (c.condition < 0 || layout == 2) {
                EXPECT_EQ(table.count, count) << c.type << "/" << layout;
                EXPECT_TRUE(table.events == before) << c.type << "/" << layout;
                if (layout == 2 && c.condition >= 0) EXPECT_FALSE(added);
                continue;
            }
            ASSERT_EQ(table.count, count + 1) << c.type << "/" << layout;
            const ScenarioEvent& e = table.events[static_cast<size_t>(count)];
            EXPECT_EQ(e.U16(event_field::ConditionKind), c.condition);
            EXPECT_EQ(e.I16(event_field::Time), c.time);
            EXPECT_EQ(e.I32(event_field::Marker), VictorySettingMarker);
            EXPECT_TRUE(e.InUse());
            if (layout == 1) {  // the used records stay as they were
                EXPECT_TRUE(table.events[5].bytes == before[5].bytes);
            }
        }
    }
    EXPECT_EQ(GetEventTable().events[EventCapacity - 1].InUse(), true);
}

TEST_F(GameTypeEvents, TypeZeroLeavesExactlyOneDefaultEvent) {
    ASSERT_TRUE(AddGameTypeEvents(0));
    EXPECT_EQ(GetEventTable().count, 1);
    const ScenarioEvent& e = GetEventTable().events[0];
    EXPECT_EQ(e.I16(event_field::Player), 6);
    EXPECT_EQ(e.U16(event_field::ConditionKind), 10);
    EXPECT_TRUE(e.InUse());
    ASSERT_TRUE(AddGameTypeEvents(0));
    EXPECT_EQ(GetEventTable().count, 1);
}

TEST_F(GameTypeEvents, TheEventChunkCountsOnePastTheHighestUsedRecord) {
    std::vector<uint8_t> body(EventTableBytes);
    body[0 * ScenarioEventSize + event_field::Used] = 1;
    body[5 * ScenarioEventSize + event_field::Used] = 1;
    ASSERT_TRUE(ReadEventTableBody(body.data(), body.size()));
    EXPECT_EQ(GetEventTable().count, 6);
    EXPECT_FALSE(ReadEventTableBody(body.data(), body.size() - 1));
}

}  // namespace
