// Resource flow reporting: each machine adds up what the sides it runs gain and spend and, every
// five seconds, tells every machine (itself included) through message 598, so that every machine
// counts the same resource statistics.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/sides/side_records.h"

inline constexpr int16_t NetCodeResourceFlow = 598;
inline constexpr uint32_t ResourceFlowInterval = 5000;

void ReportResourceChange(const ResourceFlowRecord& record);
// Clears the accumulators; the send timer too unless keepTimer.
void ResetResourceStatistics(uint8_t keepTimer);
void HandleResourceFlow(const uint8_t* payload, size_t size);

void WriteResourceFlowRecord(const ResourceFlowRecord& record, uint8_t out[12]);
ResourceFlowRecord ReadResourceFlowRecord(const uint8_t in[12]);
