// What the heroes serve to the message layer and to the world's message handlers: whether the
// hero screen is open, the retinue data each machine sends before a battle starts, and the units'
// effect lists. Called once at start-up (InstallRoomInterfaces).
#include "heroes/hero_screen/hero_screen.h"
#include "heroes/retinue/retinue_sync.h"
#include "heroes/spells/spell_routines.h"
#include "messages/dispatch/start_sync_services.h"
#include "messages/game_course.h"
#include "world/units/effect_list.h"
#include "worldmessages/effect_bounds.h"
#include "worldmessages/handler_services.h"

static_assert(EffectRecordWords == EffectDataWords,
              "an effect record carries as many words as the effect list keeps");

void InstallHeroesMessageNotices() {
    GetNetGameCourse().isHeroScreenOpen = IsHeroScreenOpen;

    NetRetinueExchange& retinue = GetNetRetinueExchange();
    retinue.localData = GetLocalRetinueSyncData;
    retinue.setSideData = SetSideRetinueSyncData;

    WorldMessageEffects& effects = GetWorldMessageEffects();
    effects.clearEffectList = ClearEffectList;
    SetSpellCastRules({SpellGivesEffect, SideHeroMayCast, SpellRecordBoundsAt});
    effects.addEffect = [](Unit* owner, const int32_t* words, uint32_t endTime, MapSprite* visual,
                           uint16_t kind) { AddEffect(owner, words, endTime, visual, kind); };
}
