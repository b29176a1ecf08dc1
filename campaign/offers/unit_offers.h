// The campaign's offers of troops for campaign points: mercenaries for the next battle and a
// unit for the hero's retinue.
#pragma once

#include <cstdint>

// Each opens window 321 and answers true; false, opening nothing, without the points (10 for
// mercenaries, 30 for a retinue unit), with mercenaries already hired, or without a free retinue
// entry.
bool OfferMercenaries();
bool OfferRetinueUnit();

// The mercenaries' count: from the entry's minimum up to the smaller of its maximum and what the
// points pay for, drawn with `roll` (1..n).
struct MercenaryEntry {
    const char* code;
    uint8_t needsProvince;
    uint16_t minimum;
    int16_t maximum;
    int16_t picture;
    int16_t price;
};
int32_t MercenaryCountLimit(const MercenaryEntry& entry, int32_t points);
