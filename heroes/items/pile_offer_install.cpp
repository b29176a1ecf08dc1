/*
 * Connects the world's pile offer hook to OfferPileItems, replacing its previous target.
 */
#include "heroes/items/pile_offer_install.h"

#include "heroes/items/item_piles.h"
#include "world/sprites/pile_offer.h"

void InstallPileOffer() {
    GetPileOffer().offer = &OfferPileItems;
}
