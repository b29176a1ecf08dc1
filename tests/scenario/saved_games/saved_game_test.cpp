#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sound/audio_state.h"
#include "frame/clock/game_clock.h"
#include "frame/settings/program_options.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/items/item_piles.h"
#include "map/effects/map_effects.h"
#include "map/map_state.h"
#include "map/view/view_geometry.h"
#include "map/weather/weather.h"
#include "messages/dispatch/start_sync.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/game_mode.h"
#include "records/hero_record.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/saved_games/save_scrambling.h"
#include "scenario/saved_games/saved_game_header.h"
#include "scenario/saved_games/saved_game_walk.h"
#include "scenario/saved_games/saved_games.h"
#include "soundevents/ambience/ambience.h"
#include "tests/scenario/saved_games/saved_game_fixture.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_list.h"
#include "world/sides/side_records.h"
#include "world/types/playback_tables.h"
#include "world/units/unit.h"

namespace fs = std::filesystem;
using saved_games_test::SavedGameWorld;

namespace {

// Where a chunk's header starts in plain content (the first at or after `from`).
size_t FindChunk(const std::vector<uint8_t>& plain, const char* tag, size_t from = 0) {
    const uint32_t want = tess::bytes::FourCC(tag);
    SavedGameWalk walk;
    std::string error;
    // Walk the chunk sequence by its known lengths is the loader's business; a scan for the
    // tag is enough for the table of damaged files, whose tags do not occur inside bodies.
    for (size_t at = std::max(from, SavedGameHeaderSize); at + 4 <= plain.size(); ++at) {
        if (tess::bytes::LoadU32(plain.data() + at) == want) return at;
    }
    return std::string::npos;
}

// The plain content without what differs between two saves of one battle: the random number,
// the preview and the date.
std::vector<uint8_t> Comparable(std::vector<uint8_t> plain) {
    std::fill(plain.begin() + save_header::RandomNumber,
              plain.begin() + save_header::RandomNumber + 2, 0);
    std::fill(plain.begin() + save_header::Preview, plain.begin() + SavedGameHeaderSize, 0);
    return plain;
}

TEST_F(SavedGameWorld, SaveLoadRestoresTheBattle) {
    const std::string before = Digest();
    ASSERT_TRUE(SaveGame()) << GetSavedGameError();
    ASSERT_TRUE(fs::exists(SavedGamesFolder() / "Aldric.ZV2"));
    // The battle moves on, then the save is loaded.
    Scramble();
    ASSERT_NE(Digest(), before);
    ASSERT_TRUE(LoadGame(0, true)) << GetSavedGameError();
    EXPECT_EQ(Digest(), before);
}

// A loaded game's heartbeat starts from the start value, not from the hit points of the hero of
// the battle that was left, so a hero loaded wounded is warned of.
TEST_F(SavedGameWorld, LoadingAGameStartsTheHeartbeatAfresh) {
    ASSERT_TRUE(SaveGame()) << GetSavedGameError();
    SetHeartbeatLastHitPoints(5);
    ASSERT_TRUE(LoadGame(0, true)) << GetSavedGameError();
    EXPECT_EQ(GetAudioState().ambience.lastHitPoints, BattleAmbienceState{}.lastHitPoints);
}

// The first building of a side in the registry.
Building* FirstBuilding(int side) {
    for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (o->kind == ObjectKindBuildingValue) return static_cast<Building*>(o);
    }
    return nullptr;
}

TEST_F(SavedGameWorld, AnEffectOnABuildingComesBackWithItsEmitter) {
    Building* keep = FirstBuilding(1);
    ASSERT_NE(keep, nullptr);
    uint32_t animation = 0;
    PlaybackRecord record;
    ASSERT_TRUE(GetEffectPlayback(tess::bytes::FourCC("EBLS"), animation, record));
    EffectSprite* glow = AllocEffectSprite(animation, 0, 0, 0, 0, 91);
    ASSERT_NE(glow, nullptr);
    glow->playback = record;
    glow->hasEmitter = 1;
    glow->basePalette = 1;
    glow->PlaceSprite(keep->sprite->pixelX + 4, keep->sprite->pixelY - 20, nullptr);
    keep->sprite->AttachChildSprite(glow);
    ASSERT_TRUE(SaveGame()) << GetSavedGameError();
    ASSERT_TRUE(LoadGame(0, true)) << GetSavedGameError();

    keep = FirstBuilding(1);
    ASSERT_NE(keep, nullptr);
    const MapSprite* child = keep->sprite->childHead;
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->spriteClass, SpriteClassEffect);
    const auto* back = static_cast<const EffectSprite*>(child);
    EXPECT_EQ(back->code, animation);
    EXPECT_EQ(back->pixelX, keep->sprite->pixelX + 4);
    EXPECT_EQ(back->basePalette, 1);
    EXPECT_EQ(back->hasEmitter, 1);
    EXPECT_EQ(back->playback.pixelDy, record.pixelDy);
    EXPECT_EQ(child->nextSibling, nullptr);
}

TEST_F(SavedGameWorld, SaveLoadSaveGivesTheSameContent) {
    std::vector<uint8_t> first, second;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), first));
    std::vector<uint16_t> live;
    for (int pool = 0; pool < PoolCount; ++pool) live.push_back(GetObjectPools()->LiveCount(pool));
    std::string error;
    ASSERT_TRUE(LoadSavedGameContent(first, "first", error)) << error;
    // The objects of the battle before were given back: each pool holds as many as before.
    for (int pool = 0; pool < PoolCount; ++pool) {
        EXPECT_EQ(GetObjectPools()->LiveCount(pool), live[pool]) << "pool " << pool;
    }
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), second));
    const std::vector<uint8_t> a = Comparable(first), b = Comparable(second);
    ASSERT_EQ(a.size(), b.size());
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
    EXPECT_TRUE(diff.first == a.end()) << "first difference at offset " << (diff.first - a.begin());
}

TEST_F(SavedGameWorld, ANonSquareMapKeepsItsShape) {
    Rebuild(48, 24);
    const std::string before = Digest();
    std::vector<uint8_t> plain;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), plain));
    Rebuild(32, 32);
    std::string error;
    ASSERT_TRUE(LoadSavedGameContent(plain, "wide", error)) << error;
    EXPECT_EQ(GetMapView()->mapWidth, 48);
    EXPECT_EQ(GetMapView()->mapHeight, 24);
    EXPECT_EQ(Digest(), before);
}

TEST_F(SavedGameWorld, TheViewCentreIsKeptInsideTheMap) {
    std::vector<uint8_t> plain;
    SavedGameHeader header = MakeSavedGameHeader();
    header.viewCentreX = 40;
    header.viewCentreY = 47;
    ASSERT_TRUE(BuildSavedGameContent(header, plain));
    std::string error;
    ASSERT_TRUE(LoadSavedGameContent(plain, "edge", error)) << error;
    const MapView* view = GetMapView();
    EXPECT_LE(GetViewOriginY(view, 0) + GetViewCellsHigh(view), view->mapHeight);
}

TEST_F(SavedGameWorld, ADyingUnitIsNotRecreatedAndItsGroupIsDropped) {
    Unit* doomed = world->AddUnit("AHSW", 1, 12, 12, 5);
    ASSERT_NE(doomed, nullptr);
    OrderNode attack;
    attack.type = OrderMove;
    attack.x = 2;
    attack.y = 2;
    ASSERT_TRUE(OrderList_Append(doomed->orders, attack));
    const uint32_t doomedId = doomed->id;
    doomed->sprite->sequence = FigureDying;
    std::vector<uint8_t> plain;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), plain));
    std::string error;
    ASSERT_TRUE(LoadSavedGameContent(plain, "dying", error)) << error;
    EXPECT_EQ(GetObjectRegistry()->GetObjectById(doomedId, 1), nullptr);
    EXPECT_EQ(CountUnits(), 2);
    // The others keep their own orders only.
    EXPECT_EQ(OrderCount(), 1);
}

struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
    const char* chunk;  // named in the message
};

TEST_F(SavedGameWorld, DamagedFilesAreRefusedAndTheBattleGoesOn) {
    std::vector<uint8_t> good;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), good));
    auto cutInside = [&](const char* tag) {
        return [tag](std::vector<uint8_t>& p) { p.resize(FindChunk(p, tag) + 8 + 3); };
    };
    const Damage table[] = {
        {"short header", [](std::vector<uint8_t>& p) { p.resize(1000); }, "header"},
        {"cut in SGDC", cutInside("SGDC"), "SGDC"},
        {"cut in SDIG", cutInside("SDIG"), "SDIG"},
        {"SDIG of another size",
         [](std::vector<uint8_t>& p) {
             tess::bytes::StoreU32(p.data() + FindChunk(p, "SDIG") + 4, 2060);
         },
         "SDIG"},
        {"cut in MAPH", cutInside("MAPH"), "MAPH"},
        {"cut in SDIS", cutInside("SDIS"), "SDIS"},
        {"cut in SDSA", cutInside("SDSA"), "SDSA"},
        {"cut in SDAA", cutInside("SDAA"), "SDAA"},
        {"cut in SDSB", cutInside("SDSB"), "SDSB"},
        {"cut in SDAB", cutInside("SDAB"), "SDAB"},
        {"cut in SEVC", cutInside("SEVC"), "SEVC"},
        {"cut in SFWC", cutInside("SFWC"), "SFWC"},
        {"nothing after SFWC",
         [](std::vector<uint8_t>& p) { p.resize(FindChunk(p, "SFWC") + 8 + save_body::Fog); },
         "SFWC"},
        {"nothing after SGCL",
         [](std::vector<uint8_t>& p) {
             p.resize(FindChunk(p, "SGCL") + 8 + save_body::GroupEffects);
         },
         "SGCL"},
        {"wrong tag for SDIS",
         [](std::vector<uint8_t>& p) {
             tess::bytes::StoreU32(p.data() + FindChunk(p, "SDIS"), tess::bytes::FourCC("XXXX"));
         },
         "XXXX"},
        {"no SDAA after a unit",
         [](std::vector<uint8_t>& p) {
             tess::bytes::StoreU32(p.data() + FindChunk(p, "SDAA"), tess::bytes::FourCC("SDSF"));
         },
         "SDSF"},
        {"map wider than 256",
         [](std::vector<uint8_t>& p) {
             tess::bytes::StoreU16(p.data() + FindChunk(p, "SGDC") + 8 + 256, 300);
         },
         "SGDC"},
    };
    const std::string before = Digest();
    for (const Damage& d : table) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> bad = good;
        d.apply(bad);
        std::string error;
        EXPECT_FALSE(LoadSavedGameContent(bad, "Aldric.ZV2", error));
        EXPECT_NE(error.find("Aldric.ZV2"), std::string::npos) << error;
        EXPECT_NE(error.find(d.chunk), std::string::npos) << error;
        EXPECT_EQ(Digest(), before);
    }
}

TEST_F(SavedGameWorld, OptionalAndShortChunksAreAccepted) {
    std::vector<uint8_t> good;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), good));
    const std::string before = Digest();
    // Without the campaign block and the map settings: "SGDC" follows the header.
    std::vector<uint8_t> bare(good.begin(), good.begin() + SavedGameHeaderSize);
    bare.insert(bare.end(), good.begin() + FindChunk(good, "SGDC"), good.end());
    // A short "SGPS" body, and a size field that is wrong (sizes are never consulted).
    bare.resize(bare.size() - 100);
    tess::bytes::StoreU32(bare.data() + FindChunk(bare, "SDIS") + 4, 7);
    std::string error;
    ASSERT_TRUE(LoadSavedGameContent(bare, "bare", error)) << error;
    EXPECT_EQ(Digest(), before);
    // Another tag in place of "SGCL" ends the reading.
    std::vector<uint8_t> other = good;
    tess::bytes::StoreU32(other.data() + FindChunk(other, "SGCL"), tess::bytes::FourCC("ZZZZ"));
    ASSERT_TRUE(LoadSavedGameContent(other, "other", error)) << error;
}

TEST_F(SavedGameWorld, ABodyRefusedWhileRebuildingBringsTheRunningBattleBack) {
    std::vector<uint8_t> good;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), good));
    const size_t figure = FindChunk(good, "SDSA") + 8;
    // Each passes the walk (the lengths are right) but not the rebuilding.
    struct Case {
        size_t offset;
        uint32_t value;
        const char* said;
    };
    const Case cases[] = {
        {figure + 140, 77, "sequence"},            // the figure's own check
        {figure + 4, 9, "side 9"},                 // an owner outside the sides
        {figure + 8, 48 * 32, "outside the map"},  // a place beyond the right edge
    };
    Scramble();
    const std::string running = Digest();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        std::vector<uint8_t> plain = good;
        tess::bytes::StoreU32(plain.data() + c.offset, c.value);
        std::string error;
        EXPECT_FALSE(LoadSavedGameContent(plain, "Aldric.ZV2", error));
        EXPECT_NE(error.find("SDSA"), std::string::npos) << error;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_EQ(Digest(), running);
    }
}

TEST_F(SavedGameWorld, TheFileNameComesFromTheHerosNameAndStaysInSavedGames) {
    struct Case {
        const char* hero;
        const char* file;  // empty: refused
    };
    const Case cases[] = {
        {"Aldric", "Aldric.ZV2"},
        {"..\\..\\x", "______x.ZV2"},
        {"a/b", "a_b.ZV2"},
        {"con:", "con_.ZV2"},
        {"tab\there\x01", "tab_here_.ZV2"},
        {"", ""},
        {".", ""},
        {"..", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        EXPECT_EQ(SavedGameFileName(c.hero), c.file);
        SetHeroName(c.hero);
        const bool saved = SaveGame();
        EXPECT_EQ(saved, c.file[0] != 0);
        if (saved) {
            EXPECT_TRUE(fs::exists(SavedGamesFolder() / c.file));
        } else {
            EXPECT_FALSE(GetSavedGameError().empty());
        }
    }
    // Nothing was written outside the folder, and the record keeps its name.
    for (const auto& e : fs::recursive_directory_iterator(Root())) {
        if (e.is_regular_file()) {
            EXPECT_EQ(e.path().parent_path(), SavedGamesFolder()) << e.path();
        }
    }
    SetHeroName("a/b");
    SaveGame();
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    EXPECT_STREQ(reinterpret_cast<const char*>(hero.data() + HeroNameOffset), "a/b");
}

TEST_F(SavedGameWorld, SavingAgainReplacesTheFileAndTheHeaderReadsBack) {
    ASSERT_FALSE(SavedGameExists());
    ASSERT_TRUE(SaveGame());
    ASSERT_TRUE(SavedGameExists());
    SetGameClock(999999);
    ASSERT_TRUE(SaveGame());
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(SavedGamesFolder())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    SavedGameHeader header;
    ASSERT_TRUE(ReadSavedGameHeader(header));
    EXPECT_EQ(header.clock, 999999u);
    EXPECT_EQ(header.summary.rfind("Aldric  -  ", 0), 0u) << header.summary;
    EXPECT_FALSE(header.date.empty());
    EXPECT_LE(header.date.size(), save_header::DateMaxLength);
}

// The game clock runs on in the menus, so a loaded battle's clock is usually far from the one the
// weather's record was made on: the random weather measures its pauses from the loaded clock.
TEST_F(SavedGameWorld, RandomWeatherCountsFromTheLoadedClock) {
    SetGameClock(50000);
    ASSERT_TRUE(SaveGame()) << GetSavedGameError();
    // The battle that the game is loaded into was made long after.
    SetGameClock(5000000);
    ASSERT_TRUE(CreateMapEffects());
    ASSERT_TRUE(LoadGame(0, true)) << GetSavedGameError();
    EXPECT_EQ(GetGameClock(), 50000u);
    EXPECT_EQ(GetMapEffects()->referenceTime, 50000u);
    FreeMapEffects();
}

// The marks on the ground (footprints, blood) belong to the battle that was running: they are
// not saved, and none of them is left on the loaded map, whatever their end times say.
TEST_F(SavedGameWorld, TheGroundMarksOfTheBattleLeftAreGoneAfterALoad) {
    ASSERT_TRUE(SaveGame()) << GetSavedGameError();
    ASSERT_TRUE(AllocEffectTables(128, 2048));
    RegisterEffectTypes();
    const OptionsRecord saved = GetProgramOptions().options;
    GetProgramOptions().options.mapEffects = 1;
    ASSERT_EQ(SpawnMapEffect(tess::bytes::FourCC("EDFS"), 2, 5, 5), 1);
    ASSERT_GE(FindMapEffectAt(5, 5), 0);
    ASSERT_TRUE(LoadGame(0, true)) << GetSavedGameError();
    EXPECT_LT(FindMapEffectAt(5, 5), 0);
    GetProgramOptions().options = saved;
    FreeEffectTables();
}

// The limit on item piles counts the piles of the battle that is played: a game loaded into a
// battle that had made its last pile can still drop items on the ground.
TEST_F(SavedGameWorld, TheLoadedBattleCountsItsOwnItemPiles) {
    ASSERT_TRUE(SaveGame()) << GetSavedGameError();
    GetWorldObjectsState().itemPiles.count = PileLimit;
    ASSERT_TRUE(LoadGame(0, true)) << GetSavedGameError();
    EXPECT_EQ(GetPileCount(), 0);
}

// The sides' scenario counters (the scores that events raise and test) come back with the game,
// and none of the battle left stays.
TEST_F(SavedGameWorld, TheSidesScenarioCountersComeBackWithTheGame) {
    SideMapCounter(&counters)[NetCounterSides] = GetMessagesState().startSync.mapCounters;
    counters[1] = SideMapCounter{1, 42};
    ASSERT_TRUE(SaveGame()) << GetSavedGameError();
    counters[1] = SideMapCounter{};
    counters[2] = SideMapCounter{1, 7};
    ASSERT_TRUE(LoadGame(0, true)) << GetSavedGameError();
    EXPECT_EQ(GetSideMapCounter(1).shown, 1);
    EXPECT_EQ(GetSideMapCounter(1).value, 42);
    EXPECT_EQ(GetSideMapCounter(2).shown, 0);
    EXPECT_EQ(GetSideMapCounter(2).value, 0);
}

// The summary the load dialogs show names the battle after the hero: the scenario, the random
// map's text, or in a campaign the event or the province.
TEST_F(SavedGameWorld, TheSummaryNamesTheBattleAfterTheHero) {
    struct Case {
        uint16_t mode;
        uint8_t randomMap;
        bool event;
        std::string expected;
    };
    char random[128] = {};
    const char* randomText = GetString(287, random, sizeof random);
    const Case cases[] = {
        {0, 0, false, "Aldric  -  Long Valley"},
        {0, 1, false, std::string("Aldric  -  ") + (randomText ? randomText : "")},
        {2, 0, true, "Aldric  -  The border is raided"},
    };
    const uint16_t mode = GetGameMode();
    GetBattleState().mapSettings.SetName("Long Valley");
    for (const Case& c : cases) {
        SetGameMode(c.mode);
        GetBattleState().randomMap = c.randomMap;
        GetCampaignFlow().state.eventActive = c.event ? 1 : 0;
        GetCampaignFlow().state.eventTitle = "The border is raided";
        SavedGameHeader header = MakeSavedGameHeader();
        FillSavedGameSummary(header);
        EXPECT_EQ(header.summary, c.expected);
    }
    ResetCampaignFlow();
    GetBattleState().randomMap = 0;
    SetGameMode(mode);
}

TEST(SavedGamePreview, AveragesTwoByTwoAndStores565) {
    // A 5-5-5 image: pure red and black in a 2 x 2 block give half red in 5-6-5.
    std::vector<uint16_t> image(600 * 400, 0);
    image[0] = 0x7C00;
    image[1] = 0x7C00;
    const std::vector<uint16_t> preview =
        MakeSavedGamePreview(image.data(), 600, 400, 600, 0, 0, true);
    EXPECT_EQ(preview[0] >> 11, 15);
    EXPECT_EQ(preview[0] & 0x7FF, 0);
    // Green in 5-5-5 and in 5-6-5 both come out as the same 5-6-5 green, and back.
    image[0] = image[1] = image[600] = image[601] = 0x03E0;
    const uint16_t g555 = MakeSavedGamePreview(image.data(), 600, 400, 600, 0, 0, true)[0];
    std::vector<uint16_t> image565(600 * 400, 0);
    image565[0] = image565[1] = image565[600] = image565[601] = 0x07E0;
    const uint16_t g565 = MakeSavedGamePreview(image565.data(), 600, 400, 600, 0, 0, false)[0];
    EXPECT_EQ(g555 >> 6, g565 >> 6);
    EXPECT_EQ(PreviewPixelForDisplay(0x07E0, true), 0x03E0);
    EXPECT_EQ(PreviewPixelForDisplay(0xF81F, true), 0x7C1F);
}

}  // namespace
