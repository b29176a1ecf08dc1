/*
 * Measures the round trip to other machines with ICMP echoes and reports each result through a
 * callback. QueuePing puts a request in a fixed table, the worker thread takes it out, sends the
 * echo and files a result, and DeliverPingResults calls the callbacks on the thread that calls it.
 * Both tables are linked through slot indexes, with -1 as the end. mutex_ guards the tables, their
 * heads and the own addresses, and is released during echoes and callbacks. Where no echo is
 * possible, delivery answers the requests itself.
 */
#include "online/ping/ping_service.h"

#include <strings.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "platform/ping/icmp_echo.h"
#include "platform/sockets/sockets.h"

namespace {

// Copies a text into a field when it fits with its terminator; a null text gives "".
bool CopyField(char* field, size_t size, const char* text) {
    // A text that does not fit is refused, not cut, since a shortened address could name another
    // machine. strnlen returns size when no terminator was found in time: a 32-byte field takes 31
    // characters and refuses 32.
    if (!text) text = "";
    const size_t length = strnlen(text, size);
    if (length >= size) return false;
    std::memcpy(field, text, length);
    field[length] = '\0';
    return true;
}

// Accepts up to 31 characters of dot-separated labels made of letters, digits and hyphens. A label
// may not be empty or begin or end with a hyphen: "a-b.c" passes, while "-a", "a-.b", "a..b" and
// "a." fail. The last label is checked after the loop because no dot closes it.
bool IsHostName(const char* text) {
    const size_t length = strnlen(text, 32);
    if (length == 0 || length > 31) return false;
    size_t labelLength = 0;
    char previous = '.';
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (c == '.') {
            if (labelLength == 0 || previous == '-') return false;
            labelLength = 0;
        } else if (c == '-') {
            if (labelLength == 0) return false;
            ++labelLength;
        } else if (alnum) {
            ++labelLength;
        } else {
            return false;
        }
        if (labelLength > 63) return false;
        previous = c;
    }
    return labelLength > 0 && previous != '-';
}

bool LooksNumeric(const char* text) {
    for (const char* p = text; *p; ++p)
        if ((*p < '0' || *p > '9') && *p != '.') return false;
    return true;
}

// Behind the same router as the peer (the same outside address, its second one) the peer's first,
// inner address is measured first; otherwise only its outside address.
const char* ChosenTarget(const PingRecord& record, const char* ownSecond) {
    // The result points into the record, and RunOneRequest compares that pointer to learn which
    // address was chosen. The record must therefore outlive it.
    return strcasecmp(record.secondAddress, ownSecond) == 0 ? record.firstAddress
                                                            : record.secondAddress;
}

uint16_t ProcessEchoIdentifier() {
    return static_cast<uint16_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                 0x5A5A);
}

PingEchoOutcome SystemEcho(const char* target) {
    // The socket kind and the identifier are settled at the first echo and kept for the process;
    // the sequence number rises with each echo and wraps after 65535.
    static const platform::ping::EchoSocketKind kind = platform::ping::DetectEchoSocketKind();
    static const uint16_t identifier = ProcessEchoIdentifier();
    static std::atomic<uint16_t> sequence{0};
    uint32_t address = 0;
    int error = 0;
    if (!platform::sockets::ResolveIpv4(target, address, error)) return {};
    // The name may resolve to what a dotted text may not be.
    char dotted[16];
    if (!platform::sockets::FormatIpv4(address, dotted, sizeof dotted) || !IsPingTarget(dotted))
        return {};
    const platform::ping::EchoOutcome outcome = platform::ping::SendEcho(
        kind, address, identifier, ++sequence, PingTimeToLive, PingTimeoutMs);
    return {outcome.replied, outcome.roundTripMs};
}

}  // namespace

bool IsPingTarget(const char* text) {
    if (!text || !*text) return false;
    if (LooksNumeric(text)) {
        uint32_t address = 0;
        if (!platform::sockets::ParseIpv4(text, address)) return false;
        const uint32_t first = platform::sockets::NetworkToHost32(address) >> 24;
        return first != 0 && first < 224;
    }
    return IsHostName(text);
}

PingService::PingService(PingEchoFunction echo, bool startWorker) : echo_(echo) {
    // The thread starts in the constructor body, when all members are ready for WorkerLoop.
    // Without an echo function no worker runs.
    if (echo_ && startWorker) worker_ = std::thread([this] { WorkerLoop(); });
}

PingService::~PingService() {
    // Taking and releasing wakeMutex_ after setting the flag closes a gap: the worker either sees
    // the flag or is already waiting when the notification comes. Otherwise it could miss the
    // wake-up and the join would last a further cycle. An echo under way is still waited for.
    stop_ = true;
    { std::lock_guard<std::mutex> lock(wakeMutex_); }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// Takes the first free slot, cleared and marked in use, or gives -1 when the table is full. The
// caller must hold mutex_.
int PingService::TakeSlot(std::array<PingRecord, PingSlotCount>& table) {
    for (int i = 0; i < PingSlotCount; ++i) {
        if (!table[static_cast<size_t>(i)].inUse) {
            table[static_cast<size_t>(i)] = PingRecord{};
            table[static_cast<size_t>(i)].inUse = 1;
            return i;
        }
    }
    return -1;
}

void PingService::Append(std::array<PingRecord, PingSlotCount>& table, int& head, int slot) {
    table[static_cast<size_t>(slot)].next = -1;
    if (head < 0) {
        head = slot;
        return;
    }
    // Walks to the end of the chain so that entries come out in the order they went in. Links are
    // int8_t, so slot numbers must stay at 127 or below.
    int last = head;
    while (table[static_cast<size_t>(last)].next >= 0) last = table[static_cast<size_t>(last)].next;
    table[static_cast<size_t>(last)].next = static_cast<int8_t>(slot);
}

bool PingService::QueuePing(const char* firstAddress, const char* secondAddress,
                            PingCallback callback, uint32_t user1, uint32_t user2, const char* name,
                            bool urgent) {
    PingRecord record;
    // The record replaces the whole slot further down, so it has to carry the in-use mark itself.
    record.inUse = 1;
    if (!CopyField(record.firstAddress, sizeof record.firstAddress, firstAddress) ||
        !CopyField(record.secondAddress, sizeof record.secondAddress, secondAddress) ||
        !CopyField(record.name, sizeof record.name, name))
        return false;
    record.callback = callback;
    record.user1 = user1;
    record.user2 = user2;
    std::lock_guard<std::mutex> lock(mutex_);
    const int slot = TakeSlot(requests_);
    if (slot < 0) return false;
    requests_[static_cast<size_t>(slot)] = record;
    if (urgent) {
        // An urgent request becomes the new head: with 0, 1 waiting, urgent slot 2 gives 2, 0, 1.
        // On an empty queue the old head -1 becomes the end mark. A later urgent request goes
        // ahead of an earlier one.
        requests_[static_cast<size_t>(slot)].next = static_cast<int8_t>(requestHead_);
        requestHead_ = slot;
    } else {
        Append(requests_, requestHead_, slot);
    }
    return true;
}

bool PingService::TryTarget(const char* target, uint32_t& latencyMs) {
    latencyMs = 0;
    if (std::strcmp(target, "255.255.255.255") == 0 || !IsPingTarget(target)) return false;
    const PingEchoOutcome outcome = echo_(target);
    if (!outcome.replied) return false;
    latencyMs = outcome.latencyMs;
    return true;
}

// True means a request was taken from the queue, whether or not it was answered; WorkerLoop uses
// this to space the echoes.
bool PingService::RunOneRequest() {
    if (paused || !echo_) return false;
    PingRecord request;
    char ownSecond[40];
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (requestHead_ < 0) return false;
        // The request is copied and its slot freed under the lock, together with a copy of the own
        // address. The echo can then run to its timeout without holding up QueuePing or the
        // delivery.
        request = requests_[static_cast<size_t>(requestHead_)];
        requests_[static_cast<size_t>(requestHead_)].inUse = 0;
        requestHead_ = request.next;
        std::memcpy(ownSecond, ownSecondAddress_, sizeof ownSecond);
    }
    const char* first = ChosenTarget(request, ownSecond);
    // With an empty chosen address the request ends here: no result is filed and its callback is
    // not called.
    if (!*first) return true;
    uint32_t latency = 0;
    bool ok = TryTarget(first, latency);
    // The inner address is tried only behind the same outside address: elsewhere it names a
    // machine of another network, or of ours.
    if (!ok && first == request.firstAddress && *request.secondAddress)
        ok = TryTarget(request.secondAddress, latency);
    request.succeeded = ok ? 1 : 0;
    request.latencyMs = ok ? latency : 0;

    std::lock_guard<std::mutex> lock(mutex_);
    const int slot = TakeSlot(results_);
    // When the result table is full the measurement is dropped.
    if (slot < 0) return true;
    request.inUse = 1;
    results_[static_cast<size_t>(slot)] = request;
    // Append also resets the link, which is needed because the copied record still holds its old
    // place in the request queue.
    Append(results_, resultHead_, slot);
    return true;
}

void PingService::WorkerLoop() {
    using Clock = std::chrono::steady_clock;
    // Set back by the minimum spacing so that the first request does not have to wait for it.
    Clock::time_point lastEcho = Clock::now() - std::chrono::milliseconds(MinEchoSpacingMs);
    while (!stop_) {
        {
            std::unique_lock<std::mutex> lock(wakeMutex_);
            // Only the stop flag ends this wait early. QueuePing does not wake the worker, so a
            // new request waits for the next cycle.
            wake_.wait_for(lock, std::chrono::milliseconds(PingCycleMs),
                           [this] { return stop_.load(); });
        }
        if (stop_) break;
        const Clock::time_point earliest = lastEcho + std::chrono::milliseconds(MinEchoSpacingMs);
        if (Clock::now() < earliest) continue;
        // The time is taken after the echo has finished, so the spacing counts from its end and
        // not from its start.
        if (RunOneRequest()) lastEcho = Clock::now();
    }
}

void PingService::DeliverPingResults(uint32_t now) {
    if (paused) return;
    // A value of 0 lets the first call through at once. nextDelivery_ is used without the lock, so
    // these calls belong on one thread.
    if (nextDelivery_ != 0 && static_cast<int32_t>(now) < nextDelivery_) return;
    nextDelivery_ = static_cast<int32_t>(now + PingDeliveryPeriodMs);
    // Empties the queue one record per turn. The lock ends before the callback runs, because a
    // callback that queues another ping would otherwise block on the same mutex.
    for (;;) {
        PingRecord record;
        bool deliver = true;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!echo_ && requestHead_ >= 0) {
                // No echo on this machine: a request is answered as not measured rather than
                // waiting for ever and filling the queue. One whose chosen address is empty has
                // no result, as with an echo.
                record = requests_[static_cast<size_t>(requestHead_)];
                requests_[static_cast<size_t>(requestHead_)].inUse = 0;
                requestHead_ = record.next;
                record.succeeded = 0;
                record.latencyMs = LatencyNotMeasured;
                deliver = *ChosenTarget(record, ownSecondAddress_) != '\0';
            } else if (resultHead_ >= 0) {
                record = results_[static_cast<size_t>(resultHead_)];
                results_[static_cast<size_t>(resultHead_)].inUse = 0;
                resultHead_ = record.next;
            } else {
                return;
            }
        }
        if (deliver && record.callback)
            record.callback(record.succeeded, record.latencyMs, record.user1, record.user2,
                            record.name);
    }
}

void PingService::SetOwnAddresses(const char* first, const char* second) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Clearing first and copying one byte less than the size keeps both texts terminated. Null
    // leaves that address empty.
    std::memset(ownFirstAddress_, 0, sizeof ownFirstAddress_);
    std::memset(ownSecondAddress_, 0, sizeof ownSecondAddress_);
    if (first) std::strncpy(ownFirstAddress_, first, sizeof ownFirstAddress_ - 1);
    if (second) std::strncpy(ownSecondAddress_, second, sizeof ownSecondAddress_ - 1);
}

// Copies the whole field and not just the text, so the caller's buffer must be as large as the
// field.
void PingService::GetOwnFirstAddress(char* out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::memcpy(out, ownFirstAddress_, sizeof ownFirstAddress_);
}

void PingService::GetOwnSecondAddress(char* out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::memcpy(out, ownSecondAddress_, sizeof ownSecondAddress_);
}

PingService* GetPingService() {
    // Created once, at the first call; its destruction at program exit stops and joins the worker.
    // Without a usable echo socket the service gets a null echo function.
    static const std::unique_ptr<PingService> service = [] {
        const bool echo =
            platform::ping::DetectEchoSocketKind() != platform::ping::EchoSocketKind::None;
        return std::make_unique<PingService>(echo ? SystemEcho : nullptr, true);
    }();
    return service.get();
}

void DeliverPingResults(PingService* service, uint32_t now) {
    if (service) service->DeliverPingResults(now);
}
