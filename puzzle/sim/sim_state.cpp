#include "puzzle/sim/sim_state.h"

#include <memory>

namespace {

// Kept on the heap: the pools and scratch space are a few megabytes.
std::unique_ptr<SimState>& Instance() {
    static std::unique_ptr<SimState> instance;
    return instance;
}

}  // namespace

SimState& Sim() {
    std::unique_ptr<SimState>& instance = Instance();
    if (!instance) instance = std::make_unique<SimState>();
    return *instance;
}

void ResetSim() {
    Instance() = std::make_unique<SimState>();
}
