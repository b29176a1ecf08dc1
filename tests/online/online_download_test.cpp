// The download over a real connection to servers on the loopback address, and the whole fetch of
// the settings file from one.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "online/settings/service_settings.h"
#include "platform/http/http_download.h"
#include "tests/online/loopback_http_server.h"
#include "tests/online/online_test_folder.h"

namespace {

namespace http = platform::http;
using onlinetest::LoopbackHttpServer;
using onlinetest::ServerMode;

// Runs the HTTP download over real loopback sockets and checks the status, the HTTP code and the
// body that is kept. Each server answers on its own thread in one chosen way, and its destructor
// stops and joins that thread, so the blocks below keep one server's life to one fetch. The last
// test goes a level higher and lets the settings reader build the address, download the file and
// parse it.
std::string UrlOf(uint16_t port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// Blocks until the transfer ends. The default of 5 seconds must leave the endless body time to
// reach the size limit, or that case would report a time-out instead.
http::DownloadResult Fetch(const std::string& url, uint32_t timeoutMs = 5000) {
    http::DownloadRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    return http::DownloadFile(request);
}

TEST(OnlineDownload, KeepsTheBodyOnlyOfAnAnswerThatEndsWithTheConnection) {
    LoopbackHttpServer server(ServerMode::AnswerAndClose, "[Servers]\nRouterIP0=127.0.0.1\n");
    const http::DownloadResult result = Fetch(UrlOf(server.Port(), "/svc/Ann%20Lee/VTQ2.ini"));
    ASSERT_EQ(result.status, http::DownloadStatus::Done) << result.error;
    EXPECT_EQ(result.httpStatus, 200);
    EXPECT_EQ(result.body, "[Servers]\nRouterIP0=127.0.0.1\n") << "no status line or headers";
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix. The %20 must arrive as it was given, not encoded a second time.
    EXPECT_EQ(server.Request().rfind("GET /svc/Ann%20Lee/VTQ2.ini HTTP/1.1\r\n", 0), 0u)
        << server.Request();
    EXPECT_NE(server.Request().find("Host: 127.0.0.1:"), std::string::npos);
}

TEST(OnlineDownload, FailuresAreFailures) {
    using Clock = std::chrono::steady_clock;
    {
        // A server that never ends its answer: the time-out ends the transfer as a failure.
        LoopbackHttpServer server(ServerMode::KeepOpen, "[Servers]\nRouterIP0=1.2.3.4\n");
        const Clock::time_point start = Clock::now();
        const http::DownloadResult result = Fetch(UrlOf(server.Port(), "/a.ini"), 700);
        EXPECT_EQ(result.status, http::DownloadStatus::TimedOut) << result.error;
        EXPECT_TRUE(result.body.empty()) << "nothing of a part-body is kept";
        // The bound is far above the 700 ms asked for, so a slow machine passes but a transfer
        // that ignores its time-out doesn't.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    }
    {
        // The answer states no length, so the limit has to be applied to the bytes as they arrive.
        LoopbackHttpServer server(ServerMode::Endless, "");
        const http::DownloadResult result = Fetch(UrlOf(server.Port(), "/big.ini"));
        EXPECT_EQ(result.status, http::DownloadStatus::TooLarge) << result.error;
        EXPECT_TRUE(result.body.empty());
    }
    {
        LoopbackHttpServer server(ServerMode::NotFound, "");
        const http::DownloadResult result = Fetch(UrlOf(server.Port(), "/missing.ini"));
        EXPECT_EQ(result.status, http::DownloadStatus::HttpError) << result.error;
        EXPECT_EQ(result.httpStatus, 404);
        EXPECT_TRUE(result.body.empty()) << "the error page is not the file";
    }
    {
        // The port was just bound and released again, so nothing accepts the connection.
        const http::DownloadResult result = Fetch(UrlOf(onlinetest::UnusedPort(), "/a.ini"));
        EXPECT_EQ(result.status, http::DownloadStatus::ConnectFailed) << result.error;
    }
    for (const char* url : {"ftp://127.0.0.1/a.ini", "file:///etc/passwd", "gopher://x/"}) {
        const http::DownloadResult result = Fetch(url);
        EXPECT_EQ(result.status, http::DownloadStatus::BadUrl) << url << ": " << result.error;
    }
}

TEST(OnlineDownload, TheSettingsFetchUsesThePortOfTheAddress) {
    onlinetest::OnlineTestFolder folder;
    online::ResetServerSettings();
    LoopbackHttpServer server(ServerMode::AnswerAndClose,
                              "[Servers]\r\nRouterIP0=127.0.0.1\r\nRouterPort0=40100\r\n"
                              "IRCIP0=127.0.0.1\r\nIRCPort0=6700\r\n");
    // The two %s take the player name and the product in that order. The slash in "Ann/Lee" has to
    // become %2F, or it would split the path into another folder.
    folder.UseGameIni("[Ravelnet]\nOrvIniFile=http://127.0.0.1:" + std::to_string(server.Port()) +
                      "/svc/%s/%s.ini\nOrvIniLocal=orvsvc.ini\n");
    const online::ServiceSettingsOutcome outcome =
        online::ReadOnlineServiceSettings("Ann/Lee", "VTQ2_SECURE");
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_EQ(server.Request().rfind("GET /svc/Ann%2FLee/VTQ2_SECURE.ini HTTP/1.1", 0), 0u);
    EXPECT_EQ(online::GetServerSettings().routerPort, 40100u);
    EXPECT_EQ(online::GetServerSettings().chatPort, 6700u);
    EXPECT_TRUE(folder.Has("orvsvc.ini"));
    // These settings are shared by the whole process, so they are reset before and after the test.
    online::ResetServerSettings();
}

}  // namespace
