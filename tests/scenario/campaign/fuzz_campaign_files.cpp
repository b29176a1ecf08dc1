// Any bytes as the campaign's files: as master province records (the checks either refuse them or
// every query over the table stays inside it), as a hero's profile over three provinces, and as
// the campaign texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scenario/campaign/campaign_data.h"

namespace {

// Puts arbitrary bytes through three readers of campaign data and then uses the results as the
// game would. Records that pass the check fill the global province table, which this function
// queries for owners 0 to 12. The same queries then run over three fixed provinces changed by a
// profile, and the texts are applied last. A broken limit ends in a trap, which the fuzzer reports
// as a crash.
void QueryTable() {
    const int count = GetProvinceCount();
    std::vector<int16_t> list;
    for (int owner = 0; owner < 13; ++owner) {
        int n = 0;
        ListAttackableProvinces(owner, &list, &n);
        for (int16_t index : list) {
            if (index < 0 || index >= count) __builtin_trap();
        }
        ProvinceBonusSummary summary;
        SumProvinceBonuses(owner, summary);
        (void)SumProvinceValueByOwner(owner);
        (void)FindCitadelOfRace(owner);
        (void)IsArmyTypeProvinceHeld(owner, 40);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    ProvinceTable& table = GetProvinceTable();

    std::string error;
    if (CheckProvinceRecords(bytes, error)) {
        table.provinces.clear();
        // The division rounds down, so a trailing partial record is never read.
        for (size_t i = 0; i < bytes.size() / ProvinceRecordSize; ++i) {
            table.provinces.push_back(ReadProvinceRecord(bytes.data() + i * ProvinceRecordSize));
        }
        QueryTable();
    }

    std::vector<ProvinceRecord> three(3);
    for (int i = 0; i < 3; ++i) {
        // The three provinces form a ring, 0 to 1, 1 to 2 and 2 to 0, so the neighbour queries
        // have valid links to follow before the profile is applied.
        three[static_cast<size_t>(i)].neighbourCount = 1;
        three[static_cast<size_t>(i)].neighbours[0] = static_cast<uint16_t>((i + 1) % 3);
    }
    std::array<uint8_t, 4> seed{};
    // The result is not looked at: the provinces must stay fit for the queries whether the profile
    // was taken or refused.
    ApplyCampaignProfile(bytes, three, seed);
    table.provinces = three;
    QueryTable();

    ApplyCampaignTexts(std::string(bytes.begin(), bytes.end()), three);
    for (const ProvinceRecord& p : three) {
        // Texts of any length in the input must end up within 63 characters for a name, 255 for a
        // description and 127 for each battle text.
        if (p.name.size() > 63 || p.description.size() > 255) __builtin_trap();
        for (const CampaignBattle& b : p.battles) {
            if (b.victoryText.size() > 127 || b.rulesText.size() > 127) __builtin_trap();
        }
    }
    // The table is global, so it is emptied before the next input.
    FreeCampaignProvinces();
    return 0;
}
