// The world's game-message handlers (moves and actions, unit states, holds, combat damage and
// deaths, resources, technology) and the registry's hooks into the orders, installed once when
// the program starts.
#pragma once

void InstallWorldHandlers();
