// A game of the lobby over the real lobby client and the lobby tests' service, seen from the games
// list of a third player in the lobby: Ann's game is started, Ann comes back from it and leaves
// its room, the service makes Bryn the host, and once Bryn is back too the game is listed again,
// open to be joined.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lobby/client/flat_interface.h"
#include "lobby/client/lobby_client.h"
#include "online/games/game_entry.h"
#include "online/games/games_list.h"
#include "online/login/account.h"
#include "online/service/online_service.h"
#include "tests/lobby/fake_service.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t ServerId = 5;
constexpr uint32_t ArenaId = 20;

bool InArena(uint32_t* a, uint32_t* b) {
    *a = ArenaId;
    *b = ServerId;
    return true;
}

// Runs `work` with `client` as the library's client, then puts the previous one back.
void As(LobbyClient* client, const std::function<void()>& work) {
    LobbyClient* previous = GetLobbyClient();
    SetLobbyClient(client);
    work();
    SetLobbyClient(previous);
}

std::string masterNamed;
int32_t OnMasterChange(uint32_t, uint32_t, const char* name, const char*, const char*) {
    masterNamed = name ? name : "";
    return 0;
}

std::vector<int> joinAnswers;
int32_t OnRoomJoin(LobbyStatus status, LobbyErrorCode, const char*, int32_t, uint32_t) {
    joinAnswers.push_back(status);
    return 0;
}

class GamesOnTheService : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Ann", "Bryn", "Cai"}) {
            service_.AddAccount(name, {"pw", {name, "0", "", "", "", "", ""}});
        }
        service_.AddLobbyServer(ServerId);
        service_.AddLobbyGroup({2, ServerId, "Main Lobby", true});
        service_.AddLobbyGroup({ArenaId, ServerId, "Arena", false, "VTQ2", 2, 50});
        ASSERT_TRUE(service_.Start());
        masterNamed.clear();
        joinAnswers.clear();
        // Cai watches the arena's games through the online front end.
        online::GetOnlineStateWords() = {};
        online::SetPlayerName("Cai");
        ASSERT_TRUE(online::StartOnlineService());
        ASSERT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));
        ASSERT_TRUE(LoginSendLogin("Cai", "pw", "1.00", true));
        ASSERT_TRUE(LobbyConnect("VTQ2,VTQ2_SECURE", true));
        online::SetOnlineState(online::StateInLobby);
        links_.getCurrentLobby = InArena;
        online::SetLobbyScreenLinks(&links_);
        online::ClearGames();
        // Ann and Bryn on clients of their own.
        ann_ = Player("Ann");
        bryn_ = Player("Bryn");
        As(bryn_, [] { LobbySetMasterChangeCallback(&OnMasterChange); });
        As(ann_, [] { LobbySetRoomJoinCallback(&OnRoomJoin); });
        // Each asks for the arena's games as soon as he knows its server, which connects him.
        for (LobbyClient* c : {GetLobbyClient(), ann_, bryn_}) {
            ASSERT_TRUE(PollUntil([&] {
                bool asked = false;
                As(c, [&] { asked = LobbyRequestGroupInfo(ArenaId, ServerId, 256); });
                return asked;
            }));
        }
        PollFor(200ms);
    }
    void TearDown() override {
        for (LobbyClient* c : {ann_, bryn_}) delete c;
        online::StopOnlineService();
        online::SetLobbyScreenLinks(nullptr);
        online::ClearGames();
        online::SetOnlineState(online::StateIdle);
        service_.Stop();
    }
    LobbyClient* Player(const char* name) {
        LobbyClient* client = LobbyClient::Create();
        As(client, [&] {
            EXPECT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));
            EXPECT_TRUE(LoginSendLogin(name, "pw", "1.00", true));
            EXPECT_TRUE(LobbyConnect("VTQ2,VTQ2_SECURE", true));
        });
        return client;
    }
    // Pumps the three players as their games do until `done` or a deadline.
    bool PollUntil(const std::function<bool()>& done) {
        const auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > 10s) return false;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
            online::PollOnlineService(static_cast<uint32_t>(ms.count()));
            for (LobbyClient* c : {ann_, bryn_}) {
                if (c == nullptr) continue;
                As(c, [] {
                    LoginEngine(500, 800);
                    LobbyEngine(500, 800);
                });
            }
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    // Lets the service and the clients settle for a while.
    void PollFor(std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        PollUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }

    // Ann creates the game "Keep", Ann and Bryn join it and Ann starts it: the lobby no longer
    // shows it. Returns its group id.
    uint32_t StartedGame() {
        const uint8_t settings[6] = {50, 0, 1, 0, 0, 0};
        As(ann_, [&] {
            EXPECT_TRUE(LobbyCreateRoom(ArenaId, ServerId, "Keep", "VTQ2", 2, 4, 0, settings, 6, "",
                                        "1.00", "1.00"));
        });
        EXPECT_TRUE(PollUntil([] { return online::CountGames(false) == 1; }));
        const online::GameEntry* listed = online::GetShownGameAt(0);
        if (listed == nullptr) return 0;
        EXPECT_STREQ(listed->name, "Keep");
        const uint32_t game = listed->groupId1;
        for (LobbyClient* c : {ann_, bryn_}) {
            As(c, [&] { EXPECT_TRUE(LobbyJoinRoom(game, ServerId, "", 0, "1.00", 192)); });
            PollFor(100ms);
        }
        As(ann_, [&] { EXPECT_TRUE(LobbyStartGame(game, ServerId)); });
        EXPECT_TRUE(PollUntil([] { return online::CountGames(false) == 0; }));
        EXPECT_EQ(online::CountGames(true), 1);
        return game;
    }
    // Bryn comes back from the game: the lobby shows it again, open.
    void BrynIsBackAndTheGameIsListed(uint32_t game) {
        As(bryn_, [&] { EXPECT_TRUE(LobbyGameFinished(game, ServerId)); });
        ASSERT_TRUE(PollUntil([] { return online::CountGames(false) == 1; }));
        const online::GameEntry* shown = online::GetShownGameAt(0);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->groupId1, game);
        EXPECT_FALSE(shown->inProgress);
    }

    lobbytest::FakeOnlineService service_;
    online::LobbyScreenLinks links_;
    LobbyClient* ann_ = nullptr;
    LobbyClient* bryn_ = nullptr;
};

TEST_F(GamesOnTheService, ARoomWhoseHostLeftIsListedAgainOnceTheGameIsOver) {
    const uint32_t game = StartedGame();
    ASSERT_NE(game, 0u);

    // Ann is back and leaves the room while Bryn still plays: the game stays in progress, and
    // the service makes Bryn the host.
    As(ann_, [&] {
        EXPECT_TRUE(LobbyGameFinished(game, ServerId));
        EXPECT_TRUE(LobbyLeaveGroup(game, ServerId));
    });
    ASSERT_TRUE(PollUntil([] { return masterNamed == "Bryn"; }));
    PollFor(100ms);
    EXPECT_EQ(online::CountGames(false), 0);

    // Bryn is back: the game he now hosts is shown to the lobby, and can be joined again.
    ASSERT_NO_FATAL_FAILURE(BrynIsBackAndTheGameIsListed(game));
    joinAnswers.clear();
    As(ann_, [&] { EXPECT_TRUE(LobbyJoinRoom(game, ServerId, "", 0, "1.00", 192)); });
    ASSERT_TRUE(PollUntil([] { return !joinAnswers.empty(); }));
    EXPECT_EQ(joinAnswers, std::vector<int>{38});
}

// Ann quits the service after the start: her connection goes, she leaves the game, and Bryn, the
// host now, lists it again when he is back.
TEST_F(GamesOnTheService, AGameWhoseHostQuitTheServiceIsListedAgainOnceTheOthersAreBack) {
    const uint32_t game = StartedGame();
    ASSERT_NE(game, 0u);
    delete ann_;
    ann_ = nullptr;
    ASSERT_TRUE(PollUntil([] { return masterNamed == "Bryn"; }));
    EXPECT_EQ(online::CountGames(false), 0);
    ASSERT_NO_FATAL_FAILURE(BrynIsBackAndTheGameIsListed(game));
}

}  // namespace
