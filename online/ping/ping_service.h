#pragma once
// The ping service: measures the latency to other players and game hosts of the online lobby
// with ICMP echo requests on a worker thread. The main thread queues requests and gets each
// finished measurement back through the callback it gave, inside DeliverPingResults.
//
// Targets come from the service, that is from other players: only a dotted IPv4 address or a
// well-formed host name of at most 31 characters is measured, broadcast and multicast addresses
// never, and the worker sends at most one echo every MinEchoSpacingMs.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// One request or result. Addresses and names are terminated within their fields.
struct PingRecord;
using PingCallback = void (*)(uint8_t succeeded, uint32_t latencyMs, uint32_t user1, uint32_t user2,
                              const char* name);

struct PingRecord {
    uint8_t inUse = 0;
    uint8_t succeeded = 0;
    char firstAddress[32] = {};
    char secondAddress[32] = {};
    PingCallback callback = nullptr;
    uint32_t user1 = 0;
    uint32_t user2 = 0;
    char name[64] = {};
    uint32_t latencyMs = 0;
    int8_t next = -1;  // the next slot of the record's queue, -1 for none
};

// The latency a result carries when nothing could be measured at all on this machine.
inline constexpr uint32_t LatencyNotMeasured = 65000;
inline constexpr int PingSlotCount = 48;
inline constexpr uint32_t PingDeliveryPeriodMs = 100;
inline constexpr uint32_t PingCycleMs = 50;
inline constexpr uint32_t MinEchoSpacingMs = 100;
inline constexpr int PingTimeoutMs = 2000;
inline constexpr int PingTimeToLive = 255;

// The outcome of one echo to a target that passed the checks.
struct PingEchoOutcome {
    bool replied = false;
    uint32_t latencyMs = 0;
};
// Sends one echo to a checked target (dotted IPv4 or host name) and waits for its reply.
using PingEchoFunction = PingEchoOutcome (*)(const char* target);

// Whether a text may be measured: a dotted IPv4 address that is not 0.x.x.x, multicast or
// broadcast, or a host name of at most 31 characters made of labels of letters, digits and
// inner hyphens.
bool IsPingTarget(const char* text);

class PingService {
public:
    // With an echo function, requests are measured with it; without one there is no echo on this
    // machine and every request is answered at delivery as not measured. The worker thread runs
    // only when `startWorker` is set and there is an echo (tests drive RunOneRequest instead).
    PingService(PingEchoFunction echo, bool startWorker);
    ~PingService();
    PingService(const PingService&) = delete;
    PingService& operator=(const PingService&) = delete;

    // Queues a request; false when all 48 request slots are taken, or when an address or the name
    // does not fit its field. An urgent request goes to the front of the queue.
    bool QueuePing(const char* firstAddress, const char* secondAddress, PingCallback callback,
                   uint32_t user1, uint32_t user2, const char* name, bool urgent);
    // Hands finished results to their callbacks, at most every 100 ms (the first call always).
    void DeliverPingResults(uint32_t now);
    void SetOwnAddresses(const char* first, const char* second);
    // Copies the text into out (at least 40 bytes).
    void GetOwnFirstAddress(char* out) const;
    void GetOwnSecondAddress(char* out) const;

    // While set, the worker takes no request and nothing is delivered.
    std::atomic<uint8_t> paused{0};

    bool HasWorker() const { return worker_.joinable(); }
    bool HasEcho() const { return echo_ != nullptr; }
    // Measures the request at the head of the queue and files its result; false when there was
    // none (or the service is paused). The worker's cycle.
    bool RunOneRequest();

private:
    int TakeSlot(std::array<PingRecord, PingSlotCount>& table);
    void Append(std::array<PingRecord, PingSlotCount>& table, int& head, int slot);
    bool TryTarget(const char* target, uint32_t& latencyMs);
    void WorkerLoop();

    PingEchoFunction echo_;
    mutable std::mutex mutex_;
    std::array<PingRecord, PingSlotCount> requests_{};
    std::array<PingRecord, PingSlotCount> results_{};
    int requestHead_ = -1;
    int resultHead_ = -1;
    char ownFirstAddress_[40] = {};
    char ownSecondAddress_[40] = {};
    int32_t nextDelivery_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::thread worker_;
};

// The program's service, created on the first call with the machine's ICMP echo (or none).
PingService* GetPingService();
void DeliverPingResults(PingService* service, uint32_t now);
