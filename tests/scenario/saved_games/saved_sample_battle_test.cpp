// Saving and loading each sample battle, the non-square one and a random map included: the
// battle loaded from the save writes the same saved game again (except the random number, the
// preview and the date), and keeps its map's width and height.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/manager/ai_manager.h"
#include "ai/players/ai_player.h"
#include "frame/system/user_folders.h"
#include "heroes/archive/hero_archive.h"
#include "map/map_state.h"
#include "platform/bytes/bytes.h"
#include "sample/scenario/sample_scenarios.h"
#include "scenario/battle/battle_world.h"
#include "scenario/saved_games/game_state_block.h"
#include "scenario/saved_games/saved_games.h"
#include "tests/heroes/hero_test_util.h"
#include "tests/scenario/battle_fixture.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/units/unit.h"
#include "worldmessages/object_creation.h"

namespace {

class SavedSampleBattle : public battletest::BattleTest {};

// A load makes each computer player anew (with a new personal number from the dice), reads its
// state and then its personality again; the default personality then varies some unit shares at
// random. A personality of the sample's own, which sets every share, is read back as it was saved,
// so the loaded players hold what the saved ones held.
void KeepComputerPlayersUnvaried() {
    AIManager* manager = GetAIManager();
    if (!manager) return;
    const std::string personality = FindGameFile("Aggressive.ai", FolderCustomAI, false);
    ASSERT_FALSE(personality.empty());
    for (int side = 0; side < AIPlayerSlots; ++side) {
        if (AIPlayer* player = manager->Player(side)) SetAIPersonality(*player, personality);
    }
}

std::vector<uint8_t> Comparable(std::vector<uint8_t> plain) {
    std::fill(plain.begin() + save_header::RandomNumber,
              plain.begin() + save_header::RandomNumber + 2, 0);
    std::fill(plain.begin() + save_header::Preview, plain.begin() + SavedGameHeaderSize, 0);
    return plain;
}

TEST_F(SavedSampleBattle, EachSampleBattleComesBackAsItWasSaved) {
    std::vector<std::string> names;
    for (const auto& s : samplescenario::Scenarios()) names.push_back(s.name);
    names.push_back("Random64");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(StartSampleBattle(name)) << GetBattleState().lastError;
        const int width = GetMapView()->mapWidth;
        const int height = GetMapView()->mapHeight;
        ASSERT_NO_FATAL_FAILURE(KeepComputerPlayersUnvaried());
        std::vector<uint8_t> first, second;
        ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), first));
        std::string error;
        ASSERT_TRUE(LoadSavedGameContent(first, name, error)) << error;
        EXPECT_EQ(GetMapView()->mapWidth, width);
        EXPECT_EQ(GetMapView()->mapHeight, height);
        ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), second));
        const std::vector<uint8_t> a = Comparable(first), b = Comparable(second);
        ASSERT_EQ(a.size(), b.size());
        const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
        EXPECT_TRUE(diff.first == a.end())
            << "first difference at offset " << (diff.first - a.begin());
        EndBattle(0, 0, 1);
    }
}

TEST_F(SavedSampleBattle, TheSidesHeroesComeBackWithTheirBlocksAndUnits) {
    HeroRecord hero = herotest::MakeHero("Ann", 7);
    hero.profession = 19;
    hero.heroClass = 1;
    hero.level = 7;
    hero.specialities = {0, 1, 2, 100, 101, 102, 103, -1};
    hero.specialityTaken[5] = 1;
    GetCurrentHeroRecord() = herotest::HeroArray(hero);
    ASSERT_TRUE(StartScenarioGame("Greenfield")) << GetBattleState().lastError;
    CreatePendingObjects();
    ASSERT_NE(GetSideHeroUnit(0), nullptr);
    ASSERT_NE(GetSideHeroUnit(1), nullptr);
    // What the battle changed since the start: mana spent, an item worn, a flag row set.
    PlayerHeroBlock& block = *GetPlayerHeroBlock(0);
    block.mana = static_cast<int16_t>(block.maxMana / 2);
    block.items[3].slotInUse = 1;
    block.items[3].kind = 2;
    block.items[3].kindCopy = 2;
    block.items[3].name = "Ring";
    GetHeroBlocksState().flags[15][1] = 1;
    GetHeroBlocksState().spellPowerLevel[0] = 2;
    const HeroBlocksState saved = GetHeroBlocksState();
    const uint32_t heroId = GetSideHeroUnit(0)->id;

    std::vector<uint8_t> plain;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), plain));
    ResetHeroBlocks();
    std::string error;
    ASSERT_TRUE(LoadSavedGameContent(plain, "heroes", error)) << error;

    const Unit* unit = GetSideHeroUnit(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->id, heroId);
    EXPECT_NE(GetSideHeroUnit(1), nullptr);
    const HeroBlocksState& back = GetHeroBlocksState();
    for (size_t side = 0; side < HeroBlockSides; ++side) {
        SCOPED_TRACE(side);
        const PlayerHeroBlock& a = saved.blocks[side];
        const PlayerHeroBlock& b = back.blocks[side];
        EXPECT_EQ(b.heroUnitId, a.heroUnitId);
        EXPECT_EQ(b.heroClass, a.heroClass);
        EXPECT_EQ(b.values, a.values);
        EXPECT_EQ(b.schools, a.schools);
        EXPECT_EQ(b.mana, a.mana);
        EXPECT_EQ(b.maxMana, a.maxMana);
        EXPECT_EQ(b.level, a.level);
        EXPECT_EQ(b.experience, a.experience);
        EXPECT_EQ(b.profession, a.profession);
        for (size_t i = 0; i < HeroBlockItems; ++i) {
            EXPECT_EQ(b.items[i].slotInUse, a.items[i].slotInUse);
            EXPECT_EQ(b.items[i].kind, a.items[i].kind);
            EXPECT_EQ(b.items[i].name, a.items[i].name);
        }
        EXPECT_EQ(back.names[side], saved.names[side]);
        for (size_t slot = 0; slot < HeroSpecialitySlots; ++slot) {
            EXPECT_EQ(back.specialities[side][slot].taken, saved.specialities[side][slot].taken);
            EXPECT_EQ(back.specialities[side][slot].index, saved.specialities[side][slot].index);
        }
        EXPECT_EQ(back.spellPowerLevel[side], saved.spellPowerLevel[side]);
    }
    EXPECT_EQ(back.flags, saved.flags);
    EXPECT_EQ(back.names[0], "Ann");
    EXPECT_EQ(back.specialities[0][5].index, 102);
    EXPECT_EQ(back.specialities[0][5].taken, 1);
}

// A block whose hero values are outside what the battle may index is refused as a whole.
TEST(SavedHeroBlocks, ValuesOutsideTheirTablesRefuseTheBlock) {
    GameStateBlock block;
    block.mapWidth = 32;
    block.mapHeight = 32;
    tess::bytes::ByteWriter w;
    block.Write(w);
    ASSERT_EQ(w.Size(), save_body::GameState);
    namespace gs = game_state;
    const size_t secondSideLevel = gs::HeroBlocks + gs::HeroBlockBytes + 2 + 4 + 1 + 22 + 22 + 8;
    const size_t specialityIndex = gs::HeroSpecialities + (2 * HeroSpecialitySlots + 3) * 3 + 1;
    struct Case {
        const char* what;
        size_t offset;
        uint16_t value;
        bool good;
    };
    const Case cases[] = {
        {"level 50", secondSideLevel, 50, true},
        {"level 51", secondSideLevel, 51, false},
        {"level -1", secondSideLevel, 0xFFFF, false},
        {"speciality 115", specialityIndex, 115, true},
        {"speciality 116", specialityIndex, 116, false},
        {"spell power 3", gs::SpellPower + 2, 3, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = w.Buffer();
        tess::bytes::StoreU16(bytes.data() + c.offset, c.value);
        GameStateBlock read;
        tess::bytes::ByteReader r(bytes.data(), bytes.size());
        EXPECT_EQ(read.Read(r), c.good) << c.what;
    }
    // A worn item goes through the item checks.
    block.heroBlocks[4].items[2].slotInUse = 1;
    block.heroBlocks[4].items[2].kind = 99;
    tess::bytes::ByteWriter bad;
    block.Write(bad);
    GameStateBlock read;
    tess::bytes::ByteReader r(bad.Buffer().data(), bad.Size());
    EXPECT_FALSE(read.Read(r));
}

}  // namespace
