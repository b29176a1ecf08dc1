/*
 * Forwards the dialogs' messages to SendNetMessage with one replaceable handler for local
 * execution, and closes the network session when there is one.
 */
#include "dialogs/battle/dialog_network.h"

#include "messages/messages_state.h"
#include "messages/session/net_session.h"

namespace {
// Null stands for DispatchNetMessage; the choice is made at each send, so a newly set handler
// applies from the next message.
NetMessageHandler g_handler = nullptr;
}

void SendDialogMessage(int16_t code, const uint8_t* payload, size_t size, bool flush) {
    SendNetMessage(0, code, payload, size, g_handler ? g_handler : DispatchNetMessage, flush, flush,
                   true);
}

void SendDialogMessageTo(uint32_t to, int16_t code, const uint8_t* payload, size_t size,
                         bool executeHere) {
    SendNetMessage(to, code, payload, size, g_handler ? g_handler : DispatchNetMessage, false,
                   false, executeHere);
}

void SetDialogMessageHandler(NetMessageHandler handler) {
    g_handler = handler;
}

void CloseDialogNetSession() {
    if (NetSession* session = GetNetSession()) {
        session->CloseNetSessionQuick();
        session->CloseNetSession();
    }
}
