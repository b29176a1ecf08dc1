/*
 * Places still marks on map cells, removes them and draws them, out of tables whose size is fixed
 * when they are allocated. AllocEffectTables has to run before RegisterEffectTypes, and both
 * before a built-in mark can be spawned. A live instance sits in its row's list, sorted by column,
 * and a timed one also in a list sorted by end time; the links are indexes into the instance
 * array. Spawning fills a free slot and links it, removal unlinks it and clears the slot for
 * reuse, and both list the picture for redrawing. Drawing walks the row lists, expiry the time
 * list.
 */
#include "map/effects/map_effects.h"

#include <algorithm>

#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "graphics/sprites/animation_set.h"
#include "map/fog/fog_of_war.h"
#include "map/state/map_state.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "world/objects/object_map_links.h"

namespace {

// How many cells a mark's picture reaches beyond its own cell at most.
constexpr int MarkReachCells = 2;

MapEffectTables* Tables() {
    return GetMapState().effects.get();
}

// Entries 8 and 9 are the two "EDBL" types, so this test depends on the order of the calls in
// RegisterEffectTypes. An unregistered entry is -1, which is why callers rule out negative type
// numbers first.
bool IsBloodType(const MapEffectTables& t, int type) {
    return type == t.builtIn[8] || type == t.builtIn[9];
}

// Lists a mark's picture for redrawing when its cell lies inside the view extended by one cell.
void MarkEffectDirty(const MapEffectInstance& e) {
    MapView* v = GetMapView();
    if (v == nullptr) return;
    const int ox = GetViewOriginX(v, 0), oy = GetViewOriginY(v, 0);
    if (e.x < ox - 1 || e.x > ox + GetViewCellsWide(v) + 1 || e.y < oy - 1 ||
        e.y > oy + GetViewCellsHigh(v) + 1) {
        return;
    }
    int l = 0, t = 0, r = 32, b = 24;
    // Without a usable frame rectangle the whole 32 x 24 cell is redrawn instead. With one, a mark
    // at column 12 in a view starting at column 10 and a left offset of -4 gives x = 2 * 32 - 4 =
    // 60.
    if (!GetAnimationFrameRect(e.animation, 0, l, t, r, b) || r <= l || b <= t) {
        l = t = 0;
        r = 32;
        b = 24;
    }
    AddDirtyRect(v, (e.x - ox) * 32 + l, (e.y - oy) * 24 + t, r - l, b - t, true);
}

void UnlinkFromTime(MapEffectTables& t, int index) {
    // `link` points at the index that leads to the current instance, be it timeHead or a
    // nextInTime field, so the first entry needs no special case. An index that is not in the list
    // leaves the list unchanged.
    for (int32_t* link = &t.timeHead; *link != NoEffect; link = &t.instances[*link].nextInTime) {
        if (*link == index) {
            *link = t.instances[index].nextInTime;
            break;
        }
    }
    t.instances[index].nextInTime = NoEffect;
}

void UnlinkFromRow(MapEffectTables& t, int index) {
    const int row = t.instances[index].y;
    for (int32_t* link = &t.rows[row]; *link != NoEffect; link = &t.instances[*link].nextInRow) {
        if (*link == index) {
            *link = t.instances[index].nextInRow;
            break;
        }
    }
    t.instances[index].nextInRow = NoEffect;
}

// The order matters: both unlinks and the redraw read the instance's row, links and position, so
// the reset comes last. It also zeroes inUse, which frees the slot. A nonzero endTime is the sign
// that the instance is in the time list.
void RemoveEffect(MapEffectTables& t, int index) {
    MapEffectInstance& e = t.instances[index];
    if (e.endTime != 0) UnlinkFromTime(t, index);
    UnlinkFromRow(t, index);
    MarkEffectDirty(e);
    e = MapEffectInstance{};
}

}  // namespace

void MapEffectTablesRelease::operator()(MapEffectTables* tables) const {
    delete tables;
}

MapEffectTables* GetMapEffectTables() {
    return Tables();
}

bool AllocEffectTables(int16_t typeCapacity, int16_t instanceCapacity) {
    // The old tables go first, so a refused capacity leaves no tables at all rather than the
    // previous ones.
    FreeEffectTables();
    if (typeCapacity <= 0 || instanceCapacity <= 0) return false;
    auto t = std::make_unique<MapEffectTables>();
    t->types.assign(static_cast<size_t>(typeCapacity), MapEffectType{});
    t->instances.assign(static_cast<size_t>(instanceCapacity), MapEffectInstance{});
    // The array starts out as zeros, and 0 is a valid instance index; without this fill every row
    // would seem to begin with instance 0.
    t->rows.fill(NoEffect);
    t->builtIn.fill(-1);
    GetMapState().effects.reset(t.release());
    return true;
}

void FreeEffectTables() {
    GetMapState().effects.reset();
}

// The returned slot number is what the instances and builtIn store as their type. The same code
// and direction registered twice takes two slots. The frame count is raised to at least 1 so that
// the roll for a random frame has a side to land on.
int RegisterEffectType(uint32_t code, int direction, uint32_t duration, bool visibleOnly,
                       bool randomFrame, int frameCount, int priority) {
    MapEffectTables* t = Tables();
    if (t == nullptr) return -1;
    for (size_t i = 0; i < t->types.size(); ++i) {
        MapEffectType& type = t->types[i];
        if (type.inUse != 0) continue;
        type = {code,
                FindAnimation(code),
                static_cast<uint16_t>(direction),
                static_cast<uint16_t>(std::max(frameCount, 1)),
                static_cast<uint8_t>(priority),
                duration,
                static_cast<uint8_t>(visibleOnly),
                static_cast<uint8_t>(randomFrame),
                1};
        return static_cast<int>(i);
    }
    return -1;
}

void RegisterEffectTypes() {
    MapEffectTables* t = Tables();
    if (t == nullptr) return;
    using tess::bytes::FourCC;
    int n = 0;
    // Each call fills the next builtIn entry, even with -1 when the type table is full, so later
    // entries keep their places. The calls below make 8 + 2 + 1 + 3 = 14, exactly
    // BuiltInEffectTypes; another one needs a larger array.
    auto add = [&](const char* code, int direction, uint32_t duration, int frames, int priority) {
        t->builtIn[n++] = static_cast<int16_t>(
            RegisterEffectType(FourCC(code), direction, duration, false, true, frames, priority));
    };
    for (int d = 0; d < 8; ++d) add("EDFS", d, 30000, 4, 20);
    add("EDBL", 0, 120000, 8, 50);
    add("EDBL", 1, 120000, 8, 50);
    add("EDFS", 8, 45000, 4, 60);
    add("EDBA", 0, 0, 10, 100);
    add("EDBD", 0, 0, 10, 100);
    add("EDBI", 0, 0, 10, 100);
}

bool SpawnMapEffectOfType(int type, int x, int y, const void* owner) {
    MapEffectTables* t = Tables();
    // New marks stop at slowness 8, while existing ones are still drawn until EffectsShedSlowness
    // (12).
    if (t == nullptr || GetMapState().frameSlowness >= 8) return false;
    const OptionsRecord& options = GetProgramOptions().options;
    if (options.mapEffects == 0) return false;
    if (type < 0 || type >= static_cast<int>(t->types.size()) || t->types[type].inUse == 0) {
        return false;
    }
    if (x < 0 || y < 0 || x >= EffectRowLists || y >= EffectRowLists) return false;
    const MapEffectType& kind = t->types[type];
    uint32_t duration = kind.duration;
    const MapView* view = GetMapView();
    // Blood needs its own option and a passable cell. On terrain kinds 3, 5 and 6 it lasts 800 ms
    // instead of the type's two minutes; only the local copy of the duration changes.
    if (IsBloodType(*t, type)) {
        if (options.damageEffects == 0) return false;
        if (GetCellPassability(view, x, y) == 0) return false;
        const int terrain = GetCellTerrainKind(view, x, y);
        if (terrain == 3 || terrain == 5 || terrain == 6) duration = 800;
    }
    // A type for visible cells only reports true when the cell is out of view, although no mark is
    // made, so true does not prove that FindMapEffectAt will find one.
    if (kind.visibleOnly != 0) {
        if (view == nullptr) return true;
        const int ox = GetViewOriginX(view, 0), oy = GetViewOriginY(view, 0);
        if (x < ox - 1 || x > ox + GetViewCellsWide(view) + 1 || y < oy - 1 ||
            y > oy + GetViewCellsHigh(view) + 1) {
            return true;
        }
    }
    int index = -1;
    // The slot is sought before the cell's old mark is removed, so a full table refuses even a
    // mark that would replace another.
    for (size_t i = 0; i < t->instances.size(); ++i) {
        if (t->instances[i].inUse == 0) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) return false;
    // At most one effect per cell: the lower priority gives way.
    const int existing = FindMapEffectAt(x, y);
    if (existing >= 0) {
        // Equal priority replaces the old mark. Blood (50) takes the cell of a footprint (20), but
        // a footprint is refused on blood.
        if (kind.priority < t->instances[existing].priority) return false;
        RemoveEffect(*t, existing);
    }
    MapEffectInstance& e = t->instances[index];
    e.inUse = 1;
    e.priority = kind.priority;
    e.type = static_cast<int16_t>(type);
    e.animation = kind.animation;
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    e.direction = kind.direction;
    e.frame = kind.randomFrame != 0
                  ? static_cast<uint16_t>(RollDice(1, static_cast<int16_t>(kind.frameCount), 0) - 1)
                  : 0;
    e.owner = owner;
    e.endTime = 0;
    // Inserts before the first mark further right. FindMapEffectAt and DrawEffectsInRows stop
    // early on the strength of this column order.
    int32_t* link = &t->rows[y];
    while (*link != NoEffect && t->instances[*link].x < x) link = &t->instances[*link].nextInRow;
    e.nextInRow = *link;
    *link = index;
    MarkEffectDirty(e);
    if (duration != 0) {
        // Never 0: that marks an untimed effect.
        e.endTime = std::max<uint32_t>(GetGameClock() + duration, 1);
        link = &t->timeHead;
        // Equal end times queue behind the ones already there. At clock 5000 a 30000 ms mark ends
        // at 35000 and goes ahead of one ending at 125000.
        while (*link != NoEffect && t->instances[*link].endTime <= e.endTime) {
            link = &t->instances[*link].nextInTime;
        }
        e.nextInTime = *link;
        *link = index;
    }
    return true;
}

int FindMapEffectAt(int x, int y) {
    const MapEffectTables* t = Tables();
    if (t == nullptr || y < 0 || y >= EffectRowLists) return -1;
    for (int32_t i = t->rows[y]; i != NoEffect; i = t->instances[i].nextInRow) {
        if (t->instances[i].x == x) return i;
        // The row is sorted by column, so once a mark lies further right the cell is empty.
        if (t->instances[i].x > x) break;
    }
    return -1;
}

void ExpireEffectsAt(uint32_t now) {
    MapEffectTables* t = Tables();
    if (t == nullptr) return;
    // The head has the earliest end, so the loop can stop at the first effect still running. It
    // moves on because RemoveEffect unlinks the head, which relies on each listed effect having a
    // nonzero endTime.
    while (t->timeHead != NoEffect && t->instances[t->timeHead].endTime <= now) {
        RemoveEffect(*t, t->timeHead);
    }
}

void ExpireEffects() {
    ExpireEffectsAt(GetGameClock());
}

// Empties the instances and both lists but keeps the registered types. Nothing is listed for
// redrawing here.
void ClearMapEffectInstances() {
    MapEffectTables* t = Tables();
    if (t == nullptr) return;
    std::fill(t->instances.begin(), t->instances.end(), MapEffectInstance{});
    t->rows.fill(NoEffect);
    t->timeHead = NoEffect;
}

void RemoveEffectsOfObject(MapSprite* object) {
    MapEffectTables* t = Tables();
    // Marks without an owner hold null, so a null object would otherwise match and remove all of
    // them. The owner pointer is only compared, not followed.
    if (t == nullptr || object == nullptr) return;
    for (size_t i = 0; i < t->instances.size(); ++i) {
        if (t->instances[i].inUse != 0 && t->instances[i].owner == object) {
            RemoveEffect(*t, static_cast<int>(i));
        }
    }
}

int SpawnMapEffect(uint32_t code, int variant, int x, int y, const MapSprite* owner) {
    MapEffectTables* t = Tables();
    if (t == nullptr) return -1;
    for (size_t i = 0; i < t->types.size(); ++i) {
        const MapEffectType& type = t->types[i];
        // The variant is matched against the type's direction, and the first match decides: if its
        // spawn is refused, no later type is tried.
        if (type.inUse != 0 && type.code == code && type.direction == variant) {
            return SpawnMapEffectOfType(static_cast<int>(i), x, y, owner) ? 1 : 0;
        }
    }
    return 0;
}

bool MapEffectsShedByLoad() {
    return GetMapState().frameSlowness >= EffectsShedSlowness;
}

void DrawEffectsInRows(int firstRow, int lastRow, int firstColumn, int lastColumn, int clipLeft,
                       int clipTop, int clipRight, int clipBottom) {
    const MapEffectTables* t = Tables();
    const MapView* v = GetMapView();
    if (t == nullptr || v == nullptr || GetProgramOptions().options.mapEffects == 0 ||
        MapEffectsShedByLoad()) {
        return;
    }
    const int ox = GetViewOriginX(v, 1), oy = GetViewOriginY(v, 1);
    // The clip comes in map pixels; the marks are drawn in view pixels.
    const int left = std::max(clipLeft - ox, 0), top = std::max(clipTop - oy, 0);
    const int right = std::min(clipRight - ox, GetViewPixelWidth(v));
    const int bottom = std::min(clipBottom - oy, GetViewPixelHeight(v));
    // Nothing is left of the clip once it is cut to the view.
    if (left >= right || top >= bottom) return;
    // A mark's picture reaches beyond its own cell (the building marks cover the four cells
    // round their cell's corner): the marks of the cells next to the band are drawn too, each
    // clipped to the rectangle, or a partial redraw wipes the part of a mark that reaches in.
    const int first = std::max(firstRow - MarkReachCells, 0);
    const int last = std::min(lastRow + MarkReachCells, EffectRowLists - 1);
    for (int row = first; row <= last; ++row) {
        for (int32_t i = t->rows[row]; i != NoEffect; i = t->instances[i].nextInRow) {
            const MapEffectInstance& e = t->instances[i];
            // Later marks in the row lie further right still, so the row is done. For columns 10
            // to 14 the marks from 8 to 16 are considered.
            if (e.x > lastColumn + MarkReachCells) break;
            if (e.x < firstColumn - MarkReachCells || !IsCellVisible(e.x, e.y)) continue;
            const int vx = e.x * 32 - ox, vy = e.y * 24 - oy;
            int l = 0, tp = 0, r = 0, b = 0;
            if (!GetAnimationFrameRect(e.animation, 0, l, tp, r, b)) continue;
            // Marks wholly outside the clip are not drawn.
            if (vx + r <= left || vx + l >= right || vy + b <= top || vy + tp >= bottom) continue;
            // The clip goes in as left, top, width and height, not as right and bottom edges.
            DrawAnimationFrameClipped(e.animation, 0, e.direction, e.frame, vx, vy, left, top,
                                      right - left, bottom - top);
        }
    }
}
