// Datagrams that are malformed, forged or from strangers are dropped without harm; the loopback
// network's losses, reorderings and duplicates are real and repeatable.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/bytes/bytes.h"
#include "platform/session/session_wire.h"
#include "tests/platform/session/session_test_support.h"

namespace {

namespace pss = platform::session;
namespace wire = platform::session::wire;
using session_test::LoopbackMachines;
using Bytes = std::vector<uint8_t>;

// Runs the given wire writer on a fresh ByteWriter and hands back the bytes, so a case starts from
// a datagram the real writers produced and then damages it.
Bytes Written(const std::function<void(tess::bytes::ByteWriter&)>& write) {
    tess::bytes::ByteWriter writer;
    write(writer);
    return writer.Buffer();
}

// Header only, with zeros for the last two arguments. As nothing follows the header, changing one
// header byte gives a datagram with exactly one defect.
Bytes KeepAlive() {
    return Written([](auto& w) { wire::WriteEmpty(w, wire::Kind::KeepAlive, 0, 0); });
}

// Sets the header's payload size field to what really follows.
Bytes WithSize(Bytes bytes) {
    // The buffer must hold at least a whole header: with fewer bytes the unsigned subtraction
    // would wrap. Callers use this after changing the payload length, so that the size check
    // passes and the payload's own reader has to find the defect.
    tess::bytes::StoreU16(bytes.data() + 6, static_cast<uint16_t>(bytes.size() - wire::HeaderSize));
    return bytes;
}

// Collects datagrams that are each spoilt in one way, feeds them to the host one at a time and
// expects the malformed counter to rise by exactly one for each. The session must then be
// unchanged and still carry traffic.
TEST(PlatformSessionHostile, MalformedDatagramsAreDroppedAndCounted) {
    LoopbackMachines net;
    pss::Session& host = net.Add();
    pss::Session& guest = net.Add();
    const uint32_t hostId = net.Host(host);
    const uint32_t guestId = net.Join(guest, "Guest");
    ASSERT_NE(guestId, 0u);
    // Discards what the guest's arrival queued, so that the empty drain after the loop speaks only
    // of the malformed datagrams.
    LoopbackMachines::Drain(host);

    pss::SessionDesc desc;
    ASSERT_EQ(host.GetSessionDesc(desc), pss::Result::Ok);
    const uint32_t tag = wire::TagOf(desc.instance);
    wire::SessionInfo info;
    // A valid description that the cases below copy or embed, which leaves the deliberate damage
    // as the only thing wrong with them.
    info.instance = desc.instance;
    info.application = desc.application;
    info.maxPlayers = 4;
    info.currentPlayers = 1;

    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"shorter than a header", Bytes(wire::HeaderSize - 1, 0)});
    {
        Bytes b = KeepAlive();
        // Flipping a bit makes the byte differ from the right one whatever its value is.
        b[0] ^= 1;
        cases.push_back({"wrong magic", b});
    }
    {
        Bytes b = KeepAlive();
        b[4] = 2;
        cases.push_back({"unknown version", b});
    }
    // Both edges of the valid range, 0 and one past the last kind, and the largest value the byte
    // can hold.
    for (uint8_t kind : {uint8_t{0}, uint8_t{wire::LastKind + 1}, uint8_t{255}}) {
        Bytes b = KeepAlive();
        b[5] = kind;
        cases.push_back({"unknown kind", b});
    }
    {
        Bytes b = KeepAlive();
        // Byte 6 belongs to the payload size field. A keep-alive has no payload, so the header now
        // promises bytes that do not follow.
        b[6] = 4;
        cases.push_back({"payload size longer than the datagram", b});
    }
    {
        Bytes b = Written([&](auto& w) { wire::WriteData(w, tag, guestId, 0, "abcd", 4); });
        // WithSize is left out on purpose: the size field still describes the payload as written,
        // and one more byte follows it.
        b.push_back(0);
        cases.push_back({"payload size shorter than the datagram", b});
    }
    {
        Bytes b = Written([&](auto& w) { wire::WriteData(w, tag, guestId, 0, "a", 1); });
        // Removes the single data byte and leaves only what precedes it in the payload. With the
        // size corrected, it is the empty data that must be refused.
        b.pop_back();
        cases.push_back({"data without bytes", WithSize(b)});
    }
    {
        const std::string big(pss::MaxMessageSize + 1, 'x');
        cases.push_back({"data over 512 bytes", Written([&](auto& w) {
                             wire::WriteData(w, tag, guestId, 0, big.data(), big.size());
                         })});
    }
    cases.push_back({"far too long", Bytes(3000, 0x55)});
    {
        // Works on a copy, because the join answer below needs the untouched info.
        wire::SessionInfo bad = info;
        bad.maxPlayers = 200;
        cases.push_back({"player limit above 8",
                         Written([&](auto& w) { wire::WriteEnumReply(w, tag, hostId, bad); })});
    }
    {
        wire::JoinAccept accept;
        accept.info = info;
        accept.yourId = 20;
        accept.hostId = hostId;
        accept.members = {{hostId, 0, 0, true, "H"}, {20, 0, 0, false, ""}};
        Bytes b = Written([&](auto& w) { wire::WriteJoinAccept(w, tag, hostId, accept); });
        // Offset of the member count byte: 76 + 8 = 84 bytes of payload come before it. A change
        // to the layout of the join answer must be followed here, or the cases below would damage
        // some other field.
        const size_t countAt = wire::HeaderSize + 76 + 8;
        Bytes more = b;
        // Three is within the limit of 8, but only two entries follow, so the count has to be
        // checked against the bytes present.
        more[countAt] = 3;
        cases.push_back({"member count above the entries", more});
        Bytes huge = b;
        huge[countAt] = 9;
        cases.push_back({"member count above 8", huge});
        Bytes cut = b;
        // The count still says two while the last entry lacks its final 10 bytes; the corrected
        // size field keeps the header consistent.
        cut.resize(cut.size() - 10);
        cases.push_back({"member entry cut short", WithSize(cut)});
    }
    {
        // A well-formed control message; each of the three cases below spoils one field in its own
        // copy.
        wire::Control control;
        control.sequence = 1;
        control.type = wire::ControlType::PlayerCreated;
        control.id = 30;
        control.count = 2;
        control.name = "Name";
        Bytes b = Written([&](auto& w) { wire::WriteControl(w, tag, guestId, control); });
        Bytes unknownType = b;
        // The type byte follows the four bytes of the sequence number, hence offset 4 in the
        // payload.
        unknownType[wire::HeaderSize + 4] = 9;
        cases.push_back({"unknown control type", unknownType});
        Bytes noTerminator = b;
        // The name field starts 9 bytes into the payload. Filling its whole width leaves no zero
        // byte in it, so a reader that looked for the end without a bound would run on into what
        // follows.
        std::memset(noTerminator.data() + wire::HeaderSize + 9, 'N', wire::NameFieldSize);
        cases.push_back({"name without terminator", noTerminator});
        Bytes zeroSequence = b;
        std::memset(zeroSequence.data() + wire::HeaderSize, 0, 4);
        cases.push_back({"control sequence 0", zeroSequence});
    }
    {
        Bytes b = KeepAlive();
        b.push_back(0);
        cases.push_back({"keep-alive with a payload", WithSize(b)});
        Bytes ack = Written([&](auto& w) { wire::WriteControlAck(w, tag, guestId, 1); });
        // Leaves the 32-bit sequence number one byte short.
        ack.pop_back();
        cases.push_back({"acknowledgement cut short", WithSize(ack)});
    }

    // Every case arrives from the guest's own address, so only the checks can stop it.
    const pss::PeerAddress from = guest.GetLocalAddress();
    // Counting starts from the present value, so the test does not depend on what the joining
    // traffic did to the counter.
    uint64_t expected = host.GetStats().malformedDropped;
    for (const Case& c : cases) {
        ASSERT_TRUE(
            net.network.Inject(from, session_test::HostPort, c.bytes.data(), c.bytes.size()));
        host.Poll();
        ++expected;
        // Equality also catches a datagram counted twice. The expected value rises even when a
        // case fails, so one miss makes the later cases fail too: look at the first one reported.
        EXPECT_EQ(host.GetStats().malformedDropped, expected) << c.what;
    }
    EXPECT_TRUE(LoopbackMachines::Drain(host).empty());
    EXPECT_EQ(host.GetPlayers().size(), 2u);

    // The session goes on working.
    ASSERT_EQ(guest.Send(guestId, hostId, 0, "fine", 4), pss::Result::Ok);
    net.Pump();
    EXPECT_EQ(LoopbackMachines::DataTexts(LoopbackMachines::Drain(host)),
              std::vector<std::string>{"fine"});
}

// Carol receives everything here. Injected datagrams pair a source address with a claimed id and
// tag, to show which combinations she accepts, and that a genuine member still cannot change the
// membership without authority.
TEST(PlatformSessionHostile, SenderIsTheTransportsAndAuthorityIsChecked) {
    LoopbackMachines net;
    pss::Session& host = net.Add();
    pss::Session& alice = net.Add();
    pss::Session& bob = net.Add();
    pss::Session& carol = net.Add();
    const uint32_t hostId = net.Host(host);
    const uint32_t aliceId = net.Join(alice, "Alice");
    const uint32_t bobId = net.Join(bob, "Bob");
    const uint32_t carolId = net.Join(carol, "Carol");
    ASSERT_TRUE(aliceId && bobId && carolId);
    for (auto& m : net.machines) LoopbackMachines::Drain(*m);
    pss::SessionDesc desc;
    ASSERT_EQ(host.GetSessionDesc(desc), pss::Result::Ok);
    const uint32_t tag = wire::TagOf(desc.instance);
    const uint16_t carolPort = carol.GetLocalAddress().port;
    const pss::PeerAddress bobAddress = bob.GetLocalAddress();
    // An ASSERT in a lambda leaves only the lambda, so a failed injection is reported but the test
    // carries on to the next check.
    auto inject = [&](const pss::PeerAddress& from, const Bytes& b) {
        ASSERT_TRUE(net.network.Inject(from, carolPort, b.data(), b.size()));
        carol.Poll();
    };
    // The claimed id and tag go into the header, and the addressee into the payload; an addressee
    // of 0 means everyone.
    auto data = [&](uint32_t claimed, uint32_t claimedTag, uint32_t to) {
        return Written([&](auto& w) { wire::WriteData(w, claimedTag, claimed, to, "forged", 6); });
    };

    // From a stranger's address, from Bob's address claiming to be Alice, with another session's
    // tag: none is delivered.
    const pss::SessionStats before = carol.GetStats();
    inject(pss::PeerAddress{pss::LoopbackAddress(), 7777}, data(aliceId, tag, 0));
    inject(bobAddress, data(aliceId, tag, 0));
    // Address and id agree this time and only the tag is wrong, by one bit; it counts as an
    // unknown sender all the same.
    inject(bobAddress, data(bobId, tag ^ 1, 0));
    EXPECT_EQ(carol.GetStats().unknownSenderDropped, before.unknownSenderDropped + 3);
    // Addressed to somebody else.
    inject(bobAddress, data(bobId, tag, aliceId));
    // The sender was genuine, so this lands in the refused counter and not among the unknown
    // senders.
    EXPECT_EQ(carol.GetStats().refusedDropped, before.refusedDropped + 1);
    EXPECT_TRUE(LoopbackMachines::Drain(carol).empty());
    // The genuine article: the sender is Bob because it came from Bob's address.
    inject(bobAddress, data(bobId, tag, 0));
    const auto got = LoopbackMachines::Drain(carol);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].from, bobId);

    // Membership changes from Bob, who is neither the host nor next in line: all refused, though
    // well-formed and in sequence.
    uint32_t sequence = 1;
    // Each call takes the next number, 1 to 5 over the calls below, so no message is a repeat of
    // an earlier one. Every field is filled whatever the type, which leaves Bob's lack of
    // authority as the reason for refusal.
    auto control = [&](wire::ControlType type, uint32_t id) {
        wire::Control c;
        c.sequence = sequence++;
        c.type = type;
        c.id = id;
        c.address = pss::LoopbackAddress();
        c.port = 9999;
        c.flags = pss::SessionNewPlayersDisabled;
        c.maxPlayers = 8;
        return Written([&](auto& w) { wire::WriteControl(w, tag, bobId, c); });
    };
    const uint64_t refused = carol.GetStats().refusedDropped;
    inject(bobAddress, control(wire::ControlType::PlayerDestroyed, hostId));
    inject(bobAddress, control(wire::ControlType::PlayerDestroyed, aliceId));
    // Aimed at Carol herself; the IsOpen check below shows that she was not thrown out.
    inject(bobAddress, control(wire::ControlType::PlayerDestroyed, carolId));
    inject(bobAddress, control(wire::ControlType::MemberAdded, 77));
    inject(bobAddress, control(wire::ControlType::DescUpdate, 0));
    EXPECT_EQ(carol.GetStats().refusedDropped, refused + 5);
    EXPECT_EQ(carol.GetPlayers().size(), 4u);
    EXPECT_EQ(carol.GetHostId(), hostId);
    ASSERT_EQ(carol.GetSessionDesc(desc), pss::Result::Ok);
    EXPECT_EQ(desc.flags & pss::SessionNewPlayersDisabled, 0u);
    EXPECT_TRUE(carol.IsOpen());

    // A join answer nobody asked for changes nothing.
    wire::JoinAccept accept;
    // Names the session Carol is really in. Had she taken the answer, her host would become 41 and
    // her own id 40, which the two checks below would show.
    accept.info.instance = desc.instance;
    accept.info.application = desc.application;
    accept.info.maxPlayers = 8;
    accept.yourId = 40;
    accept.hostId = 41;
    accept.members = {{40, 0, 0, false, ""}, {41, 0, 0, true, "Evil"}};
    inject(bobAddress, Written([&](auto& w) { wire::WriteJoinAccept(w, tag, 41, accept); }));
    EXPECT_EQ(carol.GetHostId(), hostId);
    EXPECT_EQ(carol.GetLocalPlayerId(), carolId);
}

// The loopback network loses, reorders and duplicates as told, the same way for the same seed.
TEST(PlatformSessionHostile, LoopbackConditionsAreObservableAndRepeatable) {
    // Sends 400 numbered datagrams; the receiver reads now and then, as a polling machine does.
    auto record = [](const pss::LoopbackConditions& conditions, pss::LoopbackStats& stats) {
        // A new network for each call starts again from the seed, which is what makes two runs
        // comparable.
        pss::LoopbackNetwork network(conditions);
        int error = 0;
        auto a = network.OpenTransport(0, error);
        auto b = network.OpenTransport(0, error);
        std::vector<uint32_t> order;
        auto drain = [&] {
            uint8_t buffer[8];
            size_t size = 0;
            pss::PeerAddress from;
            while (b->ReceiveFrom(buffer, sizeof buffer, size, from) ==
                   pss::TransportStatus::Done) {
                order.push_back(tess::bytes::LoadU32(buffer));
            }
        };
        for (uint32_t i = 0; i < 400; ++i) {
            uint8_t bytes[4];
            tess::bytes::StoreU32(bytes, i);
            a->SendTo(b->LocalAddress(), bytes, 4);
            // Reads after every eighth datagram, at i = 7, 15 and so on up to 399.
            if (i % 8 == 7) drain();
        }
        // Takes whatever is still waiting, so that the statistics copied next can be compared with
        // the complete order.
        drain();
        stats = network.Stats();
        return order;
    };

    {
        pss::LoopbackNetwork network;
        int error = 0;
        // The transport is kept in a variable so that port 6000 is still taken when the second
        // attempt is made.
        auto bound = network.OpenTransport(6000, error);
        ASSERT_TRUE(bound);
        EXPECT_EQ(network.OpenTransport(6000, error), nullptr) << "a port is bound once";
    }

    pss::LoopbackConditions clean;
    pss::LoopbackStats stats;
    std::vector<uint32_t> order = record(clean, stats);
    ASSERT_EQ(order.size(), 400u);
    // With the default conditions nothing is lost, moved or repeated, so position and number agree
    // throughout.
    for (uint32_t i = 0; i < 400; ++i) ASSERT_EQ(order[i], i);

    pss::LoopbackConditions rough;
    rough.lossPercent = 20;
    rough.reorderPercent = 20;
    rough.duplicatePercent = 20;
    rough.seed = 3;
    order = record(rough, stats);
    EXPECT_EQ(stats.sent, 400u);
    // With 80 lost and 60 duplicated, for example, 400 - 80 + 60 = 380 would arrive.
    EXPECT_EQ(order.size(), stats.sent - stats.lost + stats.duplicated);
    EXPECT_EQ(stats.delivered, order.size());
    // Twenty percent of 400 is about 80, so a floor of 40 leaves a wide margin for chance.
    EXPECT_GT(stats.lost, 40u);
    EXPECT_GT(stats.reordered, 40u);
    EXPECT_GT(stats.duplicated, 40u);
    size_t inversions = 0;
    size_t repeats = 0;
    std::vector<int> seen(400, 0);
    for (size_t i = 0; i < order.size(); ++i) {
        // Counts each arrival numbered below the one just before it: 5, 7, 6 gives one. A
        // duplicate directly behind its twin is equal and does not count.
        if (i > 0 && order[i] < order[i - 1]) ++inversions;
        // The old count is tested before it is raised, so the first arrival of a number is free
        // and each further one adds a repeat.
        if (seen[order[i]]++ > 0) ++repeats;
    }
    EXPECT_GT(inversions, 20u);
    EXPECT_EQ(repeats, stats.duplicated);
    // The zeros left in seen are numbers that never arrived. The bound is 120, against about 80
    // expected.
    EXPECT_LT(std::count(seen.begin(), seen.end(), 0), 400 * 30 / 100) << "lost ones are missing";

    pss::LoopbackStats again;
    EXPECT_EQ(record(rough, again), order) << "the same seed gives the same run";
    // A different seed must change the order, which shows that the seed really drives the
    // conditions.
    rough.seed = 4;
    EXPECT_NE(record(rough, again), order);
}

}  // namespace
