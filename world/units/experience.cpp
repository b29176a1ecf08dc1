/*
 * Raises units through experience ranks and starts the timed states, quests and random picks that
 * go with unit progress. GainExperience is the entry for points: AddExperience stores the new
 * total, finds the rank it earns and calls AssignExperienceRank once per rank, and the effect and
 * sound follow only for the local side's units in view. Rank gains come from tables indexed by the
 * current value and the new rank, so ranks must be applied one at a time and in order. Timed
 * states store absolute end times and leave their expiry to other code.
 */
#include "world/units/experience.h"

#include <algorithm>

#include "audio/sound/sound_system.h"
#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "frame/system/saturate.h"
#include "frame/texts/string_table.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "world/buildings/quest_availability.h"
#include "world/objects/object_pools.h"
#include "world/objects/panel_notices.h"
#include "world/orders/order_list.h"
#include "world/sides/side_records.h"
#include "world/sprites/effect_starts.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"
#include "world/units/unit_ai_control.h"

namespace {

// Total experience needed for ranks 1 to 7, not the step from one rank to the next.
constexpr int RankThresholds[MaxRank] = {5, 10, 20, 40, 80, 160, 320};

// A rank-up table: rows by the field's current value (inclusive ranges), columns by the new
// rank 1..7.
struct RankRow {
    int low, high;
    int8_t add[MaxRank];
};
constexpr RankRow CombatRows[8] = {
    {0, 4, {2, 2, 2, 2, 2, 2, 3}},   {5, 8, {2, 2, 2, 2, 2, 2, 3}},
    {9, 12, {1, 1, 1, 1, 2, 2, 2}},  {13, 16, {1, 1, 1, 1, 1, 2, 2}},
    {17, 20, {0, 1, 1, 0, 1, 1, 2}}, {21, 24, {0, 1, 1, 0, 1, 1, 1}},
    {25, 28, {0, 0, 1, 0, 0, 1, 1}}, {29, 99, {0, 0, 0, 0, 0, 0, 1}},
};
constexpr RankRow SpeedRows[8] = {
    {0, 4, {1, 1, 1, 2, 2, 2, 3}},   {5, 8, {1, 1, 1, 1, 2, 2, 3}},
    {9, 12, {0, 1, 0, 1, 1, 2, 2}},  {13, 16, {0, 1, 0, 1, 1, 1, 2}},
    {17, 20, {0, 0, 1, 0, 0, 1, 2}}, {21, 24, {0, 0, 0, 0, 0, 0, 2}},
    {25, 28, {0, 0, 0, 0, 0, 0, 2}}, {29, 99, {0, 0, 0, 0, 0, 0, 2}},
};
constexpr RankRow HitPointRows[8] = {
    {0, 30, {2, 2, 2, 4, 5, 6, 20}},          {31, 50, {5, 5, 5, 10, 10, 10, 25}},
    {51, 70, {10, 10, 20, 20, 30, 40, 50}},   {71, 90, {10, 10, 20, 20, 30, 30, 50}},
    {91, 120, {10, 10, 10, 10, 20, 20, 50}},  {121, 160, {10, 10, 10, 10, 10, 10, 50}},
    {161, 220, {10, 10, 10, 10, 10, 10, 50}}, {221, 999, {10, 10, 10, 10, 10, 10, 50}},
};

// The rank must be 1 to 7, as it indexes the row directly. In CombatRows, value 10 at rank 5 falls
// in the row 9 to 12 and gives 2.
int RankAdd(const RankRow (&rows)[8], int value, int rank) {
    for (const RankRow& row : rows) {
        if (value >= row.low && value <= row.high) return row.add[rank - 1];
    }
    return 0;  // a value in no row gets nothing
}

// Levels 0 to 30. The last entry, 5000, is where the straight line in GetLevelExperience takes
// over.
constexpr uint16_t LevelExperienceHead[31] = {
    0,    0,    10,   20,   40,   80,   120,  180,  250,  320,  400,  500,  600,  720,  840, 970,
    1100, 1250, 1400, 1600, 1800, 2000, 2250, 2500, 2750, 3000, 3400, 3800, 4200, 4600, 5000};
// Levels 4 to 19, so the index is the level minus 4.
constexpr uint16_t LevelBonusMiddle[16] = {5, 6, 7, 7, 8, 8, 9, 9, 9, 10, 10, 10, 11, 12, 13, 14};

// Bounds the value from above only; negative values pass through.
int16_t Cap(int value, int cap) {
    return static_cast<int16_t>(std::min(value, cap));
}

uint32_t FourCC(const char* s) {
    return tess::bytes::FourCC(s);
}

// The far edges are exclusive: an origin of 10 and a width of 20 cover columns 10 to 29. Without a
// terrain view nothing counts as visible.
bool CellInView(int x, int y) {
    const TerrainView* v = GetTerrainView();
    if (v == nullptr) return false;
    const int vx = GetViewOriginX(v, 0), vy = GetViewOriginY(v, 0);
    return x >= vx && y >= vy && x < vx + GetViewCellsWide(v) && y < vy + GetViewCellsHigh(v);
}

void StartEffectOnFigure(MapSprite* figure, const char* code, int rowsLower) {
    if (figure == nullptr) return;
    if (EffectSprite* e = AllocEffectSprite(FourCC(code), 0, 0, 0, 1, -1)) {
        e->PlaceSprite(figure->pixelX, figure->pixelY, nullptr);
        e->MoveSpriteToTile(figure->cellX, figure->cellY + rowsLower);
    }
}

uint32_t g_lastRankSound = 0;
// Tells "no sound yet" apart from a last sound at time 0, so the first rank sound is not held
// back.
bool g_rankSoundPlayed = false;
}  // namespace

// Raises the record by exactly one rank, or leaves it alone at the top rank. Combat value, speed
// and maximum hit points are read before any is written, so the table lookups use the values from
// before this rank.
void AssignExperienceRank(uint32_t, UnitRecord& record) {
    const int rank = record.I16(unit_record::Rank);
    if (rank >= MaxRank) return;
    // A negative rank counts as 0 and becomes 1.
    const int r = std::max(rank, 0) + 1;
    record.SetI16(unit_record::Rank, static_cast<int16_t>(r));
    const int combat = record.I16(unit_record::CombatValue);
    const int speed = record.I16(unit_record::Speed);
    const int maxHp = record.I16(unit_record::MaxHitPoints);
    const int hpAdd = RankAdd(HitPointRows, maxHp, r);
    record.SetI16(unit_record::CombatValue, Cap(combat + RankAdd(CombatRows, combat, r), 30));
    record.SetI16(unit_record::Speed, Cap(speed + RankAdd(SpeedRows, speed, r), 30));
    record.SetI16(unit_record::MaxHitPoints, static_cast<int16_t>(maxHp + hpAdd));
    // Current hit points grow by the same amount as the maximum, so damage taken stays the same:
    // 20 of 50 becomes 25 of 55 at rank 1.
    record.SetI16(unit_record::HitPoints,
                  static_cast<int16_t>(record.I16(unit_record::HitPoints) + hpAdd));
    // Gives 1 for ranks 1 to 3, 2 for ranks 4 to 6 and 4 for rank 7.
    const int extra = 1 + (r >= 4 ? 1 : 0) + (r == 7 ? 2 : 0);
    record.SetI16(unit_record::Damage,
                  static_cast<int16_t>(record.I16(unit_record::Damage) + extra));
    record.SetI16(unit_record::Resistance, Cap(record.I16(unit_record::Resistance) + extra, 30));
    const int strength = record.U8(unit_record::HitEffectStrength);
    // Zero means the unit has no such effect, and a rank must not give it one. The aura radius
    // below follows the same rule.
    if (strength != 0) {
        record.SetU8(unit_record::HitEffectStrength,
                     static_cast<uint8_t>(std::min(strength + 1, 30)));
    }
    const int aura = record.I16(unit_record::AuraRadius);
    if (aura != 0) record.SetI16(unit_record::AuraRadius, Cap(aura + 1, 20));
}

// Returns the number of ranks gained. A unit of rank 1 with 8 experience that gets 15 has 23,
// which reaches the thresholds 5, 10 and 20, so the target is 3 and two ranks are gained. Ranks
// are not taken back: if the total earns less than the current rank, the loop does not run.
int AddExperience(uint32_t code, UnitRecord& record, int points) {
    const int32_t experience =
        static_cast<int32_t>(tess::bytes::LoadU32(&record.bytes[unit_record::Experience])) + points;
    tess::bytes::StoreU32(&record.bytes[unit_record::Experience],
                          static_cast<uint32_t>(experience));
    const int current = record.I16(unit_record::Rank);
    int target = 0;
    while (target < MaxRank && experience >= RankThresholds[target]) ++target;
    int gained = 0;
    for (int r = std::max(current, 0); r < target; ++r) {
        AssignExperienceRank(code, record);
        ++gained;
    }
    return gained;
}

void GainExperience(Unit* unit, int16_t points) {
    if (unit == nullptr) return;
    // Heroes and tower units collect no points here, but the panel is still told about them below.
    if (!unit->IsHero() && !unit->towerUnit) {
        const int gained = AddExperience(unit->Code(), unit->record, points);
        MapSprite* figure = unit->sprite;
        if (gained > 0 && unit->owner == LocalSide() && figure != nullptr &&
            CellInView(figure->cellX, figure->cellY)) {
            StartEffectOnFigure(figure, "EZ12", 1);
            const uint32_t now = tess::clock::CurrentClock().NowMs();
            // Units promoted within half a second of the last sound stay silent. The unsigned
            // difference stays right when the millisecond counter wraps.
            if (!g_rankSoundPlayed || now - g_lastRankSound >= 500) {
                g_rankSoundPlayed = true;
                g_lastRankSound = now;
                if (SoundSystem* sound = GetSoundSystem()) {
                    sound->PlaySoundFile("GainedLevel.wav", 0, 0, 64.0f, 127, SoundSourceEffects);
                }
            }
        }
    }
    NotifyPanelUnitChanged(unit, 0);
}

uint16_t GetLevelExperience(int16_t level) {
    const int l = std::clamp<int>(level, 0, 50);
    if (l <= 30) return LevelExperienceHead[l];
    // Level 35 needs 5000 + 500 * 5 = 7500. The clamp to level 50 keeps the result at 15000 or
    // less, which fits 16 bits.
    return static_cast<uint16_t>(5000 + 500 * (l - 30));
}

uint16_t GetLevelBonus(int16_t level) {
    const int l = std::clamp<int>(level, 0, 50);
    if (l <= 3) return 0;
    if (l <= 19) return LevelBonusMiddle[l - 4];
    return 15;
}

std::string GetRankLabel(int n) {
    // Strings 177 to 184 must stay in rank order, with 177 for no rank.
    return GetString(177 + std::clamp(n, 0, MaxRank), nullptr, 0);
}

// Sets special on every path. A roll of 100 gives the fixed unit "AADR"; otherwise one army type
// open to the side's race is drawn, and "AAIM" stands in when there is none.
uint32_t RandomSpecialUnit(int side, bool& special) {
    if (RollDice(1, 100, 0) == 100) {
        special = true;
        return FourCC("AADR");
    }
    const int race = GetSideRace(side);
    uint32_t candidates[12];
    int count = 0;
    const int armies = GetArmyCount();
    // Only the first 12 matching types in table order can be drawn, which keeps the writes inside
    // the array.
    for (int i = 0; i < armies && count < 12; ++i) {
        const uint32_t code = GetArmyCode(i);
        // Left out here so that it can come only from the roll above.
        if (code == FourCC("AADR") || GetArmyRaceFlag(i, race) == 0) continue;
        candidates[count++] = code;
    }
    if (count == 0) {
        special = true;
        return FourCC("AAIM");
    }
    const uint32_t code = candidates[RollDice(1, count, 0) - 1];
    special = (GetArmyClassFlags(code) >> 21) & 1u;
    return code;
}

// While an action runs the result is at least 1, so 0 means that none is running. Start 1000, end
// 5000 and clock 2000 give 25. The 64-bit values keep 100 * done from overflowing.
int GetActionPercent(const Unit* unit) {
    if (unit == nullptr || !unit->actionRunning) return 0;
    const int64_t span = static_cast<int32_t>(unit->actionEnd - unit->actionStart);
    if (span <= 0) return 100;
    const int64_t done = static_cast<int32_t>(GetGameClock() - unit->actionStart);
    return static_cast<int>(std::clamp<int64_t>(100 * done / span, 1, 100));
}

void CancelTimedAction(Unit* unit) {
    if (unit == nullptr) return;
    unit->actionRunning = 0;
    OrderNode* head = unit->orders.head;
    // Only the head order is looked at, and it goes only if it belongs to the timed action; other
    // orders stay queued.
    if (head != nullptr && (head->type == OrderTimedAction || head->type == OrderHoldAbility)) {
        OrderList_Remove(unit->orders, head);
    }
}

void StartTimedCondition(Unit* unit, int level) {
    if (unit == nullptr || unit->GetHitPoints() < 1 || level < 0 || level > 2) return;
    const bool running = unit->transformActive != 0;
    // A lower level number takes precedence. While level 1 runs, level 0 replaces it, but 1 and 2
    // are ignored, so repeating a level does not extend it.
    if (running && unit->transformKind <= level) return;
    static constexpr uint16_t Strength[3] = {2, 5, 1};
    static constexpr uint32_t Duration[3] = {15000, 60000, 180000};
    const uint32_t now = GetGameClock();
    unit->transformActive = 1;
    unit->transformKind = static_cast<uint8_t>(level);
    unit->transformDamage = Strength[level];
    unit->transformPeriod = 1000;
    unit->transformNextDamage = now + 1000;
    unit->transformEnd = now + Duration[level];
    // Must come before the script is changed, and only on the first start: on a replacement,
    // aiScript already holds the condition's own script and the saved one would be lost.
    if (!running) unit->transformScript = unit->aiScript;
    SetUnitAIScript(unit, 4, -1);
    // A replacement keeps the attached sprite it already has, so a second one is not stacked on
    // the unit.
    if (!running && unit->sprite != nullptr) {
        if (EffectSprite* e = AllocEffectSprite(FourCC("EF04"), 0, 0, 0, 0, -1)) {
            e->PlaceSprite(unit->sprite->pixelX, unit->sprite->pixelY, nullptr);
            unit->sprite->AttachChildSprite(e);
            unit->attachedSprite = e;
        }
        StartEffectOnFigure(unit->sprite, "EZ50", 0);
        // The light hook is optional and may be unset.
        if (GetEffectStarts().lightAtCell != nullptr) {
            GetEffectStarts().lightAtCell(unit->sprite->cellX, unit->sprite->cellY, 6, 0, 0);
        }
    }
}

// A new buff overwrites the amounts and end time of a running one, even if it is weaker or
// shorter. The end time is absolute, not a duration.
void StartStatBuff(Unit* unit, uint32_t endTime, uint8_t resistanceBonus, uint8_t speedBonus,
                   uint8_t resistanceValueBonus) {
    if (unit == nullptr) return;
    unit->speedBonus = 1;
    unit->speedBonusAmount = speedBonus;
    unit->buffResistance = resistanceBonus;
    unit->buffResistanceValue = resistanceValueBonus;
    unit->speedBonusEnd = endTime;
    if (unit->sprite != nullptr) unit->sprite->InvalidateSprite();
}

void StartTimedMark(Unit* unit, bool flag, uint32_t endTime) {
    if (unit == nullptr) return;
    unit->secondMark = flag ? 1 : 0;
    unit->secondMarkEnd = endTime;
    if (unit->sprite != nullptr) unit->sprite->InvalidateSprite();
}

bool StartHeroQuest(Unit* hero, const uint8_t* quest, const Building* building) {
    if (hero == nullptr || quest == nullptr || building == nullptr) return false;
    // The owner indexes the quest table, so a side outside it is refused.
    if (hero->owner < 0 || hero->owner >= SideCount) return false;
    HeroQuestState& state = GetWorldObjectsState().heroQuests[hero->owner];
    // There is one quest slot per side, not per hero, so a second quest is refused while one runs.
    if (state.running) return false;
    state.running = 1;
    state.endTime = GetGameClock() + static_cast<uint32_t>(GetQuestTimeLimit(quest)) * 1000u;
    state.word = 0;
    state.buildingSide = static_cast<uint16_t>(building->owner);
    state.buildingId = building->id;
    // The record is copied, so the caller's buffer may go away afterwards, but it must hold at
    // least QuestRecordSize bytes.
    std::copy(quest, quest + QuestRecordSize, state.quest.begin());
    NotifyPanelUnitChanged(hero, 0);
    return true;
}
