// The session's player table, its transport messages and its connection kinds.

#include <gtest/gtest.h>

#include <cstring>

#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "tests/messages/messages_test_support.h"

namespace {

// Offsets run from the start of the datagram, so 12 is the first payload byte. The payload is the
// id (4), the name (32), the slot (4) and the player count (4), which makes the 44 bytes asked for
// here.
std::vector<uint8_t> JoinedMessage(uint32_t id, const char* name, uint32_t slot, uint32_t count) {
    std::vector<uint8_t> m = RawMessage(NetCodePlayerJoined, NetUnsequenced, NetAllPlayers, 44);
    tess::bytes::StoreU32(m.data() + 12, id);
    // At most 31 bytes go into the 32-byte name field. The buffer starts zeroed, so even a longer
    // name stays terminated.
    std::strncpy(reinterpret_cast<char*>(m.data() + 16), name, 31);
    tess::bytes::StoreU32(m.data() + 48, slot);
    tess::bytes::StoreU32(m.data() + 52, count);
    return m;
}

// The handler signature carries no context, so the count lives outside the test and has to be
// reset before use.
int g_handled = 0;
void CountHandled(const uint8_t*, size_t) {
    ++g_handled;
}

TEST(MessagesSession, JoinMessageThatDoesNotMatchTheTableIsRefused) {
    TestNetwork net;
    TestMachine& m = net.AddMachine();
    net.On(m, [&] {
        m.Session().InitNetConnection(nullptr, 1);
        m.Session().OpenNetSession("Solo", 6, DispatchNetMessage);
        g_handled = 0;
        struct Case {
            uint32_t slot, count;
        };
        // The table holds one player, so the only join that fits is slot 1 with a count of 2. The
        // cases miss it by the slot, by the count, and by naming the slot the local player already
        // holds.
        for (Case c : {Case{5, 2}, Case{1, 3}, Case{0, 1}}) {
            const std::vector<uint8_t> msg = JoinedMessage(77, "Zed", c.slot, c.count);
            m.Session().HandleNetMessage(msg.data(), msg.size(), CountHandled);
            EXPECT_EQ(m.Session().GetNetLastError(), NetErrorJoinedMismatch);
        }
        EXPECT_EQ(g_handled, 0);
        EXPECT_EQ(m.Session().GetNetPlayerCount(), 1);
        const std::vector<uint8_t> good = JoinedMessage(77, "Zed", 1, 2);
        m.Session().HandleNetMessage(good.data(), good.size(), CountHandled);
        EXPECT_EQ(g_handled, 1);
        EXPECT_EQ(m.Session().GetNetPlayerCount(), 2);
        EXPECT_STREQ(m.Session().GetPlayerEntry(1).name, "Zed");
    });
}

TEST(MessagesSession, DepartureOfAnUnknownIdChangesNothing) {
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    // The id belongs to neither player. The test hooks would note a departure in playersLeft and a
    // change of host in hostMigrations, so both must stay untouched.
    net.On(b, [&] { b.Session().OnPlayerDestroyed(0xABCDEF); });
    EXPECT_EQ(b.Session().GetNetPlayerCount(), 2);
    EXPECT_EQ(b.Session().GetHostSlot(), 0);
    EXPECT_TRUE(b.playersLeft.empty());
    EXPECT_EQ(b.hostMigrations, 0);
}

TEST(MessagesSession, ConnectionKindsAndTheLocalName) {
    TestNetwork net;
    TestMachine& m = net.AddMachine();
    net.On(m, [&] {
        NetConnectionRecord record;
        for (uint32_t kind : {NetProviderModem, NetProviderIpx}) {
            record.providerKind = kind;
            m.Session().InitNetConnection(&record, 0);
            EXPECT_EQ(m.Session().GetNetLastError(), NetErrorUnavailable) << kind;
            EXPECT_FALSE(m.Session().IsConnectionInitialised());
        }
        // Initialising clears the local name: it must be set again before opening.
        m.Session().SetLocalPlayerName("Alda");
        m.Session().InitNetConnection(nullptr, 1);
        m.Session().OpenNetSession("Solo", 1, DispatchNetMessage);
        EXPECT_STREQ(m.Session().GetPlayerEntry(0).name, "");
    });
}

// A session never admits more players than the reliable layer keeps state for.
TEST(MessagesSession, SessionIsLimitedToSixPlayers) {
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    net.On(a, [&] {
        NetConnectionRecord record;
        record.address = "127.0.0.1";
        a.Session().InitNetConnection(&record, 0);
        // Eight players are asked for, and the limit is read back from the session layer's own
        // description, which shows what the session was really opened with.
        a.Session().OpenNetSession("Big", 8, DispatchNetMessage);
        platform::session::SessionDesc desc;
        ASSERT_EQ(a.Session().Layer()->GetSessionDesc(desc), platform::session::Result::Ok);
        EXPECT_EQ(desc.maxPlayers, static_cast<uint32_t>(NetMaxReliableSlots));
    });
}

// A player table from the host is taken only with a count the tables can hold.
TEST(MessagesSession, PlayerTableWithTooManyPlayersIsDropped) {
    TestNetwork net;
    TestMachine& m = net.AddMachine();
    net.On(m, [&] {
        NetConnectionRecord record;
        record.address = "127.0.0.1";
        m.Session().InitNetConnection(&record, 0);
        NetDelivery fromHost;
        fromHost.fromNetwork = true;
        fromHost.senderSlot = 0;
        // This makes the tables below count as received from slot 0 over the network. The pointer
        // refers to a local of this lambda, so it is cleared again before the lambda ends.
        m.state.delivery = &fromHost;
        // 7 is one more than the session's limit and 0 leaves nobody. The good count comes last,
        // so the final 3 players can only stem from that table.
        for (uint32_t count : {7u, 0u, 3u}) {
            std::vector<uint8_t> table =
                RawMessage(NetCodePlayerTable, NetUnsequenced, NetAllPlayers, 292);
            // All eight rows of 36 bytes get an id, 20 to 27, whatever the count says. The count
            // follows them at 12 + 288, and row 0 supplies the host id 20 checked below.
            for (uint32_t i = 0; i < 8; ++i)
                tess::bytes::StoreU32(table.data() + 12 + 36 * i, 20 + i);
            tess::bytes::StoreU32(table.data() + 12 + 288, count);
            m.Session().HandleNetMessage(table.data(), table.size(), nullptr);
        }
        m.state.delivery = nullptr;
    });
    EXPECT_EQ(m.state.drops.malformed, 2u);
    EXPECT_EQ(m.Session().GetNetPlayerCount(), 3);
    EXPECT_EQ(m.Session().GetHostId(), 20u);
}

// A sender that has sent nothing announces its last number as all bits set; that must not
// move a count that is already running back to 0.
TEST(MessagesSession, SequenceBaseOfASenderThatSentNothingKeepsTheCount) {
    ReliableQueue q;
    // A last number of 5 makes 6 the next one expected.
    q.SyncSequenceBase(2, 5);
    EXPECT_EQ(q.GetLastSequenceFromSlot(2), 6);
    // All bits set plus one wraps to 0, which would throw the count back from 6.
    q.SyncSequenceBase(2, 0xFFFFFFFFu);
    EXPECT_EQ(q.GetLastSequenceFromSlot(2), 6);
    // A base of 3 would mean 4 next. That is behind the running 6, so it is ignored as well.
    q.SyncSequenceBase(2, 3);
    EXPECT_EQ(q.GetLastSequenceFromSlot(2), 6);
}

}  // namespace
