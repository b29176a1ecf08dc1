// Minimal bodies of the operations that the interface calls before their owners build them.
#include "interface/not_yet_built.h"

#include "frame/system/user_folders.h"

void EnableCampaignMapInput(int32_t) {}

// The set-up's no-heroes rule is not kept by the set-up: every battle has heroes.
bool IsBattleWithoutHeroes() {
    return false;
}
