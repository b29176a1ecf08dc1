// Any bytes as datagrams arriving at a host and a joined guest on the loopback network: each
// record of the input is one datagram, from a member's address or a stranger's, with the real
// session tag and sender id written in when the record asks (so that forged membership traffic
// gets past the sender check and into the control handling). The wire readers also read the whole
// input once. Nothing may crash, read outside a datagram or grow without bound; both machines go
// on polling, receiving and sending afterwards.
//
// Record: u8 flags (bits 0-1 where it goes and from whom, bit 2 write the real tag and sender,
// bits 3-7 tenths of a second to move the clock first), u16 length, then that many bytes (fewer
// at the end of the input).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes/bytes.h"
#include "platform/session/session.h"
#include "platform/session/session_wire.h"

namespace {

namespace pss = platform::session;
namespace wire = platform::session::wire;

constexpr uint16_t HostPort = 5000;

pss::SessionGuid Application() {
    pss::SessionGuid guid;
    for (uint8_t i = 0; i < 16; ++i) guid.bytes[i] = static_cast<uint8_t>(0xA0 + i);
    return guid;
}

void ReadersAlone(const uint8_t* data, size_t size) {
    wire::Header header;
    wire::ReadHeader(data, size, header);
    const uint8_t* payload = size > wire::HeaderSize ? data + wire::HeaderSize : data;
    const size_t n = size > wire::HeaderSize ? size - wire::HeaderSize : size;
    pss::SessionGuid a, b;
    wire::SessionInfo info;
    wire::JoinAccept accept;
    wire::RefuseReason reason;
    wire::Control control;
    uint32_t value = 0;
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    wire::ReadEnumRequest(payload, n, a);
    wire::ReadEnumReply(payload, n, info);
    wire::ReadJoinRequest(payload, n, a, b);
    wire::ReadJoinAccept(payload, n, accept);
    wire::ReadJoinRefuse(payload, n, reason, a);
    wire::ReadControl(payload, n, control);
    wire::ReadControlAck(payload, n, value);
    wire::ReadData(payload, n, value, bytes, count);
    // The data a datagram carries lies inside it.
    if (bytes != nullptr && (bytes < payload || bytes + count > payload + n)) __builtin_trap();
}

void Drain(pss::Session& session) {
    pss::ReceivedMessage message;
    while (session.Receive(message) == pss::Result::Ok) {
        if (message.size > pss::MaxMessageSize) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadersAlone(data, size);

    pss::ManualSessionClock clock;
    pss::LoopbackNetwork network;
    pss::SessionOptions options;
    options.transports = &network;
    options.clock = &clock;
    options.sessionPort = HostPort;
    options.broadcastAddress = pss::LoopbackAddress();
    pss::Session host(options);
    pss::Session guest(options);

    pss::SessionDesc desc;
    desc.name = "Evening battle";
    desc.maxPlayers = 4;
    desc.flags = pss::SessionMigrateHost | pss::SessionKeepAlive;
    desc.application = Application();
    uint32_t hostId = 0, guestId = 0;
    if (host.InitializeConnection(pss::ProviderKind::TcpIp, "") != pss::Result::Ok ||
        host.Open(desc, pss::OpenReturnStatus) != pss::Result::Ok ||
        host.CreatePlayer("Host", hostId) != pss::Result::Ok ||
        host.GetSessionDesc(desc) != pss::Result::Ok ||
        guest.InitializeConnection(pss::ProviderKind::TcpIp, "") != pss::Result::Ok) {
        __builtin_trap();
    }
    pss::Result joined = guest.Open(desc, pss::OpenJoin | pss::OpenReturnStatus);
    for (int round = 0; round < 20 && joined == pss::Result::Connecting; ++round) {
        host.Poll();
        joined = guest.Open(desc, pss::OpenJoin | pss::OpenReturnStatus);
    }
    if (joined != pss::Result::Ok || guest.CreatePlayer("Guest", guestId) != pss::Result::Ok) {
        __builtin_trap();
    }
    // The host learns of the guest's player before the datagrams come.
    for (int round = 0; round < 3; ++round) {
        guest.Poll();
        host.Poll();
    }
    Drain(host);
    Drain(guest);
    const uint32_t tag = wire::TagOf(desc.instance);
    const pss::PeerAddress hostAddress = host.GetLocalAddress();
    const pss::PeerAddress guestAddress = guest.GetLocalAddress();
    const pss::PeerAddress stranger{pss::LoopbackAddress(), 4999};

    std::vector<uint8_t> datagram;
    size_t at = 0;
    while (size - at >= 3) {
        const uint8_t flags = data[at];
        const size_t length = std::min<size_t>(tess::bytes::LoadU16(data + at + 1), size - at - 3);
        datagram.assign(data + at + 3, data + at + 3 + length);
        at += 3 + length;

        const bool toHost = (flags & 1) == 0;
        const bool fromMember = (flags & 2) == 0;
        const pss::PeerAddress from = fromMember ? (toHost ? guestAddress : hostAddress) : stranger;
        if ((flags & 4) != 0 && datagram.size() >= wire::HeaderSize) {
            tess::bytes::StoreU32(datagram.data() + 8, tag);
            tess::bytes::StoreU32(datagram.data() + 12, toHost ? guestId : hostId);
        }
        clock.Advance(100u * (flags >> 3));
        network.Inject(from, toHost ? hostAddress.port : guestAddress.port, datagram.data(),
                       datagram.size());
        host.Poll();
        guest.Poll();
        Drain(host);
        Drain(guest);
    }

    // Both machines go on working with whatever the datagrams left.
    const char text[] = "after";
    for (pss::Session* s : {&host, &guest}) {
        const uint32_t self = s->GetLocalPlayerId();
        if (self != 0) s->Send(self, pss::AllPlayers, 0, text, sizeof text);
        s->GetPlayers();
        std::string name;
        for (const pss::PlayerInfo& player : s->GetPlayers()) s->GetPlayerName(player.id, name);
    }
    // Long silences: each side times the other out (the first round still hears what was sent
    // before it).
    for (int round = 0; round < 2; ++round) {
        clock.Advance(20000);
        host.Poll();
        guest.Poll();
        Drain(host);
        Drain(guest);
    }
    guest.Close();
    host.Close();
    return 0;
}
