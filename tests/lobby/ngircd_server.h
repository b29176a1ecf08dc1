// A real IRC server (ngircd) for the chat tests: started on a free port of 127.0.0.1 with a
// configuration of its own, ready once it accepts a connection, stopped by its process id.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/sockets/sockets.h"
#include "tests/lobby/loopback_port.h"

namespace lobbytest {

namespace ps = platform::sockets;

// Start writes a configuration into a folder of its own, forks, runs the server in the child and
// probes the port until a connection succeeds. The process id, port and folder stay in members,
// and the destructor uses them to end the process and delete the folder, whether or not Start
// succeeded. Port is worth using once Start has returned true.
class NgircdServer {
public:
    bool Start() {
        if (access("/usr/sbin/ngircd", X_OK) != 0) return false;
        port_ = FreePort();
        // The process id keeps test processes running at once apart, and the extra port number
        // does so for servers within one process.
        folder_ = std::filesystem::temp_directory_path() /
                  ("lobby_ngircd_" + std::to_string(getpid()) + "_" + std::to_string(FreePort()));
        std::filesystem::create_directories(folder_);
        const std::filesystem::path config = folder_ / "ngircd.conf";
        std::ofstream(config) << "[Global]\nName = irc.lobby.test\nInfo = lobby chat test\n"
                                 "Listen = 127.0.0.1\nPorts = "
                              << port_
                              << "\nMotdPhrase = test\n[Limits]\nMaxConnectionsIP = 0\n"
                                 "[Options]\nDNS = no\nIdent = no\nPAM = no\n";
        pid_ = fork();
        if (pid_ == 0) {
            const std::string log = (folder_ / "ngircd.log").string();
            std::freopen(log.c_str(), "w", stdout);
            std::freopen(log.c_str(), "a", stderr);
            execl("/usr/sbin/ngircd", "ngircd", "--nodaemon", "--config", config.c_str(),
                  static_cast<char*>(nullptr));
            // Reached when execl fails: _exit ends the child at once, without running the exit
            // handlers it inherited from the test process.
            _exit(127);
        }
        // Ready once it accepts a connection.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int error = 0;
            std::uint32_t loopback = 0;
            ps::ParseIpv4("127.0.0.1", loopback);
            ps::SocketHandle probe = ps::CreateTcpSocket(error);
            const bool up = ps::ConnectSocket(probe, ps::Endpoint{loopback, port_}, error) ==
                            ps::IoStatus::Done;
            ps::CloseSocket(probe, error);
            if (up) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    ~NgircdServer() {
        // Still -1 when Start returned before the fork; kill with -1 would signal every process
        // the user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            // Reaps the child, so it has ended before its folder is removed.
            waitpid(pid_, &status, 0);
        }
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    std::uint16_t Port() const { return port_; }

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    std::filesystem::path folder_;
};

}  // namespace lobbytest
