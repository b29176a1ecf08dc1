// The scripts new units start with: the tutorial's opponents, and units made by message 250.

#include <gtest/gtest.h>

#include "ai/scripts/unit_ai_scripts.h"
#include "frontend/menu/main_menu.h"
#include "tests/ai/ai_fixture.h"
#include "world/objects/object_registry.h"
#include "world/units/unit.h"
#include "worldmessages/world_handlers.h"

namespace {

using ai_test::FourCC;

// Checks which script number a unit holds right after it is made, by the world builder under
// several game modes or by SpawnUnit from a record. The soldier type gets default script 4, so a
// result of 1 or 7 shows that something overrode the type. The game mode outlives a test, so
// TearDown resets it.
class ScriptAttachment : public ai_test::AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        MakeSide(0, -1);
        MakeSide(1, 5);
        GetUnitAIScripts();
        ArmyTypeRecord* t = FindArmyType(FourCC("AHSX"));
        ASSERT_NE(t, nullptr);
        t->SetU8(ArmyField::DefaultUnitAIScript, 4);
    }
    void TearDown() override {
        SetGameMode(GameModeNone);
        AiFixture::TearDown();
    }
};

TEST_F(ScriptAttachment, TutorialOpponentsTakeScriptOne) {
    struct Case {
        uint16_t gameMode;
        int side;
        int script;
    };
    // Only mode 3 together with side 1 gives script 1; each other row changes one of the two and
    // falls back to the type's 4.
    const Case cases[] = {{3, 1, 1}, {3, 0, 4}, {0, 1, 4}, {2, 1, 4}};
    int x = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.gameMode << " side " << c.side);
        SetGameMode(c.gameMode);
        Unit* u = world->AddUnit("AHSX", c.side, x++, 10);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->aiScript, c.script);
    }
}

TEST_F(ScriptAttachment, SpawnedUnitTakesTheRecordsScriptAndItsWaitingTarget) {
    SpawnRecord r;
    r.owner = 1;
    r.code = FourCC("AHSX");
    r.x = 20;
    r.y = 20;
    r.id = world->Registry().AllocObjectId(1);
    Unit* plain = SpawnUnit(r);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->aiScript, 4) << "no script in the record keeps the type's";

    // A keep-target script waits for a target; the record's value is that target.
    r.id = world->Registry().AllocObjectId(1);
    // The record is reused, so owner, code and cell stay as they were; only the id, script and
    // wait value differ.
    r.aiScript = 7;
    r.waitValue = 42;
    Unit* keeper = SpawnUnit(r);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->aiScript, 7);
    // The target came with the record, so nothing is left to wait for.
    EXPECT_EQ(keeper->aiState.waiting, 0);
    EXPECT_EQ(keeper->aiState.keptTarget, 42);
}

}  // namespace
