// The public operations of Session.

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/session/session_impl.h"
#include "platform/sockets/sockets.h"

namespace platform::session {

using namespace session_detail;

// Checks each public call against the session's state and its arguments, then carries it out on
// the Impl, which holds the members, the queues and the transport. A caller initialises the
// connection, hosts or joins through Open, creates its local player and can send after that.
// Outgoing data is written as one datagram and offered to each target; incoming messages are
// brought in by Poll and wait in the received queue for Receive. A call that fails leaves its
// output arguments unwritten.
Session::Session(const SessionOptions& options) : impl_(std::make_unique<Impl>(options)) {}

Session::~Session() {
    // Also runs after an explicit Close, so Impl::Close must accept a session that is already
    // closed.
    impl_->Close();
}

Result Session::InitializeConnection(ProviderKind kind, const char* address, uint32_t flags) {
    Impl& s = *impl_;
    if (s.initialized) return Result::AlreadyInitialized;
    if (flags != 0) return Result::InvalidFlags;
    switch (kind) {
        case ProviderKind::Modem:
        case ProviderKind::Ipx:
            return Result::Unavailable;  // no such hardware or protocol on this platform
        case ProviderKind::TcpIp:
            break;
        default:
            return Result::InvalidParams;
    }
    if (s.options.transports == nullptr) return Result::InvalidParams;
    s.enumToAddress = false;
    if (address != nullptr && address[0] != '\0') {
        uint32_t resolved = 0;
        int error = 0;
        if (!platform::sockets::ResolveIpv4(address, resolved, error)) {
            s.lastSystemError = error;
            return Result::InvalidParams;
        }
        s.enumToAddress = true;
        s.enumAddress = resolved;
    }
    // Set last, so a failed address lookup can be followed by another attempt. No transport is
    // opened here; EnumSessions and Open ask for it when they need it.
    s.initialized = true;
    return Result::Ok;
}

Result Session::EnumSessions(const SessionGuid& application, EnumSessionsCallback callback,
                             void* context, uint32_t flags) {
    Impl& s = *impl_;
    if (!s.initialized) return Result::Uninitialized;
    constexpr uint32_t Known =
        EnumAvailable | EnumAll | EnumAsync | EnumStopAsync | EnumReturnStatus;
    if ((flags & ~Known) != 0) return Result::InvalidFlags;
    // Comes before the callback test, so stopping needs no callback, and it wins over other known
    // flags given with it.
    if ((flags & EnumStopAsync) != 0) {
        s.StopEnumeration();
        return Result::Ok;
    }
    if (callback == nullptr) return Result::InvalidParams;
    if (!s.EnsureTransport(0)) return Result::Failed;
    // Repeating the call for the same application keeps the known sessions and sends no request
    // from here. Another application starts afresh, because the list belongs to the old one.
    if (!s.enumerating || !(application == s.enumApplication)) {
        s.StopEnumeration();
        s.known.clear();
        s.enumerating = true;
        s.enumApplication = application;
        s.SendEnumRequest();
    }
    s.enumAvailableOnly = (flags & EnumAvailable) != 0;
    s.enumAsync = (flags & EnumAsync) != 0;
    s.enumCallback = s.enumAsync ? callback : nullptr;
    s.enumContext = s.enumAsync ? context : nullptr;
    // The poll must not report to the async callback: this call's round reports everything.
    const EnumSessionsCallback keep = s.enumCallback;
    s.enumCallback = nullptr;
    s.Poll();
    // Put back before Report gets the callback, so changes made by calls from inside that callback
    // are not overwritten here. If enumeration ended during the poll, the stored callback stays
    // null.
    if (s.enumerating && s.enumAsync) s.enumCallback = keep;
    s.Report(callback, context, false, true);
    return Result::Ok;
}

Result Session::Open(const SessionDesc& desc, uint32_t flags) {
    Impl& s = *impl_;
    if (!s.initialized) return Result::Uninitialized;
    if ((flags & ~(OpenJoin | OpenCreate | OpenReturnStatus)) != 0 ||
        ((flags & OpenJoin) != 0 && (flags & OpenCreate) != 0)) {
        return Result::InvalidFlags;
    }
    const bool join = (flags & OpenJoin) != 0;

    if (!join) {
        if (s.state != Impl::State::Idle) return Result::AlreadyOpen;
        if (desc.maxPlayers > MaxSessionPlayers) return Result::InvalidParams;
        if (!s.EnsureTransport(s.options.sessionPort)) return Result::Failed;
        s.ResetSession();
        s.received.clear();
        s.receivedData = 0;
        s.desc.flags = desc.flags;
        s.desc.instance = SessionGuid::Generate();
        s.desc.application = desc.application;
        s.desc.maxPlayers = desc.maxPlayers == 0 ? MaxSessionPlayers : desc.maxPlayers;
        s.desc.name = CutName(desc.name.c_str());
        s.tag = wire::TagOf(s.desc.instance);
        s.localId = FirstPlayerId;
        s.hostId = s.localId;
        s.highestId = s.localId;
        s.host = true;
        s.state = Impl::State::Open;
        return Result::Ok;
    }

    // A join can finish while another call, such as Receive, is polling. Its outcome is handed out
    // here once, ahead of the AlreadyOpen test; otherwise a caller repeating Open after Connecting
    // would get AlreadyOpen for a join that succeeded.
    if (s.joinUnreported && desc.instance == s.joinInstance) {
        s.joinUnreported = false;
        return s.joinOutcome;
    }
    if (s.state == Impl::State::Open) return Result::AlreadyOpen;
    if (s.state == Impl::State::Joining) {
        // The same instance goes on to the loop and polls the join under way, without restarting
        // its time limit.
        if (!(desc.instance == s.joinInstance)) return Result::AlreadyOpen;
    } else {
        if (desc.instance.IsZero()) return Result::InvalidParams;
        if (!s.EnsureTransport(0)) return Result::Failed;
        s.ResetSession();
        s.received.clear();
        s.receivedData = 0;
        s.joinUnreported = false;
        s.joinInstance = desc.instance;
        s.joinApplication = desc.application;
        // A session found by enumeration is asked at its host's address; otherwise the request goes
        // where enumeration would ask, and the first host of that instance to answer is taken.
        s.joinHostKnown = false;
        s.joinHost = s.EnumTarget();
        for (const Impl::KnownSession& k : s.known) {
            if (k.desc.instance == desc.instance) {
                s.joinHost = k.host;
                s.joinHostKnown = true;
                // For a listed session the application id comes from the list, so the caller's
                // desc.application has no effect.
                s.joinApplication = k.desc.application;
            }
        }
        s.state = Impl::State::Joining;
        s.joinOutcome = Result::Connecting;
        s.joinStartMs = s.Now();
        s.SendJoinRequest();
    }
    // With OpenReturnStatus this polls once and returns. Without it, the loop ends when a poll
    // changes joinOutcome, so the clock must advance by itself for the time limit to be reached; a
    // ManualSessionClock stands still here.
    for (;;) {
        s.Poll();
        if (s.joinOutcome != Result::Connecting || (flags & OpenReturnStatus) != 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (s.joinOutcome != Result::Connecting) s.joinUnreported = false;
    return s.joinOutcome;
}

Result Session::Close() {
    impl_->Close();
    return Result::Ok;
}

Result Session::CreatePlayer(const char* name, uint32_t& id) {
    Impl& s = *impl_;
    if (name == nullptr) return Result::InvalidParams;
    if (s.state != Impl::State::Open || s.localCreated) return Result::CantCreatePlayer;
    s.localCreated = true;
    s.localName = CutName(name);
    // The host announces its player itself. A client sends a notice to the host alone, with just
    // the name, since its id was settled when it joined.
    if (s.host) {
        s.AnnounceCreated(s.localId, s.localName, 0);
    } else if (Impl::Member* hostMember = s.FindMember(s.hostId)) {
        wire::Control notice;
        notice.type = wire::ControlType::PlayerCreateNotice;
        notice.name = s.localName;
        s.QueueControl(*hostMember, notice);
    }
    id = s.localId;
    return Result::Ok;
}

Result Session::GetSessionDesc(SessionDesc& out) const {
    const Impl& s = *impl_;
    if (s.state != Impl::State::Open) return Result::NoSessions;
    out = s.desc;
    out.maxPlayers = s.MaxPlayers();
    // Counted afresh on each call. There is no poll here, so the count reflects the network work
    // done so far.
    out.currentPlayers = s.CreatedCount();
    return Result::Ok;
}

Result Session::SetSessionDesc(const SessionDesc& desc) {
    Impl& s = *impl_;
    if (s.state != Impl::State::Open) return Result::NoSessions;
    if (!s.host) return Result::AccessDenied;
    const uint32_t maxPlayers = desc.maxPlayers == 0 ? MaxSessionPlayers : desc.maxPlayers;
    // Members count even before they have created a player: with 3 members the limit cannot go
    // below 4, this host included. Nothing is stored until the test has passed.
    if (maxPlayers > MaxSessionPlayers || maxPlayers < 1 + s.members.size()) {
        return Result::InvalidParams;
    }
    s.desc.flags = desc.flags;
    s.desc.maxPlayers = maxPlayers;
    s.desc.name = CutName(desc.name.c_str());
    for (Impl::Member& m : s.members) {
        wire::Control update;
        update.type = wire::ControlType::DescUpdate;
        update.flags = s.desc.flags;
        update.maxPlayers = s.desc.maxPlayers;
        update.name = s.desc.name;
        s.QueueControl(m, update);
    }
    return Result::Ok;
}

Result Session::Send(uint32_t from, uint32_t to, uint32_t flags, const void* data, size_t size) {
    Impl& s = *impl_;
    if (s.state != Impl::State::Open) return Result::NoSessions;
    if (flags != 0) return Result::InvalidFlags;
    if (data == nullptr || size == 0 || size > MaxMessageSize) return Result::InvalidParams;
    if (!s.localCreated || from != s.localId) return Result::InvalidPlayer;
    // Offers older datagrams to the transport first, which can free room before the capacity test
    // below.
    s.FlushSendQueue();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (to == s.localId) {
        s.QueueData(s.localId, bytes, size);
        return Result::Ok;
    }
    // These pointers hold just as long as s.members is unchanged, so nothing that adds or removes
    // members may come between here and the sends. If no other player exists, the list stays empty
    // and the call answers Ok.
    std::vector<Impl::Member*> targets;
    if (to == AllPlayers) {
        for (Impl::Member& m : s.members) {
            if (m.created) targets.push_back(&m);
        }
    } else {
        Impl::Member* m = s.FindMember(to);
        if (m == nullptr || !m->created) return Result::InvalidPlayer;
        targets.push_back(m);
    }
    // A message to several players is refused as a whole: with a capacity of 64, 62 waiting and 3
    // targets make 65, and nobody gets it. An empty queue skips the test, since the transport may
    // take the datagrams at once.
    if (!s.sendQueue.empty() && s.sendQueue.size() + targets.size() > s.options.sendQueueCapacity) {
        return Result::Busy;
    }
    wire::WriteData(s.writer, s.tag, s.localId, to, data, size);
    for (Impl::Member* m : targets) s.SendTo(*m);
    return Result::Ok;
}

Result Session::GetMessageCount(uint32_t player, uint32_t& count) {
    Impl& s = *impl_;
    s.Poll();
    // Tested after Poll, which can change the state. Id 0 also stands for the local player, and
    // without an open session the id is not checked.
    if (s.state == Impl::State::Open && player != 0 && player != s.localId) {
        return Result::InvalidPlayer;
    }
    count = static_cast<uint32_t>(s.received.size());
    return Result::Ok;
}

Result Session::Receive(ReceivedMessage& out) {
    Impl& s = *impl_;
    s.Poll();
    if (s.received.empty()) return Result::NoMessages;
    out = std::move(s.received.front());
    s.received.pop_front();
    // System messages share the queue but are not part of receivedData, so taking one must leave
    // the counter alone.
    if (out.kind == MessageKind::Data && s.receivedData > 0) --s.receivedData;
    return Result::Ok;
}

Result Session::GetSendQueue(uint32_t& count) {
    Impl& s = *impl_;
    s.Poll();
    count = static_cast<uint32_t>(s.sendQueue.size());
    return Result::Ok;
}

Result Session::CancelMessages() {
    impl_->sendQueue.clear();
    return Result::Ok;
}

Result Session::GetPlayerAddressText(uint32_t id, std::string& text) const {
    const Impl& s = *impl_;
    if (s.state != Impl::State::Open || !s.transport) return Result::NoSessions;
    uint32_t address = 0;
    if (id == s.localId) {
        address = s.transport->AdvertisedAddress();
    } else {
        // Finds a member even before it has created a player, unlike GetPlayerName.
        const auto it = std::find_if(s.members.begin(), s.members.end(),
                                     [id](const Impl::Member& m) { return m.id == id; });
        if (it == s.members.end()) return Result::InvalidPlayer;
        address = it->address.address;
    }
    char dotted[16];
    if (!platform::sockets::FormatIpv4(address, dotted, sizeof dotted)) return Result::Failed;
    text = dotted;
    return Result::Ok;
}

Result Session::GetPlayerName(uint32_t id, std::string& name) const {
    const Impl& s = *impl_;
    if (s.state != Impl::State::Open) return Result::NoSessions;
    if (id == s.localId && s.localCreated) {
        name = s.localName;
        return Result::Ok;
    }
    for (const Impl::Member& m : s.members) {
        if (m.id == id && m.created) {
            name = m.name;
            return Result::Ok;
        }
    }
    return Result::InvalidPlayer;
}

void Session::Poll() {
    impl_->Poll();
}

bool Session::IsInitialized() const {
    return impl_->initialized;
}
bool Session::IsOpen() const {
    return impl_->state == Impl::State::Open;
}
bool Session::IsHost() const {
    return impl_->state == Impl::State::Open && impl_->host;
}
uint32_t Session::GetHostId() const {
    return impl_->state == Impl::State::Open ? impl_->hostId : 0;
}
uint32_t Session::GetLocalPlayerId() const {
    // The id is set once the session is open, but it is reported as 0 until CreatePlayer, because
    // Send refuses it until then.
    return impl_->state == Impl::State::Open && impl_->localCreated ? impl_->localId : 0;
}

std::vector<PlayerInfo> Session::GetPlayers() const {
    const Impl& s = *impl_;
    std::vector<PlayerInfo> players;
    if (s.state != Impl::State::Open) return players;
    if (s.localCreated) players.push_back(PlayerInfo{s.localId, s.localName, s.host, true});
    for (const Impl::Member& m : s.members) {
        if (m.created) players.push_back(PlayerInfo{m.id, m.name, m.id == s.hostId, false});
    }
    // The local player was added first whatever its id: local 5 with members 2 and 3 comes out as
    // 2, 3, 5.
    std::sort(players.begin(), players.end(),
              [](const PlayerInfo& a, const PlayerInfo& b) { return a.id < b.id; });
    return players;
}

SessionStats Session::GetStats() const {
    return impl_->stats;
}
int Session::LastSystemError() const {
    return impl_->lastSystemError;
}
PeerAddress Session::GetLocalAddress() const {
    // Looks at the transport and not at the state, since EnumSessions can open a transport without
    // any session.
    return impl_->transport ? impl_->transport->LocalAddress() : PeerAddress{};
}

}  // namespace platform::session
