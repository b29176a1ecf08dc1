/*
 * Checks what a unit's strike does to itself, its target and the units nearby, and how status
 * effects take hold. The strike tests place fighters, write an attack into the attacker's current
 * remote slot with Aim, then call AttackStep, which takes the target and damage from that slot.
 * The last two tests skip the slot and call the shot choice and the status functions directly on a
 * unit. Whether a net session exists also matters: once it is freed, a strike no longer changes
 * hit points.
 */
#include "world/combat/attack_step.h"

#include <gtest/gtest.h>

#include "frame/clock/game_clock.h"
#include "messages/authority/authority.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "tests/world/combat/combat_fixture.h"
#include "world/combat/statuses.h"
#include "world/sprites/map_sprite.h"
#include "world/units/status_pass.h"
#include "world/units/unit.h"

namespace {

using combat_test::CombatWorld;
using tess::bytes::FourCC;

class WorldCombatAttackStep : public CombatWorld {
protected:
    // The attack the action message leaves in the current slot.
    static void Aim(Unit* unit, const Unit* target, int damage, int range, int missileKind = 0) {
        // Writes straight into the slot, so no message has to be sent or handled first. Fields not
        // set here keep their values, and a null target is stored as -1 for both id and side.
        RemoteStateSlot& slot = unit->remoteCurrent;
        slot.kind = RemoteSlotPlaceAndAct;
        slot.damage = static_cast<int16_t>(damage);
        slot.range = static_cast<int16_t>(range);
        slot.missileKind = static_cast<uint16_t>(missileKind);
        slot.targetId = target != nullptr ? static_cast<int32_t>(target->id) : -1;
        slot.targetSide = target != nullptr ? target->owner : -1;
    }
};

TEST_F(WorldCombatAttackStep, AMeleeBlowHurtsOnTheHostAndOnlyShowsOnAClient) {
    // Fighters added without a hit point argument start with 10, so one blow of 3 leaves 7.
    Unit* attacker = AddFighter("AHSW", 0, 10, 10, 3);
    Unit* target = AddFighter("AHSW", 1, 11, 10, 3);
    ASSERT_TRUE(attacker && target);
    Aim(attacker, target, 3, 0);
    attacker->AttackStep(FigureAttacking);
    EXPECT_EQ(target->GetHitPoints(), 7);
    attacker->AttackStep(FigureGesture);  // not a strike
    EXPECT_EQ(target->GetHitPoints(), 7);

    // The slot is not aimed again, so the same attack is repeated without a session. Were it
    // applied, the target would drop from 7 to 4.
    FreeNetSession();
    attacker->AttackStep(FigureAttacking);
    EXPECT_EQ(target->GetHitPoints(), 7);
}

TEST_F(WorldCombatAttackStep, SplashInTheMapsCornerStrikesEachEnemyInTheBlockOnce) {
    // The cell at 29,30 touches the target but is not struck, while 31,30 and 31,31 are, so the
    // block is not centred on the target. Sides 1 and 2 both count as enemies of side 0. A second
    // hit would show as 6 instead of 8.
    Unit* ogre = AddFighter("AOGX", 0, 29, 29, 2);
    Unit* target = AddFighter("AHSW", 1, 30, 30, 2);
    Unit* beside = AddFighter("AHSW", 1, 31, 30, 2);
    Unit* corner = AddFighter("AHSW", 2, 31, 31, 2);
    Unit* own = AddFighter("AHSW", 0, 30, 31, 2);
    Unit* outside = AddFighter("AHSW", 1, 29, 30, 2);
    ASSERT_TRUE(ogre && target && beside && corner && own && outside);
    EXPECT_TRUE(StrikesSplash(ogre));
    Aim(ogre, target, 2, 0);
    ogre->AttackStep(FigureAttacking);
    EXPECT_EQ(target->GetHitPoints(), 8);  // struck once, though it stands in the block too
    EXPECT_EQ(beside->GetHitPoints(), 8);
    EXPECT_EQ(corner->GetHitPoints(), 8);
    EXPECT_EQ(own->GetHitPoints(), 10);
    EXPECT_EQ(outside->GetHitPoints(), 10);
}

TEST_F(WorldCombatAttackStep, HuntersKillTheirPreyAtOnceAndABlastUnitBlowsItselfUp) {
    Unit* shepherd = AddFighter("AOMX", 0, 5, 5, 1);
    Unit* sheep = AddFighter("ACSH", NeutralSide, 6, 5, 0, 40);
    ASSERT_TRUE(shepherd && sheep);
    Aim(shepherd, sheep, 1, 4);  // even a shooter strikes its prey in melee
    shepherd->AttackStep(FigureAttacking);
    EXPECT_TRUE(sheep->IsDead());
    EXPECT_EQ(shepherd->carriedCount, 1);  // the sheep is carried along to be thrown

    // The blast costs the attacker its life and still deals the slot's damage: 10 - 6 leaves the
    // enemy 4.
    Unit* bomber = AddFighter("AASX", 0, 20, 20, 6);
    Unit* enemy = AddFighter("AHSW", 1, 21, 20, 2);
    ASSERT_TRUE(bomber && enemy);
    Aim(bomber, enemy, 6, 0);
    bomber->AttackStep(FigureAttacking);
    EXPECT_TRUE(bomber->IsDead());
    EXPECT_EQ(enemy->GetHitPoints(), 4);
}

TEST_F(WorldCombatAttackStep, AShepherdThrowsItsSheepThenShootsAsUsual) {
    Unit* shepherd = AddFighter("AOMX", 0, 5, 5, 5);
    ASSERT_NE(shepherd, nullptr);
    shepherd->carriedCount = 2;
    StatusRecord attack;
    attack.values[0] = 5;
    attack.values[1] = 0;  // not the throwing kind: the sheep stay
    EXPECT_EQ(ChooseShot(shepherd, attack).damage, 5);
    EXPECT_EQ(shepherd->carriedCount, 2);
    attack.values[1] = 1;
    // Each throw uses up one carried sheep: the count goes 2, 1, 0 while the damage is 15, and the
    // third shot finds none left and falls back to the record's own 5.
    const int expected[] = {15, 15, 5};
    for (int damage : expected) {
        const ShotChoice shot = ChooseShot(shepherd, attack);
        EXPECT_EQ(shot.damage, damage);
        EXPECT_EQ(shot.animation == FourCC("ACSH"), damage == 15);
        EXPECT_EQ(shot.style == FourCC("ACSH"), damage == 15);
    }
    EXPECT_EQ(shepherd->carriedCount, 0);
}

TEST_F(WorldCombatAttackStep, StatusesShareOneCountdownAndRespectImmunities) {
    Unit* unit = AddFighter("AHSW", 1, 5, 5, 3);
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(ApplyStatusEffect(unit, 3));  // not a status: nothing
    EXPECT_EQ(unit->Condition(), 0);
    // Both status bits stay set, but the later status overwrites the countdown, even with a
    // shorter one: 45 becomes 15. Being held also drops the automatic target.
    EXPECT_TRUE(ApplyStatusEffect(unit, StatusWeakened));
    EXPECT_EQ(unit->statusCountdown, 45);
    unit->autoTargetId = 7;
    EXPECT_TRUE(ApplyStatusEffect(unit, StatusHeld));
    EXPECT_EQ(unit->Condition(), StatusWeakened | StatusHeld);
    EXPECT_EQ(unit->statusCountdown, 15);
    EXPECT_EQ(unit->autoTargetId, -1);
    EXPECT_EQ(unit->state, ObjectStateIdle);

    // A refused status returns false and leaves the condition untouched, unlike the unknown value
    // 3 above, which returns true and does nothing.
    Unit* warded = AddFighter("AHSW", 1, 7, 5, 3);
    ASSERT_NE(warded, nullptr);
    warded->wardActive = 1;
    for (int status : {StatusWeakened, StatusHeld, StatusNoRanged, StatusNoResistances}) {
        EXPECT_FALSE(ApplyStatusEffect(warded, status)) << status;
    }
    EXPECT_EQ(warded->Condition(), 0);

    struct Case {
        uint32_t flags;
        int kind;
        uint8_t expected;
    };
    // The same flag can mean different things for different kinds: bit 23 gives 16 for kind 3, 1
    // for kind 4 and 0 for kind 2.
    const Case cases[] = {
        {0x100, 1, 16},    {8, 1, 1},    {16, 2, 2},       {4, 3, 1},        {32, 3, 32},
        {1u << 23, 3, 16}, {128, 4, 34}, {1u << 23, 4, 1}, {1u << 23, 2, 0}, {2, 5, 2},
        {16, 6, 4},        {0, 7, 0},    {1u << 14, 2, 1},
    };
    for (const Case& c : cases) {
        // With the ward off, the answer comes from the flags alone. It also stays off after the
        // loop, which the last status below needs in order to be accepted.
        warded->wardActive = 0;
        warded->flags = c.flags;
        EXPECT_EQ(GetStatusImmunity(warded, c.kind), c.expected)
            << "flags " << c.flags << " kind " << c.kind;
    }
    warded->flags = 0x100;  // tripled
    EXPECT_TRUE(ApplyStatusEffect(warded, StatusNoRanged));
    EXPECT_EQ(warded->statusCountdown, 90);
}

}  // namespace
