// The item piles' answer to a pile that the local hero stands by (world/sprites/pile_offer.h).
#pragma once

void InstallPileOffer();
