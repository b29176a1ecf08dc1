/*
 * Carries out what a site does when the host lets it act. RunSiteKind picks the action by kind,
 * and its answer tells SiteEnter whether to use the site up. The explosion changes hit points
 * directly, whereas troops, resources, mana and healing go out as messages. Effects are built by
 * EffectAt and posted by PostEffect, and most kinds add a site sound. Dice are rolled here, on the
 * host alone, so the other machines receive results and do not roll their own.
 */
#include "map/sites/site_kinds.h"

#include <algorithm>
#include <cstdint>

#include "frame/system/random_numbers.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "messages/authority/authority.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/spell_effect_record.h"
#include "world/buildings/records_from_types.h"
#include "world/combat/damage_resistance.h"
#include "world/heroes/hero_block.h"
#include "world/objects/world_object.h"
#include "world/placement/object_placement.h"
#include "world/sides/resource_messages.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/army_types.h"
#include "world/types/type_records.h"
#include "world/units/experience.h"
#include "world/units/unit.h"
#include "worldmessages/object_creation.h"

using tess::bytes::FourCC;
using tess::bytes::StoreU16;

namespace {

constexpr int16_t NetCodeGiveMana = 455;
// Bounds the array of objects hit by one blast; gathering stops once it is full.
constexpr int BlastSpriteLimit = 128;
constexpr int SideDraws = 6;  // the sides a hostile troop may come from (1d6 - 1)

// A record without caster that shows an effect at a cell on every machine, with the parts a
// kind adds; posted to the host.
SpellEffectRecord EffectAt(int owner, int x, int y, const char* code) {
    // The target id of -1 names no object, so the effect belongs to the cell alone. Healing
    // overwrites the id and side to aim it at a unit. A null code leaves the effect at 0.
    SpellEffectRecord r;
    r.casterId = 0xFFFF;
    r.side = static_cast<uint8_t>(owner);
    r.stage = 1;
    r.spell = AbilitySpellNumber;
    r.targetCount = 1;
    r.targetSides[0] = static_cast<uint8_t>(owner);
    r.targetIds[0] = -1;
    r.cellX[0] = static_cast<int16_t>(x);
    r.cellY[0] = static_cast<int16_t>(y);
    r.targetEffect = code != nullptr ? FourCC(code) : 0;
    r.noCasterX = x;
    r.noCasterY = y;
    return r;
}

void PostEffect(const SpellEffectRecord& r) {
    uint8_t payload[SpellEffectRecordSize];
    WriteSpellEffectRecord(r, payload);
    SendNetMessage(1, NetCodeSpellEffect, payload, sizeof payload, DispatchNetMessage, false, false,
                   true);
}

bool Explosion(int owner, int centreX, int centreY, MapSprite* sprite) {
    // One die of 50 plus 100 gives 101 to 150, rolled once for the whole blast. Each victim's
    // resistance then reduces or leaves that same amount.
    const int damage = RollDice(1, 50, 100);
    const int damageType = RollDice(1, 5, 0);
    // The blast is centred on the unit that walked in, and on the site's centre only when there is
    // no sprite.
    const int ux = sprite != nullptr ? sprite->cellX : centreX;
    const int uy = sprite != nullptr ? sprite->cellY : centreY;
    // Gather first: a hit can kill and unlink a sprite from the rows being walked.
    WorldObject* hit[BlastSpriteLimit];
    int count = 0;
    if (SpriteManager* sprites = GetSpriteManager()) {
        // Rows are cut to the map, since the sprite lists exist only for rows from 0 to the row
        // count less one.
        const int lastRow = std::min(uy + 3, sprites->GetRowCount() - 1);
        for (int row = std::max(uy - 3, 0); row <= lastRow && count < BlastSpriteLimit; ++row) {
            for (MapSprite* s = sprites->GetRowSprites(row);
                 s != nullptr && count < BlastSpriteLimit; s = s->rowNext) {
                if (s->spriteClass != SpriteClassUnit && s->spriteClass != SpriteClassBuilding) {
                    continue;
                }
                // The area is not symmetrical: with ux at 10 it takes columns 7 to 14, three to
                // the left and four to the right, but three rows each way.
                if (s->cellX < ux - 3 || s->cellX > ux + 4 || s->owner == nullptr) continue;
                const uint16_t kind = s->owner->GetKind();
                if (kind != ObjectKindUnitValue && kind != ObjectKindBuildingValue) continue;
                // An object already gathered through another sprite is passed over, so it is hurt
                // once.
                if (std::find(hit, hit + count, s->owner) != hit + count) continue;
                hit[count++] = s->owner;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        ValueRecord levels{};
        hit[i]->FillValueRecord(&levels);
        const int16_t hurt = ApplyDamageResistance(damage, 2, damageType, levels);
        hit[i]->ChangeHitPoints(hit[i]->GetHitPoints() - hurt, nullptr, 1);
    }
    static const char* const Effects[3] = {"EZ06", "EZ07", "EZ09"};
    // The same pick chooses picture and sound: a die of 3 gives 2, hence EZ09 with sound code 2.
    const int pick = std::clamp<int>(RollDice(1, 3, -1), 0, 2);
    PostEffect(EffectAt(owner, ux, uy, Effects[pick]));
    SendSiteSound(pick, ux + 3, uy + 3);
    return true;
}

// Units of random special types of the side near the centre; those without a free cell are
// left out.
void CreateTroops(int side, int count, int centreX, int centreY) {
    for (int i = 0; i < count; ++i) {
        bool special = false;
        const uint32_t code = RandomSpecialUnit(side, special);
        // An unknown type is placed as if it had a footprint of 1 and movement kind 0.
        const ArmyTypeRecord* type = FindArmyType(code);
        const int footprint =
            type != nullptr ? std::max<int>(1, type->U8(ArmyField::FootprintHeight)) : 1;
        const int movement = type != nullptr ? type->U8(ArmyField::MovementKind) : 0;
        int x = 0, y = 0;
        if (!FindFreeCellNear(centreX, centreY, x, y, footprint, movement)) continue;
        UnitRecord record;
        InitUnitStats(side, code, record);
        // The creation message wants pixels, so the free cell is turned into the pixel at its
        // centre.
        int px = 0, py = 0;
        CellToPixelCenter(x, y, px, py);
        SendUnitCreate(code, side, px, py, record, 0, -1, false, 0);
    }
}

bool AlliedTroops(int owner, int centreX, int centreY) {
    // Two dice of 50 give 2 to 100, with middle values the likeliest. A roll of 72 brings three
    // units, and only 96 or more brings five; two units never come.
    const int r = RollDice(2, 50, 0);
    const int count = r <= 60 ? 1 : r <= 80 ? 3 : r <= 95 ? 4 : 5;
    CreateTroops(owner, count, centreX, centreY);
    PostEffect(EffectAt(owner, centreX, centreY, nullptr));
    SendSiteSound(3, centreX + 3, centreY + 3);
    return true;
}

bool HostileTroops(int owner, int centreX, int centreY) {
    // Only sides that qualify are drawn from; with none the site does nothing.
    int sides[SideDraws];
    int n = 0;
    for (int side = 0; side < SideDraws; ++side) {
        const SideRecord* record = GetSideRecord(side);
        if (side != owner && record != nullptr && record->present != 0) sides[n++] = side;
    }
    // Answering false here keeps the site charged for a later entry.
    if (n == 0) return false;
    // The die is turned into an index: with three sides listed, 1 to 3 become 0 to 2. The clamp
    // keeps the index inside the list.
    const int side = sides[std::clamp<int>(RollDice(1, static_cast<int16_t>(n), -1), 0, n - 1)];
    const int r = RollDice(2, 50, 0);
    // The scale runs against that of AlliedTroops, so a low roll is the worse one: 35 brings five
    // enemies, 36 four and 96 only one.
    const int count = r <= 35 ? 5 : r <= 60 ? 4 : r <= 80 ? 3 : r <= 95 ? 2 : 1;
    CreateTroops(side, count, centreX, centreY);
    PostEffect(EffectAt(owner, centreX, centreY, nullptr));
    SendSiteSound(4, centreX + 3, centreY + 3);
    return true;
}

// Both the sprite class and the object's kind are tested, because the static_cast below checks
// nothing itself. Null means that the entrant is not a unit.
Unit* UnitOf(MapSprite* sprite) {
    if (sprite == nullptr || sprite->spriteClass != SpriteClassUnit || sprite->owner == nullptr ||
        sprite->owner->GetKind() != ObjectKindUnitValue) {
        return nullptr;
    }
    return static_cast<Unit*>(sprite->owner);
}

// No hit points change here: the posted record carries the amount 500 and names the unit by id and
// side. Without a unit the site stays charged.
bool Healing(int owner, MapSprite* sprite) {
    Unit* unit = UnitOf(sprite);
    if (unit == nullptr) return false;
    SpellEffectRecord r = EffectAt(owner, sprite->cellX, sprite->cellY, "EZ11");
    r.kind = 2;
    r.A() = 500;
    r.targetIds[0] = static_cast<int16_t>(unit->id);
    r.targetSides[0] = static_cast<uint8_t>(unit->owner);
    PostEffect(r);
    return true;
}

// Treasure adds four amounts, tribute takes them; the sound sits at the site's centre.
bool Resources(int owner, int centreX, int centreY, bool take) {
    // Each amount is rolled separately and lies between 101 and 250. A die of 37 makes 137 as
    // treasure and -137 as tribute.
    int16_t amounts[4];
    for (int16_t& a : amounts) {
        const int roll = RollDice(1, 150, 100);
        a = static_cast<int16_t>(take ? -roll : roll);
    }
    SendResourceMessage(NetCodeGiveResources, owner, amounts);
    SendSiteSound(take ? 7 : 6, centreX, centreY);
    return true;
}

// Fills the mana up to its maximum by sending the missing amount. A hero's comes from the hero
// block of the side, another unit's from the unit itself.
bool Spring(int owner, int centreX, int centreY, MapSprite* sprite) {
    Unit* unit = UnitOf(sprite);
    if (unit == nullptr) return false;
    const bool hero = unit->IsHero();
    // True makes SiteEnter use the site up, unlike the false given above when no unit entered.
    if (!hero && unit->maxMana <= 0) return true;  // used without effect
    int amount = 0;
    if (hero) {
        int current = 0, maximum = 0;
        // If the hero block gives no mana figures the amount stays 0, and the message and effect
        // are still sent.
        if (GetHeroBlockMana(owner, current, maximum)) amount = maximum - current;
    } else {
        // A unit with 15 of 40 mana is sent 25.
        amount = unit->maxMana - unit->mana;
    }
    uint8_t payload[7];
    StoreU16(payload, static_cast<uint16_t>(owner));
    StoreU16(payload + 2, static_cast<uint16_t>(amount));
    payload[4] = hero ? 1 : 0;
    // The flag before it tells the two cases apart, so a hero is found through the side and the id
    // stays 0.
    StoreU16(payload + 5, hero ? 0 : static_cast<uint16_t>(unit->id));
    SendNetMessage(0, NetCodeGiveMana, payload, sizeof payload, DispatchNetMessage, false, false,
                   true);
    PostEffect(EffectAt(owner, centreX, centreY, "EZ24"));
    SendSiteSound(8, centreX, centreY);
    return true;
}

}  // namespace

// The coordinates are the site's centre, which SiteEnter works out from the corner. Healing does
// without them and works at the unit's own cell.
bool RunSiteKind(int kind, int owner, int centreX, int centreY, MapSprite* sprite) {
    if (!IsNetHost()) return false;
    switch (kind) {
        case 0:
            return Explosion(owner, centreX, centreY, sprite);
        case 1:
            return AlliedTroops(owner, centreX, centreY);
        case 2:
            return HostileTroops(owner, centreX, centreY);
        case 3:
            return Healing(owner, sprite);
        case 4:
            return Resources(owner, centreX, centreY, false);
        case 5:
            return Resources(owner, centreX, centreY, true);
        case 6:
            return Spring(owner, centreX, centreY, sprite);
        default:
            return false;
    }
}
