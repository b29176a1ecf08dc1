// Every race the hero pages offer plays a battle of the sample as the Humans do: on a random map
// of the set-up's defaults with both sides of that race, the side's hero stands with a drawn
// figure, its build list offers the race's keep and barracks, drawn, the keep trains a drawn
// worker and the barracks drawn fighters, and the keep the hero is sent to put up rises.

#include <gtest/gtest.h>

#include <string>

#include "graphics/sprites/animation_set.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/battle_start/hero_start.h"
#include "heroes/creation/new_hero.h"
#include "platform/bytes/bytes.h"
#include "records/game_rules.h"
#include "scenario/battle/battle_world.h"
#include "scenario/random_maps/random_map.h"
#include "tests/heroes/hero_test_util.h"
#include "tests/scenario/battle_digest.h"
#include "tests/scenario/battle_fixture.h"
#include "world/buildings/building.h"
#include "world/buildings/production_costs.h"
#include "world/buildings/work_orders.h"
#include "world/handlers/world_handlers.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_list.h"
#include "world/orders/orders.h"
#include "world/sides/side_records.h"
#include "world/types/building_types.h"
#include "world/units/build_options.h"
#include "world/units/unit.h"
#include "worldmessages/object_creation.h"

namespace {

constexpr uint16_t KeepKind = 4;      // 'C'
constexpr uint16_t BarracksKind = 2;  // 'M'

std::string CodeName(uint32_t code) {
    return tess::bytes::FourCCText(code);
}

// A type is drawn when the battle's animation manager holds its set with a standing frame.
bool IsTypeDrawn(uint32_t code) {
    const uint16_t slot = FindAnimation(code);
    int left = 0, top = 0, right = 0, bottom = 0;
    return slot != NoAnimationSlotFound &&
           GetAnimationFrameRect(slot, 0, left, top, right, bottom) && right > left && bottom > top;
}

Building* FindSideBuilding(int side, uint32_t code) {
    for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr; o = o->sideNext) {
        Building* b = AsBuilding(o);
        if (b != nullptr && b->Code() == code) return b;
    }
    return nullptr;
}

class EveryRace : public battletest::BattleTest, public testing::WithParamInterface<int> {};

TEST_P(EveryRace, HasADrawnHeroKeepBarracksAndTroopsAndItsKeepRises) {
    const int race = GetParam();
    InstallWorldHandlers();
    // The hero as the creation pages make it: the race's attributes and the skills from them.
    HeroRecord made = herotest::MakeHero("Ann", static_cast<int16_t>(race));
    ApplyNewHeroDefaults(made);
    GetCurrentHeroRecord() = herotest::HeroArray(made);
    ApplySinglePlayerSetup(2);
    for (int side = 0; side < 2; ++side) GetSideRecord(side)->race = static_cast<uint16_t>(race);
    // No fog: the site is chosen without the battle screen that keeps the side's sight.
    GetBattleGameRules()[game_rules::Fog] = 0;
    GetBattleGameRules()[game_rules::Shroud] = 0;
    ASSERT_TRUE(StartRandomMapGame(64, 2, 1, 2, 1)) << GetBattleState().lastError;
    CreatePendingObjects();

    Unit* hero = const_cast<Unit*>(GetSideHeroUnit(0));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(CodeName(hero->Code()), CodeName(GetHeroUnitCode(race)));
    EXPECT_TRUE(IsTypeDrawn(hero->Code())) << "the hero " << CodeName(hero->Code());

    ProductEntry options[BuildOptionsCapacity];
    const int count = hero->ListBuildOptions(2, options, 0);
    ASSERT_GT(count, 0) << "an empty build list";
    uint32_t keep = 0, barracks = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t code = options[i].code;
        EXPECT_TRUE(IsTypeDrawn(code)) << CodeName(code);
        const uint16_t kind = GetBuildingKind(FindBuildingCfgIndex(code));
        if (kind == KeepKind && keep == 0) keep = code;
        if (kind == BarracksKind && barracks == 0) barracks = code;
    }
    ASSERT_NE(keep, 0u) << "no keep on the build list";
    ASSERT_NE(barracks, 0u) << "no barracks on the build list";
    // The keep trains a worker, the barracks at least one fighter; all of them drawn.
    for (const uint32_t building : {keep, barracks}) {
        int products = 0;
        for (int slot = 0; slot < ProductionSlotCount; ++slot) {
            const uint32_t code = GetProductionCode(race, building, slot);
            if (code == 0) continue;
            ++products;
            EXPECT_TRUE(IsTypeDrawn(code)) << CodeName(building) << " trains " << CodeName(code);
        }
        EXPECT_GT(products, 0) << CodeName(building) << " trains nothing";
    }

    // The keep's first worker is affordable from the default start, at the price the side pays
    // with this hero (its trading skill scales the list price).
    const uint32_t worker = GetProductionCode(race, keep, 0);
    ProductionCost price;
    ASSERT_TRUE(GetProductionCost(worker, keep, 0, price)) << CodeName(worker);
    for (int k = 0; k < 4; ++k) {
        EXPECT_LE(price.costs[k], GetSideRecord(0)->stocks[static_cast<size_t>(k)])
            << CodeName(worker) << " costs " << price.costs[k] << " of resource " << k;
    }

    // The hero is sent to put up the keep on the first free site near it, and it rises.
    for (int side = 0; side < 2; ++side) GetSideRecord(side)->stocks.fill(1000);
    bool ordered = false;
    for (int d = 3; d < 12 && !ordered; ++d)
        for (int dy = -d; dy <= d && !ordered; dy += d)
            for (int dx = -d; dx <= d && !ordered; ++dx)
                ordered = StartConstruction(hero, keep, hero->sprite->cellX + dx,
                                            hero->sprite->cellY + dy);
    ASSERT_TRUE(ordered) << "no site near the hero takes the keep";
    Building* built = nullptr;
    for (int second = 0; second < 180 && built == nullptr; ++second) {
        battletest::PlayBattleTicks(25);
        Building* b = FindSideBuilding(0, keep);
        if (b != nullptr && IsBuildingFinished(b)) built = b;
    }
    EXPECT_NE(built, nullptr) << "the keep did not rise within three minutes";

    // Sent at the other side's hero, the hero goes for it.
    const Unit* other = GetSideHeroUnit(1);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(OrderTarget(hero, const_cast<Unit*>(other), NoSpeedOverride, 0, 0, QueueReplace,
                            false, nullptr));
    ASSERT_NE(hero->orders.head, nullptr);
    EXPECT_EQ(hero->orders.head->type, OrderActOnTarget);
    EXPECT_EQ(hero->orders.head->targetId, other->id);
}

INSTANTIATE_TEST_SUITE_P(Races, EveryRace, testing::Range(0, 12));

}  // namespace
