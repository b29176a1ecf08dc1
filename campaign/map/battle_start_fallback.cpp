// Until the campaign's battle set-up is linked in, the map answers that no battle could be
// started. Weak, so that the set-up's own definitions take their place once they are there.
#include "campaign/battle_start/campaign_battle_start.h"

__attribute__((weak)) bool StartCampaignBattle(int, const CampaignBattle&) {
    return false;
}
__attribute__((weak)) void SetCampaignMapCloser(void (*)()) {}
