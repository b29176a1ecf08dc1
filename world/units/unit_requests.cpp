/*
 * Packs spawn and removal requests into fixed byte layouts and hands them to SendToHost. On the
 * host that passes DispatchNetMessage along with the message; elsewhere the message is addressed
 * to the session's host id. Without a session a machine that is not the host drops the request
 * silently.
 */
#include "world/units/unit_requests.h"

#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"

namespace {

void SendToHost(int16_t code, const uint8_t* payload, size_t size) {
    if (IsNetHost()) {
        SendNetMessage(0, code, payload, size, DispatchNetMessage, false, false, true);
    } else if (const NetSession* session = GetNetSession()) {
        SendNetMessage(session->GetHostId(), code, payload, size, nullptr, false, false, false);
    }
}

}  // namespace

void RequestSpawn(int side, const char* code, int x, int y, const char* effect, uint32_t life) {
    using tess::bytes::StoreU16;
    using tess::bytes::StoreU32;
    // The buffer starts at zero because several fields are never written and must go out as 0.
    uint8_t p[SpawnRequestSize] = {};
    StoreU32(p, 0xFFFFFFFFu);
    StoreU32(p + 4, static_cast<uint32_t>(side));
    StoreU32(p + 8, tess::bytes::FourCC(code));
    StoreU16(p + 12, static_cast<uint16_t>(x));
    StoreU16(p + 14, static_cast<uint16_t>(y));
    // Experience 0, no effect flag, no name.
    StoreU16(p + 43, 0xFFFF);  // no garrison cell
    StoreU16(p + 45, 0xFFFF);
    StoreU32(p + 47, effect != nullptr ? tess::bytes::FourCC(effect) : 0);
    StoreU32(p + 51, life);
    p[56] = 0xFF;  // no unit AI script
    SendToHost(NetCodeSpawnRequest, p, sizeof p);
}

void RequestRemoveUnit(uint32_t id, int owner, uint8_t bits) {
    uint8_t p[3];
    tess::bytes::StoreU16(p, static_cast<uint16_t>(id));
    // Owner and removal bits share one byte: owner 3 with bits 0x10 and 0x40 becomes 0x53. Only
    // the low four bits of the owner survive.
    p[2] = static_cast<uint8_t>((owner & 0x0F) | (bits & 0xF0));
    SendToHost(NetCodeRemoveRequest, p, sizeof p);
}
