// The login module: the player's account traffic with the service's router and, after the move,
// with the wait module that keeps the player's session. It sends its requests over the client's
// router connection, finds the answers in the login queue and reports each through one slot of
// its clLoginCB.
//
// Status answers are type 38 (success) or 39 (failure) with element 0 a one-byte binary naming
// the request answered; a failure carries its error code as a four-byte binary in element 0 of the
// list in element 1. Four-byte binaries are little-endian, as the service writes them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lobby/client/callback_dispatchers.h"
#include "lobby/elements/allocator.h"
#include "lobby/transport/message_queue.h"
#include "lobby/transport/server_connection.h"

// Login requests and the notice the module handles (service message types).
constexpr std::uint8_t LoginTypeNewUser = 1;
constexpr std::uint8_t LoginTypePlayerInfo = 19;
constexpr std::uint8_t LoginTypeLoginWaitModule = 77;
constexpr std::uint8_t LoginTypeJoinWaitModule = 93;
constexpr std::uint8_t LoginTypeModifyUser = 98;
constexpr std::uint8_t LoginTypeLogin = 102;
constexpr std::uint8_t LoginTypeSystemPage = 181;

// Low module field of the router connection's traffic, and its keep-alive.
constexpr std::uint8_t LoginModuleValue = 1;
constexpr std::uint32_t RouterKeepAliveSeconds = 30;

// Room kept for the texts of the answers, terminator included.
constexpr std::size_t PlayerInfoTextCount = 7;
extern const std::size_t PlayerInfoTextSizes[PlayerInfoTextCount];  // 12, 16, 48, 24, 68, 132, 132
constexpr std::size_t WaitModuleHostSize = 132;
constexpr std::size_t SystemPageTextSize = 1028;

// Whether a message of this service type carries account secrets in its body (the account
// password of LOGIN, the account texts of NEWUSERREQUEST and MODIFYUSER). Anything that records
// messages must leave such bodies out.
bool MessageCarriesSecret(std::uint8_t type);

class LoginModule : public virtual ExtAlloc::OverrideAllocOperators {
public:
    // Creates the dispatcher; Callbacks() is null when it could not be allocated.
    LoginModule();
    virtual ~LoginModule();
    LoginModule(const LoginModule&) = delete;
    LoginModule& operator=(const LoginModule&) = delete;

    // False when a connection is attached already.
    bool Attach(CConnection* connection, CMsgQueue* queue);
    bool Detach();
    bool IsAttached() const { return connection_ != nullptr; }
    // Connects the attached connection to another host; false without one.
    bool ConnectTo(const char* host, std::uint16_t port);

    // Requests; each is false when no connection is attached, true once the message is queued.
    bool SendLogin(const char* name, const char* password, const char* versionText, bool flag);
    bool SendLoginWaitModule(const char* name);
    bool SendJoinWaitModule();
    bool SendPlayerInfo(const char* name);
    bool SendNewUser(const char* text1, const char* text2, const char* text3, const char* text4,
                     const char* text5, const char* text6, const char* text7);
    bool SendModifyUser(const char* text1, const char* text2, const char* text3, const char* text4,
                        const char* text5);

    // Runs the handler of the answer type at the head of the login queue; false when the module
    // has no handler for `type`. Each handler takes its message out of the queue, whatever it
    // holds.
    bool HandleAnswer(std::uint16_t type);
    // Answer handlers; each is true when it fired its callback.
    bool OnNewUser();
    bool OnPlayerInfo();
    bool OnLoginWaitModule();
    bool OnJoinWaitModule();
    bool OnModifyUser();
    bool OnLogin();
    bool OnSystemPage();

    // The router connection was lost: drops the current message and fires slot 5.
    void ConnectionLost();

    clLoginCB* Callbacks() const { return callbacks_; }

private:
    // Frees the current message and takes the first queued one of `type` in its place.
    void Fetch(std::uint16_t type);
    // Checks the current message as the status answer to `requestType`.
    bool CheckStatus(std::uint8_t requestType, LobbyStatus& status, LobbyErrorCode& error) const;
    bool HandleStatusOnly(std::uint8_t requestType, LobbyStatus& status, LobbyErrorCode& error);
    bool Send(std::uint8_t type, const clDataList& body);

    QueuedMessage* current_ = nullptr;
    CConnection* connection_ = nullptr;
    CMsgQueue* queue_ = nullptr;
    clLoginCB* callbacks_ = nullptr;
};
