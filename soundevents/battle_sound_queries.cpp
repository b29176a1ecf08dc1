/*
 * Holds the one table of installed callbacks and asks through it. Each Ask function tests its
 * entry first, so asking before installation is allowed and yields a fixed answer. The character
 * video entries have no such wrapper and are read straight from the table.
 */
#include "soundevents/battle_sound_queries.h"

BattleSoundQueries& GetBattleSoundQueries() {
    static BattleSoundQueries queries;
    return queries;
}

int16_t AskGameRunState() {
    const auto f = GetBattleSoundQueries().gameRunState;
    return f != nullptr ? f() : 0;
}

bool AskCutSceneLoaded() {
    const auto f = GetBattleSoundQueries().isCutSceneLoaded;
    return f != nullptr && f();
}

std::string AskClimateName() {
    const auto f = GetBattleSoundQueries().climateName;
    return f != nullptr ? f() : std::string();
}

std::string AskCurrentHeroName() {
    const auto f = GetBattleSoundQueries().currentHeroName;
    return f != nullptr ? f() : std::string();
}

int32_t AskUnitSpellEffectSound(const Unit* unit) {
    const auto f = GetBattleSoundQueries().unitSpellEffectSound;
    return f != nullptr ? f(unit) : -1;
}
