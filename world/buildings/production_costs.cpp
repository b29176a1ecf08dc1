/*
 * Prices a product code for a side and decides whether a production slot is open to it.
 * GetProductionCost branches on the code's first letter: units, buildings and research take a list
 * price, let the rules replace parts of it and scale it by the side's cost factor, with further
 * discounts for units and research. A few units use a small fixed price table instead. The factor
 * comes from PriceStat, which reads the hero or the AI level. Time has its own reductions and is
 * not touched by the factor.
 */
#include "world/buildings/production_costs.h"

#include <algorithm>
#include <string_view>

#include "frame/system/saturate.h"
#include "platform/bytes/bytes.h"
#include "world/heroes/hero_values.h"
#include "world/records/level_tables.h"
#include "world/sides/side_records.h"
#include "world/technology/battle_rules.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;

namespace {

// Indexed by race, 0 to 11. A code's position is the index GetRacePowerupIndex returns: PPGU in
// the first list is 4. ListFind reads in strides of five characters, so a string piece followed by
// another must end in a space; without it the later codes of that list would be misread.
constexpr std::string_view PowerupLists[12] = {
    "BKP1 BKP2 BKP3 BKP4 PPGU PRGU PWE0 PWE1 PAR0 PAR1 PWAR PFLE PBOW PFLA PIB0 PIB1 PIB2 PTRA "
    "PHOC PKNI PROD PHOL PPAL PGRA PSPR PARR PLI0 PLI1 BAE1 BAE2",
    "BKD1 BKD2 BKD3 BKD4 PMSG PMSR PWE0 PWE1 PAR0 PAR1 PMIT PFLE PBOW PSIE PIB0 PIB1 PIB2 PTRA "
    "PDRU PMO0 PMO1 PMO2 PENG PMAS BAE1 BAE2",
    "BKU1 BKU2 BKU3 BKU4 BAE1 BAE2 PWE0 PWE1 PANT PHAU PWAI PTOR PFAL PSLH PMR0 PMR1 PMR2 PZOM "
    "PTOM PVAM PDKC PDKL PBUR PSPR PARR PSTA PLKG",
    "BKB1 BKB2 BKB3 BKB4 BAE1 BAE2 PRA0 PRA1 PRA2 PMR0 PMR1 PMR2 PHOM PHOR PIB0 PIB1 PIB2 PTRA "
    "PREA PTRM PHUN PMAG PBAR PSPE PTRN PGLA PJIH PTRK PFAN PHD0 PHD1 PHD2 PHD3 PHD4 PHD5 PHD6 "
    "PHD7 PHD8",
    "BKH1 BKH2 BKH3 BKH4 BAE1 BAE2 PRA0 PRA1 PRA2 PMR0 PMR1 PMR2 PTRN PFAN PMO0 PMO1 PMO2 PDRU "
    "PSH0 PSH1 PFAR PIR0 PIR1 PSHA PHAN PTHA PWIN PRSA PSPI",
    "BKO1 BKO2 BKO3 BKO4 BAE1 BAE2 PRA0 PRA1 PRA2 PHAG POGR PGIA PTRN PTHU PWF0 PWF1 PWF2 PRAB "
    "PNOP PCOW PSLH PSHA",
    "BKE1 BKE2 BKE3 BKE4 BAE1 BAE2 RCIE RANI RMAN RVIV PDK0 PFLE PBOW PFLA PIB0 PIB1 PIB2 PTRA "
    "PHOC PDK1 PROD PHOL PDK2 PWSP PDWA PUNI PME0 PME1 PME2 PRG0 PRG1 PRG2 PELC",
    "BKW1 BKW2 BKW3 BKW4 BAE1 BAE2 RCIE RANI RMAN RARB PBOM PFLE PBOW PFLA PMO0 PMO1 PMO2 PTRA "
    "PRA0 PRA1 PRA2 PFAR PTHO PWSP PIRB PMIG PME0 PME1 PME2 PRG0 PRG1 PRG2 PELC",
    "BKT1 BKT2 BKT3 BKT4 BAE1 BAE2 RCIE RANI RMAN RMOR PSAC PFLE PBOW PFLA PRE0 PRE1 PRE2 PBUR "
    "PSLH PBLP PDAO PSO0 PSO1 PWSP PDAR PHAG PME0 PME1 PME2 PMR0 PMR1 PMR2",
    "BKF1 BKF2 BKF3 BKF4 BAE1 BAE2 PFBL PFFI PFSI PFKN PZE0 PZE1 PZE2 PPA0 PPA1 PLO0 PLO1 PLO2 "
    "PLO3 PLO4 PLO5 PLO6 PLO7 PLO8 PRA0 PRA1 PRA2 PFAR PUNI PIB0 PIB1 PIB2 PIB3 PME0 PME1 PMR0 "
    "PMR1",
    "BKA1 BKA2 BKA3 BKA4 BAE1 BAE2 PWE0 PWE1 PAR0 PAR1 PMIT PSHT PIRO PBRO PIB0 PIB1 PSPP PTRA "
    "PSIE PFOR PAF0 PAF1 PAS0 PAS1 PEPO PFP0 PFP1 PFP2 PWYV",
    "BKV1 BKV2 BKV3 BKV4 BAE1 BAE2 BWL1 BAS1 BAS2 PBIN PCTH PDS0 PDS1 PIFU PDWI PSCL PHAG PBRD "
    "PSU0 PSU1 PGA0 PGA1 PIN0 PIN1 PMR0 PDBT PHL0 PHL1 PHL2",
};

// A side's own build bonus, added to its builders' skill. Neither a scenario's side records, the
// campaign's province bonuses nor the set-up carries such a bonus for a side, so no side has
// one and its builders build at their own skill.
int SideBuildBonus(int) {
    return 0;
}

// A side's own gate for the products that need the third production gate (requirement 65532),
// beside the set-up's gate. Nothing in a scenario, the campaign or the set-up closes it for a
// side, so it stays open and the set-up's rule flag alone decides.
int SideProductionGate(int) {
    return 0;
}

// code holds four characters plus the terminator, which lets FourCC take it as a plain string.
// seconds becomes ProductionCost's time.
struct ResearchPrice {
    char code[5];
    uint16_t gold, metal, crystal, stone;
    uint16_t seconds;
};

// Base prices, before rules, cost factor and hero discounts. The first row with a matching code is
// used, so a second row for the same code would never be read.
constexpr ResearchPrice ResearchPrices[] = {
    {"PAF0", 0, 0, 300, 0, 60},        {"PAF1", 0, 0, 600, 0, 90},
    {"PANT", 300, 500, 500, 0, 120},   {"PAR0", 200, 200, 0, 0, 60},
    {"PAR1", 400, 400, 0, 0, 90},      {"PARR", 150, 150, 500, 0, 120},
    {"PAS0", 0, 0, 250, 0, 60},        {"PAS1", 0, 0, 500, 0, 90},
    {"PBAR", 200, 200, 0, 200, 60},    {"PBIN", 0, 0, 400, 400, 60},
    {"PBLP", 200, 0, 200, 0, 60},      {"PBOM", 1000, 0, 1000, 0, 180},
    {"PBOW", 200, 0, 0, 0, 60},        {"PBRD", 300, 0, 0, 200, 90},
    {"PBRO", 100, 200, 0, 0, 60},      {"PBUR", 0, 0, 100, 300, 60},
    {"PCOW", 200, 200, 0, 0, 60},      {"PCTH", 200, 0, 100, 0, 60},
    {"PDAO", 0, 200, 200, 0, 60},      {"PDAR", 0, 0, 600, 0, 120},
    {"PDBT", 0, 200, 50, 0, 60},       {"PDK0", 0, 150, 100, 0, 60},
    {"PDK1", 0, 250, 150, 0, 90},      {"PDK2", 0, 400, 200, 0, 120},
    {"PDKC", 200, 0, 500, 0, 60},      {"PDKL", 200, 0, 600, 0, 90},
    {"PDRU", 300, 0, 0, 0, 60},        {"PDS0", 200, 0, 50, 0, 60},
    {"PDS1", 300, 0, 50, 0, 60},       {"PDWA", 0, 150, 150, 0, 60},
    {"PDWI", 0, 100, 100, 0, 60},      {"PELC", 0, 0, 1000, 0, 180},
    {"PENG", 150, 0, 0, 150, 60},      {"PEPO", 0, 0, 300, 300, 90},
    {"PFAL", 300, 400, 0, 0, 120},     {"PFAN", 200, 200, 200, 0, 60},
    {"PFAR", 1000, 0, 0, 0, 180},      {"PFBL", 0, 100, 0, 0, 60},
    {"PFFI", 200, 200, 400, 0, 60},    {"PFKN", 100, 300, 0, 0, 60},
    {"PFLA", 800, 0, 1000, 0, 180},    {"PFLE", 300, 0, 0, 0, 60},
    {"PFOR", 100, 250, 0, 0, 60},      {"PFP0", 0, 100, 200, 0, 60},
    {"PFP1", 0, 200, 400, 0, 90},      {"PFP2", 0, 300, 600, 0, 120},
    {"PFSI", 200, 0, 0, 0, 60},        {"PGA0", 50, 0, 200, 0, 90},
    {"PGA1", 50, 0, 400, 0, 120},      {"PGIA", 300, 0, 0, 150, 60},
    {"PGLA", 200, 200, 0, 0, 60},      {"PGRA", 0, 600, 600, 0, 180},
    {"PHAG", 100, 0, 200, 0, 60},      {"PHAN", 0, 200, 200, 0, 60},
    {"PHAU", 0, 0, 250, 0, 60},        {"PHD0", 100, 100, 100, 100, 70},
    {"PHD1", 200, 200, 200, 200, 80},  {"PHD2", 250, 300, 300, 300, 90},
    {"PHD3", 300, 300, 300, 300, 100}, {"PHD4", 350, 350, 350, 350, 110},
    {"PHD5", 400, 400, 400, 400, 120}, {"PHD6", 450, 450, 450, 450, 130},
    {"PHD7", 500, 500, 500, 500, 140}, {"PHD8", 600, 600, 600, 600, 150},
    {"PHL0", 0, 100, 0, 100, 60},      {"PHL1", 0, 200, 0, 200, 90},
    {"PHL2", 0, 400, 0, 400, 120},     {"PHOC", 200, 0, 400, 0, 120},
    {"PHOL", 0, 0, 500, 0, 60},        {"PHOM", 200, 0, 0, 0, 60},
    {"PHOR", 300, 0, 0, 0, 90},        {"PHUN", 150, 0, 0, 0, 60},
    {"PIB0", 120, 120, 120, 120, 60},  {"PIB1", 200, 200, 200, 200, 90},
    {"PIB2", 300, 300, 300, 300, 120}, {"PIB3", 400, 400, 400, 400, 120},
    {"PIFU", 200, 200, 50, 0, 60},     {"PIN0", 100, 200, 0, 0, 60},
    {"PIN1", 100, 400, 0, 0, 90},      {"PIR0", 100, 100, 0, 0, 60},
    {"PIR1", 200, 200, 0, 0, 90},      {"PIRB", 250, 0, 250, 0, 80},
    {"PIRO", 100, 200, 0, 0, 60},      {"PJIH", 100, 0, 300, 0, 60},
    {"PKNI", 0, 200, 300, 0, 60},      {"PLI0", 80, 0, 120, 0, 60},
    {"PLI1", 150, 0, 250, 0, 90},      {"PLKG", 300, 0, 300, 0, 60},
    {"PLO0", 150, 0, 25, 0, 60},       {"PLO1", 250, 0, 50, 0, 70},
    {"PLO2", 350, 0, 100, 0, 80},      {"PLO3", 450, 0, 200, 0, 90},
    {"PLO4", 600, 0, 400, 0, 100},     {"PLO5", 800, 0, 600, 0, 120},
    {"PLO6", 1000, 0, 800, 0, 150},    {"PLO7", 1200, 0, 1200, 0, 200},
    {"PLO8", 2000, 0, 1600, 0, 240},   {"PMAG", 0, 0, 200, 0, 60},
    {"PMAS", 150, 0, 0, 150, 60},      {"PME0", 0, 0, 150, 0, 60},
    {"PME1", 0, 0, 200, 0, 90},        {"PME2", 0, 0, 250, 0, 120},
    {"PMIG", 250, 0, 250, 0, 80},      {"PMIT", 500, 1000, 2000, 0, 180},
    {"PMO0", 150, 0, 0, 0, 60},        {"PMO1", 250, 0, 0, 0, 90},
    {"PMO2", 400, 0, 0, 0, 120},       {"PMR0", 0, 0, 100, 0, 60},
    {"PMR1", 0, 0, 200, 0, 90},        {"PMR2", 0, 0, 400, 0, 120},
    {"PMSG", 120, 0, 0, 0, 60},        {"PMSR", 200, 0, 0, 0, 90},
    {"PNOP", 0, 300, 0, 0, 120},       {"POGR", 200, 0, 0, 100, 60},
    {"PPA0", 0, 400, 0, 0, 60},        {"PPA1", 0, 800, 0, 0, 90},
    {"PPAL", 0, 400, 400, 0, 120},     {"PPGU", 150, 150, 0, 0, 60},
    {"PRA0", 150, 0, 0, 0, 60},        {"PRA1", 250, 0, 0, 0, 90},
    {"PRA2", 350, 0, 0, 0, 120},       {"PRAB", 0, 0, 200, 0, 60},
    {"PRE0", 0, 0, 90, 0, 60},         {"PRE1", 0, 0, 120, 0, 90},
    {"PRE2", 0, 0, 150, 0, 120},       {"PREA", 200, 0, 0, 0, 60},
    {"PRG0", 100, 0, 100, 0, 60},      {"PRG1", 150, 0, 150, 0, 90},
    {"PRG2", 200, 0, 200, 0, 120},     {"PRGU", 250, 250, 0, 0, 90},
    {"PROD", 0, 0, 160, 0, 60},        {"PRSA", 0, 300, 0, 300, 60},
    {"PSAC", 500, 500, 500, 500, 120}, {"PSCL", 0, 0, 100, 0, 60},
    {"PSH0", 0, 150, 150, 0, 60},      {"PSH1", 0, 300, 300, 0, 90},
    {"PSHA", 100, 0, 400, 100, 60},    {"PSHT", 0, 500, 0, 500, 60},
    {"PSIE", 300, 200, 0, 300, 60},    {"PSLH", 300, 0, 0, 0, 60},
    {"PSO0", 0, 0, 120, 0, 60},        {"PSO1", 0, 0, 160, 0, 90},
    {"PSPE", 200, 200, 500, 0, 60},    {"PSPI", 400, 400, 400, 400, 60},
    {"PSPP", 200, 400, 0, 400, 60},    {"PSPR", 0, 0, 250, 0, 60},
    {"PSTA", 300, 0, 300, 0, 60},      {"PSU0", 100, 0, 300, 0, 90},
    {"PSU1", 100, 0, 300, 0, 90},      {"PTHA", 0, 0, 400, 0, 60},
    {"PTHO", 250, 0, 250, 0, 80},      {"PTHU", 0, 0, 0, 200, 60},
    {"PTOM", 200, 200, 0, 0, 60},      {"PTOR", 500, 500, 0, 0, 180},
    {"PTRA", 500, 500, 500, 500, 60},  {"PTRK", 200, 0, 0, 0, 60},
    {"PTRM", 300, 0, 0, 0, 90},        {"PTRN", 200, 200, 0, 0, 60},
    {"PUNI", 0, 0, 200, 0, 60},        {"PVAM", 0, 0, 200, 0, 60},
    {"PWAI", 0, 0, 250, 0, 60},        {"PWAR", 200, 0, 0, 0, 60},
    {"PWE0", 200, 200, 0, 0, 60},      {"PWE1", 400, 400, 0, 0, 90},
    {"PWF0", 0, 0, 120, 120, 60},      {"PWF1", 0, 0, 200, 200, 90},
    {"PWF2", 0, 0, 300, 300, 120},     {"PWIN", 0, 0, 400, 0, 60},
    {"PWSP", 200, 0, 0, 0, 60},        {"PWYV", 300, 0, 0, 0, 90},
    {"PZE0", 200, 0, 300, 0, 60},      {"PZE1", 200, 0, 600, 0, 90},
    {"PZE2", 200, 0, 1000, 0, 120},    {"PZOM", 100, 0, 150, 0, 60},
    {"RANI", 0, 0, 150, 150, 90},      {"RARB", 0, 0, 300, 300, 150},
    {"RCIE", 0, 0, 100, 100, 60},      {"RMAN", 0, 0, 200, 200, 120},
    {"RMOR", 0, 0, 300, 300, 150},     {"RVIV", 0, 0, 300, 300, 150},
};

// Walks a space-separated code list and hands the match's position to onIndex, which is not called
// when the code is absent. In AOIX AOSX AOCX the code AOCX gives 2.
template <typename F>
bool ListFind(std::string_view list, uint32_t code, F onIndex) {
    int index = 0;
    while (list.size() >= 4) {
        if (FourCC(list.substr(0, 4)) == code) {
            onIndex(index);
            return true;
        }
        // The last code has no space after it; removing more than the view holds is undefined,
        // hence the minimum.
        list.remove_prefix(std::min<size_t>(5, list.size()));
        ++index;
    }
    return false;
}

bool InList(std::string_view list, uint32_t code) {
    return ListFind(list, code, [](int) {});
}

// A speciality of the side's living hero.
bool HeroHas(int side, int speciality) {
    const Unit* hero = GetSideHeroUnit(side);
    return hero != nullptr && hero->GetHitPoints() >= 1 && PlayerHasSpeciality(side, speciality);
}

bool Owns(int side, const char* code) {
    return PlayerOwnsCode(side, FourCC(code)) != 0;
}

// Changes costs only, never time. The division drops the fraction and the result is held to the
// 16-bit range: 150 at 3/4 gives 112. Repeated calls round down each time, so their order can
// change the result.
void Scale(ProductionCost& out, int numerator, int denominator) {
    for (uint16_t& c : out.costs) c = SaturateToUint16(int64_t{c} * numerator / denominator);
}

// The price stat of a side: its hero's trading stat, 10 without a hero; a computer side's by its
// AI level.
int PriceStat(int side, bool fixedPrice) {
    int s = 10;
    if (GetSideHeroUnit(side) != nullptr)
        s = fixedPrice ? GetHeroStatB(side) : GetHeroCostStat(side);
    // For a computer side this replaces the hero's stat altogether. Level 3 gives 20, a side
    // without a record counts as level 0 and gives 0, and a level outside 0 to 7 keeps the value
    // found above.
    if (IsSideComputerControlled(side)) {
        static constexpr int ByAiLevel[8] = {0, 0, 10, 20, 20, 25, -1, -1};
        const SideRecord* record = GetSideRecord(side);
        const int level = record ? record->aiLevel : 0;
        if (level >= 0 && level < 8) s = ByAiLevel[level];
    }
    return s;
}

// -1 marks a field the rules leave alone, so a rule value of 0 is a real one and makes that
// resource free. With rule costs -1, 0, -1, -1 only metal changes, to 0. Units and research pass
// through here as well as buildings.
void ReplaceByRules(uint32_t code, int side, ProductionCost& out) {
    int16_t costs[4] = {-1, -1, -1, -1};
    int16_t time = -1;
    if (!GetBuildingRuleCosts(code, GetSideRace(side), costs, &time)) return;
    for (int k = 0; k < 4; ++k) {
        if (costs[k] >= 0) out.costs[k] = static_cast<uint16_t>(costs[k]);
    }
    if (time >= 0) out.time = static_cast<uint32_t>(time);
}

// Besides the half price with speciality 48, these eight codes can get half the production time
// with speciality 39.
constexpr std::string_view HalfPriceEight = "AHDX AHEX AHCX AOCX ABCX AECX AKCX AWCX";
constexpr std::string_view SixUndeadDwarves = "AADE AAIM AVBX AVIX AVCX AVDX";

// f is a percentage applied to the costs before any discount; at most one price discount and one
// time reduction follow. Returns false, with out untouched, when the code has no type record.
bool ArmyCost(uint32_t code, int side, int f, ProductionCost& out) {
    const ArmyTypeRecord* type = FindArmyType(code);
    if (type == nullptr) return false;
    ProductionCost list;
    for (int k = 0; k < 4; ++k) {
        list.costs[k] = type->U16(ArmyField::ListPrices + 2 * static_cast<size_t>(k));
    }
    list.time = type->U16(ArmyField::ProductionTime);
    // Applied before list is copied, so the lower limit at the end compares with the rule price: a
    // resource the rules set to 0 stays free.
    ReplaceByRules(code, side, list);
    out = list;
    Scale(out, f, 100);
    const bool statusBit14 = (GetArmyFlags(code) & (1u << 14)) != 0;
    const bool knight = code == FourCC("AHDX") || code == FourCC("AHEX");

    // Tested first because both pairs would also match the half price branch below. The scale
    // leaves 40 percent of the price, so 500 becomes 200.
    bool fortyOff = (knight && HeroHas(side, 48) && HeroHas(side, 2)) ||
                    (code == FourCC("ABCX") && HeroHas(side, 83) && HeroHas(side, 48));
    if (fortyOff) {
        Scale(out, 4, 10);
    } else if ((knight && HeroHas(side, 2)) || (code == FourCC("AUIX") && HeroHas(side, 8)) ||
               (code == FourCC("AEDX") && HeroHas(side, 35)) ||
               (code == FourCC("ABDX") && HeroHas(side, 48)) ||
               ((code == FourCC("AWJX") || code == FourCC("AWKX")) && HeroHas(side, 49)) ||
               (InList(HalfPriceEight, code) && HeroHas(side, 48))) {
        // Half price is tried before three quarters: AOCX with specialities 48 and 21 matches both
        // and costs half.
        Scale(out, 1, 2);
    } else if ((InList("AOIX AOSX AOCX AOMX AOJX AOBX", code) && HeroHas(side, 21)) ||
               (InList("ABIX ABGX ABCX", code) && HeroHas(side, 83)) ||
               (InList(SixUndeadDwarves, code) && Owns(side, "PSU1")) ||
               (statusBit14 && HeroHas(side, 77))) {
        Scale(out, 3, 4);
    }
    // ABCX with both specialities keeps its full time even when speciality 39 would halve it. The
    // knights on the same 40 percent price still go through the time reductions.
    const bool abcxSixty = code == FourCC("ABCX") && HeroHas(side, 83) && HeroHas(side, 48);
    if (!abcxSixty) {
        if ((InList("AAHA AARI AAPE AAEG AABA AAPH AAFB", code) && HeroHas(side, 36)) ||
            (InList(HalfPriceEight, code) && HeroHas(side, 39))) {
            out.time /= 2;
        } else if ((InList("ABIX ABGX AMIX AMMX", code) && Owns(side, "PJIH")) ||
                   (InList("AAIX AAGX", code) && Owns(side, "PSPP")) ||
                   (statusBit14 && Owns(side, "PSPP")) ||
                   (InList(SixUndeadDwarves, code) && Owns(side, "PSU0"))) {
            out.time = out.time * 3 / 4;
        }
    }
    // Discounts never make a priced item free.
    for (int k = 0; k < 4; ++k) {
        // A price of 1 at half price falls to 0 and is put back to 1; a list price of 0 stays 0.
        if (list.costs[k] != 0 && out.costs[k] == 0) out.costs[k] = 1;
    }
    return true;
}

// Time is lowered step by step, each step working on what the previous one left, while the costs
// only see the rules and f. A negative builderCode means no builder, which leaves the skill at 10.
bool BuildingCost(uint32_t code, int64_t builderCode, int side, int f, ProductionCost& out) {
    const BuildingTypeRecord* type = FindBuildingType(code);
    if (type == nullptr) return false;
    for (int k = 0; k < 4; ++k) {
        out.costs[k] = type->U16(BuildingField::ListPrices + 2 * static_cast<size_t>(k));
    }
    out.time = type->U16(BuildingField::ConstructionTime);
    ReplaceByRules(code, side, out);
    int skill = 10;
    if (builderCode >= 0) {
        if (const ArmyTypeRecord* builder = FindArmyType(static_cast<uint32_t>(builderCode))) {
            // The skill is taken only when the first ability word is 50; the word after it is the
            // value, and the cast to int16_t lets it be negative.
            if (builder->U16(ArmyField::Abilities) == 50) {
                skill = static_cast<int16_t>(builder->U16(ArmyField::Abilities + 2));
            }
        }
    }
    skill += SideBuildBonus(side);
    int32_t t = static_cast<int32_t>(out.time);
    // Each skill point above 10 takes off a tenth of the time and each one below adds a tenth: 60
    // at skill 12 gives 48, at skill 8 gives 72.
    t = t - (skill - 10) * t / 10;
    if (Owns(side, "PENG")) t = t - t * 25 / 100;
    const Unit* hero = GetSideHeroUnit(side);
    if (hero != nullptr && hero->GetHitPoints() > 0) {
        // The effect's strength is used as a percentage of the time left: 10 takes 3 off 36, since
        // 3.6 is cut to 3.
        t = t - t * FindStrongestEffect(hero, 63) / 100;
    }
    // A skill above 20 can make t negative, which would become a huge number in the unsigned
    // field.
    out.time = static_cast<uint32_t>(std::max(t, 0));
    Scale(out, f, 100);
    return true;
}

}  // namespace

// Writes the time and all four costs on either path. A code without a row costs 100 gold and 100
// metal and takes 60.
void GetResearchCost(uint32_t code, ProductionCost& out) {
    for (const ResearchPrice& p : ResearchPrices) {
        if (FourCC(p.code) != code) continue;
        out.costs[0] = p.gold;
        out.costs[1] = p.metal;
        out.costs[2] = p.crystal;
        out.costs[3] = p.stone;
        out.time = p.seconds;
        return;
    }
    out.costs[0] = 100;
    out.costs[1] = 100;
    out.costs[2] = 0;
    out.costs[3] = 0;
    out.time = 60;
}

// builderCode is used for buildings only. Returns false only for a unit or building code without a
// type record; a first letter other than A, B, P or R returns true and leaves out as it was passed
// in.
bool GetProductionCost(uint32_t code, int64_t builderCode, int side, ProductionCost& out) {
    const char letter = static_cast<char>(code & 0xFF);
    const int f = GetCostFactor(PriceStat(side, false));
    static constexpr std::string_view FixedPrice = "AEAX AUJX AUKX AULX AUAX AUMX AUXX";
    static constexpr uint16_t FixedPrices[7] = {100, 80, 75, 150, 250, 220, 160};
    int fixedIndex = -1;
    // These units skip ArmyCost, so neither the rules nor the unit discounts reach them, and time
    // keeps ProductionCost's default. Race 10 is left out and pays the ordinary price.
    if (letter == 'A' && GetSideRace(side) != 10 &&
        ListFind(FixedPrice, code, [&](int i) { fixedIndex = i; })) {
        // The stat is lowered by 5 before the lookup, and the cap of 100 keeps the factor from
        // raising the table price.
        const int factor = std::min<int32_t>(GetCostFactor(PriceStat(side, true) - 5), 100);
        out = ProductionCost{};
        const bool metal = InList("AUJX AULX AUAX", code);
        // One resource is charged: metal for the three listed codes, crystal for the rest. AUJX is
        // at index 1, so with factor 90 it costs 80 * 90 / 100 = 72 metal.
        out.costs[metal ? 1 : 2] = static_cast<uint16_t>(FixedPrices[fixedIndex] * factor / 100);
        return true;
    }
    if (letter == 'A') return ArmyCost(code, side, f, out);
    if (letter == 'B') return BuildingCost(code, builderCode, side, f, out);
    if (letter == 'P' || letter == 'R') {
        GetResearchCost(code, out);
        // Rules come first, so a rule price is scaled and discounted like a listed one.
        ReplaceByRules(code, side, out);
        Scale(out, f, 100);
        if ((code == FourCC("RANI") && HeroHas(side, 11)) ||
            (code == FourCC("RCIE") && HeroHas(side, 14)) ||
            (code == FourCC("RMAN") && HeroHas(side, 17))) {
            Scale(out, 1, 2);
        } else if (letter == 'P' && HeroHas(side, 0)) {
            Scale(out, 3, 4);
        }
        return true;
    }
    return true;
}

int GetTechLevel() {
    return std::clamp(GetTechLevelSetting(), 0, 5);
}

// Level 0 closes every slot. Requirement 0 is open at any other level, and the values from 65532
// to 65535 ask for an open gate or a living hero instead of a level. These cases return before the
// set-up's forbidden codes are looked at. Any other requirement must be below techLevel: at 3,
// requirement 2 passes and 3 does not.
bool IsProductionSlotAvailable(int side, uint32_t code, int techLevel, uint32_t requirement) {
    if (techLevel == 0) return false;
    switch (requirement) {
        case 0:
            return true;
        case 65535: {
            const Unit* hero = GetSideHeroUnit(side);
            return hero != nullptr && hero->GetHitPoints() > 0;
        }
        case 65534:
            return GetProductionGate(0) == 0;
        case 65533:
            return GetProductionGate(1) == 0;
        case 65532:
            return GetProductionGate(2) == 0 && SideProductionGate(side) == 0;
        default:
            break;
    }
    if (code == FourCC("AADR") && IsSetupForbidding(code)) return false;
    if ((code == FourCC("BAE0") || code == FourCC("BAE1") || code == FourCC("BAE2")) &&
        IsSetupForbidding(code)) {
        return false;
    }
    // The cast would turn a negative level into a very large one, so techLevel must not be
    // negative; GetTechLevel's clamp ensures that.
    return static_cast<uint32_t>(techLevel) > requirement;
}

// Searches the list of the local side's race. The first code, a code not in the list and a race
// outside 0 to 11 all give 0, so the result cannot tell them apart.
int GetRacePowerupIndex(uint32_t code) {
    const int race = GetSideRace(LocalSide());
    if (race < 0 || race >= 12) return 0;
    int found = 0;
    ListFind(PowerupLists[race], code, [&](int i) { found = i; });
    return found;
}

const char* GetRacePowerupList(int race) {
    if (race < 0 || race >= 12) return "";
    // Usable as a plain C string because each view covers a whole literal with its terminator
    // behind it. The text is static and must not be freed.
    return PowerupLists[race].data();
}
