// What the entry, the start-up stages, the main loop, the window procedure and the shutdown use
// of the other subsystems of the game. Each operation is declared once, in its subsystem's
// header; a subsystem that is not built yet declares its operations in its folder's
// not_yet_built.h and gives them minimal bodies in not_yet_built.cpp.
//
// Program-wide objects of other subsystems are reached the same way for all of them: Get<Object>
// gives the program-wide pointer (null when the object does not exist), the subsystem's own
// release operation frees its contents, and Delete<Object> (FreeNetSession for the network
// session) deletes the object and clears the pointer.
#pragma once

#include "ai/not_yet_built.h"
#include "audio/music.h"
#include "audio/not_yet_built.h"
#include "audio/sound_catalogue.h"
#include "audio/sound_sets.h"
#include "audio/sound_system.h"
#include "battlescreen/not_yet_built.h"
#include "frame/not_yet_built.h"
#include "frontend/not_yet_built.h"
#include "graphics/animation_set.h"
#include "graphics/memory_budget.h"
#include "graphics/pixel_colour.h"
#include "graphics/sprite_preload.h"
#include "heroes/not_yet_built.h"
#include "interface/not_yet_built.h"
#include "map/map_view.h"
#include "map/not_yet_built.h"
#include "map/pass_grid.h"
#include "map/view_geometry.h"
#include "messages/messages_state.h"
#include "messages/net_session.h"
#include "online/not_yet_built.h"
#include "scenario/not_yet_built.h"
#include "world/army_types.h"
#include "world/building_types.h"
#include "world/display_names.h"
#include "world/feature_types.h"
#include "world/item_tables.h"
#include "world/not_yet_built.h"
#include "world/object_registry.h"
#include "world/sprite_manager.h"
