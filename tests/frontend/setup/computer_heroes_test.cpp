// The computer heroes' 42-byte record: written and read back field by field, an unterminated
// name cleared, a short buffer refused.
#include "records/computer_heroes.h"

#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"

namespace {

TEST(FrontendComputerHeroes, RecordRoundTripsInFortyTwoBytes) {
    ComputerHeroSettings hero;
    hero.race = 7;
    hero.heroClass = 2;
    hero.profession = 19;
    hero.level = 50;
    hero.spare = -1;
    hero.personalityFile = "Aggressive.ai";
    tess::bytes::ByteWriter w;
    WriteComputerHeroSettings(w, hero);
    ASSERT_EQ(w.Size(), ComputerHeroSettingsSize);
    EXPECT_EQ(w.Buffer()[0], 7);
    EXPECT_EQ(w.Buffer()[6], 50);
    EXPECT_EQ(w.Buffer()[10], 'A');
    tess::bytes::ByteReader r(w.Buffer().data(), w.Size(), "SAIH");
    ComputerHeroSettings back;
    ASSERT_TRUE(ReadComputerHeroSettings(r, back));
    EXPECT_EQ(back, hero);

    // A name that fills its field without a terminator names no file: it is cleared.
    std::vector<uint8_t> bytes(ComputerHeroSettingsSize, 'x');
    tess::bytes::ByteReader full(bytes.data(), bytes.size(), "SAIH");
    ASSERT_TRUE(ReadComputerHeroSettings(full, back));
    EXPECT_EQ(back.personalityFile, "");

    tess::bytes::ByteReader shortReader(bytes.data(), 41, "SAIH");
    ComputerHeroSettings unchanged = hero;
    EXPECT_FALSE(ReadComputerHeroSettings(shortReader, unchanged));
    EXPECT_EQ(unchanged, hero);
    EXPECT_NE(shortReader.Error().find("personalityFile"), std::string::npos);
}

}  // namespace
