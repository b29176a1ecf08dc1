// The advanced options and rule flags of the set-up: the advanced options window (303) and its
// message 3045 with the fixed line-up, and the rule flags window (306) with its message 3046.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/interface_types.h"

struct NetMessageHeader;

inline constexpr int32_t RuleFlagsWindowId = 306;
inline constexpr int32_t StringRuleFlagsChanged = 850;
// The fixed line-up's computer players.
inline constexpr int32_t FixedLineUpLevel = 6;
inline constexpr int32_t FixedLineUpOption = 4;

// Message 3045 on every machine: takes the record and sets up or gives back the fixed line-up.
void HandleAdvancedOptions(const NetMessageHeader& header, const uint8_t* payload, size_t size);
// Message 3046 on every machine: the seven rule flags with their locks.
void HandleRuleFlags(const NetMessageHeader& header, const uint8_t* payload, size_t size);
// Writes the set-up's advanced options to "AdvancedOptions.dat" in the user data root.
bool SaveAdvancedOptions();

void OpenRuleFlagsWindow();
void OnRuleFlagClicked(int flag, int32_t value);
void RuleFlagsOk();
void RuleFlagsCancel();
int32_t RuleFlagsWindowEvent(InterfaceEvent* event);

void InstallAdvancedOptionHandlers();
