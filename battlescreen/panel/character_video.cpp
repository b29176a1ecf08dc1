/*
 * Fits the control panel and the display around a playing character video, by marking panel
 * sections for redrawing and by setting or clearing the display's exclusion rectangle.
 */
#include "battlescreen/panel/character_video.h"

#include "audio/sound/audio_state.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/online_report_links.h"
#include "graphics/display/display.h"
#include "scenario/campaign/campaign_flow.h"

void OnCharacterVideoStarting(int32_t x, int32_t y) {
    if (ControlPanel* panel = GetControlPanel()) panel->InvalidatePanelSection(3);
    if (Display* display = GetDisplay()) display->SetRedrawExclusionRect(x, y, 80, 90);
}

void OnCharacterVideoStarted() {
    if (ControlPanel* panel = GetControlPanel()) {
        panel->HidePanelInfo();
        panel->InvalidatePanel();
    }
}

void OnCharacterVideoEnd(uint8_t) {
    // Forgotten before the panel is invalidated, so that SpeechVideoRect no longer cuts this video
    // out of the info area.
    GetAudioState().characterVideo = nullptr;
    GetAudioState().characterVideoPlaying = 0;
    if (Display* display = GetDisplay()) display->ClearRedrawExclusionRect();
    InvalidatePanel(GetControlPanel());
}
