/*
 * Runs the map sprite of a building from placing to its remains: idle loop, cross-fade, smoke,
 * flames on damage, ring and health bar, and saved form. InitSprite sets the state from the
 * building code, PlaceSprite fixes the position and asks for ground marks, StepSprite then moves
 * the animation on, and DrawSprite shows the result. The fade fields are shared:
 * StartBuildingCrossfade fills them, StepSprite advances them and DrawSprite reads them.
 * StartDying turns that fade into the fall of the building, after which StepSprite leaves the
 * remains and answers false. Saving writes fixed byte offsets that RestoreBuildingSprite reads
 * back.
 */
#include "world/buildings/building_sprite.h"

#include <algorithm>
#include <cstring>

#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/view_pictures.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "records/saved_game_stream.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "world/buildings/building.h"
#include "world/mapservices/map_effect_requests.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/object_pools.h"
#include "world/records/play_mode_source.h"
#include "world/sides/side_records.h"
#include "world/sprites/effect_starts.h"
#include "world/sprites/sprite_manager.h"
#include "world/sprites/sprite_sounds.h"
#include "world/sprites/unit_figure_draw.h"
#include "world/sprites/unit_figure_save.h"
#include "world/technology/tech_records.h"
#include "world/types/building_types.h"
#include "world/types/playback_tables.h"
#include "world/units/unit.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::FourCC;
using tess::bytes::StoreU32;

namespace {

constexpr uint32_t DefaultFrameTimeMs = 100;
// The smoke of a building code from the playback table; an interval below 1 counts as 1.
PlaybackRecord SmokePlayback(uint32_t code) {
    PlaybackRecord r;
    GetBuildingEffectPlayback(code, r, RollDice(1, 4, 0));
    // InitSprite rolls a die with this many sides and StepSprite counts up to it, so neither may
    // get zero or a negative number.
    r.interval = std::max<int16_t>(r.interval, 1);
    return r;
}
// The drawing mode of the cross-fade's new layer: shadows left out, the colour variant gives the
// translucency.
constexpr int CrossfadeMode = 11;
constexpr int FoggedShadeBank = 6;
constexpr int ConstructionSequence = 5;

// Gates the idle loop and the start of a cross-fade; a fade that already runs is still advanced by
// StepSprite when the option is off.
bool AnimationOptionOn() {
    return GetProgramOptions().options.spriteEffects == 1;
}

// The construction sequence of a site being built holds one picture per stage of its progress,
// chosen by the building's update; it is no idle loop to run through.
bool BuildingSiteInWork(const MapSprite* s) {
    // The sequence number alone does not tell a site, because HideQuestSign selects sequence 5
    // too; the building must also be marked as working.
    const Building* b = AsBuilding(s->owner);
    return b != nullptr && b->working != 0 && s->sequence == ConstructionSequence;
}

// Looks the type up by the current code on each call, so it follows ChangeBuildingSpriteCode at
// once. The answer is null for an unknown code, and callers have to check it.
const BuildingTypeRecord* TypeOf(const MapSprite* s) {
    return FindBuildingType(s->code);
}

// At least 1 even for an unknown type, so that the "height - 1" sums in this class never go
// negative.
int FootprintHeight(const MapSprite* s) {
    const BuildingTypeRecord* t = TypeOf(s);
    return t != nullptr ? std::max<int>(t->U8(BuildingField::FootprintHeight), 1) : 1;
}
int FootprintWidth(const MapSprite* s) {
    const BuildingTypeRecord* t = TypeOf(s);
    return t != nullptr ? std::max<int>(t->U8(BuildingField::FootprintWidth), 1) : 1;
}

int FrameCountOf(uint16_t slot, int sequence) {
    const AnimationManager* m = GetAnimationManager();
    return m != nullptr ? m->GetAnimationFrameCount(slot, static_cast<int16_t>(sequence)) : 0;
}

// How long a frame of a sequence stays: the set's own time, 100 ms where it gives none.
uint32_t FrameTimeOf(uint16_t slot, int sequence) {
    const AnimationManager* m = GetAnimationManager();
    const ActionRecord* a =
        m != nullptr ? m->Action(slot, static_cast<int16_t>(sequence)) : nullptr;
    return a != nullptr && a->frameTime > 0 ? static_cast<uint32_t>(a->frameTime)
                                            : DefaultFrameTimeMs;
}

// The team colour of a side: its side record's colour.
int SideColourOf(int side) {
    // The answer is -1 when the side has no record or its colour lies outside the team range.
    const SideRecord* record = GetSideRecord(side);
    return record != nullptr && record->colour < TeamCount ? record->colour : -1;
}

bool WriteChunk(SavedGameStream& stream, const char* tag, const std::vector<uint8_t>& body) {
    uint8_t header[8];
    StoreU32(header, FourCC(tag));
    // The length in the header counts the 8 header bytes too: the 12-byte body of a flame mark is
    // announced as 20. Readers get the body size by taking 8 off again, as RestoreFlameChunk does.
    StoreU32(header + 4, static_cast<uint32_t>(body.size() + 8));
    return stream.Write(header, sizeof header) && stream.Write(body.data(), body.size());
}

}  // namespace

bool ComputeBuildingRing(int ringClass, bool localPlayer, int hitPoints, int maxHitPoints,
                         BuildingRing& out) {
    // The rings of figures without their rank marks; the building's own bar.
    FigureRing figure;
    // Without a ring for this class the answer is false and `out` keeps its old contents.
    if (!ComputeFigureRing(ringClass, localPlayer, 0, 1, 1, 0xFFFF, figure)) return false;
    out.sourceX = figure.sourceX;
    out.sourceY = figure.sourceY;
    out.width = figure.width;
    out.height = figure.height;
    // Health in percent is cut into steps of 6, and row 0 is the full bar. 250 of 500 points give
    // 50 / 6 = 8 and so row 8; full health gives 16 and row 0. At zero points the row would be 16,
    // which the clamp brings back to 15, the last row.
    const int level = std::min(hitPoints * 100 / std::max(maxHitPoints, 1) / 6, 16);
    out.barRow = static_cast<int16_t>(std::clamp(16 - level, 0, 15));
    return true;
}

// Adding the mark number before the remainder gives three neighbouring marks three different
// flames: a code with remainder 2 gets EF03, EF01, EF02. UpdateDrawRect picks its flame heights
// with the same sum, so the two must change together.
uint32_t FlameCodeFor(uint32_t code, int i) {
    static const char* const Flames[3] = {"EF01", "EF02", "EF03"};
    return FourCC(Flames[(code + static_cast<uint32_t>(i)) % 3]);
}

// An answer of 0 means no remains; StepSprite then ends the building without leaving an effect.
uint32_t RemainsCodeFor(int kind) {
    switch (kind) {
        case 1:
            return FourCC("EDB0");
        case 2:
            return FourCC("EDB1");
        case 3:
            return FourCC("EDB2");
        default:
            return 0;
    }
}

// --- Creation and release --------------------------------------------------------------------

void BuildingSprite::ArmIdleAnimation() {
    // Starts from a still picture and turns the loop on only for a sequence of more than one
    // frame. It reads animationSlot and sequence, so it has to be called after either of them
    // changes; the frame itself is left as it is.
    idleRunning = 0;
    idleFrameCount = 1;
    idleNextTime = 0;
    const int frames = FrameCountOf(animationSlot, sequence);
    if (frames > 1) {
        idleRunning = 1;
        idleFrameCount = static_cast<int16_t>(frames);
        idleNextTime = GetGameClock() + FrameTimeOf(animationSlot, sequence);
    }
}

void BuildingSprite::InitSprite(uint32_t c, int32_t seq, int32_t r, int32_t f, int32_t s) {
    InitCodedSprite(c, seq, r, f, s, SpriteClassBuilding);
    animationCategory = 1;
    typeIndex = FindBuildingCfgIndex(c);
    ArmIdleAnimation();
    sightRadius = 10;
    moveSightRadius = 10;
    sightValue1 = 4;
    sightValue2 = 10;
    spareSightWord = 0;
    sightValue3 = 0;
    // The pointers are only cleared here, not given back to the pool. A sprite that still carries
    // flames must go through ReleaseSprite before it is set up again.
    std::fill(std::begin(damageMarks), std::end(damageMarks), nullptr);
    dying = 0;
    const BuildingTypeRecord* type = TypeOf(this);
    remainsCode = type != nullptr ? RemainsCodeFor(type->I16(BuildingField::RemainsKind)) : 0;
    fadeLevel = 0;
    fadeRunning = 0;
    fadeStep = 0;
    fadeOldFrame = fadeNewFrame = fadeOldSequence = fadeNewSequence = 0;
    fadeStarter = 0;
    // Outside play mode 0, with fog or shroud on, a building starts unseen and the first
    // DrawSprite that gets past the fog test marks it as discovered.
    discovered =
        (CurrentPlayMode() == 0 || !(GetMapSight().fogOn() || GetMapSight().shroudOn())) ? 1 : 0;
    // The x offset of the first smoke point doubles as the sign that the type smokes at all;
    // StepSprite likewise passes over a point whose x is 0.
    smokes = type != nullptr && type->I16(BuildingField::SmokePoints) != 0 ? 1 : 0;
    // Buildings of one type start their smoke counters apart, so that they do not smoke in step.
    smokeInterval = SmokePlayback(c).interval;
    smokeCounter = static_cast<int16_t>(RollDice(1, smokeInterval, -1));
    centreX = centreY = 0;
}

void BuildingSprite::ReleaseSprite() {
    MapSprite::ReleaseSprite();
    RemoveAllDamageMarks();
    // LayGroundMarks names this sprite as the object of its requests, so they are withdrawn
    // together with it.
    GetMapEffectRequests().removeOfObject(this);
}

void BuildingSprite::PlaceSprite(int x, int y, WorldObject* o) {
    MapSprite::PlaceSprite(x, y, o);
    centreX = cellX;
    // The footprint reaches down from cellY but spreads to both sides of cellX, so only the row
    // needs moving to the middle. Heights 3 and 4 both give cellY + 1.
    centreY = static_cast<int16_t>(cellY + (FootprintHeight(this) - 1) / 2);
    LayGroundMarks();
}

void BuildingSprite::LayGroundMarks() {
    const BuildingTypeRecord* type = TypeOf(this);
    const TerrainView* view = GetTerrainView();
    if (type == nullptr || view == nullptr) return;
    const int w = FootprintWidth(this), h = FootprintHeight(this);
    // Each footprint row has one 16-bit mask in the type record, with bit c standing for column c;
    // hence the limit of 16 rows and 16 columns.
    for (int r = 0; r < h && r < 16; ++r) {
        const int y = cellY + r;
        if (y < 0) continue;
        // Cells before the map's edge are skipped because later ones may lie inside, while past
        // the far edge the loop can stop. The columns below follow the same rule.
        if (y >= view->mapHeight) break;
        const uint16_t mask =
            type->U16(BuildingField::GroundMarkMasks + 2 * static_cast<size_t>(r));
        for (int c = 0; c < w && c < 16; ++c) {
            // Columns are centred on cellX, with the odd one to the right: width 3 covers cellX -
            // 1 to cellX + 1, width 4 covers cellX - 1 to cellX + 2.
            const int x = cellX - (w - 1) / 2 + c;
            if (x < 0) continue;
            if (x >= view->mapWidth) break;
            if ((mask & (1u << c)) == 0) continue;
            const int kind = GetCellTerrainKind(view, x, y);
            const int height = GetCellHeight(view, x, y);
            const char* mark = (kind == 8 || (kind == 0 && height >= 4)) ? "EDBI"
                               : kind == 1                               ? "EDBD"
                                                                         : "EDBA";
            GetMapEffectRequests().spawn(FourCC(mark), 0, x, y, this);
        }
    }
}

// --- Code, cross-fade and marks --------------------------------------------------------------

void BuildingSprite::ChangeBuildingSpriteCode(uint32_t c) {
    // Without an owner nothing changes, not even the code. Otherwise the order matters: the code
    // comes first because TypeOf looks it up, and the new animation slot must be known before the
    // idle loop is armed from it.
    if (owner == nullptr) return;
    code = c;
    RaiseTechCounter(owner->owner, c);
    if (Building* b = AsBuilding(owner)) b->typeAnnounced = 1;
    typeIndex = FindBuildingCfgIndex(c);
    animationSlot = FindAnimation(c);
    ArmIdleAnimation();
    if (const BuildingTypeRecord* type = TypeOf(this)) {
        ApplySightClass(*this, type->I16(BuildingField::SightClass));
    }
    // Taken over after ApplySightClass has had its chance to change the sprite; for an unknown
    // type the movement radius stays as it was and is still copied.
    sightRadius = moveSightRadius;
}

bool BuildingSprite::WithinViewCells(int margin) const {
    const TerrainView* v = GetTerrainView();
    if (v == nullptr) return false;
    // The view origin is in pixels and becomes a cell by division; the margin then widens the
    // range on all four sides. With origin column 20, 16 cells in view and a margin of 10, columns
    // 10 to 45 count as near.
    const int x0 = GetViewOriginX(v, 2) / CellWidth, y0 = GetViewOriginY(v, 2) / CellHeight;
    return cellX >= x0 - margin && cellX < x0 + v->viewCellsWide + margin && cellY >= y0 - margin &&
           cellY < y0 + v->viewCellsHigh + margin;
}

// A sequence of -1 leaves that layer out, and a negative level delays the fading, since the new
// layer is drawn plainly until the level reaches 0. The request is dropped silently when the
// option is off or the building is far from the view, so callers must not count on a fade having
// started.
void BuildingSprite::StartBuildingCrossfade(int oldSeq, int oldFrame, int newSeq, int newFrame,
                                            int level, int step, int starter) {
    if (!AnimationOptionOn() || !WithinViewCells(10)) return;
    fadeRunning = 1;
    fadeOldSequence = oldSeq;
    fadeOldFrame = oldFrame;
    fadeNewSequence = newSeq;
    fadeNewFrame = newFrame;
    fadeLevel = static_cast<int16_t>(level);
    fadeStep = static_cast<int16_t>(step);
    fadeStarter = static_cast<uint8_t>(starter);
}

void BuildingSprite::AdvanceCrossfade() {
    if (!fadeRunning) return;
    fadeLevel = static_cast<int16_t>(fadeLevel + fadeStep);
    // A falling level ends at 0 and a rising one at 15. Leaving the surroundings of the view ends
    // the fade early, which also lets a dying building go straight on to its remains.
    if ((fadeStep < 0 && fadeLevel <= 0) || (fadeStep > 0 && fadeLevel >= 15) ||
        !WithinViewCells(10)) {
        fadeRunning = 0;
    }
}

void BuildingSprite::AddDamageMark(int i) {
    // A slot that already burns is left alone, so the call can be repeated without stacking
    // flames. If the pool has no sprite to give, the slot stays empty and a later call can try
    // again.
    if (i < 0 || i >= DamageMarkCount || damageMarks[i] != nullptr) return;
    if (code == FourCC("BAGR") || owner == nullptr) return;
    EffectSprite* flame = AllocEffectSprite(FlameCodeFor(code, i), 0, 0, 0, 0, -1);
    if (flame == nullptr) return;
    // Only mark 0 raises the sound event, and RemoveDamageMark raises its counterpart for mark 0
    // as well, so further flames do not repeat it.
    if (i == 0) MarkSpriteSoundEvent(this, 1, 7);
    const BuildingTypeRecord* type = TypeOf(this);
    // Fire points are pairs of 16-bit offsets, x then y, 4 bytes per mark, counted from the
    // sprite's pixel position.
    const int fx = type != nullptr ? type->I16(BuildingField::FirePoints + 4 * i) : 0;
    const int fy = type != nullptr ? type->I16(BuildingField::FirePoints + 4 * i + 2) : 0;
    flame->PlaceSprite(pixelX + fx, pixelY + fy, nullptr);
    // The tile is the bottom row of the footprint rather than the cell under the flame's pixels:
    // for height 3 it is cellY + 2.
    flame->MoveSpriteToTile(cellX, cellY + FootprintHeight(this) - 1);
    flame->basePalette = 1;
    damageMarks[i] = flame;
}

void BuildingSprite::RemoveDamageMark(int i) {
    if (i < 0 || i >= DamageMarkCount || damageMarks[i] == nullptr) return;
    if (i == 0) MarkSpriteSoundEvent(this, 0, 8);
    EffectSprite* flame = damageMarks[i];
    // The slot is emptied and the flame unlinked before it goes back to the pool, so that neither
    // this building nor the sprite links still point at an object the pool may hand out again.
    damageMarks[i] = nullptr;
    flame->UnlinkSprite();
    ReleasePooledObject(flame);
    InvalidateSprite();
}

void BuildingSprite::RemoveAllDamageMarks() {
    for (int i = 0; i < DamageMarkCount; ++i) RemoveDamageMark(i);
}

void BuildingSprite::ShowQuestSign() {
    sequence = 0;
    frame = 0;
    ArmIdleAnimation();
    InvalidateSprite();
}

void BuildingSprite::HideQuestSign() {
    sequence = 5;
    frame = 0;
    ArmIdleAnimation();
    InvalidateSprite();
}

void BuildingSprite::SetSpriteIdle() {
    sequence = 0;
    ArmIdleAnimation();
}

// --- Dying -----------------------------------------------------------------------------------

void BuildingSprite::ExplodeAtFirePoint(int i) {
    // The index is not checked here; StartDying passes 0 to 2, and other callers must keep to fire
    // points that the type record holds.
    if (code == FourCC("BAGR") || !WithinViewCells(4)) return;
    EffectSprite* blast = AllocEffectSprite(FourCC("EX02"), 0, 0, 0, 1, -1);
    if (blast == nullptr) return;
    const BuildingTypeRecord* type = TypeOf(this);
    const int fx = type != nullptr ? type->I16(BuildingField::FirePoints + 4 * i) : 0;
    const int fy = type != nullptr ? type->I16(BuildingField::FirePoints + 4 * i + 2) : 0;
    blast->PlaceSprite(pixelX + fx, pixelY + fy, nullptr);
    blast->MoveSpriteToTile(cellX, cellY + FootprintHeight(this) + 2);
    blast->basePalette = 1;
    // No field of the building remembers the blast, so the building cannot take it back later,
    // unlike the flames in damageMarks.
    if (SpriteManager* m = GetSpriteManager()) m->AddToActiveList(blast);
}

void BuildingSprite::StartDying() {
    RemoveAllDamageMarks();
    // The fall is heard when the building is on screen or the player looks at a seen place.
    const TerrainView* view = GetTerrainView();
    if (visible || (view != nullptr &&
                    GetMapSight().cellVisible(GetViewCenterX(view), GetViewCenterY(view)))) {
        MarkSpriteSoundEvent(this, 1, 9);
    }
    int16_t a = 0, b = 0;
    int32_t c = 0;
    GetAnimationMetrics(animationSlot, a, b, c);
    if (EffectSprite* big = AllocEffectSprite(FourCC("EX01"), 0, 0, 0, 1, -1)) {
        big->PlaceSprite(pixelX - a, pixelY - b, nullptr);
        big->MoveSpriteToTile(cellX, cellY + 1);
        if (SpriteManager* m = GetSpriteManager()) m->AddToActiveList(big);
    }
    for (int i = 0; i < 3; ++i) ExplodeAtFirePoint(i);
    sequence = 3;
    frame = 0;
    row = 0;
    idleRunning = 0;
    idleFrameCount = 1;
    idleNextTime = 0;
    InvalidateSprite();
    // Only a destroyable building goes on to vanish. Any other one stays on the map, showing the
    // first frame of sequence 3 set above.
    if (IsDestroyable(AsBuilding(owner))) {
        // There is no old layer; the new one is sequence 0, frame 0, from level -40 in steps of 2.
        // After 19 steps the level is -2 and the building still shows plainly, step 20 reaches 0
        // and starts the translucency, and step 28 reaches 16 and ends the fade. If the fade was
        // refused, the next StepSprite goes on to the remains at once.
        StartBuildingCrossfade(-1, 0, 0, 0, -40, 2, 0);
        dying = 1;
        if (SpriteManager* m = GetSpriteManager()) m->AddToActiveList(this);
    }
}

// --- Step and drawing ------------------------------------------------------------------------

bool BuildingSprite::StepSprite(uint32_t now) {
    // The answer is false only for a dying building whose fade is over; every other path answers
    // true.
    EndOrderFlash(now);
    if (dying) {
        // The fade advances here rather than in the drawing, so that a building that falls away
        // from the screen is replaced by its remains all the same.
        if (fadeRunning) {
            AdvanceCrossfade();
            InvalidateSprite();
            return true;
        }
        if (remainsCode != 0) {
            int16_t a = 0, b = 0;
            int32_t c = 0;
            GetAnimationMetrics(animationSlot, a, b, c);
            // The remains go to the cell under the same point at which StartDying placed the big
            // explosion. The hook may be unset, and then nothing is left behind.
            if (GetEffectStarts().effectAtCell != nullptr) {
                GetEffectStarts().effectAtCell(PixelToCellX(pixelX - a), PixelToCellY(pixelY - b),
                                               remainsCode, 1, -3, "Falling0.wav");
            }
        }
        return false;
    }
    if (GetMapSight().fogOn()) {
        const uint8_t nowFogged = GetMapSight().cellVisible(cellX, cellY) ? 0 : 1;
        // The redraw is asked for only when the fog state flips, not at each step.
        if (nowFogged != fogged) {
            fogged = nowFogged;
            InvalidateSprite();
        }
    }
    if (fadeRunning) {
        AdvanceCrossfade();
        InvalidateSprite();
    }
    if (AnimationOptionOn() && !fogged) {
        // The signed difference stays right when the 32-bit clock wraps: with idleNextTime
        // 0xFFFFFFF0 and now 5 it is 21, so the frame is due.
        if (idleRunning && static_cast<int32_t>(now - idleNextTime) > 0 &&
            !BuildingSiteInWork(this)) {
            // The idle loop keeps the pace of the building's standing sequence.
            idleNextTime = now + FrameTimeOf(animationSlot, 0);
            frame = (frame + 1) % std::max<int>(idleFrameCount, 1);
            InvalidateSprite();
            // Leaving here means that a step which turns the frame does not count for the smoke
            // below. smokeInterval is therefore a number of the remaining steps, not a time.
            return true;
        }
        if (fadeRunning) return true;
    }
    if (sequence == 0 && smokes && !fogged && WithinViewCells(8)) {
        // With an interval of 3 the counter goes 1, 2, 3 and the third counted step gives the
        // puff. The interval stays the one chosen in InitSprite, whatever the fresh record below
        // says.
        if (++smokeCounter >= smokeInterval) {
            smokeCounter = 0;
            // The record may differ from one puff to the next (the keeps vary theirs).
            const PlaybackRecord r = SmokePlayback(code);
            const BuildingTypeRecord* type = TypeOf(this);
            for (int i = 0; i < 3 && type != nullptr; ++i) {
                const int sx = type->I16(BuildingField::SmokePoints + 4 * i);
                const int sy = type->I16(BuildingField::SmokePoints + 4 * i + 2);
                if (sx == 0) continue;
                ParticleSprite* plume =
                    SpawnVisualEffect(hitRect.x + sx, hitRect.y + sy, r.count, r.colourBits,
                                      r.spread, r.kind, static_cast<uint16_t>(r.row), r.tier,
                                      r.frameMode, r.fadeMode, r.respawns, r.sizeClass, -1);
                if (plume != nullptr && (r.cellDx != 0 || r.cellDy != 0)) {
                    plume->MoveSpriteToTile(cellX + r.cellDx, cellY + r.cellDy);
                }
            }
        }
    }
    return true;
}

void BuildingSprite::DrawSprite(const SpriteRect* clip) {
    if (owner == nullptr) return;
    // Under fog a building never seen stays hidden, while one discovered earlier is still drawn
    // after it drops out of sight, darkened by the palette chosen below.
    if (GetMapSight().fogOn() && !visible && !discovered) return;
    discovered = 1;
    const TerrainView* v = GetTerrainView();
    if (v == nullptr || animationSlot == NoAnimationSlot) return;
    const int ox = GetViewOriginX(v, 2), oy = GetViewOriginY(v, 2);
    if (clip != nullptr &&
        (drawRect.x - ox > clip->x + clip->width || drawRect.x - ox + drawRect.width < clip->x ||
         drawRect.y - oy > clip->y + clip->height || drawRect.y - oy + drawRect.height < clip->y)) {
        return;
    }
    const int x = pixelX - ox, y = pixelY - oy;
    const Building* building = AsBuilding(owner);
    const bool held = building != nullptr && building->held != 0;
    if (owner->IsSelected() || held) {
        BuildingRing ring;
        int ax = 0, ay = 0;
        GetAnimationDirPoint(animationSlot, sequence, ax, ay);
        // The record's owner copy tells whose ring it is.
        const int recordOwner =
            building != nullptr ? building->RecI16(building_record::OwnerCopy) : owner->owner;
        if (ComputeBuildingRing(GetAnimationDirParam(animationSlot, sequence),
                                recordOwner == LocalSide(), owner->GetHitPoints(),
                                owner->GetMaxHitPoints(1), ring)) {
            const int rx = x - ax, ry = y - ay;
            DrawViewPicture(RingPicture, ring.sourceX, ring.sourceY, ring.width, ring.height, rx,
                            ry);
            // A held building shows the ring without its bar. The bar rows are 7 pixels high in
            // the picture, so row 8, half health, is cut out at 56 below the top; it is drawn
            // centred, one pixel under the ring.
            if (!held) {
                DrawViewPicture(RingPicture, BuildingBarSourceX, ring.barRow * 7, BuildingBarWidth,
                                7, rx + ring.width / 2 - BuildingBarWidth / 2,
                                ry + ring.height + 1);
            }
        }
    }
    // Fogged buildings are drawn darkened.
    const int palette =
        GetMapSight().fogOn() && !GetMapSight().cellVisible(cellX, cellY) ? FoggedShadeBank : -1;
    const int team = SideColourOf(owner->ownerWords[0]);
    if (fadeRunning) {
        if (fadeOldSequence != -1) {
            DrawAnimationFrameWith(animationSlot, fadeOldSequence, team, row, fadeOldFrame, x, y,
                                   -1, -1, palette);
        }
        // The new layer shows fully at colour variant 15 and fades towards 30; below level 0 it
        // is drawn plainly.
        if (fadeNewSequence != -1) {
            const bool faded = fadeLevel >= 0;
            DrawAnimationFrameWith(animationSlot, fadeNewSequence, team, row, fadeNewFrame, x, y,
                                   faded ? CrossfadeMode : -1, faded ? fadeLevel + 15 : -1,
                                   palette);
        }
        // While a fade runs its layers stand in for the normal frame, so the sequence and frame
        // set in StartDying are not shown during the fall.
        return;
    }
    // Once its fade is over a dying building draws nothing, until StepSprite puts the remains in
    // its place.
    if (!dying)
        DrawAnimationFrameWith(animationSlot, sequence, team, row, frame, x, y, -1, -1, palette);
}

void BuildingSprite::UpdateDrawRect() {
    MapSprite::UpdateDrawRect();
    // Kept before the widening below, so that hitRect covers the picture alone while drawRect
    // covers all that may be drawn around it.
    hitRect = drawRect;
    int left = drawRect.x, top = drawRect.y, right = drawRect.x + drawRect.width,
        bottom = drawRect.y + drawRect.height;
    // The selection ring with its bar.
    int ringClass = GetAnimationDirParam(animationSlot, sequence);
    // A sequence without a ring class still reserves the room of class 1. The test that follows
    // keeps the class inside the size tables.
    if (ringClass <= 0) ringClass = 1;
    if (ringClass < RingClassCount) {
        int ax = 0, ay = 0;
        GetAnimationDirPoint(animationSlot, sequence, ax, ay);
        left = std::min(left, pixelX - ax);
        top = std::min(top, pixelY - ay);
        right = std::max(right, pixelX - ax + RingWidths[ringClass]);
        // The extra 8 pixels are the gap of one and the 7-pixel bar that DrawSprite puts under the
        // ring.
        bottom = std::max(bottom, pixelY - ay + RingHeights[ringClass] + 8);
    }
    if (owner != nullptr) {
        const BuildingTypeRecord* type = TypeOf(this);
        static const int FlameHeights[3] = {120, 150, 146};
        for (int i = 0; i < 3 && type != nullptr; ++i) {
            const int fy = type->I16(BuildingField::FirePoints + 4 * i + 2);
            // Room is kept for flames whether they burn or not. A fire point at y -60 with the
            // 120-pixel flame raises the top edge to pixelY - 180.
            top = std::min(top, pixelY + fy - FlameHeights[(code + static_cast<uint32_t>(i)) % 3]);
        }
    }
    for (const char* wide : {"BAGR", "BPOW", "BPTM", "BMEG"}) {
        if (code == FourCC(wide)) {
            left -= 24;
            right += 24;
        }
    }
    drawRect = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top)};
}

int32_t BuildingSprite::GetDrawDepth() {
    if (depthOffset == 0 && owner != nullptr) {
        const int offset = 12 * (FootprintHeight(this) - 1);
        // 0 means "not worked out yet", so a one-row building stores 1 instead of its true 0.
        // Three rows give 12 * 2 = 24, and the value is then kept for later calls.
        depthOffset = offset == 0 ? 1 : offset;
    }
    return pixelY + depthOffset;
}

int16_t BuildingSprite::GetAnchorX(int d) {
    // A negative direction stands for 4, and others wrap at 8, so 9 reads the same as 1. Each
    // anchor takes 4 bytes, x then y: direction 3 has its x at 12 and its y at 14.
    if (d < 0) d = 4;
    const BuildingTypeRecord* type = TypeOf(this);
    return type != nullptr ? type->I16(BuildingField::Anchors + 4 * static_cast<size_t>(d & 7)) : 0;
}
int16_t BuildingSprite::GetAnchorY(int d) {
    if (d < 0) d = 4;
    const BuildingTypeRecord* type = TypeOf(this);
    return type != nullptr ? type->I16(BuildingField::Anchors + 4 * static_cast<size_t>(d & 7) + 2)
                           : 0;
}

// --- Saved forms -----------------------------------------------------------------------------

namespace {
BuildingRecord RecordOf(const MapSprite* s) {
    const Building* b = AsBuilding(s->owner);
    // Without a building a blank record of the same type is returned, so the bodies written below
    // keep their layout.
    return b != nullptr ? b->record : BuildingRecord{};
}
}  // namespace

void BuildingSprite::WriteScenarioRecord(SavedGameStream& stream) {
    ByteWriter w;
    // The order here is sequence, row, frame, while WriteBuildingSpriteBody writes frame, row,
    // sequence; the two forms cannot share a reader.
    w.U32(code);
    w.I32(sequence);
    w.I32(row);
    w.I32(frame);
    w.I32(pixelX);
    w.I32(pixelY);
    const BuildingRecord r = RecordOf(this);
    w.Bytes(r.bytes.data(), r.bytes.size());
    WriteChunk(stream, "BLDH", w.Buffer());
}

// The numbers beside the fields are byte offsets, and RestoreBuildingSprite seeks to 20, 148 and
// 192 by them. A field added, removed or resized here must be matched there; the zero bytes keep
// the later fields in place.
void BuildingSprite::WriteBuildingSpriteBody(uint8_t out[BuildingSpriteBodySize]) const {
    ByteWriter w;
    w.U32(code);
    w.I32(owner != nullptr ? owner->owner : NeutralSide);
    w.I32(pixelX);
    w.I32(pixelY);
    w.I32(frame);
    w.I32(row);
    w.I32(sequence);
    w.I16(moveSightRadius);  // 28
    w.U8(sightValue3);
    w.U8(0);
    w.U16(spareSightWord);
    w.U16(sightValue2);
    w.U16(sightValue1);
    w.Zeros(2);
    const BuildingRecord r = RecordOf(this);  // 40
    w.Bytes(r.bytes.data(), r.bytes.size());
    w.U8(idleRunning);  // 148
    w.Zeros(1);
    w.I16(idleFrameCount);
    // This is a reading of the game clock, not the time left, so it only makes sense after loading
    // if the clock carries on from the saved value.
    w.U32(idleNextTime);
    w.U8(dying);  // 156
    w.Zeros(1);
    w.I16(centreX);
    w.I16(centreY);
    w.I16(fadeLevel);  // 162
    w.U8(fadeRunning);
    w.Zeros(1);
    w.I16(fadeStep);  // 166
    w.I32(fadeOldFrame);
    w.I32(fadeNewFrame);
    w.I32(fadeOldSequence);
    w.I32(fadeNewSequence);
    w.U8(fadeStarter);  // 184
    w.Zeros(3);
    w.I32(serial);  // 188
    w.U8(hiddenWithParent);
    w.U8(discovered);
    w.I16(orderFlashKind);
    w.U32(orderFlashEnd);
    w.U16(shotCounter);  // 200
    w.Zeros(2);
    std::memcpy(out, w.Buffer().data(), BuildingSpriteBodySize);
}

bool BuildingSprite::SaveSprite(SavedGameStream& stream) {
    uint8_t body[BuildingSpriteBodySize];
    WriteBuildingSpriteBody(body);
    // The order in the stream is the sprite body, the attached effects, one chunk per burning mark
    // and last the owner's own chunk. The first failed write stops the rest.
    if (!WriteChunk(stream, "SDSB", std::vector<uint8_t>(body, body + sizeof body))) return false;
    // The effects riding on the building, as a figure writes its own; detached ones end by
    // themselves and are not kept.
    for (MapSprite* child = childHead; child != nullptr; child = child->nextSibling) {
        if (child->detached == 0 && !WriteChildEffect(*child, stream)) return false;
    }
    for (int i = 0; i < DamageMarkCount; ++i) {
        if (damageMarks[i] == nullptr) continue;
        ByteWriter w;
        // Empty slots are not written, so each mark carries its own slot number.
        w.U32(static_cast<uint32_t>(i));
        w.U32(damageMarks[i]->code);
        w.I32(damageMarks[i]->serial);
        if (!WriteChunk(stream, "SBFR", w.Buffer())) return false;
    }
    return owner == nullptr || owner->SaveChunk(stream);
}

// Everything is read into locals and checked before the first field is set, so a refused body
// leaves the sprite as it was. Code, owner, position, frame, building record and serial are passed
// over here and have to come from elsewhere.
bool BuildingSprite::RestoreBuildingSprite(const uint8_t* body, size_t size, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = "SDSB: " + why;
        return false;
    };
    if (body == nullptr || size != BuildingSpriteBodySize)
        return fail("body of " + std::to_string(size) + " bytes, not " +
                    std::to_string(BuildingSpriteBodySize));
    ByteReader r(body, size, "SDSB");
    // Skips five 4-byte fields: code, owner, pixel x, pixel y and frame.
    r.Seek(20, "row");
    const int32_t newRow = r.I32("row");
    const int32_t newSequence = r.I32("sequence");
    const int16_t msr = r.I16("movement sight radius");
    const uint8_t s3 = r.U8("third sight value");
    r.Skip(1, "spare");
    const uint16_t spare = r.U16("spare sight word");
    const uint16_t s2 = r.U16("second sight value");
    const uint16_t s1 = r.U16("first sight value");
    r.Seek(148, "idle running");
    const uint8_t idle = r.U8("idle running");
    r.Skip(1, "spare");
    const int16_t frames = r.I16("idle frame count");
    const uint32_t next = r.U32("idle next time");
    const uint8_t dyingFlag = r.U8("dying flag");
    r.Skip(1, "spare");
    const int16_t cx = r.I16("centre x");
    const int16_t cy = r.I16("centre y");
    const int16_t level = r.I16("cross-fade level");
    const uint8_t running = r.U8("cross-fade running");
    r.Skip(1, "spare");
    const int16_t step = r.I16("cross-fade step");
    const int32_t oldFrame = r.I32("old frame");
    const int32_t newFrame = r.I32("new frame");
    const int32_t oldSeq = r.I32("old sequence");
    const int32_t newSeq = r.I32("new sequence");
    const uint8_t starter = r.U8("starter byte");
    r.Seek(192, "hidden with parent");
    const uint8_t hidden = r.U8("hidden with parent");
    const uint8_t disc = r.U8("discovered");
    if (!r.Ok()) return fail(r.Error());
    if (newSequence < 0 || newSequence > 8) return fail("sequence out of range");
    if (newRow < 0 || newRow > 7) return fail("row out of range");
    if (frames < 1 || frames > 255) return fail("idle frame count out of range");
    // Here -1 is allowed for a sequence, unlike above, because it marks a layer that is left out;
    // the fade of StartDying is saved with an old sequence of -1.
    if (oldSeq < -1 || oldSeq > 8 || newSeq < -1 || newSeq > 8 || oldFrame < 0 || oldFrame > 255 ||
        newFrame < 0 || newFrame > 255)
        return fail("cross-fade layers out of range");
    if (step < -40 || step > 40 || level < -100 || level > 100)
        return fail("cross-fade level or step out of range");
    sequence = newSequence;
    row = newRow;
    moveSightRadius = msr;
    sightValue3 = s3;
    spareSightWord = spare;
    sightValue2 = s2;
    sightValue1 = s1;
    idleRunning = idle != 0;
    idleFrameCount = frames;
    idleNextTime = next;
    dying = dyingFlag != 0;
    centreX = cx;
    centreY = cy;
    fadeLevel = level;
    fadeRunning = running != 0;
    fadeStep = step;
    fadeOldFrame = oldFrame;
    fadeNewFrame = newFrame;
    fadeOldSequence = oldSeq;
    fadeNewSequence = newSeq;
    fadeStarter = starter;
    hiddenWithParent = hidden;
    discovered = disc;
    return true;
}

// The sprite needs its code, owner and position first, since the flame is built anew from them by
// AddDamageMark. True means that the chunk was well formed, not that a flame was added.
bool RestoreFlameChunk(BuildingSprite* sprite, const uint8_t* body, size_t size) {
    if (sprite == nullptr || body == nullptr || size != FlameChunkSize - 8) return false;
    ByteReader r(body, size, "SBFR");
    const uint32_t i = r.U32("mark");
    // Code and serial are read only to step over them; the flame's code follows from the
    // building's code and the mark number.
    r.U32("code");
    r.I32("serial");
    // Compared as unsigned before the cast, so 0xFFFFFFFF is refused here instead of turning into
    // -1.
    if (!r.Ok() || i >= static_cast<uint32_t>(DamageMarkCount)) return false;
    sprite->AddDamageMark(static_cast<int>(i));
    return true;
}
