// The computer player's program-wide state, gathered in one place: the sector graph of the
// running battle. Tests call ResetAIState() for a fresh state.
#pragma once

#include <memory>

struct SectorGraph;

struct AIState {
    AIState();
    ~AIState();
    AIState(const AIState&) = delete;
    AIState& operator=(const AIState&) = delete;

    // Made by the first BuildSectorGraph of a battle, deleted by FreeSectorGraph.
    std::unique_ptr<SectorGraph> sectorGraph;
};

AIState& GetAIState();
void ResetAIState();
