// The lobby module's connect and requests: the lobby login over the router, and every group
// request handed to the lobby-server connections, which send it to the group's server.
#include <cstdint>

#include "lobby/client/service_modules.h"
#include "lobby/modules/lobby_server_list.h"

namespace {

// Only the router login uses this constant. Group requests get the same number, 209, from the
// server list's own constant in CLobbySrvConnectionList.
constexpr std::uint8_t RequestLobbyMessageType = 209;

// Sub-types of the requests.
constexpr std::uint16_t SubGroupLeave = 8;
constexpr std::uint16_t SubGroupInfo = 9;
constexpr std::uint16_t SubKick = 10;
constexpr std::uint16_t SubRoomCreate = 12;
constexpr std::uint16_t SubGameStart = 15;
constexpr std::uint16_t SubMatchFinished = 16;
constexpr std::uint16_t SubMatchStart = 17;
constexpr std::uint16_t SubLobbyLogin = 21;
constexpr std::uint16_t SubLobbyJoin = 23;
constexpr std::uint16_t SubRoomJoin = 24;
constexpr std::uint16_t SubMatchResults = 30;
constexpr std::uint16_t SubGameReady = 33;
constexpr std::uint16_t SubGameConnected = 34;
constexpr std::uint16_t SubGameFinished = 35;
constexpr std::uint16_t SubPlayerBan = 36;
constexpr std::uint16_t SubMemberData = 42;

// Arguments are read by position, so a null text becomes an empty string and the arguments after
// it keep their places.
const char* RequestOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// Keeps the bit pattern for AddInt, which takes signed values: 5 stays 5, while 0xFFFFFFFF goes
// out as -1.
std::int32_t Word(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}

// The low 16 bits, as the servers keep these values.
std::int32_t Low16(std::uint32_t value) {
    // Larger values are cut without an error: 0x12345 is sent as 0x2345, and 65536 as 0.
    return static_cast<std::int32_t>(value & 0xFFFF);
}

// Pointer and length are brought into agreement: if either one is missing, AddBinary gets a null
// pointer with length 0. Null data with length 5 therefore becomes an empty block that still holds
// its place in the list.
bool AddData(clDataList& list, const void* data, std::uint32_t length) {
    return list.AddBinary(length > 0 ? data : nullptr, data != nullptr ? length : 0);
}

bool GroupOnly(clDataList& arguments, std::uint32_t groupId) {
    return arguments.AddInt(Word(groupId));
}

}  // namespace

// The first call creates the server list. Later calls keep that list, with its records and waiting
// requests, and only exchange the router and queue; the name and addresses they pass are not used,
// though a null name is still refused.
bool LobbyModule::Connect(CConnection* router, CMsgQueue* queue, const char* playerName,
                          const char* localAddress, const char* localNetmask) {
    if (router == nullptr || playerName == nullptr) return false;
    if (servers_ == nullptr) {
        servers_ = new CLobbySrvConnectionList(router, playerName, localAddress, localNetmask);
        if (servers_ == nullptr) return false;
    }
    // A connect after a lost router connection brings the new one.
    servers_->SetRouter(router);
    router_ = router;
    queue_ = queue;
    // Opens the gate that SendGroupRequest and SetMemberData check. It says that Connect has run,
    // not that a lobby server is connected.
    serversConnected_ = true;
    return true;
}

// Goes straight to the router, so it needs no server list. The body is the sub-type followed by a
// nested argument list: [21, [gameIds, 0 or 1]]. After ForgetRouter it returns false until Connect
// brings a router again.
bool LobbyModule::SendLobbyLogin(const char* gameIds, bool flag) {
    if (router_ == nullptr) return false;
    clDataList arguments;
    clDataList body;
    if (!arguments.AddString(RequestOrEmpty(gameIds)) || !arguments.AddInt(flag ? 1 : 0) ||
        !body.AddInt(SubLobbyLogin) || !body.AddList(arguments)) {
        return false;
    }
    return router_->Send(RequestLobbyMessageType, LobbyRouterModule, body);
}

// Deleting a null pointer does nothing, so this also works before Connect or when called twice.
// The router and queue are only forgotten here, not deleted.
bool LobbyModule::Disconnect() {
    delete servers_;
    servers_ = nullptr;
    delete current_;
    current_ = nullptr;
    router_ = nullptr;
    queue_ = nullptr;
    serversConnected_ = false;
    return true;
}

// Clears both copies of the router pointer, the module's and the list's, since either would
// otherwise outlive the router. The list and serversConnected_ stay as they are, so requests still
// go to lobby servers that are already connected.
void LobbyModule::ForgetRouter() {
    router_ = nullptr;
    if (servers_ != nullptr) servers_->ForgetRouter();
}

// The common way out for requests that name one server. False from the check below leaves no
// message for the game, while true does not prove delivery: SendToLobbyServer also returns it for
// a request it holds back or answers with a queued failure.
bool LobbyModule::SendGroupRequest(std::uint32_t groupId, std::uint32_t serverId,
                                   std::uint16_t subType, const clDataList& arguments) {
    if (servers_ == nullptr || !serversConnected_) return false;
    return servers_->SendToLobbyServer(groupId, serverId, subType, LobbyServerModule, arguments);
}

// The && chain stops at the first argument that cannot be added, so a partly filled list is never
// sent. The other requests are built the same way.
bool LobbyModule::Join(std::uint32_t groupId, std::uint32_t serverId, const char* text,
                       std::uint32_t mask) {
    clDataList arguments;
    return arguments.AddInt(Word(groupId)) && arguments.AddString(RequestOrEmpty(text)) &&
           arguments.AddInt(Word(mask)) &&
           SendGroupRequest(groupId, serverId, SubLobbyJoin, arguments);
}

// The order on the wire differs from the parameters: group, password, mask, flag, version. Any
// non-zero flag is sent as 1.
bool LobbyModule::JoinRoom(std::uint32_t groupId, std::uint32_t serverId, const char* password,
                           std::uint32_t flag, const char* version, std::uint32_t mask) {
    clDataList arguments;
    return arguments.AddInt(Word(groupId)) && arguments.AddString(RequestOrEmpty(password)) &&
           arguments.AddInt(Word(mask)) && arguments.AddInt(flag != 0 ? 1 : 0) &&
           arguments.AddString(RequestOrEmpty(version)) &&
           SendGroupRequest(groupId, serverId, SubRoomJoin, arguments);
}

// Only asks the server. The group stays in the server's record until RemoveGroup is called.
bool LobbyModule::LeaveGroup(std::uint32_t groupId, std::uint32_t serverId) {
    clDataList arguments;
    return GroupOnly(arguments, groupId) &&
           SendGroupRequest(groupId, serverId, SubGroupLeave, arguments);
}

// serverId chooses the connection; the parent group travels as the first argument and is also the
// group named in a failure answer. The three numbers a, b and c lose everything above 16 bits.
bool LobbyModule::CreateRoom(std::uint32_t parentGroupId, std::uint32_t serverId, const char* name,
                             const char* gameId, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                             const void* data, std::uint32_t dataLength, const char* text1,
                             const char* text2, const char* text3) {
    clDataList arguments;
    return arguments.AddInt(Word(parentGroupId)) && arguments.AddString(RequestOrEmpty(name)) &&
           arguments.AddString(RequestOrEmpty(gameId)) && arguments.AddInt(Low16(a)) &&
           arguments.AddInt(Low16(b)) && arguments.AddInt(Low16(c)) &&
           AddData(arguments, data, dataLength) && arguments.AddString(RequestOrEmpty(text1)) &&
           arguments.AddString(RequestOrEmpty(text2)) &&
           arguments.AddString(RequestOrEmpty(text3)) &&
           SendGroupRequest(parentGroupId, serverId, SubRoomCreate, arguments);
}

// StartGame sends the same single argument, so only the sub-type, 17 here and 15 there, tells the
// two requests apart.
bool LobbyModule::StartMatch(std::uint32_t groupId, std::uint32_t serverId) {
    clDataList arguments;
    return GroupOnly(arguments, groupId) &&
           SendGroupRequest(groupId, serverId, SubMatchStart, arguments);
}

bool LobbyModule::FinishMatch(std::uint32_t groupId, std::uint32_t serverId) {
    clDataList arguments;
    return GroupOnly(arguments, groupId) &&
           SendGroupRequest(groupId, serverId, SubMatchFinished, arguments);
}

bool LobbyModule::KickPlayer(std::uint32_t groupId, std::uint32_t serverId, const char* playerName,
                             const char* text) {
    clDataList arguments;
    return arguments.AddInt(Word(groupId)) && arguments.AddString(RequestOrEmpty(playerName)) &&
           arguments.AddString(RequestOrEmpty(text)) &&
           SendGroupRequest(groupId, serverId, SubKick, arguments);
}

// The list carries the value, cut to 16 bits, ahead of the address, the reverse of the parameter
// order.
bool LobbyModule::GameReady(std::uint32_t groupId, std::uint32_t serverId, const void* data,
                            std::uint32_t dataLength, const char* address, std::uint32_t value) {
    clDataList arguments;
    return arguments.AddInt(Word(groupId)) && AddData(arguments, data, dataLength) &&
           arguments.AddInt(Low16(value)) && arguments.AddString(RequestOrEmpty(address)) &&
           SendGroupRequest(groupId, serverId, SubGameReady, arguments);
}

bool LobbyModule::GameFinished(std::uint32_t groupId, std::uint32_t serverId) {
    clDataList arguments;
    return GroupOnly(arguments, groupId) &&
           SendGroupRequest(groupId, serverId, SubGameFinished, arguments);
}

bool LobbyModule::GameConnected(std::uint32_t groupId, std::uint32_t serverId) {
    clDataList arguments;
    return GroupOnly(arguments, groupId) &&
           SendGroupRequest(groupId, serverId, SubGameConnected, arguments);
}

bool LobbyModule::StartGame(std::uint32_t groupId, std::uint32_t serverId) {
    clDataList arguments;
    return GroupOnly(arguments, groupId) &&
           SendGroupRequest(groupId, serverId, SubGameStart, arguments);
}

bool LobbyModule::RequestGroupInfo(std::uint32_t groupId, std::uint32_t serverId,
                                   std::uint32_t mask) {
    clDataList arguments;
    return arguments.AddInt(Word(groupId)) && arguments.AddInt(Word(mask)) &&
           SendGroupRequest(groupId, serverId, SubGroupInfo, arguments);
}

// Same argument list as KickPlayer; only the sub-type differs, 36 instead of 10.
bool LobbyModule::BanPlayer(std::uint32_t groupId, std::uint32_t serverId, const char* playerName,
                            const char* text) {
    clDataList arguments;
    return arguments.AddInt(Word(groupId)) && arguments.AddString(RequestOrEmpty(playerName)) &&
           arguments.AddString(RequestOrEmpty(text)) &&
           SendGroupRequest(groupId, serverId, SubPlayerBan, arguments);
}

// Names no group or server, so it bypasses SendGroupRequest and repeats its check. With no
// connections at all it still returns true, as there is nothing to fail.
bool LobbyModule::SetMemberData(const void* data, std::uint32_t length) {
    if (servers_ == nullptr || !serversConnected_) return false;
    clDataList arguments;
    return AddData(arguments, data, length) &&
           servers_->SendToAllLobbyServers(SubMemberData, LobbyServerModule, arguments);
}

// The caller's list is sent unchanged as the arguments. groupId is not added to it and serves only
// to name the group if the request fails.
bool LobbyModule::SendMatchResults(std::uint32_t groupId, std::uint32_t serverId,
                                   const clDataList& results) {
    return SendGroupRequest(groupId, serverId, SubMatchResults, results);
}
