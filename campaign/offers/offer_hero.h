// The campaign hero whose offers are being taken: read from and written back to the current hero
// record, which is saved to the hero's file at once so that nothing bought is lost.
#pragma once

#include "records/hero_record.h"

namespace campaign_offers {

// The current hero record decoded; false when it cannot be read.
bool ReadHero(HeroRecord& hero);
// Writes `hero` into the current hero record and saves the hero's file.
void StoreHero(const HeroRecord& hero);

}  // namespace campaign_offers
