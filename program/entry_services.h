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

#include "audio/music/music.h"
#include "audio/sound/sound_catalogue.h"
#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "battlescreen/not_yet_built.h"
#include "dialogs/help/help_texts.h"
#include "frontend/not_yet_built.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/memory_budget.h"
#include "graphics/sprites/sprite_preload.h"
#include "heroes/not_yet_built.h"
#include "interface/not_yet_built.h"
#include "map/map_operations.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "messages/messages_state.h"
#include "messages/online_poll_link.h"
#include "messages/session/net_session.h"
#include "online/ping/ping_service.h"
#include "scenario/not_yet_built.h"
#include "soundevents/ambience/ambience.h"
#include "soundevents/events/object_sounds.h"
#include "terrain/paths/pass_grid.h"
#include "world/not_yet_built.h"
#include "world/objects/object_registry.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/display_names.h"
#include "world/types/feature_types.h"
#include "world/types/item_tables.h"
