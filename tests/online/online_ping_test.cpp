// The ping service's queue, target choice and delivery, with an echo function of the test's own,
// and its worker thread measuring through it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "online/ping/ping_service.h"
#include "platform/ping/icmp_echo.h"
#include "platform/sockets/sockets.h"

namespace {

// The echo: which targets were tried, and which answer (with their latency).
std::vector<std::string> Tried;
// Kept at namespace scope because a plain function such as FakeEcho has no object to hold its
// state. Tests set this list before running requests.
std::vector<std::pair<std::string, uint32_t>> Answering;
// Logs the target before looking it up, so failed attempts show in Tried as well. In the worker
// test it runs on the service's thread, which is why Answering is filled there before the service
// is built.
PingEchoOutcome FakeEcho(const char* target) {
    Tried.emplace_back(target);
    for (const auto& [address, latency] : Answering)
        if (address == target) return {true, latency};
    // An address that is not listed counts as no reply, with a latency of 0.
    return {};
}

// The name is held as a string, so a record does not depend on how long the pointer given to the
// callback stays valid.
struct Delivered {
    uint8_t succeeded;
    uint32_t latency, user1, user2;
    std::string name;
};
std::vector<Delivered> Results;
// The name must not be null, since a std::string is built from it. The one test that queues a null
// name expects no delivery at all.
void Collect(uint8_t succeeded, uint32_t latency, uint32_t user1, uint32_t user2,
             const char* name) {
    Results.push_back({succeeded, latency, user1, user2, name});
}

// The service is built without a worker thread, so nothing is measured until a test calls Drain,
// and nothing reaches Collect until it calls DeliverPingResults. That makes the order of events
// exact.
class OnlinePing : public ::testing::Test {
protected:
    void SetUp() override {
        Tried.clear();
        Answering.clear();
        Results.clear();
        service.SetOwnAddresses("192.168.1.5", "81.2.3.4");
    }
    // RunOneRequest returns false when nothing is waiting, and also while the service is paused,
    // so draining a paused service ends at once and leaves the queue as it was.
    void Drain() {
        while (service.RunOneRequest()) {
        }
    }
    PingService service{FakeEcho, false};
};

TEST_F(OnlinePing, ChoosesTheTargetsByTheOutsideAddress) {
    const struct {
        const char* first;
        const char* second;
        std::vector<std::pair<std::string, uint32_t>> answering;
        std::vector<std::string> tried;
        uint8_t succeeded;
        uint32_t latency;
    } cases[] = {
        // Behind our own outside address: the inner address first, then the outside one.
        {"192.168.1.7", "81.2.3.4", {{"192.168.1.7", 12}}, {"192.168.1.7"}, 1, 12},
        {"192.168.1.7", "81.2.3.4", {{"81.2.3.4", 30}}, {"192.168.1.7", "81.2.3.4"}, 1, 30},
        {"255.255.255.255", "81.2.3.4", {{"81.2.3.4", 5}}, {"81.2.3.4"}, 1, 5},
        // Elsewhere: only the outside address, never the peer's inner one.
        {"10.0.0.2", "90.1.1.1", {{"90.1.1.1", 44}}, {"90.1.1.1"}, 1, 44},
        {"10.0.0.2", "90.1.1.1", {{"10.0.0.2", 1}}, {"90.1.1.1"}, 0, 0},
        {"10.0.0.2", "host-b.example", {{"host-b.example", 7}}, {"host-b.example"}, 1, 7},
        // Targets that are not measured at all.
        {"10.0.0.2", "224.0.0.1", {}, {}, 0, 0},
        {"10.0.0.2", "0.1.2.3", {}, {}, 0, 0},
        {"10.0.0.2", "bad_host;rm", {}, {}, 0, 0},
        {"10.0.0.2", "-lead.example", {}, {}, 0, 0},
        {"10.0.0.2", "1.2.3", {}, {}, 0, 0},
    };
    uint32_t now = 0;
    for (const auto& c : cases) {
        Tried.clear();
        Results.clear();
        Answering = c.answering;
        ASSERT_TRUE(service.QueuePing(c.first, c.second, Collect, 7, 9, "row", false));
        Drain();
        // Steps of 1000 ms keep each delivery clear of the 100 ms throttle, as one service handles
        // all the rows.
        service.DeliverPingResults(now += 1000);
        EXPECT_EQ(Tried, c.tried) << c.first << " " << c.second;
        // Targets that are refused and never tried still produce one result, marked as failed, so
        // the caller is not left waiting.
        ASSERT_EQ(Results.size(), 1u) << c.first << " " << c.second;
        EXPECT_EQ(Results[0].succeeded, c.succeeded) << c.second;
        EXPECT_EQ(Results[0].latency, c.latency) << c.second;
        EXPECT_EQ(Results[0].user1, 7u);
        EXPECT_EQ(Results[0].user2, 9u);
        EXPECT_EQ(Results[0].name, "row");
    }
}

// The first peer is elsewhere, so its empty outside address is chosen. The second shares our
// outside address, so its empty inner one is chosen, and there is no falling back to 81.2.3.4.
// Unlike a refused target, neither gives even a failed result.
TEST_F(OnlinePing, AnEmptyChosenAddressGivesNoResult) {
    ASSERT_TRUE(service.QueuePing("10.0.0.2", "", Collect, 0, 0, nullptr, false));
    ASSERT_TRUE(service.QueuePing("", "81.2.3.4", Collect, 0, 0, nullptr, false));
    Drain();
    service.DeliverPingResults(0);
    EXPECT_TRUE(Tried.empty());
    EXPECT_TRUE(Results.empty());
}

TEST_F(OnlinePing, QueueOrderCapacityAndFieldSizes) {
    Answering = {{"90.0.0.1", 1}, {"90.0.0.2", 2}, {"90.0.0.3", 3}};
    ASSERT_TRUE(service.QueuePing("", "90.0.0.1", Collect, 1, 0, "a", false));
    ASSERT_TRUE(service.QueuePing("", "90.0.0.2", Collect, 2, 0, "b", false));
    // The last argument puts a request ahead of those already waiting, so "c" is measured before
    // "a" and "b", which keep their own order.
    ASSERT_TRUE(service.QueuePing("", "90.0.0.3", Collect, 3, 0, "c", true));
    Drain();
    EXPECT_EQ(Tried, (std::vector<std::string>{"90.0.0.3", "90.0.0.1", "90.0.0.2"}));

    // The three finished pings above have not been delivered, yet all PingSlotCount places can be
    // filled: only waiting requests count against the limit.
    for (int i = 0; i < PingSlotCount; ++i)
        ASSERT_TRUE(service.QueuePing("", "90.0.0.1", Collect, 0, 0, "", false)) << i;
    EXPECT_FALSE(service.QueuePing("", "90.0.0.1", Collect, 0, 0, "", false))
        << "the 49th waiting request";
    Drain();
    EXPECT_TRUE(service.QueuePing("", "90.0.0.1", Collect, 0, 0, "", false));

    // The longest accepted texts are 31 characters for an address and 63 for a name. Only one
    // request is waiting at this point, so the two refusals come from the lengths and not from a
    // full queue.
    const std::string longAddress(32, '1');
    EXPECT_FALSE(service.QueuePing(longAddress.c_str(), "", Collect, 0, 0, "", false));
    EXPECT_FALSE(service.QueuePing("", "", Collect, 0, 0, std::string(64, 'n').c_str(), false));
    EXPECT_TRUE(service.QueuePing(std::string(31, '1').c_str(), "", Collect, 0, 0,
                                  std::string(63, 'n').c_str(), false));
}

// The clock values are the caller's own. The paused call at 500 must not count as a delivery, or
// the next call at 500 would be throttled. After that one, 599 is 99 ms later and is held back,
// while 600 is exactly 100 ms later and passes.
TEST_F(OnlinePing, DeliveryIsThrottledAndHeldWhilePaused) {
    Answering = {{"90.0.0.1", 1}};
    ASSERT_TRUE(service.QueuePing("", "90.0.0.1", Collect, 0, 0, "", false));
    Drain();
    service.paused = 1;
    service.DeliverPingResults(500);
    EXPECT_TRUE(Results.empty()) << "held while paused";
    // Pausing stops the measuring and the delivery, but requests can still be queued.
    ASSERT_TRUE(service.QueuePing("", "90.0.0.1", Collect, 0, 0, "", false));
    EXPECT_FALSE(service.RunOneRequest()) << "no request is taken while paused";
    service.paused = 0;
    service.DeliverPingResults(500);
    EXPECT_EQ(Results.size(), 1u) << "the first call always delivers";
    Drain();
    service.DeliverPingResults(599);
    EXPECT_EQ(Results.size(), 1u) << "within 100 ms of the last delivery";
    service.DeliverPingResults(600);
    EXPECT_EQ(Results.size(), 2u);
}

TEST(OnlinePingWorker, MeasuresOnItsThreadAndDeliversOnTheCaller) {
    Tried.clear();
    Results.clear();
    Answering = {{"90.0.0.1", 15}, {"90.0.0.2", 25}};
    PingService service(FakeEcho, true);
    ASSERT_TRUE(service.HasWorker());
    ASSERT_TRUE(service.QueuePing("", "90.0.0.1", Collect, 1, 0, "", false));
    ASSERT_TRUE(service.QueuePing("", "90.0.0.2", Collect, 2, 0, "", false));
    uint32_t now = 0;
    // The time limit turns a stuck worker into a failed size check below instead of a test that
    // never ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Results.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        // The invented clock moves 100 ms a turn, just enough to pass the throttle, while the
        // sleep gives the worker real time. Collect runs inside this call, so Results is touched
        // only by the test's thread.
        service.DeliverPingResults(now += 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(Results.size(), 2u);
    EXPECT_EQ(Results[0].latency, 15u);
    EXPECT_EQ(Results[1].latency, 25u);
}

// A worker is asked for, but without an echo function none is started. More requests are queued
// than there are slots, one a turn with a delivery after it, so the loop would fail at the 49th if
// unanswered requests kept their places.
TEST(OnlinePingWorker, WithoutAnEchoEveryRequestIsAnsweredAsNotMeasured) {
    Results.clear();
    PingService service(nullptr, true);
    EXPECT_FALSE(service.HasWorker());
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(
            service.QueuePing("", "90.0.0.1", Collect, static_cast<uint32_t>(i), 0, "", false))
            << "the queue never stays full: " << i;
        service.DeliverPingResults(static_cast<uint32_t>(i) * 100);
    }
    ASSERT_EQ(Results.size(), 60u);
    EXPECT_EQ(Results[59].succeeded, 0);
    EXPECT_EQ(Results[59].latency, LatencyNotMeasured);
}

// The system's echo on this machine: a datagram socket, else a raw one (root), else none.
TEST(OnlinePingSystem, EchoesTheLoopbackAddress) {
    const platform::ping::EchoSocketKind kind = platform::ping::DetectEchoSocketKind();
    // Whether a program may open an ICMP socket depends on the system and its rights, so having
    // none skips the test instead of failing it.
    if (kind == platform::ping::EchoSocketKind::None)
        GTEST_SKIP() << "this machine allows no ICMP socket";
    uint32_t loopback = 0;
    // The parsed address is passed to SendEcho in the form ParseIpv4 gives it, with no change of
    // byte order in between.
    ASSERT_TRUE(platform::sockets::ParseIpv4("127.0.0.1", loopback));
    const platform::ping::EchoOutcome outcome =
        platform::ping::SendEcho(kind, loopback, 0x4321, 7, PingTimeToLive, PingTimeoutMs);
    EXPECT_TRUE(outcome.replied);
    EXPECT_LT(outcome.roundTripMs, 1000u);
}

}  // namespace
