/*
 * Forwards campaign questions through a table of function pointers held in one static object. A
 * null pointer gives false, so callers need no campaign to be present; the hiring question is the
 * exception and gives true. The profile file name is worked out here without the table.
 */
#include "heroes/campaign_link/campaign_queries.h"

#include "frame/system/safe_file_name.h"
#include "platform/files/files.h"

HeroCampaignQueries& GetHeroCampaignQueries() {
    static HeroCampaignQueries queries;
    return queries;
}

bool GetCampaignProvince(CampaignProvinceInfo& out) {
    auto* f = GetHeroCampaignQueries().currentProvince;
    return f != nullptr && f(out);
}

bool IsCampaignSpecialBattle() {
    auto* f = GetHeroCampaignQueries().specialBattle;
    return f != nullptr && f();
}

bool GetCampaignBattleKind(int& kind) {
    auto* f = GetHeroCampaignQueries().battleKind;
    return f != nullptr && f(kind);
}

bool GetCampaignHeroPreset(int side, CampaignHeroPreset& out) {
    auto* f = GetHeroCampaignQueries().heroPreset;
    return f != nullptr && f(side, out);
}

bool LoadCampaignProvinces() {
    auto* f = GetHeroCampaignQueries().loadProvinces;
    return f != nullptr && f();
}

// A query, not an action: with no campaign no province held by another race restricts a special
// unit, so every race may hire its own.
bool CanRaceHireSpecialUnit(int race, int typeIndex) {
    auto* f = GetHeroCampaignQueries().canRaceHireSpecialUnit;
    return f == nullptr || f(race, typeIndex);
}

std::string CampaignProfileFileName(const std::string& heroName) {
    if (heroName.empty() || heroName == "." || heroName == "..") return {};
    std::string name = heroName;
    MakeSafeFileName(name);
    for (char& c : name) {
        // The cast matters where char is signed: a byte such as 0xE9 would otherwise be negative,
        // pass the test and become an underscore.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    }
    name = "Quorvel." + name;
    // The check covers the finished name with its prefix; a rejected one comes back empty.
    return tess::files::IsSafeFileName(name) ? name : std::string();
}
