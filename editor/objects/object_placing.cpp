// The map tools of the unit, building and feature pages: placing and removing objects, the
// pages' type lists, and the count of named objects.
#include <cstdio>

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "editor/files/message_box.h"
#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "editor/objects/object_rules.h"
#include "editor/objects/object_windows.h"
#include "editor/screen/map_tools.h"
#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "interface/interface_system.h"
#include "map/messages/map_overlays.h"
#include "map/minimap/minimap.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "soundevents/events/object_sounds.h"
#include "terrain/grid/view_frame.h"
#include "world/buildings/building.h"
#include "world/buildings/building_sprite.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/placement/object_placement.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/display_names.h"
#include "world/types/feature_types.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace op = object_pages;
namespace eu = editor_unit;
namespace eb = editor_building;

namespace {

namespace od = object_dialog;

// The refusal's message: in the middle of the view, for three seconds.
constexpr int32_t RefusalPlacement = 2;
constexpr int32_t RefusalSeconds = 3;

// The facing counter of new figures lives as long as the program.
int32_t unitFacingCounter = 5;

// Fits RollDice to the one-argument form that VariedFeatureRow takes as its die; sides is narrowed
// to 16 bits, so it has to fit in them.
int32_t RollEditorDie(int32_t sides) {
    return RollDice(1, static_cast<int16_t>(sides), 0);
}

// The cell under a view point of the map area, false outside the map.
bool CellUnderPoint(const InterfaceEvent& event, int& cellX, int& cellY) {
    MapView* view = GetMapView();
    // Without a loaded map the outputs stay unwritten, and outside the map they hold a cell that
    // is out of range, so they may be used just when the answer is true. On a map 64 cells wide, x
    // 0 to 63 pass and 64 does not.
    if (view == nullptr || !IsMapLoaded(view)) return false;
    ScreenToCell(view, event.x, event.y, cellX, cellY);
    return cellX >= 0 && cellY >= 0 && cellX < view->mapWidth && cellY < view->mapHeight;
}

// A placement on a site that the placement test refuses: the error sound, and a word over the map
// so that a designer with the sound off learns why nothing appeared.
void RefusePlacement(int cellX, int cellY) {
    PlayEditorErrorSound();
    const std::string text = EditorText(od::WarningTexts, od::PlaceRefusedText);
    if (!text.empty()) {
        SetScreenMessageText(text.c_str(), -1);
        ShowScreenMessage(RefusalPlacement, RefusalSeconds, -1, -1);
    }
    LogPrintf(StartupLog(), "Editor: nothing can be placed at %d, %d.\n", cellX, cellY);
}

void InvalidateMap() {
    if (MapView* view = GetMapView()) view->fullRedraw = 1;
}

void AcknowledgePlacement(MapSprite* sprite) {
    EditorState& s = GetEditorState();
    // Limits the spoken answer when units or buildings are placed in quick succession. The counter
    // starts at 200, so the first placement is heard; that sets it to 0, and it must pass 25 again
    // before the next.
    if (s.acknowledgeTicks <= 25) return;
    s.acknowledgeTicks = 0;
    PlayUnitAcknowledge(sprite, 1, 4);
}

// Removes the object of the page's kind under the pointer.
void RemoveObjectAt(const InterfaceEvent& event, uint16_t pageKind) {
    SpriteManager* sprites = GetSpriteManager();
    MapSprite* sprite = sprites != nullptr ? sprites->FindSpriteAtPoint(event.x, event.y) : nullptr;
    // An owner of another kind, or none (kind 0xFFFF), is refused here, which also makes the casts
    // below valid.
    if (sprite == nullptr || EditorObjectKind(sprite->owner) != pageKind) {
        PlayEditorErrorSound();
        return;
    }
    // The flag has to be read now: once DestroySpriteOwner has run, the record must not be
    // touched.
    bool named = false;
    if (pageKind == ObjectKindUnitValue) {
        named = static_cast<Unit*>(sprite->owner)->record.U8(eu::Named) != 0;
    } else if (pageKind == ObjectKindBuildingValue) {
        named = static_cast<Building*>(sprite->owner)->record.bytes[eb::Named] != 0;
    }
    {
        // Destroying the object changes the sprite rows that the render thread walks.
        // RedrawMinimapForKind takes this lock again while it is held, so EditorDisplayLock has to
        // allow nesting on one thread.
        const EditorDisplayLock lock;
        DestroySpriteOwner(sprite);
        InvalidateMap();
        RedrawMinimapForKind(pageKind);
        if (ObjectRegistry* registry = GetObjectRegistry()) registry->ForEachPlayerObject();
    }
    if (named) RecountNamedObjects();
}

bool PlacementAllowed(uint32_t code, const InterfaceEvent& event) {
    // The verdict is read from the placement flag, not from the call's own result, so the two
    // lines belong together in this order. The site is tested for the neutral owner, whatever
    // owner the object will get.
    CanPlaceObjectAt(code, event.x, event.y, EditorNeutralOwner, false);
    return GetEditorPlacementFlag() != 0;
}

// Settles the choice as well as reading it: an unchosen or out-of-range placeOwner is overwritten
// with neutral, so later readers see a real owner.
int16_t OwnerForPlacement() {
    EditorState& s = GetEditorState();
    if (s.placeOwner == EditorOwnerNotChosen || s.placeOwner >= EditorOwnerCount)
        s.placeOwner = static_cast<uint16_t>(EditorNeutralOwner);
    return static_cast<int16_t>(s.placeOwner);
}

// Allocates only once the type, the cell and the site have all passed. The unit is made neutral
// and then handed to its owner through SetEditorObjectOwner, so player list, registry and record
// change together.
void PlaceUnit(const InterfaceEvent& event) {
    EditorState& s = GetEditorState();
    if (!TakePlaceTicks(s.unitPlaceTicks, UnitPlaceTickGap)) return;
    const int32_t type = s.selectedUnitType;
    const ArmyTables& armies = GetTypeTablesState().armies;
    if (type < 0 || type >= armies.typeCount || static_cast<size_t>(type) >= armies.types.size())
        return;
    int cellX = 0, cellY = 0;
    if (!CellUnderPoint(event, cellX, cellY)) return;
    const ArmyTypeRecord& typeRecord = armies.types[static_cast<size_t>(type)];
    const uint32_t code = typeRecord.Code();
    if (!PlacementAllowed(code, event)) {
        RefusePlacement(cellX, cellY);
        return;
    }
    // Held to the end of the function, so the render thread does not compose a frame between
    // placing the sprite and finishing the unit.
    const EditorDisplayLock lock;
    UnitRecord record = NewEditorUnitRecord(typeRecord, type);
    UnitSprite* sprite = AllocUnitSprite(code, 0, NextUnitFacing(unitFacingCounter), 0, -1);
    if (sprite == nullptr) return;
    Unit* unit = AllocUnit(record, EditorNeutralOwner, sprite, -1, 0, 0);
    if (unit == nullptr) {
        // No unit has taken the sprite, so it is given back by hand; otherwise it would stay
        // allocated in its pool.
        ReleasePooledObject(sprite);
        return;
    }
    sprite->PlaceSpriteAtTile(cellX, cellY, unit);
    SetEditorObjectOwner(unit, IsCritterType(unit) ? EditorNeutralOwner : OwnerForPlacement());
    unit->record.SetU8(eu::AfterOwner, 0);
    InvalidateMap();
    AcknowledgePlacement(sprite);
    // The grid is marked after PlaceSpriteAtTile has given the sprite its cell.
    unit->MarkOnGrid(0);
    RedrawMinimapForKind(ObjectKindUnitValue);
}

// Follows PlaceUnit, except that the owner is settled first: it is written into the record and
// passed to AllocBuilding, so no SetEditorObjectOwner call is needed afterwards.
void PlaceBuilding(const InterfaceEvent& event) {
    EditorState& s = GetEditorState();
    if (!TakePlaceTicks(s.buildingPlaceTicks, BuildingPlaceTickGap)) return;
    const int32_t type = s.selectedBuildingType;
    const BuildingTables& buildings = GetTypeTablesState().buildings;
    if (type < 0 || static_cast<size_t>(type) >= buildings.types.size()) return;
    int cellX = 0, cellY = 0;
    if (!CellUnderPoint(event, cellX, cellY)) return;
    const BuildingTypeRecord& typeRecord = buildings.types[static_cast<size_t>(type)];
    const uint32_t code = typeRecord.Code();
    if (!PlacementAllowed(code, event)) {
        RefusePlacement(cellX, cellY);
        return;
    }
    const EditorDisplayLock lock;
    BuildingRecord record = NewEditorBuildingRecord(typeRecord, type);
    const bool quest = GetBuildingCfgQuestFlag(type) != 0;
    const int16_t owner = quest ? EditorNeutralOwner : OwnerForPlacement();
    tess::bytes::StoreU16(record.bytes.data() + eb::Owner, static_cast<uint16_t>(owner));
    BuildingSprite* sprite = AllocBuildingSprite(code, 0, 0, 0, -1);
    if (sprite == nullptr) return;
    Building* building = AllocBuilding(record, owner, sprite, static_cast<uint32_t>(-1));
    if (building == nullptr) {
        ReleasePooledObject(sprite);
        return;
    }
    sprite->PlaceSpriteAtTile(cellX, cellY, building);
    InvalidateMap();
    AcknowledgePlacement(sprite);
    building->MarkOnGrid(0);
    RedrawMinimapForKind(ObjectKindBuildingValue);
}

// Has no tick gate of its own; PlaceFeatureClick decides which drag steps get here. Features are
// made neutral, whatever owner is chosen.
void PlaceFeature(const InterfaceEvent& event, bool drag) {
    EditorState& s = GetEditorState();
    const int category = s.category;
    const int32_t chosen = s.selectedFeatureType;
    if (chosen < 0) return;
    int32_t row = chosen;
    // The variation starts from the chosen row at each step, so the brush does not wander away
    // from it, and selectedFeatureType keeps its value.
    if (drag && s.featureExactPaint == 0) row = VariedFeatureRow(category, chosen, RollEditorDie);
    const int32_t type = GetFeatureListType(category, row);
    if (type < 0) return;
    int cellX = 0, cellY = 0;
    if (!CellUnderPoint(event, cellX, cellY)) return;
    const uint32_t code = GetFeatureCode(type);
    if (!PlacementAllowed(code, event)) {
        // A drag can cross many cells that refuse the feature, so its refusals stay silent; only a
        // press is answered with sound and message.
        if (!drag) RefusePlacement(cellX, cellY);
        return;
    }
    const EditorDisplayLock lock;
    FeatureSprite* sprite = AllocFeatureSprite(code, 0, 0, 0, -1);
    if (sprite == nullptr) return;
    Feature* feature = AllocFeature(EditorNeutralOwner, sprite);
    if (feature == nullptr) {
        ReleasePooledObject(sprite);
        return;
    }
    sprite->PlaceSpriteAtTile(cellX, cellY, feature);
    InvalidateMap();
    feature->MarkOnGrid(0);
    RedrawMinimapForKind(ObjectKindFeature);
}

}  // namespace

// Keeps the places that store an owner in agreement: the player's list, the object's own fields,
// the registry and the record. Kinds other than units and buildings are left alone.
void SetEditorObjectOwner(WorldObject* object, int16_t owner) {
    const uint16_t kind = EditorObjectKind(object);
    if (kind != ObjectKindUnitValue && kind != ObjectKindBuildingValue) return;
    if (owner != object->owner) {
        // The object leaves the list while owner still holds the old side and joins again after
        // the new one is set, so each call sees the side it concerns.
        object->RemoveFromPlayerList();
        object->owner = owner;
        // A building is drawn in the colour of its first further owner word, which otherwise
        // keeps the side it was placed for.
        object->ownerWords[0] = object->ownerWords[1] = owner;
        if (ObjectRegistry* registry = GetObjectRegistry())
            registry->SetRegistryOwner(object->id, owner);
        object->AddToPlayerList();
    }
    // Written even when the owner did not change, so a fresh record gets its owner word too.
    if (kind == ObjectKindUnitValue) {
        static_cast<Unit*>(object)->record.SetI16(eu::Owner, owner);
    } else {
        tess::bytes::StoreU16(static_cast<Building*>(object)->record.bytes.data() + eb::Owner,
                              static_cast<uint16_t>(owner));
    }
}

void PlayEditorErrorSound() {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(SlotError), 0, 0);
}

int32_t GetUnitListType(int row) {
    if (row < 0 || row >= GetArmyListCount()) return -1;
    // The cast brings back the sign of marker entries: a stored 65534 becomes -2, a heading, and
    // 65535 becomes -1, a blank row.
    return static_cast<int16_t>(GetArmyListEntry(row));
}

int32_t GetBuildingListType(int row) {
    if (row < 0 || row >= GetBuildingListCount()) return -1;
    return static_cast<int16_t>(GetBuildingListEntry(row));
}

void FillUnitList() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr || !ui->IsWindowOpen(op::UnitWindow)) return;
    ui->ClearList(op::UnitWindow, op::UnitList, 0);
    GetEditorState().selectedUnitType = -1;
    for (int row = 0; row < GetArmyListCount(); ++row) {
        const int32_t word = GetUnitListType(row);
        std::string text = " ";
        if (word >= 0) {
            const char* name = GetArmyTypeName(word);
            text = name != nullptr ? name : "";
        } else if (word < -1) {
            // Headings count down from -2: -2 gives heading 0 and -5 gives heading 3. A word of -1
            // keeps the single space as a blank row.
            const char* heading = GetArmyHeading(-2 - word);
            text = "--- " + std::string(heading != nullptr ? heading : "") + " ---";
        }
        // Every table row adds one item, blank or not, so a list row and a table row keep the same
        // number.
        ui->AddListItem(op::UnitWindow, op::UnitList, 0, text.c_str());
    }
}

void FillBuildingList() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr || !ui->IsWindowOpen(op::BuildingWindow)) return;
    ui->ClearList(op::BuildingWindow, op::BuildingList, 0);
    // A rebuilt list has no chosen row, and PlaceBuilding ignores presses while this is -1.
    GetEditorState().selectedBuildingType = -1;
    // The building list marks its headings without a number: they are named in their order.
    int heading = 0;
    for (int row = 0; row < GetBuildingListCount(); ++row) {
        const int32_t word = GetBuildingListType(row);
        std::string text = " ";
        if (word >= 0) {
            const char* name = GetBuildingName(word);
            text = name != nullptr ? name : "";
        } else if (word < -1) {
            const char* title = GetBuildingHeading(heading++);
            text = "--- " + std::string(title != nullptr ? title : "") + " ---";
        }
        ui->AddListItem(op::BuildingWindow, op::BuildingList, 0, text.c_str());
    }
}

int32_t GetFeatureListType(int category, int row) {
    if (category < 0 || category >= FeatureListCount || row < 0 ||
        row >= GetFeatureListCount(category))
        return -1;
    // Feature lists have no headings: the one special entry is NoFeatureIndex, a blank row, which
    // becomes -1 like an index out of range.
    const uint16_t entry = GetFeatureListEntry(category, row);
    return entry == NoFeatureIndex ? -1 : entry;
}

void FillFeatureList(int category) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr || !ui->IsWindowOpen(op::FeatureWindow)) return;
    ui->ClearList(op::FeatureWindow, op::FeatureList, 0);
    GetEditorState().selectedFeatureType = -1;
    if (category < 0 || category >= FeatureListCount) return;
    for (int row = 0; row < GetFeatureListCount(category); ++row) {
        const int32_t type = GetFeatureListType(category, row);
        const char* name = type >= 0 ? GetFeatureTypeName(type) : nullptr;
        ui->AddListItem(op::FeatureWindow, op::FeatureList, 0, name != nullptr ? name : " ");
    }
}

// Counts afresh from the sprite rows, so no running total can drift when objects are destroyed.
// UpdateNameButton reads the result to decide whether another object may be named; without a
// sprite manager it is 0.
void RecountNamedObjects() {
    uint16_t count = 0;
    if (const SpriteManager* sprites = GetSpriteManager()) {
        for (int row = 0; row < sprites->GetRowCount(); ++row) {
            for (MapSprite* s = sprites->GetRowSprites(row); s != nullptr; s = s->rowNext) {
                // The sprite class and the owner's kind must both match before the cast; the kind
                // test also handles a sprite without an owner.
                if (s->spriteClass == SpriteClassUnit &&
                    EditorObjectKind(s->owner) == ObjectKindUnitValue &&
                    static_cast<Unit*>(s->owner)->record.U8(eu::Named) != 0)
                    ++count;
                if (s->spriteClass == SpriteClassBuilding &&
                    EditorObjectKind(s->owner) == ObjectKindBuildingValue &&
                    static_cast<Building*>(s->owner)->record.bytes[eb::Named] != 0)
                    ++count;
            }
        }
    }
    GetEditorState().namedObjectCount = count;
}

// Null gives 0xFFFF, which matches none of the kinds tested here, so callers can pass an owner or
// a selection without a null check of their own.
uint16_t EditorObjectKind(const WorldObject* object) {
    return object != nullptr ? object->GetKind() : 0xFFFF;
}

int16_t PageOfObjectKind(uint16_t kind) {
    switch (kind) {
        case ObjectKindUnitValue:
            return editor_page::Units;
        case ObjectKindBuildingValue:
            return editor_page::Buildings;
        case ObjectKindFeature:
            return editor_page::Features;
        case ObjectKindGroundItem:
            return editor_page::Items;
        default:
            return -1;
    }
}

// Redraws just the layer that the kind belongs to, and does nothing before the minimap is loaded.
// It takes the display lock itself, so callers need not hold it.
void RedrawMinimapForKind(uint16_t kind) {
    if (!GetMinimapState().loaded) return;
    const EditorDisplayLock lock;
    if (kind == ObjectKindUnitValue) DrawMinimapUnitMarkers();
    if (kind == ObjectKindBuildingValue) {
        // The layer shows a building as last seen; the editor has no fog, so every building is
        // seen with its owner of now.
        UpdateMinimapBuildingSightings();
        DrawMinimapBuildingMarkers(0);
    }
    if (kind == ObjectKindFeature) RedrawMinimapFeatures();
    InvalidateMinimap();
}

void PlaceUnitClick(const InterfaceEvent& event) {
    const EditorState& s = GetEditorState();
    if (s.modalOpen != 0 || event.code != ev::Press) return;
    switch (s.toolMode) {
        case object_tool::Place:
            PlaceUnit(event);
            break;
        case object_tool::Select:
            DecodeAndHandleObjectClick(event);
            break;
        case object_tool::Remove:
            RemoveObjectAt(event, ObjectKindUnitValue);
            break;
        case object_tool::Orders:
            OpenOrdersFromTool(event);
            break;
        default:
            break;
    }
}

void PlaceBuildingClick(const InterfaceEvent& event) {
    const EditorState& s = GetEditorState();
    if (s.modalOpen != 0 || event.code != ev::Press) return;
    switch (s.toolMode) {
        case object_tool::Place:
            PlaceBuilding(event);
            break;
        case object_tool::Select:
            DecodeAndHandleObjectClick(event);
            break;
        case object_tool::Remove:
            RemoveObjectAt(event, ObjectKindBuildingValue);
            break;
        default:
            break;
    }
}

void PlaceFeatureClick(const InterfaceEvent& event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return;
    const bool press = event.code == ev::Press;
    if (!press && event.code != ev::HeldMove) return;
    switch (s.toolMode) {
        case object_tool::Place:
            if (press) {
                // The press restarts the count that a drag must bring to 10 before it paints, so a
                // slight shake of the hand adds nothing: at 9 the step is dropped, at 10 it
                // paints. Only categories 0 and 1 paint by dragging.
                s.featureDragEvents = 0;
                s.featureExactPaint = (event.flags & EventRight) != 0 ? 1 : 0;
                PlaceFeature(event, false);
            } else if (s.featureDragEvents >= 10 && (s.category == 0 || s.category == 1)) {
                PlaceFeature(event, true);
            }
            break;
        case object_tool::Select:
            // Held moves reach this switch too, so the select and remove tools test for a press;
            // without that a drag would remove each feature it crossed.
            if (press) DecodeAndHandleObjectClick(event);
            break;
        case object_tool::Remove:
            if (press) RemoveObjectAt(event, ObjectKindFeature);
            break;
        default:
            break;
    }
}
