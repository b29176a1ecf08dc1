// The set-up screens' readers of a scenario file: side records, the computer players' slots and
// the preview, from files of both forms, from files without the slot chunk, and from cut files.

#include "scenario/files/scenario_setup_readers.h"

#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"
#include "sample/scenario/sample_scenarios.h"
#include "scenario/files/scenario_file.h"
#include "scenario/files/scenario_load.h"
#include "tests/scenario/battle_fixture.h"

namespace {

using tess::bytes::FourCC;
using tess::bytes::LoadU16;
using tess::bytes::StoreU32;

std::vector<uint8_t> Greenfield() {
    return samplescenario::BuildScenarioFile(samplescenario::Scenarios()[0]);
}

// Header, side records, then a 16-bit preview where the slot chunk would stand.
std::vector<uint8_t> FileWithoutSlots() {
    std::vector<uint8_t> file(SetupSlotChunkOffset + 8 + Preview16BodySize, 0);
    StoreU32(&file[SetupSideRecordsOffset - 8], FourCC("SIDH"));
    for (size_t i = 0; i < SetupSideRecordsSize; ++i)
        file[SetupSideRecordsOffset + i] = static_cast<uint8_t>(i);
    StoreU32(&file[SetupSlotChunkOffset], FourCC("SMAP"));
    StoreU32(&file[SetupSlotChunkOffset + 4], 8 + Preview16BodySize);
    for (size_t i = 0; i < ScenarioPreviewPixels; ++i)
        tess::bytes::StoreU16(&file[SetupSlotChunkOffset + 8 + 2 * i], static_cast<uint16_t>(i));
    return file;
}

TEST(ScenarioSetupReaders, TheSideRecordsAndSlotsOfASampleScenario) {
    const std::vector<uint8_t> file = Greenfield();
    std::array<uint8_t, SetupSideRecordsSize> sides{};
    ASSERT_TRUE(ReadScenarioSideRecords(file, sides));
    EXPECT_EQ(tess::bytes::LoadU32(&file[SetupSideRecordsOffset - 8]), FourCC("SIDH"));
    EXPECT_EQ(sides[0], 1);  // side 0 present
    EXPECT_TRUE(std::equal(sides.begin(), sides.end(), file.begin() + SetupSideRecordsOffset));

    // The slot chunk is read; the first five words of each slot become -1 whatever it held.
    std::array<uint8_t, SetupSlotRecordsSize> slots;
    slots.fill(0x55);
    ASSERT_TRUE(ReadScenarioAISettings(file, slots));
    for (size_t slot = 0; slot < 6; ++slot) {
        for (size_t w = 0; w < 5; ++w)
            EXPECT_EQ(LoadU16(&slots[slot * SetupSlotRecordSize + 2 * w]), 0xFFFF);
        // The sample's computer sides play its aggressive personality.
        EXPECT_STREQ(reinterpret_cast<const char*>(&slots[slot * SetupSlotRecordSize + 10]),
                     "Aggressive.ai");
    }
}

TEST(ScenarioSetupReaders, WithoutTheSlotChunkTheSlotsKeepAllButTheirFirstWordsAndFlag) {
    const std::vector<uint8_t> file = FileWithoutSlots();
    std::array<uint8_t, SetupSlotRecordsSize> slots;
    slots.fill(0x55);
    EXPECT_FALSE(ReadScenarioAISettings(file, slots));
    for (size_t slot = 0; slot < 6; ++slot) {
        const uint8_t* r = &slots[slot * SetupSlotRecordSize];
        EXPECT_EQ(LoadU16(r), 0xFFFF);
        EXPECT_EQ(LoadU16(r + 8), 0xFFFF);
        EXPECT_EQ(r[10], 0);
        EXPECT_EQ(r[11], 0x55);
        EXPECT_EQ(r[41], 0x55);
    }
    // The 16-bit preview stands where the slots would: taken as it is.
    std::array<uint16_t, ScenarioPreviewPixels> preview{};
    ASSERT_TRUE(ReadScenarioPreview(file, preview, false, nullptr));
    EXPECT_EQ(preview[0], 0);
    EXPECT_EQ(preview[12345], 12345);
}

TEST(ScenarioSetupReaders, TheTwentyFourBitPreviewInBothFormatsAndTheMask) {
    const std::vector<uint8_t> file = Greenfield();
    // The sample's preview: grass (red 60, green 140, blue 50) in the first pixel.
    std::array<uint16_t, ScenarioPreviewPixels> preview{};
    ASSERT_TRUE(ReadScenarioPreview(file, preview, false, nullptr));
    const size_t body = SetupPreviewChunkAfterSlots + 8;
    const uint8_t blue = file[body], green = file[body + 1], red = file[body + 2];
    EXPECT_EQ(preview[0], (red & 0xF8) << 8 | (green & 0xFC) << 3 | blue >> 3);
    ASSERT_TRUE(ReadScenarioPreview(file, preview, true, nullptr));
    EXPECT_EQ(preview[0], (red & 0xF8) << 7 | (green & 0xF8) << 2 | blue >> 3);

    // Where the mask holds the colour key the preview takes it; elsewhere it shows the map.
    std::vector<uint16_t> mask(ScenarioPreviewPixels, 0x1234);
    mask[0] = ColourKey565;
    mask[1] = ColourKey555;
    ASSERT_TRUE(ReadScenarioPreview(file, preview, false, &mask));
    EXPECT_EQ(preview[0], ColourKey565);
    EXPECT_NE(preview[1], ColourKey555);
    EXPECT_NE(preview[2], 0x1234);
}

TEST(ScenarioSetupReaders, ACutFileGivesNothingAndLeavesTheOutputAsItWas) {
    std::vector<uint8_t> file = Greenfield();
    const struct {
        size_t keep;
        bool sides, preview;
    } cases[] = {
        {SetupSideRecordsOffset + SetupSideRecordsSize - 1, false, false},
        {SetupSideRecordsOffset + SetupSideRecordsSize, true, false},
        {SetupPreviewChunkAfterSlots + 8 + Preview24BodySize - 1, true, false},
        {SetupPreviewChunkAfterSlots + 8 + Preview24BodySize, true, true},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(c.keep));
        std::array<uint8_t, SetupSideRecordsSize> sides;
        sides.fill(7);
        EXPECT_EQ(ReadScenarioSideRecords(cut, sides), c.sides) << c.keep;
        if (!c.sides) EXPECT_EQ(sides[0], 7);
        std::array<uint16_t, ScenarioPreviewPixels> preview;
        preview.fill(9);
        EXPECT_EQ(ReadScenarioPreview(cut, preview, false, nullptr), c.preview) << c.keep;
        if (!c.preview) EXPECT_EQ(preview[ScenarioPreviewPixels - 1], 9);
    }
}

class ScenarioSetupFiles : public battletest::BattleTest {};

// The set-up reads the installed sample scenarios by name, the inverted one decoded.
TEST_F(ScenarioSetupFiles, BothFormsReadByNameAndBadNamesAreRefused) {
    for (const auto& s : samplescenario::Scenarios()) {
        std::vector<uint8_t> plain;
        std::string reason;
        ASSERT_TRUE(ReadScenarioSetupBytes(s.name, plain, reason)) << s.name << ": " << reason;
        const std::vector<uint8_t> built = samplescenario::BuildScenarioFile(s);
        std::array<uint8_t, SetupSideRecordsSize> sides{};
        ASSERT_TRUE(ReadScenarioSideRecords(plain, sides)) << s.name;
        EXPECT_TRUE(std::equal(sides.begin(), sides.end(), built.begin() + SetupSideRecordsOffset))
            << s.name;
        std::array<uint16_t, ScenarioPreviewPixels> preview{};
        EXPECT_TRUE(ReadScenarioPreview(plain, preview)) << s.name;
    }
    for (const char* bad : {"..\\x", "a/b", "Nowhere"}) {
        std::vector<uint8_t> plain;
        std::string reason;
        EXPECT_FALSE(ReadScenarioSetupBytes(bad, plain, reason)) << bad;
        EXPECT_FALSE(reason.empty());
    }
}

}  // namespace
