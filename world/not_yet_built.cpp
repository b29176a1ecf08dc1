// Operations of the game objects and of the subsystems they call that are not built yet, with
// minimal bodies until they are: nothing is known of heroes, spells, scenario events or the
// set-up's rules, and every counter reads 0.

#include "world/not_yet_built.h"

#include <algorithm>

#include "platform/bytes/bytes.h"
#include "terrain/paths/pass_grid.h"

bool GetHeroIncomeFlag(int, int) {
    return false;
}

void SortProductEntries(ProductEntry*, int, int) {}
bool StatusIconsOverSelectionOnly() {
    return false;
}
int GetSideProductionGate(int) {
    return 0;
}
int GetSideBuildBonus(int) {
    return 0;
}

// --- What the buildings call -----------------------------------------------------------------

void RefreshSprite(MapSprite*) {}
