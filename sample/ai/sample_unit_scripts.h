// The sample unit AI script "CustomUnitAI\Guard.uai": a guard that strikes enemies that come
// near its post, runs after what hits it while it stays inside its square, and returns to its
// post when nothing happens. Names.cfg names it by its file name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sampleai {

inline constexpr const char* SampleUnitScriptFileName = "Guard.uai";

// The whole ".uai" file.
std::vector<uint8_t> GuardScriptFile();
// Writes it into "<install>/CustomUnitAI"; false with a message when it cannot be written.
bool WriteSampleUnitScripts(const std::string& installFolder, std::string& error);

}  // namespace sampleai
