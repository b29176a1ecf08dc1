// The tutorial's scenario, which the main menu's tutorial choice starts: a small two-side map
// in the install folder's "Tutorial" folder, stored in the plain (not inverted) form.
#pragma once

#include <cstdint>
#include <vector>

namespace samplescenario {

inline constexpr const char* TutorialFile = "Tutorial.scn";
std::vector<uint8_t> TutorialScenarioFile();

}  // namespace samplescenario
