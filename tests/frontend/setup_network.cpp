/*
 * Joins the machines into one session, then writes each one's set-up state directly inside net.On,
 * so that the global accessors reach that machine's own state.
 */
#include "tests/frontend/setup_network.h"

#include "frontend/menu/main_menu.h"
#include "frontend/setup/setup_chat.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "messages/presence/player_presence.h"

bool OpenSetupNetwork(TestNetwork& net, int count) {
    SetGameMode(1);
    InstallSetupMessageHandlers();
    for (int i = 0; i < count; ++i) net.AddMachine();
    auto machine = [&](int i) -> TestMachine& { return *net.machines[static_cast<size_t>(i)]; };
    bool joined = net.Host(machine(0), SetupPlayerNames[0]);
    // Join stands before the && so that later machines still join after an earlier failure.
    for (int i = 1; i < count; ++i) joined = net.Join(machine(i), SetupPlayerNames[i]) && joined;
    for (int i = 0; i < count; ++i) {
        net.On(machine(i), [&] {
            // Comes first, as a reset after the assignments below could undo them.
            ResetGameSetup();
            GameSetupState& s = GetGameSetupState();
            s.isHost = i == 0 ? 1 : 0;
            s.inSync = 1;
            s.setupOpen = 1;
            s.localPlayerName = SetupPlayerNames[i];
            // Differs by machine, so a test can tell whose level arrived: machine 2 has 12.
            s.localHeroLevel = 10 + i;
            // Read from the session, so hosting and joining must come before this loop.
            s.localSessionSlot = machine(i).Session().GetLocalPlayerSlot();
        });
        // The set-up hears of departures as the game would.
        machine(i).state.hooks.isGameSetupOpen = [] { return IsGameSetupOpen(); };
        machine(i).state.hooks.onPlayerLeft = [](int slot, const char* name) {
            GameSetupPlayerLeft(slot, name);
        };
        machine(i).state.hooks.onHostMigrated = [] { OnHostMigrated(); };
    }
    return joined;
}
