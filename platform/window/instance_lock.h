// The single-instance lock of a window class: an advisory lock on a file that the system drops
// when the process ends, however it ends.
#pragma once

#include <string>

namespace tess::window {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of `className` in `folder` (empty: $XDG_RUNTIME_DIR, else the temporary
    // folder). False when another holder has it or the file cannot be made.
    bool Acquire(const std::string& className, const std::string& folder);
    void Release();
    bool Held() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

// The lock file's path for a class name on the display named by $DISPLAY (else
// $WAYLAND_DISPLAY): one lock per user, class and display. Characters other than letters,
// digits, '-' and '_' become '_'.
std::string InstanceLockPath(const std::string& className, const std::string& folder);

}  // namespace tess::window
