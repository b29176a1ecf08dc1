#include "tests/lobby/fake_service.h"

#include <chrono>

#include "lobby/elements/message_class.h"
#include "lobby/elements/message_framing.h"
#include "lobby/elements/typed_element.h"

namespace lobbytest {

namespace ps = platform::sockets;

namespace {

constexpr std::uint8_t TypeSuccess = 38;
constexpr std::uint8_t TypeFailure = 39;
constexpr std::uint8_t TypeStillAlive = 58;
constexpr std::uint8_t TypeLoginWaitModule = 77;
constexpr std::uint8_t TypeJoinWaitModule = 93;
constexpr std::uint8_t TypePlayerInfo = 19;
constexpr std::uint8_t TypeLogin = 102;

ps::SocketHandle OpenListener(std::uint16_t& port) {
    int error = 0;
    std::uint32_t loopback = 0;
    ps::ParseIpv4("127.0.0.1", loopback);
    ps::SocketHandle listener = ps::CreateTcpSocket(error);
    ps::Endpoint bound;
    if (listener == ps::InvalidSocket ||
        !ps::BindSocket(listener, ps::Endpoint{loopback, 0}, error) ||
        !ps::ListenSocket(listener, 8, error) || !ps::SetNonBlocking(listener, true, error) ||
        !ps::GetLocalEndpoint(listener, bound, error)) {
        if (listener != ps::InvalidSocket) ps::CloseSocket(listener, error);
        return ps::InvalidSocket;
    }
    port = bound.port;
    return listener;
}

void AddLittleEndian32(clDataList& list, std::uint32_t value) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    list.AddBinary(bytes, 4);
}

}  // namespace

FakeOnlineService::FakeOnlineService() = default;

FakeOnlineService::~FakeOnlineService() {
    Stop();
}

void FakeOnlineService::AddAccount(const std::string& name, const FakeAccount& account) {
    accounts_[name] = account;
}

bool FakeOnlineService::Start() {
    routerListener_ = OpenListener(routerPort_);
    waitListener_ = OpenListener(waitPort_);
    if (routerListener_ == ps::InvalidSocket || waitListener_ == ps::InvalidSocket) return false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void FakeOnlineService::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ClosePeers();
    int error = 0;
    if (routerListener_ != ps::InvalidSocket) ps::CloseSocket(routerListener_, error);
    if (waitListener_ != ps::InvalidSocket) ps::CloseSocket(waitListener_, error);
    routerListener_ = waitListener_ = ps::InvalidSocket;
}

void FakeOnlineService::DropConnections() {
    dropRequested_ = true;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (dropRequested_ && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::vector<std::uint8_t> FakeOnlineService::ReceivedTypes() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return receivedTypes_;
}

void FakeOnlineService::SendToRouterClients(std::uint8_t type, const clDataList& body, int repeat) {
    clRNMessage* message = clRNMessage::Create(type, 0, 4, 1, &body);
    if (message == nullptr) return;
    std::uint32_t size = 0;
    std::uint8_t* frame = EncodeServiceMessage(*message, size);
    delete message;
    if (frame == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(outboxMutex_);
        for (int i = 0; i < repeat; ++i)
            routerOutbox_.insert(routerOutbox_.end(), frame, frame + size);
    }
    ExtAlloc::Free(frame);
}

void FakeOnlineService::SendPending() {
    bool anyRouterPeer = false;
    for (const Peer& peer : peers_) anyRouterPeer = anyRouterPeer || peer.role == Role::Router;
    if (!anyRouterPeer) return;  // kept until a client connects
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard<std::mutex> lock(outboxMutex_);
        bytes.swap(routerOutbox_);
    }
    if (bytes.empty()) return;
    for (Peer& peer : peers_) {
        if (peer.role != Role::Router) continue;
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ps::IoResult io =
                ps::SendBytes(peer.socket, bytes.data() + sent, bytes.size() - sent);
            if (io.status == ps::IoStatus::Done) {
                sent += io.count;
                continue;
            }
            int error = 0;
            if (io.status != ps::IoStatus::WouldBlock ||
                ps::WaitWritable(peer.socket, 5000, error) != ps::WaitStatus::Ready) {
                break;
            }
        }
    }
}

void FakeOnlineService::ClosePeers() {
    int error = 0;
    for (Peer& peer : peers_) ps::CloseSocket(peer.socket, error);
    peers_.clear();
}

void FakeOnlineService::Run() {
    while (!stop_) {
        if (dropRequested_) {
            ClosePeers();
            dropRequested_ = false;
        }
        AcceptFrom(routerListener_, Role::Router);
        AcceptFrom(waitListener_, Role::WaitModule);
        SendPending();
        for (std::size_t i = 0; i < peers_.size();) {
            if (Serve(peers_[i])) {
                ++i;
            } else {
                int error = 0;
                ps::CloseSocket(peers_[i].socket, error);
                peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void FakeOnlineService::AcceptFrom(ps::SocketHandle listener, Role role) {
    int error = 0;
    ps::SocketHandle accepted = ps::InvalidSocket;
    while (ps::AcceptSocket(listener, accepted, nullptr, error) == ps::IoStatus::Done) {
        ps::SetNonBlocking(accepted, true, error);
        peers_.push_back(Peer{accepted, role, {}, {}});
    }
}

bool FakeOnlineService::Serve(Peer& peer) {
    std::uint8_t buffer[4096];
    for (;;) {
        const ps::IoResult io = ps::ReceiveBytes(peer.socket, buffer, sizeof buffer);
        if (io.status == ps::IoStatus::Closed || io.status == ps::IoStatus::Failed) return false;
        if (io.status != ps::IoStatus::Done || io.count == 0) break;
        peer.received.insert(peer.received.end(), buffer, buffer + io.count);
    }
    // Cut every complete frame off the front of what was received.
    while (peer.received.size() >= RNHEADERSIZE) {
        const std::uint32_t length = GetMessageLength(peer.received.data());
        if (length < RNHEADERSIZE || length > MAXMESSAGESIZE) return false;
        if (peer.received.size() < length) break;
        clRNMessage* message = DecodeServiceMessage(peer.received.data(), length);
        peer.received.erase(peer.received.begin(), peer.received.begin() + length);
        if (message == nullptr) return false;
        if (message->Type() != TypeStillAlive) {
            {
                std::lock_guard<std::mutex> lock(logMutex_);
                receivedTypes_.push_back(message->Type());
            }
            Answer(peer, message->Type(), message->Body());
        }
        delete message;
    }
    return true;
}

void FakeOnlineService::Answer(Peer& peer, std::uint8_t type, const clDataList& body) {
    std::string name;
    if (peer.role == Role::Router && type == TypeLogin) {
        std::string password;
        std::uint8_t flag = 0;
        if (!body.ReadString(0, name) || !body.ReadString(1, password) ||
            !body.ReadBinaryInto(3, &flag, 1)) {
            return;  // not a LOGIN: no answer
        }
        auto account = accounts_.find(name);
        if (account == accounts_.end() || account->second.password != password) {
            SendFailure(peer, TypeLogin, FakeErrorBadPassword);
            return;
        }
        peer.loggedInName = name;
        loggedIn_.insert(name);
        SendStatus(peer, true, TypeLogin, nullptr);
    } else if (peer.role == Role::Router && type == TypeJoinWaitModule) {
        if (peer.loggedInName.empty()) {
            SendFailure(peer, TypeJoinWaitModule, FakeErrorNotLoggedIn);
            return;
        }
        clDataList results;
        results.AddString("127.0.0.1");
        AddLittleEndian32(results, waitPort_);
        SendStatus(peer, true, TypeJoinWaitModule, &results);
    } else if (peer.role == Role::WaitModule && type == TypeLoginWaitModule) {
        if (!body.ReadString(0, name) || loggedIn_.count(name) == 0) {
            SendFailure(peer, TypeLoginWaitModule, FakeErrorNotLoggedIn);
            return;
        }
        peer.loggedInName = name;
        SendStatus(peer, true, TypeLoginWaitModule, nullptr);
    } else if (peer.role == Role::WaitModule && type == TypePlayerInfo) {
        auto account = body.ReadString(0, name) ? accounts_.find(name) : accounts_.end();
        if (peer.loggedInName.empty() || account == accounts_.end()) {
            SendFailure(peer, TypePlayerInfo, FakeErrorNotLoggedIn);
            return;
        }
        clDataList results;
        for (const std::string& text : account->second.playerInfo) results.AddString(text.c_str());
        SendStatus(peer, true, TypePlayerInfo, &results);
    }
}

void FakeOnlineService::SendStatus(Peer& peer, bool success, std::uint8_t answered,
                                   const clDataList* results) {
    clDataList body;
    body.AddBinary(&answered, 1);
    if (results != nullptr) body.AddList(*results);
    Send(peer, success ? TypeSuccess : TypeFailure, body);
}

void FakeOnlineService::SendFailure(Peer& peer, std::uint8_t answered, std::int32_t error) {
    clDataList details;
    AddLittleEndian32(details, static_cast<std::uint32_t>(error));
    SendStatus(peer, false, answered, &details);
}

void FakeOnlineService::Send(Peer& peer, std::uint8_t type, const clDataList& body) {
    clRNMessage* message = clRNMessage::Create(type, 0, 4, 1, &body);
    if (message == nullptr) return;
    std::uint32_t size = 0;
    std::uint8_t* frame = EncodeServiceMessage(*message, size);
    delete message;
    if (frame == nullptr) return;
    std::uint32_t sent = 0;
    while (sent < size) {
        const ps::IoResult io = ps::SendBytes(peer.socket, frame + sent, size - sent);
        if (io.status == ps::IoStatus::Done) {
            sent += static_cast<std::uint32_t>(io.count);
            continue;
        }
        int error = 0;
        if (io.status != ps::IoStatus::WouldBlock ||
            ps::WaitWritable(peer.socket, 1000, error) != ps::WaitStatus::Ready) {
            break;
        }
    }
    ExtAlloc::Free(frame);
}

}  // namespace lobbytest
