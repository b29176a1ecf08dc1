// Whether a quest of a building's quest file can be given to a visiting side: there must be
// enough of what the quest asks for among the other sides' objects, and a side that already owns
// the reward code gets nothing from it. The time limit of a quest record, and whether a running
// hero quest names a building as its giver.

#include "world/buildings/quest_availability.h"

#include <algorithm>

#include "platform/bytes/bytes.h"
#include "world/buildings/building.h"
#include "world/buildings/quest_record.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"

namespace {

constexpr size_t RewardCodeFlag = 1985;
constexpr size_t RewardCode = 2016;

uint32_t CodeAt(const uint8_t* quest, size_t offset) {
    return tess::bytes::LoadU32(quest + offset);
}

// The living units (heroes or all) and standing buildings of the other sides, all or of one code.
struct Census {
    int units = 0;
    int unitsOfCode = 0;
    int buildings = 0;
    int buildingsOfCode = 0;
    int buildingsOfCodeNotAllied = 0;
    int sidesWithLivingHero = 0;
};

Census CountOthers(int side, uint32_t code) {
    Census c;
    const ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return c;
    for (int other = 0; other < SideCount; ++other) {
        if (other == side) continue;
        const bool allied = AreSidesAllied(side, other);
        bool livingHero = false;
        for (const WorldObject* o = registry->sideHeads[other]; o != nullptr; o = o->sideNext) {
            if (o->IsDead() || o->GetHitPoints() <= 0) continue;
            const uint32_t objectCode = o->sprite != nullptr ? o->sprite->code : 0;
            if (o->kind == ObjectKindUnitValue) {
                ++c.units;
                if (objectCode == code) ++c.unitsOfCode;
                if (static_cast<const Unit*>(o)->IsHero()) livingHero = true;
            } else if (o->kind == ObjectKindBuildingValue) {
                ++c.buildings;
                if (objectCode != code) continue;
                ++c.buildingsOfCode;
                if (!allied) ++c.buildingsOfCodeNotAllied;
            }
        }
        if (livingHero && IsSidePresent(other) && !IsSideOut(other)) ++c.sidesWithLivingHero;
    }
    return c;
}

// The side's race may put up the building: it has an upgrade record whose byte for that race is
// set, and it is none of the four that no quest asks for.
bool MayBuild(int side, uint32_t code) {
    using tess::bytes::FourCC;
    for (const char* never : {"BTDR", "BTCE", "BTIN", "BTEL"}) {
        if (code == FourCC(never)) return false;
    }
    const TechRecord* record = FindUpgradeRecord(code);
    const int race = GetSideRace(side);
    return record != nullptr && race >= 0 && race < TechRaces &&
           record->raceByte[static_cast<size_t>(race)] != 0;
}

}  // namespace

bool PrepareQuest(int side, const uint8_t* quest, int) {
    if (quest == nullptr || !IsValidSide(side)) return false;
    const int kind = tess::bytes::LoadU16(quest + quest_record::Kind);
    const int amount = static_cast<int16_t>(tess::bytes::LoadU16(quest + quest_record::Amount));
    const uint32_t target = CodeAt(quest, quest_record::Target);
    const Census c = CountOthers(side, target);
    bool available = true;
    switch (kind) {
        case 1:
            available = c.units >= std::max(amount * 8 / 10, 1);
            break;
        case 2:
        case 3:
            available = c.buildings >= amount;
            break;
        case 5:
            available = c.sidesWithLivingHero >= std::max(amount, 1);
            break;
        case 6:
            available = c.unitsOfCode >= std::max(amount * 9 / 10, 1);
            break;
        case 7:
            available = c.buildingsOfCode >= std::max(amount, 1);
            break;
        case 8:
            available = MayBuild(side, target);
            break;
        case 9:
            available = MayBuild(side, target) || c.buildingsOfCodeNotAllied >= std::max(amount, 1);
            break;
        default:  // paying and riddles ask for nothing on the map
            break;
    }
    if (available && quest[RewardCodeFlag] != 0 &&
        PlayerOwnsCode(side, CodeAt(quest, RewardCode)) > 0) {
        available = false;
    }
    return available;
}

int32_t GetQuestTimeLimit(const uint8_t* quest) {
    if (quest == nullptr) return 0;
    return static_cast<int16_t>(tess::bytes::LoadU16(quest + quest_record::TimeLimit));
}

bool IsQuestTargeted(const Building* building) {
    if (building == nullptr) return false;
    for (const HeroQuestState& quest : GetWorldObjectsState().heroQuests) {
        if (quest.running && quest.buildingId == building->id &&
            quest.buildingSide == static_cast<uint16_t>(building->owner)) {
            return true;
        }
    }
    return false;
}
