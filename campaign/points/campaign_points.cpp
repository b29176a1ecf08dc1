/*
 * Offers to turn campaign points into army points in a modal window with three radio options.
 * OpenCampaignPointsWindow checks that an exchange is possible and fills in the texts; a click on
 * OK reads the chosen option and passes it to ExchangeCampaignPointsChoice, which takes the rates
 * from ExchangeFor. The amounts shown are a snapshot from the time of opening.
 */
#include "campaign/points/campaign_points.h"

#include <string>

#include "audio/sound/sound_sets.h"
#include "campaign/map/campaign_texts.h"
#include "frame/texts/text_format.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/hero_screen/hero_screen.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"

namespace {

constexpr int32_t PointsWindow = 11;
constexpr int32_t OkButton = 1;
constexpr int32_t OptionButton = 42;
constexpr int32_t PointsTitleLabel = 12055;
constexpr int32_t PointsTextLabel = 12042;
constexpr int32_t OptionLabel = 12043;

int32_t& ShownArmyPoints() {
    static int32_t points = 0;
    return points;
}

// Reads the one field straight from the record's bytes, without decoding the whole hero.
int32_t HeroCampaignPoints() {
    return static_cast<int32_t>(
        tess::bytes::LoadU32(GetCurrentHeroRecord().data() + hero_offset::CampaignPoints));
}

void SetCentred(int32_t control, int32_t item, const std::string& text) {
    InterfaceSystem* ui = GetInterfaceSystem();
    ui->SetLabelAlignment(PointsWindow, control, item, 1);
    ui->SetControlText(PointsWindow, control, item, text.c_str());
}

int32_t PointsHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || event->code != ev::Click || event->controlId != OkButton) return 1;
    // The choice is read while the window is still open, since the radio buttons belong to it.
    const int32_t choice = ui->GetRadioButtonChoice(PointsWindow, 0);
    PlayClickSound();
    ui->CloseWindow(PointsWindow);
    ExchangeCampaignPointsChoice(choice);
    return 1;
}

}  // namespace

// Choice 0 and unknown values give a zero exchange, which ExchangeCampaignPointsChoice takes as
// nothing to do.
PointsExchange ExchangeFor(int32_t choice) {
    if (choice == 1) return {10, 4};
    if (choice == 2) return {30, 10};
    return {};
}

bool OpenCampaignPointsWindow(int armyPoints) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const int32_t points = HeroCampaignPoints();
    // Ten is the price of the smaller exchange, so with fewer points neither option could be paid.
    if (!ui || points < 10 || armyPoints < 1) return false;
    ShownArmyPoints() = armyPoints;
    if (!ui->OpenWindow(PointsWindow, 107, 136, 22000, PointsHandler)) return false;
    ui->MakeTopWindowModal();
    // Option 0 is preselected, so pressing OK straight away exchanges nothing.
    ui->SelectRadioButton(PointsWindow, 0, 0);
    SetCentred(PointsTitleLabel, 0, StringText(806));
    SetCentred(PointsTextLabel, 0, StringText(807));
    SetCentred(PointsTextLabel, 1,
               armyPoints == 1 ? FormatText(StringText(808), {1})
                               : FormatText(StringText(809), {armyPoints}));
    SetCentred(PointsTextLabel, 2,
               points == 1 ? FormatText(StringText(810), {points})
                           : FormatText(StringText(811), {points}));
    for (int32_t k = 0; k < 3; ++k) SetCentred(OptionLabel, k, StringText(812 + k));
    ui->SetControlState(PointsWindow, OkButton, 0, state::Normal);
    ui->SetControlState(PointsWindow, OptionButton, 0, state::Normal);
    ui->SetControlState(PointsWindow, OptionButton, 1, state::Normal);
    // The third option costs 30 points and is disabled below that; the second needs no test, as 10
    // points were required to get here.
    ui->SetControlState(PointsWindow, OptionButton, 2,
                        points >= 30 ? state::Normal : state::Disabled);
    return true;
}

void ExchangeCampaignPointsChoice(int32_t choice) {
    const PointsExchange e = ExchangeFor(choice);
    if (e.campaignPoints == 0) return;
    ExchangeCampaignPoints(e.armyPoints, e.campaignPoints);
}
