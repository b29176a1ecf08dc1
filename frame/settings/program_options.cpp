/*
 * Holds the one program-wide options object, created on first use and replaced as a whole by a
 * reset.
 */
#include "frame/settings/program_options.h"

#include <memory>

namespace {
std::unique_ptr<ProgramOptions>& ProgramOptionsHolder() {
    static std::unique_ptr<ProgramOptions> options = std::make_unique<ProgramOptions>();
    return options;
}
}  // namespace

uint16_t BrightnessGammaLevel(int32_t step) {
    const int32_t s = step < 0 ? 0 : (step > 4 ? 4 : step);
    return static_cast<uint16_t>(65535 - 8191 * s);
}

ProgramOptions& GetProgramOptions() {
    return *ProgramOptionsHolder();
}

void ResetProgramOptions() {
    // The old object is freed here, so references obtained earlier from GetProgramOptions() become
    // invalid.
    ProgramOptionsHolder() = std::make_unique<ProgramOptions>();
}
