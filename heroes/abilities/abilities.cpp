/*
 * Turns a unit's ability into a spell effect record and posts it; the effect itself is not applied
 * here. Each ability first refuses a null unit or one that is not run locally, then works out its
 * numbers and fills the record's general words A to E, whose meaning depends on the record's kind.
 * The two gathering routines roll amounts into a four-slot array and share one posting step, which
 * also shows the result to the local player. The button handler adds a time limit in front of
 * them.
 */
#include "heroes/abilities/abilities.h"

#include <algorithm>
#include <string>

#include "frame/system/random_numbers.h"
#include "frame/system/saturate.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/spells/spell_casting.h"
#include "heroes/spells/spell_routines.h"
#include "interface/campaign_map_links.h"
#include "map/messages/map_overlays.h"
#include "messages/authority/authority.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_unit_values.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_registry.h"
#include "world/records/level_tables.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "worldmessages/gathering.h"

using tess::bytes::FourCC;

namespace {

// Fills what the records share. The radius is clamped because its field is one byte; callers that
// need another spell number or life filter overwrite it afterwards.
SpellEffectRecord AbilityRecord(const Unit* unit, int radius, uint8_t sides, uint8_t objects) {
    SpellEffectRecord r;
    r.casterId = static_cast<uint16_t>(unit->id);
    r.side = static_cast<uint8_t>(unit->owner);
    r.spell = AbilitySpellNumber;
    r.radius = static_cast<uint8_t>(std::clamp(radius, 0, 255));
    r.sideFilter = sides;
    r.objectFilter = objects;
    r.lifeFilter = LifeAlive;
    return r;
}

// Resources in the order gold, metal, crystal, stone (0..3).
void ShowGathered(int side, const int amounts[4]) {
    if (side != LocalSide()) return;
    std::string message;
    // Shows stone before crystal, which follows the string numbers: 119 gold, 120 metal, 121
    // stone, 122 crystal.
    static const int Order[4] = {0, 1, 3, 2};
    for (int i : Order) {
        if (amounts[i] == 0) continue;
        message += FormatText(GetString(119 + (i == 3   ? 2
                                               : i == 2 ? 3
                                                        : i),
                                        nullptr, 0),
                              {amounts[i]});
        message += "   ";
    }
    if (message.empty()) return;
    SetScreenMessageText(message.c_str(), -1);
    ShowScreenMessage(0, 0, 0, 0);
}

// Posts even when all amounts are 0; only the screen message is skipped then. The message shows
// the full sums, while the record holds at most 32767 of each.
bool PostGathering(Unit* unit, int kind, const int amounts[4]) {
    ShowGathered(unit->owner, amounts);
    SpellEffectRecord r = AbilityRecord(unit, 0, SidesAll, ObjectsAll);
    r.lifeFilter = LifeAny;
    r.sound = 6;
    r.casterEffect = FourCC("EZ44");
    r.kind = static_cast<uint16_t>(kind);
    r.A() = 7;
    // The record's amounts are signed 16-bit words: a larger sum saturates.
    auto amount = [&](int k) { return static_cast<uint16_t>(SaturateToInt16(amounts[k])); };
    r.B() = amount(0);
    r.C() = amount(1);
    // The record has stone before crystal, the reverse of the array, so slots 3 and 2 are crossed
    // here.
    r.D() = amount(3);
    r.E() = amount(2);
    PostSpellEffect(r);
    return true;
}

}  // namespace

bool UseAbilityEZ15(Unit* unit, int power) {
    if (unit == nullptr || !IsUnitRunLocally(unit)) return false;
    int radius = 10;
    if (unit->IsHero()) {
        // The cap comes before the doubling: a hero's 19 grows to 38 at power 1 and 76 from power
        // 2 on, which still fits the radius byte.
        radius = std::min(GetAuraRadius(unit, 1), 19);
        if (power >= 1) radius *= 2;
        if (power >= 2) radius *= 2;
    }
    SpellEffectRecord r = AbilityRecord(unit, radius, SidesEnemies, ObjectsUnits);
    r.sound = 4;
    r.casterEffect = r.targetEffect = FourCC("EZ15");
    r.kind = 1;
    PostSpellEffect(r);
    return true;
}

bool UseAbilityASSC(Unit* unit, int) {
    if (unit == nullptr || !IsUnitRunLocally(unit)) return false;
    int radius = 10, damage = 50;
    StatusRecord attack;
    unit->FillStatusRecord(&attack, 0);
    if (attack.values[2] >= 10) radius = attack.values[2];
    damage = 50 + 2 * unit->Rank();
    const bool assc = unit->Code() == FourCC("ASSC");
    // Multiplies first, since 3 / 4 alone is 0 in integers. At rank 3 the damage is 56, and 42 for
    // this code.
    if (assc) damage = damage * 3 / 4;
    SpellEffectRecord r = AbilityRecord(unit, radius, SidesEnemies, ObjectsAll);
    r.sound = 5;
    r.kind = 16;
    r.A() = static_cast<uint16_t>(damage);
    // C carries the radius before the byte clamp: 300 stays 300 here but is 255 in the radius
    // field.
    r.C() = static_cast<uint16_t>(radius);
    r.typeCode = FourCC(assc ? "EMA4" : "EMA1");
    PostSpellEffect(r);
    return true;
}

bool SummonAGBA(Unit* unit, int power, int x, int y, int32_t) {
    if (unit == nullptr || !IsUnitRunLocally(unit)) return false;
    const int side = unit->owner;
    if (!CheckUnitLimit(side, FourCC("AGBA"))) return false;
    const SidePopulation population = GetSidePopulation(side);
    // With exactly one place left under the limit the count is 2, otherwise 4.
    const int count = population.unitCount + 1 == population.limit ? 2 : 4;
    int t = power <= 0 ? 0 : power == 1 ? 10 : power == 2 ? 20 : 40;
    if (PlayerOwnsCode(side, FourCC("PGAX")) != 0) t += 20;
    const Unit* hero = GetSideHeroUnit(side);
    const int h =
        hero != nullptr && hero->GetHitPoints() > 0 ? GetLevelValueA(GetHeroBonus(hero, 1)) : 0;
    SpellEffectRecord r = AbilityRecord(unit, 0, SidesAll, ObjectsAll);
    r.lifeFilter = LifeAny;
    r.spell = 13;
    r.sound = 5;
    r.kind = 6;
    r.A() = static_cast<uint16_t>(count);
    // Power 2 with "PGAX" owned and a hero value of 5 gives 20 + 20 - 5 = 35. The hero value can
    // exceed t, so the word may hold a negative number and has to be read as signed.
    r.B() = static_cast<uint16_t>(SaturateToInt16(t - h));
    r.C() = 1;
    r.typeCode = FourCC("AGBA");
    r.targetEffect = FourCC("EZ08");
    r.targetCount = 4;
    // The four targets are alike: no unit id, the same side and the same cell.
    for (int i = 0; i < 4; ++i) {
        r.targetSides[i] = static_cast<uint8_t>(side);
        r.targetIds[i] = -1;
        r.cellX[i] = static_cast<int16_t>(x);
        r.cellY[i] = static_cast<int16_t>(y);
    }
    PostSpellEffect(r);
    return true;
}

bool SummonAABA(Unit* unit, int power, int x, int y, int32_t planValue) {
    return SummonAGBA(unit, power, x, y, planValue);
}

bool GatherFromCorpses(Unit* unit, int) {
    if (unit == nullptr || !IsUnitRunLocally(unit)) return false;
    const GatherFinds f = LookForGatherings(unit, false);
    int amounts[4] = {};
    for (int i = 0; i < f.piles; ++i) amounts[0] += RollDice(1, 20, 0);
    // Indexed by a die roll from 1 to 6, so entry 0 is filler: 1 and 2 give gold, 3 and 4 metal, 5
    // stone, 6 crystal.
    static const int ByRoll[7] = {0, 0, 0, 1, 1, 3, 2};
    // The right side of += is evaluated first (C++17), so the amount is rolled before the kind;
    // swapping them changes what a given random sequence yields.
    for (int i = 0; i < f.bodies; ++i) amounts[ByRoll[RollDice(1, 6, 0)]] += RollDice(1, 20, 0);
    return PostGathering(unit, 28, amounts);
}

bool GatherFromDebris(Unit* unit, int power) {
    if (unit == nullptr || !IsUnitRunLocally(unit)) return false;
    const GatherFinds f = LookForGatherings(unit, true);
    // The number of dice per roll: negative powers count as 0, so at least one die is thrown.
    const int16_t n = static_cast<int16_t>(std::max(power, 0) + 1);
    int amounts[4] = {};
    for (int i = 0; i < f.piles; ++i) {
        switch (RollDice(1, 8, 0)) {
            case 1:
            case 2:
                amounts[1] += RollDice(n, 100, 100);
                amounts[3] += RollDice(n, 100, 100);
                break;
            case 3:
            case 4:
                amounts[1] += RollDice(n, 200, 100);
                break;
            case 5:
            case 6:
                amounts[3] += RollDice(n, 200, 100);
                break;
            case 7:
                amounts[0] += RollDice(n, 100, 100);
                amounts[1] += RollDice(n, 100, 100);
                break;
            default:
                // Only this roll, 8, yields crystal.
                for (int& a : amounts) a += RollDice(n, 100, 100);
                break;
        }
    }
    return PostGathering(unit, 33, amounts);
}

bool PressGatherButton(Unit* unit, int button) {
    static uint32_t stamps[2] = {};
    static bool used[2] = {};
    if (button < 0 || button > 1) return false;
    const uint32_t now = tess::clock::TimeGetTime();
    // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFF00 to
    // 0x100 is 512 ms. `used` lets the first press through whatever the clock reads.
    if (used[button] && now - stamps[button] < 1000) return false;
    used[button] = true;
    // Stamped before gathering, so a press that then fails also starts the wait, while a press
    // refused above does not prolong it. The stamps are shared by all units.
    stamps[button] = now;
    if (button == 0) return GatherFromCorpses(unit, 0);
    return GatherFromDebris(unit, 0);
}
