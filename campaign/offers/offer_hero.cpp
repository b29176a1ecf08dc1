/*
 * Decodes the current hero record into a HeroRecord and writes an edited one back over the same
 * bytes, saving the hero's file in the same call.
 */
#include "campaign/offers/offer_hero.h"

#include <algorithm>
#include <vector>

#include "heroes/archive/hero_archive.h"

namespace campaign_offers {

bool ReadHero(HeroRecord& hero) {
    const HeroRecordBytes& bytes = GetCurrentHeroRecord();
    return HeroRecordFromBytes(bytes.data(), bytes.size(), hero, nullptr, {}, false);
}

void StoreHero(const HeroRecord& hero) {
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
    SaveHeroFile();
}

}  // namespace campaign_offers
