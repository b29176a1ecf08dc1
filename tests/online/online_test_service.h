// The online test service: the lobby tests' service (router, wait module, a lobby server with a
// product lobby and two lobbies inside it), an IRC server for the chat and a loopback HTTP server
// for the service settings, all on ports of 127.0.0.1. The two-program tests and the
// tess_online_service program start it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/lobby/fake_service.h"
#include "tests/lobby/ngircd_server.h"
#include "tests/online/loopback_http_server.h"

namespace tess_test {

// The lobbies of the test service: the product lobby and the two lobbies listed inside it.
inline constexpr uint32_t OnlineServerId = 5;
inline constexpr uint32_t ProductLobbyId = 2;
inline constexpr uint32_t ArenaLobbyId = 20;
inline constexpr uint32_t TavernLobbyId = 21;
// The secure mode's product lobby and its lobby; the persistent data that keeps the online heroes
// goes through a proxy of the service.
inline constexpr uint32_t SecureLobbyId = 30;
inline constexpr uint32_t KeepLobbyId = 31;
inline constexpr uint16_t PersistentProxyId = 3;

struct OnlineTestService {
    lobbytest::NgircdServer chat;
    lobbytest::FakeOnlineService service;
    std::unique_ptr<onlinetest::LoopbackHttpServer> http;

    // Accounts as (name, password); the settings served on `httpPort` (0: one the system
    // chooses). False when a server could not be started.
    bool Start(const std::vector<std::pair<std::string, std::string>>& accounts,
               uint16_t httpPort = 0) {
        if (!chat.Start()) return false;
        for (const auto& [name, password] : accounts) {
            service.AddAccount(name,
                               {password, {"t0", "t1", "t2", "t3", "t4", "t5", name + "_chat"}});
        }
        service.AddLobbyServer(OnlineServerId);
        service.AddLobbyGroup({ProductLobbyId, OnlineServerId, "Main Lobby", true});
        service.AddLobbyGroup(
            {ArenaLobbyId, OnlineServerId, "Arena", false, "VTQ2", ProductLobbyId, 50});
        service.AddLobbyGroup(
            {TavernLobbyId, OnlineServerId, "Tavern", false, "VTQ2", ProductLobbyId, 50});
        service.AddLobbyGroup({SecureLobbyId, OnlineServerId, "Secure Lobby", true, "VTQ2_SECURE"});
        service.AddLobbyGroup(
            {KeepLobbyId, OnlineServerId, "Keep", false, "VTQ2_SECURE", SecureLobbyId, 50});
        service.AddProxy(PersistentProxyId);
        if (!service.Start()) return false;
        http = std::make_unique<onlinetest::LoopbackHttpServer>(
            onlinetest::ServerMode::AnswerAndClose,
            "[Servers]\nRouterIP0=127.0.0.1\nRouterPort0=" + std::to_string(service.RouterPort()) +
                "\nIRCIP0=127.0.0.1\nIRCPort0=" + std::to_string(chat.Port()) + "\n",
            true, httpPort);
        return true;
    }
    std::string GameIni() const {
        return "[HelpScreens]\nMainMenu=0\n[Ravelnet]\nVersion=1.0\nOrvIniFile=http://127.0.0.1:" +
               std::to_string(http->Port()) +
               "/svc/%s/%s.ini\nOrvIniLocal=orvsvc.ini\nOptionsKey=Sample0ptionsKey18\n";
    }
};

}  // namespace tess_test
