// The games of a lobby, game creation and joining, the game room's members and player actions,
// the search for the host's session and the match reports, over a recording stand-in for the
// lobby library's requests (no interface, no service).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "battlescreen/results/online_report_links.h"
#include "frontend/online_links.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/setup_state.h"
#include "interface/interface_types.h"
#include "messages/messages_state.h"
#include "messages/online_poll_link.h"
#include "messages/presence/player_presence.h"
#include "online/games/game_callbacks.h"
#include "online/games/game_entry.h"
#include "online/games/game_requests.h"
#include "online/games/game_room.h"
#include "online/games/games_list.h"
#include "online/games/match_reports.h"
#include "online/games/player_actions.h"
#include "online/lobby/lobby_screen.h"
#include "online/login/account.h"
#include "online/ping/ping_service.h"
#include "online/service/lobby_callbacks.h"
#include "online/service/online_front_end_links.h"
#include "online/service/online_service.h"
#include "online/store/hero_store.h"
#include "online/texts/online_texts.h"
#include "records/game_mode.h"
#include "records/game_setup_record.h"
#include "scenario/events/event_state.h"
#include "scenario/quests/quests.h"
#include "tests/online/online_test_folder.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sides/sides_state.h"

// The program's joins between the rooms, as its start-up makes them.
void InstallOnlineFrontEnd();

namespace {

using namespace online;

std::vector<std::string>* sent = nullptr;

void Note(const std::string& s) {
    if (sent) sent->push_back(s);
}
std::string Ids(uint32_t a, uint32_t b) {
    return std::to_string(a) + "," + std::to_string(b);
}

const GameRequests Recording = {
    [](uint32_t p, uint32_t s, const char* name, const char*, uint32_t, uint32_t limit, uint32_t,
       const void* data, uint32_t length, const char* password, const char*, const char*) {
        const auto* d = static_cast<const uint8_t*>(data);
        Note("create " + Ids(p, s) + " " + name + " limit " + std::to_string(limit) + " pw '" +
             password + "' block " + std::to_string(length) + ":" +
             std::to_string(d[0] | d[1] << 8) + "," + std::to_string(d[2] | d[3] << 8) + "," +
             std::to_string(d[4]));
        return true;
    },
    [](uint32_t g, uint32_t s, const char* password, uint32_t, const char*, uint32_t mask) {
        Note("join " + Ids(g, s) + " pw '" + password + "' mask " + std::to_string(mask));
        return true;
    },
    [](uint32_t g, uint32_t s) { return Note("leave " + Ids(g, s)), true; },
    [](uint32_t g, uint32_t s) { return Note("start " + Ids(g, s)), true; },
    [](uint32_t g, uint32_t s, const void*, uint32_t, uint32_t, const char*) {
        return Note("ready " + Ids(g, s)), true;
    },
    [](uint32_t g, uint32_t s) { return Note("connected " + Ids(g, s)), true; },
    [](uint32_t g, uint32_t s) { return Note("finished " + Ids(g, s)), true; },
    [](uint32_t g, uint32_t s, uint32_t mask) {
        return Note("info " + Ids(g, s) + " " + std::to_string(mask)), true;
    },
    [](uint32_t g, uint32_t s, const char* name, const char*) {
        return Note("kick " + Ids(g, s) + " " + name), true;
    },
    [](uint32_t g, uint32_t s, const char* name, const char*) {
        return Note("ban " + Ids(g, s) + " " + name), true;
    },
    [](uint32_t g, uint32_t s) { return Note("matchStart " + Ids(g, s)), true; },
    [](uint32_t g, uint32_t s) { return Note("matchFinish " + Ids(g, s)), true; },
    [](uint32_t n) { return Note("results " + std::to_string(n)), true; },
    [](const char* name, uint32_t field, int32_t value) {
        if (field == 0) Note(std::string(name) + "=" + std::to_string(value));
        return true;
    },
    [](uint32_t g, uint32_t s) { return Note("sendResults " + Ids(g, s)), true; },
    [] { return Note("clearResults"), true; },
    [](int32_t a, int32_t b) { return Note("chatJoin " + Ids(a, b)), true; },
    [](int32_t a, int32_t b, const char*) { return Note("chatLeave " + Ids(a, b)), true; },
    [](int32_t a, int32_t b, const char* text) {
        return Note("chat " + Ids(a, b) + " " + text), true;
    },
};

bool TestLobby(uint32_t* a, uint32_t* b) {
    *a = 10;
    *b = 7;
    return true;
}

class OnlineGames : public ::testing::Test {
protected:
    void SetUp() override {
        sent = &calls;
        SetGameRequests(&Recording);
        LobbyScreenLinks links;
        links.getCurrentLobby = TestLobby;
        SetLobbyScreenLinks(&links);
        ClearGames();
        CloseGameRoom();
        ForgetGameAnswer();
        SetOnlineState(StateInLobby);
        SetPlayerName("Ama");
    }
    void TearDown() override {
        SetGameRequests(nullptr);
        SetLobbyScreenLinks(nullptr);
        ClearGames();
        CloseGameRoom();
        SetOnlineState(StateIdle);
        sent = nullptr;
    }
    std::vector<std::string> calls;
};

GameEntry Game(uint32_t id, const char* name, bool inProgress = false) {
    GameEntry e;
    std::strncpy(e.name, name, sizeof e.name - 1);
    e.groupId1 = id;
    e.groupId2 = 7;
    e.inProgress = inProgress ? 1 : 0;
    return e;
}

std::string ShownNames() {
    std::string names;
    for (int i = 0; const GameEntry* e = GetShownGameAt(i); ++i) names += e->name;
    return names;
}

// ---- the games list ----------------------------------------------------------------------------

TEST_F(OnlineGames, RemovingAGameMovesOrClearsTheSelection) {
    struct Case {
        uint32_t removed;
        int selectedBefore;
        int selectedAfter;
        const char* shown;
    } cases[] = {
        {1, 2, 1, "BCD"},   // before the selection: up by one
        {3, 2, -1, "ABD"},  // the selected game: cleared
        {4, 2, 2, "ABC"},   // after it: unchanged
        {9, 2, 2, "ABCD"},  // not listed: nothing
        {1, -1, -1, "BCD"},
    };
    for (const Case& c : cases) {
        ClearGames();
        for (uint32_t id = 1; id <= 4; ++id)
            AddOrUpdateGame(Game(id, std::string(1, 'A' + id - 1).c_str()));
        SetSelectedGameIndex(c.selectedBefore);
        RemoveGame(c.removed, 7);
        EXPECT_EQ(GetSelectedGameIndex(), c.selectedAfter) << "removed " << c.removed;
        EXPECT_EQ(ShownNames(), c.shown) << "removed " << c.removed;
    }
}

TEST_F(OnlineGames, AnUpdateReplacesTheDataButKeepsTheMeasuredLatency) {
    AddOrUpdateGame(Game(1, "First"));
    OnGamePinged(1, 120, 1, 7, "First");
    OnGamePinged(0, 5, 1, 7, "First");  // a failed measurement changes nothing
    GameEntry update = Game(1, "Renamed");
    update.players = 3;
    AddOrUpdateGame(update);
    const GameEntry* e = FindGame(1, 7);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "Renamed");
    EXPECT_EQ(e->players, 3);
    EXPECT_EQ(e->latency, 120);
    EXPECT_EQ(CountGames(true), 1);
    // A measurement for a game no longer listed is dropped.
    RemoveGame(1, 7);
    OnGamePinged(1, 50, 1, 7, "Renamed");
    EXPECT_EQ(FindGame(1, 7), nullptr);
}

TEST_F(OnlineGames, GamesInProgressAreKeptButNeitherShownNorCounted) {
    AddOrUpdateGame(Game(1, "A"));
    AddOrUpdateGame(Game(2, "B", true));
    AddOrUpdateGame(Game(3, "C"));
    EXPECT_EQ(ShownNames(), "AC");
    EXPECT_EQ(CountGames(false), 2);
    EXPECT_EQ(CountGames(true), 3);
    SetGameInProgress(3, 7, true);
    SetGameInProgress(2, 7, false);
    EXPECT_EQ(ShownNames(), "AB");
}

// The selection stays on the game the player chose, whatever arrives, ends or starts around it;
// the game itself ending or starting clears it.
TEST_F(OnlineGames, TheSelectionFollowsTheChosenGame) {
    struct Change {
        const char* what;
        uint32_t id;
    };
    struct Case {
        std::vector<Change> changes;
        const char* shownAfter;
        const char* selectedAfter;  // "" for none
    } cases[] = {
        {{{"remove", 2}}, "ACD", "C"},   // an unshown game before it ends
        {{{"start", 1}}, "CD", "C"},     // a shown game before it starts
        {{{"finish", 2}}, "ABCD", "C"},  // a game before it comes back from play
        {{{"add", 9}, {"remove", 1}}, "CDI", "C"},
        {{{"start", 3}}, "AD", ""},   // the chosen game starts
        {{{"remove", 3}}, "AD", ""},  // the chosen game ends
        {{{"update", 3}}, "ACD", "C"},
    };
    for (const Case& c : cases) {
        ClearGames();
        for (uint32_t id = 1; id <= 4; ++id)
            AddOrUpdateGame(Game(id, std::string(1, 'A' + id - 1).c_str(), id == 2));
        SetSelectedGameIndex(1);  // "C": the second shown game, the third listed (B is in play)
        ASSERT_STREQ(GetShownGameAt(GetSelectedGameIndex())->name, "C");
        std::string trace;
        for (const Change& ch : c.changes) {
            trace += std::string(ch.what) + " " + std::to_string(ch.id) + "; ";
            const std::string what = ch.what;
            if (what == "remove") RemoveGame(ch.id, 7);
            if (what == "start") SetGameInProgress(ch.id, 7, true);
            if (what == "finish") SetGameInProgress(ch.id, 7, false);
            if (what == "add") AddOrUpdateGame(Game(ch.id, "I"));
            if (what == "update") AddOrUpdateGame(Game(ch.id, "C"));
        }
        const GameEntry* selected = GetShownGameAt(GetSelectedGameIndex());
        EXPECT_EQ(selected ? selected->name : "", std::string(c.selectedAfter)) << trace;
        EXPECT_EQ(ShownNames(), c.shownAfter) << trace;
    }
}

TEST_F(OnlineGames, GameAnnouncementsFillTheListOnlyForTheCurrentLobby) {
    const uint8_t withPassword[6] = {20, 0, 5, 0, 1, 0};
    OnGameRecord(false, "Ours", 1, 7, 10, 0, withPassword, 6, 4, 3, "10.0.0.1", "", 0);
    OnGameRecord(false, "Other lobby", 2, 7, 11, 0, nullptr, 0, 4, 0, "", "", 0);
    OnGameRecord(false, "Other server", 3, 8, 10, 0, nullptr, 0, 4, 0, "", "", 0);
    OnGameRecord(false, "Running", 4, 7, 10, 0x08, nullptr, 0, 4, 0, "", "", 0);
    const uint8_t shortBlock[5] = {20, 0, 5, 0, 1};
    OnGameRecord(true, "Plain", 5, 7, 10, 0, shortBlock, 5, 2, 2, "", "", 0);
    EXPECT_EQ(ShownNames(), "OursPlain");
    const GameEntry* ours = FindGame(1, 7);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(ours->lowestLevel, 5);
    EXPECT_EQ(ours->highestLevel, 20);
    EXPECT_EQ(ours->hasPassword, 1);
    EXPECT_EQ(ours->players, 0);  // an announcement carries no player count
    const GameEntry* plain = FindGame(5, 7);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->lowestLevel, DefaultLowestLevel);
    EXPECT_EQ(plain->highestLevel, DefaultHighestLevel);
    EXPECT_EQ(plain->hasPassword, 0);
    EXPECT_EQ(plain->players, 2);
    EXPECT_EQ(FindGame(4, 7)->inProgress, 1);
    // Outside the lobby nothing is listed.
    SetOnlineState(StateLoggedIn);
    OnGameRecord(false, "Late", 6, 7, 10, 0, nullptr, 0, 4, 0, "", "", 0);
    EXPECT_EQ(FindGame(6, 7), nullptr);
}

// ---- game creation ------------------------------------------------------------------------------

TEST_F(OnlineGames, ArrowStepsKeepTheBoundsAndNeverExcludeTheCreatorsHero) {
    struct Case {
        CreateGameValues start;
        int arrow;
        uint16_t heroLevel;
        bool steps;
    } cases[] = {
        {{4, 1, 50}, 0, 10, false},  // limit at 4
        {{3, 1, 50}, 0, 10, true},
        {{2, 1, 50}, 1, 10, false},  // limit at 2
        {{3, 1, 50}, 1, 10, true},
        {{4, 12, 50}, 2, 12, false},  // lowest cannot pass the hero's level
        {{4, 11, 50}, 2, 12, true},
        {{4, 5, 5}, 2, 40, false},   // nor the highest level
        {{4, 1, 50}, 3, 12, false},  // lowest at 1
        {{4, 2, 50}, 3, 12, true},
        {{4, 1, 50}, 4, 12, false},  // highest at 50
        {{4, 1, 12}, 5, 12, false},  // highest cannot fall below the hero's level
        {{4, 1, 13}, 5, 12, true},
        {{4, 20, 20}, 5, 3, false},  // nor below the lowest
        {{4, 1, 50}, 6, 12, false},  // no such arrow
        {{4, 1, 50}, -1, 12, false},
    };
    for (const Case& c : cases) {
        CreateGameValues v = c.start;
        EXPECT_EQ(StepArrow(v, c.arrow, c.heroLevel), c.steps) << "arrow " << c.arrow;
        if (!c.steps) {
            EXPECT_EQ(v.playerLimit, c.start.playerLimit);
            EXPECT_EQ(v.lowestLevel, c.start.lowestLevel);
            EXPECT_EQ(v.highestLevel, c.start.highestLevel);
        }
    }
}

TEST_F(OnlineGames, AHeldArrowRepeatsAfter300msAndEvery100msOnceMovedByNine) {
    CreateGameValues v{4, 1, 30};
    ArrowRepeat r;
    ASSERT_TRUE(PressArrow(r, v, 4, 10));  // the press's own step: 30 -> 31
    std::vector<int> stepTicks;
    for (int tick = 1; tick <= 40; ++tick) {
        if (TickArrowRepeat(r, v, 10)) stepTicks.push_back(tick);
    }
    ASSERT_GE(stepTicks.size(), 10u);
    EXPECT_EQ(stepTicks[0], 6);  // 300 ms after the press
    // Later gaps shrink from 6 ticks down to 2 (100 ms) once the value moved by 9 or more.
    for (size_t i = 1; i < stepTicks.size(); ++i) {
        const int moved = static_cast<int>(i) + 1;  // moves made before this step
        const int gap = stepTicks[i] - stepTicks[i - 1];
        const int expected = moved >= 9 ? 2 : moved >= 7 ? 3 : moved >= 5 ? 4 : moved >= 3 ? 5 : 6;
        EXPECT_EQ(gap, expected) << "step " << i;
    }
    // Released: no more steps.
    r.heldArrow = -1;
    const uint16_t held = v.highestLevel;
    for (int tick = 0; tick < 20; ++tick) TickArrowRepeat(r, v, 10);
    EXPECT_EQ(v.highestLevel, held);
}

TEST_F(OnlineGames, TheCreationRequestCarriesTheSettingsBlockOfThePendingGame) {
    struct Case {
        const char* password;
        const char* expected;
    } cases[] = {
        {"", "create 10,7 Duel limit 2 pw '' block 6:40,5,0"},
        {"secret", "create 10,7 Duel limit 2 pw 'secret' block 6:40,5,1"},
    };
    for (const Case& c : cases) {
        calls.clear();
        PendingGame p;
        std::strcpy(p.name, "Duel");
        std::strcpy(p.password, c.password);
        p.playerLimit = 2;
        p.lowestLevel = 5;
        p.highestLevel = 40;
        SetPendingGame(p);
        SendCreateGame();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], c.expected);
        // The answer: the creator joins the new game with the same password.
        calls.clear();
        OnGameCreated(55, 7);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], std::string("join 55,7 pw '") + c.password + "' mask 192");
        EXPECT_EQ(GetCurrentGame().groupId1, 55u);
        EXPECT_EQ(GetCurrentGame().hasPassword, c.password[0] ? 1 : 0);
        EXPECT_EQ(GetCurrentGame().players, 1);
    }
    SetOnlineBusy(false);
}

TEST_F(OnlineGames, JoiningTheSelectedGameSendsItsIdsAndTheTypedPassword) {
    AddOrUpdateGame(Game(1, "A"));
    AddOrUpdateGame(Game(2, "B"));
    SetSelectedGameIndex(-1);
    JoinSelectedGame();
    EXPECT_TRUE(calls.empty());  // no selection: nothing
    SetSelectedGameIndex(1);
    JoinSelectedGame();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "join 2,7 pw '' mask 192");
    EXPECT_STREQ(GetCurrentGame().name, "B");
    SetOnlineBusy(false);
}

// ---- the game room ------------------------------------------------------------------------------

GameMember Member(const char* name, bool self) {
    GameMember m;
    std::strncpy(m.name, name, sizeof m.name - 1);
    m.self = self ? 1 : 0;
    m.latency = 10;  // measured: no ping queued
    return m;
}

TEST_F(OnlineGames, OnlyTheRoomsHostActsOnOtherMembers) {
    GameEntry game = Game(30, "Room");
    SetCurrentGame(game);
    struct Case {
        bool host;
        int index;
        bool allowed;
    } cases[] = {
        {true, 1, true},                       // the host on another member
        {true, 0, false},                      // the host on himself
        {true, 2, false},                      // no such member
        {true, -1, false}, {false, 1, false},  // a member who is not the host
    };
    for (const Case& c : cases) {
        CloseGameRoom();
        OpenGameRoom(c.host);
        AddOrUpdateGameMember(Member("Ama", true));
        AddOrUpdateGameMember(Member("Bryn", false));
        EXPECT_EQ(MayActOnMember(c.index), c.allowed) << c.host << " " << c.index;
    }
    // The kick and the ban are sent only while the player hosts the room.
    CloseGameRoom();
    OpenGameRoom(true);
    AddOrUpdateGameMember(Member("Ama", true));
    AddOrUpdateGameMember(Member("Bryn", false));
    OpenPlayerActionWindow(1);
    EXPECT_STREQ(GetPlayerActionTarget(), "Bryn");
    InterfaceEvent kick;
    kick.code = ev::Click;
    kick.controlId = 27;
    calls.clear();
    PlayerActionHandler(&kick);
    EXPECT_EQ(calls, std::vector<std::string>{"kick 30,7 Bryn"});
    OpenPlayerActionWindow(1);
    OnGameMasterChanged("bryn");  // the host changed meanwhile (names compared ignoring case)
    EXPECT_FALSE(IsGameRoomHost());
    InterfaceEvent ban = kick;
    ban.controlId = 28;
    calls.clear();
    PlayerActionHandler(&ban);
    EXPECT_TRUE(calls.empty());
    OnGameMasterChanged("AMA");
    EXPECT_TRUE(IsGameRoomHost());
    OpenPlayerActionWindow(0);  // his own row: nothing opens, no target
    EXPECT_STREQ(GetPlayerActionTarget(), "");
}

// When the host leaves, the service makes the member left behind the host: the room tells him
// who left and that he now hosts the game, in which he may wait for players or which he may leave.
TEST_F(OnlineGames, TheMemberLeftBehindIsToldThatTheHostLeftAndThatHeNowHosts) {
    onlinetest::OnlineTestFolder folder;
    ResetOnlineTexts();
    folder.Write("English/orv.cfg",
                 "[ORVROOM_LEFT] %s has left the game.\n"
                 "[ORVROOM_NEWHOST] You now host this game.\n");
    SetOnlineState(StateInLobby);  // the folder starts the program's state afresh
    SetPlayerName("Ama");
    SetCurrentGame(Game(30, "Room"));
    OpenGameRoom(false);
    AddOrUpdateGameMember(Member("Bryn", false));
    AddOrUpdateGameMember(Member("Ama", true));
    RemoveGameMember("Bryn");  // the service's notices, in the order it sends them
    OnGameMasterNotice(30, 7, "Ama");
    EXPECT_EQ(GetGameMemberCount(), 1);
    EXPECT_TRUE(IsGameRoomHost());
    EXPECT_STREQ(GetGameChatLine(GameChatLines - 2), "Bryn has left the game.");
    EXPECT_STREQ(GetGameChatLine(GameChatLines - 1), "You now host this game.");
    // A second notice naming him again says nothing more.
    OnGameMasterNotice(30, 7, "Ama");
    EXPECT_STREQ(GetGameChatLine(GameChatLines - 2), "Bryn has left the game.");
    ResetOnlineTexts();
}

TEST_F(OnlineGames, MembersAreKeptByTheLobbysNameRuleWithTheirLatency) {
    SetCurrentGame(Game(30, "Room"));
    OpenGameRoom(false);
    // An update (the service spells the name otherwise) keeps the measured latency.
    GameMember a = Member("Bryn", false);
    a.latency = 65000;
    AddOrUpdateGameMember(a);
    OnGameMemberPinged(1, 80, 30, 7, "BRYN");
    GameMember again = Member("bryn", false);
    again.latency = 65000;
    again.level = 9;
    AddOrUpdateGameMember(again);
    ASSERT_EQ(GetGameMemberCount(), 1);
    EXPECT_EQ(GetGameMemberAt(0)->latency, 80);
    EXPECT_EQ(GetGameMemberAt(0)->level, 9);

    // One cut rule (31 characters, stopped at a control character) and one case rule (ASCII
    // letters fold), as in the lobby's lists.
    const std::string x30(30, 'x');
    const std::string x31(31, 'x');
    struct Case {
        std::string name;
        std::string other;
        bool samePlayer;
        std::string kept;
    } cases[] = {
        {"Bryn", "bryn", true, "Bryn"},        {"Bryn", "BRYN", true, "Bryn"},
        {"Bryn", "Brynn", false, "Bryn"},      {"Bryn\tjunk", "Bryn", true, "Bryn"},
        {x31 + "A", x31 + "B", true, x31},     {x30 + "A", x30 + "B", false, x30 + "A"},
        {"\xc4rn", "\xe4rn", false, "\xc4rn"},  // only ASCII letters fold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        ClearGameMembers();
        GameMember first;
        std::memcpy(first.name, c.name.c_str(), std::min(c.name.size(), sizeof first.name - 1));
        first.latency = 10;
        AddOrUpdateGameMember(first);
        EXPECT_EQ(GetGameMemberAt(0)->name, c.kept);
        GameMember second;
        std::memcpy(second.name, c.other.c_str(), std::min(c.other.size(), sizeof second.name - 1));
        second.latency = 10;
        AddOrUpdateGameMember(second);
        EXPECT_EQ(GetGameMemberCount(), c.samePlayer ? 1 : 2);
        EXPECT_NE(FindGameMember(c.other.c_str()), nullptr);
        RemoveGameMember(c.other.c_str());
        EXPECT_EQ(GetGameMemberCount(), c.samePlayer ? 0 : 1);
    }
}

TEST_F(OnlineGames, TheRoomNamesThePlayerAndTheActionTargetByTheirCutNames) {
    // The account's name is longer than any list keeps: the chat line and the self and host
    // checks use its cut form, as the lobby does.
    const std::string longName = std::string(31, 'a') + "Tail";
    SetPlayerName(longName.c_str());
    SetCurrentGame(Game(30, "Room"));
    SetChatRegistered(true);
    SetInGameChannel(true);
    SendGameChat("hi", 500000);  // far from the other tests' lines: not throttled
    EXPECT_EQ(calls, std::vector<std::string>{"chat 30,7 " + std::string(31, 'a') + ": hi"});
    SetChatRegistered(false);
    SetInGameChannel(false);

    OpenGameRoom(false);
    OnGameMasterChanged((std::string(31, 'A') + "other").c_str());
    EXPECT_TRUE(IsGameRoomHost());
    AddOrUpdateGameMember(Member("Ama", false));
    GameMember cai;
    std::strcpy(cai.name, "Cai\x01hidden");
    AddOrUpdateGameMember(cai);
    OpenPlayerActionWindow(1);
    EXPECT_STREQ(GetPlayerActionTarget(), "Cai");
}

TEST_F(OnlineGames, AHostileMemberDataBlockReadsAsNotGiven) {
    struct Case {
        std::vector<uint8_t> data;
        int level, heroClass, portrait;
    } cases[] = {
        {{12, 0, 2, 0, 75, 0}, 12, 2, 75},
        {{0, 0, 0, 0, 0, 0}, -1, 0, 0},      // level 0
        {{51, 0, 20, 0, 0, 1}, -1, -1, -1},  // level, class and portrait too high
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -1, -1, -1},
        {{12, 0, 2, 0, 75}, -1, -1, -1},  // not 6 bytes
        {{12, 0, 2, 0, 75, 0, 0}, -1, -1, -1},
    };
    for (const Case& c : cases) {
        const MemberHero h = ReadMemberHero(c.data.data(), static_cast<uint32_t>(c.data.size()));
        EXPECT_EQ(h.level, c.level);
        EXPECT_EQ(h.heroClass, c.heroClass);
        EXPECT_EQ(h.portrait, c.portrait);
    }
    EXPECT_EQ(ReadMemberHero(nullptr, 6).level, -1);
}

TEST_F(OnlineGames, GameChatIsThrottledAndNeedsTheGamesChannel) {
    SetCurrentGame(Game(30, "Room"));
    SetChatRegistered(true);
    SetInGameChannel(true);
    SendGameChat("hello", 1000);
    SendGameChat("again", 1050);  // within 100 ms: dropped
    SendGameChat("later", 1100);
    EXPECT_EQ(calls, (std::vector<std::string>{"chat 30,7 Ama: hello", "chat 30,7 Ama: later"}));
    EXPECT_STREQ(GetGameChatLine(GameChatLines - 1), "Ama: later");
    EXPECT_STREQ(GetGameChatLine(GameChatLines - 2), "Ama: hello");
    calls.clear();
    SetInGameChannel(false);
    SendGameChat("lost", 2000);
    EXPECT_TRUE(calls.empty());
    SetChatRegistered(false);
}

TEST_F(OnlineGames, TheSessionSearchAcceptsOnlyTheCurrentGamesExactName) {
    SetCurrentGame(Game(30, "Fjord Duel"));
    struct Case {
        const char* name;
        bool matches;
    } cases[] = {{"Fjord Duel", true},
                 {"fjord duel", false},
                 {"Fjord Duel 2", false},
                 {"Fjord", false},
                 {"", false}};
    for (const Case& c : cases) {
        SessionListEntry e;
        std::strncpy(e.name, c.name, sizeof e.name - 1);
        EXPECT_EQ(MatchGameSession(e) == 0, c.matches) << c.name;
    }
    // A session name that fills its field without a terminator is compared within the field.
    SessionListEntry full;
    std::memset(full.name, 'x', sizeof full.name);
    EXPECT_NE(MatchGameSession(full), 0);
}

// A hand-over that fails goes back to the lobby, which measures latencies again: the pings are not
// paused behind it, and the service is not told that the game connected.
TEST_F(OnlineGames, AFailedHandOverLeavesThePingsRunning) {
    PingService* ping = GetPingService();
    ASSERT_NE(ping, nullptr);
    GetGameRoomFrontEndLinks().enterMainMenu = [] { GetPingService()->paused = 0; };
    SetCurrentGame(Game(30, "Fjord Duel"));
    HostStartedGame();  // no game set-up to open: the session cannot be hosted
    EXPECT_EQ(ping->paused, 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "connected 30,7"), 0);
    GetGameRoomFrontEndLinks().enterMainMenu = nullptr;
    SetPlayingOnline(0);
    GetOnlineStateWords().onlineActive = 0;
}

TEST_F(OnlineGames, AStoppedServiceEndsTheOnlineGameForTheMainMenu) {
    // A game handed over from the game room is an online game: its end leads to the lobby. Once
    // the service stopped (the player left the lobby), a later network game is not.
    SetPlayingOnline(1);
    online::StopOnlineService();
    EXPECT_EQ(IsPlayingOnline(), 0);
}

// ---- requests the player walks away from ------------------------------------------------------

TEST_F(OnlineGames, BackLeavesAnUnansweredRequestAndItsLateAnswerChangesNothing) {
    // Each request is sent and never answered; the player leaves (the room's Leave for the start,
    // then the lobby's Back, which stays open while the request is in flight). When the answer
    // comes at last, the player is on the lobby list with another request of his own in flight.
    struct Case {
        const char* request;
        int32_t (*answer)();
        std::vector<std::string> afterAnswer;
    } cases[] = {
        {"join", [] { return OnRoomJoinResult(AnswerSuccess, 0, "", 0, 7); }, {"leave 30,7"}},
        {"join", [] { return OnRoomJoinResult(AnswerFailure, 3, "", 0, 7); }, {}},
        {"create", [] { return OnRoomCreateResult(AnswerSuccess, 0, "Duel", 55, 7); }, {}},
        {"start", [] { return OnGameStartResult(AnswerSuccess, 0, 30, 7); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        EnterLobby();
        AddOrUpdateGame(Game(30, "Room"));
        SetSelectedGameIndex(0);
        SetCurrentGame(Game(30, "Room"));
        const std::string request = c.request;
        if (request == "join") {
            JoinSelectedGame();
        } else if (request == "create") {
            PendingGame p;
            std::strcpy(p.name, "Duel");
            SetPendingGame(p);
            SendCreateGame();
        } else {
            SetGameHost(true);
            OpenGameRoom(true);
            RequestGameStart();
            LeaveGameRoom();
        }
        InterfaceEvent back;
        back.code = ev::Click;
        back.controlId = 7;
        LobbyHandler(&back);
        EXPECT_FALSE(IsLobbyOpen());
        EXPECT_FALSE(online::IsOnlineBusy());

        SetOnlineState(StateLoggedIn);
        SetOnlineBusy(true);
        calls.clear();
        c.answer();
        EXPECT_EQ(calls, c.afterAnswer);      // no join of the created game, no session hosted
        EXPECT_TRUE(online::IsOnlineBusy());  // the other request still waits
        EXPECT_EQ(GetOnlineState(), StateLoggedIn);
        SetOnlineBusy(false);
    }
}

// ---- match reports ------------------------------------------------------------------------------

MatchSides testSides;

// The statistics record is written only once the service's copy was read: each request is
// answered with the next number, and the six reads are answered empty.
uint32_t storeRequests = 0;
const PersistentRequests StoreRequests = {
    [](const char*, int32_t, int32_t) { return ++storeRequests; },
    [](const char*, int32_t, int32_t, const void*, uint32_t) { return ++storeRequests; },
    [](const char*, const char*, int32_t, int32_t) { return ++storeRequests; },
    [](const char*, int32_t, int32_t, const void*, uint32_t) { return ++storeRequests; },
};

class MatchReports : public OnlineGames {
protected:
    void SetUp() override {
        OnlineGames::SetUp();
        SetPersistentRequests(&StoreRequests);
        OnlineHeroStore& store = GetOnlineHeroStore();
        store.Reset();
        storeRequests = 0;
        store.Begin();
        for (uint32_t request = 1; request <= 6; ++request) store.OnRead(request, nullptr, 0);
        SetCurrentGame(Game(30, "Room"));
        SetGameMode(1);
        OnlineStateWords& w = GetOnlineStateWords();
        w.onlineActive = w.secureMode = 1;
        w.matchStarted = 0;
        w.matchStartSent = 0;
        SetMatchId(77);
        ResetMatchPlayers();
        testSides = MatchSides{};
        testSides.localSide = 0;
        SetMatchSidesReader([] { return testSides; });
    }
    void TearDown() override {
        GetOnlineHeroStore().Reset();
        SetPersistentRequests(nullptr);
        SetMatchSidesReader(nullptr);
        OnlineStateWords& w = GetOnlineStateWords();
        w.onlineActive = w.secureMode = w.matchStarted = w.matchStartSent = 0;
        SetGameMode(0);
        OnlineGames::TearDown();
    }

public:
    // A side of the battle; a person's side goes into the match table as the set-up enters him.
    void Side(int s, const char* name, uint16_t team, bool computer = false, bool out = false) {
        testSides.sides[s] = {true, computer, out, team, {}};
        if (!computer) SetMatchPlayer(s, name);
    }
    static std::vector<uint32_t> Statistics() {
        HeroStoreStats stats;
        GetOnlineHeroStore().GetStats(stats);
        return {std::begin(stats.values), std::end(stats.values)};
    }
};

TEST_F(MatchReports, AVictoryNamesTheLocalPlayerAndHisStandingTeamMatesAsWinners) {
    StartOnlineMatch();
    EXPECT_EQ(calls, std::vector<std::string>{"matchStart 30,7"});
    GetOnlineStateWords().matchStarted = 1;
    Side(0, "Ama", 1);
    Side(1, "Bryn", 1);
    Side(2, "Cai", 2, false, true);
    Side(3, "Dov", 1, false, true);  // a team mate who dropped out
    Side(4, "", 1, true);            // a computer side is not in the table
    calls.clear();
    ReportMatchVictory();
    EXPECT_EQ(calls, (std::vector<std::string>{"results 77", "Ama=1", "Bryn=1", "Cai=0", "Dov=0",
                                               "sendResults 30,7"}));
    calls.clear();
    FinishOnlineMatch();
    EXPECT_EQ(calls, (std::vector<std::string>{"clearResults", "matchFinish 30,7"}));
    calls.clear();
    ReportMatchVictory();  // the match is over: nothing more
    EXPECT_TRUE(calls.empty());
}

TEST_F(MatchReports, ADefeatIsSentOnlyWhenTheOthersNoLongerFightEachOther) {
    struct Case {
        const char* what;
        void (*sides)(MatchReports&);
        bool sent;
    } cases[] = {
        {"one human left", [](MatchReports& m) { m.Side(1, "Bryn", 0); }, true},
        {"two humans of one team",
         [](MatchReports& m) {
             m.Side(1, "Bryn", 2);
             m.Side(2, "Cai", 2);
         },
         true},
        {"two humans against each other",
         [](MatchReports& m) {
             m.Side(1, "Bryn", 0);
             m.Side(2, "Cai", 0);
         },
         false},
        {"a human and a computer of other teams",
         [](MatchReports& m) {
             m.Side(1, "Bryn", 1);
             m.Side(2, "", 2, true);
         },
         false},
        {"one human left and one who left the battle",
         [](MatchReports& m) {
             m.Side(1, "Bryn", 0);
             m.Side(2, "Cai", 0);
             testSides.sides[2].computer = true;  // the computer plays on for him
             SetMatchPlayerActive(2, false);
         },
         true},
        {"only computers left",
         [](MatchReports& m) {
             m.Side(1, "Bryn", 1, false, true);
             m.Side(2, "", 0, true);
         },
         true},
    };
    for (const Case& c : cases) {
        ResetMatchPlayers();
        testSides = MatchSides{};
        testSides.localSide = 0;
        Side(0, "Ama", 1);
        c.sides(*this);
        OnlineStateWords& w = GetOnlineStateWords();
        w.matchStarted = w.matchStartSent = 1;
        calls.clear();
        ReportMatchDefeat();
        const bool wasSent = !calls.empty() && calls.back() == "sendResults 30,7";
        EXPECT_EQ(wasSent, c.sent) << c.what;
        if (wasSent) EXPECT_EQ(calls[1], "Ama=0") << c.what;
    }
}

// Bryn leaves the ranked battle and the computer plays on for his side; Ama wins it. The results
// her machine sends name Bryn as a loser: the start of the game entered him, and her own session
// marked him gone.
TEST_F(MatchReports, APlayerWhoLeavesTheBattleIsALoserInTheResultsTheOthersSend) {
    onlinetest::OnlineTestFolder folder;  // the start writes the options file
    SetPlayerName("Ama");
    SetCurrentGame(Game(30, "Room"));
    SetGameMode(1);
    SetMatchSidesReader(nullptr);
    const OnlinePollLink poll = GetOnlinePollLink();
    const FrontEndOnlineLinks frontEnd = GetFrontEndOnlineLinks();
    const BattleOnlineLinks battle = GetBattleOnlineLinks();
    const OnlineFrontEndLinks online = GetOnlineFrontEndLinks();
    const GameRoomFrontEndLinks room = GetGameRoomFrontEndLinks();
    InstallOnlineFrontEnd();
    // Ama (session player 0) and Bryn (1) start the game on sides 0 and 1.
    GameSetupState setup;
    SetCurrentGameSetupState(&setup);
    for (int side : {0, 1}) {
        setup.slotKind[static_cast<size_t>(side)] = SlotHuman;
        setup.slots[static_cast<size_t>(side)].name = side == 0 ? "Ama" : "Bryn";
        setup.slots[static_cast<size_t>(side)].owner = side;
    }
    setup.localSessionSlot = 0;
    ResetOnlineMatchPlayers();
    ApplySetupToGame();
    OnlineStateWords& w = GetOnlineStateWords();
    w.matchStarted = w.matchStartSent = 1;
    // Mid-battle Bryn's machine leaves the session.
    MessagesState& messages = GetMessagesState();
    messages.hooks.isGameSetupOpen = [] { return false; };
    messages.hooks.isGameInProgress = [] { return true; };
    messages.hooks.sideOfPlayerIndex = [](int index) { return index; };
    OnPlayerLeft(1, "Bryn");
    SetSideComputerControlled(1, true);
    calls.clear();
    ReportMatchVictory();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"results 77", "Ama=1", "Bryn=0", "sendResults 30,7"}));

    messages.hooks = DefaultNetGameHooks();
    SetCurrentGameSetupState(nullptr);
    ResetSidesState();
    GetOnlinePollLink() = poll;
    GetFrontEndOnlineLinks() = frontEnd;
    GetBattleOnlineLinks() = battle;
    GetOnlineFrontEndLinks() = online;
    GetGameRoomFrontEndLinks() = room;
}

TEST_F(MatchReports, TheLocalPlayersBattleCountersGoIntoHisStatisticsHeldAt16Bits) {
    using Counts = MatchSides::Side::Counts;
    struct Case {
        const char* what;
        bool won;
        int localSide;
        Counts local;
        // Games, wins, heroes, units, AADR/AADU, second letter T, quests, effects.
        std::vector<uint32_t> expected;
    } cases[] = {
        {"a won battle", true, 0, {37, 2, 5, 3, 4, 11}, {1, 1, 3, 37, 2, 5, 4, 11}},
        {"a lost battle", false, 0, {9, 0, 1, 0, 1, 6}, {1, 0, 0, 9, 0, 1, 1, 6}},
        {"the local player on another slot", true, 2, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"at and beyond the top of 16 bits",
         true,
         0,
         {65535, 32767, 32768, 40000, 0, 100000},
         {1, 1, 32767, 32767, 32767, 32767, 0, 32767}},
        {"a wrapped quest count adds nothing",
         false,
         0,
         {0, 0, 0, 0, -3, 0},
         {1, 0, 0, 0, 0, 0, 0, 0}},
        {"no local side: only the game counts", true, -1, {}, {1, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        GetOnlineHeroStore().SetStats(HeroStoreStats{});
        ResetMatchPlayers();
        testSides = MatchSides{};
        testSides.localSide = c.localSide;
        Side(1, "Bryn", 0);
        // Another player's counters are his own: they never reach the local statistics.
        testSides.sides[1].counts = {500, 7, 7, 7, 7, 500};
        if (c.localSide >= 0) {
            Side(c.localSide, "Ama", 0);
            testSides.sides[c.localSide].counts = c.local;
        }
        OnlineStateWords& w = GetOnlineStateWords();
        w.matchStarted = w.matchStartSent = 1;
        c.won ? ReportMatchVictory() : ReportMatchDefeat();
        EXPECT_EQ(Statistics(), c.expected) << c.what;
    }
}

TEST_F(MatchReports, TheCountersAreReadFromTheLocalSidesStatistics) {
    SetMatchSidesReader(nullptr);
    GameSetupRecord setup;
    setup.localPlayerIndex = 2;  // session player 2 plays side 2
    SetCurrentGameSetupRecord(&setup);
    ClearQuestsCompleted();
    SideStatisticsState& stats = GetSidesState().statistics;
    stats = SideStatisticsState{};
    for (size_t side : {size_t{0}, size_t{2}}) {
        const uint16_t base = side == 2 ? 0 : 100;  // side 0's counts must not be taken
        SideUnitStatistics& units = stats.units[side];
        units.kills = static_cast<uint16_t>(base + 21);
        units.specialKillsA = static_cast<uint16_t>(base + 1);
        units.specialKillsB = static_cast<uint16_t>(base + 4);
        // Units the hero killed are not enemy heroes killed.
        stats.events[StatHeroKills][side] = static_cast<uint16_t>(base + 9);
        stats.events[StatHeroesKilled][side] = static_cast<uint16_t>(base + 2);
        stats.events[StatEffectsCreated][side] = static_cast<uint16_t>(base + 13);
    }
    GetOnlineStateWords().matchStarted = GetOnlineStateWords().matchStartSent = 1;
    ReportMatchVictory();
    EXPECT_EQ(Statistics(), (std::vector<uint32_t>{1, 1, 2, 21, 1, 4, 0, 13}));
    EXPECT_EQ(GetMatchPlayer(2).winner, 1);
    stats = SideStatisticsState{};
    SetCurrentGameSetupRecord(nullptr);
}

TEST_F(MatchReports, NothingIsReportedOutsideASecureOnlineMultiplayerGame) {
    struct Case {
        uint16_t mode;
        uint8_t active, secure;
    } cases[] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    for (const Case& c : cases) {
        SetGameMode(c.mode);
        OnlineStateWords& w = GetOnlineStateWords();
        w.onlineActive = c.active;
        w.secureMode = c.secure;
        w.matchStarted = w.matchStartSent = 1;
        Side(0, "Ama", 1);
        calls.clear();
        StartOnlineMatch();
        ReportMatchVictory();
        EXPECT_TRUE(calls.empty()) << c.mode << " " << int{c.active} << " " << int{c.secure};
    }
}

}  // namespace
