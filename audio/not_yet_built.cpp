// Operations of the sound and video system that are not built yet, with minimal bodies until
// they are: no click is played and no video ever plays.

#include "audio/not_yet_built.h"

void PlayClickSound() {}

void InitVideoSystem() {}
VideoPlayer* VideoInit(const std::string&, uint32_t, void*) {
    return nullptr;
}
void SetVideoPictureSize(VideoPlayer*, int32_t, int32_t) {}
void SetVideoEndCallback(VideoPlayer*, VideoEndCallback) {}
bool VideoPlay(VideoPlayer*, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return false;
}
bool VideoClose(VideoPlayer*, uint8_t) {
    return true;
}
void CloseAllVideos() {}
void PumpVideos() {}
bool FilterVideoInput(tess::window::WindowHandle, uint32_t, tess::window::WParam,
                      tess::window::LParam) {
    return false;
}
bool IsPortraitVideoPlaying() {
    return false;
}
void ClosePortraitVideo() {}
