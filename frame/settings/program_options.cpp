#include "frame/settings/program_options.h"

#include <memory>

namespace {
std::unique_ptr<ProgramOptions>& ProgramOptionsHolder() {
    static std::unique_ptr<ProgramOptions> options = std::make_unique<ProgramOptions>();
    return options;
}
}  // namespace

ProgramOptions& GetProgramOptions() {
    return *ProgramOptionsHolder();
}

void ResetProgramOptions() {
    ProgramOptionsHolder() = std::make_unique<ProgramOptions>();
}
