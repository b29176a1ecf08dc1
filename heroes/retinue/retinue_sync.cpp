// The retinue choices exchanged before a battle.

#include "heroes/retinue/retinue_sync.h"

#include <algorithm>
#include <cstdint>

#include "frame/system/logs.h"
#include "heroes/retinue/retinue_state.h"
#include "platform/bytes/bytes.h"
#include "world/sides/side_records.h"
#include "world/types/army_types.h"

using tess::bytes::FourCC;

namespace {

constexpr int OfferRows = 7;
constexpr int SyncSides = 7;

// Per race, rows 0..6; an empty text is a row the race's special units fill.
constexpr const char* OfferTable[RaceCount][OfferRows] = {
    {"AHBX", "AAEG", "AHIX", "AHMX", "AHCX", "AHDX", "AHEX"},
    {"ADBX", "ADSX", "ADIX", "ADMX", "ADJX", "ADNX", "ADOX"},
    {"AUBX", "AUIX", "AUJX", "AUKX", "AUXX", "AULX", "AUMX"},
    {"ABBX", "ABIX", "ABDX", "ABCX", "AMIX", "AAPE", ""},
    {"ABBX", "AMIX", "AOXX", "AMMX", "", "", ""},
    {"AOBX", "AOSX", "AOIX", "AOCX", "AOXX", "AOMX", "AOJX"},
    {"AEBX", "AEIX", "AEMX", "AECX", "AENX", "AEDX", ""},
    {"AEBX", "AWIX", "AWMX", "AWCX", "AWNX", "AEXX", "AWJX"},
    {"AEBX", "AUIX", "AKIX", "AKMX", "AKCX", "AKNX", "AKJX"},
    {"AFBX", "AFIX", "AFJX", "AFMX", "AASP", "AEXX", "AEDX"},
    {"AABX", "AASX", "AAIX", "ADNX", "ASCA", "AAMX", "AANX"},
    {"AVBX", "AAFB", "AAIM", "AVCX", "AVIX", "AVDX", "AADE"},
};
constexpr const char* SpecialUnits[4] = {"AHJX", "AOOX", "AEEX", "AUCX"};
constexpr int16_t LevelSurcharge[9] = {0, 0, 0, 0, 1, 1, 1, 2, 2};

// Without a multiplayer log the entry is still dropped, just not reported.
void LogDrop(int side, const char* what, int value) {
    if (LogFile* log = GetMultiplayerLog())
        LogPrintf(*log, "Message 5001 of side %d: %s (%d) dropped.\n", side, what, value);
}

}  // namespace

uint32_t GetArmyOfferCode(int race, int row) {
    if (race < 0 || race >= RaceCount || row < 0 || row >= OfferRows) return 0;
    const char* code = OfferTable[race][row];
    return code[0] != '\0' ? FourCC(code) : 0;
}

// A type passes if it is in the race's own row or among the four special units, which are accepted
// for any valid race.
bool IsArmyOfferOfRace(int typeIndex, int race) {
    if (typeIndex < 0 || typeIndex >= GetArmyCount() || race < 0 || race >= RaceCount) return false;
    const uint32_t code = GetArmyCode(typeIndex);
    for (int row = 0; row < OfferRows; ++row)
        if (GetArmyOfferCode(race, row) == code) return true;
    for (const char* special : SpecialUnits)
        if (FourCC(special) == code) return true;
    return false;
}

int16_t GetRetinueUnitCost(int typeIndex, int level) {
    if (typeIndex < 0) return -1;
    const ArmyTypeRecord* type = FindArmyType(GetArmyCode(typeIndex));
    const int price = type != nullptr ? type->I16(ArmyField::ArmyPointCost) : 0;
    return static_cast<int16_t>(price + LevelSurcharge[std::clamp(level, 0, 8)]);
}

void GetLocalRetinueSyncData(uint8_t selection[8], uint32_t entries[11]) {
    for (int i = 0; i < 8; ++i) selection[i] = GetRetinueSelectionFlag(i);
    for (int i = 0; i < ArmyPurchaseEntries; ++i) entries[i] = GetArmyPurchaseEntry(i);
}

// Checks a side's purchase before storing it. A type its race is not offered loses only its own
// entry, while a total above MaxArmyPoints empties the whole purchase; exactly the maximum is
// accepted.
void SetSideRetinueSyncData(int side, const uint8_t selection[8], const uint32_t entries[11]) {
    if (side < 0 || side >= SyncSides) return;
    const int race = GetSideRace(side);
    uint32_t checked[ArmyPurchaseEntries];
    int64_t cost = 0;
    for (int i = 0; i < ArmyPurchaseEntries; ++i) {
        checked[i] = entries[i];
        const int count = static_cast<int>(entries[i] & 0xFFFF);
        // The cast to int16_t brings back the sign, so 0xFFFF reads as -1, no type.
        const int type = static_cast<int16_t>(entries[i] >> 16);
        if (count == 0) continue;
        if (!IsArmyOfferOfRace(type, race)) {
            LogDrop(side, "a purchase of a type its race is not offered", type);
            // Count 0 and type -1, the same form GetArmyPurchaseEntry gives for an absent offer.
            checked[i] = 0xFFFF0000u;
            continue;
        }
        // Summed in 64 bits because counts reach 65535, and two large entries could overflow 32. A
        // negative price counts as 0, so it cannot offset other purchases. Level 0 adds no
        // surcharge.
        cost += int64_t{count} * std::max<int>(GetRetinueUnitCost(type, 0), 0);
    }
    if (cost > MaxArmyPoints) {
        // The total is capped to fit the int that the log line prints.
        LogDrop(side, "a purchase above the army points",
                static_cast<int>(std::min<int64_t>(cost, INT32_MAX)));
        for (uint32_t& entry : checked) entry = 0xFFFF0000u;
    }
    StoreRemoteRetinueSelection(selection, side);
    StoreRemoteArmyPurchase(checked, side);
}
