/*
 * Passes a pile to the installed callback, or answers false without one.
 */
#include "world/sprites/pile_offer.h"

PileOffer& GetPileOffer() {
    static PileOffer offer;
    return offer;
}

bool OfferPileToHero(GroundItem* pile) {
    auto* f = GetPileOffer().offer;
    return f != nullptr && f(pile);
}
