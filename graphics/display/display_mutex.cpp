/*
 * Counts how often the owning thread has taken the mutex; guard_ is held just while owner_ and
 * depth_ change, not for the whole ownership.
 */
#include "graphics/display/display_mutex.h"

void OwnedRecursiveMutex::Lock() {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(guard_);
    if (depth_ > 0 && owner_ == self) {
        ++depth_;
        return;
    }
    released_.wait(lock, [this] { return depth_ == 0; });
    owner_ = self;
    depth_ = 1;
}

bool OwnedRecursiveMutex::Unlock() {
    std::unique_lock<std::mutex> lock(guard_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return false;
    if (--depth_ == 0) {
        owner_ = std::thread::id{};
        // Dropping guard_ first lets the woken waiter take it without blocking again.
        lock.unlock();
        released_.notify_one();
    }
    return true;
}

bool OwnedRecursiveMutex::HeldByCurrentThread() const {
    std::lock_guard<std::mutex> lock(guard_);
    return depth_ > 0 && owner_ == std::this_thread::get_id();
}
