// The settings file's address, its reader, and the fetch that replaces the local copy.
#include <gtest/gtest.h>

#include <string>

#include "online/settings/profile_file.h"
#include "online/settings/service_settings.h"
#include "online/settings/service_url.h"
#include "tests/online/online_test_folder.h"

namespace {

using online::FillServiceUrl;
using online::ParseUrlHost;
using online::ProfileFile;
namespace http = platform::http;

// The first %s takes the name and the second the game's text; anything after that, and other
// percent forms such as %n or %d, is copied as it stands. The template is thus never used as a
// printf format. The name is encoded byte by byte: in "Ann Lee/../x" the slashes become %2F, so a
// name cannot add path segments, and the byte E9 becomes %E9.
TEST(OnlineServiceUrl, FillsOnlyTheFirstTwoPlaceholdersWithEncodedTexts) {
    struct Case {
        const char* urlTemplate;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"http://h/svc/%s/%s.ini", "Ann", "http://h/svc/Ann/VTQ2.ini"},
        {"http://h/%s/%s/%s", "Ann", "http://h/Ann/VTQ2/%s"},
        {"http://h/%n%d%s%x/%s", "Ann", "http://h/%n%dAnn%x/VTQ2"},
        {"http://h/svc/%s/%s.ini", "Ann Lee/../x", "http://h/svc/Ann%20Lee%2F..%2Fx/VTQ2.ini"},
        {"http://h/?n=%s&g=%s", "a&b=c?#%", "http://h/?n=a%26b%3Dc%3F%23%25&g=VTQ2"},
        {"http://h/fixed.ini", "Ann", "http://h/fixed.ini"},
        {"http://h/%s", "\xe9t\xe9", "http://h/%E9t%E9"},
        {"http://h/%", "Ann", "http://h/%"},
    };
    for (const Case& c : cases) {
        std::string url, error;
        EXPECT_TRUE(FillServiceUrl(c.urlTemplate, c.name, "VTQ2", url, error)) << c.urlTemplate;
        EXPECT_EQ(url, c.expected) << c.urlTemplate;
    }
}

TEST(OnlineServiceUrl, RefusesControlCharactersAndOverlongAddresses) {
    // 9 characters, 510 letters and the 3 of "Ann" make an address of 522 characters, which is
    // over the limit.
    const std::string longTemplate = "http://h/" + std::string(510, 'a') + "%s";
    const struct {
        std::string urlTemplate, name;
    } cases[] = {
        {"http://h/%s", "Ann\r\nHost: evil"},
        {"http://h/%s", std::string("A\0n", 3)},
        {"http://h/\n%s", "Ann"},
        {longTemplate, "Ann"},
    };
    for (const auto& c : cases) {
        // The address starts with old text to show that a refusal empties it, so a caller that
        // overlooks the result has no half-filled or earlier address to fetch.
        std::string url = "old", error;
        EXPECT_FALSE(FillServiceUrl(c.urlTemplate, c.name, "VTQ2", url, error)) << c.urlTemplate;
        EXPECT_TRUE(url.empty());
        EXPECT_FALSE(error.empty());
    }
}

// Without a port the scheme decides: 80 for http, 443 for https. A port that is empty or above
// 65535 gives 0 while the host is kept, and an address without a scheme gives no host. User text
// before the @ is left out of the host.
TEST(OnlineServiceUrl, HostAndPort) {
    const struct {
        const char* url;
        const char* host;
        uint16_t port;
    } cases[] = {
        {"http://svc.example/a/b.ini", "svc.example", 80},
        {"http://127.0.0.1:8080/a", "127.0.0.1", 8080},
        {"https://svc.example", "svc.example", 443},
        {"http://user@svc.example:81/x", "svc.example", 81},
        {"svc.example/a.ini", "", 80},
        {"http://h:99999/", "h", 0},
        {"http://h:/", "h", 0},
    };
    for (const auto& c : cases) {
        const online::UrlHost host = ParseUrlHost(c.url);
        EXPECT_EQ(host.host, c.host) << c.url;
        EXPECT_EQ(host.port, c.port) << c.url;
    }
}

TEST(OnlineProfileFile, SkipsLinesOutsideSectionsAndMatchesWithoutCase) {
    ProfileFile file;
    ASSERT_TRUE(
        file.Parse("HTTP/1.1 200 OK\r\nServerPort=1\r\nContent-Type: text/plain\r\n\r\n"
                   "[servers]\r\n"
                   "  RouterIP0 =  10.0.0.1  \r\n"
                   "routerport0=40001\r\n"
                   "RouterIP0=second\r\n"
                   "no equals sign here\r\n"
                   "IRCIP0=\"chat.example\"\r\n"
                   "IRCPort0=66x\r\n"
                   "Big=99999999999\r\n"
                   "[Servers]\r\n"
                   "Extra=ignored\r\n"
                   "[DynamicContent]\n"
                   "RankingURL=http://r/%s\n"));
    std::string value;
    EXPECT_FALSE(file.GetString("", "ServerPort", value)) << "a header line is no key";
    EXPECT_TRUE(file.GetString("Servers", "ROUTERIP0", value));
    EXPECT_EQ(value, "10.0.0.1");
    EXPECT_TRUE(file.GetString("Servers", "IRCIP0", value));
    // The quotes around the value in the file are not part of it.
    EXPECT_EQ(value, "chat.example");
    EXPECT_EQ(file.GetInt("Servers", "RouterPort0"), 40001);
    // Reading a number stops at the first character that is not a digit, so "66x" gives 66.
    EXPECT_EQ(file.GetInt("Servers", "IRCPort0"), 66);
    // 99999999999 does not fit in 32 bits and is held at the largest value instead of wrapping
    // round.
    EXPECT_EQ(file.GetInt("Servers", "Big"), INT32_MAX);
    // A missing key reads as 0, so a caller of GetInt cannot tell it from a key set to 0.
    EXPECT_EQ(file.GetInt("Servers", "Missing"), 0);
    EXPECT_FALSE(file.GetString("Servers", "Extra", value)) << "the first section of a name wins";
    EXPECT_TRUE(file.GetString("dynamiccontent", "RankingURL", value));
    // The %s comes through untouched, since the reader does not interpret percent signs.
    EXPECT_EQ(value, "http://r/%s");
}

TEST(OnlineProfileFile, CutsLongValuesAndRefusesHugeFiles) {
    ProfileFile file;
    ASSERT_TRUE(file.Parse("[S]\nK=" + std::string(1000, 'v') + "\n"));
    std::string value;
    ASSERT_TRUE(file.GetString("S", "K", value));
    EXPECT_EQ(value.size(), ProfileFile::MaxValueLength);
    // The 8 characters before the line breaks take this text past MaxFileSize. The refused text
    // also clears what was parsed before, so the next lookup finds neither the old K nor the new
    // one.
    EXPECT_FALSE(file.Parse("[S]\nK=1\n" + std::string(ProfileFile::MaxFileSize, '\n')));
    EXPECT_FALSE(file.GetString("S", "K", value));
}

// The fetch, with a download function that answers as the test says.
http::DownloadResult NextAnswer;
// The address of the last download asked for; when a test empties it first, its staying empty
// proves that no download was started.
std::string LastUrl;
http::DownloadResult FakeDownload(const http::DownloadRequest& request) {
    LastUrl = request.url;
    return NextAnswer;
}

class OnlineSettingsFetch : public ::testing::Test {
protected:
    void SetUp() override {
        online::ResetServerSettings();
        online::SetServiceDownloadFunction(FakeDownload);
        folder.UseGameIni(
            "[Ravelnet]\nOrvIniFile=http://svc.example/svc/%s/%s.ini\n"
            "OrvIniLocal=orvsvc.ini\n");
    }
    void TearDown() override {
        online::SetServiceDownloadFunction(nullptr);
        online::ResetServerSettings();
    }
    // The answer is blanked before it is filled, so nothing of an earlier one remains. The error
    // text is the status description, which the failure test later looks for in the reason.
    static void Answer(http::DownloadStatus status, std::string body) {
        NextAnswer = {};
        NextAnswer.status = status;
        NextAnswer.body = std::move(body);
        NextAnswer.error = http::DescribeDownloadStatus(status);
    }
    onlinetest::OnlineTestFolder folder;
};

TEST_F(OnlineSettingsFetch, ReplacesTheCopyAndTheServers) {
    const std::string body =
        "[Servers]\nRouterIP0=10.1.1.1\nRouterPort0=41000\nIRCIP0=chat\n"
        "IRCPort0=7000\n";
    Answer(http::DownloadStatus::Done, body);
    const online::ServiceSettingsOutcome outcome =
        online::ReadOnlineServiceSettings("Ann Lee", "VTQ2");
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_EQ(LastUrl, "http://svc.example/svc/Ann%20Lee/VTQ2.ini");
    // The local copy holds the body exactly as it came, not a version rewritten from the parsed
    // values.
    EXPECT_EQ(folder.Read("orvsvc.ini"), body);
    // This is a reference to the shared settings and not a copy, which is why the checks after the
    // second fetch see the new values through it.
    const online::ServerSettings& s = online::GetServerSettings();
    EXPECT_EQ(s.routerHost, "10.1.1.1");
    EXPECT_EQ(s.routerPort, 41000u);
    EXPECT_EQ(s.chatHost, "chat");
    EXPECT_EQ(s.chatPort, 7000u);
    std::string value;
    EXPECT_TRUE(online::ReadServiceIniString("Servers", "IRCIP0", value));
    EXPECT_EQ(value, "chat");

    // A file without a chat server empties the chat host that was there before.
    Answer(http::DownloadStatus::Done, "[Servers]\nRouterIP0=10.1.1.2\nRouterPort0=99999\n");
    // A successful fetch replaces the settings as a whole: keys absent from the new file become
    // empty or 0 and do not keep their earlier values.
    ASSERT_TRUE(online::ReadOnlineServiceSettings("Ann", "VTQ2").ok);
    EXPECT_EQ(s.chatHost, "");
    EXPECT_EQ(s.chatPort, 0u);
    // 99999 is above 65535 and is stored as 0, not cut down to 16 bits, which would have given
    // 34463.
    EXPECT_EQ(s.routerPort, 0u) << "not a port";
    // Reads from the local copy must follow the new file as well, so the old IRCIP0 may not be
    // found there.
    EXPECT_FALSE(online::ReadServiceIniString("Servers", "IRCIP0", value));
}

// Both the file and the settings in memory are given a known earlier state, and after each kind of
// failure both must still hold it. An earlier working copy is worth more than an empty one.
TEST_F(OnlineSettingsFetch, AFailedFetchKeepsTheCopyAndTheServersAndSaysWhy) {
    folder.Write("orvsvc.ini", "[Servers]\nRouterIP0=previous\n");
    online::GetServerSettings().routerHost = "previous";
    for (http::DownloadStatus status :
         {http::DownloadStatus::TimedOut, http::DownloadStatus::ConnectFailed,
          http::DownloadStatus::TooLarge, http::DownloadStatus::HttpError}) {
        Answer(status, "");
        const online::ServiceSettingsOutcome outcome =
            online::ReadOnlineServiceSettings("Ann", "VTQ2");
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.messageNumber, online::MessageDownloadFailed);
        // The reason has to contain the description of this very status, so the player can tell a
        // timeout from a refused connection.
        EXPECT_NE(outcome.reason.find(http::DescribeDownloadStatus(status)), std::string::npos)
            << outcome.reason;
        EXPECT_EQ(folder.Read("orvsvc.ini"), "[Servers]\nRouterIP0=previous\n");
        EXPECT_EQ(online::GetServerSettings().routerHost, "previous");
    }
}

// The prepared answer would succeed, so a failure can only come from checks made before the
// download. A missing address or a tab in the name gives MessageDownloadFailed; a local name that
// is empty or leaves the folder gives MessageDownloadStartFailed.
TEST_F(OnlineSettingsFetch, RefusesWhatGameIniOrTheNameMayNotName) {
    Answer(http::DownloadStatus::Done, "[Servers]\nRouterIP0=x\n");
    const struct {
        const char* gameIni;
        const char* name;
        uint16_t message;
    } cases[] = {
        {"[Ravelnet]\nOrvIniLocal=orvsvc.ini\n", "Ann", online::MessageDownloadFailed},
        {"[Ravelnet]\nOrvIniFile=http://h/%s\nOrvIniLocal=../orvsvc.ini\n", "Ann",
         online::MessageDownloadStartFailed},
        {"[Ravelnet]\nOrvIniFile=http://h/%s\nOrvIniLocal=\n", "Ann",
         online::MessageDownloadStartFailed},
        {"[Ravelnet]\nOrvIniFile=http://h/%s\nOrvIniLocal=orvsvc.ini\n", "Ann\tx",
         online::MessageDownloadFailed},
    };
    for (const auto& c : cases) {
        // Emptied for each row, because an earlier test may have left an address here.
        LastUrl.clear();
        folder.UseGameIni(c.gameIni);
        const online::ServiceSettingsOutcome outcome =
            online::ReadOnlineServiceSettings(c.name, "VTQ2");
        EXPECT_FALSE(outcome.ok) << c.gameIni;
        EXPECT_EQ(outcome.messageNumber, c.message) << c.gameIni;
        EXPECT_TRUE(LastUrl.empty()) << "nothing fetched";
    }
    // The place where "../orvsvc.ini" would have landed, one level above the test's folder.
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "orvsvc.ini"));
    // SetUp reset the settings, so the default host shows that none of the rows let the prepared
    // RouterIP0=x through.
    EXPECT_EQ(online::GetServerSettings().routerHost, online::DefaultRouterHost);
}

}  // namespace
