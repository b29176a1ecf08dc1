// Holding game messages back while a battle loads.
//
// While the battle world is being built, the machines of a network game load at different speeds
// and keep receiving each other's messages. Messages that refer to the world are stored in
// arrival order and handled after loading; a short list of codes is exempt and acts at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr int NetMaxHeldMessages = 1024;
inline constexpr int NetMaxExemptCodes = 32;
inline constexpr size_t NetHeldSlotSize = 512;

struct NetDelivery;

struct HeldMessage {
    int16_t length = 0;
    // Where it came from, so that the replay hands it on as it arrived.
    bool fromNetwork = false;
    int16_t senderSlot = -1;
    uint8_t message[NetHeldSlotSize] = {};
};

struct HeldMessageState {
    uint8_t holding = 0;
    uint8_t replaying = 0;
    uint16_t exemptCodes[NetMaxExemptCodes] = {};
    int16_t exemptCount = 0;
    // Allocated when holding starts and freed when it ends.
    std::unique_ptr<HeldMessage[]> buffer;
    int16_t heldCount = 0;
};

// Starts holding with an exempt list (at most 32 codes); nothing when already holding or when
// the buffer cannot be allocated.
void HoldNetMessages(int count, const uint16_t* codes);
// True when the message was stored (it is handled later); false when it must be handled now.
bool StoreHeldMessage(const uint8_t* message, size_t length, const NetDelivery* delivery);
// Hands every held message, in arrival order, to DispatchNetMessage.
void ReplayHeldMessages();
// Replays, then stops holding and frees the buffer.
void StopHoldingNetMessages();
// Holding during a battle load: the other players' loading progress (4000, 4001) and host
// changes (8) act at once.
void HoldMessagesDuringLoad();
bool IsHoldingNetMessages();
