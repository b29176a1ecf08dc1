// A computer hero at a quest building takes a random reward at once: an upgrade, one strong
// unit, a troop of smaller ones, or both kinds of unit, completed through the side's quest.

#include <algorithm>
#include <array>
#include <string_view>

#include "ai/abilities/hero_abilities.h"
#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "platform/bytes/bytes.h"
#include "scenario/quests/quests.h"
#include "world/buildings/building.h"
#include "world/buildings/quest_record.h"
#include "world/objects/world_object.h"
#include "world/units/unit.h"

namespace {

using tess::bytes::FourCC;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

constexpr const char* Upgrades[10] = {"PFLA", "PME2", "PRG2", "PMR2", "PSIE",
                                      "PMAS", "PMO2", "PMIT", "PHOC", "PRE1"};
constexpr const char* StrongUnits[15] = {"AAAR", "AADE", "AAEA", "AAEF", "AAEE",
                                         "AUGX", "AOGX", "AEGX", "AVGX", "AHGR",
                                         "AONX", "AWGX", "AEAX", "AAAR", "AADE"};
constexpr const char* Troops[15] = {"AKCX", "AAHA", "AASP", "AAIM", "ADMX", "AUKX", "AOIX", "AEMX",
                                    "AMIX", "AHMX", "AOSX", "AEXX", "AEBX", "AHGW", "AAIM"};

// The record's fields that make it a quest nothing else completes: a riddle (its condition is
// never met, and it takes no payment), one second to run, and the giver's usual wait after it.
constexpr int16_t RiddleKind = 4;
constexpr int16_t TimeLimitSeconds = 1;
constexpr int16_t GiverWaitSeconds = 240;

void PutCode(uint8_t* record, size_t at, const char* code) {
    StoreU32(record + at, FourCC(code));
}

}  // namespace

void TakeRandomQuestReward(Unit* hero, Building* building) {
    if (hero == nullptr || building == nullptr) return;
    const int side = hero->owner;
    if (side < 0 || side >= SideCount) return;
    const int roll = RollDice(1, 100, -1);  // 0..99
    const int upgrade = RollDice(1, 10, -1);
    const int unit = RollDice(1, 15, -1);

    std::array<uint8_t, QuestRecordSize> record{};
    uint8_t* r = record.data();
    StoreU16(r + quest_record::TimeLimit, TimeLimitSeconds);
    StoreU16(r + quest_record::WaitTime, GiverWaitSeconds);
    StoreU16(r + quest_record::Kind, RiddleKind);
    if (roll < 10) {
        r[quest_reward::Code] = 1;
        PutCode(r, quest_reward::RewardCode, Upgrades[upgrade]);
    }
    if (roll >= 60) {
        r[quest_reward::NamedUnit] = 1;
        PutCode(r, quest_reward::NamedType, StrongUnits[unit]);
        StoreU16(r + quest_reward::NamedLevel, static_cast<uint16_t>(RollDice(4, 20, 0)));
    }
    if (roll >= 10 && (roll < 60 || roll >= 90)) {
        int count = RollDice(2, 4, 2);
        if (std::string_view(Troops[unit]) == "AHGW") count /= 2;
        r[quest_reward::Units] = 1;
        StoreU16(r + quest_reward::UnitCount, static_cast<uint16_t>(count));
        PutCode(r, quest_reward::UnitType, Troops[unit]);
        StoreU16(r + quest_reward::UnitLevel, static_cast<uint16_t>(RollDice(4, 8, 0)));
    }

    // The side's quest, from this giver, completed at once.
    HeroQuestState& quest = GetWorldObjectsState().heroQuests[side];
    quest.running = 1;
    quest.endTime = GetGameClock() + TimeLimitSeconds * 1000u;
    quest.word = 1;
    // The giver is found again by its id and owner: a giver taken by a side keeps its offer
    // otherwise and would reward every later visit.
    quest.buildingSide = static_cast<uint16_t>(building->owner);
    quest.buildingId = building->id;
    std::copy(record.begin(), record.end(), quest.quest.begin());
    CompleteQuest(hero);
}
