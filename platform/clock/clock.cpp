/*
 * Supplies the process clock and two kinds of periodic timer. The free time functions go through
 * CurrentClock, so installing another clock redirects them all. ThreadTimerService gives each
 * timer a thread that loops in ThreadTimer::Run until its stop flag is set; Kill and the
 * destructor take the timer out of the map under the service lock, then stop and join it without
 * that lock. ManualTimerService has no threads: RunDue compares its clock with each timer's last
 * run.
 */
#include "platform/clock/clock.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tess::clock {

uint32_t SystemClock::NowMs() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    // Keeps the low 32 bits: 4294967301 ms becomes 5. Differences taken with TimeDiff stay right
    // across the wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void SystemClock::SleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SystemClock::SleepUnlessRaised(uint32_t ms, TickFlag& flag) {
    flag.WaitRaised(ms);
}

void ManualClock::SleepUnlessRaised(uint32_t ms, TickFlag& flag) {
    if (!flag.IsRaised()) Advance(ms);
}

void TickFlag::WaitRaised(uint32_t ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before waiting, so an earlier raise returns at once, and a spurious
    // wake-up does not end the wait.
    raisedSignal_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return IsRaised(); });
}

namespace {

SystemClock& TheSystemClock() {
    static SystemClock clock;
    return clock;
}

// Not owned; null selects the system clock.
std::atomic<Clock*> installedClock{nullptr};

}  // namespace

Clock& CurrentClock() {
    // Pairs with the release store in InstallClock, so a thread that sees the pointer also sees
    // the clock fully built.
    Clock* clock = installedClock.load(std::memory_order_acquire);
    return clock ? *clock : TheSystemClock();
}

void InstallClock(Clock* clock) {
    installedClock.store(clock, std::memory_order_release);
}

uint32_t TimeGetTime() {
    return CurrentClock().NowMs();
}

void SleepMs(uint32_t ms) {
    CurrentClock().SleepMs(ms);
}

void SleepUnlessRaised(uint32_t ms, TickFlag& flag) {
    CurrentClock().SleepUnlessRaised(ms, flag);
}

// ---------------------------------------------------------------------------------------------
// ThreadTimerService

namespace {

struct ThreadTimer {
    uint32_t periodMs = 0;
    TimerCallback callback = nullptr;
    void* user = nullptr;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;

    void Run(uint32_t id) {
        using Steady = std::chrono::steady_clock;
        const auto period = std::chrono::milliseconds(periodMs);
        auto next = Steady::now() + period;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // The stop flag is tested before waiting, so a stop set while the callback ran is seen
            // although its notification found no waiter.
            if (wake.wait_until(lock, next, [this] { return stop; })) return;
            // The callback runs unlocked: a Kill made from inside it needs this mutex to set stop.
            lock.unlock();
            callback(id, user);
            lock.lock();
            // Counts from the schedule, not from the callback's end, so delays do not add up. With
            // a period of 25 and a call due at 100, ending at 107 gives 125 next; ending at 130
            // gives 155.
            next += period;
            const auto now = Steady::now();
            // A late wake-up loses the missed periods instead of firing them in a burst.
            if (next <= now) next = now + period;
        }
    }
};

}  // namespace

struct ThreadTimerService::State {
    std::mutex mutex;
    uint32_t nextId = 1;
    std::map<uint32_t, std::shared_ptr<ThreadTimer>> timers;
};

ThreadTimerService::ThreadTimerService() : state_(std::make_unique<State>()) {}

ThreadTimerService::~ThreadTimerService() {
    // Emptying the map first lets the joins run without the service lock, for which a callback
    // calling Kill would otherwise wait forever.
    std::map<uint32_t, std::shared_ptr<ThreadTimer>> timers;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        timers.swap(state_->timers);
    }
    for (auto& [id, timer] : timers) {
        {
            std::lock_guard<std::mutex> lock(timer->mutex);
            timer->stop = true;
        }
        timer->wake.notify_all();
        if (timer->thread.joinable()) timer->thread.join();
    }
}

uint32_t ThreadTimerService::StartPeriodic(uint32_t periodMs, TimerCallback callback, void* user) {
    if (periodMs == 0 || callback == nullptr) return 0;
    auto timer = std::make_shared<ThreadTimer>();
    timer->periodMs = periodMs;
    timer->callback = callback;
    timer->user = user;
    // Held until the timer is in the map, so a first callback that kills its own id waits here and
    // then finds it.
    std::lock_guard<std::mutex> lock(state_->mutex);
    uint32_t id = state_->nextId++;
    // Skips 0 when the counter wraps, because 0 reports a failed start.
    if (state_->nextId == 0) state_->nextId = 1;
    try {
        // The thread shares the timer so that a callback may kill its own timer.
        timer->thread = std::thread([timer, id] { timer->Run(id); });
    } catch (const std::system_error&) {
        return 0;
    }
    state_->timers.emplace(id, std::move(timer));
    return id;
}

void ThreadTimerService::Kill(uint32_t timerId) {
    std::shared_ptr<ThreadTimer> timer;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        auto it = state_->timers.find(timerId);
        if (it == state_->timers.end()) return;
        timer = std::move(it->second);
        state_->timers.erase(it);
    }
    {
        std::lock_guard<std::mutex> lock(timer->mutex);
        timer->stop = true;
    }
    timer->wake.notify_all();
    // A callback that kills its own timer must not wait for itself.
    if (timer->thread.get_id() == std::this_thread::get_id()) {
        // Destroying a joinable std::thread would end the program. The thread's own share keeps
        // the timer alive until Run sees stop and returns.
        timer->thread.detach();
        return;
    }
    // Waits for a running callback to finish, so the caller must not hold a lock that the callback
    // needs.
    if (timer->thread.joinable()) timer->thread.join();
}

// ---------------------------------------------------------------------------------------------
// ManualTimerService

struct ManualTimerService::State {
    explicit State(Clock& c) : clock(c) {}
    struct Timer {
        uint32_t periodMs;
        TimerCallback callback;
        void* user;
        // Moves on by whole periods, so it marks the schedule and not the moment of the call.
        uint32_t lastRun;
    };
    Clock& clock;
    uint32_t nextId = 1;
    std::map<uint32_t, Timer> timers;
};

ManualTimerService::ManualTimerService(Clock& clock) : state_(std::make_unique<State>(clock)) {}
ManualTimerService::~ManualTimerService() = default;

uint32_t ManualTimerService::StartPeriodic(uint32_t periodMs, TimerCallback callback, void* user) {
    if (periodMs == 0 || callback == nullptr) return 0;
    uint32_t id = state_->nextId++;
    state_->timers[id] = State::Timer{periodMs, callback, user, state_->clock.NowMs()};
    return id;
}

void ManualTimerService::Kill(uint32_t timerId) {
    state_->timers.erase(timerId);
}

int ManualTimerService::RunDue() {
    int calls = 0;
    // Read once: a callback that advances the clock adds no calls to this run.
    const uint32_t now = state_->clock.NowMs();
    // Ids are collected first: a callback may kill timers.
    std::vector<uint32_t> ids;
    for (const auto& [id, timer] : state_->timers) ids.push_back(id);
    for (uint32_t id : ids) {
        for (;;) {
            // Looked up again each round, since the callback may have erased the entry. Timers
            // that a callback starts wait for the next RunDue.
            auto it = state_->timers.find(id);
            if (it == state_->timers.end()) break;
            State::Timer& timer = it->second;
            // With period 25, lastRun 100 and now 160 the differences are 60, 35 and 10: two
            // calls, and the remaining 10 ms count towards the next.
            if (TimeDiff(now, timer.lastRun) < static_cast<int32_t>(timer.periodMs)) break;
            // Updated before the call, because the callback may kill the timer and leave this
            // reference dangling.
            timer.lastRun += timer.periodMs;
            ++calls;
            timer.callback(id, timer.user);
        }
    }
    return calls;
}

int ManualTimerService::Count() const {
    return static_cast<int>(state_->timers.size());
}

}  // namespace tess::clock
