// The world object base, features, ground items, effect objects and the world objects' state.

#include "world/objects/world_object.h"

#include "terrain/paths/pass_grid.h"
#include "world/objects/object_registry.h"
#include "world/objects/sector_notices.h"
#include "world/records/play_mode_source.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/type_tables_state.h"

// --- State -----------------------------------------------------------------------------------

WorldObjectsState::WorldObjectsState() {
    // Sets the diagonal, so that each side, the neutral one included, counts as its own ally; all
    // other pairs start at 0.
    for (int a = 0; a < SideCount; ++a) alliance[a][a] = 1;
}

namespace {
WorldObjectsState* g_currentWorldObjects = nullptr;
}

// The reference belongs to the state that is current at the time of the call, so don't keep it
// across SetCurrentWorldObjectsState.
WorldObjectsState& GetWorldObjectsState() {
    static WorldObjectsState state;
    return g_currentWorldObjects ? *g_currentWorldObjects : state;
}

// Ownership isn't taken: the caller keeps `state` alive while it is current and passes the
// returned pointer back to restore the earlier one, null included.
WorldObjectsState* SetCurrentWorldObjectsState(WorldObjectsState* state) {
    WorldObjectsState* previous = g_currentWorldObjects;
    g_currentWorldObjects = state;
    return previous;
}

// The assignment sets the registry and spriteManager pointers to null, so both deletions have to
// come first, while the objects can still be reached.
void ResetWorldObjectsState() {
    DeleteSpriteManager();
    DeleteObjectRegistry();
    GetWorldObjectsState() = WorldObjectsState();
}

void StartBattleWorldObjects() {
    // Start values are copied from an untouched state, so they are written down once, in the
    // struct. It is static because the struct is large: the quest records alone take 7 * 2054 =
    // 14378 bytes.
    static const WorldObjectsState fresh;
    WorldObjectsState& s = GetWorldObjectsState();
    s.nextRunningNumber = fresh.nextRunningNumber;
    s.nextSpriteSerial = fresh.nextSpriteSerial;
    s.wakeCursorX = fresh.wakeCursorX;
    s.wakeCursorY = fresh.wakeCursorY;
    s.remainsCursor = fresh.remainsCursor;
    s.walkPhaseCursor = fresh.walkPhaseCursor;
    s.statusPassCounter = fresh.statusPassCounter;
    for (int side = 0; side < SideCount; ++side) {
        s.sideHeroRace[side] = fresh.sideHeroRace[side];
        s.heroQuests[side] = fresh.heroQuests[side];
        s.towerBuilt[side] = fresh.towerBuilt[side];
    }
}

// Sides out of range are ignored. Both directions are written to keep the table symmetric, and a
// side stays its own ally: (2, 2, false) still stores 1.
void SetSidesAllied(int a, int b, bool allied) {
    if (a < 0 || b < 0 || a >= SideCount || b >= SideCount) return;
    WorldObjectsState& s = GetWorldObjectsState();
    s.alliance[a][b] = s.alliance[b][a] = (allied || a == b) ? 1 : 0;
}

// --- Selection list (the registry's) ---------------------------------------------------------

WorldObject* GetSelectionHead() {
    const ObjectRegistry* r = GetObjectRegistry();
    return r != nullptr ? r->selectionHead : nullptr;
}

// Does no harm to an object that isn't listed: with no previous link and another object at the
// head, nothing is changed but its own null links. The selected flag and the redraw are left to
// the caller.
void UnlinkFromSelection(WorldObject* o) {
    ObjectRegistry* r = GetObjectRegistry();
    if (r == nullptr) return;
    if (o->selectionPrev != nullptr) {
        o->selectionPrev->selectionNext = o->selectionNext;
    } else if (r->selectionHead == o) {
        r->selectionHead = o->selectionNext;
    }
    if (o->selectionNext != nullptr) o->selectionNext->selectionPrev = o->selectionPrev;
    o->selectionNext = o->selectionPrev = nullptr;
}

void ClearSelectionList() {
    ObjectRegistry* r = GetObjectRegistry();
    if (r == nullptr) return;
    // The head is read afresh each round and UnlinkFromSelection moves it on, which ends the loop.
    // This relies on the head's selectionPrev being null.
    while (WorldObject* o = r->selectionHead) {
        if (o->sprite != nullptr) o->sprite->InvalidateSprite();
        o->selected = 0;
        UnlinkFromSelection(o);
    }
}

// Doesn't look whether `o` is listed already, so it must be unlinked first: linking the head again
// would make it its own neighbour. The selected flag is not set here.
void LinkIntoSelection(WorldObject* o) {
    ObjectRegistry* r = GetObjectRegistry();
    if (r == nullptr || o == nullptr) return;
    o->selectionPrev = nullptr;
    o->selectionNext = r->selectionHead;
    if (r->selectionHead != nullptr) r->selectionHead->selectionPrev = o;
    r->selectionHead = o;
}

namespace {

// Select alone: used by features and ground items.
bool SelectAlone(WorldObject* o) {
    ObjectRegistry* r = GetObjectRegistry();
    if (r == nullptr) return true;
    // Clearing first also takes `o` itself out if it was selected, so the linking below doesn't
    // enter it twice.
    ClearSelectionList();
    o->selected = 1;
    o->selectionPrev = nullptr;
    o->selectionNext = r->selectionHead;
    if (r->selectionHead != nullptr) r->selectionHead->selectionPrev = o;
    r->selectionHead = o;
    if (o->sprite != nullptr) o->sprite->InvalidateSprite();
    return true;
}

bool DeselectPlain(WorldObject* o) {
    if (o->selected) {
        if (o->sprite != nullptr) o->sprite->InvalidateSprite();
        o->selected = 0;
        UnlinkFromSelection(o);
    }
    // False comes back whether or not the object was selected.
    return false;
}

// Enters the object as the occupant of a free cell of layer 0.
void MarkCell(PassGrid* grid, WorldObject* o, int x, int y, bool feature) {
    if (!grid->InMap(x, y)) return;
    PassCell& c = grid->Cell(0, x, y);
    // The first occupant keeps the cell; a later object leaves no mark on it.
    if (c.occupant != nullptr) return;
    c.occupant = o;
    c.flags |= CellOccupied;
    if (feature) {
        MarkFeatureFootprint(grid, x, y);
    } else {
        AddUnitMark(grid, x, y, 0);
    }
}
}  // namespace

// --- WorldObject -----------------------------------------------------------------------------

WorldObject::~WorldObject() {
    // Frees the pairs but leaves the side and selection lists alone, so a listed object has to be
    // taken out of them before it is destroyed.
    FreePairs();
}

void WorldObject::InitWorldObject(int16_t newOwner, MapSprite* newSprite, uint32_t newId) {
    sprite = newSprite;
    owner = newOwner;
    ownerWords[0] = ownerWords[1] = newOwner;
    state = ObjectStateIdle;
    selected = 0;
    inactive = 0;
    // The links of the owner's list stay as they are: an object initialised again while it is
    // listed would otherwise leave its neighbours pointing at it and be appended a second time,
    // which turns the list into a loop. Adding it to a list later moves it when the owner changed.
    selectionNext = selectionPrev = nullptr;
    waitCounter = 0;
    waiting = 0;
    // Without an id the object takes the next running number: after StartBattleWorldObjects the
    // first such object gets 0, the second 1.
    if (newId != NoObjectId) {
        id = newId;
    } else {
        id = GetWorldObjectsState().nextRunningNumber++;
    }
    // A reused slot may still hold the pairs of its previous use.
    FreePairs();
    refreshPending = 0;
    inside = 0;
    classFlag = 0;
    scratchMark = 0;
}

void WorldObject::Init(int16_t o, MapSprite* s, uint32_t i) {
    InitWorldObject(o, s, i);
}

bool WorldObject::SelectObject(int) {
    return false;
}
bool WorldObject::SelectInRect(int, int, int, int) {
    return false;
}
bool WorldObject::ToggleSelection(int) {
    return false;
}
bool WorldObject::DeselectObject() {
    return false;
}
bool WorldObject::MoveObjectTo(int, int, int) {
    return false;
}
bool WorldObject::StrikeTarget(WorldObject*) {
    return false;
}
bool WorldObject::ApplyHit(WorldObject*, int, int, int) {
    return false;
}
bool WorldObject::DropSelection() {
    return false;
}
bool WorldObject::Update(uint32_t) {
    return true;
}
void WorldObject::MarkOnGrid(int) {}
void WorldObject::AddYield(int16_t*, int16_t*, int, int, int) {}
void WorldObject::ChangeHitPoints(int, WorldObject*, int) {}
int WorldObject::ListBuildOptions(int, ProductEntry*, int) {
    return 0;
}

// Clears the record, so a caller reads default values and not what the buffer held before.
ValueRecord* WorldObject::FillValueRecord(ValueRecord* out) {
    if (out != nullptr) *out = ValueRecord{};
    return out;
}

StatusRecord* WorldObject::FillStatusRecord(StatusRecord* out, int) {
    if (out != nullptr) *out = StatusRecord{};
    return out;
}

// The owner is changed last, so the registry still sees the old side while it unlinks the object.
void WorldObject::RemoveFromWorld() {
    if (selected) {
        UnlinkFromSelection(this);
        selected = 0;
    }
    RemoveFromPlayerList();
    owner = NeutralSide;
}

bool WorldObject::AcceptsPlayer(int) {
    return false;
}
int16_t WorldObject::GetMaxHitPoints(int) {
    return 0;
}
// The base keeps just the flag; the coordinates are ignored and the sprite isn't moved.
void WorldObject::PlaceOnMap(int, int) {
    inside = 0;
}
void WorldObject::TakeOffMap() {
    inside = 1;
}
bool WorldObject::SaveChunk(SavedGameStream&) {
    return true;
}

// The new node goes to the front, so the list runs newest first; the object owns the nodes until
// FreePairs.
void WorldObject::PushPair(const ObjectPair& pair) {
    pairs = new PairNode{pair.first, pair.second, pairs};
}

void WorldObject::FreePairs() {
    while (pairs != nullptr) {
        // The link is read before the node is deleted. The list ends up null, so a second call
        // does nothing.
        PairNode* next = pairs->next;
        delete pairs;
        pairs = next;
    }
}

void WorldObject::AddToPlayerList() {
    if (ObjectRegistry* r = GetObjectRegistry()) r->AddToPlayerListChecked(this);
}

void WorldObject::RemoveFromPlayerList() {
    if (ObjectRegistry* r = GetObjectRegistry()) r->UnlinkFromPlayerList(this);
}

uint32_t WorldObject::GetRegistrationTime(uint32_t id) {
    const ObjectRegistry* r = GetObjectRegistry();
    // NoObjectId is the largest unsigned value, so this range check turns it away too.
    if (r == nullptr || id >= static_cast<uint32_t>(ObjectIdCount)) return 0;
    return r->entries[id].registrationTime;
}

// --- Feature ---------------------------------------------------------------------------------

uint16_t FeatureClassOfCode(uint32_t code) {
    // The first letter sits in the lowest byte, so the second is found at bit 8 and the third at
    // bit 16. A code with P and M there gives class 5; a pair not listed gives 0.
    const char second = static_cast<char>((code >> 8) & 0xFF);
    const char third = static_cast<char>((code >> 16) & 0xFF);
    if (second == 'P' && (third == 'B' || third == 'W')) return 6;
    if (second == 'P' && (third == 'M' || third == 'P')) return 5;
    if (second == 'R' && third == 'B') return 4;
    if (second == 'S' && (third == 'H' || third == 'A')) return 5;
    return 0;
}

void Feature::InitFeature(int16_t o, MapSprite* s) {
    InitWorldObject(o, s, NoObjectId);
    kind = ObjectKindFeature;
    const uint32_t code = s != nullptr ? s->code : 0;
    const uint16_t index = FindFeatureCfgIndex(code);
    // An unknown code falls back to type 0, so MarkOnGrid then uses that type's footprint.
    featureType = index == NoFeatureIndex ? 0 : static_cast<int16_t>(index);
    featureClass = FeatureClassOfCode(code);
}

bool Feature::SelectObject(int) {
    return SelectAlone(this);
}
bool Feature::DeselectObject() {
    return DeselectPlain(this);
}

void Feature::MarkOnGrid(int) {
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr || sprite == nullptr) return;
    const auto& types = GetTypeTablesState().features.types;
    if (featureType < 0 || static_cast<size_t>(featureType) >= types.size()) return;
    const FeatureTypeRecord& t = types[static_cast<size_t>(featureType)];
    if (t.U8(FeatureField::NoFootprint) != 0) return;
    const int w = t.U8(FeatureField::FootprintWidth);
    const int h = t.U8(FeatureField::FootprintHeight);
    // Centres the footprint on the sprite's column, with the spare column of an even width on the
    // right: width 3 covers one cell to each side, width 4 one to the left and two to the right.
    // Rows run from cellY upwards in number.
    const int left = sprite->cellX - (w - 1) / 2;
    for (int r = 0; r < h; ++r) {
        const uint16_t mask =
            r < static_cast<int>(FeatureField::FootprintRowCount)
                ? t.U16(FeatureField::FootprintRowMasks + 2 * static_cast<size_t>(r))
                : 0;
        for (int c = 0; c < w; ++c) {
            // A set bit leaves its cell free, bit 0 being the leftmost column: mask 5 with width 3
            // marks just the middle cell. Columns past the 16 bits, and rows without a mask, are
            // marked in full.
            if (c < 16 && (mask & (1u << c)) != 0) continue;
            MarkCell(grid, this, left + c, sprite->cellY + r, true);
        }
    }
    // Sent after the cells are marked, so a listener that reads the grid finds the new state. It
    // names the whole rectangle, cells left free included.
    NoteSectorPassabilityChange(left, sprite->cellY, w, h);
}

// --- GroundItem ------------------------------------------------------------------------------

void GroundItem::InitGroundItem(const GroundItemRecord& r, MapSprite* s, uint32_t i) {
    InitWorldObject(NeutralSide, s, i);
    record = r;
    // InitWorldObject leaves `kind` alone, so it is set here.
    kind = ObjectKindGroundItem;
}

int32_t GroundItem::CellX() const {
    // The cast back to signed keeps negative cells negative, and MarkCell then drops them as
    // outside the map.
    return static_cast<int32_t>(tess::bytes::LoadU32(&record.bytes[GroundItemCellXOffset]));
}
int32_t GroundItem::CellY() const {
    return static_cast<int32_t>(tess::bytes::LoadU32(&record.bytes[GroundItemCellYOffset]));
}

bool GroundItem::SelectObject(int) {
    return SelectAlone(this);
}
bool GroundItem::DeselectObject() {
    return DeselectPlain(this);
}

void GroundItem::MarkOnGrid(int) {
    if (MarkingFlag() != 1) return;
    // Both conditions must hold to skip the marking; in any other mode or on another page the item
    // takes its cell.
    if (CurrentPlayMode() == 0 && CurrentEditorPage() == EditorItemsPage) return;
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr) return;
    // The cell comes from the record, so an item without a sprite is marked too. Unlike a feature,
    // it sends no sector notice.
    MarkCell(grid, this, CellX(), CellY(), false);
}

// --- EffectObject ----------------------------------------------------------------------------

void EffectObject::Init(int16_t o, MapSprite* s, uint32_t i) {
    InitWorldObject(o, s, i);
    kind = ObjectKindEffect;
    effectIndex = 0;
    const WorldObjectsState& st = GetWorldObjectsState();
    const uint32_t code = s != nullptr ? s->code : 0;
    // Starts at 1 so that effectIndex 0 can mean the code wasn't found. The limit of 160 is the
    // size of effectCodes, and the first match wins if a code is registered twice.
    for (int k = 1; k <= st.effectCodeCount && k < 160; ++k) {
        if (st.effectCodes[k] == code) {
            effectIndex = static_cast<int16_t>(k);
            break;
        }
    }
}
