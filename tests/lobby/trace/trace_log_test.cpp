// The trace log: level and type filter, line shapes, and no password in any line.
#include "lobby/trace/trace_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lobby/elements/message_class.h"
#include "lobby/elements/message_types.h"

namespace {

// Each test writes through a TraceLog to a temporary file and reads the file back while the log is
// still open, so a line has to be in the file by the time the trace call returns. The fixture
// removes the file before and after each test, because the tests of one process share its name.
// Where echoing is on, standard output is captured and checked too.
class LobbyTraceLog : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                ("lobby_trace_" + std::to_string(::getpid()) + ".txt");
        std::filesystem::remove(path_);
    }
    void TearDown() override { std::filesystem::remove(path_); }
    // A file that does not exist reads as an empty text, so "" covers both no file and no line.
    std::string Written() const {
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path path_;
};

// Builds the body [subType, [5]]; the caller owns the message and deletes it.
clRNMessage* LobbyMessage(std::int32_t subType) {
    clDataList body;
    body.AddInt(subType);
    clDataList arguments;
    arguments.AddInt(5);
    body.AddList(arguments);
    return clRNMessage::Create(ServiceType::LOBBY_MSG, 0, 4, 2, &body);
}

TEST_F(LobbyTraceLog, FilterAppliesToTheLobbySubTypeToo) {
    // No length is passed along, so the 0 ends the list.
    const std::uint32_t filter[] = {209, 0};
    TraceLog trace(path_.c_str(), filter, 2, false);
    clRNMessage* join = LobbyMessage(23);
    clRNMessage* same = LobbyMessage(209);
    clDataList empty;
    clRNMessage* login = clRNMessage::Create(ServiceType::LOGIN, 0, 4, 1, &empty);

    // A message held back by the filter still returns true, unlike a line above the level, which
    // returns false.
    EXPECT_TRUE(trace.TraceMessage(1, "proxy", "", "send", *join));
    EXPECT_TRUE(trace.TraceMessage(1, "proxy", "", "send", *login));
    EXPECT_EQ(Written(), "") << "neither passes the filter";
    EXPECT_TRUE(trace.TraceMessage(1, "", "second", "recv", *same));
    const std::string written = Written();
    EXPECT_NE(written.find("] [recv] [second] "), std::string::npos) << written;
    // Three calls, one line: the two filtered messages left nothing behind.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);
    delete join;
    delete same;
    delete login;
}

TEST_F(LobbyTraceLog, LevelAboveTheTracesWritesNothing) {
    TraceLog trace(path_.c_str(), nullptr, 2, false);
    EXPECT_FALSE(trace.TraceText(3, "a", "b", "one", "two"));
    EXPECT_EQ(Written(), "");
    // A line whose level equals the log's own, here 2, is written.
    EXPECT_TRUE(trace.TraceText(2, "a", "b", "one", "two"));
    const std::string written = Written();
    // [dd/mm/yyyy, hh:mm:ss] [one] [a] [two]
    ASSERT_GE(written.size(), 22u);
    EXPECT_EQ(written[0], '[');
    EXPECT_EQ(written[3], '/');
    EXPECT_EQ(written.substr(22), " [one] [a] [two]\n");
}

TEST_F(LobbyTraceLog, NoPasswordReachesAnyLine) {
    TraceLog trace(path_.c_str(), nullptr, 5, true);
    clDataList login;
    login.AddString("Aldwyn");
    login.AddString("s3cret-Pa55");
    login.AddString("1.00");
    const std::uint8_t flag = 1;
    login.AddBinary(&flag, 1);
    clRNMessage* message = clRNMessage::Create(ServiceType::LOGIN, 0, 4, 1, &login);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(trace.TraceMessage(1, "router", "", "send", *message));
    const std::string echoed = testing::internal::GetCapturedStdout();
    const std::string written = Written();
    // Finding the name proves that the body was traced, without which the missing password would
    // prove nothing.
    EXPECT_NE(written.find("Aldwyn"), std::string::npos) << written;
    EXPECT_EQ(written.find("s3cret"), std::string::npos) << written;
    // The echo is a second way out for the password, so it must match the checked text exactly.
    EXPECT_EQ(echoed, written);
    delete message;
}

TEST_F(LobbyTraceLog, WithoutAFileNameLinesAreOnlyEchoed) {
    TraceLog trace("", nullptr, 1, true);
    testing::internal::CaptureStdout();
    // True is returned although there is no file, since the echo counts as output.
    EXPECT_TRUE(trace.TraceText(1, "a", "", "x", "y"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[x] [a] [y]"), std::string::npos);
    EXPECT_FALSE(trace.HasFile());
}

}  // namespace
