// The heroes' spell kits: which spell stands in which of the twelve slots of a side's kit, and the
// hero's step that walks the slots in order of urgency and casts the first one that is ready and
// called for.

#include "ai/abilities/hero_abilities.h"

#include <climits>
#include <iterator>

#include "ai/abilities/abilities.h"
#include "ai/ai_state.h"
#include "ai/world_reads/ai_world.h"
#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/spells/spell_casting.h"
#include "heroes/spells/spell_tables.h"
#include "records/game_rules.h"
#include "records/hero_record.h"
#include "world/heroes/hero_block.h"
#include "world/objects/world_object.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/units/effect_list.h"
#include "world/units/experience.h"
#include "world/units/unit.h"

namespace {

HeroAbilityKits& Kits() {
    return GetAIState().abilityPasses.heroKits;
}

bool TimeReached(uint32_t now, uint32_t time) {
    return static_cast<int32_t>(now - time) >= 0;
}

// --- Making the kits ---------------------------------------------------------------------------

// The local hero's spells by slot: a known spell later in a slot's list replaces an earlier one.
struct KnownSpellList {
    int slot;
    std::array<int16_t, 8> spells;  // -1 ends the list
};
constexpr KnownSpellList LocalHeroLists[] = {
    {1, {21, 87, 30, 39, 101, 71, 92, 32}}, {2, {15, 35, 83, 88, 23, 27, -1, -1}},
    {3, {11, 77, 80, -1, -1, -1, -1, -1}},  {4, {64, 66, 63, 85, 73, -1, -1, -1}},
    {5, {8, 18, -1, -1, -1, -1, -1, -1}},   {6, {5, 36, 45, 24, 28, 74, -1, -1}},
    {9, {7, 10, -1, -1, -1, -1, -1, -1}},   {10, {25, 34, 3, -1, -1, -1, -1, -1}},
    {11, {4, -1, -1, -1, -1, -1, -1, -1}},  {12, {26, -1, -1, -1, -1, -1, -1, -1}},
};

// A computer hero's entry: the school it needs, the levels it applies at (inside low..high, or
// outside it when `outside` is set), and the slot and spell it writes.
struct SchoolEntry {
    int school;
    int low;
    int high;
    bool outside;
    int slot;
    int spell;
};
constexpr int Top = INT_MAX;
constexpr int Bottom = INT_MIN;
// Level above n: n + 1 .. Top.
constexpr SchoolEntry Above(int school, int n, int slot, int spell) {
    return {school, n + 1, Top, false, slot, spell};
}
constexpr SchoolEntry Between(int school, int low, int high, int slot, int spell) {
    return {school, low, high, false, slot, spell};
}
constexpr SchoolEntry Outside(int school, int low, int high, int slot, int spell) {
    return {school, low, high, true, slot, spell};
}

// Applied in order; a later entry overrides an earlier one of the same slot.
constexpr SchoolEntry ComputerHeroEntries[] = {
    Above(3, 3, 12, 26),
    Above(6, 6, 1, 61),
    Above(2, 3, 2, 15),
    Above(2, 5, 1, 21),
    Above(4, 3, 2, 35),
    Above(4, 4, 1, 39),
    Above(7, 3, 2, 66),
    Above(7, 6, 1, 71),
    Above(8, 4, 2, 78),
    Above(10, 6, 2, 101),
    Above(10, 9, 1, 102),
    Above(9, 2, 2, 83),
    Above(9, 7, 1, 92),
    Above(3, 4, 2, 27),
    Above(3, 7, 1, 32),
    Above(5, 6, 3, 48),
    Above(6, 3, 4, 56),
    Above(6, 4, 3, 59),
    Above(7, 2, 4, 63),
    Above(7, 4, 3, 69),
    Above(9, 3, 2, 85),
    Above(9, 5, 1, 88),
    Above(8, 2, 4, 73),
    Above(8, 6, 3, 80),
    Above(1, 3, 4, 5),
    Above(1, 6, 3, 11),
    Above(8, 3, 6, 74),
    Above(8, 3, 5, 75),
    Above(1, 4, 6, 8),
    Above(2, 4, 6, 18),
    Above(3, 3, 6, 24),
    Above(3, 4, 5, 28),
    Above(5, 3, 6, 45),
    Above(10, 3, 6, 94),
    Above(10, 5, 5, 97),
    Above(7, 4, 6, 69),
    Above(7, 8, 5, 72),
    Above(8, 8, 7, 82),
    Above(7, 3, 8, 67),
    Above(7, 5, 7, 70),
    Between(2, Bottom, Top, 8, 13),
    Outside(2, 3, 3, 7, 17),
    Above(3, 5, 7, 31),
    Between(4, 3, 3, 8, 33),
    Between(4, 4, 7, 8, 33),
    Between(4, 4, 7, 7, 37),
    Outside(4, 3, 7, 8, 33),
    Outside(4, 3, 7, 7, 40),
    Between(6, 3, 3, 8, 53),
    Between(6, 4, 5, 8, 53),
    Between(6, 4, 5, 7, 57),
    Between(6, 6, 8, 8, 57),
    Between(6, 6, 8, 7, 60),
    Outside(6, 3, 8, 8, 57),
    Outside(6, 3, 8, 7, 62),
    Above(3, 3, 10, 25),
    Above(4, 3, 10, 34),
    Above(1, 2, 10, 3),
    Above(1, 3, 10, 7),
    Above(1, 4, 9, 10),
    Above(1, 3, 11, 4),
};
static_assert(std::size(ComputerHeroEntries) == 61);

bool LevelMatches(const SchoolEntry& e, int level) {
    return (level >= e.low && level <= e.high) != e.outside;
}

// The current hero record's spell flags: node j of school s (0..9) is spell 3 + 10 s + j; the
// common spells 0..2 have no flag.
bool CurrentHeroKnowsSpell(int spell) {
    const int flag = spell - 3;
    if (flag < 0 || flag >= 100) return false;
    return GetCurrentHeroRecord()[hero_offset::KnownSpells + static_cast<size_t>(flag)] != 0;
}

// A spell outside the spell table cannot be cast: its slot stays as it was.
void Put(HeroAbilityKit& kit, int slot, int spell) {
    if (slot < 1 || slot > HeroKitSlots || spell < 0 || spell >= SpellCount) return;
    kit.spells[static_cast<size_t>(slot - 1)] = static_cast<int16_t>(spell);
}

bool HeroOnMap(int side) {
    const Unit* hero = GetSideHeroUnit(side);
    return hero != nullptr && hero->sprite != nullptr;
}

void MakeKit(int side) {
    if (!IsSidePresent(side) || IsSideOut(side) || !HeroOnMap(side)) return;
    HeroAbilityKit& kit = Kits().kits[static_cast<size_t>(side)];
    kit = HeroAbilityKit{};
    kit.made = 1;
    kit.spells.fill(-1);
    kit.readyTime.fill(GetGameClock());
    const bool enabled = GetHeroBlockSkill(side, 0) != 0;
    const int level = GetHeroBlockLevel(side);
    if (IsSideComputerControlled(side)) {
        kit.heroTier = level > 15 ? 2 : level > 8 ? 1 : 0;
        if (enabled) {
            Put(kit, 4, 0);
            Put(kit, 2, 1);
            Put(kit, 6, 2);
            kit.enabled = 1;
        }
        for (const SchoolEntry& e : ComputerHeroEntries) {
            if (GetHeroBlockSkill(side, e.school) != 0 && LevelMatches(e, level)) {
                Put(kit, e.slot, e.spell);
            }
        }
    } else if (side == LocalSide()) {
        if (enabled) {
            Put(kit, 4, 0);
            Put(kit, 6, 2);
            kit.enabled = 1;
        }
        for (const KnownSpellList& list : LocalHeroLists) {
            for (int16_t spell : list.spells) {
                if (spell >= 0 && CurrentHeroKnowsSpell(spell)) Put(kit, list.slot, spell);
            }
        }
    }
    // Other human sides cast their heroes' spells themselves: their kits stay empty.
}

// --- Using a kit -------------------------------------------------------------------------------

enum class Need : uint8_t {
    FourEnemies,      // n >= 4
    TwoEnemies,       // n >= 2
    WoundedFriends,   // two weight of friendly units hurt by more than 40 within 5
    HeroHurt,         // the hero 20 hit points or more below its maximum
    AfflictedFriend,  // a poisoned or diseased friendly unit within 5
    ClassThreeEnemy,  // a hostile unit of army class 3 within 9
    RoomToSummon,     // peacetime, a computer hero with room for four more units
    Peacetime,
};

struct SlotRule {
    int slot;
    Need need;
    bool buff;
    uint32_t delay;
    bool endsStepWhenRefused;
};

// In the order the slots are tried: attacks first, then help, summons and lasting spells.
constexpr SlotRule SlotRules[] = {
    {1, Need::FourEnemies, false, 1000, true},
    {2, Need::TwoEnemies, false, 5000, true},
    {3, Need::FourEnemies, true, 60000, false},
    {4, Need::TwoEnemies, true, 60000, false},
    {9, Need::WoundedFriends, false, 5000, false},
    {10, Need::HeroHurt, false, 5000, false},
    {11, Need::AfflictedFriend, false, 5000, false},
    {12, Need::ClassThreeEnemy, true, 60000, false},
    {7, Need::RoomToSummon, false, 1000, true},
    {8, Need::RoomToSummon, false, 1000, true},
    {5, Need::Peacetime, true, 60000, false},
    {6, Need::Peacetime, true, 60000, false},
};

struct HeroStep {
    Unit* hero = nullptr;
    int side = 0;
    int x = 0;
    int y = 0;
    int mana = 0;
    int maxMana = 0;
    bool peacetime = false;
    int enemies = -1;  // the weighted count of enemy units within 5, counted when first asked
};

int Around(const HeroStep& s, int radius, int relation, int health, int kind, int need) {
    return FindAbilityTargets(s.x, s.y, {radius, s.side, relation, 1, health, kind, need});
}

bool NeedMet(HeroStep& s, Need need) {
    if (need == Need::FourEnemies || need == Need::TwoEnemies) {
        if (s.enemies < 0) s.enemies = Around(s, 5, TargetsEnemies, 4, 0, 4);
        return s.enemies >= (need == Need::FourEnemies ? 4 : 2);
    }
    switch (need) {
        case Need::WoundedFriends:
            return Around(s, 5, TargetsFriends, 2, 0, 2) >= 2;
        case Need::HeroHurt:
            return s.hero->GetHitPoints() < s.hero->GetMaxHitPoints(1) - 20;
        case Need::AfflictedFriend:
            return Around(s, 5, TargetsFriends, 4, 2, 1) >= 1;
        case Need::ClassThreeEnemy:
            return Around(s, 9, TargetsEnemies, 4, 4, 1) >= 1;
        case Need::RoomToSummon: {
            if (!s.peacetime || !IsSideComputerControlled(s.side)) return false;
            int units = 0, limit = 0;
            ai_world::Population(s.side, units, limit);
            return units + 4 <= limit;
        }
        case Need::Peacetime:
            return s.peacetime;
        default:
            return false;
    }
}

// A lasting spell the hero still carries is not cast again: its slot waits for the effect's end
// (both on the battle's clock).
bool StillCarried(HeroAbilityKit& kit, size_t i, const Unit* hero, uint32_t now) {
    const EffectRecord* effect =
        EffectList_FindKind(hero->effects, static_cast<uint16_t>(kit.spells[i]));
    if (effect == nullptr) return false;
    const int32_t left = static_cast<int32_t>(effect->endTime - now);
    kit.readyTime[i] = now + static_cast<uint32_t>(left > 0 ? left : 0);
    return true;
}

}  // namespace

void InitHeroAbilityKits() {
    for (int side = 0; side < HeroKitSides; ++side) MakeKit(side);
    Kits().filled = 1;
}

bool UseHeroAbilities(Unit* hero) {
    if (hero == nullptr || hero->inactive != 0 || hero->sprite == nullptr) return false;
    if (GetActionPercent(hero) != 0) return false;
    HeroStep s;
    s.hero = hero;
    s.side = hero->owner;
    s.x = hero->sprite->cellX;
    s.y = hero->sprite->cellY;
    if (s.side != LocalSide() && IsQuestSettingOn()) {
        WorldObject* found = nullptr;
        const AbilityTargetQuery questGivers{2, NeutralSide, TargetsAllSides, 2, 4, 6, 1};
        if (FindAbilityTargets(s.x, s.y, questGivers, &found) >= 1) {
            if (Building* building = ai_world::BuildingOf(found)) {
                TakeRandomQuestReward(hero, building);
                return true;
            }
        }
    }
    if (s.side < 0 || s.side >= HeroKitSides) return false;
    if (Kits().filled == 0) InitHeroAbilityKits();
    HeroAbilityKit& kit = Kits().kits[static_cast<size_t>(s.side)];
    if (kit.made == 0) MakeKit(s.side);
    if (kit.enabled == 0) return false;

    const uint32_t now = GetGameClock();
    GetHeroBlockMana(s.side, s.mana, s.maxMana);
    s.peacetime = kit.reserveTarget != 0 && s.mana >= kit.reserveTarget;
    bool cast = false;
    for (const SlotRule& rule : SlotRules) {
        if (cast) break;
        const size_t i = static_cast<size_t>(rule.slot - 1);
        const int spell = kit.spells[i];
        if (spell < 0 || !TimeReached(now, kit.readyTime[i]) || s.mana < SpellManaCost(spell)) {
            continue;
        }
        if (!NeedMet(s, rule.need)) continue;
        if (rule.buff && StillCarried(kit, i, hero, now)) continue;
        const bool started = BeginSpellCast(hero, spell);
        if (started) kit.readyTime[i] = now + rule.delay;
        cast = started || rule.endsStepWhenRefused;
    }
    if (cast || kit.reserveTarget < 0 || s.mana >= kit.reserveTarget) {
        // A new target between the current and the maximum mana; a hero above its maximum keeps
        // what it has as its target.
        const int sides = s.maxMana - s.mana + 1;
        kit.reserveTarget = static_cast<int16_t>(
            sides >= 1 ? RollDice(1, static_cast<int16_t>(sides), s.mana - 1) : s.mana);
    }
    return cast;
}
