// Gathering resources from corpses and from debris: what a gatherer finds around it and the most
// a gathering can yield from that. The gatherer's machine rolls the amounts; the host, which
// completes the request, holds them to what its own world shows around the gatherer.
#pragma once

class Unit;

// Corpse piles (or debris) within a gatherer's reach, and for corpses the fallen figures.
struct GatherFinds {
    int piles = 0;
    int bodies = 0;
};
GatherFinds LookForGatherings(const Unit* unit, bool debris);

// Whether amounts (gold, metal, crystal, stone) are no more than a gathering's dice can give for
// the finds: 1d20 per corpse pile (gold) and per fallen figure (one resource of four); per debris
// pile one of the debris rolls with one die.
bool GatheringWithinFinds(bool debris, const GatherFinds& finds, const int amounts[4]);
