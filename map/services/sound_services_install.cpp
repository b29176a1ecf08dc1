// Serves the view's centre and the fog's answer to the positional sound.

#include "audio/sound/sound_view.h"
#include "map/fog/fog_of_war.h"
#include "map/services/map_services.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"

void InstallSoundMapServices() {
    SoundView& sound = GetSoundView();
    sound.centerX = [] { return GetViewCenterX(GetMapView()); };
    sound.centerY = [] { return GetViewCenterY(GetMapView()); };
    sound.cellVisible = IsCellVisible;
}
