// Minimal bodies of the operations that the interface calls before their owners build them.
#include "interface/not_yet_built.h"

#include "frame/system/user_folders.h"

void EnableCampaignMapInput(int32_t) {}
