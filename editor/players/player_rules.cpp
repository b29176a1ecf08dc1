/*
 * Decides and computes for the players page and the settings dialog without touching the screen.
 * Callers pass in a side record or the playing flags, get the changed field, lock byte or text
 * reference back, and do the drawing themselves.
 */
#include "editor/players/player_rules.h"

#include "world/sides/side_records.h"

namespace ps = player_settings;

// With slots 0-2 playing, slot 3 may start but slot 4 may not, and slot 2 may stop but slot 1 may
// not.
bool MayPlayerSlotPlay(const std::array<bool, PlayerSlotCount>& playing, int slot, bool play) {
    if (slot < 0 || slot >= PlayerSlotCount) return false;
    if (play) {
        for (int before = 0; before < slot; ++before) {
            if (!playing[static_cast<size_t>(before)]) return false;
        }
        return true;
    }
    if (slot < AlwaysPlayingSlots) return false;
    for (int after = slot + 1; after < PlayerSlotCount; ++after) {
        if (playing[static_cast<size_t>(after)]) return false;
    }
    return true;
}

uint16_t NextCycleValue(uint16_t value, int count) {
    const int next = static_cast<int>(value) + 1;
    // With a count of 5, value 3 gives 4 and value 4 gives 0; a value already out of range, such
    // as 65535, also returns to 0.
    return static_cast<uint16_t>(next >= count || next < 0 ? 0 : next);
}

TextRef RaceNameText(uint16_t race) {
    if (race >= RaceCount) race = 0;
    if (race < 8) return {15, race};
    // Race 9 is entry 1 of group 104.
    return {104, race - 8};
}

bool CycleSideField(SideRecord& side, int32_t button) {
    switch (button) {
        case ps::Race:
            side.race = NextCycleValue(side.race, RaceCount);
            return true;
        case ps::Resources:
            // The level is signed in the record; a -1 passes through as 65535 and so steps to 0.
            side.startingLevel = static_cast<int16_t>(
                NextCycleValue(static_cast<uint16_t>(side.startingLevel), ResourceLevelCount));
            return true;
        case ps::Team:
            side.team = NextCycleValue(side.team, TeamChoiceCount);
            return true;
        case ps::Skill:
            side.aiLevel = NextCycleValue(side.aiLevel, SkillLevelCount);
            return true;
        default:
            return false;
    }
}

// The pointer leads into the side record itself, so flipping the byte changes the scenario's data
// directly. The picture number is written in every case, as 0 together with null.
uint8_t* SideLockOfButton(SideRecord& side, int32_t button, int32_t& picture) {
    switch (button) {
        case ps::RaceLock:
            picture = ps::RaceLockPicture;
            return &side.editorA;
        case ps::TeamLock:
            picture = ps::TeamLockPicture;
            return &side.editorB;
        case ps::SkillLock:
            picture = ps::SkillLockPicture;
            return &side.editorD;
        case ps::ResourcesLock:
            picture = ps::ResourcesLockPicture;
            return &side.editorC;
        default:
            picture = 0;
            return nullptr;
    }
}

const char* LockPictureFile(uint8_t lock) {
    return lock != 0 ? "Locked.bmp" : "Unlocked.bmp";
}
