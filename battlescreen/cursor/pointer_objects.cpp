// The objects under the battlefield pointer and their tests.

#include "battlescreen/cursor/pointer_objects.h"

#include "battlescreen/buttons/building_actions.h"
#include "battlescreen/results/campaign_item_link.h"
#include "records/game_rules.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/buildings/building.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

// The search may return at most one sprite, so a result count of 1 means `found` was filled. Any
// other count gives null.
MapSprite* FindSpriteUnderPoint(int32_t x, int32_t y, int32_t filter) {
    const SpriteManager* manager = GetSpriteManager();
    if (manager == nullptr) return nullptr;
    MapSprite* found = nullptr;
    return manager->FindObjectsAtPoint(x, y, filter, &found, 1) == 1 ? found : nullptr;
}

Unit* AsUnitObject(WorldObject* object) {
    // The kind is tested before the cast, because the static_cast itself checks nothing.
    if (object == nullptr || object->GetKind() != ObjectKindUnitValue) return nullptr;
    return static_cast<Unit*>(object);
}

bool IsOwnObject(const WorldObject* object) {
    return object != nullptr && object->owner == LocalSide();
}

bool IsBuildingSprite(const MapSprite* sprite) {
    return sprite != nullptr && sprite->spriteClass == SpriteClassBuilding;
}

bool IsUnitSprite(const MapSprite* sprite) {
    return sprite != nullptr && sprite->spriteClass == SpriteClassUnit;
}

// Null and non-units give 0, so HasTypeFlag answers false for every bit and callers need no kind
// test of their own.
uint32_t UnitTypeFlags(const WorldObject* object) {
    if (object == nullptr || object->GetKind() != ObjectKindUnitValue) return 0;
    return static_cast<const Unit*>(object)->flags;
}

// Needs `working` set and no worker assigned; once `worker` is filled the place is taken.
bool OffersFreeWorkPlace(const Building* building) {
    return building != nullptr && building->working != 0 && building->worker == nullptr;
}

int16_t OccupantCount(const Building* building) {
    return building != nullptr ? building->garrisonCount : 0;
}

bool HasFightingRoom(const Building* building) {
    // The limit is exclusive: 7 inside still leaves room, 8 does not.
    return building != nullptr && CanFight(building) && OccupantCount(building) < 8;
}

bool HasConversionRoom(const Building* building) {
    // A building whose capacity for argument 1 is zero is refused however empty it is; otherwise 3
    // inside passes and 4 does not.
    return building != nullptr && building->GetGarrisonCapacity(1) != 0 &&
           OccupantCount(building) < 4;
}

bool IsQuestVisit(const WorldObject* head, const WorldObject* object) {
    // AsBuilding's result is tested for null before `questFlag` is read, so any object may be
    // passed in.
    const Building* building = AsBuilding(object);
    if (!IsQuestSettingOn() || building == nullptr || building->questFlag == 0) return false;
    // `head` is the visitor and must itself be a hero unit; the rest of the selection is not
    // looked at.
    return head != nullptr && head->GetKind() == ObjectKindUnitValue &&
           static_cast<const Unit*>(head)->IsHero();
}
