// What the message layer uses of the rest of the game: the front end's set-up and player tables,
// the side records, the battle world's release operations, the waiting window's interface calls,
// the display, sound and the online service. Each is the game's own operation, declared in its
// subsystem's header (a subsystem not built yet declares its operations in its folder's
// not_yet_built.h and gives them minimal bodies there).
#pragma once

#include "ai/manager/ai_manager.h"
#include "ai/not_yet_built.h"
#include "ai/sectors/sector_graph.h"
#include "audio/sound/sound_sets.h"
#include "battlescreen/not_yet_built.h"
#include "graphics/display/display.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/memory_budget.h"
#include "graphics/sprites/sprite_preload.h"
#include "heroes/not_yet_built.h"
#include "interface/not_yet_built.h"
#include "map/map_operations.h"
#include "map/view/map_view.h"
#include "messages/authority/authority.h"
#include "online/not_yet_built.h"
#include "scenario/not_yet_built.h"
#include "soundevents/ambience/ambience.h"
#include "soundevents/events/object_sounds.h"
#include "terrain/paths/pass_grid.h"
#include "world/not_yet_built.h"
#include "world/objects/object_registry.h"
#include "world/sprites/sprite_manager.h"
