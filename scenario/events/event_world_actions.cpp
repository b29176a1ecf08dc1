// The game's own answers to what the scenario events' actions change.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "audio/sound/positional_sound.h"
#include "audio/sound/sound_system.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/texts/keyed_text.h"
#include "heroes/items/item_piles.h"
#include "interface/campaign_map_links.h"
#include "map/displays/on_map_displays.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "map/weather/weather.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/files/files.h"
#include "records/options_record.h"
#include "scenario/battle/battle_screen_steps.h"
#include "scenario/cutscenes/cut_scene.h"
#include "scenario/events/event_world.h"
#include "scenario/events/scenario_dialogs.h"
#include "scenario/outcome/battle_outcome.h"
#include "world/buildings/building.h"
#include "world/buildings/records_from_types.h"
#include "world/combat/damage_resistance.h"
#include "world/objects/object_registry.h"
#include "world/placement/object_placement.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"
#include "worldmessages/object_creation.h"

namespace {

// The archive of the items that events place, by member name.
constexpr const char* ItemArchive = "Items.rsq";

// The result is a snapshot: owner and hit points are copied as they stand now, and only `object`
// leads back to the live object. Hit points read from it after damage are the old ones.
EventObjectRef RefOf(WorldObject* o) {
    EventObjectRef r;
    r.object = o;
    r.owner = o->owner;
    r.unit = o->kind == ObjectKindUnitValue;
    // The cast holds only for a unit, so the kind is tested first; a building gets false without
    // being cast.
    r.hero = r.unit && static_cast<Unit*>(o)->IsHero();
    r.hitPoints = o->GetHitPoints();
    return r;
}

// An empty result means no name of its own, and objects that are neither unit nor building get the
// same.
std::string OwnName(WorldObject* o) {
    if (o->kind == ObjectKindUnitValue) {
        const auto* u = static_cast<Unit*>(o);
        // The record's name counts only while the CustomValues byte is set, which is why
        // CreateUnit sets that byte along with the name.
        return u->record.U8(unit_record::CustomValues) != 0 ? u->record.Name() : std::string();
    }
    if (o->kind == ObjectKindBuildingValue) {
        const uint8_t* p = static_cast<Building*>(o)->record.bytes.data() + building_record::Name;
        // A name may fill the field to its last byte with no closing zero, so the search is
        // bounded by NameSize.
        return std::string(p, std::find(p, p + building_record::NameSize, uint8_t{0}));
    }
    return {};
}

}  // namespace

// The text ends at the first zero byte, even when more bytes were read. On failure `out` keeps
// what it held.
bool EventWorld::ReadTextFile(const std::string& path, size_t limit, std::string& out) {
    std::vector<uint8_t> bytes;
    if (!tess::files::ReadFileStart(path, bytes, limit)) return false;
    out.assign(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t{0}));
    return true;
}
// The file is loaded anew on each call. False means that it did not load or that the lookup itself
// answered false.
bool EventWorld::KeyedText(const std::string& file, const std::string& key, std::string& out) {
    KeyedTextFile text;
    if (!text.Load(file)) return false;
    return CfgGetText(text, key, out, 400);
}

// The receiver is the session's host id, or 0 without a session. Only the host hands over
// DispatchNetMessage as handler; other machines pass null, so the action is left to the host.
void EventWorld::PostToHost(int16_t code, const uint8_t* payload, size_t size) {
    NetSession* session = GetNetSession();
    const uint32_t host = session != nullptr ? session->GetHostId() : 0;
    SendNetMessage(host, code, payload, size, IsHost() ? DispatchNetMessage : nullptr, false, false,
                   IsHost());
}

// Walks the sprite lists row by row instead of the object registry, since an object counts as soon
// as one of its sprites stands in the rectangle. Results come in the order of the rows; without a
// sprite manager the list is empty.
std::vector<EventObjectRef> EventWorld::ObjectsInCells(int x0, int y0, int x1, int y1) {
    std::vector<EventObjectRef> found;
    SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr) return found;
    std::unordered_set<WorldObject*> handled;
    // Rows are cut to the range the sprite manager keeps, so a rectangle reaching over the map's
    // edge is allowed: y0 = -3 starts at row 0. Columns need no such cut, as they are only
    // compared.
    for (int row = std::max(y0, 0); row <= y1 && row < MaxSpriteRows; ++row) {
        for (MapSprite* s = sprites->GetRowSprites(row); s != nullptr; s = s->rowNext) {
            if (s->cellX < x0 || s->cellX > x1 || s->cellY < y0 || s->cellY > y1) continue;
            if (s->spriteClass != SpriteClassUnit && s->spriteClass != SpriteClassBuilding)
                continue;
            WorldObject* o = s->owner;
            if (o == nullptr || o->inactive != 0 ||
                (o->kind != ObjectKindUnitValue && o->kind != ObjectKindBuildingValue)) {
                continue;
            }
            // An object with several sprites here is met several times; the set lets only the
            // first through. Without it, one area action would hit a large building once per
            // sprite.
            if (handled.insert(o).second) found.push_back(RefOf(o));
        }
    }
    return found;
}
// `target.object` must still be alive, as it is used without a test. The hit points are read
// afresh from the object, not from the reference, whose count may be old by now.
void EventWorld::DamageObject(const EventObjectRef& target, int damage, int damageType) {
    auto* o = static_cast<WorldObject*>(target.object);
    ValueRecord levels{};
    o->FillValueRecord(&levels);
    const int16_t hurt = ApplyDamageResistance(damage, 2, damageType, levels);
    // ChangeHitPoints is handed the remaining total, not the loss: 50 hit points and a hurt of 20
    // after resistance pass 30.
    o->ChangeHitPoints(o->GetHitPoints() - hurt, nullptr, 0);
}
// Both refusals come before anything is sent, so a false from them leaves the world unchanged. The
// unit itself comes from the creation message, whose result is the final answer.
bool EventWorld::CreateUnit(int side, uint32_t code, int x, int y, const std::string& ownName) {
    if (ArmyTypeIndex(code) < 0) return false;
    int cx = 0, cy = 0;
    if (!FindFreeCellNear(x, y, cx, cy, 1, 0)) return false;
    UnitRecord record;
    InitUnitStats(side, code, record);
    if (!ownName.empty()) {
        record.SetName(ownName);
        // Without this byte OwnName would treat the unit as unnamed, and NamedObjects would not
        // find it.
        record.SetU8(unit_record::CustomValues, 1);
    }
    int px = 0, py = 0;
    // The search works in cells, but the creation message takes pixels, so the centre of the cell
    // found is sent.
    CellToPixelCenter(cx, cy, px, py);
    return SendUnitCreate(code, side, px, py, record, 0, -1, !ownName.empty(), 0);
}
// Only marks the view for a full redraw; nothing is drawn here, and without a view the call does
// nothing.
void EventWorld::InvalidateMapView() {
    if (MapView* view = GetMapView()) view->fullRedraw = 1;
}
int EventWorld::FeatureTypeIndex(uint32_t code) {
    const auto& types = GetTypeTablesState().features.types;
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i].Code() == code) return static_cast<int>(i);
    }
    return -1;
}
// Searches the whole map for the closest match and removes it only after the walk, so the row
// lists are not changed while being followed. Sprites without an owner are passed over because the
// removal goes through the owner.
bool EventWorld::RemoveNearestFeature(uint32_t code, int x, int y) {
    SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr) return false;
    MapSprite* best = nullptr;
    int64_t bestDistance = 10000;
    for (int row = 0; row < MapHeight() && row < MaxSpriteRows; ++row) {
        for (MapSprite* s = sprites->GetRowSprites(row); s != nullptr; s = s->rowNext) {
            if (s->spriteClass != SpriteClassFeature || s->code != code || s->owner == nullptr) {
                continue;
            }
            const int64_t dx = s->cellX - x, dy = s->cellY - y;
            // The distance is cut to whole cells: offsets 3 and 4 give 5, while 1 and 1 give 1.
            // With the strict comparison below, the first sprite met wins among equals, so a lower
            // row comes first.
            const auto d = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
            if (d < bestDistance) {
                bestDistance = d;
                best = s;
            }
        }
    }
    if (best == nullptr) return false;
    best->owner->RemoveFromWorld();
    InvalidateMapView();
    return true;
}
bool EventWorld::MapEffectsExist() {
    // The leading :: picks the free function; without it the method would call itself without end.
    // The other forwarding methods here need it for the same reason.
    return ::MapEffectsExist();
}
bool EventWorld::MapViewExists() {
    return GetMapView() != nullptr;
}
void EventWorld::StartMapTimer(uint32_t seconds, int16_t flag) {
    ::StartMapTimer(seconds, flag);
}
void EventWorld::EndScenario() {
    ::EndScenario();
}
// The popup is closed and the command panel refreshed before the outcome plays. Without a map view
// only the closing is skipped.
void EventWorld::PlayLocalOutcome(bool victory) {
    if (MapView* view = GetMapView()) scenariodialogs::ClosePopup(view);
    screensteps::RefreshCommandPanel(1);
    if (victory) {
        PlayVictory();
    } else {
        PlayDefeat();
    }
}
// Reads one item record from the archive and lays it on the map for the neutral side. Any failure
// on the way, from a missing entry to an unreadable record, ends the call with nothing placed.
void EventWorld::PlaceItem(const std::string& name, int x, int y) {
    ArchiveManager* archives = GetArchiveManager();
    if (archives == nullptr) return;
    const int handle = archives->OpenArchiveEntry(ItemArchive, name);
    if (handle < 0) return;
    uint8_t bytes[ItemRecordSize];
    const int64_t n = archives->ReadArchiveEntry(handle, bytes, sizeof bytes);
    // Closed before the length is judged, so that a short entry does not leave its handle open.
    archives->CloseArchiveEntry(handle);
    if (n != static_cast<int64_t>(ItemRecordSize)) return;
    tess::bytes::ByteReader in(bytes, sizeof bytes, ItemArchive);
    const ItemRecord item = ReadItemRecord(in, true);
    if (!in.Ok()) return;
    PlaceItemAtOrNear(item, x, y, NeutralSide);
}
// Names must match exactly, and several objects may share one. An empty name matches the active
// objects that have none of their own.
std::vector<EventObjectRef> EventWorld::NamedObjects(const std::string& name) {
    std::vector<EventObjectRef> found;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return found;
    for (int side = 0; side < SideCount; ++side) {
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            if (o->inactive == 0 && OwnName(o) == name) found.push_back(RefOf(o));
        }
    }
    return found;
}
void EventWorld::HighlightObject(const EventObjectRef&) {
    InvalidateMapView();
}
// Buildings are left where they are; only a unit has this way off the map.
void EventWorld::TakeOffMap(const EventObjectRef& target) {
    auto* o = static_cast<WorldObject*>(target.object);
    if (o->kind == ObjectKindUnitValue) TakeUnitOffMap(static_cast<Unit*>(o), false);
}
void EventWorld::PlayEffectSound(const std::string& file) {
    if (SoundSystem* sound = GetSoundSystem()) {
        sound->PlaySoundFile(file, 0, 0, 64.0f, GetProgramOptions().options.soundVolume,
                             SoundSourceEffects);
    }
}
void EventWorld::PlayAnnouncement(int event) {
    ::PlayAnnouncement(event);
}
// Starts the sound first and sets volume and pan afterwards, because both need the channel that
// the start returns. Without a sprite manager, which holds the two tables, the sound goes on as it
// was started.
void EventWorld::PlaySpeech(const std::string& name, int source, bool placed, int cellX, int cellY,
                            bool fullVolume) {
    SoundSystem* sound = GetSoundSystem();
    MapView* view = GetMapView();
    if (sound == nullptr) return;
    int cx = 0, cy = 0;
    if (view != nullptr) {
        // The middle cell of the view: an origin of 10 and a width of 20 cells give 20. Without a
        // view the centre stays at 0, 0.
        cx = view->originX + view->viewCellsWide / 2;
        cy = view->originY + view->viewCellsHigh / 2;
    }
    int distance = 0, pan = 0;
    if (!placed) {
        distance = GetSoundDistance(cx, cy);
        pan = GetSoundPanIndex(cx);
    } else if (std::abs(cellX - cx) < 25 && std::abs(cellY - cy) < 25) {
        distance = GetSoundDistance(cellX, cellY);
        pan = GetSoundPanIndex(cellX);
    }
    const int32_t channel = sound->PlaySoundFile(name, 0, 0, 64.0f, 127, source);
    if (channel < 0) return;
    SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr) return;
    // The distance indexes the volume table, so it is held to 0 to 24; the pan index is likewise
    // held to 0 to 49 below.
    distance = std::clamp(distance, 0, 24);
    // `fullVolume` spares the sound only the fading with distance; the pan is still set.
    if (!fullVolume) sound->SetSoundVolume(channel, sprites->distanceVolume[distance]);
    sound->SetSoundPan(channel, sprites->pan[std::clamp(pan, 0, 49)]);
}
void EventWorld::StartCutScene(const std::string& name) {
    ::StartCutScene(name);
}
// False without a map view, and also while no popupShown entry is installed in the dialog table.
bool EventWorld::HintPanelInstalled() {
    MapView* view = GetMapView();
    return view != nullptr && scenariodialogs::PopupShown(view);
}
void EventWorld::ShowHint(const std::string& text) {
    MapView* view = GetMapView();
    if (view != nullptr) scenariodialogs::ShowPopupHint(view, text);
}
