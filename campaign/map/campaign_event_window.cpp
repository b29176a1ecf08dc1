// The window of a campaign event (321): what happened, the fight and decline buttons. A border
// attack or a claim costs the province whichever button; the fight button starts the event's
// battle.
#include <algorithm>
#include <string>

#include "audio/sound/sound_sets.h"
#include "campaign/map/campaign_map_screen.h"
#include "campaign/map/campaign_markers.h"
#include "campaign/map/campaign_texts.h"
#include "campaign/map/province_access.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "scenario/campaign/battle_start_link.h"
#include "scenario/campaign/campaign_flow.h"

namespace {

constexpr int32_t EventWindow = 321;
constexpr int32_t TitleLabel = 12055;
constexpr int32_t TextLabel = 12043;
constexpr int32_t PictureControl = 21417;
constexpr int32_t FightButton = 299;
constexpr int32_t DeclineButton = 300;
constexpr int32_t TextFont = 19;
constexpr int32_t TextWidth = 275;
constexpr int32_t EventTextLines = 6;

// Reacts only to a left click on one of the two buttons; everything else leaves the window open.
// The event is resolved for both buttons, and only fighting goes on to a battle.
int32_t EventWindowHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || event->code != ev::Click || !(event->flags & EventLeft)) return 1;
    const bool fight = event->controlId == FightButton;
    if (!fight && event->controlId != DeclineButton) return 1;
    if (fight) PlayClickSound();
    ui->CloseWindow(EventWindow);
    GetCampaignMapState().eventOpen = 0;
    ResolveCampaignEvent(fight);
    // Follows the resolving, which may have changed the owner of a province.
    BuildCampaignMarkers(GetHeroRace(), GetSelectedCampaignProvince());
    if (fight) {
        // A copy, because StartCampaignBattle takes a reference and the flow state could change
        // while the start runs.
        const CampaignBattle battle = GetCampaignFlow().state.eventBattle;
        StartCampaignBattle(GetHeroRace(), battle);
    }
    return 1;
}

}  // namespace

// If the window cannot open, the event stays unresolved and eventOpen is not set, since only this
// window's handler clears it.
void OpenCampaignEventWindow() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->OpenWindow(EventWindow, 107, 136, 20000, EventWindowHandler)) return;
    const CampaignState& s = GetCampaignFlow().state;
    GetCampaignMapState().eventOpen = 1;
    ui->SetLabelAlignment(EventWindow, TitleLabel, 0, 1);
    ui->SetControlText(EventWindow, TitleLabel, 0, s.eventTitle.c_str());
    // Wrapped to a width of 275 and six lines; the loop empties unused lines, so no text of an
    // earlier event remains.
    const std::vector<std::string> lines =
        WrappedLines(TextFont, s.eventText, TextWidth, EventTextLines);
    for (int32_t line = 0; line < EventTextLines; ++line)
        ui->SetControlText(EventWindow, TextLabel, line,
                           line < static_cast<int32_t>(lines.size())
                               ? lines[static_cast<size_t>(line)].c_str()
                               : "");
    // Each event kind has its picture 128 further along: kind 2 starts at offset 256.
    ui->SetControlPictureOffset(EventWindow, PictureControl, 0, s.eventKind * 128, 0);
    ui->SetControlState(EventWindow, FightButton, 0, state::Normal);
    ui->SetControlState(EventWindow, DeclineButton, 0, state::Normal);
}
