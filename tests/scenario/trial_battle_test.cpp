// The scripted sample battle "Trial" on the built sample install: what its events name is found
// where the game looks for it, and its hero, ordered onto the quest shrine, is offered the
// shrine's quest.

#include <gtest/gtest.h>

#include "dialogs/battle/quest_dialog.h"
#include "frame/clock/game_clock.h"
#include "heroes/archive/hero_archive.h"
#include "map/view/map_view.h"
#include "map/weather/weather.h"
#include "platform/bytes/bytes.h"
#include "sample/scenario/trial_scenario.h"
#include "scenario/cutscenes/cut_scene.h"
#include "scenario/events/event_state.h"
#include "scenario/events/event_table.h"
#include "scenario/quests/quests.h"
#include "tests/heroes/hero_test_util.h"
#include "tests/scenario/battle_fixture.h"
#include "world/buildings/building.h"
#include "world/buildings/quest_record.h"
#include "world/handlers/world_handlers.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/orders/orders.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"
#include "worldmessages/object_creation.h"

namespace {

using tess::bytes::FourCC;

class TrialBattle : public battletest::BattleTest {
protected:
    void StartTrial() {
        // The archives that start-up opens and the events look into.
        ASSERT_GE(GetArchiveManager()->OpenArchive("SoundFX.rsq", false, false), 0);
        ASSERT_GE(
            GetArchiveManager()->OpenArchive(GetLanguageFolder() + "GameSpeech.rsq", false, false),
            0);
        InstallWorldHandlers();  // the figures' steps go through their game messages
        GetCurrentHeroRecord() = herotest::HeroArray(herotest::MakeHero("Ann", 0));
        ASSERT_TRUE(StartScenarioGame(samplescenario::TrialName)) << GetBattleState().lastError;
        CreatePendingObjects();
    }
    static Building* FindBuilding(int side, uint32_t code) {
        for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr; o = o->sideNext) {
            Building* b = AsBuilding(o);
            if (b != nullptr && b->Code() == code) return b;
        }
        return nullptr;
    }
    // Frames of 40 ms until `done` holds or the budget is used up.
    template <typename Done>
    static bool RunFramesUntil(int frames, Done done) {
        for (int i = 0; i < frames && !done(); ++i) {
            SetGameClock(GetGameClock() + 40);
            GetSpriteManager()->UpdateAllSprites();
        }
        return done();
    }
};

TEST_F(TrialBattle, WhatTheEventsNameIsWhereTheGameLooksForIt) {
    StartTrial();
    const EventTable& table = GetEventTable();
    const std::vector<ScenarioEvent> written = samplescenario::TrialEvents();
    ASSERT_GE(table.count, static_cast<int16_t>(written.size()));
    // The spoken line was found in the game speech (source 1); a line found nowhere would have
    // switched its action off.
    const ScenarioEvent& intro = table.events[3];
    ASSERT_EQ(intro.U16(ScenarioEvent::Slot(1, action_field::Kind)), 7);
    EXPECT_TRUE(intro.SlotUsed(1));
    EXPECT_EQ(intro.I16(ScenarioEvent::Slot(1, action_field::ParamB)), 1);
    // The crossing is marked on the map for its event.
    EXPECT_EQ(table.events[2].I32(event_field::AreaX), samplescenario::TrialAreaX);

    // The cut-scene file reads whole and its one track finds its actor on the map.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tess::files::ReadFileStart(std::string("NIS\\") + samplescenario::TrialCutScene,
                                           bytes, CutSceneFileSize));
    CutSceneFile file;
    ASSERT_TRUE(ParseCutSceneFile(bytes.data(), bytes.size(), file));
    EXPECT_EQ(file.actors[0], samplescenario::TrialCaptain);
    EXPECT_EQ(file.counts[0], 4);
    // The captain comes with the countdown's event.
    CutSceneWorld world;
    EXPECT_EQ(world.FindActor(file.actors[0]), nullptr);
    RunEventAction(0, 4);
    CreatePendingObjects();
    EXPECT_NE(world.FindActor(file.actors[0]), nullptr);
}

// A cut-scene's light and weather events change the battle's light and weather.
TEST_F(TrialBattle, CutSceneEventsFadeTheLightAndStartTheWeather) {
    struct Case {
        int kind;
        uint8_t fade;  // 1 towards night, 2 towards day
        bool weather;
        uint8_t storm;
    };
    const Case cases[] = {
        {17, 2, false, 0}, {18, 1, false, 0}, {19, 0, true, 0}, {21, 0, true, 1}, {20, 0, false, 0},
    };
    CutSceneWorld world;
    for (const Case& c : cases) {
        ASSERT_TRUE(CreateMapEffects());
        world.Act(c.kind, nullptr, nullptr, -1, -1);
        const MapEffects* m = GetMapEffects();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->fadeState, c.fade) << c.kind;
        EXPECT_EQ(IsWeatherActive(), c.weather) << c.kind;
        EXPECT_EQ(m->storm, c.storm) << c.kind;
    }
}

TEST_F(TrialBattle, TheHeroOrderedOntoTheShrineGetsItsQuestOffered) {
    StartTrial();
    Unit* hero = const_cast<Unit*>(GetSideHeroUnit(0));
    ASSERT_NE(hero, nullptr);
    Building* shrine = FindBuilding(NeutralSide, FourCC("BMSH"));
    ASSERT_NE(shrine, nullptr);
    ASSERT_NE(shrine->questFlag, 0);
    ASSERT_NE(GetMapView(), nullptr);
    EXPECT_EQ(GetMapView()->cursorObject, nullptr);

    ASSERT_TRUE(HeroOrderOnTarget(hero, shrine, 0));
    ASSERT_TRUE(RunFramesUntil(3000, [&] { return hero->questVisited != 0; }))
        << "the hero did not reach the shrine";
    EXPECT_EQ(hero->orders.head, nullptr);
    // The shrine picked one of its two quests for side 0 and offers it in the quest dialog.
    ASSERT_NE(shrine->questRecord, nullptr);
    const uint16_t kind = tess::bytes::LoadU16(shrine->questRecord + quest_record::Kind);
    EXPECT_TRUE(kind == 1 || kind == 4) << kind;
    auto* dialog = dynamic_cast<QuestDialog*>(GetMapView()->cursorObject);
    ASSERT_NE(dialog, nullptr) << "no quest dialog";
    EXPECT_EQ(dialog->mode, 0);
    EXPECT_EQ(dialog->giverId, shrine->id);
    EXPECT_EQ(tess::bytes::LoadU16(dialog->quest.data() + quest_record::Kind), kind);
}

// The shrine offers its kill quest or its riddle; the riddle's answer comes from the quest texts
// and is taken in any letter case.
TEST_F(TrialBattle, TheShrinesRiddleTakesItsAnswerFromTheQuestTexts) {
    StartTrial();
    Building* shrine = FindBuilding(NeutralSide, FourCC("BMSH"));
    ASSERT_NE(shrine, nullptr);
    bool kill = false, riddle = false;
    for (int draw = 0; draw < 200 && !(kill && riddle); ++draw) {
        shrine->questWaiting = 0;
        ASSERT_TRUE(LoadBuildingQuests(shrine, 0));
        const uint8_t* record = shrine->questRecord;
        ASSERT_NE(record, nullptr);
        const uint16_t kind = tess::bytes::LoadU16(record + quest_record::Kind);
        if (kind == 1) {
            kill = true;
            continue;
        }
        ASSERT_EQ(kind, 4);
        riddle = true;
        EXPECT_TRUE(QuestAnswerMatches(record, "mountain"));
        EXPECT_TRUE(QuestAnswerMatches(record, "MOUNTAIN"));
        EXPECT_FALSE(QuestAnswerMatches(record, "hill"));
        EXPECT_FALSE(CheckQuestCondition(0, record)) << "a riddle is answered, never counted";
    }
    EXPECT_TRUE(kill);
    EXPECT_TRUE(riddle);
}

}  // namespace
