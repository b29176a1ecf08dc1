#include "battlescreen/panel/character_video.h"

#include "audio/sound/audio_state.h"
#include "battlescreen/not_yet_built.h"
#include "graphics/display/display.h"

void OnCharacterVideoEnd(uint8_t) {
    GetAudioState().characterVideo = nullptr;
    if (Display* display = GetDisplay()) display->ClearRedrawExclusionRect();
    InvalidatePanel(GetControlPanel());
}
