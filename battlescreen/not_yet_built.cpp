// Operations of the battle screen that are not built yet, with minimal bodies until they are: the
// campaign's and the online service's, which do not exist.

#include "battlescreen/not_yet_built.h"

#include "world/buildings/building.h"

// No campaign exists yet: no reward, no province.
bool GetCampaignReward(CampaignReward&) {
    return false;
}
void GiveRewardProvince(int16_t, int16_t) {}
void ApplyCampaignVictory() {}
void AddProvinceIncome() {}
// The online service does not exist yet: nothing is reported.
void ReportOnlineVictory() {}
void ReportOnlineDefeat() {}
void StopOnlineService() {}
// The campaign's pack-slot choice does not exist yet: the item stays with the reward.
void GiveItemToHero(const ItemRecord&) {}
