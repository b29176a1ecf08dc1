// The lobby list's entries and the lobby screen's players, member data, chat and name rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "online/lobby/lobby_players.h"
#include "online/lobby/player_names.h"
#include "online/lobbylist/lobby_entries.h"
#include "online/lobbylist/lobby_list_screen.h"

namespace {

using namespace online;

// Tests the rules behind the lobby screens on plain objects, with no service, window or real clock
// involved. Each test builds its own list, chat buffer, throttle or click helper, so none depends
// on what another left behind. Lobby entries come first, then names and the member data sent by
// peers, then the player list, the chat and the double click. Where a rule has many edges, a table
// of cases drives one loop, and the case is streamed into the failure text to show which row
// broke.
TEST(LobbyEntries, PlayerCountsStayWithinZeroAndTheLimit) {
    struct Case {
        const char* what;
        int32_t players, limit;
        std::vector<int> steps;  // +1 member in, -1 member out
        int32_t expected;
    };
    // The announced numbers are brought into range before any step runs. With -5 players the entry
    // starts at 0, so one member in gives 1; clamping only after the step would turn -4 into 0. A
    // limit of -1 leaves no places, so 3 announced players become 0 and stay there.
    const Case cases[] = {
        {"one in below the limit", 3, 10, {+1}, 4},
        {"full lobby stays full", 10, 10, {+1, +1}, 10},
        {"one out of a full lobby frees a place", 10, 10, {-1}, 9},
        {"empty lobby stays empty", 0, 10, {-1, -1}, 0},
        {"a limit of 0 takes nobody", 0, 0, {+1}, 0},
        {"announced above the limit", 99, 10, {}, 10},
        {"announced below 0", -5, 10, {+1}, 1},
        {"announced with a negative limit", 3, -1, {+1}, 0},
    };
    for (const Case& c : cases) {
        LobbyEntryList list;
        list.Add(MakeLobbyEntry(7, 5, "Arena", c.players, c.limit, 2));
        for (int step : c.steps) {
            const auto change = step > 0 ? list.CountMemberIn(7, 5) : list.CountMemberOut(7, 5);
            // Rewritten is expected even when the count can't move: in the full lobby both steps
            // report it while the players stay at 10.
            EXPECT_EQ(change.kind, LobbyEntryList::Change::Rewritten) << c.what;
        }
        EXPECT_EQ(list.Get(0).players, c.expected) << c.what;
        // A notice for a lobby that is not listed changes nothing.
        EXPECT_EQ(list.CountMemberIn(8, 5).kind, LobbyEntryList::Change::None) << c.what;
    }
}

TEST(LobbyEntries, AnnouncementsUpdateTheLobbyOfTheSameNameIgnoringCase) {
    LobbyEntryList list;
    // The second argument decides about the count: false takes the entry's own, true keeps the one
    // already listed.
    list.AddOrUpdate(MakeLobbyEntry(7, 5, "Arena", 4, 10, 2), false);
    list.AddOrUpdate(MakeLobbyEntry(8, 5, "Tavern", 1, 10, 2), false);
    // An announcement carries no count: the listed lobby keeps its 4 players.
    auto change = list.AddOrUpdate(MakeLobbyEntry(7, 5, "ARENA", 0, 20, 3), true);
    EXPECT_EQ(change.kind, LobbyEntryList::Change::Rewritten);
    EXPECT_EQ(change.row, 0u);
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.Get(0).players, 4);
    EXPECT_EQ(list.Get(0).playerLimit, 20);
    EXPECT_EQ(LobbyRowText(list.Get(0)), "ARENA  (4 / 20)");
    // Information carries one.
    list.AddOrUpdate(MakeLobbyEntry(7, 5, "arena", 6, 20, 3), false);
    EXPECT_EQ(list.Get(0).players, 6);
    // A kept count above a lowered limit is brought down to it.
    list.AddOrUpdate(MakeLobbyEntry(7, 5, "arena", 0, 5, 3), true);
    EXPECT_EQ(list.Get(0).players, 5);
}

TEST(LobbyEntries, AnEntryPastTheEndIsAllZeroAndLongNamesAreCut) {
    LobbyEntryList list;
    const std::string longName(200, 'x');
    list.Add(MakeLobbyEntry(7, 5, longName.c_str(), 1, 10, 2));
    // The capacity includes the terminating zero, so the 200 letters are cut to one less than it.
    EXPECT_EQ(std::strlen(list.Get(0).name), LobbyNameCapacity - 1);
    const LobbyEntry past = list.Get(1);
    const LobbyEntry zero{};
    // Comparing raw bytes covers the whole name buffer too, so an entry past the end must be
    // zeroed throughout, not merely have an empty name.
    EXPECT_EQ(std::memcmp(&past, &zero, sizeof past), 0);
}

TEST(OnlineNames, OneCutAndOneCaseRule) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Up to the limit the two names differ only in case, and behind it in their whole tail, so
    // they match only if both are cut before they are compared.
    const std::string longA = std::string(PlayerNameLimit, 'a') + "TAIL";
    const std::string longB = std::string(PlayerNameLimit, 'A') + "other";
    const Case cases[] = {
        {"Ann", "ann", true},
        {"Ann", "Anna", false},
        {"", "", true},
        {"Ann", nullptr, false},
        // Names longer than the limit are the same player when their cut forms are.
        {longA.c_str(), longB.c_str(), true},
        // A control character ends the name.
        {"Ann\x01rest", "ANN", true},
        // Only ASCII letters fold.
        {"\xc3\x84nn", "\xc3\xa4nn", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SamePlayerName(c.a, c.b), c.same)
            << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    }
    // Here the buffer is the tighter bound: 8 bytes hold 7 letters and the terminator. In the
    // 64-byte field below, the name limit cuts first.
    char small[8];
    CopyPlayerName(small, sizeof small, "Bartholomew");
    EXPECT_STREQ(small, "Barthol");
    char field[64];
    CopyPlayerName(field, sizeof field, longA.c_str());
    EXPECT_EQ(std::strlen(field), PlayerNameLimit);
}

TEST(MemberData, OutOfRangeValuesFromAPeerCountAsNotGiven) {
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        int16_t level, heroClass, portrait;
    };
    // A block is three 16-bit values, low byte first: level, class, portrait. The bytes 0, 1
    // therefore read as 256, one above the highest portrait accepted here. A bad value becomes -1
    // alone and leaves its neighbours intact, while a block that isn't exactly 6 bytes loses all
    // three.
    const Case cases[] = {
        {"in range", {12, 0, 3, 0, 255, 0}, 12, 3, 255},
        {"portrait 65535", {12, 0, 3, 0, 0xFF, 0xFF}, 12, 3, -1},
        {"portrait 256", {12, 0, 3, 0, 0, 1}, 12, 3, -1},
        {"profession 19", {12, 0, 19, 0, 5, 0}, 12, 19, 5},
        {"profession 20", {12, 0, 20, 0, 5, 0}, 12, -1, 5},
        {"class 65535", {12, 0, 0xFF, 0xFF, 5, 0}, 12, -1, 5},
        {"level 0", {0, 0, 1, 0, 5, 0}, -1, 1, 5},
        {"level 51", {51, 0, 1, 0, 5, 0}, -1, 1, 5},
        {"short block", {12, 0, 3, 0, 5}, -1, -1, -1},
        {"long block", {12, 0, 3, 0, 5, 0, 0}, -1, -1, -1},
        {"no block", {}, -1, -1, -1},
    };
    for (const Case& c : cases) {
        // An empty vector's data() need not be null, so the case without a block passes null
        // explicitly.
        const MemberData m = ReadMemberData(c.block.empty() ? nullptr : c.block.data(),
                                            static_cast<uint32_t>(c.block.size()));
        EXPECT_EQ(m.level, c.level) << c.what;
        EXPECT_EQ(m.heroClass, c.heroClass) << c.what;
        EXPECT_EQ(m.portrait, c.portrait) << c.what;
    }
}

TEST(LobbyPlayers, UpdatesKeepTheLatencyAndPlayersInAGameAreSkipped) {
    LobbyPlayerList list;
    LobbyPlayer ann = MakeLobbyPlayer("Ann", 7, 5, "10.0.0.1", "", {});
    // True means a new row was added, false that an existing one was updated.
    EXPECT_TRUE(list.AddOrUpdate(ann));
    EXPECT_TRUE(list.AddOrUpdate(MakeLobbyPlayer("Bryn", 7, 5, "10.0.0.2", "", {})));
    EXPECT_TRUE(list.AddOrUpdate(MakeLobbyPlayer("Cai", 7, 5, "10.0.0.3", "", {})));
    // Find gives access to the row itself, so the latency written here is what the update below
    // must preserve.
    list.Find("ann")->latency = 40;
    // The same player under another spelling updates the row; the measured latency stays.
    EXPECT_FALSE(list.AddOrUpdate(MakeLobbyPlayer("ANN", 7, 5, "10.0.0.9", "", {5, 1, 2})));
    EXPECT_EQ(list.Count(true), 3);
    EXPECT_EQ(list.Find("Ann")->latency, 40);
    EXPECT_EQ(list.Find("Ann")->level, 5);

    list.Find("Bryn")->inGame = 1;
    // With false, players in a game are left out; with true they count.
    EXPECT_EQ(list.Count(false), 2);
    EXPECT_EQ(list.Count(true), 3);
    ASSERT_NE(list.At(1, false), nullptr);
    // The index runs over the rows that pass the filter. Bryn is in a game, so without such
    // players row 1 is Cai and row 2 no longer exists.
    EXPECT_STREQ(list.At(1, false)->name, "Cai");
    EXPECT_STREQ(list.At(1, true)->name, "Bryn");
    EXPECT_EQ(list.At(2, false), nullptr);
    EXPECT_EQ(list.At(-1, true), nullptr);

    EXPECT_TRUE(list.Remove("cai"));
    EXPECT_FALSE(list.Remove("cai"));
    EXPECT_EQ(list.Count(true), 2);
}

TEST(LobbyPlayers, HeroTextAndScrollRange) {
    struct Case {
        int16_t heroClass, level;
        const char* expected;
    };
    // A known class at level 1 or 2 shows the number alone; the class name appears at level 5, or
    // with a question mark when the level is unknown.
    const Case cases[] = {
        {-1, -1, "???"},  {3, 2, "2"},         {3, 1, "1"},
        {-1, 7, "??? 7"}, {3, -1, "Priest ?"}, {3, 5, "Priest 5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LobbyHeroText(c.heroClass, c.level, "Priest"), c.expected)
            << c.heroClass << "/" << c.level;

    EXPECT_FALSE(RowsScrollRange(10, 10).enabled);
    EXPECT_TRUE(RowsScrollRange(11, 10).enabled);
    // The maximum is the rows that don't fit: 11 rows with 10 visible leave 1, and 7 with 5
    // visible leave 2.
    EXPECT_EQ(RowsScrollRange(11, 10).maximum, 1);
    EXPECT_EQ(RowsScrollRange(7, 5).maximum, 2);
    EXPECT_FALSE(RowsScrollRange(0, 5).enabled);
}

TEST(LobbyChat, LinesScrollUpAndLongTextsAreCut) {
    ChatLines chat;
    chat.Clear();
    for (int i = 0; i < 9; ++i) chat.Add(("line " + std::to_string(i)).c_str());
    EXPECT_STREQ(chat.Line(0), "line 1");
    EXPECT_STREQ(chat.Line(7), "line 8");
    const std::string longLine(400, 'z');
    chat.Add(longLine.c_str());
    EXPECT_EQ(std::strlen(chat.Line(7)), ChatLineLength);
    EXPECT_STREQ(chat.Line(6), "line 8");
    EXPECT_STREQ(chat.Line(8), "");
}

TEST(LobbyChat, LinesFasterThanOneIn100MsAreDropped) {
    struct Step {
        uint32_t now;
        bool allowed;
    };
    // Around the clock's wrap as well: the times compare as a signed difference.
    for (const uint32_t start : {1000u, 0xFFFFFFC0u}) {
        // A refused line doesn't restart the wait. The line at 101 passes because it is measured
        // from 0, not from the refused ones at 50 and 100; exactly 100 is still too soon. From the
        // second start the clock wraps 64 ms in, between the steps 50 and 100.
        const Step steps[] = {{0, true},   {50, false},  {100, false},
                              {101, true}, {150, false}, {250, true}};
        ChatThrottle throttle;
        for (const Step& s : steps)
            EXPECT_EQ(throttle.Allow(start + s.now), s.allowed) << start << "+" << s.now;
    }
}

TEST(LobbyListDoubleClick, CountsOnlyOnTheRowAlreadyChosen) {
    RowDoubleClick click;
    // First click chose row 2; a tick passed; the second click on row 2 is a double click.
    click.RowSelected();
    // The tick separates the press that chose the row from the next one; until it comes, a double
    // click belongs to the choosing press.
    click.Tick();
    EXPECT_TRUE(click.Counts());
    // A double click whose second click moved the choice to another row: the row change comes
    // within the same press, before the double click.
    click.RowSelected();
    EXPECT_FALSE(click.Counts());
    click.Tick();
    EXPECT_TRUE(click.Counts());
}

}  // namespace
