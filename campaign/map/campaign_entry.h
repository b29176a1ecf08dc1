// Entering the campaign: the province table, the videos of a campaign won or a citadel taken,
// the map screen, and what follows on it (the options on a first visit, the news of a citadel,
// the resign offer, or the next campaign turn).
#pragma once

// True once the map is open or a video plays that opens it at its end; false, with the player
// left where the caller puts him, when the campaign cannot be read.
bool EnterCampaign(int showOptions, int checkVideos);
// The end of a campaign video: title music, then the map without the videos.
void OnCampaignVideoEnd(unsigned char finished);
