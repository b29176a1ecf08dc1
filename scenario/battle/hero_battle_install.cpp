// Serves the running battle to the heroes (HeroBattle, heroes/hero_battle.h): what they read of
// the set-up and the battle that ended, and the battle's preparation after the hero screen.

#include "heroes/hero_battle.h"
#include "platform/bytes/bytes.h"
#include "scenario/battle/battle_world.h"
#include "scenario/files/scenario_file.h"

void InstallHeroBattle() {
    HeroBattle& battle = GetHeroBattle();
    battle.setupHeroesFlag = [] {
        return GetBattleState().setupHeader.bytes[scenario_header::HeroesFlag];
    };
    battle.armyPoints = [] {
        return static_cast<int16_t>(
            tess::bytes::LoadU16(GetBattleGameRules().data() + game_rules::ArmyPoints));
    };
    battle.setupHeroLevel = [](int side) {
        return GetBattleState().setupHeroLevels[static_cast<size_t>(side)];
    };
    battle.gameType = GetBattleGameType;
    battle.wasShortBattle = WasShortBattle;
    battle.mapDisplayName = GetMapDisplayName;
    battle.prepareBattle = PrepareBattle;
}
