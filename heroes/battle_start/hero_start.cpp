// The sides' heroes at the start of a battle.

#include "heroes/battle_start/hero_start.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "frame/system/logs.h"
#include "frame/system/saturate.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/computer/computer_hero.h"
#include "heroes/hero_battle.h"
#include "interface/campaign_map_links.h"
#include "map/view/view_geometry.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/game_rules.h"
#include "records/hero_record.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/heroes/hero_block.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"
#include "world/types/army_types.h"
#include "worldmessages/object_creation.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

// Rows in the tables below go by race or profession number, and the lookups test against these two
// counts. A table that gains a row needs its count raised too, or the new row stays out of reach.
constexpr int StartRaceCount = 12;
constexpr int StartProfessionCount = 20;

struct HeroUnitRow {
    const char* code;
    int missileKind;
};
constexpr std::array<HeroUnitRow, StartRaceCount> HeroUnitCodeTable = {{
    {"AHHX", 2},
    {"ADHX", 1},
    {"AUHX", 2},
    {"AMHX", 2},
    {"ABHX", 2},
    {"AOHX", 2},
    {"AEHX", 2},
    {"AWHX", 0},
    {"AKHX", 0},
    {"AFHX", 0},
    {"AAHX", 1},
    {"AVHX", 2},
}};

// One row per profession, one column per damage type. Profession 6, for example, starts from level
// 3 against types 0 to 2, level 2 against type 3 and level 1 against type 4. BuildHeroUnitRecord
// then raises or overrides these.
constexpr int16_t ProfessionResistanceTable[StartProfessionCount][5] = {
    {0, 0, 0, 1, 4}, {0, 0, 0, 0, 3}, {0, 0, 0, 0, 3}, {0, 0, 0, 4, 3}, {0, 0, 0, 0, 3},
    {0, 0, 0, 1, 3}, {3, 3, 3, 2, 1}, {1, 1, 1, 2, 2}, {3, 3, 3, 2, 0}, {2, 2, 2, 2, 0},
    {2, 2, 2, 2, 0}, {2, 2, 2, 1, 1}, {1, 1, 1, 1, 0}, {2, 2, 2, 1, 1}, {2, 2, 2, 2, 2},
    {1, 1, 1, 1, 2}, {1, 1, 1, 2, 2}, {2, 2, 2, 1, 1}, {1, 1, 1, 0, 2}, {3, 1, 3, 3, 2},
};

// The unit record keeps the five resistance levels from this offset on.
constexpr size_t UnitResistanceLevels = 84;

bool ValidRace(int race) {
    return race >= 0 && race < StartRaceCount;
}

bool Holds(int side, int effect) {
    return PlayerHasSpeciality(side, effect);
}

// Payload of 300: the side, the block's values, schools, speciality slots and the rest that the
// other machines show; the remaining bytes are zero.
namespace hb {
// The fields follow each other without gaps: 2 + 11 x 2 = 24, 24 + 11 x 2 = 46, 46 + 8 x 3 = 70.
// BroadcastHeroBlock writes by these offsets and HandleHeroBlock reads by them, so widening one
// field moves the later ones and changes the message for both ends.
constexpr size_t Side = 0;
constexpr size_t Values = 2;       // 11 x i16
constexpr size_t Schools = 24;     // 11 x i16
constexpr size_t Specials = 46;    // 8 x (u8 taken, i16 index)
constexpr size_t Level = 70;       // i16
constexpr size_t Experience = 72;  // i32
constexpr size_t Class = 76;       // i16
constexpr size_t Profession = 78;  // i16
constexpr size_t Missing = 80;     // u8
constexpr size_t Flags = 81;       // 16 rows, u8
// Bytes 97 and 98 are the last ones in use. The offset is odd, so the value goes through the
// byte-wise store and load helpers.
constexpr size_t SpellPower = 97;  // u16
}  // namespace hb

}  // namespace

uint32_t GetHeroUnitCode(int race) {
    const HeroUnitRow& row = HeroUnitCodeTable[static_cast<size_t>(ValidRace(race) ? race : 0)];
    return tess::bytes::FourCC(row.code);
}

int GetHeroMissileKind(int race) {
    return HeroUnitCodeTable[static_cast<size_t>(ValidRace(race) ? race : 0)].missileKind;
}

void GetProfessionResistances(int profession, int16_t out[5]) {
    for (int k = 0; k < 5; ++k)
        out[k] = profession >= 0 && profession < StartProfessionCount
                     ? ProfessionResistanceTable[profession][k]
                     : 1;
}

int ItemHitPointBonus(const HeroRecord& hero) {
    int bonus = 0;
    for (size_t slot = 0; slot < 7; ++slot) {
        const ItemRecord& item = hero.items[slot];
        // A negative slotInUse marks an empty slot, whose parts must not count; 0 already counts
        // as in use.
        if (item.slotInUse < 0) continue;
        for (size_t part = 0; part < 3; ++part) {
            if (item.partType[part] == 2) {
                bonus += item.bonus[part];
                // Leaving the part loop here makes an item count once: parts of type 2 with
                // bonuses 3 and 4 add 3, not 7.
                break;
            }
        }
    }
    return bonus;
}

// The values come from four sources applied in a fixed order: the hero's own skills and
// attributes, the profession's levels, the side's specialities and the campaign bonus. The
// specialities are asked for by side number and not read from `hero`, so the side's slots must be
// filled before the call.
UnitRecord BuildHeroUnitRecord(const HeroRecord& hero, int side, int itemHitPoints) {
    namespace ur = unit_record;
    UnitRecord r;
    const int race = hero.race;
    // Hero types are numbered directly after the ordinary army types. With 60 army types, a hero
    // of race 2 gets index 62, and an invalid race gets 60, in step with the fallback row of the
    // unit code table.
    r.SetI16(ur::Rank, 0);
    r.SetI16(ur::ArmyTypeIndex,
             static_cast<int16_t>(GetArmyCount() + (ValidRace(race) ? race : 0)));
    r.SetName(hero.name);
    r.SetU8(62, 1);
    r.SetU8(63, 0);
    r.SetU8(64, 0);
    r.SetU8(ur::CustomValues, 1);
    r.SetI16(ur::CombatValue, hero.skills[0].current);
    r.SetI16(ur::Speed, hero.skills[2].current);
    r.SetI16(ur::Resistance, hero.skills[3].current);

    CampaignHeroBonus campaign;
    const bool campaignValid = GetCampaignHeroBonus(side, campaign);
    // Skill and item points are worth 20 hit points each, on a base of 100, while the campaign
    // bonus is added unscaled afterwards. Skill 10 with item bonus 3 gives 20 x 18 = 360, and a
    // campaign bonus of 40 makes it 400.
    int hitPoints = 20 * (hero.skills[1].current + itemHitPoints + 5);
    if (campaignValid) hitPoints += campaign.hitPoints;
    // The sum is kept as an int and limited on storing, because a plain cast to 16 bits could turn
    // a very high total into a negative one. Current and maximum get the same value, so the hero
    // starts at full health.
    r.SetI16(ur::MaxHitPoints, SaturateToInt16(hitPoints));
    r.SetI16(ur::HitPoints, SaturateToInt16(hitPoints));
    r.SetI16(ur::SightClass, Holds(side, 13) ? 15 : 8);

    // The hero strikes in close combat (range 0); its race's missile kind marks its attack's kind.
    int damage = ValidRace(race) ? hero.attributes[0].current + hero.skills[0].current + 5 : 15;
    // The additions stack. Attribute 10 and skill 15 give a base of 30, and holding both 5 and 32
    // raises it to 55.
    for (const auto& [effect, add] :
         {std::pair{5, 10}, {32, 15}, {19, 10}, {94, 10}, {87, 15}, {81, 15}, {69, 10}})
        if (Holds(side, effect)) damage += add;
    r.SetI16(ur::MissileKind, static_cast<int16_t>(GetHeroMissileKind(race)));
    r.SetI16(ur::Range, 0);

    int16_t levels[5];
    GetProfessionResistances(hero.profession, levels);
    // Holding several of these four still raises the levels by one step, not by one step for each.
    if (Holds(side, 4) || Holds(side, 78) || Holds(side, 80) || Holds(side, 95))
        for (int16_t& level : levels) ++level;
    if (campaignValid) {
        damage += campaign.resistance[0];
        for (size_t k = 0; k < 5; ++k)
            levels[k] = SaturateToInt16(levels[k] + campaign.resistance[k]);
    }
    // These fixed levels come after every addition, so they replace the sum instead of adding to
    // it: a level of 4 and a level of 11 both end as 9.
    if (Holds(side, 68) || Holds(side, 95)) levels[3] = 9;
    if (Holds(side, 62)) levels[4] = 9;
    for (size_t k = 0; k < 5; ++k) r.SetI16(UnitResistanceLevels + 2 * k, levels[k]);
    r.SetI16(ur::Damage, SaturateToInt16(damage));
    r.SetU8(ur::HeroFlag, 1);
    r.SetI16(ur::Owner, static_cast<int16_t>(side));
    return r;
}

// Runs the whole start of one side's hero: find a cell, obtain the record, announce the name, fill
// the block and the side tables, build the unit record, send the block and finally create the
// unit. The early returns leave the side without a hero unit.
void CreatePlayerHeroes(int side) {
    if (side < 0 || side >= 6) return;
    const HeroBattle& battle = GetHeroBattle();
    if (battle.setupHeroesFlag == nullptr || battle.setupHeroesFlag() == 0) return;
    // A side is set up where it is run; the other machines learn of it through the messages sent
    // below.
    if (IsBattleWithoutHeroes() || !IsPlayerRunLocally(side)) return;
    SideRecord* sideRecord = GetSideRecord(side);
    PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    if (sideRecord == nullptr || block == nullptr) return;

    int cellX = 0, cellY = 0;
    // The cell is settled before any message goes out. When none is free, heroMissing is set and
    // neither an announcement nor a unit is sent.
    if (!FindFreeCellNear(sideRecord->startX, sideRecord->startY, cellX, cellY, 1, 0)) {
        block->heroMissing = 1;
        return;
    }
    block->heroUnitId = 0;
    block->heroMissing = 0;
    block->maxMana = 0;
    block->mana = 0;

    const bool local = side == LocalSide();
    HeroRecord hero;
    if (local) {
        const HeroRecordBytes& bytes = GetCurrentHeroRecord();
        std::string why;
        // The raw bytes are checked and unpacked into `hero` here. A record that fails is logged
        // with its reason and no unit is created from it.
        if (!HeroRecordFromBytes(bytes.data(), bytes.size(), hero, &why, "current hero")) {
            LogPrintf(StartupLog(), "The current hero cannot lead side %d: %s\n", side,
                      why.c_str());
            return;
        }
    } else if (IsSideComputerControlled(side)) {
        if (!GenerateComputerHero(hero, side)) return;
    } else {
        // A side that is neither this player's nor the computer's has no record here to take a
        // hero from.
        return;
    }
    SetPlayerHeroName(side, hero.name);

    uint8_t announce[HeroAnnouncePayloadSize] = {};
    const std::string& name = GetPlayerHeroName(side);
    std::copy(name.begin(), name.end(), announce);
    // The name field takes the start of the payload, the side is at byte 20 and the identity at
    // byte 22. HandleHeroAnnounced reads the same offsets.
    StoreU16(announce + 20, static_cast<uint16_t>(side));
    StoreU16(announce + 22, HeroAnnounceIdentity);
    SendNetMessage(0, NetCodeSideHero, announce, sizeof announce, DispatchNetMessage, false, false,
                   true);

    // The block holds attributes and skills in one row: the four attributes first, then the skills
    // from index 4 on in the order of HeroBlockSkillOrder.
    for (size_t i = 0; i < 4; ++i) block->values[i] = hero.attributes[i].current;
    for (size_t i = 0; i < HeroBlockSkillOrder.size(); ++i)
        block->values[4 + i] = hero.skills[static_cast<size_t>(HeroBlockSkillOrder[i])].current;
    int16_t highest = 0;
    for (size_t i = 0; i < 10; ++i) {
        // The hero's ten schools move up by one place, because entry 0 of the block holds the
        // value worked out from the highest of them.
        block->schools[1 + i] = hero.schools[i].current;
        highest = std::max(highest, hero.schools[i].current);
    }
    // A highest school of 1 to 5 is lifted to 6, while 8 stays 8. With no school at all the entry
    // stays 0, except for hero classes 2 and 3, which get 6 as well.
    if (highest >= 1 && highest <= 5) highest = 6;
    if (highest == 0 && (hero.heroClass == 2 || hero.heroClass == 3)) highest = 6;
    block->schools[0] = highest;
    block->experience = hero.experience;
    block->level = hero.level;

    // The block's items are emptied for both kinds of hero, and only a computer hero's are then
    // copied in.
    for (ItemRecord& item : block->items) EmptyHeroBlockItem(item);
    if (!local) block->items = hero.items;

    HeroBlocksState& tables = GetHeroBlocksState();
    for (size_t i = 0; i < HeroSpecialitySlots; ++i) {
        // The slots are stored ahead of BuildHeroUnitRecord and the flag tests below, which ask
        // for specialities by side.
        tables.specialities[static_cast<size_t>(side)][i] = {hero.specialityTaken[i],
                                                             hero.specialities[i]};
    }
    block->profession = hero.profession;

    // Worn items add hit points for the local hero alone; a computer hero's record is built with a
    // bonus of 0.
    const UnitRecord record = BuildHeroUnitRecord(hero, side, local ? ItemHitPointBonus(hero) : 0);
    // Raises one row for this side; nothing in this function writes a 0 back.
    auto setRow = [&](int row) {
        tables.flags[static_cast<size_t>(row)][static_cast<size_t>(side)] = 1;
    };
    if (Holds(side, 44)) setRow(0);
    if (Holds(side, 45)) setRow(2);
    if (Holds(side, 50)) setRow(3);
    if (Holds(side, 89)) setRow(15);
    if (Holds(side, 75) || Holds(side, 90)) setRow(4);
    if (Holds(side, 69) || Holds(side, 81)) setRow(1);

    // A computer hero casts the stronger forms of its spells from level 9 and level 16; set
    // before the block goes out, so every machine holds the same power.
    if (!local) {
        // Level 8 gives 0, levels 9 to 15 give 1, and 16 or more gives 2, the highest power
        // HandleHeroBlock accepts.
        tables.spellPowerLevel[static_cast<size_t>(side)] = hero.level >= 16  ? 2
                                                            : hero.level >= 9 ? 1
                                                                              : 0;
    }

    int pixelX = 0, pixelY = 0;
    CellToPixelCenter(cellX, cellY, pixelX, pixelY);
    BroadcastHeroBlock(side);
    // The record carries the hero's own values (custom-values flag): they are kept, not replaced
    // by the hero type's.
    SendUnitCreate(GetHeroUnitCode(hero.race), side, pixelX, pixelY, record, 0, -1, true,
                   hero.heroClass);

    if (local) {
        uint16_t power = 0;
        if (Holds(side, 37)) ++power;
        if (Holds(side, 38)) ++power;
        tables.spellPowerLevel[static_cast<size_t>(side)] = power;
    }
}

void BroadcastHeroBlock(int side) {
    const PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    if (block == nullptr) return;
    const HeroBlocksState& tables = GetHeroBlocksState();
    uint8_t p[HeroBlockPayloadSize] = {};
    StoreU16(p + hb::Side, static_cast<uint16_t>(side));
    for (size_t i = 0; i < HeroBlockValues; ++i)
        StoreU16(p + hb::Values + 2 * i, static_cast<uint16_t>(block->values[i]));
    for (size_t i = 0; i < HeroBlockSchools; ++i)
        StoreU16(p + hb::Schools + 2 * i, static_cast<uint16_t>(block->schools[i]));
    // A slot takes three bytes, the taken mark and then the index: slot 1 has its mark at byte 49
    // and its index at bytes 50 and 51.
    for (size_t i = 0; i < HeroSpecialitySlots; ++i) {
        const SpecialitySlot& slot = tables.specialities[static_cast<size_t>(side)][i];
        p[hb::Specials + 3 * i] = slot.taken;
        StoreU16(p + hb::Specials + 3 * i + 1, static_cast<uint16_t>(slot.index));
    }
    StoreU16(p + hb::Level, static_cast<uint16_t>(block->level));
    StoreU32(p + hb::Experience, static_cast<uint32_t>(block->experience));
    StoreU16(p + hb::Class, static_cast<uint16_t>(block->heroClass));
    StoreU16(p + hb::Profession, static_cast<uint16_t>(block->profession));
    p[hb::Missing] = block->heroMissing;
    for (size_t row = 0; row < PlayerFlagRows; ++row)
        p[hb::Flags + row] = tables.flags[row][static_cast<size_t>(side)] != 0 ? 1 : 0;
    StoreU16(p + hb::SpellPower, tables.spellPowerLevel[static_cast<size_t>(side)]);
    SendNetMessage(0, NetCodeHeroBlock, p, sizeof p, DispatchNetMessage, false, false, true);
}

void HandleHeroAnnounced(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < HeroAnnouncePayloadSize) return;
    const int side = LoadU16(payload + 20);
    // The block is used below without a null test, which rests on this range check.
    if (side < 0 || side >= HeroBlockSides) return;
    // The name is taken only up to its field's end, terminated or not.
    const char* text = reinterpret_cast<const char*>(payload);
    SetPlayerHeroName(side, std::string(text, strnlen(text, PlayerHeroNameSize - 1)));
    GetPlayerHeroBlock(side)->identity = static_cast<int16_t>(LoadU16(payload + 22));
}

// Limits what it can check: marks and flags become 0 or 1, while speciality index, level and spell
// power are brought into range. The values, schools, experience, class and profession are taken as
// sent. The sender runs this too, so its own block passes the same limits.
void HandleHeroBlock(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < HeroBlockPayloadSize) return;
    const int side = static_cast<int16_t>(LoadU16(payload + hb::Side));
    PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    // Also keeps a side that has no block from being used as an index into the tables below.
    if (block == nullptr) return;
    HeroBlocksState& tables = GetHeroBlocksState();
    for (size_t i = 0; i < HeroBlockValues; ++i)
        block->values[i] = static_cast<int16_t>(LoadU16(payload + hb::Values + 2 * i));
    for (size_t i = 0; i < HeroBlockSchools; ++i)
        block->schools[i] = static_cast<int16_t>(LoadU16(payload + hb::Schools + 2 * i));
    for (size_t i = 0; i < HeroSpecialitySlots; ++i) {
        SpecialitySlot& slot = tables.specialities[static_cast<size_t>(side)][i];
        slot.taken = payload[hb::Specials + 3 * i] != 0 ? 1 : 0;
        const int16_t index = static_cast<int16_t>(LoadU16(payload + hb::Specials + 3 * i + 1));
        // An index outside the speciality table becomes -1, so later lookups do not meet a number
        // past its end.
        slot.index = index >= 0 && index < SpecialityTableSize ? index : -1;
    }
    // Read as a signed number before the limit is applied: 0xFFFF counts as -1 and becomes level
    // 0, not the highest level.
    block->level = static_cast<int16_t>(
        std::clamp<int>(static_cast<int16_t>(LoadU16(payload + hb::Level)), 0, HeroMaxLevel));
    block->experience = static_cast<int32_t>(LoadU32(payload + hb::Experience));
    block->heroClass = static_cast<int16_t>(LoadU16(payload + hb::Class));
    block->profession = static_cast<int16_t>(LoadU16(payload + hb::Profession));
    block->heroMissing = payload[hb::Missing] != 0 ? 1 : 0;
    for (size_t row = 0; row < PlayerFlagRows; ++row)
        tables.flags[row][static_cast<size_t>(side)] = payload[hb::Flags + row] != 0 ? 1 : 0;
    tables.spellPowerLevel[static_cast<size_t>(side)] =
        std::min<uint16_t>(LoadU16(payload + hb::SpellPower), 2);
}

// Has to run before the first hero is announced, since messages 599 and 300 reach the blocks
// through these two handlers.
void InstallHeroStartHandlers() {
    SetNetCodeHandler(NetCodeSideHero, HandleHeroAnnounced);
    SetNetCodeHandler(NetCodeHeroBlock, HandleHeroBlock);
}
