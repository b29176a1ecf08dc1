/*
 * Checks the personality record that a computer side plays by: its defaults, how it is read from
 * an ".ai" file, and what a refused file may change. PersonalityFile builds a valid file in memory
 * and lets a case damage it; the fixture's Write puts the bytes on disk, where GetAISettings or
 * LoadAISettingsFile reads them. The last test skips the disk and hands sample bytes to
 * ReadAISettings. Records sit in numbered slots that outlive a call, so the fixture resets the AI
 * state before and after each test.
 */
#include "ai/personalities/ai_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "ai/ai_state.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "sample/ai/sample_personalities.h"

namespace {

// A ".ai" file: the header (with a change made to it) and a body whose every byte is its
// offset's low byte, holding a carriage return, a line feed and byte 26 where text-mode reading
// would have cut it.
std::vector<uint8_t> PersonalityFile(const std::function<void(std::vector<uint8_t>&)>& change = {},
                                     const char* name = "Tower Builder") {
    // Five 32-bit numbers take offsets 0 to 19, the version text 20 to 29 and the name 30 to 55,
    // so the body starts at 56. The refusal cases patch and cut the file by these offsets.
    tess::bytes::ByteWriter w;
    w.U32(8440);
    w.U32(48);
    w.U32(4);
    w.U32(4);
    w.U32(8372);
    // Nine characters and a closing zero fill the ten bytes: the digit 1 lands at offset 26 and
    // the zero at 29, the two places the version cases change.
    w.Text("AIED_V1.0", 10);
    w.Text(name, 26);
    for (size_t i = 0; i < AISettingsBodySize; ++i) w.U8(static_cast<uint8_t>(i));
    std::vector<uint8_t> file = w.Take();
    if (change) change(file);
    return file;
}

class AiPersonality : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAIState();
        // mkdtemp writes the folder's name over the X's, so the pattern has to be a writable array
        // and not a literal.
        char pattern[] = "/tmp/tess_ai_XXXXXX";
        folder = ::mkdtemp(pattern);
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        ResetAIState();
        // rmdir removes only an empty folder, so the files go first.
        for (const std::string& f : files) ::unlink(f.c_str());
        ::rmdir(folder.c_str());
    }
    std::string Write(const std::vector<uint8_t>& bytes) {
        // The count of files written so far keeps the names apart within a test: p0.ai, then
        // p1.ai.
        const std::string path = folder + "/p" + std::to_string(files.size()) + ".ai";
        EXPECT_TRUE(tess::files::WriteFileAtomically(path, bytes.data(), bytes.size()));
        files.push_back(path);
        return path;
    }
    std::string folder;
    std::vector<std::string> files;
};

TEST_F(AiPersonality, NewRecordsHoldTheDefaultsAndSlotsAreZeroToFive) {
    EXPECT_EQ(GetAISettings(-1, nullptr), nullptr);
    EXPECT_EQ(GetAISettings(6, nullptr), nullptr);
    const AISettings* s = GetAISettings(5, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(GetAISettings(5, nullptr), s);  // made once
    EXPECT_EQ(tess::bytes::LoadU32(s->body.data()), 0xFFFFFFFFu);
    EXPECT_EQ(s->KindTableSwitch(), 0xFFFF);
    for (int i = 0; i < UnitKindEntries; ++i) {
        EXPECT_EQ(s->UnitKindUse(i), 1);
        EXPECT_EQ(s->UnitKindShare(i), 50);
    }
    EXPECT_EQ(s->ResearchUse(39), 1);
    EXPECT_EQ(s->ResearchShare(39), 50);
    EXPECT_EQ(s->TowerNeedWeight(29), 50);
    EXPECT_EQ(s->TargetSwitch(), 0);
    const std::pair<size_t, int> bytes[] = {{8376, 0},   {8377, 0},  {8378, 0},  {8379, 0},
                                            {8380, 50},  {8381, 20}, {8382, 50}, {8383, 40},
                                            {8384, 1},   {8385, 1},  {8386, 0},  {8387, 70},
                                            {8388, 100}, {8389, 70}, {8390, 40}};
    for (const auto& [offset, value] : bytes) EXPECT_EQ(s->Byte(offset), value) << offset;
    // Indexed by group type: type 0 defaults to sizes 10 to 12, type 4 to 15 to 17.
    const uint32_t minimum[] = {10, 4, 6, 7, 15, 6}, maximum[] = {12, 5, 8, 10, 17, 9};
    for (int t = 0; t < AIGroupTypes; ++t) {
        uint32_t lo = 0, hi = 0;
        ASSERT_TRUE(s->GroupSizes(t, lo, hi));
        EXPECT_EQ(lo, minimum[t]);
        EXPECT_EQ(hi, maximum[t]);
    }
    EXPECT_EQ(s->Name(), "");
}

TEST_F(AiPersonality, AWholeFileLoadsByteForByte) {
    const std::string path = Write(PersonalityFile());
    const AISettings* s = GetAISettings(0, path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Name(), "Tower Builder");
    for (size_t i = 0; i < AISettingsBodySize; ++i) {
        ASSERT_EQ(s->body[i], static_cast<uint8_t>(i)) << i;
    }
    EXPECT_EQ(s->UnitKindShare(0), 13);  // offset 13 holds 13: untranslated carriage return
    // Sizes far above 32 are held there.
    uint32_t lo = 0, hi = 0;
    ASSERT_TRUE(s->GroupSizes(0, lo, hi));
    EXPECT_EQ(lo, 32u);
    EXPECT_EQ(hi, 32u);
}

TEST_F(AiPersonality, RefusedFilesLeaveTheBodyAsItWas) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        bool nameTaken;  // a readable header names the record even when refused
    };
    const Case cases[] = {
        {"body size 8441", [](auto& f) { tess::bytes::StoreU32(&f[0], 8441); }, true},
        {"fixed value 48", [](auto& f) { tess::bytes::StoreU32(&f[4], 49); }, true},
        {"fixed value 4", [](auto& f) { tess::bytes::StoreU32(&f[12], 5); }, true},
        {"parameter offset", [](auto& f) { tess::bytes::StoreU32(&f[16], 8371); }, true},
        {"version one character off", [](auto& f) { f[26] = '2'; }, true},
        {"version without its end", [](auto& f) { f[29] = 'x'; }, true},
        {"body one byte short", [](auto& f) { f.pop_back(); }, false},
        {"header only", [](auto& f) { f.resize(56); }, false},
        {"half a header", [](auto& f) { f.resize(30); }, false},
        {"empty", [](auto& f) { f.clear(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frees the record the previous case named, so slot 1 starts again with the default body
        // and an empty name. Without this, a case whose header must not be taken would find the
        // older name still there and fail.
        FreeAllAISettings();
        AISettings* s = GetAISettings(1, nullptr);
        const AISettings before = *s;
        // The name has 28 characters for a field of 26, and 19 of them are expected back: "A name
        // of more than" is exactly 19 long.
        const std::string path = Write(PersonalityFile(c.change, "A name of more than nineteen"));
        EXPECT_EQ(LoadAISettingsFile(s, path), 0);
        EXPECT_EQ(s->body, before.body);
        EXPECT_EQ(s->Name(), c.nameTaken ? "A name of more than" : "");
    }
    // A file that does not open changes nothing.
    AISettings* s = GetAISettings(2, Write(PersonalityFile()).c_str());
    // Slot 2 holds a good file first, so a failed open would show if it put back the defaults or
    // cleared the name.
    const AISettings loaded = *s;
    EXPECT_EQ(LoadAISettingsFile(s, folder + "/missing.ai"), 0);
    EXPECT_EQ(s->body, loaded.body);
    EXPECT_EQ(s->Name(), "Tower Builder");
}

TEST_F(AiPersonality, SamplePersonalitiesLoadAndDiffer) {
    AISettings aggressive, builder;
    const std::vector<uint8_t> a = sampleai::PersonalityFile(sampleai::Personality::Aggressive);
    const std::vector<uint8_t> b = sampleai::PersonalityFile(sampleai::Personality::Builder);
    ASSERT_EQ(a.size(), AIPersonalityFileSize);
    ASSERT_EQ(ReadAISettings(aggressive, a.data(), a.size(), "Aggressive.ai"), 1);
    ASSERT_EQ(ReadAISettings(builder, b.data(), b.size(), "Builder.ai"), 1);
    EXPECT_EQ(aggressive.Name(), "Aggressive");
    EXPECT_EQ(builder.Name(), "Builder");
    EXPECT_EQ(aggressive.KindTableSwitch(), 0);
    // These checks compare the two personalities and fix no values, so the samples can be retuned
    // as long as the aggressive one leads on army budget and group maxima and the builder on tower
    // budget and work share.
    EXPECT_GT(aggressive.Byte(ai_settings::ArmyBudgetBase),
              builder.Byte(ai_settings::ArmyBudgetBase));
    EXPECT_GT(builder.Byte(ai_settings::TowerBudget), aggressive.Byte(ai_settings::TowerBudget));
    EXPECT_GT(builder.Byte(ai_settings::WorkShare), aggressive.Byte(ai_settings::WorkShare));
    for (int t = 0; t < AIGroupTypes; ++t) {
        uint32_t aMin = 0, aMax = 0, bMin = 0, bMax = 0;
        aggressive.GroupSizes(t, aMin, aMax);
        builder.GroupSizes(t, bMin, bMax);
        EXPECT_LE(aMin, aMax);
        EXPECT_LE(bMin, bMax);
        EXPECT_GT(aMax, bMax) << t;
    }
}

}  // namespace
