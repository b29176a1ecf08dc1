/*
 * Rolls afresh against each chance in list order, pass after pass, until one succeeds. Earlier
 * battles gain from this: chances of 50 and 50 come out near 2 to 1.
 */
#include "campaign/map/battle_choice.h"

#include <algorithm>

int32_t ChooseCampaignBattle(const std::vector<uint16_t>& chances, bool neverStarted,
                             const std::function<int32_t()>& roll) {
    if (chances.empty()) return 0;
    if (neverStarted) return 0;
    const bool anyChance =
        std::any_of(chances.begin(), chances.end(), [](uint16_t c) { return c > 0; });
    if (!anyChance) return 0;
    for (int32_t pass = 0;; ++pass) {
        for (size_t k = 0; k < chances.size(); ++k)
            if (roll() <= chances[k]) return static_cast<int32_t>(k);
        if (pass > 10000) return 0;
    }
}
