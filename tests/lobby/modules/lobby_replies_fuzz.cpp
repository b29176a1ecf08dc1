// Feeds arbitrary LOBBY_MSG bodies through the lobby module's handlers, as they would arrive from
// a lobby server or the router: whatever the body holds, a handler may only call back or drop it.
#include <cstddef>
#include <cstdint>

#include "lobby/client/service_modules.h"
#include "lobby/elements/element_codec.h"
#include "lobby/modules/lobby_server_list.h"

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
    return 0;
}
