// Operations of the battle map that are not built yet, with minimal bodies until they are: no
// effect table exists.

#include "map/not_yet_built.h"

void RechargeSites() {}
