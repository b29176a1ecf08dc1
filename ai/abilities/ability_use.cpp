// The ability pass of a side and one object's abilities: a table of routines per figure code,
// each with its chance, mana, target test and spell.

#include <cstring>
#include <iterator>

#include "ai/abilities/abilities.h"
#include "ai/abilities/screen_requests.h"
#include "ai/ai_state.h"
#include "ai/world_reads/ai_world.h"
#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "heroes/abilities/abilities.h"
#include "heroes/spells/spell_casting.h"
#include "heroes/spells/spell_entry_points.h"
#include "map/weather/weather.h"
#include "messages/dispatch/command_codes.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

using tess::bytes::FourCC;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

// What every routine of one try reads: the acting object, its unit (null for a building), its
// cell, owner and hit points, and the search radius of the try.
struct AbilityTry {
    WorldObject* object = nullptr;
    Unit* unit = nullptr;
    int x = 0;
    int y = 0;
    int owner = 0;
    // Read once before the routines run, so each test of the same try compares the same value.
    int hitPoints = 0;
    int radius = 6;
};

// The default need of 1 ends the walk at the first match, so a test against a higher number must
// pass that number as need.
int Count(const AbilityTry& t, int radius, int relation, int objectClass, int health, int kind,
          int need = 1) {
    return FindAbilityTargets(t.x, t.y,
                              {radius, t.owner, relation, objectClass, health, kind, need});
}

// "n >= many, or exactly one and the caster below hp".
bool ManyOrOneWhenHurt(int n, const AbilityTry& t, int many, int hp) {
    // Here n is a weight from FindAbilityTargets. With many = 3, a lone target of 100 maximum hit
    // points weighs 4 and passes at any caster health; n == 1 means one target with a maximum
    // below 32, and n == 2 is refused.
    return n >= many || (n == 1 && t.hitPoints < hp);
}
// "n >= many, or any and the caster below hp".
bool ManyOrAnyWhenHurt(int n, const AbilityTry& t, int many, int hp) {
    // Unlike the rule above, a weight of 2 with many = 3 also passes once the caster is below hp.
    return n >= many || (n >= 1 && t.hitPoints < hp);
}

// The comparison is strict: with a limit of 20, 15 units pass (19 < 20) and 16 do not.
bool RoomForFour(const AbilityTry& t) {
    int units = 0, limit = 0;
    ai_world::Population(t.owner, units, limit);
    return units + 4 < limit;
}

// Null for a building. Routines with a mana cost get here only after RunRoutine has made sure
// there is a unit.
Unit* Caster(const AbilityTry& t) {
    return t.unit;
}
Building* BuildingOfTry(const AbilityTry& t) {
    return ai_world::BuildingOf(t.object);
}

// Adapts the summoning spells that share this signature to a routine's effect, aiming at the
// caster's own cell. A false result leaves the mana unspent.
bool Summon(const AbilityTry& t, bool (*cast)(Unit*, int, int, int, int32_t)) {
    return t.unit != nullptr && cast(t.unit, 0, t.x, t.y, -1);
}

// RunRoutine goes through the members in order: chance, mana, test, effect. The two function
// pointers take lambdas without captures, so all they know of the try must come through
// AbilityTry.
struct Routine {
    int chance;  // 0: always; otherwise RollDice(1, chance, 0) must give 1
    int mana;    // 0: none
    bool (*test)(const AbilityTry&);
    // False means nothing was done: no mana is taken and the next routine of the list gets its
    // turn.
    bool (*effect)(const AbilityTry&);
};

// The routines, numbered as the dispatch table names them (index 0 unused).
const Routine& RoutineAt(int n) {
    // A routine's position is its number in Dispatch, so inserting or removing an entry in the
    // middle would shift every later number to another spell.
    static const Routine Routines[] = {
        /* unused */ {0, 0, nullptr, nullptr},
        /* A1 */
        {30, 40, [](const AbilityTry& t) { return Count(t, t.radius, 1, 2, 2, 0) >= 1; },
         [](const AbilityTry& t) { return CastEarthpower(Caster(t), 0); }},
        /* A2 */
        {12, 30,
         [](const AbilityTry& t) {
             // The caster lies inside its own search and counts among the friends: with a maximum
             // of 96 it weighs 96 / 32 + 1 = 4 and meets the second condition alone. The first
             // accepts enemy buildings as well as units.
             return Count(t, t.radius, 2, 0, 4, 0, 4) >= 4 &&
                    Count(t, t.radius, 1, 1, 4, 0, 4) >= 4;
         },
         [](const AbilityTry& t) { return CastBerserker(Caster(t), 1); }},
        /* A3 */
        {8, 30, [](const AbilityTry& t) { return Count(t, t.radius, 1, 1, 4, 2) >= 1; },
         [](const AbilityTry& t) { return CastCure(Caster(t), 1); }},
        /* A4 */
        {500, 40, [](const AbilityTry&) { return IsNightTime(); },
         [](const AbilityTry& t) { return CastDarkstorm(Caster(t), 0); }},
        /* A5 */
        {0, 40, [](const AbilityTry& t) { return Count(t, t.radius, 2, 1, 4, 1) >= 1; },
         [](const AbilityTry& t) { return UseAbilityEZ15(Caster(t), 1); }},
        /* A6 */
        {0, 0,
         [](const AbilityTry& t) {
             // Ownership and stock are checked before the search, which at radius 200 is by far
             // the widest in the table.
             if (PlayerOwnsCode(t.owner, FourCC("PELC")) == 0 ||
                 GetSideResourceStock(t.owner, ResourceCrystal) < 400) {
                 return false;
             }
             // Eight weight of wounded friends is enough, for example two units with a maximum of
             // 100. The need of 20 only lets the walk run past the threshold and does not change
             // the answer.
             if (Count(t, 200, 1, 1, 2, 0, 20) >= 8) return true;
             // Without enough wounded, a hero below half its maximum still calls for the healing;
             // a side without a hero gets no healing this way.
             const Unit* hero = GetSideHeroUnit(t.owner);
             return hero != nullptr &&
                    hero->GetHitPoints() < const_cast<Unit*>(hero)->GetMaxHitPoints(1) / 2;
         },
         [](const AbilityTry& t) {
             const AiScreenRequests& screen = GetAiScreenRequests();
             // The request is an optional hook. The result depends only on the object being a
             // building, so the try counts as used whether or not the hook is set.
             if (screen.castMajorHealingFromBuilding != nullptr)
                 screen.castMajorHealingFromBuilding(BuildingOfTry(t));
             return BuildingOfTry(t) != nullptr;
         }},
        /* A7 */
        {0, 20,
         [](const AbilityTry& t) {
             return ManyOrOneWhenHurt(Count(t, t.radius, 2, 1, 4, 0, 3), t, 3, 40);
         },
         [](const AbilityTry& t) { return CastEntangle(Caster(t), 1); }},
        /* A8 */
        {0, 40,
         [](const AbilityTry& t) {
             return ManyOrOneWhenHurt(Count(t, t.radius, 1, 1, 2, 0, 2), t, 2, 40);
         },
         [](const AbilityTry& t) { return CastHealGroup(Caster(t), 1); }},
        /* A9 */
        {0, 0,
         [](const AbilityTry& t) {
             return PlayerOwnsCode(t.owner, FourCC("PHOL")) != 0 &&
                    GetSideResourceStock(t.owner, ResourceCrystal) >= 200 &&
                    ManyOrAnyWhenHurt(Count(t, 12, 2, 1, 4, 3, 3), t, 3, 100);
         },
         [](const AbilityTry& t) {
             const AiScreenRequests& screen = GetAiScreenRequests();
             if (screen.sendBuildingAreaEffect != nullptr)
                 screen.sendBuildingAreaEffect(BuildingOfTry(t));
             return BuildingOfTry(t) != nullptr;
         }},
        /* A10 */
        {0, 35, [](const AbilityTry&) { return true; },
         [](const AbilityTry& t) { return CastInvisibility(Caster(t), 0); }},
        /* A11 */
        {500, 50, [](const AbilityTry&) { return IsNightTime(); },
         [](const AbilityTry& t) { return CastLightDarkness(Caster(t), 1); }},
        /* A12 */
        {0, 40,
         [](const AbilityTry& t) {
             return ManyOrOneWhenHurt(Count(t, t.radius, 2, 0, 4, 0, 3), t, 3, 40);
         },
         [](const AbilityTry& t) { return CastCallLightning(Caster(t), 1); }},
        /* A13 */
        {0, 20,
         [](const AbilityTry& t) {
             return ManyOrAnyWhenHurt(Count(t, t.radius, 2, 0, 4, 0, 3), t, 3, 40);
         },
         [](const AbilityTry& t) { return UseAbilityASSC(Caster(t), 1); }},
        /* A14 */
        {0, 40,
         [](const AbilityTry& t) {
             // Kind 8 narrows the enemies to buildings and to units whose target class is 0.
             return ManyOrAnyWhenHurt(Count(t, t.radius, 2, 0, 4, 8, 3), t, 3, 40);
         },
         [](const AbilityTry& t) { return CastScare(Caster(t), 1); }},
        /* A15 */
        {0, 30,
         [](const AbilityTry& t) {
             return ManyOrAnyWhenHurt(Count(t, t.radius, 2, 0, 4, 0, 3), t, 3, 40);
         },
         [](const AbilityTry& t) { return CastDoomstones(Caster(t), 1); }},
        /* A16 */
        {0, 35,
         [](const AbilityTry& t) {
             // The radius is a fixed 2 cells, so only enemies right beside the caster count. A
             // weight of 1 is enough when the caster is below 50.
             return ManyOrAnyWhenHurt(Count(t, 2, 2, 0, 4, 0, 2), t, 2, 50);
         },
         [](const AbilityTry& t) { return CastPillarOfFire(Caster(t), 1); }},
        /* A17 */
        {3, 20,
         [](const AbilityTry& t) {
             return ManyOrAnyWhenHurt(Count(t, t.radius, 2, 1, 4, 0, 3), t, 3, 40);
         },
         [](const AbilityTry& t) { return CastHandOfIce(Caster(t), 1); }},
        /* A18 */
        {5, 45, RoomForFour, [](const AbilityTry& t) { return Summon(t, CastRaiseZombie); }},
        /* A19 */
        {5, 40, RoomForFour, [](const AbilityTry& t) { return Summon(t, SummonAGBA); }},
        /* A20 */
        {5, 40, RoomForFour, [](const AbilityTry& t) { return Summon(t, CastSummonImp); }},
        /* A21 */
        {5, 100, RoomForFour, [](const AbilityTry& t) { return Summon(t, CastDaemongate); }},
        /* A22 */
        {5, 100, RoomForFour, [](const AbilityTry& t) { return Summon(t, CastStonecall); }},
        /* A23 */
        {0, 30,
         [](const AbilityTry& t) {
             if (Count(t, 9, 2, 1, 4, 4) >= 1) return true;
             // With no enemy unit of army class 3 near, the spell may still be cast on a 1 in
             // 10000 roll. Rolling first means the second search is run only on that rare hit.
             return RollDice(1, 10000, 0) == 1 && Count(t, 9, 1, 1, 4, 0, 8) >= 8;
         },
         [](const AbilityTry& t) { return CastResistFire(Caster(t), 1); }},
        /* A24 */
        {100, 0,
         [](const AbilityTry& t) {
             // Needs the technology and daylight; with a chance of 100, it goes ahead on average
             // once in a hundred eligible tries.
             return PlayerOwnsCode(t.owner, FourCC("PROD")) != 0 && !IsNightTime();
         },
         [](const AbilityTry& t) {
             const AiScreenRequests& screen = GetAiScreenRequests();
             if (screen.sendBuildingEffect != nullptr)
                 screen.sendBuildingEffect(static_cast<uint16_t>(t.object->id), t.owner, 0);
             return true;
         }},
        /* A25 */
        {0, 40,
         [](const AbilityTry& t) {
             return ManyOrOneWhenHurt(Count(t, 4, 2, 0, 4, 0, 3), t, 3, 40);
         },
         [](const AbilityTry& t) { return CastRingOfFire(Caster(t), 1); }},
        /* A26 */
        {0, 50,
         [](const AbilityTry& t) {
             return ManyOrOneWhenHurt(Count(t, 4, 2, 0, 4, 0, 3), t, 3, 40);
         },
         [](const AbilityTry& t) { return CastNecroRingOfIce(Caster(t), 1); }},
        /* A27 */
        {200, 25, [](const AbilityTry& t) { return Count(t, t.radius, 1, 1, 4, 0, 8) >= 8; },
         [](const AbilityTry& t) { return CastWhiteWard(Caster(t), 1); }},
        /* A28 */
        {2, 0,
         [](const AbilityTry& t) {
             // Takes dead units of every side, neutral ones included, and kind 5 adds the death
             // figures, each counting one. A single corpse within 4 cells is enough.
             return PlayerOwnsCode(t.owner, FourCC("PZOM")) != 0 && Count(t, 4, 0, 1, 1, 5) >= 1;
         },
         [](const AbilityTry& t) { return GatherFromCorpses(Caster(t), 0); }},
        /* A29 */
        {2, 0,
         [](const AbilityTry& t) {
             // Class 65535 refuses every unit and building, so only debris figures count, and the
             // relation and health given here play no part.
             return Count(t, 4, TargetsAllButNeutral, 65535, 65535, 7) >= 1;
         },
         [](const AbilityTry& t) { return GatherFromDebris(Caster(t), 0); }},
    };
    // The unused entry 0 plus A1 to A29 makes 30; a routine added or dropped without adjusting
    // this number stops the build.
    static_assert(std::size(Routines) == 30);
    // There is no range check: n must be 0 to 29, and entry 0 holds null functions, so callers
    // skip 0.
    return Routines[n];
}

// The routines of a figure code: those every owner tries, then those only another player's
// objects try (0 ends a list).
struct CodeRoutines {
    // The second code stays null when an entry has only one.
    const char* codes[2];
    int every[2];
    int othersOnly[2];
};

// Within a list the order is the priority. AKNX tries 16 for every owner, then 18 and 4 for owners
// other than the local side. A list holds two routines at most, and places left out are 0.
constexpr CodeRoutines Dispatch[] = {
    {{"AABX"}, {1}, {}},          {{"AAGX"}, {29}, {}},         {{"AAHA"}, {5}, {}},
    {{"AHGB"}, {5, 17}, {}},      {{"AADE"}, {}, {20}},         {{"AEDX", "AHGW"}, {8, 3}, {}},
    {{"AEGX", "ASSC"}, {13}, {}}, {{"AENX"}, {26}, {27}},       {{"AFGX"}, {14}, {}},
    {{"AHGR"}, {25, 23}, {}},     {{"AKGX", "ASWM"}, {10}, {}}, {{"AKNX"}, {16}, {18, 4}},
    {{"AMMX"}, {25, 16}, {2}},    {{"AONX"}, {12}, {11, 2}},    {{"AWNX"}, {12}, {11}},
    {{"AUBX"}, {28}, {}},         {{"AUGX"}, {}, {19}},         {{"AVGX"}, {}, {21}},
    {{"AWJX", "AWKX"}, {7}, {}},  {{"ADOX"}, {15}, {22}},       {{"BPCA", "BPMT"}, {}, {9, 24}},
    {{"BPHE"}, {}, {6}},
};

// The first entry with the code wins, so a code repeated in a later entry would never be reached.
// Null means the figure has no routine.
const CodeRoutines* RoutinesOf(uint32_t code) {
    for (const CodeRoutines& entry : Dispatch) {
        for (const char* c : entry.codes) {
            if (c != nullptr && FourCC(c) == code) return &entry;
        }
    }
    return nullptr;
}

// The caster pays only when the spell goes ahead.
bool RunRoutine(int n, AbilityTry& t) {
    const Routine& r = RoutineAt(n);
    // The dice come before the searches, so a routine with a chance of 500 walks the map on
    // average only once in 500 tries.
    if (r.chance > 0 && RollDice(1, static_cast<int16_t>(r.chance), 0) != 1) return false;
    // This also guarantees a unit for the spending below: a building can never pass a routine that
    // costs mana.
    if (r.mana > 0 && (t.unit == nullptr || !HasMana(t.unit, r.mana))) return false;
    if (!r.test(t)) return false;
    if (!r.effect(t)) return false;
    // Payment follows the effect, so a spell that was refused costs nothing.
    if (r.mana > 0) {
        SpendMana(t.unit, r.mana);
        BroadcastUnitMana(t.unit);
    }
    return true;
}

// 514 and 515: a list of one unit.
void PostOneUnitList(int16_t code, const Unit* unit) {
    // The buffer starts zeroed. The count goes at offset 0, the unit's id at 2 and the owner at
    // 66; the rest stays zero.
    uint8_t payload[UnitListSize] = {};
    StoreU16(payload, 1);
    StoreU16(payload + 2, static_cast<uint16_t>(unit->id));
    StoreU32(payload + 66, static_cast<uint32_t>(unit->owner));
    SendNetMessage(0, code, payload, sizeof payload, DispatchNetMessage, false, false, true);
}

}  // namespace

// The checks run from special to general: heroes use their spell kits, then pending ward and mix
// requests are served, and only then does the figure code choose routines. The first thing that
// succeeds ends the try, so one call does at most one thing.
bool UseSpecialAbility(WorldObject* object) {
    if (object == nullptr) return false;
    const bool local = object->owner == LocalSide();
    AbilityTry t;
    t.object = object;
    t.unit = ai_world::UnitOf(object);
    t.owner = object->owner;
    t.radius = local ? 6 : 7;
    // Heroes leave before the cell and hit points are filled in, because UseHeroAbilities reads
    // the position itself and never looks at the routine table.
    if (t.unit != nullptr && t.unit->IsHero()) return UseHeroAbilities(t.unit);
    // The sprite supplies both the cell for the searches and the code for the table, so an object
    // without one can do nothing here.
    if (object->sprite == nullptr) return false;
    t.x = object->sprite->cellX;
    t.y = object->sprite->cellY;
    t.hitPoints = object->GetHitPoints();
    if (!local && t.unit != nullptr && t.unit->wardRequest != 0) {
        // Request and wish are cleared together before the message goes out, so the next pass does
        // not post the same order again.
        t.unit->wardRequest = 0;
        t.unit->aiWish = 0;
        PostOneUnitList(NetCodeBrew, t.unit);
        return true;
    }
    Building* building = ai_world::BuildingOf(object);
    if (building != nullptr && building->working != 0) return false;
    const uint32_t code = object->sprite->code;
    // AMIX has no entry in Dispatch, so this step is the only one that acts for it; without it,
    // the lookup below would return false.
    if (!local && t.unit != nullptr && t.unit->aiWish != 0 && code == FourCC("AMIX")) {
        t.unit->aiWish = 0;
        t.unit->carriedCount = 0;
        PostOneUnitList(NetCodeMarkUnits, t.unit);
        return true;
    }
    const CodeRoutines* routines = RoutinesOf(code);
    if (routines == nullptr) return false;
    for (int n : routines->every) {
        if (n != 0 && RunRoutine(n, t)) return true;
    }
    // Objects of the local side stop here: the routines in othersOnly, such as most summons, are
    // left to that player's own command.
    if (local) return false;
    for (int n : routines->othersOnly) {
        if (n != 0 && RunRoutine(n, t)) return true;
    }
    return false;
}

// Walks the side's objects from the head of its list and stops at the first that uses an ability,
// so a pass triggers at most one and objects near the head get the first chance.
void AIUseAbilities(int side) {
    if (side < 0 || side >= SideCount) return;
    AbilityPassState& passes = GetAIState().abilityPasses;
    const uint32_t now = GetGameClock();
    if (now < passes.nextAbilityTime[side]) return;
    const SideRecord* record = GetSideRecord(side);
    const int level = record != nullptr ? record->aiLevel : 0;
    // Levels 1 and 2 act on average once in 20 due calls. Returning here leaves nextAbilityTime
    // unchanged, so the next think step rolls again without waiting.
    if ((level == 1 || level == 2) && RollDice(1, 20, 0) != 1) return;
    if (passes.heroKits.filled == 0) InitHeroAbilityKits();
    const ObjectRegistry* registry = GetObjectRegistry();
    bool used = false;
    // A missing registry gives an empty walk, and the pass still sets its next time below.
    for (WorldObject* o = registry != nullptr ? registry->sideHeads[side] : nullptr;
         o != nullptr && !used; o = o->sideNext) {
        if (o->inactive != 0 || o->GetHitPoints() <= 0) continue;
        const Unit* unit = ai_world::UnitOf(o);
        // Buildings have no ability byte: their code alone says whether they have one.
        if (unit != nullptr && unit->aiWish == 0) continue;
        used = UseSpecialAbility(o);
    }
    // A successful pass is followed up sooner: at clock 10000 the next is due at 10250 after a use
    // and at 11000 after none.
    passes.nextAbilityTime[side] = now + (used ? 250 : 1000);
}

void ResetAbilityPasses() {
    // Zeroed times make the ability and repair passes of every side due at once, and the cleared
    // `filled` mark has the hero kits made anew on next use.
    GetAIState().abilityPasses = AbilityPassState{};
}
