// A recursive mutex that knows its owner.
//
// The display's mutexes behave like the system's unnamed mutexes the game was written against:
// the thread that holds one may take it again (and must release it as often), and a release by a
// thread that does not hold it fails and changes nothing. std::recursive_mutex makes that last
// case undefined, so this one tracks its owner.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class OwnedRecursiveMutex {
public:
    // Waits without limit.
    void Lock();
    // False (and nothing changes) when the calling thread does not hold the mutex.
    bool Unlock();
    bool HeldByCurrentThread() const;

private:
    mutable std::mutex guard_;
    std::condition_variable released_;
    std::thread::id owner_{};
    uint32_t depth_ = 0;
};
