// The editor's library of ready-made events in the sample install: "EVENTS\<code>.EVT", each one
// 1,196-byte event record.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace samplescenario {

// File names and bytes.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleEventFiles();

}  // namespace samplescenario
