// Serves the units' acknowledgements to the path planner: a unit answers the order it was given.

#include "soundevents/events/object_sounds.h"
#include "terrain/paths/path_notices.h"

void InstallAcknowledgeNotice() {
    GetPathNotices().unitAcknowledge = PlayUnitAcknowledge;
}
