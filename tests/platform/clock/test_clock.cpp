#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock/clock.h"

namespace tess::clock {
namespace {

TEST(PlatformClock, ManualClockAdvancesAndWraps) {
    ManualClock clock(0xFFFFFFF0u);
    clock.Advance(0x20);
    EXPECT_EQ(clock.NowMs(), 0x10u);
    // Across the wrap the later time still compares as later.
    EXPECT_EQ(TimeDiff(clock.NowMs(), 0xFFFFFFF0u), 0x20);
    EXPECT_TRUE(TimeReached(clock.NowMs(), 0xFFFFFFFFu));
    EXPECT_FALSE(TimeReached(0xFFFFFFFFu, clock.NowMs()));
    clock.SleepMs(5);  // a manual sleep lets the time pass at once
    EXPECT_EQ(clock.NowMs(), 0x15u);
}

TEST(PlatformClock, SystemClockIsTheSteadyClockTruncated) {
    SystemClock clock;
    const auto steady = static_cast<uint32_t>(
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count()));
    const uint32_t now = clock.NowMs();
    EXPECT_LE(TimeDiff(now, steady), 50);
    EXPECT_GE(TimeDiff(now, steady), 0);
    clock.SleepMs(20);
    EXPECT_GE(TimeDiff(clock.NowMs(), now), 20);
}

TEST(PlatformClock, InstalledClockServesTimeGetTimeAndSleep) {
    ManualClock manual(1000);
    InstallClock(&manual);
    EXPECT_EQ(TimeGetTime(), 1000u);
    SleepMs(250);
    EXPECT_EQ(TimeGetTime(), 1250u);
    InstallClock(nullptr);
    EXPECT_EQ(&CurrentClock() == &manual, false);
}

TEST(PlatformClock, TickFlagRaisedTwiceGivesOneTick) {
    TickFlag flag;
    EXPECT_FALSE(flag.Take());
    flag.Raise();
    flag.Raise();
    EXPECT_TRUE(flag.IsRaised());
    EXPECT_TRUE(flag.Take());
    EXPECT_FALSE(flag.Take());
}

TEST(PlatformClock, SleepUnlessRaisedEndsWhenTheFlagIsRaised) {
    // A manual clock lets the time pass unless the flag is already up.
    ManualClock manual(100);
    TickFlag flag;
    manual.SleepUnlessRaised(5, flag);
    EXPECT_EQ(manual.NowMs(), 105u);
    flag.Raise();
    manual.SleepUnlessRaised(5, flag);
    EXPECT_EQ(manual.NowMs(), 105u);
    EXPECT_TRUE(flag.IsRaised()) << "waiting does not take the flag";

    // The real clock: a raise from another thread ends a long wait long before its end, and
    // a flag already raised does not wait at all.
    SystemClock real;
    TickFlag tick;
    const auto start = std::chrono::steady_clock::now();
    std::thread raiser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        tick.Raise();
    });
    real.SleepUnlessRaised(60000, tick);
    raiser.join();
    EXPECT_TRUE(tick.IsRaised());
    real.SleepUnlessRaised(60000, tick);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

struct Counter {
    std::atomic<int> calls{0};
    TickFlag flag;
};

void CountAndRaise(uint32_t, void* user) {
    auto* c = static_cast<Counter*>(user);
    c->calls.fetch_add(1);
    c->flag.Raise();
}

TEST(PlatformClock, ManualTimerRunsOncePerWholePeriodAndCoalescesIntoOneTick) {
    ManualClock clock(500);
    ManualTimerService timers(clock);
    Counter counter;
    const uint32_t id = timers.StartPeriodic(25, CountAndRaise, &counter);
    ASSERT_NE(id, 0u);
    clock.Advance(24);
    EXPECT_EQ(timers.RunDue(), 0);
    clock.Advance(36);  // 60 ms: two whole periods
    EXPECT_EQ(timers.RunDue(), 2);
    EXPECT_EQ(counter.calls.load(), 2);
    // Two periods passed before the loop looked: one tick.
    EXPECT_TRUE(counter.flag.Take());
    EXPECT_FALSE(counter.flag.Take());
    clock.Advance(15);  // 75 ms: the third period
    EXPECT_EQ(timers.RunDue(), 1);
    timers.Kill(id);
    clock.Advance(100);
    EXPECT_EQ(timers.RunDue(), 0);
    EXPECT_EQ(timers.Count(), 0);
    EXPECT_EQ(timers.StartPeriodic(0, CountAndRaise, &counter), 0u);
}

TEST(PlatformClock, ThreadTimerRaisesTheFlagPeriodicallyAndStopsWhenKilled) {
    ThreadTimerService timers;
    Counter counter;
    const uint32_t id = timers.StartPeriodic(5, CountAndRaise, &counter);
    ASSERT_NE(id, 0u);
    // The timer's thread runs when the machine lets it: wait for three periods, not a fixed time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counter.calls.load() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(counter.calls.load(), 3);
    EXPECT_TRUE(counter.flag.Take());
    timers.Kill(id);
    const int after = counter.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(counter.calls.load(), after);
    timers.Kill(id);  // unknown now: ignored
}

struct SelfKill {
    ThreadTimerService* timers = nullptr;
    std::atomic<int> calls{0};
};

void KillOwnTimer(uint32_t id, void* user) {
    auto* s = static_cast<SelfKill*>(user);
    s->calls.fetch_add(1);
    s->timers->Kill(id);
}

TEST(PlatformClock, ThreadTimerCallbackMayKillItsOwnTimer) {
    ThreadTimerService timers;
    SelfKill state;
    state.timers = &timers;
    ASSERT_NE(timers.StartPeriodic(2, KillOwnTimer, &state), 0u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (state.calls.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Twenty more periods: a timer that survived its own kill would have fired again.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(state.calls.load(), 1);
}

}  // namespace
}  // namespace tess::clock
