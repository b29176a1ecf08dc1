// Whole think steps of two computer sides on a small battle: they plan, group their soldiers and
// send them against each other, with the clocks running.

#include <gtest/gtest.h>

#include "ai/groups/army_groups.h"
#include "ai/personalities/ai_settings.h"
#include "frame/clock/game_clock.h"
#include "tests/ai/ai_fixture.h"
#include "world/units/unit.h"

namespace {

using ai_test::FourCC;

class AiThink : public ai_test::AiFixture {};

TEST_F(AiThink, TwoSidesGroupTheirSoldiersAndAttack) {
    MakeSide(1, 1, 0, 10, 10);
    MakeSide(2, 1, 0, 50, 50);
    for (int side : {1, 2}) GetSideRecord(side)->stocks = {500, 500, 500, 500};
    CreateAIManager();
    for (int side : {1, 2}) {
        const int base = side == 1 ? 10 : 50;
        world->AddBuilding("BKH0", side, base, base);
        for (int i = 0; i < 6; ++i) world->AddUnit("AHSX", side, base + 3 + i, base + 4);
        world->AddUnit("AHWX", side, base - 3, base);
    }
    GetAIState().nextThinkSlot = 0;
    for (int tick = 0; tick < 40; ++tick) {
        clock.Advance(250);
        AIManagerTick();
    }
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        AIPlayer& p = *Player(side);
        EXPECT_EQ(p.targetSide, side == 1 ? 2 : 1);
        EXPECT_EQ(p.homeX, side == 1 ? 10 : 50);
        int grouped = 0;
        for (auto* n = p.ownObjects; n != nullptr; n = n->next) grouped += n->group >= 0;
        EXPECT_GE(grouped, 6);
        // Six soldiers at level 1 make a ready group (40 % of 10), which takes the other side.
        bool attacking = false;
        for (int g = 0; g < MaxArmyGroups; ++g) {
            const ArmyGroup* group = p.groups->Group(g);
            if (group != nullptr && group->active && group->mission == MissionAttack)
                attacking = true;
        }
        EXPECT_TRUE(attacking);
        // The planning wished for more soldiers and archers.
        EXPECT_TRUE(p.HasWish(FourCC("AHSX")));
        EXPECT_TRUE(p.HasWish(FourCC("AHAX")));
    }
}

}  // namespace
