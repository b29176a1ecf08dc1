#pragma once
// The road from an accepted LOGIN to the product lobby: the router list of the service settings
// and the numbered connection steps that the login callbacks run as each answer arrives.

#include <cstdint>
#include <string>

namespace online {

// The game ids handed to the lobby servers.
inline constexpr const char* LobbyGameIdList = "VTQ2,VTQ2_SECURE";
inline constexpr uint32_t ProductLobbyFieldMask = 448;

// The router in use.
struct RouterChoice {
    std::string host;  // at most 127 characters
    uint32_t port = 0;
    uint32_t index = 0;
};
const RouterChoice& GetRouterChoice();

// Tries the routers "RouterIP<n>"/"RouterPort<n>" of section "Servers" from `firstIndex` upward
// until one connects; false when the list ends (at the first missing "RouterIP<n>") first.
bool ConnectToRouterList(uint32_t firstIndex);

// One step, 0 to 5, of the login after the router accepted it; other numbers do nothing. A step
// whose request cannot be sent stops the service at the next poll and shows its message.
void RunConnectStep(int step);

// The library requests the steps make. The real library's by default; null puts them back.
struct ConnectRequests {
    bool (*loginConnect)(const char* host, uint16_t port);
    bool (*loginJoinWaitModule)();
    bool (*loginLoginWaitModule)(const char* name);
    bool (*lobbyConnect)(const char* gameIds, bool flag);
    bool (*loginRequestPlayerInfo)(const char* name);
    void (*chatSetNickname)(const char* name);
    bool (*chatConnect)(const char* host, uint16_t port);
    bool (*lobbyJoin)(uint32_t groupId, uint32_t serverId, const char* password, uint32_t mask);
    bool (*loginSendLogin)(const char* name, const char* password, const char* version, bool flag);
};
const ConnectRequests& GetConnectRequests();
void SetConnectRequests(const ConnectRequests* requests);

}  // namespace online
