// Any bytes as chat messages (290) from another machine, as keys typed into the chat line and as
// the lines sent: the first byte of each 92-byte record names the sending machine and what is done
// with the rest. The boxes are drawn into a memory surface and taken off again; nothing may read
// or write outside the record, the surface or the message.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "map/map_operations.h"
#include "map/map_state.h"
#include "map/messages/map_overlays.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "terrain/terrain_state.h"

namespace {

constexpr size_t RecordSize = 2 + ChatPayloadSize;

void Deliver(int sender, const uint8_t* payload, size_t size) {
    std::vector<uint8_t> message(NetHeaderSize + size);
    NetMessageHeader header;
    header.code = NetCodeChatLine;
    WriteNetHeader(message.data(), header);
    std::copy(payload, payload + size, message.begin() + NetHeaderSize);
    NetDelivery delivery;
    delivery.fromNetwork = true;
    delivery.senderSlot = sender;
    GetMessagesState().delivery = &delivery;
    DispatchNetMessage(message.data(), message.size());
    GetMessagesState().delivery = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint16_t> surface(640 * 480, 0x1234);
    static bool made = false;
    if (!made) {
        GetTerrainState().view = std::make_unique<MapView>();
        MapView& v = *GetMapView();
        v.mapWidth = v.mapHeight = 64;
        v.viewWidth = 640;
        v.viewHeight = 480;
        v.viewCellsWide = v.viewCellsHigh = 20;
        v.screenWidth = 800;
        v.surfacePixels = surface.data();
        v.surfacePitch = 640 * 2;
        InstallChatHandler();
        CreateMapEffects();
        made = true;
    }
    // Each run starts with no message and an empty chat line (the ring tables stay).
    MapOverlays& o = *GetMapOverlays();
    o.main = ScreenMessage{};
    for (ScreenMessage& line : o.lines) line = ScreenMessage{};
    o.placement = o.placementDrawn = -1;
    o.chatLength = 0;
    o.chatText[0] = '\0';
    for (size_t at = 0; at < size; at += RecordSize) {
        const uint8_t* p = data + at;
        const size_t n = std::min(RecordSize, size - at);
        if (n < 2) break;
        const int sender = p[0] & 7;
        switch (p[0] >> 3 & 3) {
            case 0:
                Deliver(sender, p + 2, n - 2);
                break;
            case 1:
                for (size_t i = 1; i < n; ++i) TypeChatCharacter(p[i]);
                break;
            case 2:
                SendChatLine(p[1] % 4);
                break;
            default:
                ShowScreenMessage(static_cast<int8_t>(p[1]) % 6, p[1] % 3 - 1, -1,
                                  static_cast<int8_t>(p[1]) % 8);
                break;
        }
        RestoreUnderMessages();
        DrawMainMessage();
        MessagesNeedRedraw();
    }
    for (int i = 0; i < 8; ++i) HideScreenMessage(i - 1);
    RestoreUnderMessages();
    return 0;
}
