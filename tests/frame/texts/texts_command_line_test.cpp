/*
 * Feeds command lines to ParseCommandLine and checks the switches it leaves in the shared frame
 * state, along with the checksum text that the CRC switch writes to C.TXT. Parse makes a writable
 * copy of the line, runs the parser and hands back the state. Since that state outlives a call,
 * the tests reset it between two lines. The language and checksum tests also depend on files they
 * first write below Root().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/settings/command_line.h"
#include "platform/blockcodec/blockcodec.h"
#include "tests/frame/texts/texts_test_util.h"

namespace {

using textstest::ReadFile;
using textstest::WriteFile;

class FrameTextsCommandLine : public textstest::TextsTest {
protected:
    // The result refers to the shared frame state and is no copy, so check it before the next
    // ResetFrameState or Parse.
    const CommandLineState& Parse(std::string text) {
        // The parser upper-cases its argument in place, so it needs a writable, zero-terminated
        // buffer; a literal would not do.
        std::vector<char> line(text.begin(), text.end());
        line.push_back('\0');
        ParseCommandLine(line.data());
        // The buffer dies on return, so its changed text is kept for the tests.
        lastLine_ = line.data();
        return GetFrameState().commandLine;
    }
    std::string lastLine_;
};

TEST_F(FrameTextsCommandLine, SoundSwitchesAndUpperCasingInPlace) {
    const CommandLineState& s = Parse("nosound nodelete simplesound");
    EXPECT_EQ(lastLine_, "NOSOUND NODELETE SIMPLESOUND");
    EXPECT_EQ(s.soundEnabled, 0);
    // NOSOUND silences the music too, while NOMUSIC below leaves the sound on.
    EXPECT_EQ(s.musicEnabled, 0);
    EXPECT_EQ(s.savedGameDeleteEnabled, 0);
    EXPECT_EQ(s.simpleSoundMode, 1);
    EXPECT_EQ(s.commsLogEnabled, 0);

    ResetFrameState();
    const CommandLineState& m = Parse("NOMUSIC");
    EXPECT_EQ(m.soundEnabled, 1);
    EXPECT_EQ(m.musicEnabled, 0);
    EXPECT_EQ(m.savedGameDeleteEnabled, 1);
}

TEST_F(FrameTextsCommandLine, SwitchesAreWholeWordsNotPartsOfPaths) {
    // A blank, quote, dash or slash may stand before a switch, a letter may not: "/Log" counts,
    // but in "CATALOG" an "A" precedes LOG and in "LOGS" an "S" follows it.
    struct {
        const char* line;
        uint8_t log;
    } cases[] = {
        {"LOG", 1},           {"-log", 1},         {"/Log", 1},
        {"\"LOG\"", 1},       {"nosound  log", 1}, {"/home/x/CATALOG/game", 0},
        {"C:\\LOGS\\run", 0}, {"BLOG", 0},         {"LOGGING", 0},
    };
    for (const auto& c : cases) {
        ResetFrameState();
        EXPECT_EQ(Parse(c.line).commsLogEnabled, c.log) << c.line;
    }
}

// "FRENCH GERMAN" and "GERMAN FRENCH" both give 2, so the order within the line does not matter.
TEST_F(FrameTextsCommandLine, LanguageSwitchesLastInTestOrderWins) {
    struct {
        const char* line;
        uint16_t index;
        const char* folder;
        const char* code;
    } cases[] = {
        {"german", 2, "German\\", "ge"},        {"FRENCH GERMAN", 2, "German\\", "ge"},
        {"GERMAN FRENCH", 2, "German\\", "ge"}, {"POLISH RUSSIAN", 7, "Polish\\", "po"},
        {"japanese", 9, "Japanese\\", "ja"},    {"TAIWANESE", 6, "Taiwanese\\", "ta"},
    };
    for (const auto& c : cases) {
        ResetFrameState();
        const CommandLineState& s = Parse(c.line);
        EXPECT_EQ(s.languageIndex, c.index) << c.line;
        EXPECT_EQ(s.languageFolder, c.folder) << c.line;
        EXPECT_EQ(s.languageCode, c.code) << c.line;
    }
}

TEST_F(FrameTextsCommandLine, LanguageFallbackFollowsTheCreditsFiles) {
    EXPECT_EQ(Parse("").languageIndex, 0) << "no credits anywhere: English stays";

    // Korean has credits too, which shows that the search order picks French.
    WriteFile(Root() / "French" / "Credits.txt", "x");
    WriteFile(Root() / "Korean" / "Credits.txt", "x");
    ResetFrameState();
    const CommandLineState& s = Parse("");
    EXPECT_EQ(s.languageIndex, 1);
    EXPECT_EQ(s.languageCode, "fr");
    EXPECT_EQ(GetLanguageFolder(), "French\\");

    ResetFrameState();
    EXPECT_EQ(Parse("ENGLISH").languageIndex, 1) << "English without its credits falls back";

    // The odd letter case of folder and file must not keep the credits from being found.
    WriteFile(Root() / "german" / "credits.TXT", "x");
    ResetFrameState();
    EXPECT_EQ(Parse("").languageIndex, 2) << "German is tried before French";

    WriteFile(Root() / "English" / "Credits.txt", "x");
    ResetFrameState();
    EXPECT_EQ(Parse("").languageIndex, 0);
}

// An empty line would give 1 here, as French has credits; null returns before that search.
TEST_F(FrameTextsCommandLine, NullCommandLineSkipsEvenTheFallback) {
    WriteFile(Root() / "French" / "Credits.txt", "x");
    ParseCommandLine(nullptr);
    EXPECT_EQ(GetFrameState().commandLine.languageIndex, 0);
}

// The range is not checked, so from + count must stay within bytes.
uint32_t Crc(const std::string& bytes, size_t from, size_t count) {
    return tess::blockcodec::CRCBlock(bytes.data() + from, count);
}

TEST_F(FrameTextsCommandLine, CrcSwitchWritesTheFoldedChecksumOfTheRunningProgram) {
    tess::system::FixedSystemFacts facts;
    GetFrameState().system.facts = &facts;
    Parse("CRC");
    EXPECT_EQ(ReadFile(Root() / "C.TXT"), "0\n") << "no program file";

    // The program lies in a folder of its own; the working folder holds a file of the program's
    // name that is not the program.
    std::string program(5000, '\0');
    for (size_t i = 0; i < program.size(); ++i) program[i] = static_cast<char>(i * 31 + 7);
    WriteFile(Root() / "bin" / "tessarund", program);
    WriteFile(Root() / "tessarund", "not the program");
    facts.executablePath = (Root() / "bin" / "tessarund").string();
    ResetFrameState();
    // The facts are set again after the reset, before Parse needs the program's path.
    GetFrameState().system.facts = &facts;
    Parse("crc");
    // The 5000 bytes split into 4096 and 904; each block's CRC is shifted left by its block number
    // before it is folded in.
    uint32_t expected =
        ProgramChecksumStart ^ Crc(program, 0, 4096) ^ (Crc(program, 4096, 904) << 1);
    // The file holds the checksum as a signed decimal, so a set top bit gives a minus sign.
    EXPECT_EQ(ReadFile(Root() / "C.TXT"), std::to_string(static_cast<int32_t>(expected)) + "\n");

    // A length that is a multiple of 4096 folds the last block once more with the next shift.
    std::string exact = program + program.substr(0, 8192 - program.size());
    uint32_t first = Crc(exact, 0, 4096), second = Crc(exact, 4096, 4096);
    uint32_t value = 0;
    EXPECT_FALSE(ComputeProgramChecksum("exact.bin", value));
    WriteFile(Root() / "exact.bin", exact);
    ASSERT_TRUE(ComputeProgramChecksum("exact.bin", value));
    EXPECT_EQ(value, ProgramChecksumStart ^ first ^ (second << 1) ^ (second << 2));

    // An empty file has no block to fold, so the start value comes back and the call still
    // succeeds.
    WriteFile(Root() / "empty.bin", "");
    ASSERT_TRUE(ComputeProgramChecksum("empty.bin", value));
    EXPECT_EQ(value, ProgramChecksumStart);
}

}  // namespace
