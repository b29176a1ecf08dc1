// The map sprite base: placing, moving and relinking, children, base animations, wake marks and
// the cell time table; and the small sprite classes the pools hold.

#include "world/sprites/map_sprite.h"

#include <algorithm>
#include <cstdlib>

#include "frame/clock/game_clock.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/memory_budget.h"
#include "graphics/sprites/sprite_preload.h"
#include "records/options_record.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "terrain/grid/view_redraw.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/world_object.h"
#include "world/records/play_mode_source.h"
#include "world/sprites/sprite_manager.h"
#include "world/sprites/sprite_sounds.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"

namespace {
// Cell step durations by speed 0..99.
struct SpeedTable {
    int32_t ms[SpeedTableSize];
    SpeedTable() {
        const int32_t head[24] = {1200, 900, 800, 700, 600, 550, 525, 500, 475, 450, 430, 410,
                                  390,  370, 350, 340, 330, 320, 310, 300, 290, 280, 275, 270};
        // The four loops fill indexes 0..23, 24..33, 34..40 and 41..99, exactly SpeedTableSize
        // entries. A changed bound must keep that sum, or the array is overrun or left partly
        // unset.
        int i = 0;
        for (; i < 24; ++i) ms[i] = head[i];
        for (int32_t v = 265; v >= 220; v -= 5) ms[i++] = v;
        for (int32_t v = 218; v >= 206; v -= 2) ms[i++] = v;
        for (int32_t v = 205; v >= 147; --v) ms[i++] = v;
    }
};
const SpeedTable& Speeds() {
    static const SpeedTable table;
    return table;
}

// The two jitter tables are walked by separate cursors that go round modulo 19, so both must keep
// 19 entries.
constexpr int8_t WakeJitterX[19] = {0,  6,  -4, 9,  -2, 5,  -8, -9, 3, 8,
                                    -4, -2, 3,  -8, 0,  -1, -7, 6,  5};
constexpr int8_t WakeJitterY[19] = {2, -1, -9, 6,  4, 5, -8, -9, 3, 9,
                                    0, -3, 6,  -4, 9, 7, -2, -4, -8};

// Placing needs both: the manager keeps the row lists, the view gives the map its size and origin.
bool WorldExists() {
    return GetSpriteManager() != nullptr && GetTerrainView() != nullptr;
}

// Gives 0 without a view, so callers must not take width - 1 as a valid cell unchecked.
int MapWidth() {
    const TerrainView* v = GetTerrainView();
    return v != nullptr ? v->mapWidth : 0;
}
int MapHeight() {
    const TerrainView* v = GetTerrainView();
    return v != nullptr ? v->mapHeight : 0;
}

}  // namespace

// Higher speeds give shorter steps: speed 0 takes 1200 ms, 24 takes 265, 41 takes 205 and 99 takes
// 147. A negative speed counts as 0, one above 99 as 99.
int32_t GetCellTimeForSpeed(int speed) {
    return Speeds().ms[std::clamp(speed, 0, SpeedTableSize - 1)];
}

void SetSightFromClass(int c, int& radius, int& a, int& b, int& d) {
    a = 4;
    b = 0;
    d = 0;
    // An unknown class leaves the caller's radius as it was, but the three other values have
    // already been set to 4, 0 and 0. The caller must therefore pass a radius that holds a value.
    if (c < 0 || c > 48) return;
    static constexpr int head[19] = {4,  4,  7,  7,  7,  10, 10, 10, 10, 13,
                                     13, 13, 13, 16, 16, 16, 19, 19, 19};
    if (c < 19) {
        radius = head[c];
    } else {
        // From class 19 on the radius alternates in groups of three: 19..21 give 13, 22..24 give
        // 16, 25..27 give 13 again, up to 46..48 with 16.
        radius = ((c - 19) / 3) % 2 == 0 ? 13 : 16;
    }
}

void ApplySightClass(MapSprite& s, int sightClass) {
    // The locals start from the sprite's present values, so a class that SetSightFromClass does
    // not know writes the old moving radius back. sightRadius is then set equal to it, whatever it
    // held before.
    int radius = s.moveSightRadius, a = s.sightValue1, b = s.sightValue2, d = s.sightValue3;
    SetSightFromClass(sightClass, radius, a, b, d);
    s.moveSightRadius = static_cast<int16_t>(radius);
    s.sightRadius = s.moveSightRadius;
    s.sightValue1 = static_cast<uint16_t>(a);
    s.sightValue2 = static_cast<uint16_t>(b);
    s.sightValue3 = static_cast<uint8_t>(d);
}

MapSprite::~MapSprite() = default;

// --- Virtual operations ----------------------------------------------------------------------

void MapSprite::InitSprite(uint32_t c, int32_t seq, int32_t r, int32_t f, int32_t s) {
    code = c;
    sequence = seq;
    row = r;
    frame = f;
    cellX = cellY = pixelX = pixelY = 0;
    drawRect = hitRect = SpriteRect{};
    // The links are cleared without telling the neighbours, so a sprite must be out of the row and
    // active lists before it is initialised again.
    rowNext = rowPrev = activeNext = activePrev = nullptr;
    owner = nullptr;
    animating = 0;
    spriteClass = 0;
    moveSightRadius = 10;
    sightRadius = moveSightRadius;
    sightValue1 = 4;
    inActiveList = inRow = 0;
    wakeEnabled = wakeCount = 0;
    std::fill(std::begin(wakeLife), std::end(wakeLife), uint8_t{0});
    WorldObjectsState& st = GetWorldObjectsState();
    // Serial -1 asks for the next free one, while any other value is taken as given. The shared
    // counter advances in both cases.
    serial = s == -1 ? st.nextSpriteSerial : s;
    ++st.nextSpriteSerial;
    // The sprite starts visible only when fog and shroud are both off.
    visible = (!GetMapSight().fogOn() && !GetMapSight().shroudOn()) ? 1 : 0;
    animationSlot = NoAnimationSlot;
    metricA = metricB = 0;
    metricC = 0;
    sound = SpriteSoundState{};
    orderFlashKind = -1;
    orderFlashEnd = 0;
    // A pool slot taken again starts its shots at serial 0, as a fresh sprite does.
    shotCounter = 0;
    actionEffectApplied = 0;
    fogged = 0;
    depthOffset = 0;
    childHead = nextSibling = nullptr;
    baseCode = 0;
    baseSlot = NoAnimationSlot;
    baseKind = baseFrame = 0;
    baseFrameCount = 1;
    baseDirectional = 0;
    hiddenWithParent = discovered = 0;
    detached = 0;
}

void MapSprite::ReleaseSprite() {
    // The channels the sprite holds go back to the sound system.
    ReleaseSpriteSoundChannels(this);
    // UnlinkSprite takes the sprite out of the active list as well as its row.
    if (inRow) UnlinkSprite();
}

void MapSprite::RemoveSprite() {
    SpriteManager* m = GetSpriteManager();
    if (m != nullptr) m->RemoveFromActiveList(this);
    // The redraw is asked for while the draw rectangle still covers the place the sprite is
    // leaving.
    InvalidateSprite();
    UnlinkSprite();
    // Children are not removed with the parent: each is marked detached and cut from the chain.
    // The head moves on before nextSibling is cleared, otherwise the rest of the chain would be
    // lost.
    while (MapSprite* child = childHead) {
        child->detached = 1;
        childHead = child->nextSibling;
        child->nextSibling = nullptr;
    }
}

void MapSprite::PlaceSpriteAtPoint(uint32_t packed, WorldObject* o) {
    // The low half holds x and the high half y, each read as signed: 0x00300010 is the point (16,
    // 48).
    PlaceSprite(static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16), o);
}

void MapSprite::SetHitRectFromFrame() {
    int l = 0, t = 0, r = 0, b = 0;
    if (!GetAnimationFrameRect(animationSlot, sequence, l, t, r, b)) {
        // Without an animation set a sprite covers one cell standing on its anchor point.
        l = -CellWidth / 2;
        r = CellWidth / 2;
        t = -CellHeight;
        b = 0;
    }
    // The frame's edges are relative to the anchor and become a position and a size. With the
    // one-cell fallback a sprite at (100, 100) gets x 84, y 76, width 32 and height 24.
    hitRect = {static_cast<int16_t>(pixelX + l), static_cast<int16_t>(pixelY + t),
               static_cast<int16_t>(r - l), static_cast<int16_t>(b - t)};
}

void MapSprite::PlaceSprite(int x, int y, WorldObject* o) {
    SpriteManager* m = GetSpriteManager();
    // Without a manager or a view nothing changes, not even the owner.
    if (m == nullptr || GetTerrainView() == nullptr) return;
    owner = o;
    // A unit or building of the local side changes what that side sees, so the sight around the
    // new point is marked stale, out to its radius plus the side's bonus and 3 cells more.
    if ((spriteClass == SpriteClassUnit || spriteClass == SpriteClassBuilding) && o != nullptr &&
        o->owner == LocalSide()) {
        GetMapSight().markSightStale(PixelToCellX(x), PixelToCellY(y),
                                     GetSideSightBonus(o->owner) + sightRadius + 3);
    }
    // The position comes first, because both rectangles are computed from the pixels and the row
    // list is chosen by cellY.
    pixelX = static_cast<int16_t>(x);
    pixelY = static_cast<int16_t>(y);
    cellX = static_cast<int16_t>(PixelToCellX(x));
    cellY = static_cast<int16_t>(PixelToCellY(y));
    UpdateDrawRect();
    GetAnimationMetrics(animationSlot, metricA, metricB, metricC);
    SetHitRectFromFrame();
    m->LinkSpriteIntoRow(this);
}

void MapSprite::DrawSprite(const SpriteRect*) {
    if (animationSlot == NoAnimationSlot) return;
    const TerrainView* v = GetTerrainView();
    if (v == nullptr) return;
    // Sprites hold map pixels; subtracting the view's origin turns them into view pixels. The base
    // class ignores the clip.
    DrawAnimationFrame(animationSlot, sequence, row, frame, pixelX - GetViewOriginX(v, 2),
                       pixelY - GetViewOriginY(v, 2));
}

bool MapSprite::DrawRectMeetsClip(const SpriteRect* clip) const {
    const TerrainView* v = GetTerrainView();
    if (v == nullptr) return false;
    int left = 0, top = 0, right = GetViewPixelWidth(v), bottom = GetViewPixelHeight(v);
    if (clip != nullptr) {
        // The clip can only shrink the view's area, never extend it.
        left = std::max(left, static_cast<int>(clip->x));
        top = std::max(top, static_cast<int>(clip->y));
        right = std::min(right, clip->x + clip->width);
        bottom = std::min(bottom, clip->y + clip->height);
    }
    const int x = drawRect.x - GetViewOriginX(v, 2), y = drawRect.y - GetViewOriginY(v, 2);
    // Rectangles that only touch do not meet: with a right edge of 100, a sprite starting at x 100
    // lies outside.
    return x < right && y < bottom && x + drawRect.width > left && y + drawRect.height > top;
}

bool MapSprite::StepSprite(uint32_t) {
    return true;
}

void MapSprite::EndOrderFlash(uint32_t now) {
    // The signed difference keeps the test right when the 32-bit clock wraps: an end of 0xFFFFFFFB
    // and a now of 5 differ by 10, so the flash is over. Kind -1 means no flash is running.
    if (orderFlashKind >= 0 && static_cast<int32_t>(now - orderFlashEnd) >= 0) {
        orderFlashKind = -1;
        InvalidateSprite();
    }
}

// Marks the draw rectangle as it stands now, so a sprite that moves needs one call before the
// change and one after it. An empty rectangle is skipped.
void MapSprite::InvalidateSprite() {
    TerrainView* v = GetTerrainView();
    if (v == nullptr || drawRect.width <= 0 || drawRect.height <= 0) return;
    AddViewDirtyRect(v, drawRect.x - GetViewOriginX(v, 2), drawRect.y - GetViewOriginY(v, 2),
                     drawRect.width, drawRect.height, true);
}

// The base plays nothing itself; it only tells whether object sounds are switched on and a play
// mode other than 0 is running.
bool MapSprite::SpriteSoundStep() {
    return GetProgramOptions().options.objectSounds != 0 && CurrentPlayMode() != 0;
}

// Same computation as SetHitRectFromFrame, but virtual: a class that draws more than its frame
// enlarges this rectangle, while the hit rectangle stays with the frame.
void MapSprite::UpdateDrawRect() {
    int l = 0, t = 0, r = 0, b = 0;
    if (!GetAnimationFrameRect(animationSlot, sequence, l, t, r, b)) {
        l = -CellWidth / 2;
        r = CellWidth / 2;
        t = -CellHeight;
        b = 0;
    }
    drawRect = {static_cast<int16_t>(pixelX + l), static_cast<int16_t>(pixelY + t),
                static_cast<int16_t>(r - l), static_cast<int16_t>(b - t)};
}

void MapSprite::SetSpriteIdle() {
    // A dead or dying owner keeps its figure as it is, so that the death sequence is not replaced
    // by the standing one. A sprite without an owner is always reset.
    if (owner != nullptr && (owner->IsDead() || owner->GetHitPoints() <= 0)) return;
    sequence = 0;
    frame = 0;
    if (animating) {
        animating = 0;
        if (SpriteManager* m = GetSpriteManager()) m->RemoveFromActiveList(this);
    }
}

bool MapSprite::HitTestSprite(int x, int y) {
    return IsAnimationPixelOpaque(animationSlot, sequence, row, frame, x, y);
}

void MapSprite::GetLaunchPoint(int, int16_t& x, int16_t& y) {
    x = pixelX;
    y = pixelY;
}

// Returns the present serial and then advances it, so the first shot gets 0 and 255 is followed by
// 0.
uint8_t MapSprite::NextShotSerial() {
    const uint8_t value = static_cast<uint8_t>(shotCounter & 0xFF);
    shotCounter = static_cast<uint16_t>((shotCounter + 1) % 256);
    return value;
}

// --- Non-virtual operations ------------------------------------------------------------------

int MapSprite::PlaceSpriteAtTile(int cx, int cy, WorldObject* o) {
    if (!WorldExists()) return 0;
    // The sprite stands at the middle of the cell: cell (2, 3) gives pixel (80, 84).
    PlaceSprite(CellCenterPixelX(cx), CellCenterPixelY(cy), o);
    return 1;
}

int MapSprite::CentreSpriteOnTile() {
    if (!WorldExists()) return 0;
    // Goes through PlaceSprite with the present owner, so rectangles, metrics and row are renewed
    // too.
    PlaceSprite(CellCenterPixelX(cellX), CellCenterPixelY(cellY), owner);
    return 1;
}

void MapSprite::UnlinkSprite() {
    if (SpriteManager* m = GetSpriteManager()) {
        m->RemoveFromActiveList(this);
        m->UnlinkSpriteFromRow(this);
    }
}

// Changes only the cell and the row list. Pixels, rectangles and children stay where they are; use
// MoveSpriteToCell to move the picture as well.
void MapSprite::MoveSpriteToTile(int cx, int cy) {
    SpriteManager* m = GetSpriteManager();
    if (m == nullptr) return;
    // The inner max keeps the upper bound from falling below 0 when there is no map, as std::clamp
    // requires ordered bounds.
    cx = std::clamp(cx, 0, std::max(MapWidth() - 1, 0));
    cy = std::clamp(cy, 0, std::max(MapHeight() - 1, 0));
    m->UnlinkSpriteFromRow(this);
    cellX = static_cast<int16_t>(cx);
    cellY = static_cast<int16_t>(cy);
    m->LinkSpriteIntoRow(this);
}

void MapSprite::MoveSpriteToPixel(int x, int y) {
    if (x == pixelX && y == pixelY) return;
    SpriteManager* m = GetSpriteManager();
    // The sprite leaves its row before cellY changes and joins the new one once the cell is set,
    // since the rows are kept by cell y.
    if (m != nullptr) m->UnlinkSpriteFromRow(this);
    const int pdx = x - pixelX, pdy = y - pixelY;
    pixelX = static_cast<int16_t>(x);
    pixelY = static_cast<int16_t>(y);
    const int ncx = PixelToCellX(x), ncy = PixelToCellY(y);
    // The cell difference is taken before the old cell is overwritten, and it is separate from the
    // pixel difference: going from x 30 to 34 moves 4 pixels but also one cell, from 0 to 1.
    const int cdx = ncx - cellX, cdy = ncy - cellY;
    cellX = static_cast<int16_t>(ncx);
    cellY = static_cast<int16_t>(ncy);
    UpdateDrawRect();
    if (m != nullptr) m->LinkSpriteIntoRow(this);
    SetHitRectFromFrame();
    if (childHead != nullptr) MoveChildSprites(cdx, cdy, pdx, pdy);
}

void MapSprite::MoveSpriteToPoint(uint32_t packed) {
    MoveSpriteToPixel(static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16));
}

void MapSprite::MoveSpriteToCell(int cx, int cy) {
    // A sprite already in the cell is left alone even when it stands off the centre;
    // CentreSpriteOnTile handles that case.
    if (cx == cellX && cy == cellY) return;
    MoveSpriteToPixel(CellCenterPixelX(cx), CellCenterPixelY(cy));
}

void MapSprite::AttachChildSprite(MapSprite* child) {
    if (child == nullptr) return;
    // The child goes to the front of the chain. It must not be in a chain already, because its
    // nextSibling is overwritten; its position is not touched.
    child->nextSibling = childHead;
    childHead = child;
}

bool MapSprite::DetachChildSprite(MapSprite* child) {
    // Walking over the links instead of the sprites lets the first child be taken out in the same
    // way as a later one. The child's detached flag is left alone, unlike in RemoveSprite.
    for (MapSprite** link = &childHead; *link != nullptr; link = &(*link)->nextSibling) {
        if (*link == child) {
            *link = child->nextSibling;
            child->nextSibling = nullptr;
            return true;
        }
    }
    return false;
}

void MapSprite::SetChildSpritesShown(bool shown) {
    for (MapSprite* c = childHead; c != nullptr; c = c->nextSibling) {
        // Only a flag on the direct children changes; they stay in their lists and keep moving
        // with the parent.
        c->hiddenWithParent = shown ? 0 : 1;
    }
}

void MapSprite::MoveChildSprites(int cdx, int cdy, int pdx, int pdy) {
    SpriteManager* m = GetSpriteManager();
    for (MapSprite* c = childHead; c != nullptr; c = c->nextSibling) {
        if (pdx != 0 || pdy != 0) {
            // Marked before and after the shift, so that both the old and the new place are
            // redrawn.
            c->InvalidateSprite();
            c->pixelX = static_cast<int16_t>(c->pixelX + pdx);
            c->pixelY = static_cast<int16_t>(c->pixelY + pdy);
            c->drawRect.x = static_cast<int16_t>(c->drawRect.x + pdx);
            c->drawRect.y = static_cast<int16_t>(c->drawRect.y + pdy);
            c->hitRect.x = static_cast<int16_t>(c->hitRect.x + pdx);
            c->hitRect.y = static_cast<int16_t>(c->hitRect.y + pdy);
            c->InvalidateSprite();
        }
        // Children take the parent's cell difference instead of a cell computed from their own
        // pixels, so one that began in the parent's cell stays in it. The row list is only touched
        // when the cell changes.
        if ((cdx != 0 || cdy != 0) && m != nullptr) {
            m->UnlinkSpriteFromRow(c);
            c->cellX = static_cast<int16_t>(c->cellX + cdx);
            c->cellY = static_cast<int16_t>(c->cellY + cdy);
            m->LinkSpriteIntoRow(c);
        }
    }
}

bool MapSprite::IsSpriteOwnerSelected() const {
    return owner != nullptr && owner->IsSelected();
}

void MapSprite::SetUnitBaseAnimation(int kind) {
    static const char* const codes[7] = {nullptr, "EMS0", "EMS5", "EMS2", "EMS3", "EMS4", "EMS1"};
    // Any kind outside 1..6 removes the base animation. This also keeps the null entry at index 0
    // from being read.
    if (kind < 1 || kind > 6) {
        baseCode = 0;
        baseSlot = NoAnimationSlot;
        baseKind = 0;
        baseFrame = 0;
        baseFrameCount = 1;
        baseDirectional = 0;
    } else {
        baseCode = tess::bytes::FourCC(codes[kind]);
        baseSlot = FindAnimation(baseCode);
        baseKind = static_cast<uint16_t>(kind);
        baseFrame = 0;
        // Kind 2 alone has four frames, and kind 5 alone is marked directional.
        baseFrameCount = kind == 2 ? 4 : 1;
        baseDirectional = kind == 5 ? 1 : 0;
    }
    // The base belongs to a unit's draw rectangle, so a change of base must renew it.
    UpdateDrawRect();
}

void MapSprite::AddWakeMark() {
    if (wakeCount >= WakeMarkCapacity) return;
    int slot = 0;
    while (slot < WakeMarkCapacity && wakeLife[slot] != 0) ++slot;
    // A life of 0 marks a free slot. When none is free the new mark is dropped and no live one is
    // replaced.
    if (slot == WakeMarkCapacity) return;
    WorldObjectsState& st = GetWorldObjectsState();
    int16_t x = 0, y = 0;
    GetLaunchPoint(row, x, y);
    wakeX[slot] = static_cast<int16_t>(x + WakeJitterX[st.wakeCursorX]);
    wakeY[slot] = static_cast<int16_t>(y + WakeJitterY[st.wakeCursorY]);
    // The steps 5 and 4 share no factor with 19, so each cursor visits all 19 entries before
    // repeating. The cursors are shared by all sprites, which keeps the marks of neighbouring
    // ships from lining up.
    st.wakeCursorX = (st.wakeCursorX + 5) % 19;
    st.wakeCursorY = (st.wakeCursorY + 4) % 19;
    // The life is drawn with the cursor already advanced and lies in 31..49, so a new mark never
    // starts at 0, which would mean free.
    wakeLife[slot] = static_cast<uint8_t>(40 + WakeJitterX[st.wakeCursorX]);
    ++wakeCount;
}

// Each call takes one from every live mark; a mark that reaches 0 frees its slot for AddWakeMark.
void MapSprite::AgeWakeMarks() {
    for (int i = 0; i < WakeMarkCapacity; ++i) {
        if (wakeLife[i] == 0) continue;
        if (--wakeLife[i] == 0 && wakeCount > 0) --wakeCount;
    }
}

void MapSprite::DrawWakeMarks(uint16_t* pixels, int pitch, const SpriteRect* clip) {
    const TerrainView* v = GetTerrainView();
    if (v == nullptr || pixels == nullptr) return;
    const bool is555 = IsPixelFormat555();
    // The same mark colour written for either 16-bit format; green has 5 bits in one and 6 in the
    // other, which also moves red's shift from 10 to 11.
    const uint16_t mark = is555 ? 0xE7FF : 0xCFFF;
    const int gBits = is555 ? 5 : 6;
    // A given clip is used as it is, not cut to the view, so it must lie inside the locked
    // picture: the pixel index is checked against nothing else.
    const int left = clip ? clip->x : 0, top = clip ? clip->y : 0;
    const int right = clip ? clip->x + clip->width : GetViewPixelWidth(v);
    const int bottom = clip ? clip->y + clip->height : GetViewPixelHeight(v);
    const int ox = GetViewOriginX(v, 2), oy = GetViewOriginY(v, 2);
    auto channel = [](int value, int shift, int bits) {
        return (value >> shift) & ((1 << bits) - 1);
    };
    for (int i = 0; i < WakeMarkCapacity; ++i) {
        if (wakeLife[i] == 0) continue;
        const int x = wakeX[i] - ox, y = wakeY[i] - oy;
        if (x < left || x >= right || y < top || y >= bottom) continue;
        uint16_t& p = pixels[y * pitch + x];
        // Marks with 28 or more steps left are drawn solid; younger lives below that fade into the
        // picture.
        if (wakeLife[i] >= 28) {
            p = mark;
            continue;
        }
        // The mark's weight in eighths falls with its life: 27 gives 7, 1 gives 1. At weight 7 a
        // red of 9 under a mark red of 25 becomes (9 + 175) / 8 = 23.
        const int k = wakeLife[i] / 4 + 1;
        const int rShift = 5 + gBits;
        const int r = (channel(p, rShift, 5) * (8 - k) + channel(mark, rShift, 5) * k) / 8;
        const int g = (channel(p, 5, gBits) * (8 - k) + channel(mark, 5, gBits) * k) / 8;
        const int b = (channel(p, 0, 5) * (8 - k) + channel(mark, 0, 5) * k) / 8;
        p = static_cast<uint16_t>((r << rShift) | (g << 5) | b);
    }
}

// --- Other classes ---------------------------------------------------------------------------

void MapSprite::InitCodedSprite(uint32_t c, int32_t seq, int32_t r, int32_t f, int32_t s,
                                uint8_t kind) {
    // The qualified call matters: an unqualified one would reach the override that called this
    // method, as in MarkerSprite, and recurse without end. Class and slot follow it because the
    // base initialisation clears both.
    MapSprite::InitSprite(c, seq, r, f, s);
    spriteClass = kind;
    animationSlot = FindAnimation(c);
}

// Replaces the base test altogether: the options and play mode are not asked here, and the answer
// is always true.
bool UnitSprite::SpriteSoundStep() {
    RunUnitSoundStep(this);
    return true;
}

bool BuildingSprite::SpriteSoundStep() {
    RunBuildingSoundStep(this);
    return true;
}

void MarkerSprite::InitSprite(uint32_t c, int32_t seq, int32_t r, int32_t f, int32_t s) {
    InitCodedSprite(c, seq, r, f, s, SpriteClassMarker);
    animationCategory = AnimationCategoryMarker;
    // Markers ignore the fog: the editor shows every one it placed.
    discovered = 1;
    // Pool slots are reused, so the site values go back to those of a marker that is no site.
    siteKind = -1;
    siteRecharge = 0;
    highlight = 0;
}

uint8_t GetEffectBasePaletteFlag(const MapSprite* effect) {
    // The class number stands in for a run-time type check: the cast below is valid only for
    // sprites of the effect class.
    if (effect == nullptr || effect->spriteClass != SpriteClassEffect) return 0;
    return static_cast<const EffectSprite*>(effect)->basePalette;
}

bool GetEffectEmitterPlayback(const MapSprite* effect, uint8_t out[34]) {
    if (effect == nullptr || effect->spriteClass != SpriteClassEffect) return false;
    const EffectSprite* e = static_cast<const EffectSprite*>(effect);
    if (!e->hasEmitter) return false;
    tess::bytes::ByteWriter w;
    e->playback.Write(w);
    const std::vector<uint8_t>& bytes = w.Buffer();
    // The length is checked before copying, so out is either filled whole or, whenever the answer
    // is false, left untouched.
    if (bytes.size() != PlaybackRecordSize) return false;
    std::copy(bytes.begin(), bytes.end(), out);
    return true;
}
