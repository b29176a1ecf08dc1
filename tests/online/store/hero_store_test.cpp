// The online hero store over a recording stand-in for the persistent-data requests: loading by
// six answers, hostile records from the service, slots filled and emptied, the deletion's retry,
// bounded write retries, a full pending table, statistics of the player and of others.
#include "online/store/hero_store.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "heroes/archive/hero_archive.h"
#include "heroes/creation/new_hero.h"
#include "interface/interface_types.h"
#include "online/login/account.h"
#include "online/service/online_service.h"
#include "online/store/hero_store_windows.h"
#include "records/hero_record.h"
#include "world/heroes/online_hero_store_link.h"

namespace {

using online::HeroStoreStats;
using online::OnlineHeroStore;

struct Request {
    std::string what;  // "read 3", "write 2", "readPublic Bob", "writePublic"
    std::string data;
};

struct Recorder {
    std::vector<Request> requests;
    uint32_t next = 1;
    bool refuse = false;  // requests are not sent
};
Recorder* rec = nullptr;

uint32_t Sent(const std::string& what, const void* data = nullptr, uint32_t size = 0) {
    if (rec->refuse) return 0;
    rec->requests.push_back({what, data ? std::string(static_cast<const char*>(data), size) : ""});
    return rec->next++;
}

const online::PersistentRequests FakeRequests = {
    [](const char*, int32_t, int32_t slot) { return Sent("read " + std::to_string(slot)); },
    [](const char*, int32_t, int32_t slot, const void* data, uint32_t size) {
        return Sent("write " + std::to_string(slot), data, size);
    },
    [](const char*, const char* owner, int32_t, int32_t) {
        return Sent("readPublic " + std::string(owner));
    },
    [](const char*, int32_t, int32_t, const void* data, uint32_t size) {
        return Sent("writePublic", data, size);
    },
};

HeroRecordBytes Hero(const std::string& name) {
    HeroRecord hero;
    hero.name = name;
    hero.race = 2;
    hero.heroClass = 1;
    hero.level = 3;
    hero.portrait = 21;
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    HeroRecordBytes out{};
    std::memcpy(out.data(), bytes.data(), out.size());
    return out;
}

class HeroStore : public ::testing::Test {
protected:
    void SetUp() override {
        rec = &recorder_;
        online::SetPersistentRequests(&FakeRequests);
        online::GetOnlineStateWords() = {};
        online::SetPlayerName("Ann");
        store_.Reset();
    }
    void TearDown() override {
        online::SetPersistentRequests(nullptr);
        rec = nullptr;
    }
    // Begins and answers the six reads: slots from `heroes` (an empty text: no record).
    void Load(const std::vector<std::string>& heroes) {
        store_.Begin();
        ASSERT_EQ(recorder_.requests.size(), 6u);
        for (uint32_t slot = 0; slot < 5; ++slot) {
            const std::string& name = slot < heroes.size() ? heroes[slot] : std::string();
            if (name.empty()) {
                store_.OnRead(slot + 1, nullptr, 0);
            } else {
                const HeroRecordBytes hero = Hero(name);
                store_.OnRead(slot + 1, hero.data(), static_cast<uint32_t>(hero.size()));
            }
        }
        store_.OnRead(6, nullptr, 0);
        recorder_.requests.clear();
    }
    Recorder recorder_;
    OnlineHeroStore store_;
};

TEST_F(HeroStore, SlotsCountAsUsedOnlyOnceAllSixAnswersHaveArrived) {
    store_.Begin();
    std::vector<std::string> asked;
    for (const Request& r : recorder_.requests) asked.push_back(r.what);
    EXPECT_EQ(asked, (std::vector<std::string>{"read 0", "read 1", "read 2", "read 3", "read 4",
                                               "readPublic Ann"}));
    const HeroRecordBytes hero = Hero("Brannoc");
    store_.OnRead(1, hero.data(), static_cast<uint32_t>(hero.size()));
    for (uint32_t request = 2; request <= 5; ++request) {
        EXPECT_FALSE(store_.IsSlotUsed(0)) << "after " << request - 1 << " answers";
        store_.OnRead(request, nullptr, 0);
    }
    store_.OnRead(99, nullptr, 0);  // not asked for: ignored
    EXPECT_FALSE(store_.IsLoaded());
    const HeroStoreStats stats{{7, 3, 1, 2, 3, 4, 5, 6}};
    store_.OnRead(6, reinterpret_cast<const uint8_t*>(&stats), sizeof stats);
    EXPECT_TRUE(store_.IsLoaded());
    EXPECT_TRUE(store_.IsSlotUsed(0));
    EXPECT_FALSE(store_.IsSlotUsed(1));
    EXPECT_EQ(store_.FindSlot("BRANNOC"), 0);
    HeroStoreStats read;
    store_.GetStats(read);
    EXPECT_EQ(read.values[0], 7u);
    EXPECT_EQ(read.values[7], 6u);
}

// A record from the service is taken only when it would pass as a hero file from disk.
TEST_F(HeroStore, AHostileRecordLeavesItsSlotEmpty) {
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        size_t size;
    };
    const std::vector<Case> cases = {
        {"one byte short", 0, {}, HeroRecordSize - 1},
        {"race 99", hero_offset::Race, {99, 0}, HeroRecordSize},
        {"class 9", 44, {9, 0}, HeroRecordSize},
        {"no race", hero_offset::Race, {0xFF, 0xFF}, HeroRecordSize},
        {"level 0", hero_offset::Level, {0, 0}, HeroRecordSize},
        {"level 51", hero_offset::Level, {51, 0}, HeroRecordSize},
        {"portrait 300", hero_offset::Portrait, {0x2C, 0x01}, HeroRecordSize},
        {"portrait -1", hero_offset::Portrait, {0xFF, 0xFF}, HeroRecordSize},
        {"hero mode 7", hero_offset::HeroMode, {7, 0, 0, 0}, HeroRecordSize},
        {"empty name", hero_offset::Name, {0}, HeroRecordSize},
        {"unterminated name", hero_offset::Name, std::vector<uint8_t>(20, 'A'), HeroRecordSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> data(HeroRecordSize + 8, 0);
        const HeroRecordBytes good = Hero("Brannoc");
        std::memcpy(data.data(), good.data(), good.size());
        if (!c.bytes.empty()) std::memcpy(data.data() + c.offset, c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(online::IsAcceptableStoredHero(data.data(), c.size));
        store_.Reset();
        recorder_ = Recorder();
        store_.Begin();
        store_.OnRead(1, data.data(), static_cast<uint32_t>(c.size));
        for (uint32_t request = 2; request <= 6; ++request) store_.OnRead(request, nullptr, 0);
        EXPECT_FALSE(store_.IsSlotUsed(0));
        EXPECT_EQ(store_.FindSlot("Brannoc"), -1);
    }
    const HeroRecordBytes good = Hero("Brannoc");
    EXPECT_TRUE(online::IsAcceptableStoredHero(good.data(), good.size()));
}

TEST_F(HeroStore, NewChangedAndDeletedHeroesAreWrittenToTheirSlots) {
    Load({"", "Brannoc"});
    // A hero whose name is in no slot is not stored anywhere.
    EXPECT_FALSE(store_.StoreByName(Hero("Stranger")));
    EXPECT_TRUE(recorder_.requests.empty());
    // An empty slot takes a new hero; a used one is changed in place.
    EXPECT_TRUE(store_.StoreInSlot(0, Hero("Cedra")));
    EXPECT_TRUE(store_.StoreByName(Hero("brannoc")));
    ASSERT_EQ(recorder_.requests.size(), 2u);
    EXPECT_EQ(recorder_.requests[0].what, "write 0");
    EXPECT_EQ(recorder_.requests[0].data.size(), HeroRecordSize);
    EXPECT_EQ(recorder_.requests[1].what, "write 1");
    EXPECT_FALSE(store_.IsNameFree("CEDRA"));
    // A deletion is written as the text "0"; an empty slot cannot be deleted.
    EXPECT_FALSE(store_.DeleteSlot(3));
    EXPECT_TRUE(store_.DeleteByName("Cedra"));
    ASSERT_EQ(recorder_.requests.size(), 3u);
    EXPECT_EQ(recorder_.requests[2].what, "write 0");
    EXPECT_EQ(recorder_.requests[2].data, "0");
    EXPECT_FALSE(store_.IsSlotUsed(0));
    EXPECT_TRUE(store_.IsNameFree("Cedra"));
    // Its failed write is sent again as "1".
    store_.OnWrite(recorder_.next - 1, true);
    ASSERT_EQ(recorder_.requests.size(), 4u);
    EXPECT_EQ(recorder_.requests[3].data, "1");
}

// A service that keeps refusing a write gets a few tries, not an endless stream of requests.
TEST_F(HeroStore, AWriteTheServiceKeepsRefusingIsGivenUp) {
    Load({});
    ASSERT_TRUE(store_.StoreInSlot(2, Hero("Cedra")));
    for (int answer = 0; answer < 10 && store_.PendingCount() > 0; ++answer) {
        store_.OnWrite(recorder_.next - 1, true);
    }
    EXPECT_EQ(recorder_.requests.size(), static_cast<size_t>(online::WriteTries));
    EXPECT_EQ(store_.PendingCount(), 0);
    EXPECT_EQ(store_.GivenUpCount(), 1);
    // A retry that a newer change of the slot overtook is not sent: it would undo the change.
    ASSERT_TRUE(store_.StoreInSlot(3, Hero("Dagrun")));
    ASSERT_TRUE(store_.DeleteSlot(3));
    const size_t before = recorder_.requests.size();
    store_.OnWrite(recorder_.next - 2, true);  // the hero's write failed after the deletion
    EXPECT_EQ(recorder_.requests.size(), before);
}

// Changes made while every pending entry waits for an answer are kept and sent when one frees.
TEST_F(HeroStore, AFullPendingTableHoldsChangesBackInsteadOfLosingThem) {
    Load({});
    for (int i = 0; i < online::PendingRequestCount; ++i) store_.SetStats(HeroStoreStats{});
    EXPECT_EQ(store_.PendingCount(), online::PendingRequestCount);
    const size_t sent = recorder_.requests.size();
    ASSERT_TRUE(store_.StoreInSlot(4, Hero("Cedra")));
    EXPECT_EQ(recorder_.requests.size(), sent) << "nothing sent without an entry for its answer";
    store_.OnWrite(7, false);  // the first statistics write is answered
    ASSERT_EQ(recorder_.requests.size(), sent + 1);
    EXPECT_EQ(recorder_.requests.back().what, "write 4");
    // A request the library could not send stays waiting as well.
    store_.OnWrite(8, false);
    recorder_.refuse = true;
    ASSERT_TRUE(store_.DeleteSlot(4));
    recorder_.refuse = false;
    EXPECT_EQ(recorder_.requests.back().what, "write 4");
    EXPECT_NE(recorder_.requests.back().data, "0");
    store_.OnWrite(9, false);
    EXPECT_EQ(recorder_.requests.back().data, "0");
}

// The hero code's saves (after a battle, on the hero sheet, a fallen hero) reach the store only
// in an online game of the secure mode, and only for the hero whose slot holds its name.
TEST_F(HeroStore, TheHeroCodeStoresTheCurrentHeroOnlyInASecureOnlineGame) {
    online::GetOnlineHeroStore().Reset();
    online::OnlineHeroStore& store = online::GetOnlineHeroStore();
    store.Begin();
    const HeroRecordBytes stored = Hero("Brannoc");
    store.OnRead(1, stored.data(), static_cast<uint32_t>(stored.size()));
    for (uint32_t request = 2; request <= 6; ++request) store.OnRead(request, nullptr, 0);
    recorder_.requests.clear();
    GetCurrentHeroRecord() = Hero("Brannoc");
    struct Case {
        uint8_t active, secure;
        bool online;
    };
    for (const Case c : {Case{0, 1, false}, Case{1, 0, false}, Case{1, 1, true}}) {
        online::GetOnlineStateWords().onlineActive = c.active;
        online::GetOnlineStateWords().secureMode = c.secure;
        EXPECT_EQ(IsOnlinePlay(), c.online);
    }
    EXPECT_TRUE(StoreHeroOnline());
    ASSERT_EQ(recorder_.requests.size(), 1u);
    EXPECT_EQ(recorder_.requests[0].what, "write 0");
    GetCurrentHeroRecord() = Hero("Stranger");
    EXPECT_FALSE(StoreHeroOnline());
    EXPECT_FALSE(DeleteHeroOnline());
    GetCurrentHeroRecord() = Hero("Brannoc");
    EXPECT_TRUE(DeleteHeroOnline());
    EXPECT_EQ(recorder_.requests.back().data, "0");
    EXPECT_FALSE(store.IsSlotUsed(0));
    store.Reset();
    online::GetOnlineStateWords() = {};
}

TEST_F(HeroStore, AReportedBattleCountsInTheStatistics) {
    online::OnlineHeroStore& store = online::GetOnlineHeroStore();
    store.Reset();
    // Before the service's statistics have been read a battle writes nothing over them.
    online::AddOnlineBattleToStatistics(true, online::OnlineBattleCounters{});
    EXPECT_TRUE(recorder_.requests.empty());
    store.Begin();
    for (uint32_t request = 1; request <= 5; ++request) store.OnRead(request, nullptr, 0);
    const HeroStoreStats read{{10, 4, 0, 0, 0, 0, 0, UINT32_MAX - 1}};
    store.OnRead(6, reinterpret_cast<const uint8_t*>(&read), sizeof read);
    ASSERT_TRUE(store.IsLoaded());
    recorder_.requests.clear();
    online::OnlineBattleCounters counters;
    counters.unitsKilled = 120;
    counters.heroesKilled = 2;
    counters.questsCompleted = -3;  // a damaged counter adds nothing
    counters.effectsCreated = 5;    // a count at its top stays there
    online::AddOnlineBattleToStatistics(true, counters);
    online::AddOnlineBattleToStatistics(false, online::OnlineBattleCounters{});
    HeroStoreStats stats;
    store.GetStats(stats);
    const uint32_t expected[] = {12, 5, 2, 120, 0, 0, 0, UINT32_MAX};
    for (int i = 0; i < online::StatisticsCount; ++i) EXPECT_EQ(stats.values[i], expected[i]) << i;
    ASSERT_EQ(recorder_.requests.size(), 2u);
    EXPECT_EQ(recorder_.requests.back().what, "writePublic");
    store.Reset();
}

HeroStoreStats received;
std::string receivedOwner;
int receivedCount = 0;
void Receive(const char* owner, const HeroStoreStats& stats) {
    received = stats;
    receivedOwner = owner;
    ++receivedCount;
}

TEST_F(HeroStore, TheOwnStatisticsAnswerAtOnceAnotherPlayersAfterTheRead) {
    Load({});
    store_.SetStats(HeroStoreStats{{4, 2, 0, 0, 0, 0, 0, 9}});
    EXPECT_EQ(recorder_.requests.back().what, "writePublic");
    EXPECT_EQ(recorder_.requests.back().data.size(), 32u);
    receivedCount = 0;
    recorder_.requests.clear();
    ASSERT_TRUE(store_.RequestPlayerStats("ANN", Receive));
    EXPECT_EQ(receivedCount, 1);
    EXPECT_EQ(received.values[7], 9u);
    EXPECT_TRUE(recorder_.requests.empty());
    ASSERT_TRUE(store_.RequestPlayerStats("Bob", Receive));
    ASSERT_EQ(recorder_.requests.size(), 1u);
    EXPECT_EQ(recorder_.requests[0].what, "readPublic Bob");
    const HeroStoreStats bob{{1, 1, 1, 1, 1, 1, 1, 1}};
    store_.OnRead(recorder_.next - 1, reinterpret_cast<const uint8_t*>(&bob), 31);
    EXPECT_EQ(receivedCount, 2);
    EXPECT_EQ(receivedOwner, "Bob");
    EXPECT_EQ(received.values[0], 0u) << "a record of another size reads as zeros";
    // Each answer names the player it was asked for, however the answers cross.
    ASSERT_TRUE(store_.RequestPlayerStats("Cara", Receive));
    const uint32_t cara = recorder_.next - 1;
    ASSERT_TRUE(store_.RequestPlayerStats("Dun", Receive));
    const uint32_t dun = recorder_.next - 1;
    store_.OnRead(dun, reinterpret_cast<const uint8_t*>(&bob), sizeof bob);
    EXPECT_EQ(receivedOwner, "Dun");
    store_.OnRead(cara, reinterpret_cast<const uint8_t*>(&bob), sizeof bob);
    EXPECT_EQ(receivedOwner, "Cara");
    // A failed read hands nothing on: the page keeps showing no values.
    ASSERT_TRUE(store_.RequestPlayerStats("Eda", Receive));
    store_.OnRead(recorder_.next - 1, nullptr, 0, true);
    EXPECT_EQ(receivedCount, 4);
}

// A read that failed is not a record that is missing: what the service holds stays unknown, and
// nothing the game writes may replace it. A record the service does not hold yet starts empty.
TEST_F(HeroStore, AFailedReadIsNeverWrittenOver) {
    online::OnlineHeroStore& store = online::GetOnlineHeroStore();
    store.Reset();
    store.Begin();
    store.OnRead(1, nullptr, 0, true);  // slot 0: failed
    for (uint32_t request = 2; request <= 5; ++request) store.OnRead(request, nullptr, 0);
    store.OnRead(6, nullptr, 0, true);  // own statistics: failed
    ASSERT_TRUE(store.IsLoaded());
    recorder_.requests.clear();
    EXPECT_TRUE(store.IsSlotUnknown(0));
    EXPECT_FALSE(store.IsSlotUsed(0));
    EXPECT_FALSE(store.IsSlotUnknown(1));
    EXPECT_FALSE(store.StoreInSlot(0, Hero("Newcomer")));
    EXPECT_TRUE(store.StoreInSlot(1, Hero("Newcomer")));
    EXPECT_FALSE(store.AreOwnStatsKnown());
    online::AddOnlineBattleToStatistics(true, online::OnlineBattleCounters{});
    receivedCount = 0;
    ASSERT_TRUE(store.RequestPlayerStats("Ann", Receive));
    EXPECT_EQ(receivedCount, 0) << "unknown statistics are not shown as zeros";
    ASSERT_EQ(recorder_.requests.size(), 1u);
    EXPECT_EQ(recorder_.requests[0].what, "write 1");
    // The heroes window offers "New hero" only for a slot known to be empty.
    online::HeroStoreWindowState& window = online::GetHeroStoreWindowState();
    InterfaceEvent newHero;
    newHero.code = ev::Click;
    newHero.controlId = 43;
    for (const auto& [slot, offered] : {std::pair{0, false}, {1, false}, {2, true}}) {
        window.selectedSlot = static_cast<int16_t>(slot);
        window.newHeroSlot = -1;
        online::HeroStoreWindowHandler(&newHero);
        EXPECT_EQ(window.newHeroSlot, offered ? slot : -1) << "slot " << slot;
    }

    // The next run reads again; a statistics record the service does not hold yet starts at 0.
    store.Begin();
    for (uint32_t request = 8; request <= 13; ++request) store.OnRead(request, nullptr, 0);
    EXPECT_FALSE(store.IsSlotUnknown(0));
    EXPECT_TRUE(store.AreOwnStatsKnown());
    recorder_.requests.clear();
    online::AddOnlineBattleToStatistics(true, online::OnlineBattleCounters{});
    ASSERT_EQ(recorder_.requests.size(), 1u);
    EXPECT_EQ(recorder_.requests[0].what, "writePublic");
    HeroStoreStats stats;
    store.GetStats(stats);
    EXPECT_EQ(stats.values[0], 1u);
    EXPECT_EQ(stats.values[1], 1u);
    store.Reset();
}

}  // namespace

namespace {

// A second click makes a double click only on the row of the first and within 300 ms of it.
TEST(HeroStoreWindows, ADoubleClickCountsOnlyOnTheSameRowInTime) {
    struct Click {
        int slot;
        uint32_t at;
        bool twice;
    };
    const std::vector<std::vector<Click>> sequences = {
        {{1, 1000, false}, {1, 1300, true}},
        {{1, 1000, false}, {1, 1301, false}},
        {{1, 1000, false}, {2, 1100, false}, {2, 1200, true}},
        {{0, 0xFFFFFF00u, false}, {0, 0x10u, true}},  // across the clock's wrap
    };
    for (const std::vector<Click>& clicks : sequences) {
        online::HeroStoreWindowState s;
        for (const Click& c : clicks) {
            EXPECT_EQ(online::IsRowDoubleClick(s, c.slot, c.at), c.twice)
                << "slot " << c.slot << " at " << c.at;
        }
    }
}

TEST(HeroStoreWindows, ThePortraitButtonCyclesThroughTheRacesPortraits) {
    std::array<uint16_t, PortraitRowSize> list{};
    int count = 0;
    GetRacePortraits(3, list, count);
    ASSERT_GT(count, 1);
    EXPECT_EQ(online::NextRacePortrait(3, -1), list[0]);
    EXPECT_EQ(online::NextRacePortrait(3, list[0]), list[1]);
    EXPECT_EQ(online::NextRacePortrait(3, list[count - 1]), list[0]);
    EXPECT_EQ(online::NextRacePortrait(40, 0), -1);
}

}  // namespace
