// Serves the scenario's event areas to the passability grid: a unit stepping into an area checks
// the area's events.

#include "scenario/events/event_state.h"
#include "terrain/paths/path_notices.h"

void InstallEventAreaNotice() {
    GetPathNotices().eventAreaEntered = CheckEventConditions;
}
