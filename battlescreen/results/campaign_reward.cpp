/*
 * Reads the active campaign event's reward from the campaign state and hands a reward province to
 * a race.
 */
#include "battlescreen/results/campaign_reward.h"

#include "battlescreen/results/hero_award.h"
#include "platform/bytes/bytes.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"

bool GetCampaignReward(CampaignReward& out) {
    const CampaignState& s = GetCampaignFlow().state;
    // Without an active event, out is left untouched.
    if (s.eventActive == 0) return false;
    out.active = true;
    out.kind = s.eventOutcome;
    out.percentage = static_cast<int16_t>(s.field6);
    out.province = static_cast<int16_t>(s.eventProvince);
    tess::bytes::ByteReader reader(s.eventItem.data(), s.eventItem.size());
    out.item = ReadItemRecord(reader, false);
    return true;
}

void GiveRewardProvince(int16_t province, int16_t race) {
    ProvinceRecord p;
    // An invalid race or province changes nothing. Otherwise the whole record is read, so that
    // writing it back alters only the owner.
    if (race < 0 || race >= CampaignRaceCount || !GetProvince(province, p)) return;
    p.owner = static_cast<uint16_t>(race);
    SetProvince(province, p);
    WriteCampaignProfile();
}
