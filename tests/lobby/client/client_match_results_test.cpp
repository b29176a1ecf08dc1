// The match-results record: how it is filled and the list it is sent as.
#include <gtest/gtest.h>

#include <string>

#include "lobby/client/flat_interface.h"
#include "lobby/client/match_results.h"
#include "tests/lobby/client/client_test_support.h"

namespace {

using lobbytest::Render;

std::string Encoded(const clMatchResults& record) {
    clDataList list;
    list.AddString("left over");  // encoding replaces what the list held
    EXPECT_TRUE(record.Encode(list));
    return Render(list);
}

TEST(LobbyMatchResults, EncodesPlayersInNameOrderWithTheirFieldsInFieldOrder) {
    clMatchResults record(7);
    ASSERT_TRUE(record.SetPlayerResult("B", 0, 1));
    ASSERT_TRUE(record.SetPlayerResult("B", 3, 0));
    ASSERT_TRUE(record.SetPlayerResult("A", 0, 0));
    EXPECT_EQ(Encoded(record), "[7,0,[A,0,1,1,[0]],[B,3,2,9,[1,0]]]");

    // Fields set out of order and twice: kept in field order, counted once, the last value wins.
    clMatchResults other(4000000000u);  // sent in the signed form of every number
    ASSERT_TRUE(other.SetPlayerResult("Ab", 3, 30));
    ASSERT_TRUE(other.SetPlayerResult("Ab", 0, 10));
    ASSERT_TRUE(other.SetPlayerResult("Ab", 1, 11));
    ASSERT_TRUE(other.SetPlayerResult("Ab", 1, 12));
    ASSERT_TRUE(other.SetPlayerResult("A", 31, -1));   // a prefix sorts first
    ASSERT_TRUE(other.SetPlayerResult("\xE9", 0, 5));  // bytes compare unsigned: after ASCII
    EXPECT_EQ(Encoded(other),
              "[-294967296,0,[A,31,1,-2147483648,[-1]],[Ab,3,3,11,[10,12,30]],[\xE9,0,1,1,[5]]]");
}

TEST(LobbyMatchResults, FieldAboveThirtyOneSharesItsMaskBit) {
    clMatchResults record(1);
    ASSERT_TRUE(record.SetPlayerResult("P", 3, 1));
    ASSERT_TRUE(record.SetPlayerResult("P", 35, 2));
    EXPECT_EQ(Encoded(record), "[1,0,[P,35,1,8,[1,2]]]");
}

TEST(LobbyMatchResults, LongNamesAreCutInTheFieldButKeptApartInTheMap) {
    clMatchResults record(1);
    ASSERT_TRUE(record.SetPlayerResult("ABCDEFGHIJKLMNOP", 0, 1));  // 16 characters
    ASSERT_TRUE(record.SetPlayerResult("ABCDEFGHIJKLMNOQ", 0, 2));  // differs in the 16th
    EXPECT_EQ(record.PlayerCount(), 2u);
    EXPECT_EQ(Encoded(record), "[1,0,[ABCDEFGHIJKLMNO,0,1,1,[1]],[ABCDEFGHIJKLMNO,0,1,1,[2]]]");
}

TEST(LobbyMatchResults, FlatFunctionsNeedAnOpenRecordAndOpenOnlyOne) {
    ASSERT_TRUE(LobbyCreate());
    EXPECT_FALSE(LobbySetPlayerResult("A", 0, 1));
    EXPECT_FALSE(LobbySendMatchResults(1, 2));
    EXPECT_FALSE(LobbyClearMatchResults());
    EXPECT_TRUE(LobbyBeginMatchResults(7));
    EXPECT_FALSE(LobbyBeginMatchResults(8)) << "the first record stays";
    EXPECT_TRUE(LobbySetPlayerResult("A", 0, 1));
    EXPECT_TRUE(LobbyClearMatchResults());
    EXPECT_FALSE(LobbyClearMatchResults());
    EXPECT_TRUE(LobbyBeginMatchResults(8));
    LobbyDestroy();  // an open record goes with the client
}

}  // namespace
