// Writes the sample campaign into the install folder: the province map "Data\Quorvel.prv" and
// the province records "Data\Quorvel.cmp" drawn from the sample land (campaign_layout.h), the
// campaign texts "English\Quorvel.cfg", the resign dialog's texts "English\Resign.cfg", and the
// battle the provinces offer in "CampaignScenario".
//
// Usage: make_campaign_sample <install folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "sample/campaign/campaign_layout.h"
#include "sample/scenario/sample_scenarios.h"
#include "sample/scenario/trial_scenario.h"
#include "scenario/campaign/campaign_records.h"

namespace {

namespace fs = std::filesystem;
using sample_campaign::Points;

bool Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path temp = path.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    fs::rename(temp, path, ec);
    return !ec;
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Column after column, as the game reads it.
std::vector<uint8_t> ProvinceMap() {
    std::vector<uint8_t> map(800 * 600);
    for (int x = 0; x < 800; ++x)
        for (int y = 0; y < 600; ++y)
            map[static_cast<size_t>(x) * 600 + y] = sample_campaign::ProvinceAt(x, y);
    return map;
}

// Two provinces are neighbours where a short step across a border joins them.
std::vector<std::set<int>> Neighbours() {
    std::vector<std::set<int>> n(Points.size());
    for (int y = 0; y < 600; y += 2) {
        for (int x = 0; x < 800; x += 2) {
            const uint8_t a = sample_campaign::ProvinceAt(x, y);
            if (a == sample_campaign::Sea) continue;
            for (const auto& [dx, dy] : {std::pair{12, 0}, std::pair{0, 12}}) {
                const uint8_t b = sample_campaign::ProvinceAt(x + dx, y + dy);
                if (b == sample_campaign::Sea || b == a) continue;
                n[a].insert(b);
                n[b].insert(a);
            }
        }
    }
    return n;
}

struct ProvinceData {
    const char* name;
    const char* description;
    uint16_t owner;
    uint8_t citadel;
    uint16_t bonusKind;
    uint16_t bonusValue;
    int16_t income;
    int16_t victoryValue;
};

// The Dwarves (race 1) hold the south-west with their citadel, the Orcs (race 5) the east, the
// Undead (race 2) a province in the north-east; the rest is free land.
constexpr uint16_t None = 65535;
const ProvinceData Data[9] = {
    {"Greymoor", "Moors of grey heather where the wind never rests.", None, 0, 1, 2, 2, 8},
    {"Highmarch", "A march of high pastures below the northern peaks.", None, 0, 8, 20, 2, 8},
    {"Ashen Reach", "Burnt forest held by the walking dead.", 2, 0, 12, 5, 1, 10},
    {"Gorrak Hold", "The orcs' citadel, a fortress of black stone on the eastern cliffs.", 5, 1, 0,
     0, 3, 20},
    {"Middlefold",
     "Rolling farmland in the heart of the island, rich in grain and contested by every race "
     "that ever landed on these shores.",
     None, 0, 3, 30, 3, 10},
    {"Willowmere", "Lakes and willow groves west of the heartland.", None, 0, 2, 1, 2, 8},
    {"Stonedeep", "The dwarves' citadel, carved into the roots of the south-western hills.", 1, 1,
     0, 0, 3, 20},
    {"Saltmarsh", "Tidal marshes along the southern shore.", None, 0, 4, 0, 1, 6},
    {"Redcliff", "Red cliffs and orc watchtowers above the southern sea.", 5, 0, 21, 10, 2, 10},
};

CampaignBattle ScenarioBattle() {
    CampaignBattle b;
    b.isRandomMap = 0;
    b.gameType = 0;
    b.heroSlot = 0;
    b.chance = 100;
    b.playerCount = 2;
    b.scenarioName = samplescenario::TrialName;
    return b;
}

CampaignBattle RandomBattle(int opponent) {
    CampaignBattle b;
    b.isRandomMap = 1;
    b.gameType = 0;
    b.chance = 40;
    b.armyPoints = 20;
    b.playerCount = 2;
    b.sizeClass = 0;
    b.terrain = 0;
    b.density = 1;
    b.slots[0] = {2, -1, 0};
    b.slots[1] = {2, static_cast<int16_t>(opponent), 0};
    return b;
}

std::vector<uint8_t> ProvinceRecords() {
    const std::vector<std::set<int>> neighbours = Neighbours();
    std::vector<uint8_t> bytes(Points.size() * ProvinceRecordSize);
    for (size_t i = 0; i < Points.size(); ++i) {
        const ProvinceData& d = Data[i];
        ProvinceRecord p;
        p.name = d.name;
        p.description = d.description;
        p.mapX = static_cast<uint16_t>(Points[i].x);
        p.mapY = static_cast<uint16_t>(Points[i].y);
        p.owner = d.owner;
        p.isCitadel = d.citadel;
        p.citadelRace = d.citadel ? d.owner : 0;
        p.racePresence[d.owner < 12 ? d.owner : 0] = 1;
        p.racePresence[(i * 5) % 12] = 1;
        for (const int n : neighbours[i]) {
            if (p.neighbourCount >= ProvinceNeighbourSlots) break;
            p.neighbours[static_cast<size_t>(p.neighbourCount++)] = static_cast<uint16_t>(n);
        }
        p.danger = static_cast<uint16_t>(i % 3);
        p.battles[0] = ScenarioBattle();
        p.battles[1] = RandomBattle(d.owner < 12 ? d.owner : 5);
        p.battleCount = i % 2 == 0 ? 2 : 1;
        p.income = d.income;
        p.bonusKind = d.bonusKind;
        p.bonusValue = d.bonusValue;
        p.victoryValue = d.victoryValue;
        WriteProvinceRecord(p, bytes.data() + i * ProvinceRecordSize);
    }
    return bytes;
}

std::string CampaignTexts() {
    std::string out = "/ The sample campaign's province names and descriptions.\n";
    char key[64];
    for (size_t i = 0; i < Points.size(); ++i) {
        std::snprintf(key, sizeof key, "[CAMP_PROVNAME_%03d] ", static_cast<int>(i));
        out += key + std::string(Data[i].name) + "\n";
        std::snprintf(key, sizeof key, "[CAMP_PROVDESC_%03d] ", static_cast<int>(i));
        out += key + std::string(Data[i].description) + "\n";
        std::snprintf(key, sizeof key, "[CAMP_SCENVIC0_%03d] ", static_cast<int>(i));
        out += key + std::string("Hold the field for one minute") + "\n";
    }
    return out;
}

std::string ResignTexts() {
    std::string out =
        "/ The resign dialog: its title, the texts by the number of provinces that remain, and "
        "the texts of a campaign already rewarded.\n"
        "[RESIGN_TITLE] The end of the campaign\n"
        "[RESIGN_CONGR] The island is yours!\n"
        "[RESIGN_CH_Text] This campaign has rewarded your hero already.\n"
        "[RESIGN_CH_Opt0] Fight on\n"
        "[RESIGN_CH_Opt1] Take the island\n";
    char key[64];
    for (int n = 0; n <= 20; ++n) {
        std::snprintf(key, sizeof key, "[RESIGN_%02d_Text] ", n);
        out += key;
        out += n == 0 ? "No province stands against you any more."
                      : "Only " + std::to_string(n) +
                            " provinces still stand against you. You may take the victory now.";
        out += "\n";
        std::snprintf(key, sizeof key, "[RESIGN_%02d_Opt0] ", n);
        out += key + std::string(n == 0 ? "Rest" : "Fight on for every province") + "\n";
        std::snprintf(key, sizeof key, "[RESIGN_%02d_Opt1] ", n);
        out +=
            key + std::string(n == 0 ? "Start the campaign anew" : "Take the victory now") + "\n";
        for (int k = 0; k < 5; ++k) {
            std::snprintf(key, sizeof key, "[RESIGN_%02d_Nam%d] ", n, k);
            out += key + std::string("Crown of the Isle ") + std::to_string(k + 1) + "\n";
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_campaign_sample <install folder>\n");
        return 2;
    }
    const fs::path install(argv[1]);
    samplescenario::SampleScenario trial;
    for (const auto& s : samplescenario::Scenarios())
        if (s.name == samplescenario::TrialName) trial = s;
    const bool ok = Write(install / "Data" / "Quorvel.prv", ProvinceMap()) &&
                    Write(install / "Data" / "Quorvel.cmp", ProvinceRecords()) &&
                    Write(install / "English" / "Quorvel.cfg", Bytes(CampaignTexts())) &&
                    Write(install / "English" / "Resign.cfg", Bytes(ResignTexts())) &&
                    Write(install / "CampaignScenario" / (trial.name + ".SCN"),
                          samplescenario::BuildScenarioFile(trial));
    if (!ok) {
        std::fprintf(stderr, "make_campaign_sample: cannot write the sample campaign\n");
        return 1;
    }
    return 0;
}
