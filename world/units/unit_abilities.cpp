/*
 * Works out a unit's ability fields from its flags, its type record and its Army.cfg record, and
 * switches its ward on and off. InitUnitAbilities has to run first: it sets wardAbility, and
 * SetUnitWard does nothing without it. The ward's state is spread over wardActive, wardEnd and
 * wardSprite, which must change together. Switching on only stores an end time on the game clock;
 * nothing here watches that clock.
 */
#include "world/units/unit_abilities.h"

#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "platform/bytes/bytes.h"
#include "world/objects/object_pools.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace {

using tess::bytes::FourCC;

constexpr uint32_t WardFlag = 1u << 1;
constexpr uint32_t WardDuration = 120000;
constexpr int16_t WardPrice = 20;

void DropWardSprite(Unit* unit) {
    MapSprite* effect = unit->wardSprite;
    if (effect == nullptr) return;
    unit->wardSprite = nullptr;
    // The effect is detached before it is released, so the unit's sprite keeps no child that has
    // gone back to the pool.
    if (unit->sprite != nullptr) unit->sprite->DetachChildSprite(effect);
    effect->RemoveSprite();
    ReleasePooledObject(effect);
}

}  // namespace

void InitUnitAbilities(Unit* unit) {
    if (unit == nullptr) return;
    const uint32_t code = unit->Code();
    const bool hero = unit->IsHero();
    unit->wardAbility =
        ((!hero && (unit->flags & WardFlag) != 0) || code == FourCC("AMIX")) ? 1 : 0;
    // Combat value 10, speed 8, 60 hit points and the hold ability give (2 * 10 + 8) * 2 + 60 +
    // 500 = 616. A hero gets a flat 10000 whatever its record says.
    const int threat = hero ? 10000
                            : (2 * unit->record.I16(unit_record::CombatValue) +
                               unit->record.I16(unit_record::Speed)) *
                                      2 +
                                  unit->record.I16(unit_record::MaxHitPoints) +
                                  (unit->holdAbility ? 500 : 0);
    unit->threatValue = static_cast<uint16_t>(threat);
    // The Army.cfg extras: values A and B are the word pair, C and D the mana pair (start and
    // maximum), flag E the AI-wish byte.
    // A code without a record of its own (the index lookup answers 0) takes no extras.
    const int index = FindArmyCfgIndex(code);
    const std::vector<ArmyCfgRecord>& records = GetTypeTablesState().armies.records;
    // Index 0 can be a real record or the answer for an unknown code, so the code stored there is
    // compared as well. A negative index turns into a huge size_t and fails the range test.
    const bool listed = static_cast<size_t>(index) < records.size() &&
                        records[static_cast<size_t>(index)].code == code;
    const uint16_t first = listed ? GetArmyValueA(index) : 0;
    if (first != 0) {
        const uint16_t second = static_cast<uint16_t>(GetArmyValueB(index));
        unit->armyWordPair = first | (static_cast<uint32_t>(second) << 16);
    }
    const int side = unit->owner;
    const int16_t maximum = listed ? static_cast<int16_t>(GetArmyValueD(index)) : 0;
    if (maximum != 0) {
        const int start = static_cast<int16_t>(GetArmyValueC(index));
        const int extra = 15 * PlayerOwnsCode(side, FourCC("PLIX"));
        int mana = start + extra;
        // With start 30, maximum 60 and one PLIX, extra is 15: a human side's unit gets 45 of 75
        // mana, a computer side's 55 of 75. The 10 is added only when the gap is at least 10, so
        // the start cannot pass the maximum.
        if (IsSideComputerControlled(side) && maximum - start >= 10) mana += 10;
        unit->mana = static_cast<int16_t>(mana);
        unit->maxMana = static_cast<int16_t>(maximum + extra);
    }
    unit->aiWish = listed && GetArmyFlagE(index) != 0 ? 1 : 0;
    // The die comes last, so it is thrown only when the three other tests hold; moving it forward
    // would use up random numbers for other units.
    if (code == FourCC("AMIX") && IsSideComputerControlled(side) &&
        PlayerOwnsCode(side, FourCC("PTHA")) != 0 && RollDice(1, 2, 0) == 1) {
        unit->carriedCount = 1;
        unit->aiWish = 1;
    }
}

bool HasWardAbility(const Unit* unit) {
    return unit != nullptr && unit->wardAbility != 0;
}

bool IsWardActive(const Unit* unit) {
    return unit != nullptr && unit->wardActive != 0;
}

void SetUnitWard(Unit* unit, bool on) {
    if (!HasWardAbility(unit)) return;
    if (!on) {
        unit->wardActive = 0;
        DropWardSprite(unit);
        if (unit->sprite != nullptr) unit->sprite->InvalidateSprite();
        return;
    }
    // Switching on a ward that is already active neither extends it nor charges again.
    if (unit->wardActive) return;
    const int side = unit->owner;
    // A computer side must also own the 20 gold, although only a human side is charged.
    if (GetSideResourceStock(side, 0) < WardPrice) return;
    if (!IsSideComputerControlled(side)) SpendGold(side, WardPrice);
    unit->wardActive = 1;
    unit->wardEnd = GetGameClock() + WardDuration;
    if (unit->sprite != nullptr) {
        DropWardSprite(unit);
        if (EffectSprite* e = AllocEffectSprite(FourCC("EZ38"), 0, 0, 0, 0, -1)) {
            e->PlaceSprite(unit->sprite->pixelX, unit->sprite->pixelY, nullptr);
            unit->sprite->AttachChildSprite(e);
            unit->wardSprite = e;
        }
        unit->sprite->InvalidateSprite();
    }
}
