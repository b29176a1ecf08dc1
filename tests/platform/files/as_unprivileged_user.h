// Runs a check as an unprivileged user. Root may write any file whatever its mode, so a test of
// what happens to a read-only file must run as someone else: under root a child process gives
// `folder` (and everything in it) to user 65534 and drops to that user first; under any other
// user the check runs in the test's own process.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace tess_test {

inline constexpr uid_t UnprivilegedId = 65534;

// The check answers "" when all went well, else what went wrong; so does this function.
inline std::string RunAsUnprivilegedUser(const std::filesystem::path& folder,
                                         const std::function<std::string()>& check) {
    if (::geteuid() != 0) return check();
    if (::chown(folder.c_str(), UnprivilegedId, UnprivilegedId) != 0) return "chown failed";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (::lchown(entry.path().c_str(), UnprivilegedId, UnprivilegedId) != 0) {
            return "chown failed";
        }
    }
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        ::close(fds[0]);
        std::string result;
        if (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedId) != 0 ||
            ::setuid(UnprivilegedId) != 0) {
            result = "could not drop to the unprivileged user";
        } else {
            result = check();
        }
        const ssize_t written = ::write(fds[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the child failed)";
    return result;
}

}  // namespace tess_test
