#include "program/room_interfaces.h"

// The world's interfaces served by the rooms above it.
#include "ai/manager/ai_damage_install.h"
#include "ai/scripts/unit_ai_install.h"
#include "ai/sectors/sector_notices_install.h"
#include "battlescreen/groups/unit_group_install.h"
#include "battlescreen/panel/panel_notices_install.h"
#include "battlescreen/screen/game_run_state_install.h"
#include "dialogs/battle/map_dialog_notices_install.h"
#include "dialogs/battle/spell_names_install.h"
#include "dialogs/help/help_texts_install.h"
#include "heroes/archive/fallen_hero_install.h"
#include "heroes/archive/hero_sheet_install.h"
#include "heroes/combat/melee_hit_install.h"
#include "heroes/items/pile_offer_install.h"
#include "heroes/retinue/retinue_notices_install.h"
#include "heroes/spells/spell_casting_install.h"
#include "scenario/battle/play_mode_install.h"
#include "scenario/cutscenes/cut_scene_talk_install.h"
#include "scenario/events/event_source_install.h"
#include "scenario/quests/quest_notices_install.h"
#include "soundevents/ambience/ambience_install.h"
#include "soundevents/events/sprite_sounds_install.h"
#include "worldmessages/yield_stocks_install.h"

void InstallRoomInterfaces() {
    // The world's interfaces: sounds, panel and dialog notices, the scenario's, heroes' and
    // computer player's answers.
    InstallSpriteSounds();
    InstallBattleAmbienceControl();
    InstallYieldStockSender();
    InstallHeroSheetSource();
    InstallFallenHeroStore();
    InstallMeleeHitRoll();
    InstallHeroSpellCasting();
    InstallRetinueNotices();
    InstallPileOffer();
    InstallPlayModeSource();
    InstallQuestNotices();
    InstallScenarioEventSource();
    InstallCutSceneTalkSource();
    InstallSectorNotices();
    InstallAIDamageNotices();
    InstallUnitAIControl();
    InstallMapDialogNotices();
    InstallSpellNameSource();
    InstallHelpTextSource();
    InstallPanelNotices();
    InstallGameRunStateSource();
    InstallUnitGroupSource();
}
