/*
 * Runs the four installers through which the battle map serves the other rooms.
 */
#include "map/services/map_services.h"

void InstallMapServices() {
    InstallWorldMapServices();
    InstallGroundMapServices();
    InstallMessagesMapServices();
    InstallSoundMapServices();
}
