/*
 * Answers what the event code asks about the running battle, and carries out its few effects on
 * it, by passing calls on to the game's own systems. Questions about a side's objects go through
 * AnyObjectOf, which walks that side's list in the object registry. The class methods here keep no
 * data of their own, so an answer reflects the moment of the call. Where a registry, grid or
 * archive manager is absent, the methods that use it give false, zero or empty facts.
 */
#include "scenario/events/event_world.h"

#include <algorithm>
#include <cctype>

#include "frame/archives/archive_manager.h"
#include "frame/clock/game_clock.h"
#include "frame/frame_state.h"
#include "frame/texts/string_table.h"
#include "map/displays/on_map_displays.h"
#include "map/map_links.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/start_sync.h"
#include "messages/session/net_session.h"
#include "platform/files/files.h"
#include "records/game_mode.h"
#include "records/loading_progress.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/cutscenes/cut_scene.h"
#include "scenario/events/event_messages.h"
#include "terrain/paths/pass_grid.h"
#include "world/buildings/building.h"
#include "world/conversion/group_effects.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/experience.h"
#include "world/units/unit.h"

namespace {

bool ValidSide(int side) {
    return side >= 0 && side < SideRecordCount;
}

std::string EventBuildingName(const Building* b) {
    const uint8_t* p = b->record.bytes.data() + building_record::Name;
    // A name that fills the whole field has no zero after it, so the search ends at NameSize.
    const auto* end = std::find(p, p + building_record::NameSize, uint8_t{0});
    return std::string(p, end);
}

// A unit's own name: only when its record says it carries one.
std::string UnitOwnName(const Unit* u) {
    if (u->record.U8(unit_record::CustomValues) == 0) return {};
    return u->record.Name();
}

template <typename F>
bool AnyObjectOf(int side, F test) {
    // The walk stops at the first active object that passes the test. With no registry or an
    // invalid side the answer is false. The next link is read after the test, so a test must not
    // take the object out of the list.
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || !ValidSide(side)) return false;
    for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (o->inactive == 0 && test(o)) return true;
    }
    return false;
}

bool IsKeepCode(uint32_t code) {
    // The second lowest byte decides, as a capital or small letter: 0x4B00 and 0x6B00 both pass.
    // The cast keeps the value in the range that toupper accepts.
    return std::toupper(static_cast<unsigned char>((code >> 8) & 0xFF)) == 'K';
}

}  // namespace

bool EventWorld::IsHost() {
    return IsNetHost();
}
int EventWorld::LocalPlayer() {
    return LocalSide();
}
int EventWorld::GameMode() {
    return GetGameMode();
}
uint32_t EventWorld::ClockMs() {
    return GetGameClock();
}
void EventWorld::Post(int16_t code, const uint8_t* payload, size_t size) {
    SendNetMessage(0, code, payload, size, DispatchNetMessage, false, false, true);
}
bool EventWorld::DefaultVictory() {
    return GetBattleState().setupHeader.bytes[scenario_header::DefaultVictory] != 0;
}
bool EventWorld::CutSceneRunning() {
    return GetCutScene() != nullptr;
}

bool EventWorld::IsPresent(int side) {
    // The range test guards the lookup behind it. As IsEliminated does the same, an invalid side
    // is neither present nor eliminated.
    return ValidSide(side) && IsSidePresent(side);
}
bool EventWorld::IsEliminated(int side) {
    return ValidSide(side) && IsSideOut(side);
}
bool EventWorld::IsAllied(int side, int other) {
    return AreSidesAllied(side, other);
}
int16_t EventWorld::Resource(int side, int resource) {
    return GetSideResourceStock(side, resource);
}
int EventWorld::OwnedCodeCount(int side) {
    const TechnologyState& t = GetSidesState().technology;
    if (side < 0 || side >= static_cast<int>(t.ownedCount.size())) return 0;
    return t.ownedCount[static_cast<size_t>(side)];
}
bool EventWorld::SideCounter(int side, int16_t& value) {
    return GetSideScenarioCounter(side, value);
}
int EventWorld::HeroHitPoints(int side) {
    const Unit* hero = ValidSide(side) ? GetSideHeroUnit(side) : nullptr;
    // -1 tells a missing hero from one with 0 hit points.
    return hero != nullptr ? hero->GetHitPoints() : -1;
}
bool EventWorld::SideHas(int side, EventHolding what) {
    return AnyObjectOf(side, [what](WorldObject* o) {
        const bool building = o->kind == ObjectKindBuildingValue;
        const bool unit = o->kind == ObjectKindUnitValue;
        switch (what) {
            case EventHolding::AnyBuilding:
            case EventHolding::NonFightingBuilding:
                return building;
            case EventHolding::LivingUnit:
                // LivingUnit needs hit points above 0, while AnyUnit also accepts a dead unit that
                // is still in the side's list.
                return unit && o->GetHitPoints() > 0;
            case EventHolding::AnyUnit:
                return unit;
            case EventHolding::KeepBuilding:
                return building && IsKeepCode(static_cast<Building*>(o)->Code());
        }
        return false;
    });
}
bool EventWorld::CountsForSide(int side) {
    return AnyObjectOf(side, [](WorldObject* o) {
        // Buildings need hit points above 0 here as well, which SideHas doesn't ask of them.
        return (o->kind == ObjectKindBuildingValue || o->kind == ObjectKindUnitValue) &&
               o->GetHitPoints() > 0;
    });
}
bool EventWorld::HasKeepAtLevel(int side, int level) {
    return AnyObjectOf(side, [level](WorldObject* o) {
        if (o->kind != ObjectKindBuildingValue) return false;
        const auto* b = static_cast<Building*>(o);
        // The level is a minimum: asking for 2 accepts a building at 2 or at 3.
        return IsKeepCode(b->Code()) && b->Level() >= level;
    });
}
NamedObject EventWorld::FindNamedObject(int side, const std::string& name) {
    NamedObject found = NamedObject::None;
    // The answer leaves through found, and the first match in list order ends the walk. With two
    // units of one name, the first decides between living and dead.
    AnyObjectOf(side, [&](WorldObject* o) {
        if (o->kind == ObjectKindUnitValue) {
            const auto* u = static_cast<Unit*>(o);
            if (UnitOwnName(u) != name) return false;
            found = u->GetHitPoints() > 0 ? NamedObject::LivingUnit : NamedObject::DeadUnit;
            return true;
        }
        if (o->kind == ObjectKindBuildingValue &&
            EventBuildingName(static_cast<Building*>(o)) == name) {
            found = NamedObject::Building;
            return true;
        }
        return false;
    });
    return found;
}
bool EventWorld::HasBuildingNamed(int side, const std::string& name) {
    return AnyObjectOf(side, [&](WorldObject* o) {
        return o->kind == ObjectKindBuildingValue &&
               EventBuildingName(static_cast<Building*>(o)) == name;
    });
}
int EventWorld::SpecialBuildingCount() {
    return 6;
}
std::string EventWorld::Text(int id) {
    char buffer[256] = {};
    const char* text = GetString(id, buffer, static_cast<int16_t>(sizeof buffer));
    // The text is copied into a string before the local buffer goes out of scope, and a null
    // result becomes an empty text.
    return text != nullptr ? std::string(text) : std::string();
}

int EventWorld::ArmyTypeIndex(uint32_t code) {
    // The cap equals EventArmyTypes, so a returned index fits tables of that size. A type past it
    // gives -1, like an unknown code.
    const int count = std::min<int>(GetArmyCount(), 144);
    for (int i = 0; i < count; ++i) {
        if (GetArmyCode(i) == code) return i;
    }
    return -1;
}
int EventWorld::BuildingTypeIndex(uint32_t code) {
    // Capped at the value of EventBuildingTypes for the same reason.
    const int count = std::min<int>(GetBuildingCount(), 200);
    for (int i = 0; i < count; ++i) {
        if (GetBuildingCode(i) == code) return i;
    }
    return -1;
}

bool EventWorld::DescribeSprite(MapSprite* sprite, EventSpriteFacts& out) {
    // The facts are reset before the null test, so nothing is left over from an earlier sprite. A
    // true result only means that there is a sprite; unitFigure tells whether the unit facts were
    // filled.
    out = EventSpriteFacts{};
    if (sprite == nullptr) return false;
    WorldObject* o = sprite->owner;
    if (sprite->spriteClass == SpriteClassUnit && o != nullptr && o->kind == ObjectKindUnitValue) {
        const auto* u = static_cast<Unit*>(o);
        out.unitFigure = true;
        out.critter = IsCritterType(o);
        out.code = sprite->code;
        out.ownName = UnitOwnName(u);
    }
    return true;
}
EventSelectionFacts EventWorld::Selection() {
    EventSelectionFacts facts;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || registry->selectionHead == nullptr) return facts;
    // The whole list is counted, but kind and code below describe its first object: three objects
    // with a building in front give count 3 and kind 1.
    for (WorldObject* o = registry->selectionHead; o != nullptr; o = o->selectionNext) {
        ++facts.count;
    }
    WorldObject* first = registry->selectionHead;
    if (first->kind == ObjectKindUnitValue) {
        const auto* u = static_cast<Unit*>(first);
        facts.kind = 0;
        facts.code = u->Code();
        facts.timedAction = GetActionPercent(u) != 0;
    } else if (first->kind == ObjectKindBuildingValue) {
        facts.kind = 1;
        facts.code = static_cast<Building*>(first)->Code();
    }
    return facts;
}
bool EventWorld::UnitTypeInGroupEffect(uint32_t code) {
    return IsCodeHeld(code);
}

int EventWorld::MapWidth() {
    const PassGrid* grid = GetPassGrid();
    // A width of 0 leaves MarkEventArea with no cell to write.
    return grid != nullptr ? grid->width : 0;
}
int EventWorld::MapHeight() {
    const PassGrid* grid = GetPassGrid();
    return grid != nullptr ? grid->height : 0;
}
void EventWorld::MarkEventCell(int x, int y, uint16_t index) {
    PassGrid* grid = GetPassGrid();
    // Only the grid is checked here, since MarkEventArea already keeps x and y inside the map. The
    // index is then stored twice, once for each value of the last argument.
    if (grid == nullptr) return;
    SetCellEventArea(grid, x, y, index, 0);
    SetCellEventArea(grid, x, y, index, 1);
}
bool EventWorld::MapTimerRunning() {
    return IsMapTimerRunning();
}

bool EventWorld::ArchiveHasEntry(const std::string& archive, const std::string& member) {
    ArchiveManager* archives = GetArchiveManager();
    // Without an archive manager the lookups fail, so FindSpeechSource goes on to the loose file.
    return archives != nullptr && archives->ArchiveHasEntry(archive, member);
}
bool EventWorld::FileOpens(const std::string& path) {
    return tess::files::CanOpenForReading(path);
}
