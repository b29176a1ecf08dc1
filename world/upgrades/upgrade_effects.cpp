/*
 * Applies what a side gains from an upgrade code. A network command leads to AcquireCode, which
 * records the code and runs each matching row of EffectTable through ApplyEffect. An effect has up
 * to two parts: one kept in the side's tables (type bonuses, sight, flags) and one that changes
 * living units, buildings, spells or the view. RestoreOwnedCode replays only the first part, and
 * because bonuses add up, ClearUpgradeEffects has to empty those tables before codes are replayed.
 */
#include "world/upgrades/upgrade_effects.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "audio/sound/positional_sound.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "interface/campaign_map_links.h"
#include "messages/screen_messages.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "terrain/grid/view_redraw.h"
#include "world/buildings/building.h"
#include "world/combat/hero_spell_casting.h"
#include "world/heroes/hero_sheet_source.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/sprites/sprite_manager.h"
#include "world/technology/spell_name_source.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;
using tess::bytes::LoadU32;
using tess::bytes::StoreU32;

namespace {

// One immediate effect of one or more upgrade codes.
enum class Effect {
    Bonus,         // +amount of stat on the listed army codes
    BonusByFlags,  // +amount of stat on army types whose flags share no bit with `flags`
    Sight,         // the side's sight bonus + amount
    Flag,          // the side's upgrade flag
    HitPoints,     // +amount hit points to the side's units (of the listed code, or all)
    RevealMap,
    ComputerCarriers,
    RandomSpell,  // table `amount`
    ScaleBuildings,
    DiseaseAura,
};

// One row, set off by any code in `codes`. For the two bonus effects `stat` is the byte of
// typeBonus to change: 0 feeds the combat value and 4 the reach. `flags` matters only to
// BonusByFlags and `flag` only to Flag.
struct EffectEntry {
    std::string_view codes;  // the upgrade codes, separated by blanks
    Effect effect;
    int stat;
    int amount;
    std::string_view targets;  // army codes, separated by blanks
    uint32_t flags = 0;
    UpgradeFlag flag = UpgradeFlagCount;
};

// These two lists each serve more than one row, so a change here reaches all of those upgrades.
constexpr std::string_view NineShooters = "AHMX ADMX AEMX AWMX AKMX AEGX AASP ATFX AEEX";
constexpr std::string_view SixDarkDwarves = "AADE AVIX AVBX AAIM AVDX AVCX";

// The whole table is scanned for a code, so a code may stand in several rows and gets them all:
// PFP0 adds 2 to stat 2 and 2 to stat 0 of both its targets. Upgrades that share a row add up when
// a side owns several of them; PLI0 and PLI1 together give 30 hit points.
const EffectEntry EffectTable[] = {
    {"PFAR", Effect::RevealMap, 0, 0, ""},
    {"PRA0 PDS0 PDS1", Effect::Sight, 0, 2, ""},
    {"PRA1 PRA2", Effect::Sight, 0, 1, ""},
    {"PTHA", Effect::ComputerCarriers, 0, 0, "AMIX"},
    {"PSPR", Effect::RandomSpell, 0, 0, ""},
    {"PARR", Effect::RandomSpell, 0, 1, ""},
    {"PLI0 PLI1", Effect::HitPoints, 0, 15, ""},
    {"PSO0 PSO1", Effect::HitPoints, 0, 15, "AKNX"},
    {"PPGU", Effect::Bonus, 0, 4, "AHIX"},
    {"PRGU", Effect::Bonus, 0, 5, "AHIX"},
    {"PWAR", Effect::Bonus, 0, 2, "AHCX AHDX AHEX AECX AWCX AKCX ABCX"},
    {"PKNI", Effect::Bonus, 0, 2, "AHDX AHEX"},
    {"PKNI", Effect::Bonus, 2, 2, "AHDX AHEX"},
    {"PWE0 PWE1 PMIT PANT", Effect::BonusByFlags, 3, 5, "", 0x200000 | 0x40000},
    {"PBOW PBOM", Effect::Bonus, 4, 2, NineShooters},
    {"PFLE PBOM", Effect::Bonus, 3, 5, NineShooters},
    {"PMSG PMSR", Effect::Bonus, 2, 3, "ADSX"},
    {"PSIE", Effect::Bonus, 4, 4, "ADNX ASCA AAMX AANX ASGS ASBC"},
    {"PZOM", Effect::Bonus, 0, 2, "AUBX"},
    {"PTOM", Effect::Bonus, 0, 3, "AUJX"},
    {"PHAU", Effect::Bonus, 2, 3, "AUKX AUXX"},
    {"PWAI", Effect::Bonus, 0, 3, "AUKX AUXX"},
    {"PSTA", Effect::Bonus, 4, 2, "AUMX"},
    {"PLKG", Effect::Bonus, 0, 2, "AUMX"},
    {"PHOM", Effect::Bonus, 2, 3, "ABCX AAPE"},
    {"PHOR", Effect::Bonus, 2, 2, "ABCX AAPE"},
    {"PREA", Effect::Bonus, 0, 3, "ABCX AAPE"},
    {"PTRM", Effect::Bonus, 0, 2, "ABCX AAPE"},
    {"PHUN", Effect::Bonus, 4, 2, "ABIX"},
    {"PBAR", Effect::Bonus, 3, 10, "ABGX"},
    {"PSPE", Effect::Bonus, 3, 10, "ABIX"},
    {"PGLA", Effect::Bonus, 0, 2, "ABIX AMIX AMGX ABGX"},
    {"PTRK", Effect::Bonus, 2, 3, "ABIX"},
    {"PIR0 PIR1", Effect::Bonus, 3, 5, "AMIX AMGX"},
    {"PHAN", Effect::Bonus, 0, 3, "AMIX AMMX AMGX"},
    {"PWIN", Effect::Bonus, 2, 3, "AMIX AMMX AMGX"},
    {"PHAG", Effect::Bonus, 0, 3, "AAHA"},
    {"PTHU", Effect::Bonus, 3, 10, "AOJX"},
    {"PWF0 PWF1 PWF2", Effect::Bonus, 2, 2, "AOCX"},
    {"PRAB", Effect::DiseaseAura, 0, 0, "AOCX"},
    {"PDWA", Effect::Bonus, 3, 10, "AEIX"},
    {"PDK0 PDK1 PDK2", Effect::Bonus, 0, 2, "AECX"},
    {"PUNI", Effect::Bonus, 3, 10, "AEDX"},
    {"PMIG", Effect::Bonus, 0, 3, "AWJX AWKX"},
    {"PTHO", Effect::Bonus, 3, 10, "AWJX AWKX"},
    {"PDAR", Effect::Bonus, 3, 15, "AKNX"},
    {"PENG", Effect::ScaleBuildings, 0, 125, ""},
    {"PCTH", Effect::Bonus, 3, 5, SixDarkDwarves},
    {"PIFU", Effect::Bonus, 0, 3, SixDarkDwarves},
    {"PDWI", Effect::Bonus, 2, 3, "AVCX"},
    {"PSHT", Effect::Bonus, 3, 10, "AAIX AAGX"},
    {"PIRO", Effect::Bonus, 0, 3, "AAIX AAGX"},
    {"PFOR", Effect::Bonus, 2, 2, "AAIX AAGX ADNX ASCA ASBA AASX AANX AAMX"},
    {"PAF0 PAF1", Effect::Bonus, 3, 10, "AAMX AASX"},
    {"PFP0", Effect::Bonus, 2, 2, "AUKX AUXX"},
    {"PFP0", Effect::Bonus, 0, 2, "AUKX AUXX"},
    {"PFP1 PFP2", Effect::Bonus, 2, 1, "AUKX AUXX"},
    {"PFP1 PFP2", Effect::Bonus, 0, 1, "AUKX AUXX"},
    {"PWYV", Effect::Bonus, 2, 3, "AAWY"},
    {"PFBL", Effect::Bonus, 3, 5, "AFIX AFJX"},
    {"PFFI", Effect::Bonus, 3, 5, "AEXX"},
    {"PFSI", Effect::Bonus, 4, 2, "AEXX AASP AFMX"},
    {"PFKN", Effect::Bonus, 0, 3, "AEXX AASP AFIX AFJX AFMX"},
    {"PZE0 PZE1 PZE2", Effect::Bonus, 2, 1, "AEXX AASP AFIX AFJX AFMX"},
    {"PSHA", Effect::Bonus, 3, 10, "AMMX AONX"},
    {"PPAL", Effect::Flag, 0, 0, "", 0, FlagPPAL},
    {"PGRA", Effect::Flag, 0, 0, "", 0, FlagPGRA},
    {"PZOM", Effect::Flag, 0, 0, "", 0, FlagPZOM},
    {"PDKL", Effect::Flag, 0, 0, "", 0, FlagPDKL},
    {"PTOR", Effect::Flag, 0, 0, "", 0, FlagPTOR},
    {"PFAL", Effect::Flag, 0, 0, "", 0, FlagPFAL},
    {"PNOP", Effect::Flag, 0, 0, "", 0, FlagPNOP},
    {"PCOW", Effect::Flag, 0, 0, "", 0, FlagPCOW},
    {"PRAB", Effect::Flag, 0, 0, "", 0, FlagPRAB},
    {"PHUN", Effect::Flag, 0, 0, "", 0, FlagPHUN},
};

// Calls `f` with each four-letter code of a blank-separated list.
template <typename F>
void ForEachCode(std::string_view list, F f) {
    // Codes must be exactly four letters with one blank between them, since the step is a fixed
    // five characters. The last code has no blank after it, hence the smaller step, and an empty
    // list makes no call.
    while (list.size() >= 4) {
        f(FourCC(list.substr(0, 4)));
        list.remove_prefix(std::min<size_t>(5, list.size()));
    }
}

bool ListHas(std::string_view list, uint32_t code) {
    bool found = false;
    // ForEachCode cannot stop early, so `found` has to keep an earlier match.
    ForEachCode(list, [&](uint32_t c) { found = found || c == code; });
    return found;
}

// Calls `f` with every living unit of the side.
template <typename F>
void ForEachLivingUnit(int side, F f) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || side < 0 || side >= SideCount) return;
    // The next link is read after `f` returns, so `f` must not delete the unit or move it to
    // another side's list.
    for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (o->kind != ObjectKindUnitValue || o->IsDead()) continue;
        Unit* unit = static_cast<Unit*>(o);
        if (unit->GetHitPoints() <= 0) continue;
        f(*unit);
    }
}

// The part of an effect kept in the side's own tables (type bonuses, sight, flags). A loaded game
// restores only this part: its objects were saved with the rest already applied.
void ApplySideTableEffect(int side, const EffectEntry& e) {
    TechnologyState& t = GetSidesState().technology;
    switch (e.effect) {
        case Effect::Bonus:
            ForEachCode(e.targets, [&](uint32_t target) {
                // Mode 0 adds to the bonus already there, so different upgrades for the same type
                // build up.
                AddUnitTypeBonus(side, 0, e.stat, e.amount, target, false, false);
            });
            break;
        case Effect::BonusByFlags:
            // Both switches are on: the mask is compared with the type's flags, and types sharing
            // a bit with it are left out.
            AddUnitTypeBonus(side, 0, e.stat, e.amount, e.flags, true, true);
            break;
        case Effect::Sight:
            t.sightBonus[static_cast<size_t>(side)] =
                static_cast<uint16_t>(t.sightBonus[static_cast<size_t>(side)] + e.amount);
            break;
        case Effect::Flag:
            SetUpgradeFlag(side, e.flag);
            break;
        // The remaining effects change objects, spells or the view, which a loaded game must not
        // go through a second time.
        default:
            break;
    }
}

void ApplyEffect(int side, const EffectEntry& e) {
    // The side tables come first because RefreshUnitsOfType below reads the new type bonus.
    ApplySideTableEffect(side, e);
    switch (e.effect) {
        case Effect::Bonus:
            // Reach is stored in each unit, so units already on the map need it worked out again.
            // The combat value reads its bonus at every query and needs no refresh.
            if (e.stat != 4) break;
            ForEachCode(e.targets, [&](uint32_t target) { RefreshUnitsOfType(side, target); });
            break;
        case Effect::BonusByFlags:
        case Effect::Sight:
        case Effect::Flag:
            break;
        case Effect::HitPoints: {
            // An empty target list leaves 0, which means all units. With several codes only the
            // last would count, so such a row should name at most one.
            uint32_t code = 0;
            ForEachCode(e.targets, [&](uint32_t c) { code = c; });
            AddHitPointsToUnits(side, e.amount, code);
            break;
        }
        case Effect::RevealMap:
            // The view belongs to this machine's player, so another side's upgrade changes nothing
            // here.
            if (side != LocalSide()) break;
            if (SpriteManager* manager = GetSpriteManager()) manager->MarkAllSpritesSeen();
            SwitchFogOfWarOff();
            InvalidateView(GetTerrainView());
            break;
        case Effect::ComputerCarriers:
            if (!IsSideComputerControlled(side)) break;
            ForEachLivingUnit(side, [](Unit& unit) {
                // A die of two sides is rolled for each AMIX unit separately, so some may be
                // changed and others not.
                if (unit.Code() == FourCC("AMIX") && RollDice(1, 2, 0) == 1) {
                    unit.aiWish = 1;
                    unit.carriedCount = 1;
                }
            });
            break;
        case Effect::RandomSpell:
            GrantRandomSpell(side, e.amount);
            break;
        case Effect::ScaleBuildings:
            ScaleBuildingValues(side, e.amount);
            break;
        case Effect::DiseaseAura:
            // These values go into the records of units alive at this moment, not into a side
            // table, which is why the load path leaves them out.
            ForEachLivingUnit(side, [](Unit& unit) {
                if (unit.Code() != FourCC("AOCX")) return;
                // Hit effect word 1541: strength 5, kind 6 (disease).
                unit.record.SetU8(unit_record::HitEffectStrength, 5);
                unit.record.SetU8(unit_record::HitEffectKind, HitEffectDisease);
                unit.record.SetU8(unit_record::AuraRadius, 1);
            });
            break;
    }
}

}  // namespace

// Empties the tables that ApplySideTableEffect fills, for all sides at once. The lists of owned
// codes are not touched. Without this, replaying codes would add their bonuses to the ones already
// present.
void ClearUpgradeEffects() {
    WorldObjectsState& w = GetWorldObjectsState();
    std::memset(w.typeBonus, 0, sizeof w.typeBonus);
    TechnologyState& t = GetSidesState().technology;
    t.sightBonus.fill(0);
    for (auto& flags : t.flags) flags.fill(0);
}

// Replays one code for a loaded game: it is recorded as owned and only its side table effects are
// applied. There is no sound or panel update, and no unit changes. If AppendOwnedCode refuses the
// code, no bonus is added for it.
void RestoreOwnedCode(int side, uint32_t code) {
    if (side < 0 || side >= SideCount || !AppendOwnedCode(side, code)) return;
    AddOwnedCode(side, code);
    for (const EffectEntry& e : EffectTable) {
        if (ListHas(e.codes, code)) ApplySideTableEffect(side, e);
    }
}

// Changes one stat byte for each army type concerned. `target` is an army code, or -1 for all
// types; with `byFlags` it is a flag mask instead. It is 64 bits wide so that -1 stays distinct
// from every 32-bit code. Mode 0 adds `amount`, and any other mode uses it as an upper limit.
void AddUnitTypeBonus(int side, int mode, int stat, int amount, int64_t target, bool byFlags,
                      bool inverted) {
    if (side < 0 || side >= SideCount || stat < 0 || stat > 4) return;
    auto& bonus = GetWorldObjectsState().typeBonus[side];
    // typeBonus has room for MaxArmyTypes rows, so types beyond that are passed over.
    const int count = std::min<int>(GetArmyCount(), static_cast<int>(MaxArmyTypes));
    for (int i = 0; i < count; ++i) {
        const uint32_t code = GetArmyCode(i);
        bool concerned;
        if (byFlags) {
            const bool shares = (GetArmyFlags(code) & static_cast<uint32_t>(target)) != 0;
            // With the mask 0x240000 and `inverted`, a type having either bit is skipped and a
            // type having neither is concerned.
            concerned = inverted ? !shares : shares;
        } else {
            concerned = target == -1 || code == static_cast<uint32_t>(target);
        }
        if (!concerned) continue;
        // The row is the army's index, the same number a unit carries as armyTypeIndex when its
        // bonus is read.
        int8_t& value = bonus[static_cast<size_t>(i)][static_cast<size_t>(stat)];
        if (mode == 0) {
            // The sum wraps at eight bits instead of stopping at the limit: 120 + 10 reads back as
            // -126. The total for one type and stat therefore has to stay within 127.
            value = static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint8_t>(value) + amount));
        } else {
            // Can lower a bonus but not raise it: with an amount of 3, a bonus of 5 becomes 3 and
            // a bonus of 1 stays.
            value = static_cast<int8_t>(std::min<int>(value, amount));
        }
    }
}

void AddHitPointsToUnits(int side, int amount, uint32_t code) {
    ForEachLivingUnit(side, [&](Unit& unit) {
        // Heroes are left out even when `code` is 0 and stands for all units.
        if (unit.IsHero() || (code != 0 && unit.Code() != code)) return;
        const int16_t maximum = unit.record.I16(unit_record::MaxHitPoints);
        if (maximum < 1) return;
        // Maximum and current hit points rise by the same amount, so the damage taken stays the
        // same: 20 of 45 with +15 becomes 35 of 60.
        unit.record.SetI16(unit_record::MaxHitPoints, static_cast<int16_t>(maximum + amount));
        unit.record.SetI16(unit_record::HitPoints,
                           static_cast<int16_t>(unit.GetHitPoints() + amount));
    });
}

void RefreshUnitsOfType(int side, uint32_t code) {
    ForEachLivingUnit(side, [&](Unit& unit) {
        if (unit.Code() != code || unit.armyTypeIndex >= MaxArmyTypes) return;
        const int bonus = GetWorldObjectsState().typeBonus[side][unit.armyTypeIndex][4];
        // Same formula and minimum as RecomputeReach in unit_values.cpp; the two must be changed
        // together, or a unit's reach would depend on which one ran last.
        const int reach = bonus + unit.record.U8(unit_record::ReachBonus) + 1;
        unit.reach = static_cast<uint16_t>(std::max(8, reach));
    });
}

bool GetLocalPlayerSpellFlag(int side, int spell) {
    // Only the local side's spells are looked up here; for any other side the answer is simply
    // true.
    if (side != LocalSide()) return true;
    constexpr int FirstRecordSpell = 3, SpellRowsSize = 100;
    // The record holds 100 spell bytes, the first for spell 3, so spell 13 is read at offset 10.
    // Spells 0..2 have no byte and answer false.
    if (spell < FirstRecordSpell || spell >= FirstRecordSpell + SpellRowsSize) return false;
    const HeroRecordBytes* hero = CurrentHeroRecord();
    return hero != nullptr &&
           (*hero)[hero_offset::KnownSpells + static_cast<size_t>(spell - FirstRecordSpell)] != 0;
}

namespace {

constexpr int NoHeroForSpellText = 131;
// The map effects' message line and how long a spell's news stays on it (units of the message
// timer).
constexpr int SpellMessageLine = 1;
constexpr int SpellMessageUnits = 7;

void ShowSpellLine(const char* text) {
    // Text and display time are set by separate calls, which must name the same message line.
    GetScreenMessages().setText(text, SpellMessageLine);
    GetScreenMessages().show(0, SpellMessageUnits, -2, SpellMessageLine);
}

}  // namespace

// Gives the side's hero a random spell, drawn from the first set of ranges for table 0 and from
// the second for any other value. Without a living hero nothing is granted, and only the local
// player is told so.
void GrantRandomSpell(int side, int table) {
    const Unit* hero = GetSideHeroUnit(side);
    if (hero == nullptr || hero->GetHitPoints() <= 0) {
        if (side == LocalSide()) ShowSpellLine(GetString(NoHeroForSpellText, nullptr, 0));
        return;
    }
    struct Range {
        int first, last;
    };
    static constexpr Range FirstTable[] = {{0, 9},   {13, 19}, {23, 29}, {33, 39},
                                           {43, 49}, {53, 59}, {63, 69}, {73, 79}};
    // The two tables do not overlap. Spells 50 and 52 are in neither, so they cannot be drawn.
    static constexpr Range SecondTable[] = {{10, 12}, {20, 22}, {30, 32}, {40, 42},
                                            {51, 51}, {60, 62}, {70, 72}, {80, 82}};
    auto allowed = [table](int spell) {
        for (const Range& r : table == 0 ? FirstTable : SecondTable) {
            if (spell >= r.first && spell <= r.last) return true;
        }
        return false;
    };
    int spell;
    // One die of 83 sides less 1 gives 0..82, the span of both tables. Numbers outside the chosen
    // table are rolled again: the first allows 59 of the 83 and the second 22, so the second
    // usually takes more rolls. A table with no number in that span would never end the loop.
    do {
        spell = RollDice(1, 83, -1);
    } while (!allowed(spell));
    RaiseSpellLevelOfSide(side, spell, 10);
    // The spell is granted for whichever side asked, but its news is shown only to that side's own
    // player.
    if (side != LocalSide()) return;
    // Text 130 is used when the current hero record marks the spell as known, otherwise 129.
    // Spells 0..2 have no byte in the record and so get 129.
    const int text = GetLocalPlayerSpellFlag(side, spell) ? 130 : 129;
    ShowSpellLine(
        FormatText(GetString(text, nullptr, 0), {SpellSchoolText(spell), SpellNameText(spell)})
            .c_str());
}

// The local side sees the whole map from now on: the fog and the shroud are switched off.
void SwitchFogOfWarOff() {
    GetMapSight().switchOff();
}

// Gives a side an upgrade in full: ownership, side tables, changes to living objects and, for the
// local player, the announcement. A side outside the range is ignored.
void AcquireCode(int side, uint32_t code) {
    if (side < 0 || side >= SideCount) return;
    TechnologyState& t = GetSidesState().technology;
    // A full list stops everything, including the two spell codes that would not take a place in
    // it.
    if (t.ownedCount[static_cast<size_t>(side)] >= OwnedCodeCapacity) return;
    // Keeps a repeated command from adding the same bonuses twice.
    if (PlayerOwnsCode(side, code)) return;
    // The spell codes are not recorded as owned, so the check above does not block them and each
    // purchase draws another spell.
    const bool spell = code == FourCC("PSPR") || code == FourCC("PARR");
    if (!spell) {
        AppendOwnedCode(side, code);
        AddOwnedCode(side, code);
    }
    for (const EffectEntry& e : EffectTable) {
        if (ListHas(e.codes, code)) ApplyEffect(side, e);
    }
    // A spell has already shown its own message line, so it skips the announcement and the panel
    // update.
    if (spell || side != LocalSide()) return;
    PlayAnnouncement(8);
    InvalidatePanelSection(3);
    InvalidatePanelSection(2);
}

// Packs the side into bytes 0..3 and the code into bytes 4..7, the layout OnAcquireCodeCommand
// reads. Nothing is applied in this function itself; the side gains the code when the message is
// handled.
void SendAcquireCode(int side, uint32_t code) {
    uint8_t payload[8];
    StoreU32(payload, static_cast<uint32_t>(side));
    StoreU32(payload + 4, code);
    SendNetMessage(0, NetCodeAcquireCode, payload, sizeof payload, DispatchNetMessage, false, false,
                   true);
}

void OnAcquireCodeCommand(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    // Too short a payload is dropped before anything is read from it; bytes after the eighth are
    // ignored.
    if (size < 8) return;
    const uint32_t side = LoadU32(payload);
    // The comparison is unsigned, so a side sent as -1 arrives as 4294967295 and is refused before
    // the cast to int.
    if (side >= static_cast<uint32_t>(SideCount)) return;
    AcquireCode(static_cast<int>(side), LoadU32(payload + 4));
}

// Has to run before the first such message arrives, since it ties the message number to its
// handler.
void InstallTechnologyHandlers() {
    SetNetCodeHandler(NetCodeAcquireCode, OnAcquireCodeCommand);
}
