// Operations of the battle map that the rooms above it call, gathered: effects, fog and shroud,
// weather, the frame, displays, the small map, messages and sites. (The view record and its
// redraw: map/view/map_view.h and map/view/view_geometry.h; the ground's view record, the view's
// frame and the passability grid: terrain/.)
#pragma once

#include "map/displays/on_map_displays.h"
#include "map/effects/map_effects.h"
#include "map/fog/fog_of_war.h"
#include "map/frame/render_frame.h"
#include "map/messages/map_overlays.h"
#include "map/minimap/minimap.h"
#include "map/sites/map_sites.h"
#include "map/weather/weather.h"
