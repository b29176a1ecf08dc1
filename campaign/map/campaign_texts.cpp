#include "campaign/map/campaign_texts.h"

#include "audio/sound/sound_system.h"
#include "frame/settings/program_options.h"
#include "frame/texts/string_table.h"
#include "interface/interface_system.h"
#include "records/front_end_returns.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"

std::string StringText(int32_t id) {
    const char* text = GetString(id, nullptr, 0);
    return text ? text : "";
}

std::string InterfaceText(int32_t group, int32_t index) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* text = ui ? ui->GetInterfaceText(group, index) : nullptr;
    return text ? text : "";
}

std::string RaceNameFrom(int32_t lowGroup, int32_t highGroup, int32_t race) {
    if (race < 0 || race > 11) return "";
    return race < 8 ? InterfaceText(lowGroup, race) : InterfaceText(highGroup, race - 8);
}

std::string GameTypeName(int32_t type) {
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
    FreeCampaignProvinces();
}

void ClearLastWonProvince() {
    GetCampaignFlow().lastWonProvince = -1;
    GetCampaignFlow().mapOpen = 0;
}
