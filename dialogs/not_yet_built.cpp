// Operations that the game's dialogs call of parts not built yet: the campaign's, which does not
// exist.

#include "dialogs/not_yet_built.h"

// No campaign exists yet: no campaign message.
bool GetCampaignMessage(std::string&) {
    return false;
}
