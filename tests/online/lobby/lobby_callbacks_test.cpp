// What the lobby callbacks do to the lobby list and the lobby's players, state by state.
#include "online/service/lobby_callbacks.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "interface/interface_types.h"
#include "online/lobby/lobby_screen.h"
#include "online/lobbylist/lobby_list_screen.h"
#include "online/login/account.h"
#include "online/service/online_front_end_links.h"
#include "online/service/online_service.h"

namespace {

using namespace online;

constexpr uint32_t Server = 5;
constexpr uint32_t Product = 2;
constexpr uint32_t Arena = 20;
constexpr uint32_t Tavern = 21;

void Announce(const char* name, uint32_t id, int32_t limit) {
    OnGameGroupNew(0, name, id, Server, Product, 0, 0, "VTQ2", "", "", nullptr, 0, limit, 0, 2);
}

void Inform(const char* name, uint32_t id, int32_t limit, int32_t players) {
    OnGameGroupInfo(0, name, id, Server, Product, 0, 0, "VTQ2", "", "", nullptr, 0, limit, players,
                    2);
}

void Join(const char* name, uint32_t id, const uint8_t* data = nullptr, uint32_t size = 0) {
    OnMemberJoin(name, false, id, Server, "", "", 0, data, size, 1);
}

class LobbyCallbacksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLobbyList();
        ClearLobbyPlayers();
        SetPlayerName("Ann");
        SetChatUserName("ann_chat");
        SetProductLobby(Product, Server, 2);
        SetInLobbyChannel(false);
        SetInGameChannel(false);
    }
    void TearDown() override { SetOnlineState(StateIdle); }
};

TEST_F(LobbyCallbacksTest, TheLobbyListFollowsAnnouncementsInformationAndMembers) {
    SetOnlineState(StateLoggedIn);
    Announce("Arena", Arena, 3);
    Announce("Tavern", Tavern, 50);
    // The product lobby's own information is not a listed lobby.
    Inform("Main Lobby", Product, 200, 9);
    // The same lobby spelt otherwise updates its row.
    Inform("ARENA", Arena, 3, 2);
    EXPECT_EQ(GetLobbyEntry(2).groupId1, 0u);
    EXPECT_EQ(GetLobbyEntry(0).players, 2);
    EXPECT_EQ(GetLobbyEntry(1).players, 0);

    // Members count in and out, within 0 and the limit.
    Join("Bryn", Arena);
    Join("Cai", Arena);
    EXPECT_EQ(GetLobbyEntry(0).players, 3);
    OnMemberLeave("Bryn", Arena, Server);
    EXPECT_EQ(GetLobbyEntry(0).players, 2);
    // A later announcement (no count) keeps the count.
    Announce("Arena", Arena, 3);
    EXPECT_EQ(GetLobbyEntry(0).players, 2);

    // During the login another game id's lobby is no listed lobby; inside a lobby nothing is
    // listed either.
    for (uint32_t state : {StateLoggingIn, StateInLobby}) {
        SetOnlineState(state);
        OnGameGroupNew(0, "Elsewhere", 30, Server, 0, 0, 0, "ELSE", "", "", nullptr, 0, 9, 0, 2);
        Inform("Elsewhere", 30, 9, 1);
        EXPECT_EQ(GetLobbyEntry(2).groupId1, 0u) << state;
    }
}

TEST_F(LobbyCallbacksTest, InALobbyMembersOfThatLobbyAreItsPlayers) {
    SetOnlineState(StateLoggedIn);
    Announce("Arena", Arena, 50);
    Announce("Tavern", Tavern, 50);
    JoinListedLobby(0);  // without a service the request fails, but the lobby is the current one
    ASSERT_EQ(GetCurrentLobby().groupId1, Arena);
    SetOnlineState(StateInLobby);

    // A hostile member data block is taken, its values out of range dropped.
    const uint8_t hostile[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Join("Bryn", Arena, hostile, sizeof hostile);
    Join("Cai", Tavern);
    EXPECT_TRUE(IsLobbyPlayerListed("Bryn"));
    EXPECT_FALSE(IsLobbyPlayerListed("Cai"));
    // The same player under another spelling is one row; a leave in any spelling removes it.
    Join("BRYN", Arena);
    EXPECT_EQ(CountLobbyPlayers(true), 1);
    OnMemberLeave("bryn", Tavern, Server);
    EXPECT_EQ(CountLobbyPlayers(true), 1);
    OnMemberLeave("bryn", Arena, Server);
    EXPECT_EQ(CountLobbyPlayers(true), 0);
}

TEST_F(LobbyCallbacksTest, OnlyTheOwnJoinOfTheLobbysChannelCounts) {
    SetOnlineState(StateLoggedIn);
    Announce("Arena", Arena, 50);
    JoinListedLobby(0);
    SetOnlineState(StateInLobby);
    // The chat gives the channel's numbers second id first.
    OnChatJoin("bryn_chat", static_cast<int32_t>(Server), static_cast<int32_t>(Arena));
    EXPECT_FALSE(IsInLobbyChannel());
    OnChatJoin("ann_chat", static_cast<int32_t>(Arena), static_cast<int32_t>(Server));
    EXPECT_FALSE(IsInLobbyChannel());
    OnChatJoin("ANN_CHAT", static_cast<int32_t>(Server), static_cast<int32_t>(Arena));
    EXPECT_TRUE(IsInLobbyChannel());
    EXPECT_FALSE(IsInGameChannel());
}

TEST_F(LobbyCallbacksTest, AConnectionLostDuringAGameIsNoticedOnTheWayBack) {
    // Playing a game arranged in the lobby: no online screen is open.
    LeaveLobby();
    GetOnlineStateWords().onlineActive = 1;
    SetOnlineState(StateInLobby);
    ReturnToLobby();
    EXPECT_TRUE(IsLobbyOpen());
    LeaveLobby();

    OnLobbyConnectionLost(Server);
    ReturnToLobby();
    EXPECT_FALSE(IsLobbyOpen());
    EXPECT_EQ(GetOnlineStateWords().onlineActive, 0);
    EXPECT_EQ(GetOnlineState(), StateIdle);
}

int setupHeroReloads = 0;

TEST_F(LobbyCallbacksTest, AfterAGameOfTheOpenModeTheSetUpsHeroIsReloaded) {
    GetOnlineFrontEndLinks().reloadSetupHero = [] { ++setupHeroReloads; };
    struct Case {
        uint8_t secureMode;
        int reloads;
    } cases[] = {{0, 1}, {1, 0}};
    for (const Case& c : cases) {
        setupHeroReloads = 0;
        LeaveLobby();
        OnlineStateWords& w = GetOnlineStateWords();
        w.onlineActive = 1;
        w.secureMode = c.secureMode;
        SetOnlineState(StateInLobby);
        ReturnToLobby();
        EXPECT_TRUE(IsLobbyOpen());
        EXPECT_EQ(setupHeroReloads, c.reloads) << int{c.secureMode};
    }
    GetOnlineStateWords().secureMode = 0;
    GetOnlineFrontEndLinks().reloadSetupHero = nullptr;
    LeaveLobby();
}

TEST_F(LobbyCallbacksTest, WhileARequestIsInFlightTheLobbyListStillLetsThePlayerGoBack) {
    // A fresh list asked for the lobbies; no answer came.
    SetOnlineState(StateLoggedIn);
    SetOnlineBusy(true);
    InterfaceEvent join;
    join.code = ev::Click;
    join.controlId = 21;
    LobbyListHandler(&join);
    EXPECT_TRUE(IsOnlineBusy());
    InterfaceEvent back = join;
    back.controlId = 7;
    LobbyListHandler(&back);
    EXPECT_FALSE(IsOnlineBusy());
    EXPECT_EQ(GetOnlineState(), StateIdle);
    EXPECT_FALSE(IsLobbyListOpen());
}

}  // namespace
