// Feeds arbitrary LOBBY_MSG bodies through the lobby module's handlers, as they would arrive from
// a lobby server or the router, and arbitrary persistent-data answers through the persistent-data
// module's: whatever the body holds, a handler may only call back or drop it.
#include <cstddef>
#include <cstdint>

#include "lobby/client/service_modules.h"
#include "lobby/elements/element_codec.h"
#include "lobby/modules/lobby_server_list.h"
#include "lobby/proxy/proxy_manager.h"

namespace {

std::int32_t Read(LobbyStatus, LobbyErrorCode, std::uint32_t, const std::uint8_t* data,
                  std::uint32_t size) {
    // The record is terminated after its bytes.
    if (data != nullptr && data[size] != 0) __builtin_trap();
    return 0;
}

void PersistentAnswers(const clDataList& body, std::uint8_t selector) {
    CConnection router;
    CMsgQueue queue;
    CProxyHandler handler;
    PersistentModule module;
    module.Start(&router, &queue, &handler, "me", "1.00");  // cannot send: never connected
    module.Callbacks()->SetRead(&Read);
    queue.Append(QueuedMessage::Create(204, &body, 0));
    const std::uint16_t code = queue.PeekType();
    switch (selector % 8) {
        case 0:
            module.OnLocateAnswer();
            break;
        case 1:
            module.OnJoinAnswer();
            break;
        case 2:
            module.OnModuleLogin();
            break;
        case 3:
            module.OnNoProxy();
            break;
        case 4:
            module.OnProxyLost();
            break;
        case 5:
            module.OnReadAnswer();
            break;
        case 6:
            module.OnWriteAnswer();
            break;
        default:
            module.TakeReply(code);
            break;
    }
    module.PollProxy(0);
    while (QueuedMessage* notice = module.TakeNotice()) delete notice;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    clDataList body;
    if (!clDataSerialize().Deserialize(data + 1, size - 1, body)) return 0;
    // The router connection is never connected, so nothing a handler does can go out.
    CConnection router;
    CMsgQueue queue;
    LobbyModule module;
    if (!module.Connect(&router, &queue, "me", "127.0.0.1", "255.0.0.0")) return 0;
    module.Servers()->AddGroup(7, data[0]);
    // The first byte picks the message type and the server it came from.
    const std::uint8_t type = (data[0] & 1) != 0 ? 209 : 38;
    queue.Append(QueuedMessage::Create(type, &body, data[0] >> 1));
    module.OnLobbyServerJoinAnswer();
    module.OnLobbyServerRemoved();
    module.OnLobbyServerLoginAnswer();
    for (int round = 0; round < 4; ++round) {
        const std::uint16_t code = queue.PeekType();
        if (code == 0) break;
        if (!module.Dispatch(code)) delete queue.TakeFirstOfType(code);
    }
    while (QueuedMessage* message = module.ReceiveLobbyMessage()) delete message;
    PersistentAnswers(body, data[0]);
    return 0;
}
