/*
 * Takes a spell from the request to its effect on every machine. BeginSpellCast checks life and
 * mana and rolls for the power; StartSpellCast asks PrepareSpellAction what the spell needs, then
 * sends the cast or leaves it in g_spells.pending until a cell or an option is chosen. The message
 * comes back through HandleCastSpellMessage as an order for the caster. CastSpell charges the mana
 * and runs the effect, after which the machine running the caster reports the mana left.
 * InstallSpellHandlers must have run before such messages can be handled here.
 */
#include "heroes/spells/spell_casting.h"

#include <algorithm>

#include "audio/sound/positional_sound.h"
#include "frame/system/random_numbers.h"
#include "frame/system/saturate.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/hero_battle_screen.h"
#include "heroes/spells/spell_book_actions.h"
#include "interface/campaign_map_links.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "soundevents/events/object_sounds.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_unit_values.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/orders/orders.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

SpellsState g_spells;

// Guards the per-side tables in g_spells, which are indexed by side without a further check.
bool ValidSide(int side) {
    return side >= 0 && side < SpellSideCount;
}

Unit* FindUnit(uint32_t id, int side) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return nullptr;
    WorldObject* o = registry->GetObjectById(id, side);
    // The kind is tested before the cast to Unit, because the registry holds other kinds of
    // objects too, such as buildings.
    if (o == nullptr || o->GetKind() != ObjectKindUnitValue) return nullptr;
    return static_cast<Unit*>(o);
}

// The aura radius that bounds placements and summons: at most 19.
int CappedAura(const Unit* unit) {
    return std::min(GetAuraRadius(unit, 1), 19);
}

}  // namespace

SpellsState& GetSpellsState() {
    return g_spells;
}

void ResetSpellsState() {
    g_spells = SpellsState{};
}

// The byte layout of a cast in a message. ReadPendingSpellCast and the two target-word functions
// use the same offsets, so a field can only be moved in all of them together. Bytes 14 and 15 are
// written as zero and skipped on reading, and the last field ends at byte 28.
void WritePendingSpellCast(const PendingSpellCast& c, uint8_t out[PendingSpellCastSize]) {
    StoreU16(out, static_cast<uint16_t>(c.spell));
    StoreU16(out + 2, c.side);
    StoreU32(out + 4, c.casterId);
    StoreU16(out + 8, static_cast<uint16_t>(c.power));
    StoreU16(out + 10, c.actionKind);
    StoreU16(out + 12, c.actionSide);
    StoreU16(out + 14, 0);
    StoreU32(out + 16, c.value);
    StoreU16(out + 20, c.x);
    StoreU16(out + 22, c.y);
    StoreU32(out + 24, c.flag);
}

PendingSpellCast ReadPendingSpellCast(const uint8_t in[PendingSpellCastSize]) {
    PendingSpellCast c;
    c.spell = static_cast<int16_t>(LoadU16(in));
    c.side = LoadU16(in + 2);
    c.casterId = LoadU32(in + 4);
    c.power = static_cast<int16_t>(LoadU16(in + 8));
    c.actionKind = LoadU16(in + 10);
    c.actionSide = LoadU16(in + 12);
    c.value = LoadU32(in + 16);
    c.x = LoadU16(in + 20);
    c.y = LoadU16(in + 22);
    c.flag = LoadU32(in + 24);
    return c;
}

void SpellTargetWords(const PendingSpellCast& c, uint32_t out[4]) {
    uint8_t bytes[PendingSpellCastSize];
    WritePendingSpellCast(c, bytes);
    // The words start at byte 10 and cut across fields: word 0 is the action's kind and side, word
    // 1 the two zero bytes and the first half of value, word 2 the rest of value and x, word 3 is
    // y and the first two bytes of flag.
    for (int i = 0; i < 4; ++i) out[i] = LoadU32(bytes + 10 + 4 * i);
}

// Undoes SpellTargetWords. The words carry neither spell nor power, so both come in as arguments;
// the side and the caster id are not restored and stay 0.
PendingSpellCast SpellCastFromTargetWords(int spell, int power, const uint32_t words[4]) {
    uint8_t bytes[PendingSpellCastSize] = {};
    for (int i = 0; i < 4; ++i) StoreU32(bytes + 10 + 4 * i, words[i]);
    PendingSpellCast c = ReadPendingSpellCast(bytes);
    c.spell = static_cast<int16_t>(spell);
    c.power = static_cast<int16_t>(power);
    return c;
}

PendingSpellCast& GetPendingSpellCast() {
    return g_spells.pending;
}

// Sends the cast given, which need not be the pending one: StartSpellCast uses this for casts that
// wait for no choice. True when the send call returned no negative number.
bool SendSpellCast(const PendingSpellCast& cast) {
    uint8_t payload[PendingSpellCastSize];
    WritePendingSpellCast(cast, payload);
    return SendNetMessage(0, NetCodeCastSpell, payload, sizeof payload, DispatchNetMessage, false,
                          false, true) >= 0;
}

bool SendPendingSpellCast() {
    return SendSpellCast(g_spells.pending);
}

void RaiseSideSpellLevel(int side, int spell, int amount) {
    if (!ValidSide(side) || spell < 0 || spell >= SpellCount) return;
    uint16_t& level = g_spells.levelBonus[side][spell];
    // Saturating keeps a large sum from wrapping round in the 16-bit counter.
    level = SaturateToUint16(level + amount);
}

int GetSideSpellCount(int side, int spell) {
    if (!ValidSide(side) || spell < 0 || spell >= SpellCount) return 0;
    return g_spells.levelBonus[side][spell];
}

// --- Chance and power -----------------------------------------------------------------------

int SpellCastChance(const Unit* caster, int spell) {
    if (caster == nullptr) return 0;
    const SpellCost* row = GetSpellCost(spell);
    // The index is a plain sum that CastChanceForIndex turns into a chance: a modifier of 2, a
    // school skill of 5 and a side bonus of 1 give index 8. A spell without a cost row counts the
    // skill alone.
    int index = row != nullptr ? row->chanceModifier : 0;
    index += GetHeroSkillValue(caster, SpellSchool(spell));
    if (ValidSide(caster->owner) && row != nullptr)
        index += g_spells.levelBonus[caster->owner][spell];
    return CastChanceForIndex(index);
}

int SpellPowerForRoll(const Unit* caster, int spell, int chance, int roll) {
    // A roll equal to the chance still succeeds: with a chance of 60, 60 passes and 61 gives -1,
    // which CastSpell takes as a failed cast.
    if (caster == nullptr || roll > chance) return -1;
    const int side = caster->owner;
    if (!ValidSide(side)) return 0;
    const PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    const int profession = block != nullptr ? block->profession : 0;
    // A school that the profession cannot learn still lets the cast succeed, but at power 0.
    // Without a hero block the profession counts as 0.
    if (!CanLearnSpellSchool(SpellSchool(spell), profession)) return 0;
    return GetSpellPowerLevel(side);
}

// --- Preparing what a spell needs ------------------------------------------------------------

namespace {

// The unit type a spell summons, 0 for a spell that summons none. StartSpellCast checks the unit
// limit with it, and PrepareSpellAction notes it for the local side. Spells 22 and 42 also have a
// code here, although their unit is picked from four options.
uint32_t SummonCodeOf(int spell) {
    switch (spell) {
        case 13:
        case 20:
            return tess::bytes::FourCC("AUIX");
        case 14:
            return tess::bytes::FourCC("AUBX");
        case 17:
            return tess::bytes::FourCC("AUJX");
        case 22:
            return tess::bytes::FourCC("AUGX");
        case 31:
            return tess::bytes::FourCC("AAEF");
        case 33:
        case 53:
            return tess::bytes::FourCC("AASP");
        case 37:
            return tess::bytes::FourCC("AEDX");
        case 40:
            return tess::bytes::FourCC("AWJX");
        case 42:
        case 60:
            return tess::bytes::FourCC("AAEA");
        case 46:
            return tess::bytes::FourCC("AAIX");
        case 51:
            return tess::bytes::FourCC("AAGX");
        case 57:
            return tess::bytes::FourCC("AAIM");
        case 58:
            return tess::bytes::FourCC("AAEY");
        case 62:
            return tess::bytes::FourCC("AADE");
        case 67:
            return tess::bytes::FourCC("AHIX");
        case 68:
            return tess::bytes::FourCC("AADR");
        case 70:
            return tess::bytes::FourCC("AUXX");
        case 82:
            return tess::bytes::FourCC("AAEE");
        default:
            return 0;
    }
}

// A building of the code on the map within the radius of a cell.
const MapSprite* FindBuildingNear(uint32_t code, int x, int y, int radius) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return nullptr;
    for (int side = 0; side < SideCount; ++side) {
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            const MapSprite* s = o->sprite;
            if (o->GetKind() != ObjectKindBuildingValue || s == nullptr || s->code != code) {
                continue;
            }
            const int dx = s->cellX - x, dy = s->cellY - y;
            // Compares squares, so no root is needed: with a radius of 5, an offset of 3 and 4
            // gives 25 and still counts. The first match in side order is returned, which need not
            // be the nearest, and the building may belong to any side.
            if (dx * dx + dy * dy <= radius * radius) return s;
        }
    }
    return nullptr;
}

// The place of a summoned unit: beside a special building within the aura when one stands
// there (flag 1), else about the caster.
void PlaceSummon(SpellAction& action, const Unit* caster, uint32_t specialCode) {
    // Without a caster on the map the action keeps cell 0, 0 and flag 0.
    if (caster == nullptr || caster->sprite == nullptr) return;
    int x = caster->sprite->cellX, y = caster->sprite->cellY;
    const MapSprite* special =
        specialCode != 0 ? FindBuildingNear(specialCode, x, y, CappedAura(caster)) : nullptr;
    if (special != nullptr) {
        // StartSpellCast adds this flag to the power of the cast.
        action.flag = 1;
        x = special->cellX;
        y = special->cellY;
    } else {
        // One roll of 1 to 5 less 3 shifts each coordinate by -2 to 2 cells.
        x += RollDice(1, 5, -3);
        y += RollDice(1, 5, -3);
    }
    int fx = x, fy = y;
    // When the search finds no free cell, the wanted cell is kept as it is.
    if (FindFreeCellNear(x, y, fx, fy, 1, 0)) {
        x = fx;
        y = fy;
    }
    // The coordinates travel as unsigned 16-bit numbers, so a negative one near the map's edge is
    // raised to 0; -1 would otherwise turn into 65535.
    action.x = static_cast<uint16_t>(std::max(x, 0));
    action.y = static_cast<uint16_t>(std::max(y, 0));
}

}  // namespace

// Works out what a spell must have settled before it can be cast: the id for a new object, a cell,
// a building to place or an item level. False means that the spell needs none of this and can be
// sent at once. A call may draw a new object id from the registry, so it is not a mere query.
bool PrepareSpellAction(int spell, SpellAction& action, uint32_t casterId, int side, int power) {
    action = SpellAction{};
    if (side == LocalSide() && SummonCodeOf(spell) != 0)
        g_spells.summonUnitCode = SummonCodeOf(spell);
    if (spell < 13 || spell > 89) return false;
    ObjectRegistry* registry = GetObjectRegistry();
    const auto nextId = [&] {
        const int32_t id = registry != nullptr ? registry->NextObjectId(side) : -1;
        // Without a registry the id is -1, which becomes the largest 32-bit number.
        return static_cast<uint32_t>(id);
    };
    const Unit* caster = FindUnit(casterId, side);
    // For summons value is the new unit's id, and PlaceSummon sets the cell and the flag.
    auto summon = [&](uint16_t kind, uint32_t specialCode) {
        action.kind = kind;
        action.side = static_cast<uint16_t>(side);
        action.value = nextId();
        PlaceSummon(action, caster, specialCode);
        return true;
    };
    // For placements value is the building's code and flag the new object's id, the other way
    // round from summons, where value holds the id.
    auto place = [&](const char* code) {
        action.kind = SpellActionPlace;
        action.value = tess::bytes::FourCC(code);
        action.flag = nextId();
        return true;
    };
    auto item = [&](int plus) {
        action.kind = SpellActionItem;
        action.side = static_cast<uint16_t>(side);
        // The item level is the power plus the spell's own amount: spell 47 at power 2 asks for
        // level 5.
        action.value = static_cast<uint32_t>(power + plus);
        return true;
    };
    switch (spell) {
        case 13:
        case 14:
        case 17:
            return summon(SpellActionSummon, tess::bytes::FourCC("BMBP"));
        case 53:
        case 57:
        case 60:
        case 62:
            return summon(SpellActionSummon, tess::bytes::FourCC("BMCP"));
        case 20:
            // Takes an id like the other summons but looks for no cell, so x and y stay 0.
            action.kind = SpellActionSummon;
            action.side = static_cast<uint16_t>(side);
            action.value = nextId();
            return true;
        case 31:
        case 33:
        case 37:
        case 40:
        case 46:
        case 51:
        case 58:
        case 67:
        case 68:
        case 70:
        case 82:
            return summon(SpellActionSummon, 0);
        case 22:
            return summon(SpellActionChampion, 0);
        case 42:
            return summon(SpellActionElement, 0);
        case 41:
            action.kind = SpellActionWeather;
            return true;
        case 16:
            return place("BMBP");
        case 38:
            return place("BWBR");
        case 54:
            return place("BMCP");
        case 89:
            return place("BWIC");
        case 49:
        case 79:
            return place(power == 0 ? "BWGC" : power == 1 ? "BWGS" : "BWGI");
        case 43:
            return item(1);
        case 47:
            return item(3);
        case 50:
        case 81:
            return item(5);
        case 52:
            return item(7);
        default:
            return false;
    }
}

// Sends the cast or opens the choice it waits for. True does not mean that anything was sent: it
// is also returned while a choice is open and when the unit limit refuses a summon.
bool StartSpellCast(Unit* caster, int spell, int power, uint8_t* requesterTargeting) {
    if (caster == nullptr) return false;
    const int side = caster->owner;
    PendingSpellCast cast;
    cast.spell = static_cast<int16_t>(spell);
    cast.side = static_cast<uint16_t>(side);
    cast.casterId = caster->id;
    cast.power = static_cast<int16_t>(power);
    SpellAction action;
    if (!PrepareSpellAction(spell, action, caster->id, side, power)) {
        return SendSpellCast(cast);
    }
    PendingSpellCast& pending = g_spells.pending;
    // The whole pending cast is replaced, so a choice still open from an earlier cast would
    // complete this one instead.
    pending = cast;
    pending.actionKind = action.kind;
    pending.actionSide = action.side;
    pending.value = action.value;
    pending.flag = action.flag;
    switch (action.kind) {
        case SpellActionPlace: {
            const Unit* hero = GetSideHeroUnit(side);
            // The reach comes from the side's living hero, or is 5 without one, but it is measured
            // around the caster's cell.
            const int radius = hero != nullptr && hero->GetHitPoints() > 0 ? CappedAura(hero) : 5;
            const int cx = caster->sprite != nullptr ? caster->sprite->cellX : 0;
            const int cy = caster->sprite != nullptr ? caster->sprite->cellY : 0;
            const HeroBattleScreen& screen = GetHeroBattleScreen();
            if (screen.setCursorMode != nullptr)
                screen.setCursorMode(9, action.value, radius, cx, cy);
            if (requesterTargeting != nullptr) *requesterTargeting = 1;
            if (screen.setPanelValue != nullptr) screen.setPanelValue(0, 6);
            return true;
        }
        case SpellActionSummon: {
            // A refused summon sends nothing and so costs no mana, as CastSpell does the charging.
            if (!CheckUnitLimit(side, SummonCodeOf(spell))) return true;
            // Built from the plain cast and not from pending, so the action's kind, side and flag
            // are left out of the message.
            PendingSpellCast send = cast;
            send.power = static_cast<int16_t>(power + static_cast<int>(action.flag));
            send.value = action.value;
            send.x = action.x;
            send.y = action.y;
            return SendSpellCast(send);
        }
        case SpellActionWeather:
            OfferSpellOptions(SpellOptionWeather);
            return true;
        case SpellActionElement:
        case SpellActionChampion:
            pending.power = static_cast<int16_t>(power + static_cast<int>(action.flag));
            pending.actionKind = NoSpellAction;
            pending.actionSide = 0;
            pending.x = action.x;
            pending.y = action.y;
            // Cleared because OnSummonChosen writes the option index here; value keeps the id
            // drawn for the unit.
            pending.flag = 0;
            OfferSpellOptions(action.kind == SpellActionElement ? SpellOptionElementals
                                                                : SpellOptionChampions);
            return true;
        case SpellActionItem:
            // The cast goes out as one without a target once an item is chosen.
            pending.actionKind = NoSpellAction;
            // For items value is the level that the bonuses of each offered item should add up to.
            OfferSpellItems(static_cast<int>(action.value));
            return true;
        default:
            return true;
    }
}

bool BeginSpellCast(Unit* caster, int spell, uint8_t* requesterTargeting) {
    if (caster == nullptr || caster->GetHitPoints() <= 0) return false;
    const int side = caster->owner;
    if (!ValidSide(side)) return false;
    if (GetSideMana(side) < SpellManaCost(spell)) {
        // Only the local player's hero speaks up about missing mana; for other casters the request
        // just ends.
        if (side == LocalSide() && caster->IsHero()) PlayLordVoice(1);
        return false;
    }
    // The side's bonus counts for every cast asked for here; only the book's use clears it.
    const int chance = SpellCastChance(caster, spell) + g_spells.chanceBonus[side];
    // The roll runs from 1 to 100, so a chance of 100 or more cannot fail and one of 0 or less
    // cannot succeed. A failed roll does not end the request: it goes on as power -1.
    const int roll = RollDice(1, 100, 0);
    return StartSpellCast(caster, spell, SpellPowerForRoll(caster, spell, chance, roll),
                          requesterTargeting);
}

// --- The cast on every machine ---------------------------------------------------------------

int GetSideMana(int side) {
    int current = 0, maximum = 0;
    if (!GetHeroBlockMana(side, current, maximum)) return 0;
    return current;
}

void SetSideMana(int side, int value) {
    const int current = GetSideMana(side);
    // AddSideHeroMana takes a change and not a total, so going from 40 to 25 adds -15.
    if (value != current) AddSideHeroMana(side, value - current);
}

// Charges the side's mana before it looks at the power, so a failed cast costs as much as a
// successful one. Returns the routine's result, or 0 for a failure or a spell number out of range.
int CastSpell(Unit* caster, int spell, int power, const uint32_t parameters[4]) {
    if (caster == nullptr || spell < 0 || spell > LastCastNumber) return 0;
    const int side = caster->owner;
    if (ValidSide(side)) {
        const int cost = SpellManaCost(spell);
        // The check in BeginSpellCast was made before the message went out, and mana may have
        // dropped since. The floor keeps it from going negative: a cost of 10 with 7 left gives 0.
        if (cost > 0) SetSideMana(side, std::max(GetSideMana(side) - cost, 0));
        if (const HeroBattleScreen& screen = GetHeroBattleScreen(); screen.unitChanged != nullptr)
            screen.unitChanged(caster, 0);
    }
    // The other machines learn the new mana after the spell's effect: the host charges the
    // cast itself when it takes the effect, and the mana it is then told is the same.
    const bool tellMana = ValidSide(side) && IsUnitRunLocally(caster);
    if (power < 0) {
        // The failure shows the same on every machine and runs nothing: a puff at the figure's
        // anchor, drawn with the row below it.
        MapSprite* s = caster->sprite;
        if (s != nullptr) {
            ParticleSprite* fizzle =
                SpawnVisualEffect(s->pixelX - s->GetAnchorX(-1), s->pixelY - s->GetAnchorY(-1), 12,
                                  32, 4, 1, 2, 0, 1, 4, 4, 1, -1);
            if (fizzle != nullptr) {
                static_cast<MapSprite*>(fizzle)->MoveSpriteToTile(s->cellX, s->cellY + 1);
            }
        }
        if (tellMana) BroadcastUnitMana(caster);
        return 0;
    }
    // Stands in for missing parameters, so that the routine is given four words in either case.
    const uint32_t none[4] = {};
    const int result =
        RunSpellRoutine(caster, spell, power, parameters != nullptr ? parameters : none);
    if (tellMana) BroadcastUnitMana(caster);
    return result;
}

// Tells whether the side has room for one more unit of this type. Code 0 asks for a single place,
// a type of size 3 needs three, and an unknown code is refused. A refusal is announced to the
// local player only, so the call is more than a test.
bool CheckUnitLimit(int side, uint32_t code) {
    bool allowed = false;
    ObjectRegistry* registry = GetObjectRegistry();
    const ArmyTypeRecord* type = code != 0 ? FindArmyType(code) : nullptr;
    if (registry != nullptr && (code == 0 || type != nullptr)) {
        // A creature takes as many places as its type's size, as the side's count will hold it.
        const int cost = type != nullptr ? std::max<int>(type->I16(ArmyField::UnitSize), 0) : 1;
        allowed = registry->CanAddPopulation(side, cost);
    }
    if (!allowed && side == LocalSide()) PlayAnnouncement(2);
    return allowed;
}

void BroadcastUnitMana(const Unit* unit) {
    if (unit == nullptr) return;
    int mana = unit->mana;
    // A hero draws on its side's mana in the hero block, other units on their own. HandleUnitMana
    // makes the same split when it stores the value.
    if (unit->IsHero()) mana = GetSideMana(unit->owner);
    uint8_t payload[UnitManaPayloadSize];
    // Eight bytes: the id in two, the side in four, the mana in two. HandleUnitMana reads them at
    // the same offsets.
    StoreU16(payload, static_cast<uint16_t>(unit->id));
    StoreU32(payload + 2, static_cast<uint32_t>(unit->owner));
    StoreU16(payload + 6, static_cast<uint16_t>(mana));
    SendNetMessage(0, NetCodeUnitMana, payload, sizeof payload, DispatchNetMessage, false, false,
                   false);
}

void HandleCastSpellMessage(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < PendingSpellCastSize) return;
    const PendingSpellCast cast = ReadPendingSpellCast(payload);
    Unit* caster = FindUnit(cast.casterId, cast.side);
    // The caster may be gone by the time the message arrives; the cast is then dropped and no mana
    // is charged.
    if (caster == nullptr) return;
    uint32_t words[4];
    SpellTargetWords(cast, words);
    // The effect does not run here: the unit gets an order, with the target packed into four
    // words. A power of -1 passes through the unsigned parameter as 65535.
    OrderCastSpell(caster, cast.spell, static_cast<uint16_t>(cast.power), words);
}

void HandleUnitMana(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < UnitManaPayloadSize) return;
    const int side = static_cast<int>(LoadU32(payload + 2));
    // A side run on this machine already has its own count, so reports about it are ignored.
    if (!ValidSide(side) || IsPlayerRunLocally(side)) return;
    Unit* unit = FindUnit(LoadU16(payload), side);
    if (unit == nullptr) return;
    // Read back as signed, to match the 16 bits written by BroadcastUnitMana.
    const int mana = static_cast<int16_t>(LoadU16(payload + 6));
    // The caster's machine reports what a cast left; mana comes back on every machine by itself,
    // so a report above what this machine holds is no spend and is not taken: a caster pays for
    // its casts here as on its own machine.
    if (mana > (unit->IsHero() ? GetSideMana(side) : unit->mana)) return;
    // With 30 held here, a report of 20 sets 20, while one of 35 has already been turned away
    // above.
    if (unit->IsHero()) {
        SetSideMana(side, mana);
    } else {
        SetMana(unit, mana);
    }
}

void InstallSpellHandlers() {
    SetNetCodeHandler(NetCodeCastSpell, HandleCastSpellMessage);
    SetNetCodeHandler(NetCodeUnitMana, HandleUnitMana);
}
