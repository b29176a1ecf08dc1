// The computer player's program-wide state, gathered in one place: the sector graph of the
// running battle and the personalities of the computer slots. Tests call ResetAIState() for a fresh
// state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/abilities/abilities.h"

struct SectorGraph;
struct AISettings;
struct AIManager;
struct UnitAIScripts;
struct AIScriptListEntry;
struct GroupStepBuckets;

// The time of the last search for a new home before the first of a battle.
inline constexpr int32_t NoHomeSearchYet = -1000000;

struct AIState {
    AIState();
    ~AIState();
    AIState(const AIState&) = delete;
    AIState& operator=(const AIState&) = delete;

    // Made by the first BuildSectorGraph of a battle, deleted by FreeSectorGraph.
    std::unique_ptr<SectorGraph> sectorGraph;
    // One per computer slot 0..5, made on first use, freed with the computer players.
    std::unique_ptr<AISettings> settings[6];

    // The computer players of the battle (ai/manager); null when there is no battle world.
    std::unique_ptr<AIManager> manager;
    // The slot whose player thought last, and the tick counter of the strength map refresh.
    int32_t nextThinkSlot = 0;
    int32_t strengthMapCounter = 0;
    // Set while a think step runs.
    uint8_t thinkBusy = 0;
    // The value tables every computer player reads, and whether they are built.
    uint8_t valueTablesBuilt = 0;
    std::array<uint16_t, 144> armyValues{};
    std::array<uint16_t, 200> buildingValues{};
    std::array<std::array<uint16_t, 100>, 100> distances{};
    // The unit AI script library, made on first use and kept for the program's run, and the
    // cached list of its scripts that the menus read.
    std::unique_ptr<UnitAIScripts> unitScripts;
    std::vector<AIScriptListEntry> scriptList;
    // Game time of the last search for a new home, shared by all computer players.
    int32_t lastHomeSearch = NoHomeSearchYet;
    // The objects by cell that the computer players' group steps read, one set for them all
    // (ai/groups/army_groups.h); made with the first player.
    std::unique_ptr<GroupStepBuckets> groupBuckets;
    // The sides' ability and repair passes of the battle.
    AbilityPassState abilityPasses;
};

AIState& GetAIState();
// Makes `state` current (null: the program's own), so that a test can run several machines in
// one process. Returns the previous one.
AIState* SetCurrentAIState(AIState* state);
// A fresh state in place of the current one.
void ResetAIState();
