#include "heroes/spells/spell_casting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "dialogs/battle/popup_dialog.h"
#include "frame/clock/game_clock.h"
#include "frame/settings/program_options.h"
#include "heroes/spells/spell_tables.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/spell_effect_record.h"
#include "terrain/grid/terrain_view.h"
#include "tests/heroes/spells/spell_test_support.h"
#include "tests/messages/messages_test_support.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;

namespace {

class SpellCasting : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSpellsState();
        spelltest::ResetHeroBlocks();
        InstallSpellHandlers();
        world.AddArmyType("AHSX", 0);
        world.AddArmyType("AUIX", 0);
        FindArmyType(FourCC("AUIX"))->SetI16(ArmyField::UnitSize, 1);  // a skeleton: one place
        world.AddBuildingType("BMBP", 1, 1);
        world.AddBuildingType("BHQX", 1, 1);
        caster = world.AddUnit("AHSX", 0, 5, 5);
        caster->record.SetU8(unit_record::AuraRadius, 6);
        caster->spellNumber = -1;  // a pooled unit keeps the last cast of its slot
    }
    void TearDown() override {
        GetRegistryHooks().buildingHousing = nullptr;
        spelltest::ResetHeroBlocks();
    }
    // Room for `units` more units of side 0: one house whose housing follows the last call.
    void GiveRoom(int units) {
        static int room = 0;
        room = units;
        GetRegistryHooks().buildingHousing = [](const WorldObject*) { return room; };
        if (!housed) world.AddBuilding("BHQX", 0, 20, 20);
        housed = true;
        GetObjectRegistry()->UpdatePlayerCounts(0);
    }
    // The cast that arrived here as message 280 and became the caster's cast order.
    PendingSpellCast Arrived() const {
        return SpellCastFromTargetWords(caster->spellNumber, caster->spellPower,
                                        caster->spellParameters);
    }

    world_test::WorldBuilder world;
    Unit* caster = nullptr;
    bool housed = false;
};

TEST_F(SpellCasting, TheSidesManaDecidesWhetherACastStarts) {
    struct Case {
        int spell;
        int mana;
        bool starts;
    };
    const Case cases[] = {{0, 5, true}, {0, 4, false}, {10, 40, true}, {10, 39, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spell " << c.spell << " mana " << c.mana);
        caster->casting = 0;
        caster->spellNumber = -1;
        OrderList_Clear(caster->orders);
        spelltest::SetMana(0, c.mana);
        EXPECT_EQ(BeginSpellCast(caster, c.spell), c.starts);
        // A started cast arrives here as a cast order; the mana is charged only when it runs.
        EXPECT_EQ(caster->spellNumber == c.spell, c.starts);
        EXPECT_EQ(spelltest::Mana(0), c.mana);
    }
    caster->record.SetI16(unit_record::HitPoints, 0);
    spelltest::SetMana(0, 100);
    EXPECT_FALSE(BeginSpellCast(caster, 0));
    EXPECT_FALSE(BeginSpellCast(nullptr, 0));
}

TEST_F(SpellCasting, ChanceEdgesRollsAndSchools) {
    EXPECT_EQ(CastChanceForIndex(-3), 10);
    EXPECT_EQ(CastChanceForIndex(2), 20);
    EXPECT_EQ(CastChanceForIndex(29), 99);
    EXPECT_EQ(CastChanceForIndex(41), 100);
    // A unit that is not a hero casts with skill 10: Shield has index 10, Armageddon 0.
    EXPECT_EQ(SpellCastChance(caster, 0), 60);
    EXPECT_EQ(SpellCastChance(caster, 32), 10);
    RaiseSideSpellLevel(0, 0, 10);  // the side was granted the spell
    RaiseSideSpellLevel(0, 103, 10);
    RaiseSideSpellLevel(9, 0, 10);
    EXPECT_EQ(SpellCastChance(caster, 0), 90);

    GetHeroBlocksState().spellPowerLevel[0] = 2;
    EXPECT_EQ(SpellPowerForRoll(caster, 0, 60, 60), 2) << "a roll equal to the chance succeeds";
    EXPECT_EQ(SpellPowerForRoll(caster, 0, 60, 61), -1);
    spelltest::SetProfession(3);  // pyromancy
    EXPECT_EQ(SpellPowerForRoll(caster, 3, 60, 1), 0) << "healing is not the profession's";
    EXPECT_EQ(SpellPowerForRoll(caster, 23, 60, 1), 2);
    EXPECT_EQ(SpellPowerForRoll(caster, 1, 60, 1), 2) << "common spells are everyone's";

    EXPECT_TRUE(CanLearnSpellSchool(10, 19));
    EXPECT_FALSE(CanLearnSpellSchool(10, 18));
    EXPECT_TRUE(CanLearnSpellSchool(4, 0));
    EXPECT_FALSE(CanLearnSpellSchool(11, 0));
}

TEST_F(SpellCasting, CastSpellChargesTheTableCostAndNeverBelowZero) {
    struct Case {
        int spell;
        int power;
        int mana;
        int after;
    };
    const Case cases[] = {
        {0, 1, 50, 45},   {32, 1, 30, 0},   {0, -1, 50, 45},  // a failed cast costs the same
        {103, 1, 10, 10}, {104, 0, 10, 10}, {200, 1, 10, 10}, {-1, 1, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spell " << c.spell << " power " << c.power);
        spelltest::SetMana(0, c.mana);
        const uint32_t none[4] = {};
        CastSpell(caster, c.spell, c.power, none);
        EXPECT_EQ(spelltest::Mana(0), c.after);
    }
}

// A failed cast puffs at the caster's figure less its anchor, drawn with the row below it.
TEST_F(SpellCasting, AFailedCastPuffsAtTheFiguresAnchor) {
    ArmyTypeRecord* type = FindArmyType(FourCC("AHSX"));
    for (size_t d = 0; d < 8; ++d) {
        type->SetI16(ArmyField::Anchors + 4 * d, 6);
        type->SetI16(ArmyField::Anchors + 4 * d + 2, 20);
    }
    GetProgramOptions().options.visualEffects = 3;
    spelltest::SetMana(0, 50);
    const uint32_t none[4] = {};
    EXPECT_EQ(CastSpell(caster, 0, -1, none), 0);
    ObjectPools& pools = *GetObjectPools();
    ASSERT_EQ(pools.LiveCount(PoolParticles), 1);
    const MapSprite* puff = nullptr;
    for (int slot = 0; slot < PoolCapacities[PoolParticles] && puff == nullptr; ++slot)
        if (pools.InUse(PoolParticles, slot)) puff = pools.SpriteAt(PoolParticles, slot);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->pixelX, caster->sprite->pixelX - 6);
    EXPECT_EQ(puff->pixelY, caster->sprite->pixelY - 20);
    EXPECT_EQ(puff->cellY, caster->sprite->cellY + 1);
    ResetProgramOptions();
}

TEST_F(SpellCasting, SummonsArePlacedAndBesideAPortalCastOneLevelHigher) {
    GiveRoom(10);
    // No portal near: the power as rolled, a place about the caster.
    ASSERT_TRUE(StartSpellCast(caster, 13, 1, nullptr));
    PendingSpellCast sent = Arrived();
    EXPECT_EQ(sent.spell, 13);
    EXPECT_EQ(sent.power, 1);
    EXPECT_EQ(sent.actionKind, NoSpellAction);
    EXPECT_GE(static_cast<int32_t>(sent.value), 0) << "a fresh object id";
    EXPECT_LE(std::abs(sent.x - 5), 4);
    EXPECT_LE(std::abs(sent.y - 5), 4);

    // A Black Portal within the aura: beside it, one level higher.
    world.AddBuilding("BMBP", 0, 10, 5);
    OrderList_Clear(caster->orders);
    caster->spellNumber = -1;
    ASSERT_TRUE(StartSpellCast(caster, 13, 2, nullptr));
    sent = Arrived();
    EXPECT_EQ(sent.power, 3);
    EXPECT_LE(std::abs(sent.x - 10), 2);
    EXPECT_LE(std::abs(sent.y - 5), 2);
}

TEST_F(SpellCasting, ASummonBeyondTheUnitLimitSendsNothing) {
    GiveRoom(0);
    EXPECT_TRUE(StartSpellCast(caster, 13, 0, nullptr));
    EXPECT_NE(caster->spellNumber, 13);
}

// A skeleton of three places needs three free places: two are not enough.
TEST_F(SpellCasting, ASummonTakesAsManyPlacesAsItsTypesSize) {
    FindArmyType(FourCC("AUIX"))->SetI16(ArmyField::UnitSize, 3);
    GiveRoom(0);
    const int used = static_cast<int>(GetSidePopulation(0).unitCount);
    for (auto [free, sent] : {std::pair{2, false}, std::pair{3, true}}) {
        SCOPED_TRACE(::testing::Message() << free << " free places");
        GiveRoom(used + free);
        caster->spellNumber = -1;
        OrderList_Clear(caster->orders);
        EXPECT_TRUE(StartSpellCast(caster, 13, 0, nullptr));
        EXPECT_EQ(caster->spellNumber == 13, sent);
    }
    EXPECT_FALSE(CheckUnitLimit(0, FourCC("ZZZZ"))) << "a code without an army type";
}

TEST_F(SpellCasting, PlacementsWaitForTheCursorWhichCompletesAndSendsThePendingCast) {
    for (int power : {-1, 0, 1}) {
        ASSERT_TRUE(StartSpellCast(caster, 49, power, nullptr));
        EXPECT_EQ(GetPendingSpellCast().value, FourCC(power == 0   ? "BWGC"
                                                      : power == 1 ? "BWGS"
                                                                   : "BWGI"));
    }
    caster->spellNumber = -1;
    ASSERT_TRUE(StartSpellCast(caster, 16, 1, nullptr));
    EXPECT_NE(caster->spellNumber, 16) << "nothing is sent before the place is picked";
    PendingSpellCast& pending = GetPendingSpellCast();
    EXPECT_EQ(pending.actionKind, SpellActionPlace);
    EXPECT_EQ(pending.value, FourCC("BMBP"));
    // What the battle screen does with the picked cell.
    pending.x = 12;
    pending.y = 9;
    ASSERT_TRUE(SendPendingSpellCast());
    const PendingSpellCast sent = Arrived();
    EXPECT_EQ(sent.spell, 16);
    EXPECT_EQ(sent.actionKind, SpellActionPlace);
    EXPECT_EQ(sent.x, 12);
    EXPECT_EQ(sent.y, 9);
    EXPECT_EQ(sent.flag, pending.flag) << "the reserved object id travels along";
}

// The made-item spells wait for the choice of an item of their grade; the cast that the choice
// sends names no target.
TEST_F(SpellCasting, ItemSpellsWaitForTheChoiceWithoutATarget) {
    for (auto [spell, grade] :
         {std::pair{43, 2}, std::pair{47, 4}, std::pair{50, 6}, std::pair{52, 8}}) {
        SCOPED_TRACE(::testing::Message() << "spell " << spell);
        caster->spellNumber = -1;
        ASSERT_TRUE(StartSpellCast(caster, spell, 1, nullptr));
        EXPECT_NE(caster->spellNumber, spell) << "nothing is sent before the choice";
        const PendingSpellCast& pending = GetPendingSpellCast();
        EXPECT_EQ(pending.spell, spell);
        EXPECT_EQ(pending.value, static_cast<uint32_t>(grade));
        EXPECT_EQ(pending.actionKind, NoSpellAction);
    }
    ClearMapCursorObject(GetTerrainView());  // the item choice the casts opened
}

std::vector<SpellEffectRecord> g_effects;
void RecordEffect(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    SpellEffectRecord r;
    if (ReadSpellEffectRecord(payload, size, r, nullptr)) g_effects.push_back(r);
}

// The whole road of a cast in one machine: message 280, the cast order, the figure's cast
// animation, and the release at its end that charges the mana and posts the spell's record.
TEST_F(SpellCasting, ACastOrderCastsTheSpellWhenItsAnimationEnds) {
    world.AddUnit("AUIX", 1, 8, 5);  // an enemy within the aura
    SetNetCodeHandler(NetCodeSpellEffect, RecordEffect);
    auto runFigures = [&](uint32_t until) {
        for (uint32_t t = GetGameClock(); t <= until; t += 10) {
            SetGameClock(t);
            world.Sprites().UpdateAllSprites();
        }
    };
    struct Case {
        int spell;
        int power;
        int manaAfter;
        size_t posted;
    };
    // Hand of Flame at power 1, then failed (the mana is spent, nothing is cast), then again:
    // the released order of the first cast does not hold back a cast of the same spell.
    const Case cases[] = {{23, 1, 40, 1}, {23, -1, 30, 0}, {23, 2, 20, 1}};
    SetGameClock(1000);
    spelltest::SetMana(0, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "power " << c.power);
        g_effects.clear();
        const int before = spelltest::Mana(0);
        ASSERT_TRUE(StartSpellCast(caster, c.spell, c.power, nullptr));
        ASSERT_NE(caster->orders.head, nullptr);
        EXPECT_EQ(caster->orders.head->type, OrderCast);
        EXPECT_EQ(caster->action.type, ActionCast);
        EXPECT_EQ(spelltest::Mana(0), before) << "nothing is spent before the release";
        runFigures(GetGameClock() + 1000);
        EXPECT_EQ(spelltest::Mana(0), c.manaAfter);
        ASSERT_EQ(g_effects.size(), c.posted);
        if (c.posted == 1) {
            EXPECT_EQ(g_effects[0].spell, c.spell);
            EXPECT_EQ(g_effects[0].casterId, caster->id);
        }
        EXPECT_EQ(caster->casting, 0);
        EXPECT_EQ(caster->orders.head, nullptr) << "the cast order is done";
    }
    SetNetCodeHandler(NetCodeSpellEffect, nullptr);
}

TEST(SpellCastRecord, FieldsSitAtTheirOffsets) {
    PendingSpellCast c;
    c.spell = 42;
    c.side = 3;
    c.casterId = 0x01020304;
    c.power = -1;
    c.actionKind = 0xFFFF;
    c.actionSide = 3;
    c.value = 0xA1B2C3D4;
    c.x = 300;
    c.y = 7;
    c.flag = 2;
    uint8_t b[PendingSpellCastSize];
    WritePendingSpellCast(c, b);
    EXPECT_EQ(tess::bytes::LoadU16(b + 8), 0xFFFF);
    EXPECT_EQ(tess::bytes::LoadU32(b + 16), 0xA1B2C3D4u);
    EXPECT_EQ(tess::bytes::LoadU16(b + 20), 300);
    EXPECT_EQ(tess::bytes::LoadU32(b + 24), 2u);
    const PendingSpellCast back = ReadPendingSpellCast(b);
    EXPECT_EQ(back.casterId, c.casterId);
    EXPECT_EQ(back.power, -1);
    EXPECT_EQ(back.flag, 2u);
}

// Two machines: side 0 is played on A (the host), side 1 on B.
TEST(SpellCastingMachines, ACastRunsAsAnOrderEverywhereAndTheNewManaFollows) {
    ResetSpellsState();
    spelltest::ResetHeroBlocks();
    InstallSpellHandlers();
    TestNetwork net;
    TestMachine& a = net.AddMachine();
    TestMachine& b = net.AddMachine();
    GiveOwnWorld(a);
    GiveOwnWorld(b);
    ASSERT_TRUE(net.Host(a, "Alda"));
    ASSERT_TRUE(net.Join(b, "Brin"));
    std::unique_ptr<world_test::WorldBuilder> worldA, worldB;
    Unit* onA = nullptr;
    Unit* onB = nullptr;
    net.On(a, [&] {
        worldA = std::make_unique<world_test::WorldBuilder>();
        worldA->AddArmyType("AHSX", 0);
        onA = worldA->AddUnit("AHSX", 0, 5, 5);
        spelltest::SetMana(0, 50);
    });
    net.On(b, [&] {
        worldB = std::make_unique<world_test::WorldBuilder>();
        onB = worldB->AddUnit("AHSX", 0, 5, 5);
        spelltest::SetMana(0, 50);
    });
    ASSERT_TRUE(onA != nullptr && onB != nullptr);
    ASSERT_EQ(onA->id, onB->id);
    // The side's hero casts from the side's mana.
    onA->record.SetU8(unit_record::HeroFlag, 1);
    onB->record.SetU8(unit_record::HeroFlag, 1);

    net.On(a, [&] { ASSERT_TRUE(BeginSpellCast(onA, 2)); });
    ASSERT_TRUE(net.PumpUntil([&] { return onB->spellNumber == 2; }, 500));
    EXPECT_EQ(onB->spellPower, onA->spellPower) << "the roll travels with the cast";
    EXPECT_EQ(onB->orders.head->type, OrderCast);

    // The cast runs on A, whose machine runs the caster; B learns the new mana.
    net.On(a, [&] { CastSpell(onA, 2, -1, onA->spellParameters); });
    net.On(a, [&] { EXPECT_EQ(spelltest::Mana(0), 40); });

    ASSERT_TRUE(net.PumpUntil(
        [&] {
            int mana = 0;
            net.On(b, [&] { mana = spelltest::Mana(0); });
            return mana == 40;
        },
        500));

    // Forged casts from B: another side's caster, a spell beyond the table, a power beyond 3.
    const uint64_t before = a.state.drops.Total();
    auto forge = [&](uint16_t side, uint32_t id, uint16_t spell, int16_t power) {
        PendingSpellCast c;
        c.spell = static_cast<int16_t>(spell);
        c.side = side;
        c.casterId = id;
        c.power = power;
        uint8_t p[PendingSpellCastSize];
        WritePendingSpellCast(c, p);
        net.On(b, [&] {
            SendNetMessage(0, NetCodeCastSpell, p, sizeof p, DispatchNetMessage, true, false,
                           false);
        });
    };
    onA->spellNumber = -1;
    forge(0, onA->id, 2, 0);  // names side 0, which B does not run
    forge(1, onA->id, 2, 0);  // names its own side with side 0's caster
    forge(1, 1000, 200, 0);
    forge(1, 1000, 2, 9);
    ASSERT_TRUE(net.PumpUntil([&] { return a.state.drops.Total() - before == 4; }, 500));
    EXPECT_EQ(onA->spellNumber, -1);

    net.On(a, [&] { worldA.reset(); });
    net.On(b, [&] { worldB.reset(); });
    spelltest::ResetHeroBlocks();
}

}  // namespace
