/*
 * Keeps two separate accounts of technology per side in the shared TechnologyState. The owned list
 * is written by AppendOwnedCode and read by PlayerOwnsCode; the counters in the code records are
 * moved by the add, remove, raise and lower calls and read by IsUpgradeAvailable. AddOwnedCode
 * does not touch the owned list. Codes must be registered before requirements or counters can be
 * set, which ApplyDependencies ensures by resetting the table first. A counter change for the
 * local side also runs the availability checks, which may play an announcement.
 */
#include "world/technology/tech_records.h"

#include "audio/sound/positional_sound.h"
#include "records/game_mode.h"
#include "world/sides/local_side.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sides/sides_state.h"
#include "world/technology/code_availability.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"

namespace {

TechnologyState& Tech() {
    return GetSidesState().technology;
}

bool ValidSide(int side) {
    return side >= 0 && side < TechSides;
}

// Letter 0 is the lowest byte, so for "BAE2" index 0 gives 'B' and index 3 gives '2'.
char Letter(uint32_t code, int i) {
    return static_cast<char>((code >> (8 * i)) & 0xFF);
}

uint32_t WithLetter(uint32_t code, int i, char c) {
    const uint32_t shift = static_cast<uint32_t>(8 * i);
    return (code & ~(0xFFu << shift)) | (static_cast<uint32_t>(static_cast<uint8_t>(c)) << shift);
}

bool Owns(int side, uint32_t code) {
    const TechnologyState& t = Tech();
    const auto& list = t.owned[static_cast<size_t>(side)];
    for (int i = 0; i < t.ownedCount[static_cast<size_t>(side)] && i < OwnedCodeCapacity; ++i) {
        if (list[static_cast<size_t>(i)] == code) return true;
    }
    return false;
}

// Runs the availability checks for the local side and announces what became available.
void CheckLocalAvailability(int side, bool announce) {
    if (side != LocalSide()) return;
    const SideStatisticsState& s = GetSidesState().statistics;
    // Leaving before the checks keeps the stored availability marks as they are, so a later check
    // can still see the change. The two announce marks are set by the first run of each check.
    if (announce && (!s.announceUpgrades || !s.announceUnits || GetGameMode() == 3)) return;
    const bool upgrades = CheckNewUpgrades();
    const bool units = CheckNewUnits();
    // Muting is tested after the checks, so the marks stay current and the same codes are not
    // announced once the mute ends.
    if (!announce || Tech().announcementMute != 0) return;
    if (upgrades && units) {
        PlayAnnouncement(24);
    } else if (upgrades) {
        PlayAnnouncement(23);
    } else if (units) {
        PlayAnnouncement(22);
    }
}

// Calls `step` for every level from '0' to a code's fourth-letter digit 0..4, or for the code.
template <typename Step>
void ForEachLevel(uint32_t code, Step step) {
    // The first letter is not looked at: "BAE2" steps through BAE0, BAE1 and BAE2 just as a 'P'
    // code would.
    const char d = Letter(code, 3);
    if (d >= '0' && d <= '4') {
        for (char c = '0'; c <= d; ++c) step(WithLetter(code, 3, c));
    } else {
        step(code);
    }
}

}  // namespace

int PlayerOwnsCode(int side, uint32_t code) {
    if (!ValidSide(side)) return 0;
    if (Letter(code, 0) == 'P' && Letter(code, 3) == 'X') {
        int best = 0;
        // The loop does not stop at a gap, so the highest owned digit decides: a side owning only
        // digit 3 gets 4.
        for (char c = '0'; c <= '8'; ++c) {
            if (Owns(side, WithLetter(code, 3, c))) best = c - '0' + 1;
        }
        return best;
    }
    return Owns(side, code) ? 1 : 0;
}

void ClearOwnedCodes() {
    // Only the counts are reset; old entries stay in the lists but Owns never reads past the
    // count.
    Tech().ownedCount.fill(0);
}

bool AppendOwnedCode(int side, uint32_t code) {
    if (!ValidSide(side)) return false;
    TechnologyState& t = Tech();
    int16_t& count = t.ownedCount[static_cast<size_t>(side)];
    if (count >= OwnedCodeCapacity || Owns(side, code)) return false;
    t.owned[static_cast<size_t>(side)][static_cast<size_t>(count)] = code;
    ++count;
    return true;
}

void ResetTechRecords() {
    TechnologyState& t = Tech();
    for (int i = 0; i < TechRecordCapacity; ++i) {
        t.records[static_cast<size_t>(i)].code = 0;
        t.records[static_cast<size_t>(i)].index = static_cast<uint16_t>(i);
    }
    // Must be zero before the registrations below, since RegisterTechCode searches and appends by
    // this count.
    t.recordCount = 0;
    for (int i = 0; i < GetArmyCount(); ++i) RegisterTechCode(GetArmyCode(i));
    for (int i = 0; i < GetBuildingCount(); ++i) RegisterTechCode(GetBuildingCode(i));
    for (int i = 0; i < GetDependencyCount(); ++i) RegisterTechCode(GetDependencyObjectCode(i));
    // Everything the sides have gained so far is forgotten here, so a reset belongs before the
    // first AddOwnedCode.
    for (TechRecord& r : t.records) r.sideCounters.fill(0);
}

void RegisterTechCode(uint32_t code) {
    TechnologyState& t = Tech();
    for (int i = 0; i < t.recordCount; ++i) {
        if (t.records[static_cast<size_t>(i)].code == code) return;
    }
    // A code that finds the table full is dropped without notice, and IsUpgradeAvailable then
    // answers false for it.
    if (t.recordCount >= TechRecordCapacity) return;
    TechRecord& r = t.records[t.recordCount];
    r.code = code;
    r.setPresent.fill(0);
    ++t.recordCount;
}

void ApplyDependencies() {
    // The reset also registers the dependency objects; without it SetRaceRequirement would find no
    // record and skip them.
    ResetTechRecords();
    for (int i = 0; i < GetDependencyCount(); ++i) {
        uint32_t required[4];
        for (int k = 0; k < 4; ++k) required[k] = GetDependencyRequirement(i, k);
        SetRaceRequirement(GetDependencyRace(i), GetDependencyObjectCode(i), required,
                           GetDependencyNumber(i));
    }
}

void SetRaceRequirement(int race, uint32_t code, const uint32_t required[4], uint8_t raceByte) {
    if (race < 0 || race >= TechRaces) return;
    TechRecord* r = FindUpgradeRecord(code);
    if (r == nullptr) return;
    const size_t k = static_cast<size_t>(race);
    for (size_t i = 0; i < 4; ++i) r->requirements[k][i] = required[i];
    r->setPresent[k] = 1;
    r->raceByte[k] = raceByte;
}

TechRecord* FindUpgradeRecord(uint32_t code) {
    // Blank records carry code 0, so a search for 0 would otherwise return an unused one.
    if (code == 0) return nullptr;
    for (TechRecord& r : Tech().records) {
        if (r.code == code) return &r;
    }
    return nullptr;
}

void RaiseTechCounter(int side, uint32_t code) {
    if (!ValidSide(side)) return;
    if (TechRecord* r = FindUpgradeRecord(code)) {
        uint8_t& counter = r->sideCounters[static_cast<size_t>(side)];
        // The counter stops at 255 instead of wrapping to 0, which would make the code
        // unavailable.
        if (counter < 0xFF) ++counter;
    }
    CheckLocalAvailability(side, true);
}

void LowerTechCounter(int side, uint32_t code) {
    if (!ValidSide(side)) return;
    if (TechRecord* r = FindUpgradeRecord(code)) {
        uint8_t& counter = r->sideCounters[static_cast<size_t>(side)];
        if (counter > 0) --counter;
    }
    CheckLocalAvailability(side, false);
}

void AddOwnedCode(int side, uint32_t code) {
    if (!ValidSide(side)) return;
    ForEachLevel(code, [side](uint32_t level) { RaiseTechCounter(side, level); });
    CheckLocalAvailability(side, true);
}

void RemoveOwnedCode(int side, uint32_t code) {
    if (!ValidSide(side)) return;
    // Lowers the counters directly rather than through LowerTechCounter, so the availability
    // checks run once, after all levels are down, not between levels.
    ForEachLevel(code, [side](uint32_t level) {
        if (TechRecord* r = FindUpgradeRecord(level)) {
            uint8_t& counter = r->sideCounters[static_cast<size_t>(side)];
            if (counter > 0) --counter;
        }
    });
    CheckLocalAvailability(side, false);
}

bool IsUpgradeAvailable(int side, uint32_t code) {
    const TechRecord* r = FindUpgradeRecord(code);
    if (r == nullptr) return false;
    // An army code needs only a record, whatever the side; other codes need a counter above zero.
    if (Letter(code, 0) == 'A') return true;
    return ValidSide(side) && r->sideCounters[static_cast<size_t>(side)] != 0;
}

bool HasUpgradeFlag(int side, UpgradeFlag flag) {
    return ValidSide(side) && Tech().flags[static_cast<size_t>(side)][flag] != 0;
}

void SetUpgradeFlag(int side, UpgradeFlag flag) {
    if (ValidSide(side)) Tech().flags[static_cast<size_t>(side)][flag] = 1;
}

int GetSideSightBonus(int side) {
    return ValidSide(side) ? Tech().sightBonus[static_cast<size_t>(side)] : 0;
}
