// The test service as a program, for trying the online screens by hand: the lobby tests' router,
// wait module and lobby server (a product lobby with the lobbies "Arena" and "Tavern"), an IRC
// server for the chat, and the service settings served over HTTP on 127.0.0.1 at the port the
// sample's Game.ini names (8080). Runs until interrupted.
//
//   tess_online_service [--accounts FILE] [--http-port N]
//
// FILE holds one account a line, "name password" ('#' starts a comment); without it the accounts
// are Ann (password "right") and Bryn (password "other").
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/online/online_test_service.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) {
    stopRequested = 1;
}

bool ReadAccounts(const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name, password;
        if (words >> name >> password) out.emplace_back(name, password);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> accounts;
    long httpPort = 8080;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--accounts" && i + 1 < argc) {
            if (!ReadAccounts(argv[++i], accounts)) {
                std::fprintf(stderr, "cannot read the accounts file %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--http-port" && i + 1 < argc) {
            httpPort = std::strtol(argv[++i], nullptr, 10);
            if (httpPort <= 0 || httpPort > 65535) {
                std::fprintf(stderr, "the HTTP port must lie in 1 to 65535\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: %s [--accounts FILE] [--http-port N]\n", argv[0]);
            return 2;
        }
    }
    if (accounts.empty()) accounts = {{"Ann", "right"}, {"Bryn", "other"}};

    tess_test::OnlineTestService online;
    if (!online.Start(accounts, static_cast<uint16_t>(httpPort))) {
        std::fprintf(stderr, "the service could not start (is ngircd installed?)\n");
        return 1;
    }
    if (online.http->Port() != httpPort) {
        std::fprintf(stderr, "port %ld on 127.0.0.1 is taken\n", httpPort);
        return 1;
    }
    std::printf(
        "Online test service: settings on http://127.0.0.1:%u/, router on port %u, chat on "
        "port %u.\n",
        static_cast<unsigned>(online.http->Port()),
        static_cast<unsigned>(online.service.RouterPort()),
        static_cast<unsigned>(online.chat.Port()));
    for (const auto& [name, password] : accounts)
        std::printf("  account %s, password %s\n", name.c_str(), password.c_str());
    std::printf("Interrupt (Ctrl-C) to stop.\n");
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}
