// The hero's item dialog over an item pile that the local hero stands by, installed as the map's
// cursor object; false when it is not shown. The heroes' item piles install it at start-up
// (InstallPileOffer); while it is empty no pile is offered.
#pragma once

class GroundItem;

struct PileOffer {
    bool (*offer)(GroundItem* pile) = nullptr;
};

PileOffer& GetPileOffer();

bool OfferPileToHero(GroundItem* pile);
