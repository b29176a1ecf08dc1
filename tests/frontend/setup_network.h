// Opens one local-network set-up on the machines of a test network: the first hosts, the others
// join, each gets its own set-up state and hears of departures and host changes as the game would.
#pragma once

#include "tests/messages/messages_test_support.h"

// The players' names, machine by machine.
inline const char* const SetupPlayerNames[] = {"Alda", "Brin", "Cora", "Dara", "Eske", "Fenn"};

// Adds `count` machines (at most six) to `net` and opens the set-up on each; false when a
// machine could not host or join.
bool OpenSetupNetwork(TestNetwork& net, int count);
