// Random maps: the same set-up seed builds the same map twice, a piece set that never fits
// gives up within its bound, pieces are read and written as their files hold them, the resource
// building count, the sides' start buildings, and the hero screen before a battle with army
// points.

#include "scenario/random_maps/random_map.h"

#include <gtest/gtest.h>

#include "frame/system/random_numbers.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/hero_screen/hero_screen.h"
#include "heroes/retinue/retinue_state.h"
#include "interface/interface_system.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/game_mode.h"
#include "records/game_rules.h"
#include "records/item_record.h"
#include "records/options_record.h"
#include "sample/graphics/catalogue_writer.h"
#include "sample/interface/sample_interface.h"
#include "sample/scenario/sample_scenarios.h"
#include "scenario/game_data.h"
#include "scenario/random_maps/treasure.h"
#include "terrain/paths/pass_grid.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/heroes/hero_test_util.h"
#include "tests/interface/interface_fixture.h"
#include "tests/scenario/battle_fixture.h"
#include "world/buildings/building.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "worldmessages/object_creation.h"

namespace {

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::FourCC;

class RandomMap : public battletest::BattleTest {
protected:
    static bool MakeSampleInterface() {
        if (!CreateInterfaceSystem()) return false;
        InterfaceTables tables;
        InterfaceLoadError error;
        if (!BuildTables(SampleInterface(), tables, error)) {
            ADD_FAILURE() << error.detail;
            return false;
        }
        return GetInterfaceSystem()->InitWithTables(std::move(tables), nullptr);
    }
    // The map chunk and the features of a fresh world generated with a seed.
    std::pair<std::vector<uint8_t>, std::vector<std::tuple<uint32_t, int, int>>> Generate(
        uint32_t seed, int size) {
        FreeBattleWorld(true);
        EXPECT_TRUE(CreateBattleWorld(size, size, 1));
        SeedSetupRandom(seed);
        EXPECT_TRUE(GenerateRandomMap(2, 1, size, 0, 0, 0, 1)) << GetRandomMapState().lastError;
        ByteWriter w;
        WriteMapChunk(GetMapView(), w);
        std::vector<std::tuple<uint32_t, int, int>> features;
        SpriteManager* m = GetSpriteManager();
        for (int r = 0; r < m->GetRowCount(); ++r) {
            for (MapSprite* s = m->GetRowSprites(r); s != nullptr; s = s->rowNext) {
                features.emplace_back(s->code, s->pixelX, s->pixelY);
            }
        }
        return {w.Take(), features};
    }
    // Replaces the linked "RandomData.rsq" by pieces of one's own.
    void WritePieces(const std::vector<samplegamedata::ArchiveMember>& members) {
        std::filesystem::remove(Root() / "RandomData.rsq");
        WriteArchive(Root() / "RandomData.rsq", members);
    }
    static std::vector<uint8_t> Piece(uint16_t left, uint16_t right) {
        PieceDescriptor d;
        d.marker = UsablePieceMarker;
        d.top = d.bottom = 2;
        d.left = left;
        d.right = right;
        for (auto& code : d.tileCodes) code = FourCC("TGR1");
        ByteWriter w;
        d.Write(w);
        w.Zeros(PieceSideRecordsSize);
        w.U32(FourCC("ENDX"));
        w.U32(8);
        return w.Take();
    }
};

TEST_F(RandomMap, OneSetupSeedBuildsTheSameTerrainAndFeaturesInTwoWorlds) {
    const auto first = Generate(1234, 64);
    const auto second = Generate(1234, 64);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    EXPECT_FALSE(first.second.empty());
    // Features of the pieces beyond cell 63 are not made; every one lies on the map.
    for (const auto& [code, x, y] : first.second) {
        EXPECT_LT(x / CellWidth, 64);
        EXPECT_LT(y / CellHeight, 64);
    }
    const auto other = Generate(99, 64);
    EXPECT_NE(first.first, other.first);
}

// A campaign's event battle picks its terrain kind at random: the sample holds pieces for each.
TEST_F(RandomMap, EveryTerrainKindOfTheSampleBuildsAMap) {
    for (int kind = 0; kind <= 9; ++kind) {
        for (int size : {64, 128}) {
            FreeBattleWorld(true);
            ASSERT_TRUE(CreateBattleWorld(size, size, 1));
            SeedSetupRandom(static_cast<uint32_t>(7 + kind));
            EXPECT_TRUE(GenerateRandomMap(2, kind, size, 0, 0, 0, 1))
                << "kind " << kind << " size " << size << ": " << GetRandomMapState().lastError;
        }
    }
}

TEST_F(RandomMap, APieceSetThatNeverFitsGivesUpWithinItsBound) {
    // Every piece's right edge is 1 and its left edge 3: nothing fits beside the first piece.
    std::vector<samplegamedata::ArchiveMember> members;
    for (int n = 1; n <= 8; ++n) members.push_back({PieceEntryName("Grass", n), Piece(3, 1)});
    WritePieces(members);
    ASSERT_TRUE(CreateBattleWorld(64, 64, 1));
    SeedSetupRandom(7);
    EXPECT_FALSE(GenerateRandomMap(2, 1, 64, 0, 0, 0, 1));
    EXPECT_EQ(GetRandomMapState().restarts, MaxMapRestarts);
    EXPECT_NE(GetRandomMapState().lastError.find("50 attempts"), std::string::npos);
    // A kind without pieces, and one whose first pieces are missing, fail as well.
    EXPECT_FALSE(GenerateRandomMap(2, 12, 64, 0, 0, 0, 1));
    EXPECT_FALSE(GenerateRandomMap(2, 3, 64, 0, 0, 0, 1));
}

TEST_F(RandomMap, ARandomBattleStartsAndFailsCleanlyWithoutPieces) {
    ApplySinglePlayerSetup(2);
    ASSERT_TRUE(StartSampleBattle("Random64")) << GetBattleState().lastError;
    EXPECT_TRUE(IsMapLoaded(GetMapView()));
    EXPECT_EQ(GetEventTable().count, 1);
    for (int side = 0; side < 2; ++side) {
        const SideRecord* r = GetSideRecord(side);
        EXPECT_GE(r->startX, 0);
        EXPECT_LT(r->startX, 64);
    }
    EndBattle(0, 0, 1);
    WritePieces({});
    EXPECT_FALSE(StartSampleBattle("Random128"));
    EXPECT_EQ(GetMapView(), nullptr);
    EXPECT_NE(GetBattleState().lastError.find("Random"), std::string::npos);
}

// The progress window shows from the start of the generation to the end of the population, and
// goes when the generation fails; the editor's silent generation shows none.
TEST_F(RandomMap, TheProgressWindowStaysFromTheGenerationToThePopulationOrTheFailure) {
    ASSERT_TRUE(MakeSampleInterface());
    InterfaceSystem& ui = *GetInterfaceSystem();

    ASSERT_TRUE(CreateBattleWorld(64, 64, 1));
    SeedSetupRandom(5);
    ASSERT_TRUE(GenerateRandomMap(2, 1, 64, 0, 0, 0, 0)) << GetRandomMapState().lastError;
    EXPECT_TRUE(ui.IsWindowOpen(RandomMapProgressWindow));
    EXPECT_EQ(GetRandomMapState().progressWindowOpen, 1);
    PopulateRandomMap();
    EXPECT_FALSE(ui.IsWindowOpen(RandomMapProgressWindow));
    EXPECT_EQ(GetRandomMapState().progressWindowOpen, 0);

    FreeBattleWorld(true);
    ASSERT_TRUE(CreateBattleWorld(64, 64, 1));
    ASSERT_TRUE(GenerateRandomMap(2, 1, 64, 0, 0, 0, 1));
    EXPECT_FALSE(ui.IsWindowOpen(RandomMapProgressWindow)) << "the silent generation";

    WritePieces({});
    EXPECT_FALSE(GenerateRandomMap(2, 1, 64, 0, 0, 0, 0));
    EXPECT_FALSE(ui.IsWindowOpen(RandomMapProgressWindow)) << "left open by a failure";
    EXPECT_EQ(GetRandomMapState().progressWindowOpen, 0);
    DeleteInterfaceSystem();
}

// In single play a random map with army points opens the hero screen's army page before the
// battle, with the bonus of the set-up's level-bonus rule added (the strongest hero of the set-up
// stands three levels above the player's: 3 points); leaving the screen prepares the battle.
TEST_F(RandomMap, SinglePlayOpensTheHeroScreenWithTheLevelBonusBeforeTheBattle) {
    ASSERT_TRUE(MakeSampleInterface());
    GetCurrentHeroRecord() = herotest::HeroArray(herotest::MakeHero("Ann", 0));
    ApplySinglePlayerSetup(2);
    BattleState& battle = GetBattleState();
    tess::bytes::StoreU16(GetBattleGameRules().data() + game_rules::ArmyPoints, 10);
    // The flag is the set-up's: a random map has no rules of its own.
    battle.setupRules = GetBattleGameRules();
    battle.setupRules[game_rules::LevelBonus] = 1;
    battle.setupHeroLevels = {4, 7, 0, 0, 0, 0};
    battle.localHeroLevel = 4;
    ASSERT_TRUE(StartRandomMapGame(64, 2, 1, 2, 1)) << battle.lastError;
    EXPECT_TRUE(IsArmyPointsPageOpen());
    EXPECT_EQ(GetRetinueState().purchase.pointsAvailable, 13);
    EXPECT_EQ(battle.worldPrepared, 0);
    EXPECT_EQ(battle.gameInProgress, 1);
    EXPECT_FALSE(GetInterfaceSystem()->IsWindowOpen(RandomMapProgressWindow));
    CloseHeroScreen(false);
    ASSERT_TRUE(PrepareBattle());
    EXPECT_EQ(battle.worldPrepared, 1);
    EndBattle(0, 0, 1);
    DeleteInterfaceSystem();
}

void SeedBothGameWords(uint32_t seed);
int g_campaignEventKind = -1;

// The sides start with their race's buildings beside their starts, in a campaign battle too,
// except in a campaign's item quest, where the hero comes with its troops alone.
TEST_F(RandomMap, NoSideStartsWithBuildingsInACampaignItemQuest) {
    HeroCampaignQueries& queries = GetHeroCampaignQueries();
    const auto keptKind = queries.battleKind;
    struct Case {
        uint16_t gameMode;
        int eventKind;  // -1: no campaign event
        bool buildings;
    };
    for (const Case c : {Case{0, -1, true}, Case{2, 0, true}, Case{2, 3, false}}) {
        SCOPED_TRACE(testing::Message() << "game mode " << c.gameMode << ", event " << c.eventKind);
        FreeBattleWorld(true);
        ASSERT_TRUE(CreateBattleWorld(128, 128, 1));
        ApplySinglePlayerSetup(2);
        SetGameMode(c.gameMode);
        g_campaignEventKind = c.eventKind;
        queries.battleKind = c.eventKind < 0 ? nullptr : +[](int& kind) {
            kind = g_campaignEventKind;
            return true;
        };
        SeedSetupRandom(21);
        SeedBothGameWords(21);
        ASSERT_TRUE(GenerateRandomMap(2, 1, 128, 0, 0, 0, 1)) << GetRandomMapState().lastError;
        PopulateRandomMap();
        CreatePendingObjects();
        int raceBuildings = 0;
        SpriteManager* m = GetSpriteManager();
        for (int row = 0; row < m->GetRowCount(); ++row) {
            for (MapSprite* s = m->GetRowSprites(row); s != nullptr; s = s->rowNext) {
                if (s->owner == nullptr || s->owner->owner < 0 || s->owner->owner > 1) continue;
                const SideRecord* r = GetSideRecord(s->owner->owner);
                raceBuildings += s->code == FourCC(RaceBuildingCodes[r->race]) ? 1 : 0;
            }
        }
        EXPECT_EQ(raceBuildings > 0, c.buildings) << raceBuildings;
    }
    queries.battleKind = keptKind;
    SetGameMode(0);
}

// The generation blocks the main loop: the progress window is put on the screen between its units
// of work, no more often than the interval allows, and never without the window.
TEST(RandomMapProgress, TheWindowIsShownBetweenUnitsOfWorkAtMostOnceAnInterval) {
    graphicstest::GraphicsFixture fixture{tess::display::PixelFormat::Rgb565};
    ASSERT_TRUE(fixture.Start(CatalogueWriter{}, 1)) << fixture.Failure();
    RandomMapState& s = GetRandomMapState();
    s = RandomMapState{};
    RandomMapRenderStep();
    EXPECT_EQ(s.renderSteps, 0u) << "no window";
    s.progressWindowOpen = 1;
    s.lastRenderStep = tess::clock::TimeGetTime() - RandomMapRenderInterval;
    RandomMapRenderStep();
    RandomMapRenderStep();
    EXPECT_EQ(s.renderSteps, 1u);
    fixture.clock().Advance(RandomMapRenderInterval - 1);
    RandomMapRenderStep();
    EXPECT_EQ(s.renderSteps, 1u);
    fixture.clock().Advance(1);
    RandomMapRenderStep();
    EXPECT_EQ(s.renderSteps, 2u);
    CloseRandomMapProgress();
    fixture.clock().Advance(RandomMapRenderInterval);
    RandomMapRenderStep();
    EXPECT_EQ(s.renderSteps, 2u) << "closed";
    s = RandomMapState{};
}

TEST(RandomMapTreasure, MessagesCarryTheirFieldsAtTheirOffsets) {
    using tess::bytes::LoadU16;
    using tess::bytes::LoadU32;
    const auto pile = EncodeTreasurePile(12, 40, 9001, 15, 250, 2);
    const std::array<uint8_t, 30> pileBytes = {12, 0, 0,   0, 40, 0, 0, 0, 0x29, 0x23,
                                               0,  0, 0,   1, 0,  0, 0, 0, 0,    1,
                                               15, 0, 250, 0, 2,  0, 0, 0, 0,    0};
    EXPECT_EQ(pile, pileBytes);
    // A chest has no type or amount, and kind 4.
    const auto chest = EncodeTreasurePile(3, 4, 9002, 16, 300, TreasureChestKind);
    EXPECT_EQ(chest[19], 0);
    EXPECT_EQ(LoadU16(&chest[20]), 0);
    EXPECT_EQ(LoadU16(&chest[22]), 0);
    EXPECT_EQ(LoadU16(&chest[24]), 4);

    ItemRecord item;
    item.partType = {1, -1, -1};
    item.bonus = {2, 0, 0};
    item.name = "Ring";
    item.slotInUse = 1;
    item.cellX = 3;
    item.cellY = 4;
    const auto stored = EncodeTreasureItem(item, 1, 9002, 2);
    tess::bytes::ByteReader in(stored.data(), ItemRecordSize, "item");
    const ItemRecord back = ReadItemRecord(in, true);
    ASSERT_TRUE(in.Ok());
    EXPECT_EQ(back.name, "Ring");
    EXPECT_EQ(back.cellX, 3);
    EXPECT_EQ(back.cellY, 4);
    EXPECT_EQ(LoadU16(&stored[164]), 0xFFFF);
    EXPECT_EQ(LoadU16(&stored[166]), 1);
    EXPECT_EQ(LoadU32(&stored[168]), 9002u);
    EXPECT_EQ(stored[172], 1);
    EXPECT_EQ(stored[173], 0);
    EXPECT_EQ(LoadU16(&stored[174]), 2);
    for (size_t i = 176; i < stored.size(); ++i) EXPECT_EQ(stored[i], 0) << i;
    const std::array<uint8_t, 6> countBytes = {0x2A, 0x23, 0, 0, 2, 0};
    EXPECT_EQ(EncodeTreasureCount(9002, 2), countBytes);
}

// Both words of the game generator from the seed (seeding sets one; the other is what came
// before, possibly a reseed from the clock), spread so that small seeds do not start it on a run
// of small numbers.
void SeedBothGameWords(uint32_t seed) {
    SeedGameRandom(0x2545F491u);
    NextGameRandom();
    SeedGameRandom(0x9E3779B9u * seed);
}

std::vector<std::pair<int16_t, std::vector<uint8_t>>> g_treasure;
void RecordTreasure(int16_t code, const uint8_t* p, size_t size) {
    g_treasure.emplace_back(code, std::vector<uint8_t>(p, p + size));
}

// On a 256 map the host lays piles and chests on level, dry, free cells, each with a new id of
// the neutral side; a chest is announced, filled item by item and counted.
TEST_F(RandomMap, TreasureLiesOnFreeCellsAndChestsAreFilledAndCounted) {
    using tess::bytes::LoadU16;
    using tess::bytes::LoadU32;
    SetNetCodeHandler(401, [](const NetMessageHeader&, const uint8_t* p, size_t n) {
        RecordTreasure(401, p, n);
    });
    SetNetCodeHandler(403, [](const NetMessageHeader&, const uint8_t* p, size_t n) {
        RecordTreasure(403, p, n);
    });
    SetNetCodeHandler(407, [](const NetMessageHeader&, const uint8_t* p, size_t n) {
        RecordTreasure(407, p, n);
    });
    ASSERT_TRUE(CreateBattleWorld(256, 256, 1));
    SeedSetupRandom(3);
    ASSERT_TRUE(GenerateRandomMap(2, 1, 256, 0, 0, 0, 1));
    // The sample's grass stands at height 1: here the ground is level.
    for (TileDefinition& tile : GetMapView()->tiles) {
        for (TileCell& cell : tile.cells) {
            if (cell.kind != 3) cell.height = 0;
        }
    }
    int piles = 0, chests = 0;
    // Seeds until both kinds have been seen (and at least ten); the ids the messages took are
    // not registered here, so the next ids are counted again from the registry each time.
    for (uint32_t seed = 1; seed <= 200 && (seed <= 10 || piles == 0 || chests == 0); ++seed) {
        g_treasure.clear();
        GetObjectRegistry()->RecountNextIds();
        SeedBothGameWords(seed);
        const int placed = PlaceRandomMapTreasure(256);
        EXPECT_LE(placed, 6);
        int sites = 0;
        for (size_t i = 0; i < g_treasure.size(); ++i) {
            const auto& [code, p] = g_treasure[i];
            if (code != 401) continue;
            ++sites;
            const int x = static_cast<int>(LoadU32(&p[0])), y = static_cast<int>(LoadU32(&p[4]));
            EXPECT_EQ(GetCellHeight(GetMapView(), x, y), 0);
            EXPECT_NE(GetCellTerrainKind(GetMapView(), x, y), 3);
            EXPECT_FALSE(IsCellOccupied(GetPassGrid(), x, y, 0, true, true, nullptr, nullptr));
            const uint32_t id = LoadU32(&p[8]);
            EXPECT_EQ(SideOfObjectId(id), NeutralSide);
            const int kind = LoadU16(&p[24]);
            if (kind != TreasureChestKind) {
                ++piles;
                const int type = LoadU16(&p[20]);
                ASSERT_GE(type, 14);
                ASSERT_LE(type, 17);
                EXPECT_EQ(kind, (std::array<int, 4>{0, 2, 1, 3})[static_cast<size_t>(type - 14)]);
                EXPECT_GE(LoadU16(&p[22]), 101);
                EXPECT_LE(LoadU16(&p[22]), 400);
                continue;
            }
            ++chests;
            // Then per item: 403 with its index, and 407 with the chest's count.
            const int count = LoadU16(&g_treasure.at(i + 1).second[174]);
            ASSERT_TRUE(count == 1 || count == 2);
            for (int j = 0; j < count; ++j) {
                const auto& item = g_treasure.at(i + 1 + 2 * static_cast<size_t>(j));
                const auto& tally = g_treasure.at(i + 2 + 2 * static_cast<size_t>(j));
                ASSERT_EQ(item.first, 403);
                EXPECT_EQ(LoadU16(&item.second[166]), j);
                EXPECT_EQ(LoadU32(&item.second[168]), id);
                EXPECT_EQ(LoadU32(&item.second[132]), static_cast<uint32_t>(x));
                ASSERT_EQ(tally.first, 407);
                EXPECT_EQ(LoadU32(&tally.second[0]), id);
                EXPECT_EQ(LoadU16(&tally.second[4]), count);
            }
        }
        EXPECT_EQ(sites, placed);
    }
    EXPECT_GT(piles, 0);
    EXPECT_GT(chests, 0);

    // Without a free cell the draws end at their bound and nothing is laid.
    MarkCellsBlocked(GetPassGrid(), 0, 0, 256, 256);
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        g_treasure.clear();
        SeedBothGameWords(seed);
        EXPECT_EQ(PlaceRandomMapTreasure(256), 0);
        EXPECT_TRUE(g_treasure.empty());
    }
}

// An object whose creation is queued keeps its ground while the host populates the map: 12 x 8
// cells from 6 cells left of its cell are blocked before anything is placed. The reservation only
// keeps the population's buildings apart: once the map is populated the ground is open again, and
// the object marks its own footprint when it is made.
TEST_F(RandomMap, ThePopulationKeepsTheGroundOfQueuedObjectsFree) {
    ASSERT_TRUE(CreateBattleWorld(64, 64, 1));
    ObjectCreateRecord queued;
    queued.id = 1500;
    queued.owner = 6;
    queued.code = FourCC("BZZZ");  // no such type: it stays queued
    queued.x = 30 * 32 + 16;
    queued.y = 20 * 24 + 12;
    std::array<uint8_t, ObjectCreatePayloadSize> node{};
    WriteObjectCreateRecord(queued, node.data());
    GetMessagesState().pendingObjects.push_back(node);
    const PassGrid* grid = GetPassGrid();
    ASSERT_NE(grid, nullptr);
    auto blockedAround = [&] {
        int blocked = 0;
        for (int y = 20; y < 28; ++y) {
            for (int x = 24; x < 36; ++x)
                blocked += (grid->Cell(0, x, y).flags & CellOccupied) != 0;
        }
        return blocked;
    };
    BlockPendingObjectCells();
    EXPECT_EQ(blockedAround(), 12 * 8);
    PopulateRandomMap();
    EXPECT_EQ(blockedAround(), 0) << "the reservation outlived the population";
    DiscardPendingObjects();
}

TEST_F(RandomMap, ExportKeepsTheEdgeCodesOfAnEarlierFile) {
    ASSERT_TRUE(CreateBattleWorld(64, 64, 1));
    std::filesystem::create_directories(Root() / "Random" / "Goms");
    ASSERT_TRUE(WriteRandomMapPiece("Goms\\Test.GOM"));
    const auto path = Root() / "Random" / "Goms" / "Test.GOM";
    auto bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 384u);  // descriptor, side records, end: no features
    ByteReader r(bytes.data(), bytes.size());
    PieceDescriptor d;
    ASSERT_TRUE(d.Read(r));
    EXPECT_EQ(d.marker, UsablePieceMarker);
    EXPECT_EQ(d.top + d.right + d.bottom + d.left, 8);
    tess::bytes::StoreU16(bytes.data() + 60, 7);  // right edge
    WriteBytes(path, bytes);
    ASSERT_TRUE(WriteRandomMapPiece("Goms\\Test.GOM"));
    bytes = ReadFileBytes(path);
    EXPECT_EQ(tess::bytes::LoadU16(bytes.data() + 60), 7);
    EXPECT_FALSE(WriteRandomMapPiece("..\\Data\\x.GOM"));
}

TEST_F(RandomMap, StartBuildingsBeginUpgradedOnlyWithTheAdvancedOption) {
    ASSERT_TRUE(CreateBattleWorld(64, 64, 1));
    auto placed = [](int x, int y) -> const Building* {
        for (MapSprite* s = GetSpriteManager()->GetRowSprites(y); s != nullptr; s = s->rowNext) {
            if (s->cellX == x && s->owner != nullptr) return AsBuilding(s->owner);
        }
        return nullptr;
    };
    GetProgramOptions().advanced.alteredStartObjects = 0;
    ASSERT_TRUE(PlaceBuildingForSide(FourCC("BWTC"), 0, 20, 20, true));
    CreatePendingObjects();  // made at the registry's next update pass
    const Building* plain = placed(20, 20);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->owner, 0);
    EXPECT_NE(plain->RecI16(building_record::MaxHitPoints), 750);
    GetProgramOptions().advanced.alteredStartObjects = 1;
    ASSERT_TRUE(PlaceBuildingForSide(FourCC("BWTC"), 0, 40, 40, true));
    CreatePendingObjects();
    const Building* upgraded = placed(40, 40);
    GetProgramOptions().advanced.alteredStartObjects = 0;
    ASSERT_NE(upgraded, nullptr);
    EXPECT_EQ(upgraded->RecI16(building_record::MaxHitPoints), 750);
    EXPECT_EQ(upgraded->RecI16(building_record::Range), plain->RecI16(building_record::Range) + 1);
    // A resource building takes the amount and the level of its size: held, it yields.
    ASSERT_TRUE(PlaceBuildingForSide(FourCC("BRG2"), NeutralSide, 30, 10, false));
    CreatePendingObjects();
    ASSERT_NE(placed(30, 10), nullptr);
    EXPECT_EQ(placed(30, 10)->RecI16(building_record::Stocks), 15000);
    EXPECT_EQ(placed(30, 10)->RecI16(building_record::Rates), 4);
    EXPECT_EQ(placed(30, 10)->record.bytes[building_record::Level], 3);
}

// The set-up's defaults (a 192-cell map of the first climate, resources of density 1, the
// extra neutral buildings, two players): every start gets a large gold mine within about a
// screen's width of it, on ground that its worker can walk to from beside the start (a start
// building may stand on the start cell itself).
TEST_F(RandomMap, EveryStartOfTheDefaultMapHasAGoldMineItsWorkerCanWalkTo) {
    constexpr int Size = 192, Near = 24;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        FreeBattleWorld(true);
        ASSERT_TRUE(CreateBattleWorld(Size, Size, 1));
        ApplySinglePlayerSetup(2);
        GetBattleGameRules()[game_rules::ExtraNeutral] = 1;
        SeedSetupRandom(seed);
        SeedBothGameWords(seed);
        ASSERT_TRUE(GenerateRandomMap(2, 1, Size, 0, 4, 1, 1)) << GetRandomMapState().lastError;
        PopulateRandomMap();
        CreatePendingObjects();
        const PassGrid* grid = GetPassGrid();
        ASSERT_NE(grid, nullptr);
        std::vector<std::pair<int, int>> mines;
        for (int row = 0; row < GetSpriteManager()->GetRowCount(); ++row) {
            for (MapSprite* s = GetSpriteManager()->GetRowSprites(row); s != nullptr;
                 s = s->rowNext) {
                if (s->spriteClass == SpriteClassBuilding && s->code == FourCC("BRG2"))
                    mines.emplace_back(s->cellX, s->cellY);
            }
        }
        for (int side = 0; side < 2; ++side) {
            const SideRecord* r = GetSideRecord(side);
            // The cells a worker reaches on foot from the free cells beside the start.
            std::vector<uint8_t> reached(static_cast<size_t>(Size * Size), 0);
            std::vector<std::pair<int, int>> open;
            auto reach = [&](int x, int y) {
                if (x < 0 || y < 0 || x >= Size || y >= Size) return;
                uint8_t& seen = reached[static_cast<size_t>(y * Size + x)];
                if (seen != 0 || !CanEnterCellIgnoringUnits(grid, x, y, 1, 0)) return;
                seen = 1;
                open.emplace_back(x, y);
            };
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) reach(r->startX + dx, r->startY + dy);
            }
            while (!open.empty()) {
                const auto [x, y] = open.back();
                open.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) reach(x + dx, y + dy);
                }
            }
            // A mine is reached when a cell beside its footprint is.
            auto walkable = [&](int mx, int my) {
                for (int y = std::max(my - 2, 0); y <= std::min(my + 3, Size - 1); ++y) {
                    for (int x = std::max(mx - 3, 0); x <= std::min(mx + 3, Size - 1); ++x) {
                        if (reached[static_cast<size_t>(y * Size + x)] != 0) return true;
                    }
                }
                return false;
            };
            int nearest = Size;
            for (const auto& [mx, my] : mines) {
                if (walkable(mx, my))
                    nearest = std::min(
                        nearest, std::max(std::abs(mx - r->startX), std::abs(my - r->startY)));
            }
            EXPECT_LE(nearest, Near) << "seed " << seed << ", side " << side << " starting at "
                                     << r->startX << ", " << r->startY;
        }
    }
}

TEST(RandomMapPieces, DescriptorsAndFeatureRecordsAreChecked) {
    PieceDescriptor d;
    d.marker = UsablePieceMarker;
    d.tileParts[4] = 4;  // not a part of a tile
    ByteWriter w;
    d.Write(w);
    ByteReader r(w.Buffer().data(), w.Size());
    PieceDescriptor back;
    EXPECT_FALSE(back.Read(r));
    EXPECT_EQ(back.marker, MissingPieceMarker);

    ByteWriter f;
    f.Zeros(PieceFeaturesOffset);
    for (int x : {100, 5000, 200}) {
        f.U32(FourCC("FTRH"));
        f.U32(32);
        f.U32(FourCC("FTR1"));
        f.Zeros(12);
        f.I32(x);
        f.I32(50);
    }
    f.U32(FourCC("ENDX"));
    f.U32(8);
    f.U32(FourCC("FTRH"));  // after the end: not read
    const auto features = ParsePieceFeatures(f.Buffer().data(), f.Size());
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(features[1].pixelX, 200);
    EXPECT_TRUE(ParsePieceFeatures(f.Buffer().data(), 100).empty());
}

TEST(RandomMapPopulation, ResourceBuildingCountFollowsPlayersDensityAndWidth) {
    EXPECT_EQ(ResourceBuildingCount(2, 1, 64), 2);
    EXPECT_EQ(ResourceBuildingCount(2, 0, 64), 1);
    EXPECT_EQ(ResourceBuildingCount(6, 1, 192), 10);  // five players at most
    EXPECT_EQ(ResourceBuildingCount(5, 2, 256), 18);
}

}  // namespace
