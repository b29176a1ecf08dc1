// Ordered, acknowledged delivery over unguaranteed datagrams.
//
// Every sequenced message carries a per-sender number. A receiver hands a sender's messages to
// the game strictly in that order, acknowledges what it handed over, keeps early messages in a
// window of 48 per sender and asks for the missing ones. A sender keeps what is not yet
// acknowledged by every player, sends it again after three seconds and when asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "messages/dispatch/net_message.h"

class NetSession;
namespace platform::session {
struct ReceivedMessage;
}

// Executes one message (header and payload) on this machine.
using NetMessageHandler = void (*)(const uint8_t* message, size_t length);

inline constexpr int NetKeptMessages = 32;
inline constexpr int NetReorderWindow = 48;
inline constexpr int NetDelaySamples = 20;
inline constexpr uint32_t NetResendIntervalMs = 3000;
inline constexpr int NetSendTries = 17;
inline constexpr int NetResendAllTries = 65;

struct KeptMessage {
    uint8_t inUse = 0;
    uint8_t acknowledged[NetMaxReliableSlots] = {};
    int16_t length = 0;
    uint32_t sendTime = 0;
    uint8_t message[NetMaxMessageSize] = {};
};

struct ReorderSlot {
    uint8_t inUse = 0;
    int16_t length = 0;
    uint8_t message[NetMaxMessageSize] = {};
};

struct SlotStatistics {
    uint32_t delays[NetDelaySamples] = {};
    int16_t delayIndex = 0;
    uint32_t resendRequests = 0;
};

class ReliableQueue {
public:
    ReliableQueue();
    ~ReliableQueue();

    void ResetReliableQueue();
    // Sends a message to all players; sequenced unless `unsequenced`. `destination` is the one
    // player that handles it (0: all). Returns the number used, -1 when unsequenced.
    int64_t SendReliable(NetSession& session, uint8_t* message, size_t length, bool unsequenced,
                         uint32_t destination);
    // One receive round: everything waiting is taken, then overdue messages are sent again.
    void ReceiveNetMessages(NetSession& session);
    // Waits, receiving, until every player has acknowledged `sequence`. A player that has not
    // done so within the peer time limit is treated as gone. False when that happened.
    bool WaitForAcknowledgement(NetSession& session, uint32_t sequence);
    void SyncSequenceBase(int senderSlot, uint32_t value);
    // A player that has just joined numbers its messages from 1: the next one from its slot is 1.
    void ExpectFromStart(int slot);

    uint32_t GetPlayerAverageDelay(int slot) const;
    uint32_t GetLinkStatFromSlot(int slot) const;
    int32_t GetLastSequenceFromSlot(int slot) const;

    void SetSenderRemapping(bool on) { remapping_ = on; }
    bool IsSenderRemapping() const { return remapping_; }
    void SetHandler(NetMessageHandler handler) { handler_ = handler; }
    NetMessageHandler Handler() const { return handler_; }

    // Adjusts the queue to a system message before the session sees it.
    void OnSystemMessageQueue(NetSession& session, const platform::session::ReceivedMessage& msg);
    // Forgets a slot: the slots above it move down by one.
    void RemovePlayerSlot(NetSession& session, int slot);
    // Sends every kept message again to all players at once.
    void ResendAllPending(NetSession& session);

    // For tests and the status display.
    int KeptCount() const;
    int HeldCount(int slot) const;
    uint32_t LastSentSequence() const { return static_cast<uint32_t>(lastSent_); }

private:
    KeptMessage* StoreSentMessage(NetSession& session, const uint8_t* message, size_t length);
    int SlotOfSender(NetSession& session, uint32_t fromId) const;
    void DeliverOrderedMessage(NetSession& session, const uint8_t* message, size_t length,
                               int senderSlot);
    // `force`: messages that would wait for a host change are handed on too (their wait timed
    // out).
    void DeliverInOrder(NetSession& session, uint8_t* message, size_t length, int slot,
                        uint32_t fromId, bool force = false);
    void HandleSequenced(NetSession& session, uint8_t* message, size_t length, int slot,
                         uint32_t fromId);
    void OnAcknowledge(NetSession& session, uint32_t number, int slot);
    void OnResendRequest(NetSession& session, uint32_t number, int slot);
    void SendControl(NetSession& session, int16_t code, uint32_t number, int slot);
    void ResendOverdue(NetSession& session);
    void FreeFullyAcknowledged(NetSession& session);
    bool AllAcknowledged(const KeptMessage& entry, int playerCount) const;
    // Keeps a message in its sender's window, unacknowledged, until this machine knows the
    // sender as the host (or the wait times out).
    void Defer(const uint8_t* message, size_t length, int slot);
    // Delivers what waited for a host change once the change is known or the wait has timed out.
    void ReleaseDeferred(NetSession& session);
    void TreatSilentPeersAsGone(NetSession& session, const KeptMessage& entry);

    std::unique_ptr<KeptMessage[]> kept_;
    std::unique_ptr<ReorderSlot[]> windows_;  // NetMaxReliableSlots x NetReorderWindow
    int64_t lastDelivered_[NetMaxReliableSlots];
    // Since when a slot's next message waits for a host change; 0: it does not wait.
    uint32_t deferredSince_[NetMaxReliableSlots] = {};
    uint32_t nextNumber_ = 0;
    bool remapping_ = false;
    SlotStatistics stats_[NetMaxReliableSlots];
    NetMessageHandler handler_ = nullptr;
    int64_t lastSent_ = -1;
};
