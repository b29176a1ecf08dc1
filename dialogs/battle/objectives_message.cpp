/*
 * Fills a three-line message and installs it as the map view's dialog. ShowBattleMessageDialog
 * empties the slot, then takes its lines from the campaign text or, failing that, from
 * ObjectiveLinesOf, whose group and entry pairs InterfaceText turns into strings. The slot owns
 * the finished dialog.
 */
#include "dialogs/battle/objectives_message.h"

#include <memory>

#include "dialogs/battle/dialog_panel_calls.h"
#include "dialogs/battle/message_dialogs.h"
#include "dialogs/battle/popup_dialog.h"
#include "dialogs/battle/victory_conditions_dialog.h"
#include "dialogs/campaign_message.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_layout.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "map/view/map_view.h"
#include "records/game_mode.h"

namespace {

constexpr int32_t TitleString = 189;
constexpr int16_t CampaignFont = 11;
constexpr int CampaignWidth = 440;
constexpr uint16_t CampaignMode = 2;

std::string InterfaceText(ObjectiveLine line) {
    if (line.group < 0) return {};
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* t = ui ? ui->GetInterfaceText(line.group, line.entry) : nullptr;
    return t ? t : "";
}

}  // namespace

// From 8 on the entry restarts at 0 in a second pair of groups. Condition 3 gives {172, 3}, {196,
// 3} and a blank line; condition 9 gives {173, 1}, {197, 1} and {197, 5}. Condition 12 uses entry
// 6, not 12 - 8 = 4, which is the third line of condition 11.
std::array<ObjectiveLine, 3> ObjectiveLinesOf(int32_t k) {
    std::array<ObjectiveLine, 3> lines{};
    lines[0] = k < 8 ? ObjectiveLine{172, k} : ObjectiveLine{173, k - 8};
    if (k < 8)
        lines[1] = {196, k};
    else
        lines[1] = {197, k == 12 ? 6 : k - 8};
    if (k == 9) lines[2] = {197, 5};
    if (k == 11) lines[2] = {197, 4};
    return lines;
}

void ShowBattleMessageDialog() {
    MapView* view = GetMapView();
    // The slot must be empty before the install below, because SetMapCursorObject hands a new
    // dialog back when another is in place.
    ClearMapCursorObject(view);
    panelcalls::SetPanelPage(panelcalls::SelectionPage());
    panelcalls::RefreshCommandPanel(1);
    std::array<std::string, 3> lines;
    std::string campaignText;
    // A campaign battle whose message is missing or empty falls through to the victory condition's
    // lines.
    if (GetGameMode() == CampaignMode && GetCampaignMessage(campaignText) &&
        !campaignText.empty()) {
        LaidOutText laid;
        LayoutText({campaignText}, CampaignFont, CampaignWidth, 3, false, laid);
        for (size_t n = 0; n < lines.size(); ++n) lines[n] = laid[n];
    } else {
        const auto chosen = ObjectiveLinesOf(GetVictoryConditionNumber());
        for (size_t n = 0; n < lines.size(); ++n) lines[n] = InterfaceText(chosen[n]);
    }
    char title[80];
    GetString(TitleString, title, sizeof title);
    auto dialog = std::make_unique<BattleMessageDialog>(title, lines[0].c_str(), lines[1].c_str(),
                                                        lines[2].c_str());
    if (view != nullptr) SetMapCursorObject(view, std::move(dialog));
}
