// The end of the campaign: the resign dialog with its rewards by the provinces that remain, the
// final videos, and the export of the hero file into the hero archive.
#pragma once

#include <cstdint>
#include <string>

#include "records/hero_record.h"

// Opens the resign dialog (window 12); false when more than 20 provinces remain.
bool OpenResignDialog();
// OK on the dialog with option 0 (go on) or 1 (take the victory).
void ApplyResignChoice(int32_t choice);
// The reward for `remaining` provinces (0..15; none above); false when the reward found no place
// in the hero (the player is told).
bool GrantResignReward(int32_t remaining);
void PlayOrbVideo(bool restart);
// Writes the current hero into the hero archive (replacing its member atomically).
bool ExportHeroFile();

// The reward of a remaining count, as data, for the dialog and the tests.
struct ResignReward {
    enum class Kind { None, Item, Unit, Points } kind = Kind::None;
    int32_t points = 0;
    const char* unitCode = "";
    int32_t unitLevel = 0;
    uint16_t kinds[3] = {0, 0, 0};
    int16_t values[3] = {0, 0, 0};
    int16_t word28 = 0;
};
ResignReward ResignRewardFor(int32_t remaining, int32_t rewardLevel);
// The level L of the item for no province remaining: the hero byte at 5265, + 2 for hero mode 3,
// + 1 for mode 2, at most 4.
int32_t ResignRewardLevel(const HeroRecordBytes& hero);
