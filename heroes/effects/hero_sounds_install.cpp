// The heroes' answers to the battle's sounds: a unit's spell loop and the current hero's name,
// under which its custom voices are kept.
#include <string>

#include "heroes/archive/hero_archive.h"
#include "heroes/effects/effect_sound.h"
#include "records/hero_record.h"
#include "soundevents/battle_sound_queries.h"
#include "world/units/effect_list.h"

namespace {

// Up to the first zero, at most 20 characters.
std::string CurrentHeroName() {
    const HeroRecordBytes& record = GetCurrentHeroRecord();
    std::string name;
    for (size_t i = HeroNameOffset; i < HeroNameOffset + 20 && record[i] != 0; ++i) {
        name.push_back(static_cast<char>(record[i]));
    }
    return name;
}

}  // namespace

void InstallHeroBattleSounds() {
    BattleSoundQueries& queries = GetBattleSoundQueries();
    queries.unitSpellEffectSound = GetUnitSpellEffectSound;
    queries.currentHeroName = CurrentHeroName;
}
