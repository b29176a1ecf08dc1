// What storing a hero after a battle or its death sets in its record: experience at its level's
// threshold, and battles played at least 1 and at least the battles won.
#pragma once

#include "records/hero_record.h"

void PrepareHeroForStore(HeroRecord& hero);
