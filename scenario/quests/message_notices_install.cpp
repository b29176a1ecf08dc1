// What the scenario serves to the message layer and to the world's message handlers: the battle's
// play mode, the battle prepared once every machine is ready, a side dropped from a game not yet
// begun, its part of a network game's tear-down, and the quest counters. Called once at start-up
// (InstallRoomInterfaces).
#include "messages/dispatch/start_sync_services.h"
#include "messages/game_course.h"
#include "records/loading_progress.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/event_state.h"
#include "scenario/quests/quests.h"
#include "worldmessages/handler_services.h"

void InstallScenarioMessageNotices() {
    NetGameCourse& course = GetNetGameCourse();
    course.playMode = IsPlayMode;
    course.prepareBattle = [] { PrepareBattle(); };
    course.dropPlayer = DropPlayer;

    GetNetGameTearDown().freeScenarioEvents = FreeScenarioEvents;

    GetWorldMessageQuests().updateQuestCounters = UpdateQuestCounters;
}
