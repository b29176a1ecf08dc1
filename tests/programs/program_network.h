// A network of its own for a whole-program test that hosts or joins a network game. The game
// listens on a fixed session port, so two such tests running side by side on one machine (or a
// test and a game a person plays there) would otherwise meet: one finds the port taken, or lists
// the other's game. Inside a private network each test sees only its own programs.
#pragma once

#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "tests/programs/program_harness.h"

namespace tess_test {

// What entering the private network gave: nothing while no test asked for it, then empty when
// the process is in its own network, otherwise what failed.
inline std::optional<std::string>& PrivateNetworkOutcome() {
    static std::optional<std::string> outcome;
    return outcome;
}

// Moves the calling process, and so every program and X server it starts later, into a network
// of its own (a network namespace, in a user namespace of its own unless root) with only the
// loopback interface, up. An X server started before stays reachable through its socket file in
// /tmp/.X11-unix; only its abstract socket belongs to the network it was started in. The system
// refuses a new user namespace to a process with more than one thread: call this before anything
// starts a thread. Empty when the process is in its own network (a second call changes nothing),
// otherwise what failed.
inline std::string EnterPrivateNetwork() {
    std::optional<std::string>& outcome = PrivateNetworkOutcome();
    if (outcome) return *outcome;
    outcome = []() -> std::string {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        // Root makes a network of its own and stays in the machine's users: a server the tests
        // start as root (the chat's) changes to an unprivileged user, which a user namespace
        // that maps root alone would not have. Anybody else needs a user namespace for the
        // network and keeps its own ids inside, so that the files the programs write stay its own.
        const bool root = uid == 0;
        if (::unshare(root ? CLONE_NEWNET : CLONE_NEWUSER | CLONE_NEWNET) != 0) {
            return std::string("the system allows no new namespace (") + std::strerror(errno) +
                   "): the machine's own network is used";
        }
        const auto write = [](const char* path, const std::string& text) {
            std::ofstream out(path);
            out << text;
            return static_cast<bool>(out.flush());
        };
        if (!root) {
            write("/proc/self/setgroups", "deny");
            if (!write("/proc/self/uid_map",
                       std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
                !write("/proc/self/gid_map",
                       std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
                return "the user's ids could not be kept in the new namespace";
            }
        }
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) return std::string("no socket: ") + std::strerror(errno);
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
        request.ifr_flags |= IFF_UP;
        up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
        const int error = errno;
        ::close(fd);
        if (!up) return std::string("the loopback interface is down: ") + std::strerror(error);
        return std::string();
    }();
    return *outcome;
}

// Whether the process is in a network of its own (it never tries to enter one).
inline bool InPrivateNetwork() {
    const std::optional<std::string>& outcome = PrivateNetworkOutcome();
    return outcome && outcome->empty();
}

// Enters the private network once, before the program's first test (and so before any thread
// or X server of the test's own). Where the system refuses one, the tests run on the machine's
// network and say so on stderr.
//
// With `moveDisplay`, the X server the program was given (DISPLAY) is replaced by a private one
// started inside: from the private network the given server is reachable only through its socket
// file, and an X server started in another network may take that file over (each network picks
// display numbers of its own).
class PrivateNetwork : public ::testing::Environment {
public:
    explicit PrivateNetwork(bool moveDisplay) : moveDisplay_(moveDisplay) {}
    void SetUp() override {
        const std::string failure = EnterPrivateNetwork();
        if (!failure.empty()) {
            std::fprintf(stderr, "No private network: %s.\n", failure.c_str());
            return;
        }
        if (!moveDisplay_ || !std::getenv("DISPLAY")) return;
        server_ = std::make_unique<XServer>(XServer::Private{});
        if (!server_->Name().empty()) ::setenv("DISPLAY", server_->Name().c_str(), 1);
    }
    void TearDown() override { server_.reset(); }

private:
    bool moveDisplay_;
    std::unique_ptr<XServer> server_;
};

// Gives every test of the program the private network; for a namespace-scope initialiser of the
// test file: `[[maybe_unused]] const bool privateNetwork = UsePrivateNetwork(false);`. Tests that
// start X servers of their own pass false; tests that use the given display pass true.
inline bool UsePrivateNetwork(bool moveDisplay) {
    ::testing::AddGlobalTestEnvironment(new PrivateNetwork(moveDisplay));
    return true;
}

}  // namespace tess_test
