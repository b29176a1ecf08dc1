// The effect record that spells, abilities, map sites, events and some deaths send: a sender
// that needs targets chosen or dice rolled sends it to the host, which completes it and sends it
// to every machine; every machine then applies it to the targets it knows.

#include <algorithm>
#include <cstdio>

#include "audio/sound/positional_sound.h"
#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "messages/authority/authority.h"
#include "messages/screen_messages.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/spell_effect_record.h"
#include "soundevents/events/object_sounds.h"
#include "terrain/grid/terrain_view.h"
#include "world/buildings/building.h"
#include "world/buildings/unit_exit.h"
#include "world/combat/damage_resistance.h"
#include "world/combat/statuses.h"
#include "world/combat/unit_combat.h"
#include "world/effects/emission.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_unit_values.h"
#include "world/mapservices/map_weather.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/placement/free_cell.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/missile_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/playback_tables.h"
#include "world/units/experience.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"
#include "world/upgrades/upgrade_effects.h"
#include "worldmessages/effect_requests.h"
#include "worldmessages/handler_services.h"
#include "worldmessages/world_handlers.h"

using tess::bytes::FourCC;
using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

// The same code serves both directions: byte 3 of the record tells a request to the host (1) from
// a completed record to apply.
constexpr int16_t CodeSpawnEffect = 503;
// The highest field read is the 32-bit word at 317, which ends at byte 320, so the record has no
// spare room at its end.
constexpr size_t RecordSize = 321;
// Fixed by the record's layout, not free to change: 24 owners fill bytes 13 to 36, 24 ids 37 to
// 84, 24 cell columns 201 to 248 and 24 cell rows 249 to 296, each list ending where the next
// field begins.
constexpr int Targets = 24;
// Friendly never counts this side as a friend, and the animals of kind 25 are made for it.
constexpr int EffectNeutralSideIndex = 6;
constexpr int16_t EffectCodePlaceBuilding = 505;

// The record's bytes with named fields.
struct Record {
    // Fields are read and written at byte offsets, so the layout stays that of the message
    // whatever the compiler would do with a struct.
    uint8_t b[RecordSize] = {};

    // 0xFFFF stands for no source: Apply then shows an effect at a cell and touches no target.
    uint16_t Source() const { return LoadU16(b); }
    int SourceOwner() const { return b[2]; }
    // Capped because the count byte can hold up to 255 while the lists and Apply's arrays hold 24.
    int TargetCount() const { return std::min<int>(b[5], Targets); }
    int Radius() const { return b[8]; }
    int TargetOwner(int i) const { return b[13 + i]; }
    uint16_t TargetId(int i) const { return LoadU16(b + 37 + 2 * i); }
    uint32_t U32(size_t at) const { return LoadU32(b + at); }
    int16_t I16(size_t at) const { return static_cast<int16_t>(LoadU16(b + at)); }
    int Kind() const { return I16(149); }
    // One 16-bit value per target, from byte 153; 24 of them end at 201, where the cell columns
    // start. What a value means depends on the kind: for healing, the hit points to reach.
    int16_t Value(int i) const { return I16(153 + 2 * static_cast<size_t>(i)); }
    void SetValue(int i, int v) { StoreU16(b + 153 + 2 * i, static_cast<uint16_t>(v)); }
    // A to E are the first five values under other names and share their bytes. The roll that kind
    // 16 stores with SetValue(3, ...) is what D() gives back later.
    int16_t A() const { return Value(0); }
    int16_t B() const { return Value(1); }
    int16_t C() const { return Value(2); }
    int16_t D() const { return Value(3); }
    int16_t E() const { return Value(4); }
    int CellX(int i) const { return I16(201 + 2 * static_cast<size_t>(i)); }
    int CellY(int i) const { return I16(249 + 2 * static_cast<size_t>(i)); }
    // Needs an object with a sprite, which Accepts has checked. The cell goes along with the id so
    // that a machine that no longer finds the object can still show the impact there.
    void SetTarget(int i, const WorldObject* o) {
        b[13 + i] = static_cast<uint8_t>(o->owner);
        StoreU16(b + 37 + 2 * i, static_cast<uint16_t>(o->id));
        StoreU16(b + 201 + 2 * i, static_cast<uint16_t>(o->sprite->cellX));
        StoreU16(b + 249 + 2 * i, static_cast<uint16_t>(o->sprite->cellY));
    }
};

// Null for a null object as well as for another kind, so the result of Find can be passed straight
// in.
Unit* EffectAsUnit(WorldObject* object) {
    return object != nullptr && object->kind == ObjectKindUnitValue ? static_cast<Unit*>(object)
                                                                    : nullptr;
}

// Id and owner must both match: an object that now belongs to another side counts as not found.
// Callers treat null as a target that is gone.
WorldObject* Find(uint16_t id, int owner) {
    if (!IsObjectIdLive(id)) return nullptr;
    ObjectRegistry* registry = GetObjectRegistry();
    WorldObject* object = registry != nullptr ? registry->GetObjectById(id, owner) : nullptr;
    return object != nullptr && object->owner == owner ? object : nullptr;
}

// The smallest of the sprite manager's rows, the row limit and the map's height. A height of 0
// means it is unknown and is left out; without a sprite manager the result is 0 and a search
// visits no row.
int MapRows() {
    const SpriteManager* sprites = GetSpriteManager();
    const int rows = sprites != nullptr ? std::min<int>(sprites->GetRowCount(), MaxSpriteRows) : 0;
    const TerrainView* view = GetTerrainView();
    const int height = view != nullptr ? GetMapHeight(view) : 0;
    return height > 0 ? std::min(rows, height) : rows;
}

// The edge belongs to the circle. With radius 2, an offset of (2, 0) gives 4 <= 4 and is inside,
// while (2, 1) gives 5 and is outside; radius 0 leaves the centre cell alone.
bool InCircle(int x, int y, int cx, int cy, int radius) {
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// Visits the sprites of the rows a circle around row y spans (the caller tests the circle).
template <typename Visit>
void ForEachSpriteInRows(int y, int radius, Visit visit) {
    const SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr) return;
    // The range is clipped to the map, so the rows asked for below exist; when it is empty, first
    // is greater than last and the loop does not run.
    const RowRange rows = EffectSearchRows(y, radius, MapRows());
    for (int row = rows.first; row <= rows.last; ++row) {
        MapSprite* next = nullptr;
        for (MapSprite* s = sprites->GetRowSprites(row); s != nullptr; s = next) {
            next = s->rowNext;  // a visit may destroy the sprite
            visit(s);
        }
    }
}

// Destroys the effect sprites of the codes whose cell lies within the circle.
void DestroyEffectsAround(int x, int y, int radius, const char* const* codes, int count) {
    // The row walk allows the destruction of the visited sprite, as it has read the next one
    // beforehand.
    ForEachSpriteInRows(y, radius, [&](MapSprite* s) {
        if (s->spriteClass != SpriteClassEffect) return;
        if (std::none_of(codes, codes + count, [&](const char* c) { return s->code == FourCC(c); }))
            return;
        // The cell is worked out from the sprite's pixel position here, whereas the search for
        // targets compares the stored cells.
        if (InCircle(PixelToCellX(s->pixelX), PixelToCellY(s->pixelY), x, y, radius)) {
            DestroySpriteOwner(s);
        }
    });
}

bool Friendly(int side, int sourceOwner) {
    // Tested before the sides are compared, so neutral objects are not friendly even to a neutral
    // source.
    if (side == EffectNeutralSideIndex) return false;
    return side == sourceOwner || AreSidesAllied(sourceOwner, side);
}

// Whether an object found around the source may be a target of the record.
bool Accepts(const Record& r, WorldObject* o, const WorldObject* source) {
    const MapSprite* s = o->sprite;
    const bool unit = o->kind == ObjectKindUnitValue;
    const bool building = o->kind == ObjectKindBuildingValue;
    // An object without a sprite has no cell to measure from, and SetTarget would have nothing to
    // read.
    if (s == nullptr || (!unit && !building)) return false;
    // Byte 10 chooses the kind of object: 1 takes units, 2 takes buildings, another value takes
    // both.
    if ((r.b[10] == 2 && unit) || (r.b[10] == 1 && building)) return false;
    const bool friendly = Friendly(o->owner, r.SourceOwner());
    // Byte 9 chooses the side: 1 takes the source's own and allied objects, 2 takes the others,
    // another value takes both.
    if ((r.b[9] == 1 && !friendly) || (r.b[9] == 2 && friendly)) return false;
    if (o->inside != 0) return false;
    if (unit) {
        const uint32_t flags = static_cast<Unit*>(o)->flags;
        // One matching bit is enough for either mask: required 6 accepts a unit with flag 2 alone,
        // and forbidden 6 rejects the same unit. A mask of 0 switches its test off, and buildings
        // are not asked.
        const uint32_t required = r.U32(309), forbidden = r.U32(305);
        if (required != 0 && (flags & required) == 0) return false;
        if (forbidden != 0 && (flags & forbidden) != 0) return false;
    }
    // The source lies at the centre of its own circle and would otherwise be found; byte 11 must
    // be nonzero to let it in.
    if (r.b[11] == 0 && o == source) return false;
    const int hp = o->GetHitPoints();
    // Byte 12 chooses by hit points: 1 the dead, 2 the living below their maximum, 3 those at
    // full, 4 the living; other values take anything.
    switch (r.b[12]) {
        case 1:
            if (hp > 0) return false;
            break;
        case 2:
            if (hp <= 0 || hp >= o->GetMaxHitPoints(1)) return false;
            break;
        case 3:
            if (hp < o->GetMaxHitPoints(1)) return false;
            break;
        case 4:
            if (hp <= 0) return false;
            break;
        default:
            break;
    }
    // Kind 29 clears a unit's effects, so a unit without effects would use up one of the 24 places
    // for nothing.
    if (r.Kind() == 29 && unit && static_cast<Unit*>(o)->effects.Empty()) return false;
    // For stat changes, buildings without a building value are left out, and so are critters when
    // A is 3, the damage stat.
    if (r.Kind() == 31) {
        if (building && !static_cast<Building*>(o)->HasBuildingValue()) return false;
        if (r.A() == 3 && unit && IsCritterType(o)) return false;
    }
    // Measured between stored cells, from where the source stands now and not from where it stood
    // when the request was sent.
    return InCircle(s->cellX, s->cellY, source->sprite->cellX, source->sprite->cellY, r.Radius());
}

// Fills the targets around the source; false when the source is gone.
bool SearchTargets(Record& r) {
    // The source's cell is the centre of the circle, so without it there is nothing to search and
    // the record is dropped.
    WorldObject* source = Find(r.Source(), r.SourceOwner());
    if (source == nullptr || source->sprite == nullptr) return false;
    int n = 0;
    ForEachSpriteInRows(source->sprite->cellY, r.Radius(), [&](MapSprite* s) {
        // The list fills in row order from the top of the circle, not by distance: with more than
        // 24 candidates, those in the lower rows are left out.
        if (n >= Targets) return;
        WorldObject* o = s->owner;
        // A sprite can point to an owner without being its figure; taking just the figure keeps an
        // object from being listed twice.
        if (o == nullptr || o->sprite != s || !Accepts(r, o, source)) return;
        r.SetTarget(n++, o);
    });
    // Replaces whatever count the sender wrote. Finding no target is still a success, and the
    // record goes on with a count of 0.
    r.b[5] = static_cast<uint8_t>(n);
    return true;
}

// Builds a morph request of 19 bytes from the unit as it stands. The unit needs a sprite, and its
// cell is cut to one byte for each axis.
void RequestTransform(const Unit* unit, uint32_t code) {
    uint8_t p[19] = {};
    StoreU16(p, static_cast<uint16_t>(unit->id));
    StoreU16(p + 2, 0xFFFF);
    p[4] = static_cast<uint8_t>(unit->owner & 0xF);
    StoreU32(p + 5, code);
    p[9] = static_cast<uint8_t>(unit->sprite->cellX);
    p[10] = static_cast<uint8_t>(unit->sprite->cellY);
    RequestMorphUnit(p, sizeof p);
}

// These codes are shown at a cell and not on the figure. EffectSpawn and Apply both ask here, so a
// code added to the list changes new units and struck targets alike.
bool IsEffectAtCellCode(uint32_t code) {
    for (const char* c : {"EZ18", "EZ14", "EZ08", "EZ35", "EZ34", "EZ40"}) {
        if (code == FourCC(c)) return true;
    }
    return false;
}

// Summon passes a different last argument to the cell search for these codes.
bool IsWaterSummon(uint32_t code) {
    for (const char* c : {"ASWC", "ASFC", "ASFM", "ASWP", "ASFP", "ASWM"}) {
        if (code == FourCC(c)) return true;
    }
    return false;
}

// Whether the side has no room left for a unit of the code: a creature takes as many places as
// its type's size, as the side's count will hold it once it stands.
bool AtUnitLimit(int side, uint32_t code) {
    const ObjectRegistry* registry = GetObjectRegistry();
    const ArmyTypeRecord* type = FindArmyType(code);
    // A code without a type record counts as one place, and a negative size counts as none.
    const int places = type != nullptr ? std::max<int>(type->I16(ArmyField::UnitSize), 0) : 1;
    // Without a registry the side counts as full, so nothing is made.
    return registry == nullptr || !registry->CanAddPopulation(side, places);
}

// Gives -1 without a registry or for a side outside the table; callers test for a negative id and
// drop the record.
int32_t NewId(int side) {
    ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr && side >= 0 && side < SideCount ? registry->AllocObjectId(side)
                                                                : -1;
}

// A spawn record of the effect: the impact effect on the new unit (at its cell for the codes
// that stand on the ground), no garrison cell, no script.
SpawnRecord EffectSpawn(const Record& r, int32_t id, int side, uint32_t code, int x, int y) {
    // Fills what the spawning kinds have in common; the caller adds experience, lifetime or name
    // before posting it.
    SpawnRecord spawn;
    spawn.id = id;
    spawn.owner = side;
    spawn.code = code;
    spawn.x = static_cast<int16_t>(x);
    spawn.y = static_cast<int16_t>(y);
    spawn.effect = r.U32(145);
    spawn.effectAtCell = IsEffectAtCellCode(spawn.effect) ? 1 : 0;
    return spawn;
}

// Kinds 6, 21 and 24: A units of the object code around the target cells. False drops the
// record (no id left). The host picks for each a cell that no unit or building covers yet and
// sends it: a summons onto a taken cell would stand on another unit and stay off the grid.
bool Summon(Record& r) {
    const int side = r.SourceOwner();
    const uint32_t code = r.U32(297);
    // Just the low byte of A counts, capped at the 24 cells the record holds: A of 30 gives 24
    // steps, and A of 0x0103 gives 3.
    const int steps = std::min(r.A() & 0xFF, Targets);
    for (int i = 0; i < steps; ++i) {
        // Asked again for each unit, so a summoning stops partway once the side is full. The units
        // already posted stay, and the record is still sent.
        if (AtUnitLimit(side, code)) break;
        const int32_t id = NewId(side);
        // Drops the effect record alone: units posted in earlier steps are not taken back.
        if (id < 0) return false;
        int x = 0, y = 0;
        // Step i starts from cell i of the record, so the sender needs as many cells as units. C
        // goes with the search and is raised to at least 1.
        if (!FindUnitExitCell(r.CellX(i), r.CellY(i), x, y, std::max<int>(r.C(), 1),
                              IsWaterSummon(code) ? 2 : 0)) {
            // One blocked step does not end the summoning; the next one has a cell of its own to
            // start from.
            continue;
        }
        SpawnRecord spawn = EffectSpawn(r, id, side, code, x, y);
        spawn.experience = r.B();
        // The field at 137, read as the duration in Apply, serves here as the lifetime of the
        // summoned unit.
        spawn.lifetime = r.U32(137);
        if (r.Kind() == 24) spawn.name = "Illusion_Data_Only";
        PostSpawnRecord(spawn);
    }
    return true;
}

// Kind 5: the dead targets rise for the caster's side.
bool RaiseDead(Record& r) {
    // The loop does not test hit points: it relies on the record's filter to have listed the dead.
    // The old bodies are cleared later, in Apply, when the completed record reaches each machine.
    const int side = r.SourceOwner();
    for (int i = 0; i < r.TargetCount(); ++i) {
        Unit* body = EffectAsUnit(Find(r.TargetId(i), r.TargetOwner(i)));
        // Illusions and units with a limited lifetime do not rise again.
        if (body == nullptr || body->sprite == nullptr || body->IsIllusion() ||
            body->lifetimeEnd != 0) {
            r.SetValue(i, 0);
            continue;
        }
        // Asked for the body's own code, so a large creature can stop the loop where a small one
        // would still have fitted.
        if (AtUnitLimit(side, body->sprite->code)) break;
        const int32_t id = NewId(side);
        if (id < 0) return false;
        int x = 0, y = 0;
        // The search begins where the body lies, taken from its pixel position, with the source's
        // cell playing no part.
        if (!FindUnitExitCell(PixelToCellX(body->sprite->pixelX),
                              PixelToCellY(body->sprite->pixelY), x, y, 1, 0)) {
            continue;
        }
        SpawnRecord spawn = EffectSpawn(r, id, side, body->sprite->code, x, y);
        // Undoes the choice EffectSpawn made, so even the ground codes show their effect on the
        // risen unit.
        spawn.effectAtCell = 0;
        // The risen unit keeps the experience of the dead one.
        spawn.experience = GetExperienceValue(body);
        // Heroes and units with custom values carry their own name over; others leave the name as
        // the spawn record has it.
        if (body->IsHero() || body->record.U8(unit_record::CustomValues) != 0) {
            spawn.name = body->GetObjectName();
        }
        PostSpawnRecord(spawn);
    }
    return true;
}

// Kind 25: units that fail their roll become animals of the neutral side.
bool TurnIntoAnimals(Record& r) {
    for (int i = 0; i < r.TargetCount(); ++i) {
        Unit* u = EffectAsUnit(Find(r.TargetId(i), r.TargetOwner(i)));
        // Buildings, missing objects and the dead are passed over without a roll.
        if (u == nullptr || u->sprite == nullptr || u->GetHitPoints() <= 0) continue;
        // A percentage: with resistance 12 against an A of 10 it is (12 - 10 + 10) * 5 = 60, so a
        // roll of 1 to 60 keeps the shape and 61 to 100 loses it. Each point of resistance is
        // worth 5 percent.
        const int threshold = (u->ResistanceStat() - r.A() + 10) * 5;
        // The roll comes first in the test, so it is made for heroes and critters too, though they
        // keep their shape whatever it shows.
        if (RollDice(1, 100, 0) <= threshold || u->IsHero() || IsCritterType(u)) {
            r.SetValue(i, 0);
            continue;
        }
        // Cell and flags are copied out now because the unit must not be read once it has been
        // removed.
        const int cx = u->sprite->cellX, cy = u->sprite->cellY;
        const bool flying = (u->flags & (1u << 21)) != 0;
        // Either of the two top flag bits makes the unit big.
        const bool big = (u->flags & (3u << 30)) != 0;
        RunRemoveUnit(static_cast<uint16_t>(u->id), u->owner,
                      RemoveEverywhere | RemoveHostDecides | RemoveDropOrders);
        const int32_t id = NewId(EffectNeutralSideIndex);
        if (id < 0) return false;
        int x = 0, y = 0;
        if (FindUnitExitCell(cx, cy, x, y, 1, 0)) {
            // A flyer gives the same animal each time; the others alternate with their place in
            // the list, so a big unit at i = 2 becomes ACCA and one at i = 3 ACCO.
            const char* animal = flying ? "ACGO"
                                 : big  ? (i % 2 == 0 ? "ACCA" : "ACCO")
                                        : (i % 2 == 0 ? "ACSH" : "ACPE");
            SpawnRecord spawn = EffectSpawn(r, id, EffectNeutralSideIndex, FourCC(animal), x, y);
            spawn.notCounted = 1;
            PostSpawnRecord(spawn);
        }
        r.SetValue(i, 0);
        // The target no longer exists when the record is applied, so the cell it stood on is
        // written down for Apply to show the impact there.
        StoreU16(r.b + 201 + 2 * i, static_cast<uint16_t>(cx));
        StoreU16(r.b + 249 + 2 * i, static_cast<uint16_t>(cy));
    }
    return true;
}

// Kind 7: a building of the object code at the first target cell, for the effect's lifetime.
bool PlaceEffectBuilding(const Record& r) {
    // Side limits and free cells are not checked here. The building travels in a message of its
    // own, and the effect record still follows with its visuals.
    const int32_t id = NewId(r.SourceOwner());
    if (id < 0) return false;
    // Bytes 16 to 27 stay zero; the impact effect goes to 28 and the lifetime to 32.
    uint8_t p[36] = {};
    StoreU32(p, static_cast<uint32_t>(id));
    StoreU32(p + 4, static_cast<uint32_t>(r.SourceOwner()));
    StoreU32(p + 8, r.U32(297));
    StoreU16(p + 12, static_cast<uint16_t>(r.CellX(0)));
    StoreU16(p + 14, static_cast<uint16_t>(r.CellY(0)));
    StoreU32(p + 28, r.U32(145));
    StoreU32(p + 32, r.U32(137));
    SendNetMessage(0, EffectCodePlaceBuilding, p, sizeof p, DispatchNetMessage, false, false, true);
    return true;
}

// Kind 18: each living unit's target cell becomes the free cell nearest to it.
void FindTeleportCells(Record& r) {
    for (int i = 0; i < r.TargetCount(); ++i) {
        Unit* u = EffectAsUnit(Find(r.TargetId(i), r.TargetOwner(i)));
        // Apply moves living units only, so the cells of other targets need no search.
        if (u == nullptr || u->sprite == nullptr || u->GetHitPoints() <= 0) continue;
        // The search takes the unit's movement kind and footprint into account and is also given
        // the cell it stands on now.
        const FreeCellResult cell =
            FindFreeCell(r.CellX(i), r.CellY(i), GetUnitMovementKind(u) == 1 ? 1 : 0, nullptr, 0,
                         true, GetUnitFootprintSize(u), u->sprite->cellX, u->sprite->cellY);
        // Without a free cell the record keeps the cell it came with.
        if (!cell.Found()) continue;
        StoreU16(r.b + 201 + 2 * i, static_cast<uint16_t>(cell.x));
        StoreU16(r.b + 249 + 2 * i, static_cast<uint16_t>(cell.y));
    }
}

// A of kind 26 is the index into this table, so the order is part of the message's meaning: moving
// an entry changes what a given A turns units into. The bound of 20 is repeated where the index is
// checked.
const char* const TransformCodes[20] = {"AOSX", "AKIX", "AHIX", "AEIX", "AOIX", "ABIX", "AUJX",
                                        "AHMX", "AMIX", "AULX", "ADJX", "AUMX", "AHGW", "AKNX",
                                        "ABGX", "AMMX", "ADGX", "AHGR", "AEGX", "AWGX"};

// The host's part: targets, dice and the changes only it decides. False drops the record.
bool CompleteSpawnEffect(Record& r) {
    // With a radius, the host's own search replaces any targets the sender named; with radius 0
    // the sender's list is used as it stands.
    if (r.Radius() != 0 && !SearchTargets(r)) return false;
    // May be null, for a record without a source or one whose source is gone; the hit point
    // changes below are then made without a causer.
    WorldObject* caster = r.Source() != 0xFFFF ? Find(r.Source(), r.SourceOwner()) : nullptr;
    const int count = r.TargetCount();
    // Looked up anew at each use, so a target removed by an earlier step gives null and not a
    // stale pointer.
    auto target = [&](int i) { return Find(r.TargetId(i), r.TargetOwner(i)); };
    switch (r.Kind()) {
        case 2:
        case 20:
            for (int i = 0; i < count; ++i) {
                WorldObject* o = target(i);
                // The value sent is the hit points to reach, not the amount gained: a lone target
                // at 40 of 60 healed by 30 gets 60. Machines then set the same number whatever
                // they had before.
                r.SetValue(i, o != nullptr
                                  ? std::min<int>(o->GetHitPoints() + r.A(), o->GetMaxHitPoints(1))
                                  : 0);
            }
            // On the battle's clock, as the hits' and life steal's stamps that it is weighed
            // against: a machine's uptime would make every later hit look older than the heal.
            StoreU32(r.b + 301, GetGameClock());
            break;
        case 19:
            // The host takes the hit points here; Apply does not take them again for kinds 19, 23
            // and 34, but marks the targets as affected.
            for (int i = 0; i < count; ++i) {
                WorldObject* o = target(i);
                if (o == nullptr) continue;
                // Stays 0 for an object that is neither unit nor building, whose hit points are
                // then set to what they were.
                int damage = 0;
                if (o->kind == ObjectKindUnitValue || o->kind == ObjectKindBuildingValue) {
                    ValueRecord levels{};
                    o->FillValueRecord(&levels);
                    damage = ApplyDamageResistance(r.A(), r.B(), r.C(), levels);
                }
                // Hit points end at 0, never below: a building left below 0 is neither
                // standing nor ruined.
                o->ChangeHitPoints(std::max(o->GetHitPoints() - damage, 0), caster, 1);
            }
            break;
        case 34:
            for (int i = 0; i < count; ++i) {
                if (WorldObject* o = target(i)) {
                    // A is the percentage that remains, rounded down: 75 hit points with A of 50
                    // become 37.
                    o->ChangeHitPoints(o->GetHitPoints() * r.A() / 100, caster, 1);
                }
            }
            break;
        case 23:
            for (int i = 0; i < count; ++i) {
                Unit* u = EffectAsUnit(target(i));
                // Units of a side that owns PBIN are spared.
                if (u == nullptr || PlayerOwnsCode(u->owner, FourCC("PBIN")) > 0) continue;
                // A is the highest level that dies: with A of 3, level 3 falls and level 4 stands.
                if (GetLevel(u) <= r.A()) u->ChangeHitPoints(0, caster, 1);
            }
            break;
        case 16:
            // The roll goes out in D so that LaunchEffectMissile gives the shooter the same number
            // on each machine.
            r.SetValue(3, RollDice(1, 100, 0));
            break;
        case 18:
            FindTeleportCells(r);
            break;
        case 7:
            if (!PlaceEffectBuilding(r)) return false;
            break;
        case 6:
        case 21:
        case 24:
            if (!Summon(r)) return false;
            break;
        case 5:
            if (!RaiseDead(r)) return false;
            break;
        case 25:
            if (!TurnIntoAnimals(r)) return false;
            break;
        case 26: {
            // A indexes TransformCodes, so a value outside it must drop the record before the
            // loop.
            if (r.A() < 0 || r.A() >= 20) return false;
            r.SetValue(1, 15);
            // At most 15 units change; the shortened count also limits the visuals that Apply
            // shows.
            r.b[5] = static_cast<uint8_t>(std::min(count, 15));
            for (int i = 0; i < r.TargetCount(); ++i) {
                Unit* u = EffectAsUnit(target(i));
                if (u == nullptr || u->sprite == nullptr || u->GetHitPoints() <= 0) continue;
                // A unit drawn with a portrait of its own keeps its looks; a named unit without
                // one changes like any other.
                if (u->IsIllusion() || u->IsHero() || IsCritterType(u) || u->ownPortrait != 0) {
                    continue;
                }
                // The change itself runs through the morph request; Apply has no case for this
                // kind and adds the visuals alone.
                RequestTransform(u, FourCC(TransformCodes[r.A()]));
            }
            break;
        }
        case 27:
            // The targets go first, so that the one unit made from B and the object code can take
            // their place at the first target's cell.
            for (int i = 0; i < count; ++i) {
                RunRemoveUnit(r.TargetId(i), r.TargetOwner(i),
                              RemoveHostDecides | RemoveDropOrders);
            }
            if (r.B() != 0) {
                const int32_t id = NewId(r.SourceOwner());
                if (id < 0) return false;
                int x = 0, y = 0;
                // Finding no cell costs the new unit alone: the targets are already removed, and
                // the record is still sent.
                if (FindUnitExitCell(r.CellX(0), r.CellY(0), x, y, 1, 0)) {
                    PostSpawnRecord(EffectSpawn(r, id, r.SourceOwner(), r.U32(297), x, y));
                }
            }
            break;
        // Other kinds need nothing decided beyond their targets and are carried out in Apply.
        default:
            break;
    }
    return true;
}

// Kind 4: day or night, and the weather, by A.
void ChangeDaylight(int a) {
    if (!GetMapWeather().exists() || a < 0 || a > 5) return;
    constexpr int FadeValue = 3;
    // A joins both choices: 0, 1 and 4 are night, 2, 3 and 5 are day; 0 and 2 clear the weather, 1
    // and 3 bring light rain, 4 and 5 rain with a storm. So 3 is a day with light rain.
    const bool day = a == 2 || a == 3 || a == 5;
    // Fades from the opposite state alone, so asking for day by day does not start a fade.
    if (day && GetMapWeather().isNight()) GetMapWeather().fadeToDay(FadeValue);
    if (!day && GetMapWeather().isDay()) GetMapWeather().fadeToNight(FadeValue);
    switch (a) {
        case 0:
        case 2:
            GetMapWeather().end();
            break;
        case 1:
        case 3:
            // Weather that is already running is not replaced: light rain asked for during a storm
            // leaves the storm going.
            if (!GetMapWeather().active()) GetMapWeather().startLightRain();
            break;
        default:
            if (!GetMapWeather().active()) {
                GetMapWeather().startRain();
                GetMapWeather().startLightStorm();
            }
            break;
    }
}

// Kind 31: one value of a unit or building changed by `by`, kept within its bounds.
bool ChangeStat(WorldObject* o, int which, int by) {
    // The sum is made in int and then clamped, so it cannot wrap. With bounds 1 and 99, 95 + 10
    // gives 99 and 3 - 5 gives 1.
    auto bump = [by](int16_t value, int low, int high) {
        return static_cast<int16_t>(std::clamp(value + by, low, high));
    };
    if (Unit* u = EffectAsUnit(o)) {
        UnitRecord& rec = u->record;
        switch (which) {
            case 0:
                rec.SetI16(unit_record::CombatValue,
                           bump(rec.I16(unit_record::CombatValue), 1, 99));
                return true;
            case 1:
                rec.SetI16(unit_record::Speed, bump(rec.I16(unit_record::Speed), 1, 99));
                return true;
            case 2:
                // Maximum and current hit points move by the same amount, each clamped by itself:
                // 5 of 60 changed by -10 becomes 1 of 50. The lower bound of 1 means that this
                // change cannot kill.
                rec.SetI16(unit_record::MaxHitPoints,
                           bump(rec.I16(unit_record::MaxHitPoints), 1, 999));
                rec.SetI16(unit_record::HitPoints, bump(rec.I16(unit_record::HitPoints), 1, 999));
                return true;
            case 3:
                rec.SetI16(unit_record::Damage, bump(rec.I16(unit_record::Damage), 1, 999));
                return true;
            default:
                // False tells Apply that nothing changed, so the target is not marked for it and
                // the panel is not told.
                return false;
        }
    }
    // The same numbers choose a building's nearest counterparts: fire rate stands in for speed and
    // tower attack for damage.
    Building* b = AsBuilding(o);
    if (b == nullptr) return false;
    switch (which) {
        case 0:
            b->SetRecI16(building_record::AttackStrength,
                         bump(b->RecI16(building_record::AttackStrength), 1, 99));
            return true;
        case 1:
            b->SetRecI16(building_record::FireRate,
                         bump(b->RecI16(building_record::FireRate), 1, 99));
            return true;
        case 2:
            b->SetRecI16(building_record::MaxHitPoints,
                         bump(b->RecI16(building_record::MaxHitPoints), 1, 999));
            b->SetRecI16(building_record::HitPoints,
                         bump(b->RecI16(building_record::HitPoints), 1, 999));
            return true;
        case 3:
            b->SetRecI16(building_record::TowerAttack,
                         bump(b->RecI16(building_record::TowerAttack), 1, 999));
            return true;
        default:
            return false;
    }
}

// The caster's side sees what its stat change did, in its colour for 4 s.
void ShowStatChangeText(int side, int which, int by, bool second) {
    // The row is chosen by `second`, the column by the stat: stat 1 gives text 242 in the first
    // row and 246 in the second.
    static const int texts[2][4] = {{239, 242, 240, 241}, {243, 246, 244, 245}};
    if (which < 0 || which > 3) return;
    char buffer[256];
    const char* format = GetString(texts[second ? 1 : 0][which], buffer, sizeof buffer);
    const std::string text = FormatText(format != nullptr ? format : "", {by});
    GetScreenMessages().setText(text.c_str(), -1);
    GetScreenMessages().show(0, 4, GetSideColour(side), -1);
}

// Kind 16: a missile from the caster to a target, with the host's roll as the caster's shot.
void LaunchEffectMissile(const Record& r, WorldObject* caster, WorldObject* target) {
    // Both ends need a sprite, as the missile flies from one to the other; if one is missing there
    // is no shot.
    if (caster == nullptr || caster->sprite == nullptr || target->sprite == nullptr) return;
    uint32_t code = r.U32(297);
    // Without a code in the record, the missile is derived from the caster's own status record.
    if (code == 0) {
        StatusRecord attack;
        caster->FillStatusRecord(&attack, 0);
        code = SubstituteAnimCode(attack, FourCC("EDUM"), caster->owner);
    }
    // D holds the host's roll; it is set before the missile is launched.
    if (Unit* shooter = EffectAsUnit(caster))
        shooter->shotRoll = static_cast<uint8_t>(r.D() & 0xFF);
    const MissilePlayback playback = GetMissilePlayback(code);
    MissileSprite* missile = AllocMissile(playback.animation, caster->sprite, target->sprite, 20,
                                          r.C(), playback.style, 0, 0, -1, -1, -1);
    if (missile == nullptr) return;  // a full pool gives no missile
    missile->SetMissileDamage(r.B(), r.A());
    missile->LaunchMissile();
    if (playback.hasRecord) {
        // The playback record is copied into the missile, and the flag tells that it is there.
        std::copy(std::begin(playback.record), std::end(playback.record), missile->playback);
        missile->hasPlayback = 1;
    }
    // Comes last, when damage, launch and playback are all set.
    if (SpriteManager* manager = GetSpriteManager()) manager->AddToActiveList(missile);
}

// A code of 0 means that the record has no such effect, so callers need not test for it.
void SpawnAt(int x, int y, uint32_t code, int rowOffset) {
    if (code != 0) SpawnEffectAtCell(x, y, code, 1, rowOffset, nullptr);
}

// The sound of an effect at a cell (positional sounds are placed by cell).
void PlayNumberedSound(int number, int cellX, int cellY) {
    // Number 0 is silence.
    if (number == 0) return;
    char name[16];
    // Number 7 gives STEZ07.wav. The number comes from one byte, so the longest name has 11
    // characters and fits.
    std::snprintf(name, sizeof name, "STEZ%02d.wav", number);
    PlaySoundAtPoint(name, cellX, cellY);
}

// Light colours by (effect number + 7) / 10.
constexpr int LightColours[11] = {1, 1, 5, 2, 3, 5, 6, 4, 1, 4, 2};

// Runs on each machine with the completed record. No dice are rolled here: whatever must agree
// between machines is read from the record.
void Apply(const Record& r) {
    // Buffs, marks and effect records end on the battle's clock: the machine's uptime differs
    // from one machine to the next and has nothing to do with the battle's time.
    const uint32_t now = GetGameClock();
    if (r.Source() == 0xFFFF) {
        const uint32_t code = r.U32(141);
        if (code == 0) return;
        // The cell of a record without a source comes from the two 32-bit fields at 313 and 317,
        // not from the target lists.
        const int x = static_cast<int32_t>(r.U32(313)), y = static_cast<int32_t>(r.U32(317));
        SpawnAt(x, y, code, 0);
        PlayNumberedSound(r.b[7], x, y);
        return;
    }
    WorldObject* caster = Find(r.Source(), r.SourceOwner());
    // A hero's cast is counted in the side's statistics; other casters are not.
    if (Unit* hero = EffectAsUnit(caster); hero != nullptr && hero->IsHero()) {
        CountPlayerEvent(r.SourceOwner(), 6, 1);
    }
    const int count = r.TargetCount();
    // Found once, before anything changes. An entry stays null when its object is gone, and the
    // loops below must allow for that.
    WorldObject* targets[Targets] = {};
    bool affected[Targets] = {};
    for (int i = 0; i < count; ++i) {
        targets[i] = Find(r.TargetId(i), r.TargetOwner(i));
        // When the record carries effect records, each target found counts as affected from the
        // start. The affected ones later get the target effect and the tint.
        affected[i] = r.b[4] != 0 && targets[i] != nullptr;
    }
    const int cx = caster != nullptr && caster->sprite != nullptr ? caster->sprite->cellX : 0;
    const int cy = caster != nullptr && caster->sprite != nullptr ? caster->sprite->cellY : 0;
    const uint32_t stamp = r.U32(301);
    const uint32_t duration = r.U32(137);
    for (int i = 0; i < count; ++i) {
        WorldObject* o = targets[i];
        if (o == nullptr) continue;
        Unit* u = EffectAsUnit(o);
        const int hp = o->GetHitPoints();
        const int kind = r.Kind();
        if (kind == 2 || kind == 20) {
            // A target already at its maximum gains nothing and is not marked by the healing.
            if (hp < o->GetMaxHitPoints(1)) affected[i] = true;
            // The host's stamp is compared with the last one kept: a heal older than a later
            // change is ignored, and so is the same heal arriving twice, since the stamps are then
            // equal.
            if (u != nullptr && u->syncStamp < stamp) {
                u->SetUnitSyncStamp(stamp);
                SetHitPoints(u, r.Value(i));
            } else if (Building* b = AsBuilding(o); b != nullptr && b->netStamp < stamp) {
                b->netStamp = stamp;
                // The value is the hit points the host healed the building to: it gains what it
                // lacks of them, not the whole value again on top of what it has.
                b->AdvanceBuildingProgress(std::max(r.Value(i) - hp, 0));
            }
        }
        // Kind 20 both heals and cures, so it passes through this block as well as the one above.
        if ((kind == 3 || kind == 20) && u != nullptr && hp > 0) {
            if (u->poisoned != 0 || u->diseased != 0) {
                affected[i] = true;
                u->SetPoisoned(false);
                u->SetDiseased(false);
            }
        }
        // Must stand before the test for the dead below: targets that the host has just killed
        // should still show that they were struck.
        if (kind == 19 || kind == 23 || kind == 34) affected[i] = true;
        if (kind == 25 && r.Value(i) != 0) affected[i] = true;
        if (kind == 34 && u != nullptr && u->CanBeDiseased()) u->SetDiseased(true);
        // The cases below act on the living. The hit points were read before any healing in this
        // pass.
        if (hp <= 0) continue;
        switch (kind) {
            case 1:
                if (u != nullptr && u->IsHero()) {
                    int current = 0, maximum = 0;
                    // A hero's mana is kept in the side's hero block, so it is emptied there by
                    // adding the negative of what it holds; other units keep theirs themselves.
                    if (GetHeroBlockMana(u->owner, current, maximum)) {
                        AddSideHeroMana(u->owner, -current);
                    }
                    affected[i] = true;
                } else if (u != nullptr && u->mana > 0) {
                    SpendMana(u, u->mana);
                    affected[i] = true;
                }
                break;
            case 12:
                if (u != nullptr) {
                    StartStatBuff(u, now + duration, static_cast<uint8_t>(r.C()),
                                  static_cast<uint8_t>(r.A()), static_cast<uint8_t>(r.B()));
                    affected[i] = true;
                }
                break;
            case 13:
                if (u != nullptr && !u->IsHero()) {
                    // A is not the bit itself: 0, 1, 2 and 3 lay bits 1, 2, 8 and 4. A of 4
                    // poisons and 5 brings disease, if the unit can suffer it.
                    static const int statusBits[4] = {1, 2, 8, 4};
                    bool laid = false;
                    if (r.A() >= 0 && r.A() < 4) {
                        laid = ApplyStatusEffect(u, statusBits[r.A()]);
                    } else if (r.A() == 4 && u->CanBePoisoned()) {
                        u->SetPoisoned(true);
                        laid = true;
                    } else if (r.A() == 5 && u->CanBeDiseased()) {
                        u->SetDiseased(true);
                        laid = true;
                    }
                    // Keeps a mark the target already had, even if the status did not take hold.
                    affected[i] = affected[i] || laid;
                }
                break;
            case 14:
                if (u != nullptr) {
                    StartTimedMark(u, true, now + duration);
                    affected[i] = true;
                }
                break;
            case 17:
                if (u != nullptr) {
                    const int value = GetExperienceValue(u);
                    if (value < r.B()) {
                        // B is the ceiling and A the largest gain: a unit at 80 with B of 100 and
                        // A of 30 gains 20. The plus sign widens A to int, so that both arguments
                        // of min have one type.
                        GainExperience(u, static_cast<int16_t>(std::min(r.B() - value, +r.A())));
                        affected[i] = true;
                    }
                }
                break;
            case 22:
                if (u != nullptr) {
                    // Kept within the three conditions 0 to 2, whatever A the record carries.
                    StartTimedCondition(u, std::clamp<int>(r.A(), 0, 2));
                    affected[i] = true;
                }
                break;
            case 29:
                if (u != nullptr) {
                    ClearUnitEffects(u);
                    affected[i] = true;
                }
                break;
            case 16:
                LaunchEffectMissile(r, caster, o);
                break;
            case 31:
                // The record carries a difference here, not a result, so applying it a second time
                // would change the stat again.
                if (ChangeStat(o, r.A(), r.B())) {
                    affected[i] = true;
                    NotifyPanelOfObject(r.C() == 1 ? 1 : 0, o->owner, o->id);
                }
                break;
            case 18:
                if (u != nullptr && u->sprite != nullptr) {
                    // The order matters: redraw the old place and take the marks off before the
                    // figure moves, then mark the grid and redraw at the new place.
                    u->sprite->InvalidateSprite();
                    ClearTerrainMarks(u, 0);
                    // The figure itself moves to the new cell's centre, not only its row entry,
                    // and the step it was taking ends there.
                    u->sprite->MoveSpriteToPixel(CellCenterPixelX(r.CellX(i)),
                                                 CellCenterPixelY(r.CellY(i)));
                    u->MarkOnGrid(0);
                    u->sprite->InvalidateSprite();
                    if (u->sprite->spriteClass == SpriteClassUnit) {
                        static_cast<UnitSprite*>(u->sprite)->cutShort = 1;
                    }
                    affected[i] = true;
                }
                break;
            default:
                break;
        }
    }
    // What follows happens once for the record, however many targets it has, and even if it has
    // none.
    switch (r.Kind()) {
        case 4:
            ChangeDaylight(r.A());
            break;
        case 31:
            if (r.SourceOwner() == LocalSide()) {
                ShowStatChangeText(r.SourceOwner(), r.A(), r.B(), r.C() == 1);
            }
            break;
        case 5:
            // The bodies that RaiseDead used are cleared here, while the marks on the ground stay.
            ClearCorpsesAround(cx, cy, r.Radius(), true, false);
            break;
        case 21:
            // Here just the marks are cleared, and the radius comes from D and not from the
            // record's own radius.
            ClearCorpsesAround(cx, cy, r.D(), false, true);
            break;
        case 28: {
            // The amounts are not in letter order: E is third and D fourth. Kind 33 uses the same
            // order.
            const int16_t amounts[4] = {r.B(), r.C(), r.E(), r.D()};
            AddPlayerResources(r.SourceOwner(), amounts);
            ClearCorpsesAround(cx, cy, r.A(), true, true);
            break;
        }
        case 30:
            // Until the battle's clock reaches the end, whatever this machine's uptime.
            SetManaSwitch(r.A(), GetGameClock() + duration);
            break;
        case 32:
            // Carried out just on the machine whose local side is the source's.
            if (r.SourceOwner() == LocalSide()) {
                AcquireCode(r.SourceOwner(), FourCC(r.A() != 0 ? "PARR" : "PSPR"));
            }
            break;
        case 33: {
            const int16_t amounts[4] = {r.B(), r.C(), r.E(), r.D()};
            AddPlayerResources(r.SourceOwner(), amounts);
            // Unlike kind 28, this clears debris and leaves corpses and their marks alone.
            ClearDebrisAround(cx, cy, r.A());
            break;
        }
        default:
            break;
    }
    // What every kind shows.
    MapSprite* casterSprite = caster != nullptr ? caster->sprite : nullptr;
    if (casterSprite != nullptr) {
        SpawnAt(cx, cy, r.U32(141), 1);
        // Byte 6 of 25 gives (25 + 7) / 10 = 3 and so colour 2. Values from 93 upwards all fall on
        // the last entry.
        const int colour = LightColours[std::clamp((r.b[6] + 7) / 10, 0, 10)];
        SpawnLightAtCell(cx, cy, colour, 2, 1);
    }
    const uint32_t targetEffect = r.U32(133), impact = r.U32(145);
    // Keeps the riding effect of each target so that the first effect record below can be given
    // it.
    MapSprite* visuals[Targets] = {};
    for (int i = 0; i < count; ++i) {
        WorldObject* o = targets[i];
        if (o != nullptr && affected[i] && o->sprite != nullptr && targetEffect != 0) {
            // The effect rides on the target: it follows the figure as one of its children, with
            // the animation and the emitter that the effect table gives its code.
            uint32_t animation = targetEffect;
            PlaybackRecord playback;
            const bool emitter = GetEffectPlayback(targetEffect, animation, playback);
            // No sprite may be had; the target then goes without the visual, and its entry stays
            // null.
            if (EffectSprite* e = AllocEffectSprite(animation, 0, 0, 0, 0, -1)) {
                if (emitter) {
                    e->playback = playback;
                    e->hasEmitter = 1;
                }
                e->PlaceSprite(o->sprite->pixelX, o->sprite->pixelY, nullptr);
                // Sorted one row below the target's, so that it is drawn in front of the figure.
                e->MoveSpriteToTile(o->sprite->cellX, o->sprite->cellY + 1);
                o->sprite->AttachChildSprite(e);
                visuals[i] = e;
            }
        }
        // The impact, unlike the riding effect, does not ask whether the target was affected.
        if (impact == 0) continue;
        if (o != nullptr && o->sprite != nullptr) {
            // The caster already shows its own effect from above; the same code on it as a target
            // would appear twice.
            if (!(o == caster && impact == r.U32(141))) {
                const MapSprite* at = o->sprite;
                if (IsEffectAtCellCode(impact)) {
                    // Effects on the ground rise at the figure's own foot, a row in front of it.
                    SpawnEffectAtPixel(at->cellX, at->cellY, at->pixelX, at->pixelY, impact, 1, -1,
                                       nullptr);
                } else {
                    SpawnAt(at->cellX, at->cellY, impact, 1);
                }
            }
        } else if (o == nullptr && r.CellX(i) != 0) {
            // The target is gone, so the cell in the record serves, as for units that have become
            // animals. Column 0 is taken as no cell.
            SpawnAt(r.CellX(i), r.CellY(i), impact, 1);
        }
    }
    // The record has room for two: they start at bytes 85 and 109, and the target effect follows
    // at 133.
    const int passes = std::min<int>(r.b[4], 2);
    for (int p = 0; p < passes; ++p) {
        int32_t words[EffectRecordWords] = {};
        for (int w = 0; w < EffectRecordWords; ++w) {
            words[w] = static_cast<int32_t>(r.U32(85 + 24 * static_cast<size_t>(p) + 4 * w));
        }
        const auto addEffect = GetWorldMessageEffects().addEffect;
        for (int i = 0; i < count; ++i) {
            if (Unit* u = EffectAsUnit(targets[i])) {
                // The service may not be installed; the units are then still marked as affected.
                if (addEffect != nullptr) {
                    // The riding sprite goes with the first record alone, so that two records do
                    // not share one sprite.
                    addEffect(u, words, now + duration, p == 0 ? visuals[i] : nullptr, r.b[6]);
                }
                affected[i] = true;
            }
        }
    }
    // The targets' tint lasts the effect's duration on the battle's clock; each figure's step
    // ends it.
    const int16_t tint = r.I16(151);
    if (tint >= 0) {
        for (int i = 0; i < count; ++i) {
            MapSprite* s = targets[i] != nullptr ? targets[i]->sprite : nullptr;
            // Has to come after the effect records, as they still add to the affected targets.
            if (!affected[i] || s == nullptr) continue;
            s->orderFlashKind = tint;
            s->orderFlashEnd = now + duration;
            s->InvalidateSprite();
        }
    }
    if (casterSprite != nullptr) {
        PlayUnitAcknowledge(casterSprite, 0, 10);
        PlayNumberedSound(r.b[7], casterSprite->cellX, casterSprite->cellY);
    }
}

}  // namespace

// Both ends are included: row 1 with radius 3 gives rows 0 to 4. A map height of 0 makes last -1,
// which is an empty range.
RowRange EffectSearchRows(int y, int radius, int mapHeight) {
    RowRange rows;
    rows.first = std::max(y - radius, 0);
    rows.last = std::min(y + radius, mapHeight - 1);
    return rows;
}

void ClearCorpsesAround(int x, int y, int radius, bool corpses, bool marks) {
    if (corpses) {
        ForEachSpriteInRows(y, radius, [&](MapSprite* s) {
            if (s->spriteClass != SpriteClassUnit) return;
            Unit* u = EffectAsUnit(s->owner);
            // Leaves out the living, and sprites that are not their owner's current figure.
            if (u == nullptr || u->GetHitPoints() > 0 || u->sprite != s) return;
            if (!InCircle(s->cellX, s->cellY, x, y, radius)) return;
            // Written before TakeOffMap, after which the sprite may no longer exist.
            static_cast<UnitSprite*>(s)->remainsCode = 0;
            u->TakeOffMap();
        });
    }
    if (marks) {
        static const char* const codes[] = {"EDTH", "EDT1", "EDT2"};
        // The marks are effect sprites without a unit, so they are found by their codes.
        DestroyEffectsAround(x, y, radius, codes, 3);
    }
}

void ClearDebrisAround(int x, int y, int radius) {
    static const char* const codes[] = {"EDB0", "EDB1", "EDB2"};
    DestroyEffectsAround(x, y, radius, codes, 3);
}

// 503: the effect record, 321 bytes.
void HandleSpawnEffect(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    // A message that is too short is ignored; bytes beyond the record are not read.
    if (size < RecordSize) return;
    Record r;
    // Worked on as a copy, since the payload is constant and the host fills in targets and values.
    std::copy(payload, payload + RecordSize, r.b);
    if (r.b[3] == 1) {
        // Requests are for the host to complete; another machine that receives one does nothing.
        if (!IsNetHost()) return;
        // Asked before anything is changed. A text means refusal and is sent back as the reason;
        // null lets the request through.
        if (const char* refusal = TakeEffectRequest(r.b)) {
            RefuseNetRequest(CodeSpawnEffect, refusal);
            return;
        }
        // A record dropped here gets no refusal: the sender hears nothing.
        if (!CompleteSpawnEffect(r)) return;
        // Without this the receivers would take the completed record for another request and not
        // apply it.
        r.b[3] = 0;
        // The host does not call Apply in this branch; the record takes the ordinary dispatch, as
        // on other machines.
        SendNetMessage(0, CodeSpawnEffect, r.b, RecordSize, DispatchNetMessage, false, false, true);
        return;
    }
    Apply(r);
}
