/*
 * Checks the text that log files receive, the choice of numbered log names, and the creation and
 * release of the startup log, the multiplayer log and the object id mutex. The tests read a log
 * back while its LogFile still exists, so they depend on each line reaching the disk at once. The
 * header varies with time and machine, so tests of the lines after it read it first and use it as
 * a prefix. The fixture supplies an empty game folder and fresh state for every test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frame/system/logs.h"
#include "tests/frame/texts/texts_test_util.h"

namespace {

using textstest::ReadFile;
using textstest::WriteFile;

// A final line break yields no extra empty line, so the size is the number of lines written.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const std::string Dashes(80, '-');

class FrameTextsLogs : public textstest::TextsTest {};

TEST_F(FrameTextsLogs, HeaderDescribesTheMachine) {
    LogFile log("Startup.log", 3, 1);
    EXPECT_EQ(log.Path(), (GameFolder() / "Startup.log").string());
    std::vector<std::string> lines = Lines(ReadFile(log.Path()));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], Dashes);
    EXPECT_EQ(lines[1], "Logfile:    " + log.Path());
    // Time and date change with every run, so only their shape is compared, over the whole line.
    EXPECT_TRUE(std::regex_match(
        lines[2],
        std::regex(R"(Created on: \d\d:\d\d:\d\d  -  [A-Z][a-z]{2}, [A-Z][a-z]{2} \d\d, \d{4})")))
        << lines[2];
    EXPECT_EQ(lines[3].rfind("CPU Type:   ", 0), 0u);
    // The fixture fixes the clock at 450 MHz, while the vendor in front of it may be either of two
    // or absent.
    EXPECT_TRUE(lines[4] == "CPU Speed:  Intel 450 MHz" || lines[4] == "CPU Speed:  AMD 450 MHz" ||
                lines[4] == "CPU Speed:  450 MHz")
        << lines[4];
    EXPECT_TRUE(std::regex_match(lines[5], std::regex(R"(CPU MMX:    [01])")));
    EXPECT_TRUE(std::regex_match(lines[6], std::regex(R"(CPU Dual:   [01])")));
    EXPECT_TRUE(std::regex_match(lines[7], std::regex(R"(Memory:     \d+ Mb)")));
    EXPECT_EQ(lines[8].rfind("OS:         ", 0), 0u);
    EXPECT_EQ(lines[9], "DirectX:    ");
    EXPECT_EQ(lines[10], Dashes);
}

TEST_F(FrameTextsLogs, IndentLineBreaksAndDashLines) {
    // The 3 is the indent step in columns and the 1 switches the log on.
    LogFile log("Test.log", 3, 1);
    std::string header = ReadFile(log.Path());
    LogPrintf(log, "Starting %s", "up");
    LogIndent(log, 1);
    // Code 1 goes one step in, so two calls give 2 * 3 = 6 columns.
    LogIndent(log, 1);
    EXPECT_EQ(log.CurrentIndent(), 6);
    LogPrintf(log, "with a break\n");
    LogPrintf(log, "without a break");
    // Code 3 writes a dash line at the current indent. Code 2 goes one step out: 6, 3, 0, and the
    // third call stays at 0.
    LogIndent(log, 3);
    LogIndent(log, 2);
    LogIndent(log, 2);
    LogIndent(log, 2);
    EXPECT_EQ(log.CurrentIndent(), 0) << "never below 0";
    // An unknown code neither writes nor moves the indent.
    LogIndent(log, 7);
    // LogLine takes its text literally, so the percent sign is not treated as a format.
    LogLine(log, "%d stays as it is");
    EXPECT_EQ(ReadFile(log.Path()), header +
                                        "Starting up\n"
                                        "      with a break\n"
                                        "      without a break\n"
                                        "      " +
                                        Dashes +
                                        "\n"
                                        "%d stays as it is\n");
}

TEST_F(FrameTextsLogs, LongLinesAreCutAndDisabledLogsWriteNothing) {
    LogFile log("Long.log", 3, 1);
    std::string header = ReadFile(log.Path());
    LogPrintf(log, "%s", std::string(5000, 'x').c_str());
    // The text is cut to 4095 characters, and the line break is still added after the cut.
    EXPECT_EQ(ReadFile(log.Path()), header + std::string(4095, 'x') + "\n");

    // With 0 as the last argument not even the header is written, so no file appears.
    LogFile off("Off.log", 3, 0);
    LogPrintf(off, "nothing");
    LogIndent(off, 3);
    EXPECT_FALSE(std::filesystem::exists(GameFolder() / "Off.log"));
}

TEST_F(FrameTextsLogs, NumberedNamesTakeTheFirstFreeNumber) {
    std::filesystem::create_directories(GameFolder());
    EXPECT_EQ(MakeNumberedLogName("Tessarund_Multiplayer_%03d.log"),
              "Tessarund_Multiplayer_000.log");
    WriteFile(GameFolder() / "Tessarund_Multiplayer_000.log", "");
    WriteFile(GameFolder() / "Tessarund_Multiplayer_001.log", "");
    // Number 003 leaves a gap at 002, which shows that the first free number is taken, not the one
    // after the highest.
    WriteFile(GameFolder() / "Tessarund_Multiplayer_003.log", "");
    EXPECT_EQ(MakeNumberedLogName("Tessarund_Multiplayer_%03d.log"),
              "Tessarund_Multiplayer_002.log");

    // 002 is still free, since asking for a name does not create the file.
    CreateMultiplayerLog();
    ASSERT_NE(GetMultiplayerLog(), nullptr);
    EXPECT_EQ(GetMultiplayerLog()->Path(),
              (GameFolder() / "Tessarund_Multiplayer_002.log").string());
    DeleteMultiplayerLog();
    EXPECT_EQ(GetMultiplayerLog(), nullptr);
}

TEST_F(FrameTextsLogs, StartupLogAndObjectIdMutex) {
    // Printing before CreateStartupLog is allowed and leaves no file behind.
    LogPrintf(StartupLog(), "before the log exists");
    EXPECT_FALSE(std::filesystem::exists(GameFolder() / "Startup.log"));
    WriteFile(GameFolder() / "Startup.log", "the previous run\n");
    CreateStartupLog();
    LogPrintf(StartupLog(), "Starting Vornhalt Tessarund II");
    std::string text = ReadFile(GameFolder() / "Startup.log");
    EXPECT_EQ(text.find("the previous run"), std::string::npos) << "every run starts afresh";
    EXPECT_NE(text.find(Dashes + "\nStarting Vornhalt Tessarund II\n"), std::string::npos);

    EXPECT_EQ(GetObjectIdMutex(), nullptr);
    CreateObjectIdMutex();
    ASSERT_NE(GetObjectIdMutex(), nullptr);
    {
        // The same thread locks twice, which needs a recursive mutex. The block ends both locks
        // before the mutex is released, because a mutex must not be destroyed while held.
        std::lock_guard<std::recursive_mutex> outer(*GetObjectIdMutex());
        std::lock_guard<std::recursive_mutex> inner(
            *GetObjectIdMutex());  // re-entered by its owner
    }
    ReleaseObjectIdMutex();
    EXPECT_EQ(GetObjectIdMutex(), nullptr);
}

}  // namespace
