// The windows that open from the campaign map: the province's details, the battle to fight, the
// campaign's options, the restart question and the news of a citadel taken.

#include <algorithm>
#include <string>
#include <vector>

#include "audio/sound/sound_sets.h"
#include "campaign/end/campaign_end.h"
#include "campaign/map/battle_choice.h"
#include "campaign/map/campaign_map_screen.h"
#include "campaign/map/campaign_markers.h"
#include "campaign/map/campaign_texts.h"
#include "campaign/map/province_access.h"
#include "dialogs/front_end_links.h"
#include "frame/settings/program_options.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "scenario/campaign/battle_level.h"
#include "scenario/campaign/battle_start_link.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/types/army_types.h"
#include "world/types/display_names.h"

namespace {

constexpr int32_t ProvinceWindow = 312;
constexpr int32_t OptionsWindow = 313;
constexpr int32_t RestartWindow = 314;
constexpr int32_t BattleWindow = 315;
constexpr int32_t CitadelWindow = 339;
constexpr int32_t WarningWindow = 293;

constexpr int32_t ProvinceTitleLabel = 12047;
constexpr int32_t DescriptionLabel = 12032;
constexpr int32_t FactsLabel = 12001;
constexpr int32_t BonusLabel = 12033;
constexpr int32_t ProvinceTextLabel = 12042;
// Serves as the confirming button in several windows: it starts the battle, accepts the options
// and dismisses the citadel news.
constexpr int32_t ProvinceFightButton = 299;
constexpr int32_t CancelButton = 300;
constexpr int32_t RestartButton = 301;
constexpr int32_t RaceButton = 305;
constexpr int32_t DifficultyGroup = 6;
constexpr int32_t DifficultyButton = 302;
constexpr int32_t DifficultyNamesGroup = 254;
constexpr int32_t ResolutionButton = 303;
constexpr int32_t ResolutionGroup = 7;
constexpr int32_t MapStyleCheck = 41;
constexpr int32_t DescriptionFont = 2;
constexpr int32_t DescriptionWidth = 400;

constexpr size_t DifficultyOffset = 5196;
constexpr size_t ProvinceResolutionOffset = 5198;
// Must equal MapStyleOffset in the map screen's code, which reads this byte on each redraw.
constexpr size_t ProvinceMapStyleOffset = 5200;
constexpr size_t BattlesStartedOffset = 28;

// The two flags carry the campaign's entry through two closings of the options window. Both set:
// the next closing runs the zoom and clears introPending. Only optionsFromEntry set: the closing
// after that starts the turn. Neither set: the window simply closes.
struct WindowFlags {
    uint8_t introPending = 0;
    uint8_t optionsFromEntry = 0;
};
WindowFlags& Flags() {
    static WindowFlags f;
    return f;
}

void SetLabel(int32_t w, int32_t c, int32_t i, const std::string& text) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    ui->SetLabelAlignment(w, c, i, 1);
    ui->SetControlText(w, c, i, text.c_str());
}

// Exactly 1 takes the singular text; 0 and all other values take the plural.
std::string CountText(int32_t one, int32_t many, int32_t value) {
    return value == 1 ? FormatText(StringText(one), {1}) : FormatText(StringText(many), {value});
}

// An index past the army list, or a missing name, gives an empty string, so callers can put the
// result straight into a text.
std::string ArmyTypeName(uint32_t index) {
    if (index >= GetArmyCount()) return "";
    const char* name = GetArmyName(static_cast<int>(index));
    return name ? name : "";
}

// The bonus kind doubles as an offset into the texts from 683 on. Kind 5 gives text 688 as it
// stands, while a kind with a number, such as 2, fills text 685 with the value BonusArmyType
// returns.
std::string BonusText(const ProvinceRecord& p) {
    const uint16_t kind = p.bonusKind;
    // Kinds outside 1 to 23 mean no listed bonus: a citadel then shows the text of its race, 794
    // plus the race number, and other provinces show text 683.
    if (kind == 0 || kind > 23)
        return p.isCitadel ? StringText(794 + p.citadelRace) : StringText(683);
    if (kind == 4 || kind == 5 || kind == 6 || kind == 7 || kind == 23)
        return StringText(683 + kind);
    if (kind == ProvinceBonusArmyType)
        return FormatText(StringText(694), {ArmyTypeName(p.BonusArmyType())});
    return FormatText(StringText(683 + kind), {static_cast<long long>(p.BonusArmyType())});
}

// The description in up to three centred lines: a short one stands alone in the middle.
void ShowDescription(const std::string& description) {
    Display* d = GetDisplay();
    std::string lines[3];
    const int32_t width = d ? d->GetTextWidth(DescriptionFont, description.c_str()) : 0;
    // Without a display the text cannot be measured, so it is shown unwrapped on the middle line.
    if (!d || width < DescriptionWidth) {
        lines[1] = description;
    } else {
        // The limit of 3 passed here matches the size of the array, as each returned row is copied
        // into it.
        const std::vector<std::string> rows =
            WrappedLines(DescriptionFont, description, DescriptionWidth, 3);
        for (size_t line = 0; line < rows.size(); ++line) lines[line] = rows[line];
    }
    // All three labels are written even when empty, so no line of an earlier text can remain.
    for (int line = 0; line < 3; ++line)
        SetLabel(ProvinceWindow, DescriptionLabel, line, lines[line]);
}

int32_t HeroBattlesStarted() {
    return static_cast<int32_t>(
        tess::bytes::LoadU32(GetCurrentHeroRecord().data() + BattlesStartedOffset));
}

// Called on opening and after each change of race, because the battle level depends on both the
// province and the race fielded. Level 2, for example, shows text 630.
void ShowFieldedRace() {
    CampaignFlowState& flow = GetCampaignFlow();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    const std::string race = RaceNameFrom(132, 245, flow.fieldedRace) + "   ";
    ui->SetButtonText(BattleWindow, RaceButton, 0, race.c_str());
    SetLabel(BattleWindow, ProvinceTextLabel, 1,
             StringText(628 + ComputeBattleLevel(flow.selectedProvince, flow.fieldedRace)));
}

// The n-th race (from 0) among those the player may field.
void OnFieldedRaceChosen(int32_t line, int32_t, int32_t, int32_t) {
    CampaignFlowState& flow = GetCampaignFlow();
    int32_t seen = 0;
    for (int32_t race = 0; race < CampaignRaceCount; ++race) {
        if (!flow.raceChoices[static_cast<size_t>(race)]) continue;
        if (seen++ == line) {
            flow.fieldedRace = race;
            ShowFieldedRace();
            return;
        }
    }
}

int32_t BattleWindowHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || event->code != ev::Click || !(event->flags & EventLeft)) return 1;
    CampaignMapState& s = GetCampaignMapState();
    CampaignFlowState& flow = GetCampaignFlow();
    switch (event->controlId) {
        case ProvinceFightButton: {
            PlayClickSound();
            // The window is closed and its flag cleared before the province is read again, so the
            // map is usable even if that read fails and no battle starts.
            ui->CloseWindow(BattleWindow);
            s.battleOpen = 0;
            ProvinceRecord p;
            if (!GetProvince(static_cast<int16_t>(flow.selectedProvince), p)) break;
            // Keeps the slot inside the fixed array of battles, whatever the flow state holds.
            const int32_t k = std::clamp<int32_t>(flow.chosenBattle, 0, ProvinceBattleSlots - 1);
            const CampaignBattle battle = p.battles[static_cast<size_t>(k)];
            StartCampaignBattle(flow.fieldedRace, battle);
            break;
        }
        case CancelButton:
            PlayClickSound();
            ui->CloseWindow(BattleWindow);
            s.battleOpen = 0;
            break;
        // Builds one name per line, in rising race order; OnFieldedRaceChosen depends on that
        // order to turn the chosen line back into a race. With no permitted race no popup is
        // shown.
        case RaceButton: {
            std::string names;
            for (int32_t race = 0; race < CampaignRaceCount; ++race) {
                if (!flow.raceChoices[static_cast<size_t>(race)]) continue;
                if (!names.empty()) names += "\n";
                names += RaceNameFrom(132, 245, race);
            }
            if (!names.empty())
                ui->ShowTextPopup(names.c_str(), 467, 260, OnFieldedRaceChosen, 0, 0, 0);
            break;
        }
        default:
            break;
    }
    return 1;
}

// Takes no action of its own: the details are closed by the map's handler on the next click or
// right release.
int32_t ProvinceWindowHandler(InterfaceEvent*) {
    return 1;
}

void ShowWarningIfWanted(int32_t resolution);

int32_t WarningHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event && ui && event->code == ev::Click && event->controlId == 1) {
        ui->CloseWindow(WarningWindow);
        // Input comes back on here while the options window may still be open; the map stays
        // blocked then, because its handlers also test optionsOpen.
        SetCampaignMapInput(1);
    }
    return 1;
}

// Shared by OK and Cancel, so either button moves the campaign's entry on to its next stage.
void CloseOptionsWindow() {
    InterfaceSystem* ui = GetInterfaceSystem();
    CampaignMapState& s = GetCampaignMapState();
    if (ui) ui->CloseWindow(OptionsWindow);
    s.optionsOpen = 0;
    SetCampaignMapInput(1);
    WindowFlags& f = Flags();
    if (f.optionsFromEntry && !f.introPending) {
        // Cleared before the turn starts, so closing the options later does not start another
        // turn.
        f.optionsFromEntry = 0;
        CampaignTurn();
        return;
    }
    if (f.introPending) {
        f.introPending = 0;
        const int32_t race = GetHeroRace();
        // The marker has to be set up first, since RunCampaignZoom returns at once when no zoom is
        // active. The zoom then runs to its end before this function returns.
        ShowProvinceMarker(FindCitadelOfRace(race), 220, 220, 50, 1);
        BuildCampaignMarkers(race, GetSelectedCampaignProvince());
        RunCampaignZoom("LongWhoosh.wav");
    }
}

// Reads the choices from the window's controls, so it has to run before the window is closed. The
// resolution goes both into the hero record and into the program options.
void StoreOptions() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    HeroRecordBytes& hero = GetCurrentHeroRecord();
    // The clamp keeps the stored number within the four buttons: a result of -1 would be stored as
    // 0.
    const int32_t difficulty =
        std::clamp(ui->GetRadioButtonChoice(OptionsWindow, DifficultyGroup), 0, 3);
    const int32_t resolution =
        std::clamp(ui->GetRadioButtonChoice(OptionsWindow, ResolutionGroup), 0, 3);
    tess::bytes::StoreU16(hero.data() + DifficultyOffset, static_cast<uint16_t>(difficulty));
    tess::bytes::StoreU16(hero.data() + ProvinceResolutionOffset,
                          static_cast<uint16_t>(resolution));
    hero[ProvinceMapStyleOffset] = ui->GetCheckValue(OptionsWindow, MapStyleCheck, 0) ? 1 : 0;
    GetProgramOptions().options.resolution = static_cast<uint16_t>(resolution);
    // The writer is an optional link; when it is not set, the program options change in memory
    // only, while the hero file is still exported.
    if (auto write = GetDialogsFrontEndLinks().writeOptionsFile) write(0);
    ExportHeroFile();
}

int32_t OptionsWindowHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui) return 1;
    // A click on a resolution only brings up the warning. Nothing is stored until OK is pressed.
    if (event->code == ev::OptionClick && event->controlId == ResolutionGroup) {
        ShowWarningIfWanted(event->value);
        return 1;
    }
    if (event->code != ev::Click || !(event->flags & EventLeft)) return 1;
    switch (event->controlId) {
        case ProvinceFightButton:  // OK
            PlayClickSound();
            StoreOptions();
            CloseOptionsWindow();
            break;
        case CancelButton:
            PlayClickSound();
            CloseOptionsWindow();
            break;
        case RestartButton:
            PlayClickSound();
            OpenRestartCampaignWindow();
            break;
        default:
            break;
    }
    return 1;
}

void ShowWarningIfWanted(int32_t resolution) {
    InterfaceSystem* ui = GetInterfaceSystem();
    // The first resolution, number 0, never warns, and the others do so only while the program
    // option for the warning is on.
    if (!ui || resolution <= 0 || !GetProgramOptions().options.resolutionWarning) return;
    ui->OpenWindow(WarningWindow, 100, 150, 33000, WarningHandler);
}

int32_t RestartWindowHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || event->code != ev::Click || !(event->flags & EventLeft)) return 1;
    if (event->controlId == CancelButton) {
        PlayClickSound();
        // Only the question is closed; the options window beneath it stays open with its choices
        // untouched.
        ui->CloseWindow(RestartWindow);
    } else if (event->controlId == RestartButton) {
        PlayClickSound();
        ResetCampaignProfile();
        ui->CloseWindow(RestartWindow);
        // The options window is closed directly and not through CloseOptionsWindow, which could
        // start the entry zoom or a campaign turn just as the map is being left.
        ui->CloseWindow(OptionsWindow);
        GetCampaignMapState().optionsOpen = 0;
        CloseCampaignMap();
        ReturnFromCampaignToMenu();
    }
    return 1;
}

int32_t CitadelWindowHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui || event->code != ev::Click || event->controlId != ProvinceFightButton)
        return 1;
    ui->CloseWindow(CitadelWindow);
    GetCampaignMapState().citadelOpen = 0;
    const int32_t race = GetHeroRace();
    // Counts the provinces not held by the hero's race. Of 60 provinces, holding 41 leaves 19 and
    // opens the resign dialog; holding 40 leaves 20 and the campaign goes on with its turn.
    if (GetProvinceCount() - CountProvincesOfOwner(race) < 20)
        OpenResignDialog();
    else
        CampaignTurn();
    return 1;
}

}  // namespace

// The province is read before anything is closed, so a failed read leaves details already on show
// untouched.
void OpenProvinceInfoWindow(int32_t province) {
    InterfaceSystem* ui = GetInterfaceSystem();
    ProvinceRecord p;
    if (!ui || !GetProvince(static_cast<int16_t>(province), p)) return;
    CampaignMapState& s = GetCampaignMapState();
    if (s.provinceInfoOpen) ui->CloseWindow(ProvinceWindow);
    if (!ui->OpenWindow(ProvinceWindow, 172, 108, 20000, ProvinceWindowHandler)) return;
    s.provinceInfoOpen = 1;
    const int32_t race = GetHeroRace();
    SetLabel(ProvinceWindow, ProvinceTitleLabel, 0, p.name);
    ShowDescription(p.description);
    // An unowned province becomes -1, which selects the text for no owner and makes SetRaceEmblem
    // move the emblem out of view.
    const int32_t owner = p.HasOwner() ? p.owner : -1;
    SetLabel(ProvinceWindow, FactsLabel, 2,
             owner >= 0 ? InterfaceText(OwnerLabelGroup, 0) + " " + RaceNameFrom(15, 104, owner)
                        : InterfaceText(NoOwnerGroup, 3));
    SetRaceEmblem(ProvinceWindow, 0, owner);
    SetLabel(
        ProvinceWindow, FactsLabel, 3,
        owner == race ? StringText(793) : StringText(628 + ComputeBattleLevel(province, race)));
    SetLabel(ProvinceWindow, FactsLabel, 0, CountText(680, 681, p.victoryValue));
    SetLabel(ProvinceWindow, FactsLabel, 1, CountText(678, 679, p.income));
    SetLabel(ProvinceWindow, BonusLabel, 0, BonusText(p));
}

// Does nothing when no details are open, so the map's handler can call it on every click and right
// release without checking.
void CloseProvinceInfoWindow() {
    CampaignMapState& s = GetCampaignMapState();
    if (!s.provinceInfoOpen) return;
    s.provinceInfoOpen = 0;
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(ProvinceWindow);
}

// Prepares the choice in the campaign flow state before opening the window: the permitted races,
// the battle picked for this province and the hero's own race as the one fielded. The battle is
// picked anew on each call, so cancelling and opening again can offer a different one.
void OpenBattleWindow() {
    InterfaceSystem* ui = GetInterfaceSystem();
    CampaignFlowState& flow = GetCampaignFlow();
    ProvinceRecord p;
    if (!ui || flow.selectedProvince < 0 ||
        !GetProvince(static_cast<int16_t>(flow.selectedProvince), p))
        return;
    const int32_t race = GetHeroRace();
    // Emptied first, so a citadel lost since the last time no longer counts. A race is permitted
    // while the hero's race holds a citadel belonging to it.
    flow.raceChoices = {};
    for (const ProvinceRecord& q : GetProvinceTable().provinces)
        if (q.owner == race && q.isCitadel && q.citadelRace < CampaignRaceCount)
            flow.raceChoices[q.citadelRace] = 1;
    std::vector<uint16_t> chances;
    const int count = std::clamp<int>(p.battleCount, 0, ProvinceBattleSlots);
    // The chances are added in slot order, so a position in this list is also the slot number in
    // p.battles.
    for (int k = 0; k < count; ++k) chances.push_back(p.battles[static_cast<size_t>(k)].chance);
    // The second argument is true only while the hero's count of battles started is still 0. The
    // dice are passed as a function, leaving it to the chooser when to roll.
    flow.chosenBattle = ChooseCampaignBattle(chances, HeroBattlesStarted() == 0,
                                             [] { return RollDice(1, 100, 0); });
    flow.fieldedRace = race;
    const CampaignBattle& battle = p.battles[static_cast<size_t>(flow.chosenBattle)];
    if (!ui->OpenWindow(BattleWindow, 107, 137, 20000, BattleWindowHandler)) return;
    SetLabel(BattleWindow, ProvinceTitleLabel, 0, p.name);
    SetLabel(BattleWindow, ProvinceTextLabel, 0, InterfaceText(BattleWindowGroup, 0));
    ShowFieldedRace();
    SetLabel(BattleWindow, ProvinceTextLabel, 2,
             InterfaceText(BattleWindowGroup, 2) + " " +
                 (battle.victoryText.empty() ? GameTypeName(battle.gameType) : battle.victoryText));
    SetLabel(BattleWindow, ProvinceTextLabel, 3,
             InterfaceText(BattleWindowGroup, 3) + " " +
                 (battle.rulesText.empty() ? StringText(294) : battle.rulesText));
    SetLabel(BattleWindow, ProvinceTextLabel, 4, InterfaceText(BattleWindowGroup, 4));
    for (const int32_t c : {ProvinceFightButton, CancelButton, RaceButton})
        ui->SetControlState(BattleWindow, c, 0, state::Normal);
    // Set last, after every early return, because the map ignores its events for as long as this
    // flag stands.
    GetCampaignMapState().battleOpen = 1;
}

void OpenCampaignInfoWindow() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    // Input is switched off before the window opens and must be switched on again if opening
    // fails, or the map would stay blocked with no window to close.
    SetCampaignMapInput(0);
    if (!ui->OpenWindow(OptionsWindow, 107, 136, 20000, OptionsWindowHandler)) {
        SetCampaignMapInput(1);
        return;
    }
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    // The stored values are unsigned, so only the upper end needs a limit: a stored 7 selects
    // button 3.
    const int32_t difficulty =
        std::min<int32_t>(tess::bytes::LoadU16(hero.data() + DifficultyOffset), 3);
    const int32_t resolution =
        std::min<int32_t>(tess::bytes::LoadU16(hero.data() + ProvinceResolutionOffset), 3);
    ui->SelectRadioButton(OptionsWindow, DifficultyGroup, difficulty);
    ui->SelectRadioButton(OptionsWindow, ResolutionGroup, resolution);
    ui->SetControlValue(OptionsWindow, MapStyleCheck, 0, hero[ProvinceMapStyleOffset] ? 1 : 0);
    for (int32_t k = 0; k < 4; ++k) {
        SetLabel(OptionsWindow, ProvinceTextLabel, k, InterfaceText(CampaignOptionsGroup, k));
        ui->SetControlState(OptionsWindow, DifficultyButton, k, state::Normal);
        ui->SetControlState(OptionsWindow, ResolutionButton, k, state::Normal);
        ui->SetButtonText(OptionsWindow, DifficultyButton, k,
                          InterfaceText(DifficultyNamesGroup, k).c_str());
        // The four resolution names come from two text groups: buttons 0 and 1 use items 0 and 1
        // of group 171, buttons 2 and 3 use items 0 and 1 of group 258.
        const std::string size = k < 2 ? InterfaceText(171, k) : InterfaceText(258, k - 2);
        ui->SetButtonText(OptionsWindow, ResolutionButton, k, size.c_str());
    }
    for (const int32_t c : {MapStyleCheck, ProvinceFightButton, CancelButton, RestartButton})
        ui->SetControlState(OptionsWindow, c, 0, state::Normal);
    GetCampaignMapState().optionsOpen = 1;
}

void OpenCampaignOptionsFromEntry() {
    // Both flags are needed: the first closing of the options uses up introPending and the next
    // one optionsFromEntry.
    Flags().introPending = 1;
    Flags().optionsFromEntry = 1;
    OpenCampaignInfoWindow();
}

void ClearOptionsFromEntry() {
    Flags().optionsFromEntry = 0;
}

void ClearIntroPending() {
    Flags().introPending = 0;
}

void OpenRestartCampaignWindow() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->OpenWindow(RestartWindow, 107, 136, 21000, RestartWindowHandler)) return;
    for (int32_t k = 0; k < 5; ++k)
        SetLabel(RestartWindow, ProvinceTextLabel, k, InterfaceText(RestartGroup, k));
    ui->SetControlState(RestartWindow, CancelButton, 0, state::Normal);
    ui->SetControlState(RestartWindow, RestartButton, 0, state::Normal);
}

// Reports a citadel of the given race; a race outside the campaign's range opens nothing, which
// keeps the text number 660 plus race within its block. Race 4 reads text 664.
void OpenCitadelTakenWindow(int32_t race) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || race < 0 || race >= CampaignRaceCount) return;
    if (!ui->OpenWindow(CitadelWindow, 107, 136, 20000, CitadelWindowHandler)) return;
    // While this is set, the map's mouse handler no longer picks a cursor on movement; the
    // confirming button clears it and decides how the campaign goes on.
    GetCampaignMapState().citadelOpen = 1;
    ui->SetControlState(CitadelWindow, ProvinceFightButton, 0, state::Normal);
    SetLabel(CitadelWindow, ProvinceTitleLabel, 0, StringText(190));
    const std::string text = StringText(660 + race);
    const std::vector<std::string> lines = WrappedLines(DescriptionFont, text, 480, 5);
    // Wrapping may give fewer than five lines, so the remaining labels are filled with empty text
    // and the list is never read past its end.
    for (int line = 0; line < 5; ++line)
        SetLabel(CitadelWindow, ProvinceTextLabel, line,
                 line < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(line)] : "");
}
