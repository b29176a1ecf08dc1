// The combat code's part in a battle world: the handlers of the combat damage (312) and object
// death (322) messages, which only the host may send.
#pragma once

void InstallCombat();
