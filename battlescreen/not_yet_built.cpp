// Operations of the battle screen that are not built yet, with minimal bodies until they are: the
// online service's.

#include "battlescreen/not_yet_built.h"

#include "world/buildings/building.h"

// The online service does not exist yet: nothing is reported.
void ReportOnlineVictory() {}
void ReportOnlineDefeat() {}
void StopOnlineService() {}
