// The AllianceTable of the world objects' state built from the side records' teams: same side, or
// the same non-zero team (read through AreSidesAllied, map/map_links.h).
#pragma once

void BuildAllianceTable();
