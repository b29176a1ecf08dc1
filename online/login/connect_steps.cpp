/*
 * Finds a router that accepts a connection and then carries the login to the product lobby in
 * numbered steps. Each step updates the status text and sends its requests through a replaceable
 * table of functions. The chosen router is kept between calls because step 1 connects to the same
 * host again. A request that cannot be sent ends in StepFailed, which puts the online state back
 * to idle; step 4 runs straight on into step 5.
 */
#include "online/login/connect_steps.h"

#include <cstdio>
#include <string>

#include "lobby/chat/chat_interface.h"
#include "lobby/client/flat_interface.h"
#include "online/login/account.h"
#include "online/service/message_box.h"
#include "online/service/online_service.h"
#include "online/settings/service_settings.h"
#include "online/texts/online_texts.h"
#include "online/texts/status_window.h"

namespace online {

namespace {

// The entries are matched to the fields of ConnectRequests by position, so both lists must keep
// the same order.
constexpr ConnectRequests RealRequests = {
    LoginConnect,           LoginJoinWaitModule, LoginLoginWaitModule, LobbyConnect,
    LoginRequestPlayerInfo, ChatSetNickname,     ChatConnect,          LobbyJoin,
    LoginSendLogin,
};

// Returns a reference to the pointer itself so that SetConnectRequests can swap the table. The
// table is not copied: one that is passed in must live as long as it is in use.
const ConnectRequests*& Requests() {
    static const ConnectRequests* requests = &RealRequests;
    return requests;
}

RouterChoice& Router() {
    static RouterChoice router;
    return router;
}

void Status(int text) {
    SetStatusText(GetOnlineText(text));
}

// A step whose request could not be made: the service stops at the next poll.
void StepFailed(uint16_t message) {
    RequestOnlineStop();
    ShowOnlineMessageBox(false, message);
    SetOnlineState(StateIdle);
    SetOnlineBusy(false);
    CloseStatusWindow();
}

// Keeps the low 16 bits as the port: 70000 would become 4464.
uint16_t Low16(uint32_t value) {
    return static_cast<uint16_t>(value & 0xFFFF);
}

}  // namespace

const ConnectRequests& GetConnectRequests() {
    return *Requests();
}

void SetConnectRequests(const ConnectRequests* requests) {
    Requests() = requests ? requests : &RealRequests;
}

const RouterChoice& GetRouterChoice() {
    return Router();
}

bool ConnectToRouterList(uint32_t firstIndex) {
    RouterChoice& router = Router();
    // The loop works directly on the shared choice, so on success it names the router that
    // accepted. If router 0 refuses and router 1 accepts, index is 1 and step 1 uses that host.
    for (router.index = firstIndex;; ++router.index) {
        const std::string number = std::to_string(router.index);
        if (!ReadServiceIniString("Servers", "RouterIP" + number, router.host)) return false;
        if (router.host.size() > MaxServerHostLength) router.host.resize(MaxServerHostLength);
        // Starts from 0 for each router, so the port of the previous one cannot carry over.
        int32_t port = 0;
        ReadServiceIniInt("Servers", "RouterPort" + number, port);
        router.port = static_cast<uint32_t>(port);
        if (GetConnectRequests().loginConnect(router.host.c_str(), Low16(router.port))) return true;
        // Without this stop the index would wrap to 0 and the search would start again.
        if (router.index == UINT32_MAX) return false;
    }
}

void RunConnectStep(int step) {
    const ConnectRequests& lib = GetConnectRequests();
    const ServerSettings& servers = GetServerSettings();
    if (step >= 0 && step <= 5) std::fprintf(stderr, "online: connection step %d\n", step);
    switch (step) {
        case 0:
            Status(4);
            SetOnlineBusy(true);
            if (!lib.loginJoinWaitModule()) StepFailed(8);
            return;
        case 1:
            SetOnlineBusy(true);
            Status(5);
            // The wait module is reached on the router's host at the port it answered.
            if (!lib.loginConnect(Router().host.c_str(), GetWaitModulePort())) {
                StepFailed(9);
                return;
            }
            Status(6);
            if (!lib.loginLoginWaitModule(GetPlayerName())) StepFailed(10);
            return;
        case 2:
            SetOnlineBusy(true);
            Status(7);
            Status(8);
            if (!lib.lobbyConnect(LobbyGameIdList, true)) StepFailed(12);
            return;
        case 3:
            SetOnlineBusy(true);
            Status(9);
            if (!lib.loginRequestPlayerInfo(GetPlayerName())) StepFailed(20);
            return;
        case 4:
            SetOnlineBusy(true);
            Status(10);
            // The nickname is set before the chat connection is requested.
            lib.chatSetNickname(GetPlayerName());
            if (!lib.chatConnect(servers.chatHost.c_str(), Low16(servers.chatPort))) {
                StepFailed(21);
                return;
            }
            // Step 5 is reached only when the registration succeeds; otherwise just the status
            // window is closed here.
            if (!RegisterWithChat()) {
                CloseStatusWindow();
                return;
            }
            RunConnectStep(5);
            return;
        case 5: {
            Status(11);
            SetOnlineBusy(true);
            // The state changes before the join is sent; if the join cannot be sent, StepFailed
            // sets it back to idle.
            SetOnlineState(StateLoggedIn);
            uint32_t first = 0;
            uint32_t second = 0;
            uint32_t ranking = 0;
            GetProductLobby(first, second, ranking);
            // The first two stored values identify the lobby to join; the ranking value is fetched
            // with them but plays no part in the request.
            if (!lib.lobbyJoin(first, second, "", ProductLobbyFieldMask)) StepFailed(13);
            return;
        }
        default:
            return;
    }
}

}  // namespace online
