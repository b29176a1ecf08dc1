// The network session: the one object through which the game talks to other machines.
//
// It initialises a connection, hosts or joins a session, keeps the table of the players in it,
// turns the session layer's system messages into the game's transport messages, elects a new
// host when the host leaves, posts game messages (executing them here at once) with batching
// and ordered delivery, and closes the session. Single-player games use it offline: nothing is
// sent and every posted message is only executed here.
//
// The program keeps one NetSession in its MessagesState (GetNetSession()); the start-up makes it
// with CreateNetSession and the shutdown frees it with FreeNetSession.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "messages/dispatch/net_message.h"
#include "messages/session/reliable_queue.h"
#include "platform/session/session.h"

// Executes one game message (header and payload) on this machine: the handler that posting,
// receiving, unpacking batches and replaying held messages all use.
void DispatchNetMessage(const uint8_t* message, size_t length);

inline constexpr size_t NetPlayerNameSize = 32;

struct PlayerTableEntry {
    uint32_t id = 0;
    char name[NetPlayerNameSize] = {};
};

// Provider kinds.
inline constexpr uint32_t NetProviderModem = 1;
inline constexpr uint32_t NetProviderIpx = 2;
inline constexpr uint32_t NetProviderTcpIp = 3;

struct NetConnectionRecord {
    uint32_t providerKind = NetProviderTcpIp;
    // A telephone number for the modem, the host to look for sessions at for TCP/IP (empty:
    // the local network), unused for IPX.
    std::string address;
};

// One session found by enumeration.
struct SessionListEntry {
    char name[32] = {};
    platform::session::SessionGuid instance;
    uint16_t currentPlayers = 0;
    uint16_t maxPlayers = 0;
};
using SessionListFunction = void (*)(const SessionListEntry& entry);

struct LobbyLaunchRecord {
    uint16_t connectionKind = 3;
    uint8_t hosting = 0;
    char sessionName[32] = {};
    platform::session::SessionGuid instance;
};

// Last-error values.
enum : int32_t {
    NetErrorNone = -1,
    NetErrorNoInterface = 0,
    NetErrorCreateFailed = 1,
    NetErrorAlreadyInitialized = 2,
    NetErrorInvalidFlags = 3,
    NetErrorInvalidParams = 4,
    NetErrorUnavailable = 5,
    NetErrorCreatePlayer = 6,
    NetErrorOpenFailed = 7,
    NetErrorUnknownId = 8,
    NetErrorBadSlot = 9,
    NetErrorLobbySettings = 14,
    NetErrorLeftMismatch = 15,
    NetErrorCloseFailed = 17,
    NetErrorJoinedMismatch = 18,
    NetErrorNoSessions = 19,
    NetErrorJoinRefused = 20,
};

class NetSession {
public:
    // `transport` describes how the session layer reaches other machines (chosen in main, or by
    // a test); its transport factory and clock must outlive the session.
    NetSession(const platform::session::SessionGuid& applicationGuid,
               const platform::session::SessionOptions& transport);
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // Connection and sessions.
    int InitNetConnection(const NetConnectionRecord* record, uint8_t offline);
    void SetLocalPlayerName(const char* name);
    int OpenNetSession(const char* sessionName, uint32_t maxPlayers, NetMessageHandler handler);
    int JoinNetSession(const platform::session::SessionGuid& instance);
    int EnumNetSessionsWait(SessionListFunction listFunction);
    void StopSessionEnumeration(SessionListFunction listFunction);
    // Set by the multiplayer screen to end a running EnumNetSessionsWait.
    void RequestStopEnumeration() { stopEnumeration_ = 1; }
    int ConnectFromLobby(LobbyLaunchRecord* out, NetMessageHandler handler, uint32_t maxPlayers);
    int DisableNewPlayers();
    int CloseNetSession();
    int CloseNetSessionQuick();
    void ShutdownNetSession();
    // Reads the address other machines reach this one at (TCP/IP only).
    void FetchOwnAddress();

    // Accessors.
    bool AreNewPlayersDisabled() const { return newPlayersDisabled_ != 0; }
    bool IsLobbyLaunched() const { return lobbyLaunched_ != 0; }
    bool IsLocalPlayerCreated() const { return localPlayerCreated_ != 0; }
    bool IsOffline() const { return offline_ != 0; }
    bool IsHosting() const { return hosting_ != 0; }
    bool IsConnectionInitialised() const { return connectionInitialised_ != 0; }
    int32_t GetNetLastError() const { return lastError_; }
    int32_t GetLocalPlayerSlot() const { return localSlot_; }
    int32_t GetNetPlayerCount() const { return playerCount_; }
    uint32_t GetLocalPlayerId() const { return ownId_; }
    uint32_t GetHostId() const { return hostId_; }
    int32_t GetHostSlot() const { return hostSlot_; }
    int32_t GetProviderKind() const { return providerKind_; }
    const char* GetOwnAddress() const { return ownAddress_; }
    const PlayerTableEntry& GetPlayerEntry(int slot) const { return players_[slot]; }
    int64_t GetPlayerIdBySlot(int slot);
    int GetSlotOfPlayerId(uint32_t id);
    // The slot of a transport sender id without touching the last error; -1 when unknown.
    int FindSlotOfPlayerId(uint32_t id) const;

    // Posting and receiving.
    int SendNetMessage(uint32_t to, int16_t code, const void* data, size_t size,
                       NetMessageHandler handler, bool sendNow, bool sendAndWait,
                       bool executeLocally);
    int PumpNetMessages(NetMessageHandler handler);
    bool HandleNetMessage(const uint8_t* message, size_t length, NetMessageHandler handler);

    // Batching.
    void ResetBatching();
    // Appends a message to the batch for all players; false when it can never fit one.
    bool AddToBatch(const uint8_t* message, size_t length);
    void SendPendingBatch();
    void FlushSendBatches();
    void UnpackBatch(const uint8_t* batch, size_t length, NetMessageHandler handler);
    size_t BatchLength() const { return static_cast<size_t>(batchLength_); }
    int32_t BatchInterval() const { return batchInterval_; }

    // System messages and host changes.
    void HandleSystemMessage(const platform::session::ReceivedMessage& msg);
    void OnPlayerDestroyed(uint32_t id);
    void BecomeHost();
    // A peer that stopped acknowledging is treated as gone, as if the session layer had
    // reported its departure.
    void TreatPlayerAsGone(uint32_t id);

    // The session layer object, or null when none exists.
    platform::session::Session* Layer() { return layer_.get(); }
    // Sends a datagram to one player or all (0), retrying while the layer is busy.
    void SendDatagram(uint32_t to, const uint8_t* data, size_t length, int tries);

private:
    void ResetSessionState();
    bool CreateLayer();
    void Drain();
    bool CloseLayer();
    void SetBatchIntervals(int32_t interval, int32_t minimum, int32_t maximum);
    void CopyLocalNameToSlot(int slot);
    void HandleTransportCode(const NetMessageHeader& header, const uint8_t* message, size_t length,
                             NetMessageHandler handler);
    static bool OnSessionFound(const platform::session::SessionDesc* desc, uint32_t flags,
                               void* context);

    platform::session::SessionGuid applicationGuid_;
    platform::session::SessionOptions layerOptions_;
    std::unique_ptr<platform::session::Session> layer_;
    PlayerTableEntry players_[NetMaxPlayers];
    uint32_t ownId_ = 0;
    uint8_t hosting_ = 0;
    int32_t playerCount_ = 0;
    int32_t localSlot_ = -1;
    uint8_t newPlayersDisabled_ = 0;
    char localName_[NetPlayerNameSize] = {};
    uint8_t offline_ = 1;
    int32_t lastError_ = NetErrorNone;
    uint8_t layerOwned_ = 0;
    uint8_t connectionInitialised_ = 0;
    uint8_t lobbyLaunched_ = 0;
    uint8_t localPlayerCreated_ = 0;
    uint8_t sessionStarted_ = 0;
    uint8_t stopEnumeration_ = 0;
    int32_t providerKind_ = -1;
    char ownAddress_[64] = {};
    uint32_t hostId_ = 0;
    int32_t hostSlot_ = 0;
    // The batch for all players.
    uint8_t batch_[NetMaxBatchSize] = {};
    int16_t batchLength_ = 0;
    uint8_t batchPending_ = 0;
    int32_t batchInterval_ = 100;
    int32_t batchMinimum_ = 70;
    int32_t batchMaximum_ = 120;
    SessionListFunction listFunction_ = nullptr;
};

// Creates the program's session (offline until a connection is initialised), replacing any
// previous one. False when the session layer could not be made.
bool CreateNetSession(const platform::session::SessionGuid& applicationGuid,
                      const platform::session::SessionOptions& transport);
void FreeNetSession();

// Posting through the program's session: a machine without a session only executes locally.
int SendNetMessage(uint32_t to, int16_t code, const void* data, size_t size,
                   NetMessageHandler handler, bool sendNow, bool sendAndWait, bool executeLocally);
// One network step of the program's session: -1 when there is none or it is offline.
int PumpNetMessages(NetMessageHandler handler);
// The batching switch: the battle screen turns it on while it is active.
void SetNetBatchingEnabled(bool enabled);
