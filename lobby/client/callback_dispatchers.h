// Callback dispatchers: the only road from the lobby library back into the game.
//
// Each module owns one dispatcher. Its virtual operations are the module's callback slots; a slot
// calls the function that the game registered for it with the same arguments in the same order
// and hands back that function's result, or answers 0 at once when no function is registered.
// Every registered function takes exactly its slot's arguments and returns a 32-bit value, which
// the modules ignore. Texts and data handed to a callback are valid only during the call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lobby/elements/allocator.h"

// The base through which every dispatcher is allocated and deleted.
class clExtalloc_Override_Baseclass : public virtual ExtAlloc::OverrideAllocOperators {
public:
    // Deleting a dispatcher through a pointer to this base is defined only because the destructor
    // is virtual: the whole derived object is destroyed, and operator delete is looked up in the
    // scope of its real class, so memory goes back by the same route it came from.
    virtual ~clExtalloc_Override_Baseclass() = default;
};

// Argument kinds shared by the slots. The status is the answer's message type (38 success, 39
// failure); the error code means something only with 39.
using LobbyStatus = std::uint8_t;
using LobbyErrorCode = std::int32_t;

// ---------------------------------------------------------------------------------------------
// Login module (8 slots)

using LoginPlayerInfoFunction = std::int32_t (*)(LobbyStatus status, const char* text1,
                                                 const char* text2, const char* text3,
                                                 const char* text4, const char* text5,
                                                 const char* text0, const char* text6,
                                                 LobbyErrorCode error);
using LoginJoinWaitModuleFunction = std::int32_t (*)(LobbyStatus status, const char* host,
                                                     std::uint32_t port, LobbyErrorCode error);
using LoginStatusFunction = std::int32_t (*)(LobbyStatus status, LobbyErrorCode error);
using LoginSystemPageFunction = std::int32_t (*)(std::uint32_t value, const char* text);
using LoginDisconnectFunction = std::int32_t (*)();

// The interface side of the login dispatcher. It holds no function pointers, so code that fires a
// slot needs no knowledge of where registrations are stored. The numbers 0 to 7 follow the
// declaration order, which also fixes the virtual table layout; after inserting or moving an
// operation, rebuild everything that calls through this class.
class clLoginCallbacks {
public:
    // This interface does not derive from the allocator base. The virtual destructor is what lets
    // a delete through clLoginCallbacks* reach the operator delete that clLoginCB inherits, and
    // not the global one.
    virtual ~clLoginCallbacks() = default;
    // 0: PLAYERINFO answer. The texts come in the order 1 to 5, then 0, then 6.
    virtual std::int32_t PlayerInfo(LobbyStatus status, const char* text1, const char* text2,
                                    const char* text3, const char* text4, const char* text5,
                                    const char* text0, const char* text6, LobbyErrorCode error) = 0;
    // 1: JOINWAITMODULE answer.
    virtual std::int32_t JoinWaitModule(LobbyStatus status, const char* host, std::uint32_t port,
                                        LobbyErrorCode error) = 0;
    // 2: LOGIN answer.
    virtual std::int32_t Login(LobbyStatus status, LobbyErrorCode error) = 0;
    // 3: LOGINWAITMODULE answer.
    virtual std::int32_t LoginWaitModule(LobbyStatus status, LobbyErrorCode error) = 0;
    // 4: SYSTEMPAGE notice.
    virtual std::int32_t SystemPage(std::uint32_t value, const char* text) = 0;
    // 5: the router connection was lost.
    virtual std::int32_t Disconnect() = 0;
    // 6: NEWUSERREQUEST answer.
    virtual std::int32_t NewUser(LobbyStatus status, LobbyErrorCode error) = 0;
    // 7: MODIFYUSER answer.
    virtual std::int32_t ModifyUser(LobbyStatus status, LobbyErrorCode error) = 0;
};

// Joins the interface to the stored registrations: the Set functions fill the pointers and the
// overrides read them. The allocator base is inherited virtually, so the object holds one copy of
// it. Going from a clExtalloc_Override_Baseclass pointer back to this class therefore needs
// dynamic_cast, since static_cast down from a virtual base does not compile.
class clLoginCB : public clLoginCallbacks, public virtual clExtalloc_Override_Baseclass {
public:
    // Seven neighbouring arguments are plain character pointers, so the compiler cannot notice two
    // of them being swapped. Counting from 1, text1 to text5 are arguments 2 to 6, text0 is
    // argument 7, text6 is argument 8 and the error code is argument 9. Keep this order identical
    // in the interface, the override, the function type and the caller.
    std::int32_t PlayerInfo(LobbyStatus status, const char* text1, const char* text2,
                            const char* text3, const char* text4, const char* text5,
                            const char* text0, const char* text6, LobbyErrorCode error) override;
    // The error code comes last here, after host and port, as it does in PlayerInfo. The
    // persistent-data and lobby slots put it directly behind the status, so an argument list
    // cannot be carried over from them unchanged.
    std::int32_t JoinWaitModule(LobbyStatus status, const char* host, std::uint32_t port,
                                LobbyErrorCode error) override;
    // With status 38 the error argument carries no meaning, so a registered function must test the
    // status first and read the error only when the status is 39.
    std::int32_t Login(LobbyStatus status, LobbyErrorCode error) override;
    // Has the same argument list as Login but its own pointer, so the game can follow the two
    // login steps separately. Filling one slot leaves the other empty.
    std::int32_t LoginWaitModule(LobbyStatus status, LobbyErrorCode error) override;
    // A notice has no outcome to report, so there is no status or error argument, and a registered
    // function has nothing to test before using the value and the text.
    std::int32_t SystemPage(std::uint32_t value, const char* text) override;
    // Passes no arguments, so the registered function learns only that the connection is gone. Any
    // detail it needs must come from state that the game keeps itself.
    std::int32_t Disconnect() override;
    std::int32_t NewUser(LobbyStatus status, LobbyErrorCode error) override;
    std::int32_t ModifyUser(LobbyStatus status, LobbyErrorCode error) override;

    // Replaces whatever was registered before, so the last call wins, and passing null empties the
    // slot again. The pointer is written without a lock, so registration must not run at the same
    // time as a dispatch on another thread. The same holds for the other Set functions in these
    // classes.
    void SetPlayerInfo(LoginPlayerInfoFunction function) { playerInfo_ = function; }
    // The registered function is a bare pointer with no room for a context argument. A lambda fits
    // only if it captures nothing, and a member function only if it is static.
    void SetJoinWaitModule(LoginJoinWaitModuleFunction function) { joinWaitModule_ = function; }
    // LoginStatusFunction is also the type of the LoginWaitModule, NewUser and ModifyUser slots.
    // The compiler accepts a function meant for one of them in another, so the choice of setter is
    // the only thing that ties a function to its answer.
    void SetLogin(LoginStatusFunction function) { login_ = function; }
    void SetLoginWaitModule(LoginStatusFunction function) { loginWaitModule_ = function; }
    void SetSystemPage(LoginSystemPageFunction function) { systemPage_ = function; }
    void SetDisconnect(LoginDisconnectFunction function) { disconnect_ = function; }
    // One function may be registered here and for ModifyUser, but it could not tell the two
    // answers apart: it receives a status and an error code and nothing that names the slot.
    void SetNewUser(LoginStatusFunction function) { newUser_ = function; }
    void SetModifyUser(LoginStatusFunction function) { modifyUser_ = function; }

private:
    // The null initialisers give a new dispatcher eight empty slots. They are needed because an
    // empty slot is recognised by its null pointer; an uninitialised pointer would be called as if
    // it were a registration.
    LoginPlayerInfoFunction playerInfo_ = nullptr;
    LoginJoinWaitModuleFunction joinWaitModule_ = nullptr;
    LoginStatusFunction login_ = nullptr;
    LoginStatusFunction loginWaitModule_ = nullptr;
    LoginSystemPageFunction systemPage_ = nullptr;
    LoginDisconnectFunction disconnect_ = nullptr;
    LoginStatusFunction newUser_ = nullptr;
    LoginStatusFunction modifyUser_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Persistent-data module (4 slots)

using PersistentStatusFunction = std::int32_t (*)(LobbyStatus status, LobbyErrorCode error);
using PersistentLogoutFunction = std::int32_t (*)();
using PersistentReadFunction = std::int32_t (*)(LobbyStatus status, LobbyErrorCode error,
                                                std::uint32_t requestNumber,
                                                const std::uint8_t* data, std::uint32_t size);
using PersistentWriteFunction = std::int32_t (*)(LobbyStatus status, LobbyErrorCode error,
                                                 std::uint32_t requestNumber);

// The interface side of the persistent-data dispatcher, with slots 0 to 3 in declaration order. It
// stores nothing itself and is deleted and extended under the same rules as clLoginCallbacks.
class clPersistentCallbacks {
public:
    virtual ~clPersistentCallbacks() = default;
    // 0: the login to the service's wait module was answered, or no proxy carries the service.
    virtual std::int32_t Login(LobbyStatus status, LobbyErrorCode error) = 0;
    // 1: the module logged out.
    virtual std::int32_t Logout() = 0;
    // 2: a record was read.
    virtual std::int32_t Read(LobbyStatus status, LobbyErrorCode error, std::uint32_t requestNumber,
                              const std::uint8_t* data, std::uint32_t size) = 0;
    // 3: a record was written.
    virtual std::int32_t Write(LobbyStatus status, LobbyErrorCode error,
                               std::uint32_t requestNumber) = 0;
};

// Stores one function for each of the four slots. Being a class separate from clLoginCB, it has
// its own Login pointer: registering a login function in one dispatcher has no effect on the
// other.
class clPersistentCB : public clPersistentCallbacks, public virtual clExtalloc_Override_Baseclass {
public:
    // This slot also reports that no proxy carries the service, so a call here does not prove that
    // a wait module was ever reached. The status has to be tested before the game goes on to reads
    // or writes.
    std::int32_t Login(LobbyStatus status, LobbyErrorCode error) override;
    // Carries no status or error code, so a registered function cannot learn from the call whether
    // the logout was asked for or what led to it.
    std::int32_t Logout() override;
    // Data and size belong together: the bytes are raw, with no promise of a terminating zero, so
    // a registered function must go by size. To keep a record it has to copy that many bytes
    // before it returns.
    std::int32_t Read(LobbyStatus status, LobbyErrorCode error, std::uint32_t requestNumber,
                      const std::uint8_t* data, std::uint32_t size) override;
    // Has the first three arguments of Read and leaves out the data and size. The request number
    // is the third argument in both, so answers to several requests can be told apart in the same
    // way for reads and writes.
    std::int32_t Write(LobbyStatus status, LobbyErrorCode error,
                       std::uint32_t requestNumber) override;

    // PersistentStatusFunction and LoginStatusFunction are two names for one pointer type, since
    // aliases create no new type. A login module callback passed here by mistake would compile.
    void SetLogin(PersistentStatusFunction function) { login_ = function; }
    void SetLogout(PersistentLogoutFunction function) { logout_ = function; }
    // Read and write functions have different argument lists, so mixing up this setter and
    // SetWrite is caught at compile time, unlike a mix-up between two status callbacks.
    void SetRead(PersistentReadFunction function) { read_ = function; }
    void SetWrite(PersistentWriteFunction function) { write_ = function; }

private:
    // The four pointers start out null, so a slot that fires before the game has registered
    // anything answers 0 and does not jump through an undefined address.
    PersistentStatusFunction login_ = nullptr;
    PersistentLogoutFunction logout_ = nullptr;
    PersistentReadFunction read_ = nullptr;
    PersistentWriteFunction write_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Lobby module (39 slots). Groups are named by group id and the id of the lobby server holding
// them. Data is handed over with its length (null and 0 when there is none).

// Room and lobby records: kind, name, group id, server id, parent group id, flags, value A,
// game id, text B, text C, text D, text E, data, data length, value E, value F, value G, value H,
// text F, text G, value D.
using LobbyRoomRecordFunction = std::int32_t (*)(
    std::uint16_t kind, const char* name, std::uint32_t groupId, std::uint32_t serverId,
    std::uint32_t parentGroupId, std::uint32_t flags, std::uint16_t valueA, const char* gameId,
    const char* textB, const char* textC, const char* textD, const char* textE,
    const std::uint8_t* data, std::uint32_t dataLength, std::int32_t valueE, std::int32_t valueF,
    std::int32_t valueG, std::int32_t valueH, const char* textF, const char* textG,
    std::int32_t valueD);
// Game records: kind, name, group id, server id, parent group id, flags, value A, game id, text B,
// text C, data, data length, value E, value F, value D.
using LobbyGameRecordFunction = std::int32_t (*)(
    std::uint16_t kind, const char* name, std::uint32_t groupId, std::uint32_t serverId,
    std::uint32_t parentGroupId, std::uint32_t flags, std::uint16_t valueA, const char* gameId,
    const char* textB, const char* textC, const std::uint8_t* data, std::uint32_t dataLength,
    std::int32_t valueE, std::int32_t valueF, std::int32_t valueD);
// (server id)
using LobbyServerFunction = std::int32_t (*)(std::uint32_t serverId);
// (status, error, name, group id, server id)
using LobbyRoomCreateFunction = std::int32_t (*)(LobbyStatus status, LobbyErrorCode error,
                                                 const char* name, std::uint32_t groupId,
                                                 std::uint32_t serverId);
// (status, error, text, value, server id)
using LobbyJoinFunction = std::int32_t (*)(LobbyStatus status, LobbyErrorCode error,
                                           const char* text, std::int32_t value,
                                           std::uint32_t serverId);
// (group id, server id)
using LobbyGroupFunction = std::int32_t (*)(std::uint32_t groupId, std::uint32_t serverId);
// (name, flag, group id, server id, text a, text b, value, data, data length, from info)
using LobbyMemberJoinFunction = std::int32_t (*)(const char* name, bool flag, std::uint32_t groupId,
                                                 std::uint32_t serverId, const char* textA,
                                                 const char* textB, std::uint16_t value,
                                                 const std::uint8_t* data, std::uint32_t dataLength,
                                                 std::int32_t last);
// (name, group id, server id)
using LobbyMemberLeaveFunction = std::int32_t (*)(const char* name, std::uint32_t groupId,
                                                  std::uint32_t serverId);
// (status, error, group id, server id)
using LobbyGroupReplyFunction = std::int32_t (*)(LobbyStatus status, LobbyErrorCode error,
                                                 std::uint32_t groupId, std::uint32_t serverId);
// (group id, server id, name, text 1, text 2)
using LobbyMasterChangeFunction = std::int32_t (*)(std::uint32_t groupId, std::uint32_t serverId,
                                                   const char* name, const char* text1,
                                                   const char* text2);
// (value, server id, text): the notices 61 and 63
using LobbyCodeNoticeFunction = std::int32_t (*)(std::int32_t value, std::uint32_t serverId,
                                                 const char* text);
// (group id, server id, value)
using LobbyGroupValueFunction = std::int32_t (*)(std::uint32_t groupId, std::uint32_t serverId,
                                                 std::int32_t value);
// (group id, server id, match number)
using LobbyMatchStartedFunction = std::int32_t (*)(std::uint32_t groupId, std::uint32_t serverId,
                                                   std::uint32_t matchNumber);
// (status, error, group id)
using LobbyMatchResultsFunction = std::int32_t (*)(LobbyStatus status, LobbyErrorCode error,
                                                   std::uint32_t groupId);
// (group id, server id, name, ping)
using LobbyPingUpdateFunction = std::int32_t (*)(std::uint32_t groupId, std::uint32_t serverId,
                                                 const char* name, std::int32_t ping);
// (group id, server id, data, data length, text 1, text 2, value)
using LobbyGameStartedFunction = std::int32_t (*)(std::uint32_t groupId, std::uint32_t serverId,
                                                  const std::uint8_t* data,
                                                  std::uint32_t dataLength, const char* text1,
                                                  const char* text2, std::uint16_t value);

// The interface side of the lobby dispatcher, with slots 0 to 38 numbered in declaration order
// behind the destructor. It offers all 39 operations even though clLobbyCB stores functions for 21
// of them, so the code that fires a slot does not depend on which ones the game can fill.
class clLobbyCallbacks {
public:
    virtual ~clLobbyCallbacks() = default;
    // In this class the status and error code, where a slot has them, come first and in that
    // order. Slots without them are notices and start directly with their subject, such as a
    // server id, a group id or a name.
    virtual std::int32_t LobbyLogin(LobbyStatus status, LobbyErrorCode error) = 0;  // 0
    virtual std::int32_t ServerLost(std::uint32_t serverId) = 0;                    // 1
    // The third argument is a name and the fourth a group id. LobbyJoin has a text and a signed
    // value in the same places. That difference in signedness makes the two function types
    // distinct, so one cannot be registered for the other.
    virtual std::int32_t RoomCreate(LobbyStatus status, LobbyErrorCode error, const char* name,
                                    std::uint32_t groupId, std::uint32_t serverId) = 0;  // 2
    // Has no argument called a group id: behind the text come a signed value and the server id.
    // RoomJoin, MasterNew and Kick use the same list.
    virtual std::int32_t LobbyJoin(LobbyStatus status, LobbyErrorCode error, const char* text,
                                   std::int32_t value, std::uint32_t serverId) = 0;  // 3
    virtual std::int32_t RoomJoin(LobbyStatus status, LobbyErrorCode error, const char* text,
                                  std::int32_t value, std::uint32_t serverId) = 0;  // 4
    // Takes 21 arguments. The first ten, from kind to textC, match those of a game record; here
    // textD and textE follow, which puts the data pointer at place 13 and its length at place 14.
    // valueD closes the list although it is named before valueE, so do not sort the arguments by
    // letter.
    virtual std::int32_t GroupNew(std::uint16_t kind, const char* name, std::uint32_t groupId,
                                  std::uint32_t serverId, std::uint32_t parentGroupId,
                                  std::uint32_t flags, std::uint16_t valueA, const char* gameId,
                                  const char* textB, const char* textC, const char* textD,
                                  const char* textE, const std::uint8_t* data,
                                  std::uint32_t dataLength, std::int32_t valueE,
                                  std::int32_t valueF, std::int32_t valueG, std::int32_t valueH,
                                  const char* textF, const char* textG,
                                  std::int32_t valueD) = 0;  // 5
    // Takes 15 arguments: the room record without textD, textE, valueG, valueH, textF and textG.
    // The data pointer is therefore argument 11 and its length argument 12, and valueD is again
    // the last one.
    virtual std::int32_t GameGroupNew(std::uint16_t kind, const char* name, std::uint32_t groupId,
                                      std::uint32_t serverId, std::uint32_t parentGroupId,
                                      std::uint32_t flags, std::uint16_t valueA, const char* gameId,
                                      const char* textB, const char* textC,
                                      const std::uint8_t* data, std::uint32_t dataLength,
                                      std::int32_t valueE, std::int32_t valueF,
                                      std::int32_t valueD) = 0;  // 6
    // Has exactly the argument list of GroupNew. The two slots differ only in when they are fired,
    // so a change to the room record has to be made in both operations, in both overrides and in
    // LobbyRoomRecordFunction.
    virtual std::int32_t GroupInfo(std::uint16_t kind, const char* name, std::uint32_t groupId,
                                   std::uint32_t serverId, std::uint32_t parentGroupId,
                                   std::uint32_t flags, std::uint16_t valueA, const char* gameId,
                                   const char* textB, const char* textC, const char* textD,
                                   const char* textE, const std::uint8_t* data,
                                   std::uint32_t dataLength, std::int32_t valueE,
                                   std::int32_t valueF, std::int32_t valueG, std::int32_t valueH,
                                   const char* textF, const char* textG,
                                   std::int32_t valueD) = 0;  // 7
    // The game record counterpart of GroupInfo, with the argument list of GameGroupNew. A field
    // added to game records has to reach both slots and LobbyGameRecordFunction together.
    virtual std::int32_t GameGroupInfo(std::uint16_t kind, const char* name, std::uint32_t groupId,
                                       std::uint32_t serverId, std::uint32_t parentGroupId,
                                       std::uint32_t flags, std::uint16_t valueA,
                                       const char* gameId, const char* textB, const char* textC,
                                       const std::uint8_t* data, std::uint32_t dataLength,
                                       std::int32_t valueE, std::int32_t valueF,
                                       std::int32_t valueD) = 0;                          // 8
    // A group is identified by the pair of group id and server id, so both are needed to find the
    // entry to drop. They have the same type, and swapping them compiles without a warning.
    virtual std::int32_t GroupRemove(std::uint32_t groupId, std::uint32_t serverId) = 0;  // 9
    // The flag sits between the name and the group id, so the group id is argument 3 here but
    // argument 2 in MemberLeave. The data length belongs to the pointer in front of it; with no
    // data they arrive as null and 0.
    virtual std::int32_t MemberJoin(const char* name, bool flag, std::uint32_t groupId,
                                    std::uint32_t serverId, const char* textA, const char* textB,
                                    std::uint16_t value, const std::uint8_t* data,
                                    std::uint32_t dataLength, std::int32_t last) = 0;  // 10
    virtual std::int32_t MemberLeave(const char* name, std::uint32_t groupId,
                                     std::uint32_t serverId) = 0;  // 11
    // This is an answer, with status and error. MatchStarted in slot 21 is the matching notice: it
    // has no status and adds the match number. The similar names belong to different function
    // types.
    virtual std::int32_t MatchStart(LobbyStatus status, LobbyErrorCode error, std::uint32_t groupId,
                                    std::uint32_t serverId) = 0;  // 12
    virtual std::int32_t MasterNew(LobbyStatus status, LobbyErrorCode error, const char* text,
                                   std::int32_t value, std::uint32_t serverId) = 0;  // 13
    // The group comes first and the name third, the reverse of MemberJoin and MemberLeave, where
    // the name leads. The three trailing texts share one type, so their order is not checked by
    // the compiler.
    virtual std::int32_t MasterChange(std::uint32_t groupId, std::uint32_t serverId,
                                      const char* name, const char* text1,
                                      const char* text2) = 0;  // 14
    virtual std::int32_t MatchFinished(LobbyStatus status, LobbyErrorCode error,
                                       std::uint32_t groupId, std::uint32_t serverId) = 0;  // 15
    // The value comes before the server id, and the text comes last. There is no group id, so a
    // registered function can relate the notice to a server but not to a group.
    virtual std::int32_t Code61(std::int32_t value, std::uint32_t serverId,
                                const char* text) = 0;  // 16
    virtual std::int32_t Kick(LobbyStatus status, LobbyErrorCode error, const char* text,
                              std::int32_t value, std::uint32_t serverId) = 0;  // 17
    virtual std::int32_t Code14(LobbyStatus status, LobbyErrorCode error, std::int32_t a,
                                std::uint32_t serverId, std::int32_t b) = 0;  // 18
    virtual std::int32_t GroupLeave(LobbyStatus status, LobbyErrorCode error, std::uint32_t groupId,
                                    std::uint32_t serverId) = 0;  // 19
    // The value is signed while the match number of MatchStarted is unsigned. This is the only
    // difference between the two argument lists, and it is enough for the compiler to reject one
    // function in place of the other.
    virtual std::int32_t GroupConfig(std::uint32_t groupId, std::uint32_t serverId,
                                     std::int32_t value) = 0;  // 20
    virtual std::int32_t MatchStarted(std::uint32_t groupId, std::uint32_t serverId,
                                      std::uint32_t matchNumber) = 0;  // 21
    virtual std::int32_t UpdateGroupSettings(LobbyStatus status, LobbyErrorCode error,
                                             std::uint32_t groupId,
                                             std::uint32_t serverId) = 0;  // 22
    // Unlike the other group answers in this class, this one ends with the group id and gives no
    // server id. A game that is connected to several lobby servers cannot tell from the arguments
    // which one the group belongs to.
    virtual std::int32_t MatchResults(LobbyStatus status, LobbyErrorCode error,
                                      std::uint32_t groupId) = 0;  // 23
    // The ping is a signed value tied to one named member of one group, so a registered function
    // needs the group id, the server id and the name together to store it in the right place.
    virtual std::int32_t PingUpdate(std::uint32_t groupId, std::uint32_t serverId, const char* name,
                                    std::int32_t ping) = 0;  // 24
    // The answer to a start, with status and error. The data, texts and value of a started game
    // come through GameStarted in slot 27, not through this slot.
    virtual std::int32_t GameStart(LobbyStatus status, LobbyErrorCode error, std::uint32_t groupId,
                                   std::uint32_t serverId) = 0;  // 25
    virtual std::int32_t GameReady(LobbyStatus status, LobbyErrorCode error, std::uint32_t groupId,
                                   std::uint32_t serverId) = 0;  // 26
    // A notice without status or error. The data pointer and its length are arguments 3 and 4,
    // with two texts and a 16-bit value behind them. A null pointer goes with length 0, so the
    // length should be tested before the data is read.
    virtual std::int32_t GameStarted(std::uint32_t groupId, std::uint32_t serverId,
                                     const std::uint8_t* data, std::uint32_t dataLength,
                                     const char* text1, const char* text2,
                                     std::uint16_t value) = 0;  // 27
    virtual std::int32_t GmMembersList(std::uint32_t groupId, std::uint32_t serverId,
                                       const char* name, std::int32_t flag) = 0;  // 28
    virtual std::int32_t GameUpdateInfo(LobbyStatus status, LobbyErrorCode error,
                                        std::uint32_t groupId, std::uint32_t serverId) = 0;  // 29
    // The text comes behind the group and server ids, whereas RoomCreate has its name in front of
    // them. PlayerUnban has the same list.
    virtual std::int32_t PlayerBan(LobbyStatus status, LobbyErrorCode error, std::uint32_t groupId,
                                   std::uint32_t serverId, const char* text) = 0;  // 30
    virtual std::int32_t PlayerUnban(LobbyStatus status, LobbyErrorCode error,
                                     std::uint32_t groupId, std::uint32_t serverId,
                                     const char* text) = 0;  // 31
    virtual std::int32_t PlayerBannedList(std::uint32_t groupId, std::uint32_t serverId,
                                          const char* name) = 0;  // 32
    // Has the argument list of Code61 and shares its function type, yet it is a slot of its own,
    // number 33. The 61 and 63 in the names are not slot numbers.
    virtual std::int32_t Code63(std::int32_t value, std::uint32_t serverId,
                                const char* text) = 0;                                   // 33
    virtual std::int32_t MatchReady(std::uint32_t groupId, std::uint32_t serverId) = 0;  // 34
    // Carries the server id alone, like ServerLost. Code that fires or handles the two has nothing
    // but the operation itself to tell them apart.
    virtual std::int32_t Wakeup(std::uint32_t serverId) = 0;                             // 35
    virtual std::int32_t MemberData(LobbyStatus status, LobbyErrorCode error) = 0;       // 36
    virtual std::int32_t Code66(const char* text, const std::uint8_t* data,
                                std::uint32_t dataLength) = 0;                           // 37
    virtual std::int32_t Code106(const char* text, std::int32_t a, std::int32_t b) = 0;  // 38
};

// Only the slots that the flat interface can fill keep a function; the others (0, 13, 15, 17,
// 18, 19, 22, 26, 28 to 32, 34 to 38) have no setter and always answer 0.
class clLobbyCB : public clLobbyCallbacks, public virtual clExtalloc_Override_Baseclass {
public:
    // The interface declares its operations pure virtual, so slots without a stored function still
    // need an override; without one clLobbyCB would be abstract and could not be created. The
    // parameters are left unnamed because the body does not use them.
    std::int32_t LobbyLogin(LobbyStatus, LobbyErrorCode) override { return 0; }
    // The first of the overrides backed by a stored function. When one of these gains an argument,
    // the interface, this declaration, its definition and the function type must change together;
    // the override keyword turns a mismatch with the interface into a compile error.
    std::int32_t ServerLost(std::uint32_t serverId) override;
    std::int32_t RoomCreate(LobbyStatus status, LobbyErrorCode error, const char* name,
                            std::uint32_t groupId, std::uint32_t serverId) override;
    std::int32_t LobbyJoin(LobbyStatus status, LobbyErrorCode error, const char* text,
                           std::int32_t value, std::uint32_t serverId) override;
    std::int32_t RoomJoin(LobbyStatus status, LobbyErrorCode error, const char* text,
                          std::int32_t value, std::uint32_t serverId) override;
    // The order of arguments has to match LobbyRoomRecordFunction place by place, since the slot
    // passes them on unchanged. Neighbours of one type, such as textB to textE or valueE to
    // valueH, can be swapped by accident without any compiler message.
    std::int32_t GroupNew(std::uint16_t kind, const char* name, std::uint32_t groupId,
                          std::uint32_t serverId, std::uint32_t parentGroupId, std::uint32_t flags,
                          std::uint16_t valueA, const char* gameId, const char* textB,
                          const char* textC, const char* textD, const char* textE,
                          const std::uint8_t* data, std::uint32_t dataLength, std::int32_t valueE,
                          std::int32_t valueF, std::int32_t valueG, std::int32_t valueH,
                          const char* textF, const char* textG, std::int32_t valueD) override;
    // Here textC is followed directly by the data pointer. A call copied from GroupNew does not
    // compile, as textD would land in the place of a byte pointer.
    std::int32_t GameGroupNew(std::uint16_t kind, const char* name, std::uint32_t groupId,
                              std::uint32_t serverId, std::uint32_t parentGroupId,
                              std::uint32_t flags, std::uint16_t valueA, const char* gameId,
                              const char* textB, const char* textC, const std::uint8_t* data,
                              std::uint32_t dataLength, std::int32_t valueE, std::int32_t valueF,
                              std::int32_t valueD) override;
    std::int32_t GroupInfo(std::uint16_t kind, const char* name, std::uint32_t groupId,
                           std::uint32_t serverId, std::uint32_t parentGroupId, std::uint32_t flags,
                           std::uint16_t valueA, const char* gameId, const char* textB,
                           const char* textC, const char* textD, const char* textE,
                           const std::uint8_t* data, std::uint32_t dataLength, std::int32_t valueE,
                           std::int32_t valueF, std::int32_t valueG, std::int32_t valueH,
                           const char* textF, const char* textG, std::int32_t valueD) override;
    std::int32_t GameGroupInfo(std::uint16_t kind, const char* name, std::uint32_t groupId,
                               std::uint32_t serverId, std::uint32_t parentGroupId,
                               std::uint32_t flags, std::uint16_t valueA, const char* gameId,
                               const char* textB, const char* textC, const std::uint8_t* data,
                               std::uint32_t dataLength, std::int32_t valueE, std::int32_t valueF,
                               std::int32_t valueD) override;
    std::int32_t GroupRemove(std::uint32_t groupId, std::uint32_t serverId) override;
    // The bool and the 16-bit value accept other integers by implicit conversion: any nonzero
    // number becomes true, and a number above 65535 loses its upper bits. A caller should
    // therefore hand over arguments that already have the slot's types.
    std::int32_t MemberJoin(const char* name, bool flag, std::uint32_t groupId,
                            std::uint32_t serverId, const char* textA, const char* textB,
                            std::uint16_t value, const std::uint8_t* data, std::uint32_t dataLength,
                            std::int32_t last) override;
    std::int32_t MemberLeave(const char* name, std::uint32_t groupId,
                             std::uint32_t serverId) override;
    std::int32_t MatchStart(LobbyStatus status, LobbyErrorCode error, std::uint32_t groupId,
                            std::uint32_t serverId) override;
    // Has no pointer behind it, so the answer is dropped and the caller gets the same 0 as from an
    // empty slot. Its argument list is that of LobbyJoinFunction, which would fit if the slot were
    // ever given a setter.
    std::int32_t MasterNew(LobbyStatus, LobbyErrorCode, const char*, std::int32_t,
                           std::uint32_t) override {
        return 0;
    }
    std::int32_t MasterChange(std::uint32_t groupId, std::uint32_t serverId, const char* name,
                              const char* text1, const char* text2) override;
    // The argument list equals LobbyGroupReplyFunction, the type already used for MatchStart and
    // GameStart. Opening the slot to the game would take a null-initialised member, a setter and a
    // body that tests the pointer before the call.
    std::int32_t MatchFinished(LobbyStatus, LobbyErrorCode, std::uint32_t, std::uint32_t) override {
        return 0;
    }
    std::int32_t Code61(std::int32_t value, std::uint32_t serverId, const char* text) override;
    std::int32_t Kick(LobbyStatus, LobbyErrorCode, const char*, std::int32_t,
                      std::uint32_t) override {
        return 0;
    }
    std::int32_t Code14(LobbyStatus, LobbyErrorCode, std::int32_t, std::uint32_t,
                        std::int32_t) override {
        return 0;
    }
    // The result of leaving a group does not reach the game through this slot. The game can still
    // register for MemberLeave and GroupRemove, which are separate slots with their own arguments.
    std::int32_t GroupLeave(LobbyStatus, LobbyErrorCode, std::uint32_t, std::uint32_t) override {
        return 0;
    }
    std::int32_t GroupConfig(std::uint32_t groupId, std::uint32_t serverId,
                             std::int32_t value) override;
    std::int32_t MatchStarted(std::uint32_t groupId, std::uint32_t serverId,
                              std::uint32_t matchNumber) override;
    std::int32_t UpdateGroupSettings(LobbyStatus, LobbyErrorCode, std::uint32_t,
                                     std::uint32_t) override {
        return 0;
    }
    // Forwards three arguments only. Its type, LobbyMatchResultsFunction, is separate from
    // LobbyGroupReplyFunction, so a four-argument reply function cannot be registered here.
    std::int32_t MatchResults(LobbyStatus status, LobbyErrorCode error,
                              std::uint32_t groupId) override;
    std::int32_t PingUpdate(std::uint32_t groupId, std::uint32_t serverId, const char* name,
                            std::int32_t ping) override;
    std::int32_t GameStart(LobbyStatus status, LobbyErrorCode error, std::uint32_t groupId,
                           std::uint32_t serverId) override;
    // A ready answer ends here, while the neighbouring GameStart and GameStarted slots do forward
    // to the game. A 0 from this method says nothing about whether the status was 38 or 39.
    std::int32_t GameReady(LobbyStatus, LobbyErrorCode, std::uint32_t, std::uint32_t) override {
        return 0;
    }
    std::int32_t GameStarted(std::uint32_t groupId, std::uint32_t serverId,
                             const std::uint8_t* data, std::uint32_t dataLength, const char* text1,
                             const char* text2, std::uint16_t value) override;
    // The argument types are the same as those of PingUpdate: two ids, a name and a signed number.
    // The number is named a flag in the interface, so a ping function would fit by type but
    // misread it.
    std::int32_t GmMembersList(std::uint32_t, std::uint32_t, const char*, std::int32_t) override {
        return 0;
    }
    std::int32_t GameUpdateInfo(LobbyStatus, LobbyErrorCode, std::uint32_t,
                                std::uint32_t) override {
        return 0;
    }
    std::int32_t PlayerBan(LobbyStatus, LobbyErrorCode, std::uint32_t, std::uint32_t,
                           const char*) override {
        return 0;
    }
    std::int32_t PlayerUnban(LobbyStatus, LobbyErrorCode, std::uint32_t, std::uint32_t,
                             const char*) override {
        return 0;
    }
    std::int32_t PlayerBannedList(std::uint32_t, std::uint32_t, const char*) override { return 0; }
    std::int32_t Code63(std::int32_t value, std::uint32_t serverId, const char* text) override;
    // The group and server ids are discarded. MatchStarted, slot 21, is the match notice in this
    // class that can reach a registered function.
    std::int32_t MatchReady(std::uint32_t, std::uint32_t) override { return 0; }
    std::int32_t Wakeup(std::uint32_t) override { return 0; }
    std::int32_t MemberData(LobbyStatus, LobbyErrorCode) override { return 0; }
    std::int32_t Code66(const char*, const std::uint8_t*, std::uint32_t) override { return 0; }
    std::int32_t Code106(const char*, std::int32_t, std::int32_t) override { return 0; }

    // There are 21 setters for 39 slots, numbers 1 to 12, 14, 16, 20, 21, 23 to 25, 27 and 33. A
    // setter stores into the pointer of the same name, and registering one slot leaves the other
    // 20 pointers as they were.
    void SetServerLost(LobbyServerFunction function) { serverLost_ = function; }
    void SetRoomCreate(LobbyRoomCreateFunction function) { roomCreate_ = function; }
    void SetLobbyJoin(LobbyJoinFunction function) { lobbyJoin_ = function; }
    void SetRoomJoin(LobbyJoinFunction function) { roomJoin_ = function; }
    // LobbyRoomRecordFunction also fits SetGroupInfo. One function registered for both slots
    // receives new groups and group information alike, with no argument that says which slot
    // called it.
    void SetGroupNew(LobbyRoomRecordFunction function) { groupNew_ = function; }
    void SetGameGroupNew(LobbyGameRecordFunction function) { gameGroupNew_ = function; }
    void SetGroupInfo(LobbyRoomRecordFunction function) { groupInfo_ = function; }
    void SetGameGroupInfo(LobbyGameRecordFunction function) { gameGroupInfo_ = function; }
    void SetGroupRemove(LobbyGroupFunction function) { groupRemove_ = function; }
    void SetMemberJoin(LobbyMemberJoinFunction function) { memberJoin_ = function; }
    void SetMemberLeave(LobbyMemberLeaveFunction function) { memberLeave_ = function; }
    // Shares its function type with SetGameStart, so a match function and a game function can be
    // exchanged without a compile error. SetMatchStarted takes a different type and is protected
    // from that mistake.
    void SetMatchStart(LobbyGroupReplyFunction function) { matchStart_ = function; }
    void SetMasterChange(LobbyMasterChangeFunction function) { masterChange_ = function; }
    // Code61 and Code63 take the same function type and keep separate pointers. A game that wants
    // both notices must register twice, even when one function handles them.
    void SetCode61(LobbyCodeNoticeFunction function) { code61_ = function; }
    void SetGroupConfig(LobbyGroupValueFunction function) { groupConfig_ = function; }
    void SetMatchStarted(LobbyMatchStartedFunction function) { matchStarted_ = function; }
    void SetMatchResults(LobbyMatchResultsFunction function) { matchResults_ = function; }
    void SetPingUpdate(LobbyPingUpdateFunction function) { pingUpdate_ = function; }
    void SetGameStart(LobbyGroupReplyFunction function) { gameStart_ = function; }
    void SetGameStarted(LobbyGameStartedFunction function) { gameStarted_ = function; }
    void SetCode63(LobbyCodeNoticeFunction function) { code63_ = function; }

private:
    // The number beside a member is its slot in the interface, not its position here:
    // masterChange_ is the thirteenth pointer but serves slot 14, because slots 0 and 13 have
    // none. Null initialisers make every stored slot start out empty.
    LobbyServerFunction serverLost_ = nullptr;          // 1
    LobbyRoomCreateFunction roomCreate_ = nullptr;      // 2
    LobbyJoinFunction lobbyJoin_ = nullptr;             // 3
    LobbyJoinFunction roomJoin_ = nullptr;              // 4
    LobbyRoomRecordFunction groupNew_ = nullptr;        // 5
    LobbyGameRecordFunction gameGroupNew_ = nullptr;    // 6
    LobbyRoomRecordFunction groupInfo_ = nullptr;       // 7
    LobbyGameRecordFunction gameGroupInfo_ = nullptr;   // 8
    LobbyGroupFunction groupRemove_ = nullptr;          // 9
    LobbyMemberJoinFunction memberJoin_ = nullptr;      // 10
    LobbyMemberLeaveFunction memberLeave_ = nullptr;    // 11
    LobbyGroupReplyFunction matchStart_ = nullptr;      // 12
    LobbyMasterChangeFunction masterChange_ = nullptr;  // 14
    LobbyCodeNoticeFunction code61_ = nullptr;          // 16
    LobbyGroupValueFunction groupConfig_ = nullptr;     // 20
    LobbyMatchStartedFunction matchStarted_ = nullptr;  // 21
    LobbyMatchResultsFunction matchResults_ = nullptr;  // 23
    LobbyPingUpdateFunction pingUpdate_ = nullptr;      // 24
    LobbyGroupReplyFunction gameStart_ = nullptr;       // 25
    LobbyGameStartedFunction gameStarted_ = nullptr;    // 27
    LobbyCodeNoticeFunction code63_ = nullptr;          // 33
};

// ---------------------------------------------------------------------------------------------
// Session module (26 slots) and friends module (17 slots). No registration function reaches
// either, so every slot stays empty for the life of the client. The one slot any module fires,
// session slot 23 (its arena connections failed), is an operation; the argument counts of all
// slots are kept for reference.

constexpr std::size_t SessionSlotCount = 26;
// The valid slot numbers are 0 to 16 for friends and 0 to 25 for session, one below the count. The
// counts also fix the array bounds below, so a definition with more entries than slots does not
// compile, while one with fewer would be padded with zeros.
constexpr std::size_t FriendsSlotCount = 17;
// Indexed by slot number, so entry 23 is the count for ArenasFailed. The extern matters: a const
// array at namespace scope is otherwise private to each source file, and this declaration makes
// all users share one definition.
extern const std::uint8_t SessionSlotArgumentCounts[SessionSlotCount];
// Uses the friends numbering, which is unrelated to the session one: an index from 17 to 25 is
// valid in the session table but lies beyond the end of this one.
extern const std::uint8_t FriendsSlotArgumentCounts[FriendsSlotCount];

// Declares one operation where the lobby and login interfaces declare one for each slot. The 23 is
// therefore a label and not a place in the virtual table, where ArenasFailed comes first after the
// destructor.
class clSessionCallbacks {
public:
    virtual ~clSessionCallbacks() = default;
    // 23: the arena connections failed.
    virtual std::int32_t ArenasFailed() = 0;
};

// Holds no pointers and no setters, so there is no state to prepare before slot 23 is fired and no
// registration that could change its answer.
class clSessionCB : public clSessionCallbacks, public virtual clExtalloc_Override_Baseclass {
public:
    // Answers 0 without a null test, as there is no pointer to test. The caller sees the same
    // result as from an unregistered slot in the other dispatchers, and the game is not told of
    // the failure by this path.
    std::int32_t ArenasFailed() override { return 0; }
};

// Has no slot operations at all. The virtual destructor still makes the class polymorphic, so a
// friends dispatcher can be held and deleted through this type like the other dispatchers.
class clFriendsCallbacks {
public:
    virtual ~clFriendsCallbacks() = default;
};

// The body can stay empty because clFriendsCallbacks declares no pure virtual operation that would
// need an override. What the class adds is the combination of bases: the friends interface
// together with the allocation route shared by the other dispatchers.
class clFriendsCB : public clFriendsCallbacks, public virtual clExtalloc_Override_Baseclass {};
