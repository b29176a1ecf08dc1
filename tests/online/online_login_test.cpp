// The whole login over the real lobby client: the settings fetched from a loopback HTTP server,
// the router, wait module and lobby servers of the lobby tests' service, and a real IRC server for
// the chat. A wrong password ends with the service's error code and the service stopped; the
// right one walks every connection step to the product lobby's join.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "online/login/account.h"
#include "online/login/login_window.h"
#include "online/service/message_box.h"
#include "online/service/online_service.h"
#include "tests/lobby/fake_service.h"
#include "tests/lobby/ngircd_server.h"
#include "tests/online/loopback_http_server.h"
#include "tests/online/online_test_folder.h"

namespace {

using namespace std::chrono_literals;

template <class Done>
bool PollUntil(Done done) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > 15s) return false;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        online::PollOnlineService(static_cast<uint32_t>(ms.count()));
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(OnlineLogin, WrongPasswordIsRefusedAndTheRightOneReachesTheProductLobby) {
    lobbytest::NgircdServer chat;
    if (!chat.Start()) GTEST_SKIP() << "no IRC server for the chat";
    lobbytest::FakeOnlineService service;
    service.AddAccount(
        "Ann",
        {"right", {"Ann", "0", "Ann Marlow", "ann.marlow@example.org", "GB", "34", "ann_chat"}});
    service.AddLobbyServer(5);
    service.AddLobbyGroup({2, 5, "Main Lobby", true});
    ASSERT_TRUE(service.Start());
    const std::string settings =
        "[Servers]\nRouterIP0=127.0.0.1\nRouterPort0=" + std::to_string(service.RouterPort()) +
        "\nIRCIP0=127.0.0.1\nIRCPort0=" + std::to_string(chat.Port()) + "\n";

    onlinetest::OnlineTestFolder folder;
    online::GetOnlineStateWords() = {};
    online::GetAccount() = {};
    online::SetPlayerName("Ann");

    {
        onlinetest::LoopbackHttpServer http(onlinetest::ServerMode::AnswerAndClose, settings);
        folder.UseGameIni("[Ravelnet]\nOrvIniFile=http://127.0.0.1:" + std::to_string(http.Port()) +
                          "/svc/%s/%s.ini\nOrvIniLocal=svc.ini\n");
        online::SetPassword("wrong");
        ASSERT_TRUE(online::BeginLogin());
        EXPECT_EQ(online::GetOnlineState(), online::StateLoggingIn);
        ASSERT_TRUE(PollUntil([] { return !online::IsOnlineBusy(); }));
        EXPECT_EQ(online::GetServiceErrorCode(),
                  static_cast<uint32_t>(lobbytest::FakeErrorBadPassword));
        online::StopOnlineService();
    }
    {
        onlinetest::LoopbackHttpServer http(onlinetest::ServerMode::AnswerAndClose, settings);
        folder.UseGameIni("[Ravelnet]\nOrvIniFile=http://127.0.0.1:" + std::to_string(http.Port()) +
                          "/svc/%s/%s.ini\nOrvIniLocal=svc.ini\n");
        online::SetServiceErrorCode(0);
        online::SetPassword("right");
        ASSERT_TRUE(online::BeginLogin());
        ASSERT_TRUE(PollUntil([] {
            return online::GetOnlineState() == online::StateLoggedIn && !online::IsOnlineBusy();
        })) << "state "
            << online::GetOnlineState() << ", error " << online::GetServiceErrorCode();
        EXPECT_STREQ(online::GetChatUserName(), "ann_chat");
        uint32_t first = 0, second = 0, ranking = 0;
        online::GetProductLobby(first, second, ranking);
        EXPECT_EQ(first, 2u);
        EXPECT_EQ(second, 5u);
        EXPECT_EQ(online::GetServiceErrorCode(), 0u);
        online::StopOnlineService();
    }
}

}  // namespace

namespace {

// A service that is not there: no settings server, or settings naming a router where nothing
// listens. Each login ends at once with the service stopped and the state cleared.
TEST(OnlineLogin, AMissingServiceEndsTheLoginWithItsMessage) {
    onlinetest::OnlineTestFolder folder;
    online::GetOnlineStateWords() = {};
    online::SetPlayerName("Ann");
    online::SetPassword("pw");
    for (const bool settingsServer : {false, true}) {
        std::unique_ptr<onlinetest::LoopbackHttpServer> http;
        uint16_t port = onlinetest::UnusedPort();
        if (settingsServer) {
            http = std::make_unique<onlinetest::LoopbackHttpServer>(
                onlinetest::ServerMode::AnswerAndClose,
                "[Servers]\nRouterIP0=127.0.0.1\nRouterPort0=" +
                    std::to_string(onlinetest::UnusedPort()) + "\n");
            port = http->Port();
        }
        folder.UseGameIni("[Ravelnet]\nOrvIniFile=http://127.0.0.1:" + std::to_string(port) +
                          "/svc/%s/%s.ini\nOrvIniLocal=svc.ini\n");
        EXPECT_FALSE(online::BeginLogin()) << settingsServer;
        // Without settings the box says why the download failed, not only that it did.
        const std::string shown = online::GetOnlineMessageBoxText();
        if (!settingsServer)
            EXPECT_NE(shown.find("Settings download failed: "), std::string::npos) << shown;
        EXPECT_EQ(online::GetOnlineState(), online::StateIdle);
        EXPECT_FALSE(online::IsOnlineBusy());
        EXPECT_FALSE(online::GetOnlineStateWords().loginPump) << "the service is stopped";
    }
}

}  // namespace
