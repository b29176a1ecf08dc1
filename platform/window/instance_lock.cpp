#include "platform/window/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace tess::window {
namespace {

// Characters other than letters, digits, '-' and '_' become '_'.
std::string PlainName(const std::string& text) {
    std::string name;
    for (char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += plain ? c : '_';
    }
    return name;
}

}  // namespace

std::string InstanceLockPath(const std::string& className, const std::string& folder) {
    std::string dir = folder;
    if (dir.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime != nullptr && runtime[0] != '\0') {
            dir = runtime;
        } else {
            const char* tmp = std::getenv("TMPDIR");
            dir = (tmp != nullptr && tmp[0] != '\0') ? tmp : "/tmp";
        }
    }
    std::string name = PlainName(className);
    if (name.empty()) name = "window";
    // The user id keeps two users of one machine apart in a shared temporary folder.
    name += "-" + std::to_string(static_cast<unsigned long>(getuid()));
    // One copy per display, as one window of the class per desktop: two copies on two displays
    // of one machine (two players at one computer, or two test servers) both run.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* display = (x11 != nullptr && x11[0] != '\0') ? x11 : wayland;
    if (display != nullptr && display[0] != '\0') name += "-" + PlainName(display);
    return dir + "/" + name + ".lock";
}

bool InstanceLock::Acquire(const std::string& className, const std::string& folder) {
    Release();
    const std::string path = InstanceLockPath(className, folder);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

void InstanceLock::Release() {
    if (fd_ >= 0) {
        // The file stays: removing it could let a third process lock a new file while a second
        // still waits on the old one.
        flock(fd_, LOCK_UN);
        close(fd_);
        fd_ = -1;
    }
}

}  // namespace tess::window
