// The item pickup of a hero of the local player, run from its figure's sound step.
#pragma once

// Looks at the cells around (x, y): a resource treasure is taken at once; another pile is offered
// in the army choice after the battle's first 200 frames. True when something was done.
bool PickUpNearbyItem(int x, int y);
