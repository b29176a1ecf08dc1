#include "audio/video/portrait_video.h"

#include "audio/sound/audio_state.h"
#include "audio/video/video_player.h"

bool IsPortraitVideoPlaying() {
    return GetAudioState().characterVideo != nullptr;
}

void ClosePortraitVideo() {
    AudioState& audio = GetAudioState();
    VideoPlayer* player = audio.characterVideo;
    if (player == nullptr) return;
    audio.characterVideo = nullptr;
    audio.characterVideoPlaying = 0;
    // The player was started to be deleted when it leaves the active list: closing it (or, when
    // it is no longer open, taking it off the list) frees it, so it is never deleted here too.
    if (!VideoClose(player, 0)) RemoveVideoFromList(player);
}
