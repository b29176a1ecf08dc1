/*
 * Ties the networked set-up and the program's game mode to one object's lifetime.
 */
#include "tests/frontend/setup_machines.h"

#include <gtest/gtest.h>

#include "frontend/menu/main_menu.h"
#include "frontend/setup/setup_chat.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_screen.h"
#include "messages/authority/authority.h"
#include "messages/presence/player_presence.h"
#include "tests/frontend/setup_network.h"

SetupMachines::SetupMachines(int count) {
    // ASSERT cannot be used in a constructor, so the test runs on after a failure.
    EXPECT_TRUE(OpenSetupNetwork(net, count));
}

SetupMachines::~SetupMachines() {
    SetGameMode(GameModeNone);
}
