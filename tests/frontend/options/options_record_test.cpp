/*
 * Pins down the byte layout of the options record and the advanced options record, in memory and
 * on disk. Distinct() supplies a record whose values reveal misplaced fields, and the free Write()
 * turns a record into bytes that are compared, cut, lengthened or read back. Short input has two
 * outcomes: ReadOptionsRecord fails and names the field, while LoadOptionsFile accepts a short
 * options file and lays what it holds over the caller's record. The file tests work in a temporary
 * folder that their fixture creates and removes.
 */
#include "records/options_record.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bytes/bytes.h"

namespace {

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

// Every field with a value of its own, so that a field written at the wrong place shows.
OptionsRecord Distinct() {
    OptionsRecord o;
    o.use3DSound = 1;
    o.eaxOn = 2;
    o.eaxProviderFound = 3;
    o.terrainAmbience = 4;
    o.moveAcknowledgements = 5;
    o.reserved5 = 6;
    // A negative value shows that the sign survives: -2 is stored in two bytes as FE FF and must
    // read back as -2.
    o.musicVolume = -2;
    // Two-byte fields get a different value in each half, so swapped bytes show as well: 0x0807
    // must appear as 07 at offset 8 and 08 at offset 9.
    o.reserved8 = 0x0807;
    o.lightEffects = 9;
    o.frameEffects = 10;
    o.reserved12 = 11;
    o.spriteEffects = 12;
    o.animatedTerrain = 13;
    o.reserved15 = 14;
    o.brightness = 0x1110;
    o.damageEffects = 15;
    o.reserved19 = 16;
    o.tooltipLevel = 0x1312;
    o.scrollSpeed = 0x1514;
    o.reserved24 = 17;
    o.objectSounds = 18;
    o.voiceLevel = 19;
    o.reserved27 = 20;
    o.soundVolume = 0x1716;
    o.gameSpeed = 0x1918;
    o.soundProvider = "Provider";
    o.resolutionWarning = 21;
    o.mouseOption = 22;
    o.introViews = 0x1B1A;
    o.word292 = 0x1D1C;
    o.resolution = 0x1F1E;
    o.visualEffects = 0x2120;
    o.mapEffects = 23;
    o.orderMarkers = 24;
    o.victoryMusic = 25;
    o.heartbeatSound = 26;
    o.hotKeySwitch = 27;
    o.mouseScheme = 28;
    o.soundtrack = "C:\\Music\\Tessarund2.ini";
    o.announcerVoice = 0x2322;
    return o;
}

// Inside FrontendOptionsFiles the member Write hides this function, which is why the tests there
// call it as ::Write.
std::vector<uint8_t> Write(const OptionsRecord& o) {
    ByteWriter w;
    WriteOptionsRecord(w, o);
    return w.Take();
}

TEST(FrontendOptions, EveryFieldAtItsOffset) {
    std::vector<uint8_t> b = Write(Distinct());
    // This has to stop the test on failure, because the loop below indexes the buffer up to offset
    // 561.
    ASSERT_EQ(b.size(), OptionsRecordSize);
    // Text fields are probed at their edges. "Provider" takes offsets 32 to 39, so 40 must be
    // zero, and 287 is the last byte of its 256-byte field. The 23-character soundtrack path
    // starts at 304, so its terminator is at 327, and its field ends at 559.
    struct {
        size_t offset;
        uint8_t value;
    } bytes[] = {
        {0, 1},      {1, 2},      {2, 3},      {3, 4},      {4, 5},      {5, 6},      {6, 0xFE},
        {7, 0xFF},   {8, 7},      {9, 8},      {10, 9},     {11, 10},    {12, 11},    {13, 12},
        {14, 13},    {15, 14},    {16, 0x10},  {17, 0x11},  {18, 15},    {19, 16},    {20, 0x12},
        {21, 0x13},  {22, 0x14},  {23, 0x15},  {24, 17},    {25, 18},    {26, 19},    {27, 20},
        {28, 0x16},  {29, 0x17},  {30, 0x18},  {31, 0x19},  {32, 'P'},   {39, 'r'},   {40, 0},
        {287, 0},    {288, 21},   {289, 22},   {290, 0x1A}, {291, 0x1B}, {292, 0x1C}, {293, 0x1D},
        {294, 0x1E}, {295, 0x1F}, {296, 0x20}, {297, 0x21}, {298, 23},   {299, 24},   {300, 25},
        {301, 26},   {302, 27},   {303, 28},   {304, 'C'},  {305, ':'},  {327, 0},    {559, 0},
        {560, 0x22}, {561, 0x23},
    };
    for (const auto& e : bytes) EXPECT_EQ(b[e.offset], e.value) << "offset " << e.offset;
}

TEST(FrontendOptions, RoundTripsFieldByField) {
    OptionsRecord original = Distinct();
    std::vector<uint8_t> b = Write(original);
    ByteReader r(b.data(), b.size(), "Options.dat");
    OptionsRecord back;
    ASSERT_TRUE(ReadOptionsRecord(r, back)) << r.Error();
    EXPECT_EQ(back, original);
    EXPECT_EQ(r.Remaining(), 0u);
    // Writing the record that was read must give the same bytes, which also covers the padding
    // after the two texts.
    EXPECT_EQ(Write(back), b);

    // Seven values fill eight bytes, because the fifth is a 16-bit word: 0x3210 lands as 10 32 at
    // offsets 4 and 5.
    AdvancedOptionsRecord a{1, 0, 1, 1, 0x3210, 1, 0};
    ByteWriter w;
    WriteAdvancedOptionsRecord(w, a);
    ASSERT_EQ(w.Size(), AdvancedOptionsRecordSize);
    EXPECT_EQ(w.Buffer(), (std::vector<uint8_t>{1, 0, 1, 1, 0x10, 0x32, 1, 0}));
    ByteReader ar(w.Buffer().data(), w.Size(), "AdvancedOptions.dat");
    AdvancedOptionsRecord aBack;
    ASSERT_TRUE(ReadAdvancedOptionsRecord(ar, aBack));
    EXPECT_EQ(aBack, a);
}

TEST(FrontendOptions, TextFieldsAreBoundedBothWays) {
    OptionsRecord o;
    // 400 characters do not fit the 256-byte field: 255 are kept, up to offset 558, and offset 559
    // holds the terminator.
    o.soundtrack = std::string(400, 's');
    std::vector<uint8_t> b = Write(o);
    ASSERT_EQ(b.size(), OptionsRecordSize);
    EXPECT_EQ(b[304 + 254], 's');
    EXPECT_EQ(b[304 + 255], 0) << "always terminated";

    // A file whose text field has no terminator reads as 255 characters.
    std::vector<uint8_t> raw(OptionsRecordSize, 0);
    // Fills the whole provider field, offsets 32 to 287, leaving no zero inside it. The read has
    // to stop at the field's end instead of searching on into the next fields.
    for (size_t i = 32; i < 288; ++i) raw[i] = 'p';
    ByteReader r(raw.data(), raw.size(), "Options.dat");
    OptionsRecord back;
    ASSERT_TRUE(ReadOptionsRecord(r, back));
    EXPECT_EQ(back.soundProvider, std::string(255, 'p'));
}

TEST(FrontendOptions, ShortRecordsFailWithFieldAndOffset) {
    std::vector<uint8_t> b = Write(Distinct());
    // 297 bytes end in the middle of visualEffects, whose two bytes are at 296 and 297. The error
    // must therefore name that field and the offset where it starts, not the offset where the data
    // ran out.
    ByteReader r(b.data(), 297, "Options.dat");
    OptionsRecord untouched = Distinct();
    EXPECT_FALSE(ReadOptionsRecord(r, untouched));
    EXPECT_EQ(untouched, Distinct()) << "a failed read changes nothing";
    EXPECT_NE(r.Error().find("Options.dat"), std::string::npos) << r.Error();
    EXPECT_NE(r.Error().find("visualEffects"), std::string::npos) << r.Error();
    EXPECT_NE(r.Error().find("296"), std::string::npos) << r.Error();
}

class FrontendOptionsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessoptions-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer, and it returns the path of the folder it made.
        folder_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string Path(const char* name) const { return (folder_ / name).string(); }
    // The stream closes when it goes out of scope, so the bytes are in the file before a test
    // loads it.
    void Write(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path folder_;
};

TEST_F(FrontendOptionsFiles, SaveThenLoadAndRefuseMissingOrShortAdvancedFiles) {
    OptionsRecord o = Distinct();
    ASSERT_TRUE(SaveOptionsFile(Path("Options.dat"), o));
    EXPECT_EQ(std::filesystem::file_size(Path("Options.dat")), OptionsRecordSize);
    OptionsRecord back;
    ASSERT_TRUE(LoadOptionsFile(Path("Options.dat"), back));
    EXPECT_EQ(back, o);

    std::vector<uint8_t> longer = ::Write(o);
    longer.resize(600, 0xEE);
    Write("Longer.dat", longer);
    ASSERT_TRUE(LoadOptionsFile(Path("Longer.dat"), back));
    EXPECT_EQ(back, o) << "bytes beyond the record are ignored";

    std::string error;
    EXPECT_FALSE(LoadOptionsFile(Path("Missing.dat"), back, &error));
    EXPECT_NE(error.find("Missing.dat"), std::string::npos) << error;

    AdvancedOptionsRecord a{0, 1, 1, 0, 10, 0, 0};
    ASSERT_TRUE(SaveAdvancedOptionsFile(Path("AdvancedOptions.dat"), a));
    AdvancedOptionsRecord aBack;
    ASSERT_TRUE(LoadAdvancedOptionsFile(Path("AdvancedOptions.dat"), aBack));
    EXPECT_EQ(aBack, a);
    // Seven bytes are one short of the advanced record. Unlike a short options file, this one is
    // refused, and the caller's record keeps its values.
    Write("ShortAdvanced.dat", std::vector<uint8_t>(7, 1));
    EXPECT_FALSE(LoadAdvancedOptionsFile(Path("ShortAdvanced.dat"), aBack));
    EXPECT_EQ(aBack, a);
}

// A file shorter than the record sets the fields it holds, cut where it ends (here inside the
// 3D provider's name), and leaves the rest of the record as it was; an empty file changes nothing.
TEST_F(FrontendOptionsFiles, AShortFileIsReadIntoTheRecordAndKeepsTheRest) {
    const OptionsRecord file = Distinct();
    OptionsRecord base;
    base.soundProvider = "held provider";
    base.introViews = 2;
    base.mouseScheme = 1;
    base.soundtrack = "Music\\Held.ini";

    std::vector<uint8_t> bytes = ::Write(file);
    // 36 bytes reach four characters into the provider name at offset 32. The expected text is
    // "Prov" from the file followed by the held text from its fifth character on, which makes
    // "Prov provider".
    bytes.resize(36);
    Write("Short.dat", bytes);
    OptionsRecord back = base;
    ASSERT_TRUE(LoadOptionsFile(Path("Short.dat"), back));
    EXPECT_EQ(back.use3DSound, file.use3DSound);
    EXPECT_EQ(back.tooltipLevel, file.tooltipLevel);
    EXPECT_EQ(back.gameSpeed, file.gameSpeed);
    EXPECT_EQ(back.soundProvider, file.soundProvider.substr(0, 4) + base.soundProvider.substr(4));
    // The fields from here on start at offsets 290, 303 and 304, beyond the cut at 36, so they
    // keep the values set in base.
    EXPECT_EQ(back.introViews, base.introViews);
    EXPECT_EQ(back.mouseScheme, base.mouseScheme);
    EXPECT_EQ(back.soundtrack, base.soundtrack);

    Write("Empty.dat", {});
    back = base;
    ASSERT_TRUE(LoadOptionsFile(Path("Empty.dat"), back));
    EXPECT_EQ(back, base);
}

}  // namespace
