// Time in place of the multimedia timer, timeGetTime and Sleep.
//
// The game counts real time in unsigned 32-bit milliseconds that wrap after about 49.7 days, and
// compares two such times as a signed 32-bit difference. Clock gives that count: SystemClock from
// the steady clock truncated to 32 bits, ManualClock from a value that tests set and advance.
//
// Code that has no clock handed to it reads the process clock through TimeGetTime and SleepMs;
// `main` installs the real clock there, tests install a ManualClock so that minutes of game time
// run in milliseconds.
//
// The periodic 25 ms tick is a TimerService timer whose callback only raises a TickFlag; the main
// loop takes the flag. However often the flag was raised before it is taken, it gives one tick.
// Between ticks the main loop waits on the flag (SleepUnlessRaised), which the raise ends.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace tess::clock {

class TickFlag;

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds, wrapping modulo 2^32.
    virtual uint32_t NowMs() = 0;
    // Waits `ms` milliseconds (a ManualClock advances instead).
    virtual void SleepMs(uint32_t ms) = 0;
    // Waits `ms` milliseconds or until `flag` is raised, whichever comes first; returns at once
    // when it already is. A ManualClock advances by `ms` unless the flag is raised.
    virtual void SleepUnlessRaised(uint32_t ms, TickFlag& flag) = 0;
};

// The steady clock in milliseconds, truncated to 32 bits. Thread-safe.
class SystemClock final : public Clock {
public:
    uint32_t NowMs() override;
    void SleepMs(uint32_t ms) override;
    void SleepUnlessRaised(uint32_t ms, TickFlag& flag) override;
};

// A clock that moves only when told to. SleepMs advances it by the time asked. Thread-safe.
class ManualClock final : public Clock {
public:
    explicit ManualClock(uint32_t startMs = 0) : now_(startMs) {}
    uint32_t NowMs() override { return now_.load(); }
    void SleepMs(uint32_t ms) override { Advance(ms); }
    void SleepUnlessRaised(uint32_t ms, TickFlag& flag) override;
    void Advance(uint32_t ms) { now_.fetch_add(ms); }
    void Set(uint32_t ms) { now_.store(ms); }

private:
    std::atomic<uint32_t> now_;
};

// later - earlier as a signed 32-bit value: positive when `later` is after `earlier`, also across
// the wrap.
inline int32_t TimeDiff(uint32_t later, uint32_t earlier) {
    return static_cast<int32_t>(later - earlier);
}
// True once `now` has reached `due` (signed comparison, as the game compares its times).
inline bool TimeReached(uint32_t now, uint32_t due) {
    return TimeDiff(now, due) >= 0;
}

// The process clock: a SystemClock until another is installed. InstallClock(nullptr) puts the
// system clock back. The installed clock must outlive its use.
Clock& CurrentClock();
void InstallClock(Clock* clock);
// timeGetTime: CurrentClock().NowMs().
uint32_t TimeGetTime();
// Sleep: CurrentClock().SleepMs(ms).
void SleepMs(uint32_t ms);
// CurrentClock().SleepUnlessRaised(ms, flag).
void SleepUnlessRaised(uint32_t ms, TickFlag& flag);

// A flag raised by a timer thread and taken by the main thread. Raising it several times before
// it is taken counts once.
class TickFlag {
public:
    void Raise() {
        {
            // Under the lock, so that a waiter between its test and its wait is not missed.
            std::lock_guard<std::mutex> lock(mutex_);
            raised_.store(true, std::memory_order_release);
        }
        raisedSignal_.notify_all();
    }
    // True when the flag was raised; clears it.
    bool Take() { return raised_.exchange(false, std::memory_order_acq_rel); }
    bool IsRaised() const { return raised_.load(std::memory_order_acquire); }
    // Waits until the flag is raised, at most `ms` milliseconds of real time. Does not take it.
    void WaitRaised(uint32_t ms);

private:
    std::atomic<bool> raised_{false};
    std::mutex mutex_;
    std::condition_variable raisedSignal_;
};

// Called on the timer's own thread (or, for a ManualTimerService, inside RunDue) with the timer's
// id and the user value given when it was started. It must do little: raise a flag.
using TimerCallback = void (*)(uint32_t timerId, void* user);

// Periodic timers (timeSetEvent with TIME_PERIODIC / timeKillEvent).
class TimerService {
public:
    virtual ~TimerService() = default;
    // Starts a periodic timer; its id (never 0), or 0 when it could not be started.
    virtual uint32_t StartPeriodic(uint32_t periodMs, TimerCallback callback, void* user) = 0;
    // Stops a timer; once Kill returns its callback is not running and will not run again.
    // Unknown ids are ignored.
    virtual void Kill(uint32_t timerId) = 0;
};

// Real timers: one thread per timer, waking on a steady schedule (a late wake-up does not make
// up the missed periods). Killing or destroying the service joins the threads.
class ThreadTimerService final : public TimerService {
public:
    ThreadTimerService();
    ~ThreadTimerService() override;
    uint32_t StartPeriodic(uint32_t periodMs, TimerCallback callback, void* user) override;
    void Kill(uint32_t timerId) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Timers for tests, driven by a ManualClock: RunDue calls each timer's callback once for every
// whole period that has passed on the clock since the timer last ran (on the calling thread).
class ManualTimerService final : public TimerService {
public:
    explicit ManualTimerService(Clock& clock);
    ~ManualTimerService() override;
    uint32_t StartPeriodic(uint32_t periodMs, TimerCallback callback, void* user) override;
    void Kill(uint32_t timerId) override;
    // Runs the callbacks that are due; the number of calls made.
    int RunDue();
    // The number of running timers.
    int Count() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tess::clock
