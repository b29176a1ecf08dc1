// The in-process datagram network for tests: endpoints by port, with seeded loss, reordering and
// duplication applied to each datagram as it is sent.

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <vector>

#include "platform/session/session.h"

namespace platform::session {

namespace {

// Carries test datagrams between endpoints that share one State, with no sockets involved. A
// LoopbackTransport hands its datagram to State::Send, which may drop, copy or hold it back;
// State::Arrive puts it into the inbox at the target port, and that endpoint's ReceiveFrom takes
// it out. One generator makes the random decisions for the whole network, so a test repeats
// exactly when it makes the same calls in the same order after seeding. The network and its
// transports share ownership of the State, and an endpoint lives until its transport is destroyed.
struct Datagram {
    uint16_t fromPort = 0;
    std::vector<uint8_t> bytes;
};

// A datagram that later ones overtake: it joins the inbox after `remaining` more arrivals, or
// when the receiver finds the inbox otherwise empty.
struct HeldDatagram {
    Datagram datagram;
    uint32_t remaining = 0;
};

struct Endpoint {
    std::deque<Datagram> inbox;
    std::vector<HeldDatagram> held;
    bool isolated = false;
    bool sendBlocked = false;
};

constexpr uint16_t FirstEphemeralPort = 49152;

}  // namespace

struct LoopbackNetwork::State {
    LoopbackConditions conditions;
    std::mt19937_64 random;
    LoopbackStats stats;
    std::map<uint16_t, Endpoint> endpoints;
    uint16_t nextEphemeral = FirstEphemeralPort;

    // Draws no random number at 0 or from 100 up, so moving a percentage to or from those ends
    // shifts the later decisions of the same seed. In between, 25 is true for remainders 0 to 24.
    bool Roll(uint32_t percent) {
        if (percent == 0) return false;
        if (percent >= 100) return true;
        return random() % 100 < percent;
    }

    void Arrive(Endpoint& endpoint, Datagram datagram) {
        endpoint.inbox.push_back(std::move(datagram));
        // Held datagrams are overtaken by this one; those whose turn has come follow it.
        for (size_t i = 0; i < endpoint.held.size();) {
            // The countdown starts at 1 to 3, so it can be lowered before the test; with 1, the
            // datagram follows directly behind the next arrival. A released datagram does not
            // count as an arrival for those still held.
            if (--endpoint.held[i].remaining == 0) {
                endpoint.inbox.push_back(std::move(endpoint.held[i].datagram));
                endpoint.held.erase(endpoint.held.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }

    TransportStatus Send(uint16_t fromPort, uint16_t toPort, const uint8_t* data, size_t size) {
        auto from = endpoints.find(fromPort);
        // Tested before anything is counted or drawn, so a blocked send can be repeated without
        // changing the statistics or the random sequence.
        if (from != endpoints.end() && from->second.sendBlocked) return TransportStatus::WouldBlock;
        ++stats.sent;
        auto to = endpoints.find(toPort);
        const bool cutOff = (from != endpoints.end() && from->second.isolated) ||
                            to == endpoints.end() || to->second.isolated;
        // A cut-off datagram skips the loss roll and draws no random number. The sender still gets
        // Done, as with UDP, where a loss goes unreported.
        if (cutOff || Roll(conditions.lossPercent)) {
            ++stats.lost;
            return TransportStatus::Done;
        }
        int copies = 1;
        if (Roll(conditions.duplicatePercent)) {
            copies = 2;
            ++stats.duplicated;
        }
        for (int i = 0; i < copies; ++i) {
            // Each copy has its own reorder roll. If the first is held with a count of 1 and the
            // second arrives, the second is received first.
            Datagram datagram{fromPort, std::vector<uint8_t>(data, data + size)};
            if (Roll(conditions.reorderPercent)) {
                ++stats.reordered;
                const uint32_t overtakers = 1 + static_cast<uint32_t>(random() % 3);
                to->second.held.push_back(HeldDatagram{std::move(datagram), overtakers});
            } else {
                Arrive(to->second, std::move(datagram));
            }
        }
        return TransportStatus::Done;
    }
};

namespace {

class LoopbackTransport final : public Transport {
public:
    LoopbackTransport(std::shared_ptr<LoopbackNetwork::State> state, uint16_t port)
        : state_(std::move(state)), port_(port) {}
    // Frees the port for OpenTransport and discards what was still waiting there.
    ~LoopbackTransport() override { state_->endpoints.erase(port_); }

    TransportStatus SendTo(const PeerAddress& to, const uint8_t* data, size_t size) override {
        if (data == nullptr && size > 0) return TransportStatus::Failed;
        return state_->Send(port_, to.port, data, size);
    }

    TransportStatus ReceiveFrom(uint8_t* buffer, size_t capacity, size_t& size,
                                PeerAddress& from) override {
        auto it = state_->endpoints.find(port_);
        if (it == state_->endpoints.end()) return TransportStatus::Failed;
        Endpoint& endpoint = it->second;
        if (endpoint.inbox.empty()) {
            // Nothing else is coming now: the held datagrams arrive late, in their order.
            for (HeldDatagram& held : endpoint.held)
                endpoint.inbox.push_back(std::move(held.datagram));
            endpoint.held.clear();
        }
        if (endpoint.inbox.empty()) return TransportStatus::WouldBlock;
        Datagram datagram = std::move(endpoint.inbox.front());
        endpoint.inbox.pop_front();
        ++state_->stats.delivered;
        // The datagram has already left the inbox, so bytes beyond capacity are gone: 600 bytes
        // into a buffer of 512 give size 512.
        size = datagram.bytes.size() < capacity ? datagram.bytes.size() : capacity;
        if (size > 0) std::memcpy(buffer, datagram.bytes.data(), size);
        from = PeerAddress{LoopbackAddress(), datagram.fromPort};
        return TransportStatus::Done;
    }

    PeerAddress LocalAddress() const override { return PeerAddress{LoopbackAddress(), port_}; }
    uint32_t AdvertisedAddress() const override { return LoopbackAddress(); }
    int LastError() const override { return 0; }

private:
    std::shared_ptr<LoopbackNetwork::State> state_;
    uint16_t port_;
};

}  // namespace

LoopbackNetwork::LoopbackNetwork(const LoopbackConditions& conditions)
    : state_(std::make_shared<State>()) {
    SetConditions(conditions);
}

LoopbackNetwork::~LoopbackNetwork() = default;

std::unique_ptr<Transport> LoopbackNetwork::OpenTransport(uint16_t port, int& error) {
    if (port == 0) {
        // 49152 to 65535 gives 16384 tries, one for each port of the range. The cursor goes on
        // from the last candidate and wraps, so a port just closed is normally not reused at once.
        // The count test skips ports opened by number.
        for (uint32_t tries = 0; tries < 65536 - FirstEphemeralPort; ++tries) {
            const uint16_t candidate = state_->nextEphemeral;
            state_->nextEphemeral = candidate == 65535 ? FirstEphemeralPort : candidate + 1;
            if (state_->endpoints.count(candidate) == 0) {
                port = candidate;
                break;
            }
        }
        if (port == 0) {
            error = EADDRINUSE;
            return nullptr;
        }
    } else if (state_->endpoints.count(port) != 0) {
        error = EADDRINUSE;
        return nullptr;
    }
    state_->endpoints[port] = Endpoint{};
    error = 0;
    return std::make_unique<LoopbackTransport>(state_, port);
}

void LoopbackNetwork::SetConditions(const LoopbackConditions& conditions) {
    state_->conditions = conditions;
    // Seeding restarts the sequence even when the seed is unchanged. Statistics, inboxes and held
    // datagrams stay as they are.
    state_->random.seed(conditions.seed);
}

void LoopbackNetwork::SetIsolated(uint16_t port, bool isolated) {
    auto it = state_->endpoints.find(port);
    if (it != state_->endpoints.end()) it->second.isolated = isolated;
}

void LoopbackNetwork::SetSendBlocked(uint16_t port, bool blocked) {
    auto it = state_->endpoints.find(port);
    if (it != state_->endpoints.end()) it->second.sendBlocked = blocked;
}

bool LoopbackNetwork::Inject(const PeerAddress& from, uint16_t to, const uint8_t* data,
                             size_t size) {
    auto it = state_->endpoints.find(to);
    if (it == state_->endpoints.end() || (data == nullptr && size > 0)) return false;
    Datagram datagram{from.port,
                      size > 0 ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>()};
    // Bypasses Arrive, so held datagrams are not counted down. The receiver sees from.port with
    // the loopback address, and the datagram raises delivered without having raised sent.
    it->second.inbox.push_back(std::move(datagram));
    return true;
}

LoopbackStats LoopbackNetwork::Stats() const {
    return state_->stats;
}

}  // namespace platform::session
