// Scenario files: the checksum, the inverted form, the chunk stream's bounds, the header and
// name checks that come before any world, and the chunk bodies checked on their way into the
// world.

#include "scenario/files/scenario_file.h"

#include <gtest/gtest.h>

#include "heroes/items/item_piles.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "sample/scenario/sample_scenarios.h"
#include "scenario/files/scenario_load.h"
#include "tests/scenario/battle_fixture.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sprites/sprite_manager.h"

namespace {

using tess::bytes::FourCC;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

// The checksum is the exclusive-or of the data's little-endian 32-bit words. Seven bytes make one
// full word, 0x04030201, and a tail of 0x10, 0x20, 0x30, which counts as 0x00302010 with its
// missing top byte taken as zero. Data of no bytes gives 0.
TEST(ScenarioFile, ChecksumPadsAPartialLastWordWithZeros) {
    const uint8_t bytes[] = {1, 2, 3, 4, 0x10, 0x20, 0x30};
    EXPECT_EQ(ScenarioChecksum(bytes, 7), 0x04030201u ^ 0x00302010u);
    EXPECT_EQ(ScenarioChecksum(bytes, 4), 0x04030201u);
    EXPECT_EQ(ScenarioChecksum(bytes, 0), 0u);
}

// The inverted form puts eight bytes ahead of the body: the check value stands at offset 4 and the
// complemented data starts at offset 8. Here plain[0] is 0, so file[8] has to be 0xFF.
TEST(ScenarioFile, InvertedFormRoundTripsWithItsCheckValue) {
    std::vector<uint8_t> plain(300);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 13);
    const std::vector<uint8_t> file = InvertScenarioBytes(plain);
    ASSERT_TRUE(IsInvertedScenario(file));
    EXPECT_EQ(file[8], static_cast<uint8_t>(~plain[0]));
    // The check value starts from the plain size and takes in only the first 64 words. Of these
    // 300 bytes the first 256 are covered, so a change in the last 44 would leave it the same.
    uint32_t expected = static_cast<uint32_t>(plain.size());
    for (size_t w = 0; w < 64; ++w) expected ^= LoadU32(plain.data() + 4 * w);
    EXPECT_EQ(LoadU32(file.data() + 4), expected);
    EXPECT_EQ(PlainScenarioBytes(file), plain);
    EXPECT_EQ(PlainScenarioBytes(plain), plain);  // a plain file stays as it is
}

TEST(ScenarioFile, NamesThatWouldLeaveTheFolderAreRefused) {
    struct Case {
        const char* name;
        bool safe;
    };
    // The two long names bracket the length limit: 31 characters pass and 40 do not. The others
    // cover separators, a drive colon, the parent folder, the empty name and a control character.
    const Case cases[] = {
        {"Greenfield", true},
        {"Six Crowns 2", true},
        {"..\\x", false},
        {"a/b", false},
        {"c:d", false},
        {"..", false},
        {"", false},
        {"tab\there", false},
        {"1234567890123456789012345678901", true},  // 31
        {"1234567890123456789012345678901234567890", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSafeScenarioName(c.name), c.safe) << c.name;
    // Where the check refuses a name, this function mends it: the dot, the slash and the colon
    // each become an underscore, and the letters stay.
    EXPECT_EQ(MakeSafeScenarioFileName("a.b/c:d"), "a_b_c_d");
}

TEST(ScenarioFile, ChunkReaderStopsAtBadSizesAndCutBodies) {
    // A chunk's size counts its own eight-byte header, so 8 means an empty body and 20 means
    // twelve bytes of body. The three headers therefore stand at offsets 0, 8 and 28, and the last
    // one is the offset the error has to name.
    tess::bytes::ByteWriter w;
    w.U32(FourCC("ABCD"));
    w.U32(8);  // unknown, nothing to skip
    w.U32(FourCC("WXYZ"));
    w.U32(20);
    w.Zeros(12);
    w.U32(FourCC("SIDH"));
    w.U32(4);  // below 8
    const auto bytes = w.Take();
    ScenarioChunkReader reader(bytes.data(), bytes.size(), "t.SCN", 0);
    uint32_t tag = 0, size = 0;
    ASSERT_TRUE(reader.Next(tag, size));
    EXPECT_EQ(tag, FourCC("ABCD"));
    EXPECT_TRUE(reader.SkipBody());
    ASSERT_TRUE(reader.Next(tag, size));
    EXPECT_TRUE(reader.SkipBody());
    // A size of 4 cannot even cover the header, so Next itself fails here, before a body is asked
    // for. The error carries the file name given to the reader, the tag and the offset, each
    // checked below.
    EXPECT_FALSE(reader.Next(tag, size));
    EXPECT_NE(reader.Error().find("t.SCN"), std::string::npos);
    EXPECT_NE(reader.Error().find("'SIDH'"), std::string::npos);
    EXPECT_NE(reader.Error().find("offset 28"), std::string::npos);

    // The last argument is the offset where reading starts, so the first header seen is WXYZ at 8.
    // With the data cut to 16 bytes that header is whole, but its twelve-byte body would run to
    // 28: Next succeeds and only the skip fails.
    ScenarioChunkReader past(bytes.data(), 16, "p.SCN", 8);
    ASSERT_TRUE(past.Next(tag, size));
    EXPECT_EQ(tag, FourCC("WXYZ"));
    EXPECT_FALSE(past.SkipBody());
    EXPECT_NE(past.Error().find("past the end"), std::string::npos);
    // Taking bytes is bounded like skipping: nothing is left after the header at offset 16, so the
    // caller gets a null pointer instead of a partial body.
    ScenarioChunkReader body(bytes.data(), 16, "b.SCN", 8);
    ASSERT_TRUE(body.Next(tag, size));
    EXPECT_EQ(body.Take(9), nullptr);
}

class ScenarioLoad : public battletest::BattleTest {
protected:
    // Each call builds the file anew, so a test may damage its copy freely, and offsets found in
    // one copy of a sample hold for another.
    std::vector<uint8_t> Sample(int index = 0) {
        return samplescenario::BuildScenarioFile(samplescenario::Scenarios()[index]);
    }
    // The offset of the first chunk of a tag.
    static size_t FindChunk(const std::vector<uint8_t>& bytes, const char* tag) {
        // The walk starts behind the file header and steps from chunk to chunk, so a tag's letters
        // inside some body are not taken for a chunk. A result of 0 means the tag was not found,
        // as no chunk can start inside the header.
        size_t at = ScenarioHeaderSize;
        while (at + 8 <= bytes.size()) {
            if (LoadU32(bytes.data() + at) == FourCC(tag)) return at;
            const uint32_t t = LoadU32(bytes.data() + at);
            size_t body = LoadU32(bytes.data() + at + 4) - 8;
            // The map chunk's length is worked out here and its size word is not used: two layers
            // of 7 x 7 entries of 12 bytes make 1176 bytes. This holds for a 64 x 64 map only;
            // with another size the walk would lose its place after this chunk.
            if (t == FourCC("MAPH")) body = 2 * 12 * 7 * 7;  // 64 x 64
            at += 8 + body;
        }
        return 0;
    }
    bool MakeWorld(int width, int height) { return CreateBattleWorld(width, height, 1); }
    // Counts the sprites in every row list of the sprite manager, and gives 0 when there is no
    // manager. The tests compare this number to tell whether two loads filled the world alike.
    int CountObjects() {
        int n = 0;
        SpriteManager* m = GetSpriteManager();
        for (int r = 0; m != nullptr && r < m->GetRowCount(); ++r) {
            for (MapSprite* s = m->GetRowSprites(r); s != nullptr; s = s->rowNext) ++n;
        }
        return n;
    }
};

TEST_F(ScenarioLoad, BadHeadersAndNamesFailBeforeAnyWorldExists) {
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // Each case overwrites one 32-bit header word of a good sample, so a refusal can come only
    // from that word. Widths 0 and 257 are both out of range, and the height of -1 is stored as
    // its unsigned pattern.
    const Case cases[] = {
        {"tag", 0, FourCC("XXXX")},
        {"width 0", scenario_header::Width, 0},
        {"width 257", scenario_header::Width, 257},
        {"height -1", scenario_header::Height, 0xFFFFFFFFu},
        {"players 9", scenario_header::PlayerCount, 9},
    };
    for (const Case& c : cases) {
        auto bytes = Sample();
        StoreU32(bytes.data() + c.offset, c.value);
        std::filesystem::create_directories(UserScenario("Bad").parent_path());
        WriteBytes(UserScenario("Bad"), bytes);
        EXPECT_FALSE(StartScenarioGame("Bad")) << c.what;
        // A null map view and a null object registry show that the header was refused before the
        // world was built, so a failed start leaves nothing to free.
        EXPECT_EQ(GetMapView(), nullptr) << c.what;
        EXPECT_EQ(GetObjectRegistry(), nullptr) << c.what;
        EXPECT_NE(GetBattleState().lastError.find("Bad.SCN"), std::string::npos) << c.what;
    }
    // No file is written for these names: the error must speak of the name itself. A well-formed
    // name without a file, tried last, gets the different reason that the file cannot be opened.
    for (const char* name : {"..\\x", "a/b", "1234567890123456789012345678901234567890"}) {
        EXPECT_FALSE(StartScenarioGame(name)) << name;
        EXPECT_EQ(GetMapView(), nullptr) << name;
        EXPECT_NE(GetBattleState().lastError.find("plain scenario name"), std::string::npos);
    }
    EXPECT_FALSE(StartScenarioGame("Missing"));
    EXPECT_NE(GetBattleState().lastError.find("cannot be opened"), std::string::npos);
}

TEST_F(ScenarioLoad, UnknownChunkOfSizeEightIsSkippedAndTheMapLoads) {
    auto bytes = Sample();
    const size_t maph = FindChunk(bytes, "MAPH");
    ASSERT_GT(maph, 0u);
    // A tag no loader knows, with a little-endian size of 8 and so no body. Put directly before
    // the map chunk, it would make the map load fail if the skip moved by even one byte too many
    // or too few.
    const uint8_t unknown[8] = {'Q', 'Q', 'Q', 'Q', 8, 0, 0, 0};
    bytes.insert(bytes.begin() + static_cast<long>(maph), unknown, unknown + 8);
    ASSERT_TRUE(MakeWorld(64, 64));
    EXPECT_EQ(LoadScenarioBytes(bytes, "u.SCN", 0), 0);
    EXPECT_EQ(GetScenarioLoadError(), "");
    EXPECT_TRUE(IsMapLoaded(GetMapView()));
    EXPECT_GT(CountObjects(), 10);
}

// A file damaged anywhere is refused whole, and a battle start on it fails with the reason
// instead of playing what was read before the fault.
TEST_F(ScenarioLoad, AFileDamagedAnywhereIsRefusedAndNoBattleStartsOnIt) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reasonHas;
    };
    auto cut = Sample();
    // The cut falls behind the header of the event chunk, so that chunk is announced in full but
    // its body ends early.
    cut.resize(FindChunk(cut, "EVSH") + 100);  // inside the event table
    auto badSlot = Sample();
    const size_t maph = FindChunk(badSlot, "MAPH");
    ASSERT_GT(maph, 0u);
    // Entries are 12 bytes and begin with a 16-bit tile slot, so base entry 5 stands 60 bytes into
    // the body.
    StoreU16(badSlot.data() + maph + 8 + 12 * 5, 0x7000);  // base entry 5: no such tile
    auto badPart = Sample();
    // The base layer has 7 x 7 = 49 entries, so entry 60 of the chunk is overlay entry 11, and its
    // part is the byte at offset 2. The offset found in the other copy serves here, as both come
    // from the same sample.
    badPart[maph + 8 + 12 * 60 + 2] = 7;  // overlay entry 11: part 7
    auto noEnd = Sample();
    // The end chunk is a bare eight-byte header at the very end. Without it all the data before it
    // is intact, yet the file still counts as cut.
    noEnd.resize(noEnd.size() - 8);
    const Case cases[] = {
        {"cut in the events", cut, "'EVSH'"},
        {"a tile slot outside the table", badSlot, "'MAPH'"},
        {"a part outside 0-3", badPart, "'MAPH'"},
        {"no end chunk", noEnd, "end chunk"},
    };
    for (const Case& c : cases) {
        // Every damaged file goes through two paths. First the bytes are loaded into a world made
        // here, which gives -2 and leaves the map unloaded.
        ASSERT_TRUE(MakeWorld(64, 64));
        EXPECT_EQ(LoadScenarioBytes(c.bytes, "d.SCN", 0), -2) << c.what;
        EXPECT_FALSE(IsMapLoaded(GetMapView())) << c.what;
        EXPECT_NE(GetScenarioLoadError().find(c.reasonHas), std::string::npos)
            << c.what << ": " << GetScenarioLoadError();
        // The second path starts a whole game from a file on disk. The world made above must be
        // freed first, or the check for a null map view would find the old one.
        FreeBattleWorld(true);

        std::filesystem::create_directories(UserScenario("Damaged").parent_path());
        WriteBytes(UserScenario("Damaged"), c.bytes);
        ResetState();
        ApplySinglePlayerSetup(2);
        EXPECT_FALSE(StartScenarioGame("Damaged")) << c.what;
        EXPECT_EQ(GetMapView(), nullptr) << c.what;
        EXPECT_EQ(GetBattleState().gameInProgress, 0) << c.what;
        EXPECT_NE(GetBattleState().lastError.find(c.reasonHas), std::string::npos)
            << c.what << ": " << GetBattleState().lastError;
    }
    // The undamaged file plays.
    std::filesystem::create_directories(UserScenario("Whole").parent_path());
    // Run after all the failures, this also shows that a refused file leaves no state behind that
    // would stop the next start.
    WriteBytes(UserScenario("Whole"), Sample());
    ResetState();
    ApplySinglePlayerSetup(2);
    EXPECT_TRUE(StartScenarioGame("Whole")) << GetBattleState().lastError;
}

TEST_F(ScenarioLoad, InvertedFileReadsLikeThePlainOne) {
    const auto plain = Sample();
    ASSERT_TRUE(MakeWorld(64, 64));
    ASSERT_EQ(LoadScenarioBytes(plain, "p.SCN", 0), 0);
    // The plain load sets the number to match. World, state and set-up are then made anew, so the
    // second count holds only what the inverted bytes brought in.
    const int plainObjects = CountObjects();
    FreeBattleWorld(true);
    ResetState();
    ApplySinglePlayerSetup(2);
    ASSERT_TRUE(MakeWorld(64, 64));
    ASSERT_EQ(LoadScenarioBytes(InvertScenarioBytes(plain), "z.SCN", 0), 0);
    EXPECT_TRUE(IsMapLoaded(GetMapView()));
    EXPECT_EQ(CountObjects(), plainObjects);
}

TEST_F(ScenarioLoad, ASavedWorldReadsBackWithItsChecksumInPlace) {
    ASSERT_TRUE(MakeWorld(64, 64));
    ASSERT_EQ(LoadScenarioBytes(Sample(), "g.SCN", 0), 0);
    const int objects = CountObjects();
    ScenarioHeader header = MakeScenarioHeader("Saved Copy", 64, 64, 2);
    ASSERT_EQ(SaveScenario(header, 0), 1);
    const auto path = UserScenario("Saved Copy");
    auto bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), ScenarioHeaderSize);
    const uint32_t stored = LoadU32(bytes.data() + scenario_header::Checksum);
    // The checksum is taken over the whole file with its own field at zero, so the field is
    // cleared in this copy before summing. The file on disk keeps its stored value, and the load
    // below reads that one.
    StoreU32(bytes.data() + scenario_header::Checksum, 0);
    EXPECT_EQ(ScenarioChecksum(bytes.data(), bytes.size()), stored);
    FreeBattleWorld(true);
    ResetState();
    ApplySinglePlayerSetup(2);
    ASSERT_TRUE(MakeWorld(64, 64));
    ASSERT_EQ(LoadScenarioFile("Saved Copy", 0, 0), 0) << GetScenarioLoadError();
    EXPECT_TRUE(IsMapLoaded(GetMapView()));
    EXPECT_EQ(CountObjects(), objects);
}

// A map made without start positions plays with each side where its objects stand: at its keep
// (a side with no objects of its own gets a start chosen for it).
TEST_F(ScenarioLoad, ASideWithoutAStartCellStartsAtItsKeep) {
    auto bytes = Sample();
    const size_t sidh = FindChunk(bytes, "SIDH");
    const size_t bldh = FindChunk(bytes, "BLDH");
    ASSERT_GT(bldh, 0u);
    // The sample's first building must be a keep owned by side 0, or the cell worked out below
    // would be the wrong one to expect. Its tag opens the body, its owner is the 16-bit word at
    // offset 80.
    ASSERT_EQ(LoadU32(bytes.data() + bldh + 8), FourCC("BKHX"));
    ASSERT_EQ(tess::bytes::LoadU16(bytes.data() + bldh + 8 + 80), 0);
    // Positions are stored in pixels and a cell is 32 wide and 24 high, so the division gives the
    // cell the keep stands in.
    const int keepX = static_cast<int>(LoadU32(bytes.data() + bldh + 8 + 16)) / 32;
    const int keepY = static_cast<int>(LoadU32(bytes.data() + bldh + 8 + 20)) / 24;
    // Side records are 44 bytes each, with the start cell as two 16-bit words at offsets 20 and
    // 22. Both are set to 0xFFFF, which is -1 and means no start.
    StoreU16(bytes.data() + sidh + 8 + 44 * 0 + 20, 0xFFFF);  // side 0: no start cell
    StoreU16(bytes.data() + sidh + 8 + 44 * 0 + 22, 0xFFFF);
    std::filesystem::create_directories(UserScenario("No start").parent_path());
    WriteBytes(UserScenario("No start"), bytes);
    ApplySinglePlayerSetup(2);
    ASSERT_TRUE(StartScenarioGame("No start")) << GetBattleState().lastError;
    const SideRecord* side0 = GetSideRecord(0);
    EXPECT_EQ(side0->startX, keepX);
    EXPECT_EQ(side0->startY, keepY);
}

// Once a scenario file is read, features in thick clusters are marked dense; the bytes alone,
// read for a saved game's map, leave the marks to the saved sprites.
TEST_F(ScenarioLoad, AScenarioFileMarksItsDenseFeatureClusters) {
    // Adds up the dense marks of the feature sprites alone; the class is checked before the cast,
    // since the rows hold other sprites too.
    const auto countDense = [] {
        int dense = 0;
        SpriteManager* m = GetSpriteManager();
        for (int r = 0; m != nullptr && r < m->GetRowCount(); ++r) {
            for (MapSprite* s = m->GetRowSprites(r); s != nullptr; s = s->rowNext) {
                if (s->spriteClass == SpriteClassFeature)
                    dense += static_cast<FeatureSprite*>(s)->dense;
            }
        }
        return dense;
    };
    // A wood of 4 x 4 trees before the end chunk.
    auto bytes = Sample();
    tess::bytes::ByteWriter w;
    for (int y = 30; y < 34; ++y) {
        for (int x = 30; x < 34; ++x) {
            w.U32(FourCC("FTRH"));
            // The size is the 8-byte header plus 24 bytes: the tag, twelve zero bytes and two
            // 32-bit coordinates. Each coordinate is the middle of a cell, so the tree in cell 30,
            // 30 stands at pixel 976, 732.
            w.U32(32);
            w.U32(FourCC("FTR1"));
            w.Zeros(12);
            w.I32(x * 32 + 16);
            w.I32(y * 24 + 12);
        }
    }
    bytes.insert(bytes.end() - 8, w.Buffer().begin(), w.Buffer().end());
    ASSERT_TRUE(MakeWorld(64, 64));
    ASSERT_EQ(LoadScenarioBytes(bytes, "b.SCN", 0), 0);
    // The same bytes are loaded twice, and only the way in differs. Loading bytes must mark
    // nothing; loading the file by name further down must mark some of the trees.
    EXPECT_EQ(countDense(), 0);
    FreeBattleWorld(true);
    ResetState();
    ApplySinglePlayerSetup(2);
    std::filesystem::create_directories(UserScenario("Dense").parent_path());
    WriteBytes(UserScenario("Dense"), bytes);
    ASSERT_TRUE(MakeWorld(64, 64));
    ASSERT_EQ(LoadScenarioFile("Dense", 0, 0), 0) << GetScenarioLoadError();
    EXPECT_GT(countDense(), 0);
}

TEST_F(ScenarioLoad, AGroundItemKeepsAtMostTheFourItemsItsRecordHolds) {
    // In a game the pile is made through the pile messages, as the start-up installs them; the
    // other tests of this program play without them.
    InstallItemPileHandlers();
    // The destructor takes the handlers out again even when a failed ASSERT leaves the test early,
    // so the tests that follow do not run with them.
    struct Uninstall {
        ~Uninstall() {
            for (int16_t code = NetCodeCreateItem; code <= NetCodeClearHeroItemSlots; ++code) {
                SetNetCodeHandler(code, nullptr);
            }
        }
    } uninstall;
    auto bytes = Sample();
    const size_t endx = bytes.size() - 8;
    tess::bytes::ByteWriter w;
    w.U32(FourCC("ITMH"));
    // 704 is the 8-byte header, 24 bytes of tag, padding and position, and the 672-byte record.
    w.U32(704);
    w.U32(FourCC("ICHE"));
    w.Zeros(12);
    w.I32(10 * 32 + 16);
    w.I32(10 * 24 + 12);
    std::vector<uint8_t> record(672, 0);
    // The count stands right behind the item slots, at 4 x 164 = 656. A count of 9 would reach far
    // past those slots if it were believed.
    StoreU16(record.data() + 656, 9);
    StoreU32(record.data() + 660, 10);
    StoreU32(record.data() + 664, 10);
    w.Bytes(record.data(), record.size());
    bytes.insert(bytes.begin() + static_cast<long>(endx), w.Buffer().begin(), w.Buffer().end());
    ASSERT_TRUE(MakeWorld(64, 64));
    ASSERT_EQ(LoadScenarioBytes(bytes, "i.SCN", 0), 0);
    EXPECT_TRUE(IsMapLoaded(GetMapView()));
    const GroundItem* item = nullptr;
    // The pile was put at pixel row 10 x 24 + 12 = 252, which is cell row 10, so only that row's
    // list is searched.
    for (MapSprite* s = GetSpriteManager()->GetRowSprites(10); s != nullptr; s = s->rowNext) {
        if (s->owner != nullptr && s->owner->GetKind() == ObjectKindGroundItem) {
            item = static_cast<const GroundItem*>(s->owner);
        }
    }
    ASSERT_NE(item, nullptr);
    // Four records of 164 bytes, the editor's full pile: a count past them is cut to them.
    EXPECT_EQ(tess::bytes::LoadU16(item->record.bytes.data() + 656), 4);
}

// The bodies of the side, building, unit and item chunks are checked before they are used.
TEST_F(ScenarioLoad, ChunkBodiesAreCheckedBeforeUse) {
    auto bytes = Sample();
    const size_t sidh = FindChunk(bytes, "SIDH");
    StoreU16(bytes.data() + sidh + 8 + 44 * 1 + 16, 9);     // side 1 computer level 9
    // The 32-bit store covers both start words: x becomes 5000, far outside the 64-cell map, and y
    // becomes 0.
    StoreU32(bytes.data() + sidh + 8 + 44 * 0 + 20, 5000);  // side 0 start x outside
    const size_t bldh = FindChunk(bytes, "BLDH");
    StoreU16(bytes.data() + bldh + 8 + 80, 42);  // owner 42
    ASSERT_TRUE(MakeWorld(64, 64));
    SideRecord* side0 = GetSideRecord(0);
    // A value the file does not hold, so that finding 7 after the load proves the bad start was
    // not copied in.
    side0->startX = 7;
    ASSERT_EQ(LoadScenarioBytes(bytes, "c.SCN", 0), 0);
    EXPECT_EQ(GetSideRecord(1)->aiLevel, 3);  // a game keeps the set-up's level
    EXPECT_EQ(side0->startX, 7);              // kept; the start is chosen at the preparation
    EXPECT_EQ(side0->randomStart, 1);
    EXPECT_EQ(GetSideRecord(0)->race, 0);  // the set-up's race stays
    // The building with the bad owner must not fall to side 0 by default. The whole map is
    // searched for a keep of that side, and the log must name the refused owner.
    bool keepOfSide0 = false;
    SpriteManager* m = GetSpriteManager();
    for (int r = 0; r < m->GetRowCount(); ++r) {
        for (MapSprite* s = m->GetRowSprites(r); s != nullptr; s = s->rowNext) {
            if (s->code == FourCC("BKHX") && s->owner && s->owner->owner == 0) keepOfSide0 = true;
        }
    }
    EXPECT_FALSE(keepOfSide0);
    EXPECT_NE(Log().find("owner 42 is not a side"), std::string::npos);

    // The editor takes the whole side record: a level above 7 reads as 2, a race outside the
    // twelve keeps the side as it was.
    StoreU16(bytes.data() + sidh + 8 + 44 * 2 + 2, 12);  // side 2 race 12
    GetSideRecord(2)->race = 5;
    // The last argument of 1 asks for the editor's load. The same damaged bytes now give side 1
    // level 2 where the game kept 3, while the start outside the map is still refused and 7 stays.
    ASSERT_EQ(LoadScenarioBytes(bytes, "e.SCN", 1), 0);
    EXPECT_EQ(IsPlayMode(), 0);
    EXPECT_EQ(GetSideRecord(1)->aiLevel, 2);
    EXPECT_EQ(GetSideRecord(2)->race, 5);
    EXPECT_EQ(GetSideRecord(0)->startX, 7);
}

}  // namespace
