// The online hero store over the real lobby client and the lobby tests' service: a hero stored in
// a slot and the statistics written reach the service; after the service is stopped and the
// store forgotten, a new run reads them back. A new account made through the account request logs
// in with its own password, and the password is not remembered for the player.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "heroes/archive/hero_archive.h"
#include "lobby/client/flat_interface.h"
#include "online/accounts/account_windows.h"
#include "online/login/account.h"
#include "online/service/online_service.h"
#include "online/store/hero_store.h"
#include "records/hero_record.h"
#include "tests/lobby/fake_service.h"
#include "tests/lobby/ngircd_server.h"
#include "tests/online/loopback_http_server.h"
#include "tests/online/online_test_folder.h"
#include "world/heroes/online_hero_store_link.h"

// The online front end's answers to the hero code, as the program installs them.
void InstallOnlineHeroStoreLink();

namespace {

using namespace std::chrono_literals;

bool PollUntil(const std::function<bool()>& done) {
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

HeroRecordBytes Hero(const std::string& name, int16_t level) {
    HeroRecord hero;
    hero.name = name;
    hero.race = 4;
    hero.heroClass = 2;
    hero.level = level;
    hero.portrait = 33;
    hero.heroMode = 2;
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    HeroRecordBytes out{};
    std::memcpy(out.data(), bytes.data(), out.size());
    return out;
}

// One run of the service: started, logged in as Ann, the persistent data started and the store
// loaded from the service.
::testing::AssertionResult StartRun(lobbytest::FakeOnlineService& service) {
    online::GetOnlineStateWords() = {};
    online::SetCurrentGameId(online::SecureGameId);
    online::SetPlayerName("Ann");
    online::SetProductLobby(2, 5, 7);
    if (!online::StartOnlineService()) return ::testing::AssertionFailure() << "no service";
    if (!LoginConnect("127.0.0.1", service.RouterPort()) ||
        !LoginSendLogin("Ann", "pw", "1.0", true)) {
        return ::testing::AssertionFailure() << "no login";
    }
    if (!online::StartPersistentData()) return ::testing::AssertionFailure() << "no persistent";
    if (!PollUntil([] { return online::IsOnlineHeroStoreLoaded(); }))
        return ::testing::AssertionFailure() << "the store did not load";
    return ::testing::AssertionSuccess();
}

TEST(OnlineHeroStoreService, AStoredHeroComesBackInTheNextRun) {
    lobbytest::FakeOnlineService service;
    service.AddAccount(
        "Ann",
        {"pw", {"Ann", "0", "Ann Marlow", "ann.marlow@example.org", "GB", "34", "ann_chat"}});
    service.AddProxy(3);
    ASSERT_TRUE(service.Start());
    online::OnlineHeroStore& store = online::GetOnlineHeroStore();
    store.Reset();

    ASSERT_TRUE(StartRun(service));
    for (int slot = 0; slot < online::HeroSlotCount; ++slot) EXPECT_FALSE(store.IsSlotUsed(slot));
    ASSERT_TRUE(store.StoreInSlot(1, Hero("Brannoc", 4)));
    ASSERT_TRUE(store.StoreInSlot(3, Hero("Cedra", 2)));
    store.SetStats(online::HeroStoreStats{{5, 2, 1, 300, 0, 4, 1, 12}});
    // A battle changes Brannoc; deleting Cedra empties her slot on the service too.
    ASSERT_TRUE(store.StoreByName(Hero("Brannoc", 6)));
    ASSERT_TRUE(store.DeleteSlot(3));
    ASSERT_TRUE(PollUntil([&] { return store.PendingCount() == 0; }));
    EXPECT_EQ(store.GivenUpCount(), 0);
    online::StopOnlineService();

    // The program starts again: nothing of the last run is kept in memory.
    store.Reset();
    ASSERT_TRUE(StartRun(service));
    HeroRecordBytes back{};
    ASSERT_TRUE(store.GetSlot(1, back));
    EXPECT_EQ(back, Hero("Brannoc", 6));
    EXPECT_FALSE(store.IsSlotUsed(3)) << "the deleted slot reads back empty";
    EXPECT_FALSE(store.IsSlotUsed(0));
    online::HeroStoreStats stats;
    store.GetStats(stats);
    EXPECT_EQ(stats.values[3], 300u);
    EXPECT_EQ(stats.values[7], 12u);
    online::StopOnlineService();
    store.Reset();
    service.Stop();
}

// A secure-mode battle as the game ends it: the retinue page saves the current hero the way every
// save of the hero code does, the match report adds the battle to the statistics, and the player
// quits at once. The next run's store reads the hero as the battle left it.
TEST(OnlineHeroStoreService, AHeroSavedAfterABattleComesBackInTheNextRun) {
    lobbytest::FakeOnlineService service;
    service.AddAccount(
        "Ann",
        {"pw", {"Ann", "0", "Ann Marlow", "ann.marlow@example.org", "GB", "34", "ann_chat"}});
    service.AddProxy(3);
    ASSERT_TRUE(service.Start());
    InstallOnlineHeroStoreLink();
    online::OnlineHeroStore& store = online::GetOnlineHeroStore();
    store.Reset();

    ASSERT_TRUE(StartRun(service));
    online::GetOnlineStateWords().onlineActive = 1;
    online::GetOnlineStateWords().secureMode = 1;
    ASSERT_TRUE(store.StoreInSlot(2, Hero("Brannoc", 1)));
    ASSERT_TRUE(PollUntil([&] { return store.PendingCount() == 0; }));

    HeroRecord fought;
    const HeroRecordBytes before = Hero("Brannoc", 1);
    ASSERT_TRUE(HeroRecordFromBytes(before.data(), before.size(), fought, nullptr, "hero"));
    fought.level = 2;
    fought.experience = 140;
    fought.battlesPlayed = 1;
    fought.battlesWon = 1;
    const std::vector<uint8_t> bytes = HeroRecordToBytes(fought);
    std::memcpy(GetCurrentHeroRecord().data(), bytes.data(), GetCurrentHeroRecord().size());
    const HeroRecordBytes after = GetCurrentHeroRecord();
    EXPECT_TRUE(SaveHeroFile());
    online::OnlineBattleCounters counters;
    counters.unitsKilled = 9;
    online::AddOnlineBattleToStatistics(true, counters);
    online::StopOnlineService();

    store.Reset();
    ASSERT_TRUE(StartRun(service));
    HeroRecordBytes back{};
    ASSERT_TRUE(store.GetSlot(2, back));
    EXPECT_EQ(back, after);
    online::HeroStoreStats stats;
    store.GetStats(stats);
    EXPECT_EQ(stats.values[0], 1u);
    EXPECT_EQ(stats.values[1], 1u);
    EXPECT_EQ(stats.values[3], 9u);
    online::StopOnlineService();
    store.Reset();
    online::GetOnlineStateWords() = {};
    service.Stop();
}

// The account request through the new account window's creation with the real client: the
// service makes the account, the login that follows uses the new password, and the options file
// holds the name but no password, because the player did not tick "remember".
TEST(OnlineHeroStoreService, ANewAccountLogsInWithoutRememberingThePassword) {
    lobbytest::NgircdServer chat;
    if (!chat.Start()) GTEST_SKIP() << "no IRC server for the chat";
    lobbytest::FakeOnlineService service;
    service.AddLobbyServer(5);
    service.AddLobbyGroup({2, 5, "Main Lobby", true});
    ASSERT_TRUE(service.Start());
    onlinetest::LoopbackHttpServer http(
        onlinetest::ServerMode::AnswerAndClose,
        "[Servers]\nRouterIP0=127.0.0.1\nRouterPort0=" + std::to_string(service.RouterPort()) +
            "\nIRCIP0=127.0.0.1\nIRCPort0=" + std::to_string(chat.Port()) + "\n",
        true);
    onlinetest::OnlineTestFolder folder;
    folder.UseGameIni(
        "[Ravelnet]\nVersion=1.0\nOrvIniFile=http://127.0.0.1:" + std::to_string(http.Port()) +
        "/svc/%s/%s.ini\nOrvIniLocal=svc.ini\nOptionsKey=Sample0ptionsKey18\n");
    online::GetOnlineStateWords() = {};
    online::GetAccount() = {};
    online::SetCurrentGameId(online::OpenGameId);

    ASSERT_TRUE(
        online::CreateAccountWith({"Dora", "secret", "secret", "d@x", "Dora D", "30"}, "SE"));
    ASSERT_TRUE(PollUntil([] {
        return online::GetOnlineState() == online::StateLoggedIn && !online::IsOnlineBusy();
    })) << "state "
        << online::GetOnlineState() << ", error " << online::GetServiceErrorCode();
    lobbytest::FakeAccount account;
    ASSERT_TRUE(service.FindAccount("Dora", account));
    EXPECT_EQ(account.password, "secret");
    ASSERT_GE(account.playerInfo.size(), 7u);
    EXPECT_EQ(account.playerInfo[4], "SE");
    EXPECT_EQ(online::GetAccount().rememberPassword, 0);
    online::StopOnlineService();

    // The options file keeps the name for the next run, and no password.
    online::GetAccount() = {};
    online::ReadOnlineOptions();
    EXPECT_STREQ(online::GetPlayerName(), "Dora");
    EXPECT_STREQ(online::GetPassword(), "");
    service.Stop();
}

}  // namespace
