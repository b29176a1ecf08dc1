// The online test service: the lobby tests' service (router, wait module, a lobby server with a
// product lobby and two lobbies inside it), an IRC server for the chat and a loopback HTTP server
// for the service settings, all on ports of 127.0.0.1. The two-program tests and the
// tess_online_service program start it.
#pragma once

#include <cctype>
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

// The player information the service keeps for a test account, in the order the game reads it
// back: the name, a value, the real name, the e-mail address, the country code, the age and the
// chat user name. The details are the kind a person types when creating an account.
inline std::vector<std::string> TestAccountInfo(const std::string& name) {
    struct Person {
        const char* surname;
        const char* country;
        const char* age;
    };
    static const Person people[] = {{"Marlow", "GB", "34"}, {"Kessler", "DE", "27"},
                                    {"Duval", "FR", "41"},  {"Lindqvist", "SE", "23"},
                                    {"Novak", "PL", "38"},  {"Hartley", "US", "30"}};
    size_t pick = 0;
    for (const char c : name) pick = pick * 31 + static_cast<unsigned char>(c);
    const Person& p = people[pick % (sizeof people / sizeof people[0])];
    std::string mail;
    for (const char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            mail += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    mail += std::string(".") + p.surname + "@example.org";
    for (char& c : mail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return {name, "0", name + " " + p.surname, mail, p.country, p.age, name + "_chat"};
}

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
            service.AddAccount(name, {password, TestAccountInfo(name)});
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
