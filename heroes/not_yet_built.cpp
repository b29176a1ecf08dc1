// Operations of the heroes that are not built yet, with minimal bodies until they are: the
// campaign map's and the campaign points screen's.

#include "heroes/not_yet_built.h"

bool OpenCampaignMapFromRoster(const SetupSessionInfo&, int, int) {
    return false;
}
bool EnterCampaignMap(int, int) {
    return false;
}
bool OpenCampaignPointsScreen(int) {
    return false;
}
