// Admitting a joined player: the host hands over, in a fixed order, the slot kinds and computer
// heroes, the levels and advanced options, the rules and the six slot records; the joined
// machine answers only in the phase it expects. While the host's page is busy, joiners wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct NetMessageHeader;

inline constexpr int32_t AdmissionWaitWindow = 290;
inline constexpr size_t AdmissionMessageSize = 276;
inline constexpr size_t SlotLevelsMessageSize = 32;
inline constexpr size_t SlotSnapshotMessageSize = 60;
inline constexpr int MaxDeferredJoiners = 6;

std::vector<uint8_t> BuildAdmissionMessage();
std::vector<uint8_t> BuildSlotLevelsMessage();
std::vector<uint8_t> BuildSlotSnapshotMessage(int slot);

void HandleJoinRequest(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleJoinDeferred(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleAdmission(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleLevelsRequest(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleLevelsReply(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleRulesRequest(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleRulesReply(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleSlotsRequest(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleSlotReply(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void ClearPendingJoins();
// Admits the joiners that waited while the host's page was busy.
void AdmitPendingJoins();
void InstallAdmissionMessageHandlers();
