// The sample battle's road through the skirmish set-up, in one process on the sample install:
// the map chosen through the set-up's list, the player in slot 0, the computer in slot 1, Start.

#include "frontend/setup/sample_road.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ai/manager/ai_manager.h"
#include "ai/scripts/unit_ai_scripts.h"
#include "frame/clock/game_clock.h"
#include "frontend/menu/main_menu.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/heroes_state.h"
#include "map/fog/fog_of_war.h"
#include "records/game_mode.h"
#include "records/game_setup_record.h"
#include "records/hero_record.h"
#include "records/player_sides.h"
#include "tests/scenario/battle_fixture.h"
#include "world/handlers/world_handlers.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"
#include "worldmessages/object_creation.h"

namespace {

class SampleRoad : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (IsSkipped()) return;
        previous_ = SetCurrentGameSetupState(&setup_);
        ResetHeroesState();
    }
    void TearDown() override {
        SetCurrentGameSetupState(previous_);
        SetGameMode(GameModeNone);
        ResetHeroesState();
        BattleTest::TearDown();
    }
    // Greenfield copied into the user's scenario folder as `name`, side 1 locking its computer
    // level.
    void WriteLockedScenario(const std::string& name) {
        const std::filesystem::path install(TESS_SAMPLE_INSTALL_DIR);
        std::vector<uint8_t> bytes = ReadFileBytes(install / "Scenario" / "Greenfield.SCN");
        const std::string tag = "SIDH";
        const auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
        ASSERT_NE(at, bytes.end());
        // The side records follow the chunk's tag and size.
        const size_t side1 = static_cast<size_t>(at - bytes.begin()) + 8 + SideRecordSize;
        tess::bytes::ByteReader r(bytes.data() + side1, SideRecordSize, "side 1");
        SideRecord side;
        ASSERT_TRUE(side.Read(r));
        side.editorD = 1;
        tess::bytes::ByteWriter w;
        side.Write(w);
        const std::vector<uint8_t> patched = w.Take();
        std::copy(patched.begin(), patched.end(), bytes.begin() + static_cast<ptrdiff_t>(side1));
        const std::filesystem::path path = UserScenario(name);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    GameSetupState setup_;
    GameSetupState* previous_ = nullptr;
};

// Every map the road takes: the player's side 0 (race 0) against the computer's side 1 (race 5)
// at level 3 unless the scenario locks the level; fog of war 2 and the shroud; no other side.
TEST_F(SampleRoad, EachMapStartsThePlayerAgainstTheComputerInSlotOne) {
    struct Case {
        std::string map;
        std::string scenario;  // the battle's scenario name; empty for a random map
        int width;
        uint16_t computerLevel;
    };
    WriteLockedScenario("Locked");
    // A locked level is the one the set-up reads from the file: any level above 0 proposes 2
    // (Locked: level 3; LastKeep: level 6, its side 1 kept for the computer, side 0 for a person).
    for (const Case& c : {Case{"Greenfield", "Greenfield", 64, 3}, Case{"Trial", "Trial", 64, 3},
                          Case{"Random128", "", 128, 3}, Case{"Locked", "Locked", 64, 2},
                          Case{"LastKeep", "LastKeep", 64, 2}}) {
        SCOPED_TRACE(c.map);
        ASSERT_TRUE(RunSampleRoad(c.map)) << GetBattleState().lastError;
        EXPECT_FALSE(IsGameSetupOpen());
        EXPECT_EQ(GetGameMode(), 0);
        if (!c.scenario.empty()) EXPECT_EQ(GetBattleState().currentScenarioName, c.scenario);
        EXPECT_EQ(GetBattleState().randomMap, c.scenario.empty() ? 1 : 0);
        ASSERT_NE(GetMapView(), nullptr);
        EXPECT_EQ(GetMapView()->mapWidth, c.width);
        EXPECT_EQ(GetSideRecord(0)->present, 1);
        EXPECT_EQ(GetSideRecord(0)->race, 0);
        EXPECT_FALSE(IsSideComputerControlled(0));
        EXPECT_EQ(GetSideRecord(1)->present, 1);
        EXPECT_EQ(GetSideRecord(1)->race, 5);
        EXPECT_TRUE(IsSideComputerControlled(1));
        EXPECT_EQ(GetSideRecord(1)->aiLevel, c.computerLevel);
        for (int side = 2; side < 6; ++side) EXPECT_EQ(GetSideRecord(side)->present, 0) << side;
        const auto& rules = GetBattleGameRules();
        EXPECT_EQ(rules[game_rules::Fog], 2);
        EXPECT_EQ(rules[game_rules::Shroud], 1);
        EXPECT_EQ(GetSideOfPlayerIndex(GetLocalPlayerIndex()), 0);
        FreeBattleWorld(true);
    }
}

// The fog and the shroud from a map's rules block through the set-up to the battle: a map that
// leaves them free takes the road's choices, one that locks them open keeps them, and the fog of
// war follows both.
TEST_F(SampleRoad, TheMapsRulesOrTheSetUpsChoiceSwitchTheFogAndTheShroud) {
    struct Case {
        std::string map;
        uint8_t fog, shroud;
    };
    for (const Case& c : {Case{"Greenfield", 2, 1}, Case{"LongValley", 0, 0}}) {
        SCOPED_TRACE(c.map);
        ASSERT_TRUE(RunSampleRoad(c.map)) << GetBattleState().lastError;
        const auto& rules = GetBattleGameRules();
        EXPECT_EQ(rules[game_rules::Fog], c.fog);
        EXPECT_EQ(rules[game_rules::Shroud], c.shroud);
        EXPECT_EQ(IsFogOfWarOn(), c.fog != 0);
        EXPECT_EQ(IsShroudOn(), c.shroud != 0);
        FreeBattleWorld(true);
    }
}

// The user's preselected hero plays the battle: it names slot 0, whose race is the hero's (a
// Dwarf on a map whose side 0 the scenario offers as Human), the battle gives the player that
// race, and the hero's battle counter rises.
TEST_F(SampleRoad, ThePreselectedHeroPlaysAndCountsTheBattle) {
    constexpr int Dwarf = 1;
    HeroRecord hero;
    hero.name = "Tessa";
    hero.level = 3;
    hero.race = Dwarf;
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    HeroRecordBytes record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    // The empty archive the game's start-up gives a new user.
    std::filesystem::copy_file(std::filesystem::path(TESS_SAMPLE_INSTALL_DIR) / "Data" / "Data.rsq",
                               tess::files::ResolvePath(GetUserFolder() + "\\HeroData.rsq"));
    ASSERT_TRUE(StoreNewHero(record) && WritePreselectedHero("Tessa"))
        << GetHeroesState().lastArchiveError;

    ASSERT_TRUE(RunSampleRoad("Greenfield")) << GetBattleState().lastError;
    EXPECT_EQ(setup_.localPlayerName, "Tessa");
    EXPECT_EQ(setup_.slots[0].name, "Tessa");
    EXPECT_EQ(setup_.slots[0].race, Dwarf);
    EXPECT_EQ(GetSideRecord(0)->race, Dwarf);
    EXPECT_EQ(GetSideRecord(1)->race, 5);
    HeroRecordBytes stored{};
    ReadPreselectedHero(stored);
    HeroRecord after;
    std::string error;
    ASSERT_TRUE(HeroRecordFromBytes(stored.data(), stored.size(), after, &error)) << error;
    EXPECT_EQ(after.name, "Tessa");
    EXPECT_EQ(after.battlesPlayed, 1u);
}

// A name that may not join a path, that no scenario carries, or a scenario that offers no side to
// a person starts nothing and leaves no set-up open.
TEST_F(SampleRoad, AnUnusableNameStartsNothing) {
    for (const std::string map : {"..\\Data\\x", "/tmp/x", "Nowhere", "CrownsAtWar"}) {
        SCOPED_TRACE(map);
        EXPECT_FALSE(RunSampleRoad(map));
        EXPECT_FALSE(IsGameSetupOpen());
        EXPECT_EQ(GetBattleState().gameInProgress, 0);
    }
}

}  // namespace

namespace {

// The sample scenarios begin apart: at the first frame no unit of another side (a neutral creature
// included) and no building of another player stands within a dozen cells of a side's start.
TEST_F(SampleRoad, EverySideStartsClearOfTheOthers) {
    constexpr int ClearCells = 12;
    for (const std::string map : {"Greenfield", "ThreeFords", "LongValley", "SixCrowns"}) {
        SCOPED_TRACE(map);
        ASSERT_TRUE(RunSampleRoad(map)) << GetBattleState().lastError;
        CreatePendingObjects();
        for (int side = 0; side < 6; ++side) {
            const SideRecord* r = GetSideRecord(side);
            if (r->present == 0) continue;
            for (int other = 0; other <= NeutralSide; ++other) {
                if (other == side) continue;
                for (WorldObject* o = GetObjectRegistry()->sideHeads[other]; o != nullptr;
                     o = o->sideNext) {
                    const bool unit = o->kind == ObjectKindUnitValue;
                    const bool building =
                        o->kind == ObjectKindBuildingValue && other != NeutralSide;
                    if (o->sprite == nullptr || (!unit && !building)) continue;
                    const int d = std::max(std::abs(o->sprite->cellX - r->startX),
                                           std::abs(o->sprite->cellY - r->startY));
                    EXPECT_GT(d, ClearCells)
                        << "side " << other << "'s object at " << o->sprite->cellX << ","
                        << o->sprite->cellY << " beside side " << side << "'s start";
                }
            }
        }
        FreeBattleWorld(true);
    }
}

}  // namespace

namespace {

// Greenfield against the computer at the sample's level while the player does nothing, for two
// and a half minutes of game time in frames of 40 ms as the battle screen steps them: the
// population counts the units without the hero against the keep's housing, so the computer's
// few starting units wait at home for an army instead of marching at once, and the player's
// keep and units all stand.
TEST_F(SampleRoad, TheComputerDoesNotRushThePlayerWhoWaits) {
    GetUnitAIScripts();
    InstallWorldHandlers();
    ASSERT_TRUE(RunSampleRoad("Greenfield")) << GetBattleState().lastError;
    CreatePendingObjects();
    const SideRecord* player = GetSideRecord(0);
    auto living = [](int side) {
        int count = 0;
        for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr; o = o->sideNext)
            if (o->kind <= ObjectKindBuildingValue && !o->IsDead()) ++count;
        return count;
    };
    const int playerObjects = living(0);
    int nearest = 1000;
    for (int frame = 0; frame < 150 * 25; ++frame) {
        SetGameClock(GetGameClock() + 40);
        GetSpriteManager()->UpdateAllSprites();
        GetObjectRegistry()->UpdateAllObjects(GetGameClock());
        if (frame % 10 != 9) continue;
        ASSERT_NE(GetAIManager(), nullptr);
        AIManagerTick();
        RunPlayerObjectAI(0);
        for (WorldObject* o = GetObjectRegistry()->sideHeads[1]; o != nullptr; o = o->sideNext) {
            if (o->kind != ObjectKindUnitValue || o->sprite == nullptr) continue;
            nearest = std::min(nearest, std::max(std::abs(o->sprite->cellX - player->startX),
                                                 std::abs(o->sprite->cellY - player->startY)));
        }
    }
    const SidePopulation population = GetSidePopulation(0);
    EXPECT_LT(population.unitCount, population.limit);
    EXPECT_GT(nearest, 10) << "a computer unit came within " << nearest << " cells";
    EXPECT_EQ(living(0), playerObjects);
}

}  // namespace
