/*
 * Small helpers that wrap the text, sound, province and flow calls of other modules. The text
 * helpers turn a missing display, interface or string into a usable result, so their callers need
 * no null checks.
 */
#include "campaign/map/campaign_texts.h"

#include "audio/sound/sound_system.h"
#include "frame/settings/program_options.h"
#include "frame/texts/string_table.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "records/front_end_returns.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"

// The wrap marks its breaks with the texts' own two-character "\n", which the display's line
// reader splits.
std::vector<std::string> WrappedLines(int32_t font, const std::string& text, int32_t width,
                                      int maxLines) {
    std::vector<std::string> lines;
    Display* d = GetDisplay();
    std::string wrapped;
    // A null display or a negative wrap result falls back to the unwrapped text, unless it is
    // empty or no lines are wanted.
    if (d == nullptr || d->WrapTextToWidth(font, text.c_str(), wrapped, width, -1) < 0) {
        if (!text.empty() && maxLines > 0) lines.push_back(text);
        return lines;
    }
    std::string row;
    // Stops at whichever comes first, maxLines or the end of the wrapped text.
    for (int line = 0; line < maxLines && d->GetWrappedLine(line, wrapped.c_str(), row); ++line)
        lines.push_back(row);
    return lines;
}

std::string StringText(int32_t id) {
    const char* text = GetString(id, nullptr, 0);
    // A std::string must not be built from a null pointer, so a missing text becomes an empty one.
    return text ? text : "";
}

std::string InterfaceText(int32_t group, int32_t index) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* text = ui ? ui->GetInterfaceText(group, index) : nullptr;
    return text ? text : "";
}

std::string RaceNameFrom(int32_t lowGroup, int32_t highGroup, int32_t race) {
    if (race < 0 || race > 11) return "";
    // Race 9, for example, reads entry 1 of highGroup.
    return race < 8 ? InterfaceText(lowGroup, race) : InterfaceText(highGroup, race - 8);
}

std::string GameTypeName(int32_t type) {
    // Type 10 reads entry 2 of group 173.
    return type < 8 ? InterfaceText(172, type) : InterfaceText(173, type - 8);
}

void PlayCampaignSound(const char* file) {
    if (SoundSystem* sound = GetSoundSystem())
        sound->PlaySoundFile(file, 0, 0, 64.0f, GetProgramOptions().options.soundVolume,
                             SoundSourceEffects);
}

int32_t CampaignIncomeOfRace(int32_t race) {
    return SumProvinceValueByOwner(race);
}

void ReturnFromCampaignToMenu() {
    ReturnToMainMenu();
    // The provinces are freed only after the menu call has returned.
    FreeCampaignProvinces();
}

void EndCampaignWithCredits() {
    ShowCreditsThenMainMenu();
    FreeCampaignProvinces();
}

void ClearLastWonProvince() {
    // Also marks the map as closed, so this is more than a reset of the province number.
    GetCampaignFlow().lastWonProvince = -1;
    GetCampaignFlow().mapOpen = 0;
}
