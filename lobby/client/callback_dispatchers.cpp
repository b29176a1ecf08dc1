/*
 * Passes lobby events on to functions the program may have registered. Each method stands for one
 * event and hands its arguments, in unchanged order, to its own slot through Forward, which
 * answers 0 if the slot is empty. The registered function runs at once, inside the caller's call,
 * and its result goes straight back to the caller. Nothing is stored, copied or checked on the
 * way, so texts and data blocks are only as long-lived as the caller keeps them.
 */
#include "lobby/client/callback_dispatchers.h"

namespace {

// Calls a registered function with the slot's arguments, or answers 0 when the slot is empty.
template <class Function, class... Args>
std::int32_t Forward(Function function, Args... args) {
    // A result of 0 can mean an empty slot or a function that itself answered 0; callers cannot
    // tell the two apart. Arguments are taken by value, but for a text or data block that copies
    // only the pointer. Argument types are deduced from the call, so a wrong count fails to build,
    // while two swapped arguments of the same type do not.
    return function != nullptr ? function(args...) : 0;
}

}  // namespace

// One count per slot, in slot order: index 5 has 15 arguments and index 23 has none. If
// SessionSlotCount grows without a new entry here, the missing count silently becomes 0, which
// looks like a slot without arguments.
const std::uint8_t SessionSlotArgumentCounts[SessionSlotCount] = {
    3, 7, 4, 1, 3, 15, 2, 3, 2, 2, 3, 12, 2, 5, 2, 15, 2, 1, 3, 4, 4, 2, 2, 0, 3, 2};
// Kept by the same rule for the friends slots; index 5, for example, has 14 arguments.
const std::uint8_t FriendsSlotArgumentCounts[FriendsSlotCount] = {2, 3, 3, 3, 3, 14, 2, 1, 3,
                                                                  3, 3, 3, 2, 2, 5,  4, 5};

// --- clLoginCB ---------------------------------------------------------------------------------

std::int32_t clLoginCB::PlayerInfo(LobbyStatus status, const char* text1, const char* text2,
                                   const char* text3, const char* text4, const char* text5,
                                   const char* text0, const char* text6, LobbyErrorCode error) {
    // text0 stands between text5 and text6, not first. The seven texts share one type, so the
    // compiler would not notice a changed order.
    return Forward(playerInfo_, status, text1, text2, text3, text4, text5, text0, text6, error);
}

std::int32_t clLoginCB::JoinWaitModule(LobbyStatus status, const char* host, std::uint32_t port,
                                       LobbyErrorCode error) {
    // Here the error comes last, after host and port, whereas the methods of clPersistentCB and
    // clLobbyCB that have an error put it right after the status.
    return Forward(joinWaitModule_, status, host, port, error);
}

std::int32_t clLoginCB::Login(LobbyStatus status, LobbyErrorCode error) {
    // Separate from the login_ slot of clPersistentCB: each class has its own member, and filling
    // one leaves the other empty.
    return Forward(login_, status, error);
}

std::int32_t clLoginCB::LoginWaitModule(LobbyStatus status, LobbyErrorCode error) {
    return Forward(loginWaitModule_, status, error);
}

std::int32_t clLoginCB::SystemPage(std::uint32_t value, const char* text) {
    return Forward(systemPage_, value, text);
}

std::int32_t clLoginCB::Disconnect() {
    // With no arguments the pack is empty and Forward calls function().
    return Forward(disconnect_);
}

std::int32_t clLoginCB::NewUser(LobbyStatus status, LobbyErrorCode error) {
    return Forward(newUser_, status, error);
}

std::int32_t clLoginCB::ModifyUser(LobbyStatus status, LobbyErrorCode error) {
    return Forward(modifyUser_, status, error);
}

// --- clPersistentCB ----------------------------------------------------------------------------

std::int32_t clPersistentCB::Login(LobbyStatus status, LobbyErrorCode error) {
    return Forward(login_, status, error);
}

std::int32_t clPersistentCB::Logout() {
    return Forward(logout_);
}

std::int32_t clPersistentCB::Read(LobbyStatus status, LobbyErrorCode error,
                                  std::uint32_t requestNumber, const std::uint8_t* data,
                                  std::uint32_t size) {
    // The block is passed as pointer and size without a look at either, so the registered function
    // has to cope with whatever pair the caller gives and copy the bytes it wants to keep.
    return Forward(read_, status, error, requestNumber, data, size);
}

std::int32_t clPersistentCB::Write(LobbyStatus status, LobbyErrorCode error,
                                   std::uint32_t requestNumber) {
    // Has the same first three arguments as Read but no data.
    return Forward(write_, status, error, requestNumber);
}

// --- clLobbyCB ---------------------------------------------------------------------------------

std::int32_t clLobbyCB::ServerLost(std::uint32_t serverId) {
    return Forward(serverLost_, serverId);
}

std::int32_t clLobbyCB::RoomCreate(LobbyStatus status, LobbyErrorCode error, const char* name,
                                   std::uint32_t groupId, std::uint32_t serverId) {
    // The group comes before the server here. Both are plain 32-bit numbers, so a swap would still
    // compile.
    return Forward(roomCreate_, status, error, name, groupId, serverId);
}

std::int32_t clLobbyCB::LobbyJoin(LobbyStatus status, LobbyErrorCode error, const char* text,
                                  std::int32_t value, std::uint32_t serverId) {
    // Differs from RoomJoin only in the slot it uses. In both, a signed value stands where
    // RoomCreate has its unsigned group id.
    return Forward(lobbyJoin_, status, error, text, value, serverId);
}

std::int32_t clLobbyCB::RoomJoin(LobbyStatus status, LobbyErrorCode error, const char* text,
                                 std::int32_t value, std::uint32_t serverId) {
    return Forward(roomJoin_, status, error, text, value, serverId);
}

std::int32_t clLobbyCB::GroupNew(std::uint16_t kind, const char* name, std::uint32_t groupId,
                                 std::uint32_t serverId, std::uint32_t parentGroupId,
                                 std::uint32_t flags, std::uint16_t valueA, const char* gameId,
                                 const char* textB, const char* textC, const char* textD,
                                 const char* textE, const std::uint8_t* data,
                                 std::uint32_t dataLength, std::int32_t valueE, std::int32_t valueF,
                                 std::int32_t valueG, std::int32_t valueH, const char* textF,
                                 const char* textG, std::int32_t valueD) {
    // Passes 21 arguments. valueD does not follow valueA but closes the list after textG, and
    // valueE to valueH stand between the data length and textF. A change of order has to be made
    // in the declaration, here and in the registered function together.
    return Forward(groupNew_, kind, name, groupId, serverId, parentGroupId, flags, valueA, gameId,
                   textB, textC, textD, textE, data, dataLength, valueE, valueF, valueG, valueH,
                   textF, textG, valueD);
}

std::int32_t clLobbyCB::GameGroupNew(std::uint16_t kind, const char* name, std::uint32_t groupId,
                                     std::uint32_t serverId, std::uint32_t parentGroupId,
                                     std::uint32_t flags, std::uint16_t valueA, const char* gameId,
                                     const char* textB, const char* textC, const std::uint8_t* data,
                                     std::uint32_t dataLength, std::int32_t valueE,
                                     std::int32_t valueF, std::int32_t valueD) {
    // The shorter form with 15 arguments: GroupNew's list without textD, textE, valueG, valueH,
    // textF and textG. valueD is still last, directly after valueF.
    return Forward(gameGroupNew_, kind, name, groupId, serverId, parentGroupId, flags, valueA,
                   gameId, textB, textC, data, dataLength, valueE, valueF, valueD);
}

std::int32_t clLobbyCB::GroupInfo(std::uint16_t kind, const char* name, std::uint32_t groupId,
                                  std::uint32_t serverId, std::uint32_t parentGroupId,
                                  std::uint32_t flags, std::uint16_t valueA, const char* gameId,
                                  const char* textB, const char* textC, const char* textD,
                                  const char* textE, const std::uint8_t* data,
                                  std::uint32_t dataLength, std::int32_t valueE,
                                  std::int32_t valueF, std::int32_t valueG, std::int32_t valueH,
                                  const char* textF, const char* textG, std::int32_t valueD) {
    // Takes the same 21 arguments in the same order as GroupNew but has its own slot, so a program
    // that wants both events must fill both.
    return Forward(groupInfo_, kind, name, groupId, serverId, parentGroupId, flags, valueA, gameId,
                   textB, textC, textD, textE, data, dataLength, valueE, valueF, valueG, valueH,
                   textF, textG, valueD);
}

std::int32_t clLobbyCB::GameGroupInfo(std::uint16_t kind, const char* name, std::uint32_t groupId,
                                      std::uint32_t serverId, std::uint32_t parentGroupId,
                                      std::uint32_t flags, std::uint16_t valueA, const char* gameId,
                                      const char* textB, const char* textC,
                                      const std::uint8_t* data, std::uint32_t dataLength,
                                      std::int32_t valueE, std::int32_t valueF,
                                      std::int32_t valueD) {
    // Matches GameGroupNew argument for argument, again with a slot of its own.
    return Forward(gameGroupInfo_, kind, name, groupId, serverId, parentGroupId, flags, valueA,
                   gameId, textB, textC, data, dataLength, valueE, valueF, valueD);
}

std::int32_t clLobbyCB::GroupRemove(std::uint32_t groupId, std::uint32_t serverId) {
    return Forward(groupRemove_, groupId, serverId);
}

std::int32_t clLobbyCB::MemberJoin(const char* name, bool flag, std::uint32_t groupId,
                                   std::uint32_t serverId, const char* textA, const char* textB,
                                   std::uint16_t value, const std::uint8_t* data,
                                   std::uint32_t dataLength, std::int32_t last) {
    // The name comes first, before the ids, and the data block is followed by one more signed
    // value.
    return Forward(memberJoin_, name, flag, groupId, serverId, textA, textB, value, data,
                   dataLength, last);
}

std::int32_t clLobbyCB::MemberLeave(const char* name, std::uint32_t groupId,
                                    std::uint32_t serverId) {
    // Keeps MemberJoin's order of name, group and server, without the flag between them.
    return Forward(memberLeave_, name, groupId, serverId);
}

std::int32_t clLobbyCB::MatchStart(LobbyStatus status, LobbyErrorCode error, std::uint32_t groupId,
                                   std::uint32_t serverId) {
    // Status and error lead, then group and server; GameStart has the same form with another slot.
    return Forward(matchStart_, status, error, groupId, serverId);
}

std::int32_t clLobbyCB::MasterChange(std::uint32_t groupId, std::uint32_t serverId,
                                     const char* name, const char* text1, const char* text2) {
    // The ids come before the name, the other way round from MemberJoin and MemberLeave.
    return Forward(masterChange_, groupId, serverId, name, text1, text2);
}

std::int32_t clLobbyCB::Code61(std::int32_t value, std::uint32_t serverId, const char* text) {
    // The signed value stands before the server id. Code63 has the same arguments but a separate
    // slot.
    return Forward(code61_, value, serverId, text);
}

std::int32_t clLobbyCB::GroupConfig(std::uint32_t groupId, std::uint32_t serverId,
                                    std::int32_t value) {
    // Here the value comes last, after both ids, unlike in Code61.
    return Forward(groupConfig_, groupId, serverId, value);
}

std::int32_t clLobbyCB::MatchStarted(std::uint32_t groupId, std::uint32_t serverId,
                                     std::uint32_t matchNumber) {
    // Carries no status or error, unlike MatchStart, and adds the match number.
    return Forward(matchStarted_, groupId, serverId, matchNumber);
}

std::int32_t clLobbyCB::MatchResults(LobbyStatus status, LobbyErrorCode error,
                                     std::uint32_t groupId) {
    // Gives the group but no server id, so the registered function cannot learn the server from
    // this call.
    return Forward(matchResults_, status, error, groupId);
}

std::int32_t clLobbyCB::PingUpdate(std::uint32_t groupId, std::uint32_t serverId, const char* name,
                                   std::int32_t ping) {
    // The ping is signed and passed on unchanged, so a negative value reaches the registered
    // function too.
    return Forward(pingUpdate_, groupId, serverId, name, ping);
}

std::int32_t clLobbyCB::GameStart(LobbyStatus status, LobbyErrorCode error, std::uint32_t groupId,
                                  std::uint32_t serverId) {
    return Forward(gameStart_, status, error, groupId, serverId);
}

std::int32_t clLobbyCB::GameStarted(std::uint32_t groupId, std::uint32_t serverId,
                                    const std::uint8_t* data, std::uint32_t dataLength,
                                    const char* text1, const char* text2, std::uint16_t value) {
    // The data block comes before the two texts, while in MemberJoin it follows them.
    return Forward(gameStarted_, groupId, serverId, data, dataLength, text1, text2, value);
}

std::int32_t clLobbyCB::Code63(std::int32_t value, std::uint32_t serverId, const char* text) {
    return Forward(code63_, value, serverId, text);
}
