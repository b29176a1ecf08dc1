// The computer player's program-wide state, gathered in one place: the sector graph of the
// running battle and the personalities of the computer slots. Tests call ResetAIState() for a fresh
// state.
#pragma once

#include <memory>

struct SectorGraph;
struct AISettings;

struct AIState {
    AIState();
    ~AIState();
    AIState(const AIState&) = delete;
    AIState& operator=(const AIState&) = delete;

    // Made by the first BuildSectorGraph of a battle, deleted by FreeSectorGraph.
    std::unique_ptr<SectorGraph> sectorGraph;
    // One per computer slot 0..5, made on first use, freed with the computer players.
    std::unique_ptr<AISettings> settings[6];
};

AIState& GetAIState();
void ResetAIState();
