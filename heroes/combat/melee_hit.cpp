/*
 * Turns a blow between two world objects into a damage figure and an outcome class. RollMeleeHit
 * copies both fighters and the state of their sides into plain records, and RollMeleeHitOn then
 * works from those records and the dice alone. The difference between attack and defence picks a
 * table row and a roll of 1 to 100 picks the outcome in it. Killing blows, resistance and fire
 * come after that and can change the result.
 */
#include "heroes/combat/melee_hit.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "frame/system/random_numbers.h"
#include "frame/system/saturate.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "map/fog/fog_of_war.h"
#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "soundevents/events/object_sounds.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "world/buildings/building.h"
#include "world/combat/combat_records.h"
#include "world/combat/damage_resistance.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_unit_values.h"
#include "world/heroes/hero_values.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

using tess::bytes::FourCC;

namespace {

// Each row holds rising upper limits for outcomes 0 to 3, and a roll above the last limit is
// outcome 4. Row 20, for equal fighters, reads 2, 5, 25, 50: a roll of 4 gives outcome 1, 30 gives
// 3 and 51 gives 4. Even in the best row a roll of 100 is outcome 4.
constexpr uint8_t Table[MeleeHitRows][4] = {
    {1, 2, 15, 30},   {1, 2, 16, 31},  {1, 2, 16, 32},  {1, 2, 17, 33},  {1, 2, 17, 34},
    {1, 2, 18, 35},   {1, 2, 18, 36},  {1, 2, 19, 37},  {1, 2, 19, 38},  {1, 2, 20, 39},
    {1, 3, 20, 40},   {1, 3, 21, 41},  {1, 3, 21, 42},  {1, 3, 22, 43},  {1, 3, 22, 44},
    {2, 4, 23, 45},   {2, 4, 23, 46},  {2, 4, 24, 47},  {2, 4, 24, 48},  {2, 4, 25, 49},
    {2, 5, 25, 50},   {2, 5, 27, 55},  {3, 6, 30, 60},  {3, 6, 32, 65},  {3, 7, 35, 70},
    {3, 7, 37, 75},   {3, 7, 39, 78},  {4, 8, 40, 81},  {4, 8, 42, 84},  {4, 9, 43, 87},
    {4, 10, 45, 90},  {4, 11, 46, 92}, {4, 12, 48, 94}, {4, 13, 49, 95}, {4, 14, 50, 96},
    {5, 15, 55, 97},  {6, 16, 60, 98}, {7, 17, 65, 99}, {8, 18, 70, 99}, {9, 19, 75, 99},
    {10, 20, 80, 99},
};

bool Is(uint32_t code, std::initializer_list<const char*> codes) {
    for (const char* c : codes) {
        if (code == FourCC(c)) return true;
    }
    return false;
}

bool Bit(uint32_t flags, int bit) {
    return (flags >> bit) & 1u;
}

// A product of the damage, held at the largest 16-bit value instead of wrapping negative.
int16_t Times(int16_t w, int factor) {
    return SaturateToInt16(int32_t{w} * factor);
}

int Outcome(int index, int roll) {
    const uint8_t* t = Table[std::clamp(index, 0, MeleeHitRows - 1)];
    for (int k = 0; k < 4; ++k) {
        if (roll <= t[k]) return k;
    }
    return 4;
}

}  // namespace

// The pointer leads into the static table, so it stays valid and must not be freed; exactly four
// values may be read from it.
const uint8_t* MeleeHitThresholds(int index) {
    return Table[std::clamp(index, 0, MeleeHitRows - 1)];
}

HitResult RollMeleeHitOn(const MeleeFighter& a, const MeleeFighter& d, const MeleeContext& ctx,
                         bool* acknowledge) {
    if (acknowledge) *acknowledge = false;
    int attack = a.combatValue;
    // A unit whose weapon has a range fights hand to hand at a quarter of its combat value, so 20
    // becomes 5. The defender is treated alike below; buildings keep their full value.
    if (a.isUnit && a.weapon.values[2] > 0) attack >>= 2;
    const bool unitAttacker = a.isUnit;
    // A building gets code 0, which matches none of the lists below, so the unit bonuses cannot
    // apply to it.
    const uint32_t code = unitAttacker ? a.code : 0;
    const bool a1 = Is(code, {"AHDX", "AHEX"}), a2 = Is(code, {"AULX", "AUAX"});
    const bool a3 = Is(code, {"AAAR"}), a4 = Is(code, {"AADE"}), a5 = Is(code, {"ASBA"});
    const bool a6 = Is(code, {"ADGX"}), a7 = Is(code, {"AOMX"}), a8 = Is(code, {"ASCA"});
    const bool a9 = Is(code, {"ABGX"}), a10 = Is(code, {"AMGX"}), a11 = Is(code, {"AOIX"});
    const bool a12 = Is(code, {"AECX"}), a13 = Is(code, {"AHIX", "AHJX"}), a14 = Is(code, {"ADIX"});
    const bool a15 = unitAttacker && a.hero && ctx.attackerSpeciality84;
    const bool a16 =
        unitAttacker && ((a.hero && ctx.attackerRows[1]) || Is(code, {"AAEF", "AVDX"}));
    const bool a17 = unitAttacker && ((code >> 8) & 0xFF) == 'T' && (code >> 24) == 'X';
    const uint8_t* row = ctx.attackerRows;

    int16_t w = a.weapon.values[0];
    int defence = d.combatValue;
    if (d.isUnit) {
        if (d.weapon.values[2] > 0) defence >>= 2;
        const uint32_t f = d.flags;
        if (a1) {
            // The triple is tried first and the two never combine. A defender with bit 2 still
            // takes the double when row 6 is zero but row 5 is set.
            if (Bit(f, 2) && row[6]) {
                w = Times(w, 3);
            } else if (row[5]) {
                w = Times(w, 2);
            }
        }
        if (a2) {
            if (Bit(f, 0) && row[9]) {
                w = Times(w, 3);
            } else if (row[8]) {
                w = Times(w, 2);
            }
        }
        if (a3 && Bit(f, 27)) w = Times(w, 2);
        if (a4 && Bit(f, 25)) w = Times(w, 2);
        // These tests are separate, so factors can multiply: a hero of this code whose side also
        // has the speciality below gets 3 times 3, turning 10 damage into 90.
        if (a9 && (Bit(f, 30) || Bit(f, 31))) w = Times(w, 3);
        if (a11 && ctx.defenderRow12 && Bit(f, 18)) w = Times(w, 2);
        if (a14 && (Bit(f, 3) || Bit(f, 4) || Bit(f, 5))) w = Times(w, 3);
        if (a13 && Bit(f, 17)) w = Times(w, 3);
        if (a15 && (Bit(f, 30) || Bit(f, 31))) w = Times(w, 3);
        // Level 0 leaves the damage as it is; level 2 triples it.
        if (a12 && Bit(f, 12)) w = Times(w, ctx.pdkxLevel + 1);
    } else {
        if (a5) w = Times(w, 4);
        if (a6) w = Times(w, 2);
    }

    // Equal values land on the middle row, 20. An attack of 5 against a defence of 12 gives row
    // 13, and differences beyond 20 either way count as 20.
    const int index = std::clamp(attack - defence + 20, 0, 40);
    int r = RollDice(1, 100, 0);
    // The die is drawn before it is overridden, so these pairs use up as many random numbers as
    // others. A fixed 10 gives outcome 2 up to row 29, outcome 1 in rows 30 to 39 and outcome 0 in
    // row 40.
    if ((a7 && d.code == FourCC("ACSH")) || (a8 && d.code == FourCC("ACCO"))) r = 10;
    int outcome = Outcome(index, r);
    if (outcome == 0 && d.isUnit && acknowledge) {
        *acknowledge = a.visible || ctx.viewCentreUncovered;
    }
    // A unit more than 5 cells away on either axis gets the weakest outcome whatever was rolled.
    // Buildings are exempt from this distance test.
    if (d.isUnit && (std::abs(d.cellX - a.cellX) > 5 || std::abs(d.cellY - a.cellY) > 5)) {
        outcome = 4;
    }

    HitResult out;
    out.attackerId = a.id;
    out.attackerSide = a.side;
    out.defenderId = d.id;
    out.defenderSide = d.side;
    out.spare = 0;
    bool killed = false;
    if (a.isUnit && d.isUnit) {
        // The killing blow reuses the roll that chose the outcome. A chance of 0 cannot succeed,
        // as the roll starts at 1. Against a hero the chance shifts by 5 minus the resistance stat
        // but stays at least 1: 10 against a stat of 12 leaves 3.
        int k = a.killingBlowChance;
        if (k > 0 && d.hero) k = std::max(1, k + 5 - d.resistanceStat);
        if (r <= k) {
            out.damage = 1000;
            outcome = 4;
            killed = true;
        }
    }
    if (!killed) {
        // These attackers deal their multiplied damage whole to units, with neither the outcome
        // nor armour scaling it. Against buildings they go through resistance like the rest.
        if (a.isUnit && d.isUnit && (a10 || a17)) {
            out.damage = w;
        } else {
            out.damage = ApplyDamageResistance(w, outcome, a.weapon.values[1], d.armour);
        }
    }
    // Damage is already settled here, so a successful fire roll changes only the reported outcome.
    // The die is rolled before the tutorial flag is looked at; swapping the two would change how
    // many random numbers a tutorial draws.
    if (d.isUnit) {
        // A fire weapon, and then a fire striker of any weapon (a fire elemental, a hero with a
        // fire speciality), each get a roll against the defender's fire level.
        if (a.weapon.values[1] == 6 && RollDice(1, 2, 2) > d.armour.values[3] && !ctx.tutorial)
            outcome = 1;
        if (a16 && RollDice(1, 2, 2) > d.armour.values[3] && !ctx.tutorial) outcome = 1;
    }
    out.outcome = static_cast<uint8_t>(outcome);
    return out;
}

namespace {

// Kind 0 is read as a unit and any other kind is cast to a building, so callers must pass nothing
// else. Without a sprite the cell stays 0,0 and the fighter counts as not visible. A building
// keeps the defaults for the fields that only units fill.
MeleeFighter Gather(WorldObject* o) {
    MeleeFighter f;
    f.id = o->id;
    f.side = o->owner;
    if (MapSprite* s = o->GetSprite()) {
        f.cellX = s->cellX;
        f.cellY = s->cellY;
        f.visible = s->visible != 0;
    }
    o->FillValueRecord(&f.armour);
    if (o->GetKind() == 0) {
        Unit* u = static_cast<Unit*>(o);
        f.isUnit = true;
        f.code = u->Code();
        f.hero = u->record.U8(unit_record::HeroFlag) != 0;
        f.flags = u->flags;
        f.combatValue = GetCombatValue(u, 1);
        u->FillStatusRecord(&f.weapon, 1);
        f.killingBlowChance = GetSpecialDefence(u);
        f.resistanceStat = GetUnitStat(u, 1);
    } else {
        Building* b = static_cast<Building*>(o);
        f.isUnit = false;
        f.code = b->Code();
        f.combatValue = b->GetBuildingStat(1);
        b->FillStatusRecord(&f.weapon, 1);
    }
    return f;
}

}  // namespace

MeleeContext GatherMeleeContext(const MeleeFighter& a, const MeleeFighter& d) {
    MeleeContext ctx;
    // The side indexes per-player data, so one outside the range is not looked up; its rows,
    // speciality and level stay zero and give no bonus.
    if (a.side >= 0 && a.side < SideCount) {
        for (int row = 0; row < 16; ++row) ctx.attackerRows[row] = GetPlayerFlagTable(row, a.side);
        ctx.attackerSpeciality84 = PlayerHasSpeciality(a.side, 84);
        ctx.pdkxLevel = PlayerOwnsCode(a.side, FourCC("PDKX"));
    }
    if (d.side >= 0 && d.side < SideCount) ctx.defenderRow12 = GetPlayerFlagTable(12, d.side);
    ctx.tutorial = GetGameMode() == 3;
    const TerrainView* view = GetTerrainView();
    ctx.viewCentreUncovered = IsCellUncovered(GetViewCenterX(view), GetViewCenterY(view));
    return ctx;
}

// The result is cleared first, so a null fighter leaves a default record instead of an earlier
// blow's values. The sound is played here because the roll itself holds no sprite.
void RollMeleeHit(WorldObject* attacker, WorldObject* defender, HitResult& out) {
    out = HitResult{};
    if (attacker == nullptr || defender == nullptr) return;
    const MeleeFighter a = Gather(attacker);
    const MeleeFighter d = Gather(defender);
    const MeleeContext ctx = GatherMeleeContext(a, d);
    bool acknowledge = false;
    out = RollMeleeHitOn(a, d, ctx, &acknowledge);
    if (acknowledge) PlayUnitAcknowledge(attacker->GetSprite(), 0, 11);
}
