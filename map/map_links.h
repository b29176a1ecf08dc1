// What the battle map uses of the world's objects and the local side (defined by the world:
// world/objects/object_map_links.h).
#pragma once

#include "world/objects/object_map_links.h"
