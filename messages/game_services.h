// What the message layer uses of the rest of the game that stands below it or that the front
// end, the map and the terrain serve: the sound, the display and the pictures, the front end's
// set-up and player tables, the map's view and overlays and the passability grid. What it asks
// of the world and of the rooms above the world goes through the interfaces they install
// (game_course.h, side_records_access.h, authority/world_queries.h,
// dispatch/start_sync_services.h, presence/presence_services.h).
#pragma once

#include "audio/sound/sound_sets.h"
#include "graphics/display/display.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/memory_budget.h"
#include "graphics/sprites/sprite_preload.h"
#include "messages/authority/authority.h"
