/*
 * Owns the program's set-up state and decides which state GetGameSetupState returns. A state given
 * to SetCurrentGameSetupState comes first; with null it is the program's own, created at first
 * use. ResetGameSetup writes its defaults into whichever is current.
 */
#include "frontend/setup/setup_state.h"

#include <memory>

namespace {

std::unique_ptr<GameSetupState>& ProgramState() {
    static std::unique_ptr<GameSetupState> state = std::make_unique<GameSetupState>();
    return state;
}

GameSetupState* g_current = nullptr;

}  // namespace

GameSetupState& GetGameSetupState() {
    return g_current ? *g_current : *ProgramState();
}

GameSetupState* SetCurrentGameSetupState(GameSetupState* state) {
    GameSetupState* previous = g_current;
    g_current = state;
    // Goes through GetGameSetupState because `state` may be null; the program's own record is then
    // installed, so record and state stay a pair.
    SetCurrentGameSetupRecord(&GetGameSetupState());
    return previous;
}

void InstallGameSetupRecord() {
    SetCurrentGameSetupRecord(&GetGameSetupState());
}

void ResetGameSetup() {
    GameSetupState& s = GetGameSetupState();
    s.setupRules = {};
    s.setupRules.SetByte(3, 1);
    s.setupRules.SetWord(0, 1);
    s.setupRules.SetByte(9, 1);
    s.setupRules.SetWord(rules::TechnologyLimit, 5);
    // Copied after the defaults are set, so both rules blocks start equal.
    s.scenarioRules = s.setupRules;
    s.randomMap.resources = 1;
    s.randomMap.size = 2;
    s.randomMap.climate = 1;
    s.randomMap.structures = 0;
    s.randomMap.placements = 1;
    for (int i = 0; i < SetupSlotCount; ++i) {
        s.slots[i] = SetupSlot{};
        // Slot i starts with colour i, so no two slots share one.
        s.slots[i].colour = i;
        s.slotKind[i] = SlotOpen;
        s.computerLevel[i] = 2;
        s.heroLevel[i] = 0;
        s.playerHeroLevel[i] = 0;
        s.proposedLevel[i] = 2;
        s.savedTeams[i] = -1;
        s.readyFlags[i] = 0;
        s.rolledRaces[i] = 0;
    }
    s.teamsAssigned = 0;
    s.chat = {};
    s.chatReceived = 0;
    s.busyCount = 0;
    s.joinState.fill(JoinNone);
    s.requestedHeroLevel.fill(-1);
    s.scenarioMissing = 0;
    s.options = SetupOptionsMemory{};
}
