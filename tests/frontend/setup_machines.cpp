#include "tests/frontend/setup_machines.h"

#include <gtest/gtest.h>

#include "frontend/menu/main_menu.h"
#include "frontend/setup/setup_chat.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_screen.h"
#include "messages/authority/authority.h"
#include "messages/presence/player_presence.h"

namespace {

const char* const Names[] = {"Alda", "Brin", "Cora", "Dara", "Eske", "Fenn"};

}  // namespace

SetupMachines::SetupMachines(int count) {
    SetGameMode(1);
    InstallSetupMessageHandlers();
    for (int i = 0; i < count; ++i) net.AddMachine();
    EXPECT_TRUE(net.Host((*this)[0], Names[0]));
    for (int i = 1; i < count; ++i) EXPECT_TRUE(net.Join((*this)[i], Names[i]));
    for (int i = 0; i < count; ++i) {
        On(i, [&] {
            ResetGameSetup();
            GameSetupState& s = GetGameSetupState();
            s.isHost = i == 0 ? 1 : 0;
            s.inSync = 1;
            s.setupOpen = 1;
            s.localPlayerName = Names[i];
            s.localHeroLevel = 10 + i;
            s.localSessionSlot = (*this)[i].Session().GetLocalPlayerSlot();
        });
        // The set-up hears of departures as the game would.
        (*this)[i].state.hooks.isGameSetupOpen = [] { return IsGameSetupOpen(); };
        (*this)[i].state.hooks.onPlayerLeft = [](int slot, const char* name) {
            GameSetupPlayerLeft(slot, name);
        };
        (*this)[i].state.hooks.onHostMigrated = [] { OnHostMigrated(); };
    }
}

SetupMachines::~SetupMachines() {
    SetGameMode(GameModeNone);
}
