/*
 * Turns one table of province specs into the campaign's data: a byte map of the province areas,
 * the packed province records and the text file. A province's position in the table is its number
 * in all three, setting its grid cell, map byte, neighbour links and text keys, so reordering the
 * table moves provinces. Battles named there are built from sample scenarios, and an empty name
 * gives a random map.
 */
#include "sample/scenario/sample_campaign.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/bytes/bytes.h"
#include "sample/scenario/sample_scenarios.h"
#include "sample/scenario/trial_scenario.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_records.h"

namespace samplescenario {
namespace {

constexpr int Columns = 3;
constexpr int Rows = 2;
constexpr int Left = 40;
constexpr int Top = 60;
constexpr int CellWidth = 240;
constexpr int CellHeight = 240;
constexpr uint16_t Humans = 0;
constexpr uint16_t Orcs = 5;
constexpr uint16_t NoOwner = 65535;
constexpr size_t RulesOffset = 284;

struct ProvinceSpec {
    const char* name;
    const char* description;
    uint16_t owner;
    int citadelOf;  // -1 none
    std::array<uint8_t, 12> presence;
    int16_t income;
    int16_t victoryValue;
    uint16_t danger;
    uint16_t bonusKind;
    uint16_t bonusValue;
    std::vector<const char*> battles;  // scenario names, "" a random map
};

// Built once on the first call, then shared by reference. Rows run left to right and then down:
// index 4, Greywater, sits at column 4 % 3 = 1, row 4 / 3 = 1.
const std::vector<ProvinceSpec>& Specs() {
    static const std::vector<ProvinceSpec> specs = {
        {"Westmarch",
         "The humans' old seat behind the western hills.",
         Humans,
         Humans,
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         3,
         20,
         0,
         3,
         1,
         {TrialName}},
        {"Harrowfen",
         "Reeds and fog; whoever holds the causeway holds the fen.",
         NoOwner,
         -1,
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
         2,
         15,
         1,
         1,
         2,
         {TrialName}},
        {"Stonereach",
         "Quarries the orcs took a generation ago.",
         Orcs,
         -1,
         {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
         2,
         15,
         2,
         14,
         2,
         {"Greenfield"}},
        {"Ashdale",
         "Burnt farmland, open to anyone bold enough to plough it.",
         NoOwner,
         -1,
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         1,
         10,
         1,
         12,
         20,
         {""}},
        {"Greywater",
         "A river town between the two powers.",
         NoOwner,
         -1,
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
         2,
         15,
         1,
         2,
         1,
         {"Greenfield", ""}},
        {"Korrath",
         "The orcs' citadel of black stone.",
         Orcs,
         Orcs,
         {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
         3,
         30,
         3,
         15,
         5,
         {"Greenfield"}},
    };
    return specs;
}

// A name that matches no sample scenario yields the default one instead of an error, so the names
// in Specs have to match exactly.
const SampleScenario& ScenarioNamed(const std::string& name) {
    for (const SampleScenario& s : Scenarios()) {
        if (s.name == name) return s;
    }
    return DefaultScenario();
}

// Builds the whole scenario file just to cut out its rules block, bytes 284 to 327, so the values
// agree with what the file itself holds.
std::array<uint8_t, 44> RulesOf(const SampleScenario& s) {
    const std::vector<uint8_t> file = BuildScenarioFile(s);
    std::array<uint8_t, 44> rules{};
    std::copy_n(file.begin() + RulesOffset, rules.size(), rules.begin());
    return rules;
}

CampaignBattle ScenarioBattle(const std::string& name) {
    CampaignBattle b;
    // Only the game type, the 16-bit value at byte 14 of the rules, is taken over; unlike
    // RandomBattle, this does not store the block in the battle.
    const std::array<uint8_t, 44> rules = RulesOf(ScenarioNamed(name));
    b.isRandomMap = 0;
    b.gameType = tess::bytes::LoadU16(rules.data() + 14);
    b.heroSlot = 0;
    b.chance = 100;
    b.scenarioName = name + ".SCN";
    return b;
}

CampaignBattle RandomBattle() {
    CampaignBattle b;
    b.rules = RulesOf(DefaultScenario());
    b.isRandomMap = 1;
    b.gameType = tess::bytes::LoadU16(b.rules.data() + 14);
    b.heroSlot = 0;
    b.chance = 100;
    b.armyPoints = 0;
    b.playerCount = 2;
    b.sizeClass = 0;
    b.terrain = 1;  // the terrain whose pieces the sample random data holds
    b.density = 0;
    b.optionC = 0;
    b.optionA = 0;
    b.slots[0] = {0, static_cast<int16_t>(Humans), 0};
    b.slots[1] = {0, static_cast<int16_t>(Orcs), 1};
    return b;
}

}  // namespace

std::vector<uint8_t> CampaignProvinceMap() {
    std::vector<uint8_t> map(ProvinceMapSize, ProvinceMapNone);
    for (int x = 0; x < ProvinceMapWidth; ++x) {
        for (int y = 0; y < ProvinceMapHeight; ++y) {
            const int cx = (x - Left) / CellWidth;
            const int cy = (y - Top) / CellHeight;
            // The comparisons with Left and Top are needed because integer division rounds towards
            // zero: x = 0 gives (0 - 40) / 240 = 0, which would count the left margin as column 0.
            if (x < Left || y < Top || cx >= Columns || cy >= Rows) continue;
            // A border of four pixels between provinces belongs to none.
            if ((x - Left) % CellWidth < 4 || (y - Top) % CellHeight < 4) continue;
            // Stored column after column, so x is multiplied by the height. Pixel (300, 400) has
            // cx = 260 / 240 = 1 and cy = 340 / 240 = 1, so byte 300 * 600 + 400 = 180400 gets
            // province 4.
            map[static_cast<size_t>(x) * ProvinceMapHeight + static_cast<size_t>(y)] =
                static_cast<uint8_t>(cy * Columns + cx);
        }
    }
    return map;
}

std::vector<uint8_t> CampaignProvinceRecords() {
    const auto& specs = Specs();
    std::vector<uint8_t> bytes(specs.size() * ProvinceRecordSize);
    for (size_t i = 0; i < specs.size(); ++i) {
        const ProvinceSpec& s = specs[i];
        ProvinceRecord p;
        p.name = s.name;
        p.description = s.description;
        const int cx = static_cast<int>(i) % Columns;
        const int cy = static_cast<int>(i) / Columns;
        // The centre of the cell: province 4 gets 40 + 240 + 120 = 400 across and 60 + 240 + 120 =
        // 420 down.
        p.mapX = static_cast<uint16_t>(Left + cx * CellWidth + CellWidth / 2);
        p.mapY = static_cast<uint16_t>(Top + cy * CellHeight + CellHeight / 2);
        p.owner = s.owner;
        // Zero is a real race here (Humans), so only a negative value means no citadel.
        if (s.citadelOf >= 0) {
            p.isCitadel = 1;
            p.citadelRace = static_cast<uint16_t>(s.citadelOf);
        }
        p.racePresence = s.presence;
        // Adds a link only if the cell lies inside the grid. Province 0 ends up with neighbours 1
        // and 3, in the order of the calls below.
        auto neighbour = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= Columns || y >= Rows) return;
            p.neighbours[static_cast<size_t>(p.neighbourCount++)] =
                static_cast<uint16_t>(y * Columns + x);
        };
        neighbour(cx - 1, cy);
        neighbour(cx + 1, cy);
        neighbour(cx, cy - 1);
        neighbour(cx, cy + 1);
        p.danger = s.danger;
        for (const char* name : s.battles) {
            const std::string n = name;
            // The battle's place in this list is the digit k that CampaignTextsCfg puts in its
            // SCENVIC and SCENRUL keys, so both must walk the list in the same order.
            p.battles[static_cast<size_t>(p.battleCount++)] =
                n.empty() ? RandomBattle() : ScenarioBattle(n);
        }
        p.income = s.income;
        p.victoryValue = s.victoryValue;
        p.bonusKind = s.bonusKind;
        p.bonusValue = s.bonusValue;
        WriteProvinceRecord(p, bytes.data() + i * ProvinceRecordSize);
    }
    return bytes;
}

std::string CampaignTextsCfg() {
    std::string text = "// The campaign's province names, descriptions and battle texts.\n";
    const auto& specs = Specs();
    char key[32];
    for (size_t i = 0; i < specs.size(); ++i) {
        // The number is padded with spaces, not zeros: province 0 has the key "[CAMP_PROVNAME_
        // 0]".
        std::snprintf(key, sizeof key, "[CAMP_PROVNAME_%3d]", static_cast<int>(i));
        text += std::string(key) + " " + specs[i].name + "\n";
        std::snprintf(key, sizeof key, "[CAMP_PROVDESC_%3d]", static_cast<int>(i));
        text += std::string(key) + " " + specs[i].description + "\n";
        for (size_t k = 0; k < specs[i].battles.size(); ++k) {
            const bool random = std::string(specs[i].battles[k]).empty();
            std::snprintf(key, sizeof key, "[CAMP_SCENVIC%1d_%3d]", static_cast<int>(k),
                          static_cast<int>(i));
            text += std::string(key) + " " +
                    (random ? "Destroy the enemy's keep." : "Win the field for your race.") + "\n";
            std::snprintf(key, sizeof key, "[CAMP_SCENRUL%1d_%3d]", static_cast<int>(k),
                          static_cast<int>(i));
            text += std::string(key) + " " +
                    (random ? "A land no map has shown." : "The scenario's own rules.") + "\n";
        }
    }
    return text;
}

// Kept by hand in step with Specs: each scenario that a battle there names needs an entry here,
// while random battles need none.
std::vector<std::string> CampaignScenarioNames() {
    return {TrialName, "Greenfield"};
}

}  // namespace samplescenario
