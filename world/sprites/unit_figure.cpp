// The unit figure: its step table and the actions played from it (one cell of walking with its
// turn, attack, cast, hold, idle gestures and turns, dying).

#include <algorithm>
#include <cstdlib>

#include "audio/sound/positional_sound.h"
#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "graphics/sprites/animation_set.h"
#include "messages/authority/authority.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "terrain/paths/pass_grid.h"
#include "world/combat/combat_records.h"
#include "world/mapservices/map_effect_requests.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/records/play_mode_source.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/sprites/sprite_sounds.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"
#include "world/units/unit_abilities.h"
#include "world/units/unit_values.h"

namespace {

// Milliseconds of a whole attack animation by speed: fixed steps to 1000 at speed 11, then
// falling by 50 to 500 (21), by 10 to 420 (held to 32), by 2 to 400 (42), by 1 to 347 (95).
struct ActionTimeTable {
    int32_t ms[SpeedTableSize];
    ActionTimeTable() {
        const int32_t head[12] = {3000, 2500, 2300, 2100, 1900, 1700,
                                  1500, 1400, 1300, 1200, 1100, 1000};
        for (int s = 0; s < SpeedTableSize; ++s) {
            if (s < 12) {
                ms[s] = head[s];
            } else if (s <= 21) {
                ms[s] = 1000 - 50 * (s - 11);
            } else if (s <= 32) {
                // The floor takes hold at speed 29: 500 - 10 * 8 = 420. Speeds 30 to 32 would give
                // 410, 400 and 390 but stay at 420, where the next branch picks up with 418 at
                // speed 33.
                ms[s] = std::max(500 - 10 * (s - 21), 420);
            } else if (s <= 42) {
                ms[s] = 420 - 2 * (s - 32);
            } else if (s <= 95) {
                ms[s] = 400 - (s - 42);
            }
        }
        // The loop assigns nothing above speed 95, so these four values fill entries 96 to 99.
        // SpeedTableSize must therefore be at least 100, and a larger table would need more values
        // here.
        const int32_t tail[4] = {366, 355, 354, 353};
        for (int i = 0; i < 4; ++i) ms[96 + i] = tail[i];
    }
};
// The table is built once, on the first call, and is only read after that.
const ActionTimeTable& ActionTimes() {
    static const ActionTimeTable table;
    return table;
}

// Frames at which a figure that was not walking begins its walk. SpriteMoveTo takes them in turn
// through a cursor shared by all figures, so units that set off together do not step in unison.
constexpr uint8_t WalkStartPhases[16] = {0, 3, 1, 4, 2, 7, 4, 5, 2, 0, 1, 3, 6, 0, 2, 1};
constexpr uint8_t HopOffsets[42] = {0, 1, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 1,
                                    0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0};

// Army flag word bits the figure reads.
constexpr uint32_t TypeTurnsFromStanding = 1u << 0;
constexpr uint32_t TypeDiesFacingNorth = 1u << 1;
constexpr uint32_t TypeHasIdleThreshold = 1u << 2;
constexpr uint32_t TypeHasFurtherThresholds = 1u << 3;
constexpr uint32_t TypeTurnShowsWalkFrame = 1u << 4;
constexpr uint32_t TypeNoWalkAnimation = 1u << 5;
constexpr uint32_t TypeTurnsWhileWalking = 1u << 8;

// Unit flag word bits.
constexpr uint32_t UnitClimber = 1u << 1;
constexpr uint32_t UnitAirLayerA = 1u << 20;
constexpr uint32_t UnitAirLayerB = 1u << 21;

// The frame counts of the figure sequences come from data: no entry may run past the table.
constexpr int MaxStepIndex = SpriteStepCapacity - 1;
constexpr int StandingCastFrames = 8;  // 400 ms
constexpr int StandingHoldFrames = 8;  // 800 ms

uint32_t FourCC(const char* s) {
    return tess::bytes::FourCC(s);
}

// The kind is checked before the downcast, so a sprite without an owner, or owned by another kind
// of object, gives null. Callers have to expect that.
Unit* UnitOf(MapSprite* s) {
    WorldObject* o = s->owner;
    return o != nullptr && o->GetKind() == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

uint32_t TypeFlags(const ArmyTypeRecord* type) {
    return type != nullptr ? type->U32(ArmyField::Flags) : 0;
}

// Gives 0 without an animation manager, which callers cannot tell from a sequence that has no
// frames. The start operations that must last some time put a count of their own in its place.
int FrameCount(uint16_t slot, int sequence) {
    const AnimationManager* m = GetAnimationManager();
    return m != nullptr ? m->GetAnimationFrameCount(slot, static_cast<int16_t>(sequence)) : 0;
}

// The frame of a sequence at which its action takes effect.
int ActionFrame(uint16_t slot, int sequence) {
    // A missing manager and a missing record both give 0, which StepUnitSprite reads as an action
    // without a moment of its own.
    const AnimationManager* m = GetAnimationManager();
    const ActionRecord* a =
        m != nullptr ? m->Action(slot, static_cast<int16_t>(sequence)) : nullptr;
    return a != nullptr ? a->frameTime : 0;
}

uint32_t IdleInterval(uint32_t code) {
    return code == FourCC("AADR") ? 160 : 100;
}

// Governs the occasional gestures and turns only. The looping standing animation in StepUnitSprite
// runs whatever this option says.
bool AnimationOptionOn() {
    return GetProgramOptions().options.spriteEffects == 1;
}

int SightRecheckRadius(const MapSprite* s, const Unit* unit, int extra) {
    return GetSideSightBonus(unit != nullptr ? unit->owner : -1) + s->moveSightRadius + extra;
}

bool CellNearView(int x, int y, int margin) {
    const TerrainView* v = GetTerrainView();
    if (v == nullptr) return false;
    const int vx = GetViewOriginX(v, 0), vy = GetViewOriginY(v, 0);
    // The margin widens the view on all four sides, and the far edges are exclusive. A view 20
    // cells wide starting at cell 10 with a margin of 3 accepts x from 7 to 32.
    return x >= vx - margin && x < vx + GetViewCellsWide(v) + margin && y >= vy - margin &&
           y < vy + GetViewCellsHigh(v) + margin;
}

// The step toward (x, y) from (cx, cy): a target on the current cell counts as south.
int StepFacing(int cx, int cy, int x, int y, int& nx, int& ny) {
    // Only the signs of the distances count, so a target many cells away still gives a
    // neighbouring cell. Facings run clockwise from 0 in the north, with y growing southwards: a
    // step of (1, -1) is facing 1, and (-1, 0) is facing 6. Odd facings are therefore the
    // diagonals, which SpriteMoveTo relies on.
    const int sx = x < cx ? -1 : (x > cx ? 1 : 0);
    const int sy = (sx != 0) ? (y < cy ? -1 : (y > cy ? 1 : 0)) : (y < cy ? -1 : 1);
    nx = cx + sx;
    ny = cy + sy;
    static const int table[3][3] = {{7, 6, 5}, {0, 4, 4}, {1, 2, 3}};  // [sx+1][sy+1]
    return table[sx + 1][sy + 1];
}

// The footprint marks left behind by a step on soft ground.
void LeaveFootprints(UnitSprite* s, const ArmyTypeRecord* type, int cx, int cy, int facing) {
    const TerrainView* view = GetTerrainView();
    if (view == nullptr || type == nullptr) return;
    const uint16_t movementClass = type->U16(ArmyField::MovementClass);
    if (!(movementClass <= 2 || movementClass == 6 || movementClass == 7 || movementClass == 11)) {
        return;
    }
    const int terrain = GetCellTerrainKind(view, cx, cy);
    const bool wide = type->U8(ArmyField::FootprintWidth) == 2;
    if (terrain == 2 || terrain == 8) {
        const uint32_t code = FourCC("EDFS");
        if (wide) {
            // Opposite facings share a variant, as the two halves of the table are alike. A wide
            // figure leaves two marks at the offsets given by its facing: with facing 3 these are
            // variant 7 at (cx, cy) and at (cx + 1, cy - 1).
            static const int variants[8] = {5, 6, 4, 7, 5, 6, 4, 7};
            static const int cells[8][4] = {{0, 0, 1, 0},  {0, -1, 1, 0},  {0, 0, 0, -1},
                                            {0, 0, 1, -1}, {0, -1, 1, -1}, {0, -1, 1, 0},
                                            {1, 0, 1, -1}, {0, 0, 1, -1}};
            const int* c = cells[facing];
            GetMapEffectRequests().spawn(code, variants[facing], cx + c[0], cy + c[1], nullptr);
            GetMapEffectRequests().spawn(code, variants[facing], cx + c[2], cy + c[3], nullptr);
        } else {
            static const int variants[8] = {1, 2, 0, 3, 1, 2, 0, 3};
            GetMapEffectRequests().spawn(code, variants[facing], cx, cy, nullptr);
        }
    } else if ((terrain == 6 || terrain == 7) && CellNearView(cx, cy, 1)) {
        const int16_t value = (terrain == 7 && !wide) ? 16 : 8;
        // A wide figure gets a second particle 32 pixels to the right of the first, and both are
        // placed in the row below the cell being left. Unlike the marks above, these are made only
        // when the cell is in view or within one cell of it.
        for (int k = 0; k < (wide ? 2 : 1); ++k) {
            if (ParticleSprite* p = SpawnVisualEffect(s->pixelX + 32 * k, s->pixelY, value, value,
                                                      1, 1, PixelParticles, 0, 0, 0, 0, 0, -1)) {
                p->MoveSpriteToTile(cx + k, cy + 1);
            }
        }
    }
}
}  // namespace

int StepSpeedForHeights(int speed, int fromHeight, int toHeight, bool climber, bool air,
                        bool& climbing, bool& descending) {
    // At most one of the two flags comes back true, and flyers set neither. From speed 10 an
    // ordinary unit climbs at 2 and a climber at 8. The result is held to 0 to 30, so speed 5
    // climbs at 0 and speed 26 descends at 30, not 34.
    climbing = descending = false;
    if (!air && toHeight > fromHeight) {
        speed -= climber ? 2 : 8;
        climbing = true;
    } else if (!air && toHeight < fromHeight) {
        speed += 8;
        descending = true;
    }
    return std::clamp(speed, 0, 30);
}

int32_t GetActionTimeForSpeed(int speed) {
    // Speeds outside the table take its nearest end, so a negative speed gives the slowest time,
    // 3000 ms.
    return ActionTimes().ms[std::clamp(speed, 0, SpeedTableSize - 1)];
}

// --- Initialisation and small overrides ------------------------------------------------------

void UnitSprite::InitSprite(uint32_t c, int32_t seq, int32_t r, int32_t f, int32_t s) {
    // The base class goes first so that the figure's own values set below are the ones that
    // remain.
    MapSprite::InitSprite(c, seq, r, f, s);
    moveSightRadius = 10;
    sightRadius = 10;
    savedByte = 1;
    lastStep = 0;
    lastApplied = 0;
    moveTargetX = moveTargetY = 0;
    soundCounter = 100;
    savedValue1 = savedValue2 = 0;
    sightValue1 = 4;
    // The value -1 here and in the ratios means not read yet. SpriteMoveTo fills both from the
    // army type at the figure's first step.
    unitSize = -1;
    std::fill(std::begin(ratios), std::end(ratios), int16_t{-1});
    animationCategory = 0;
    sequenceOverride = NoSequenceOverride;
    savedWord = 0;
    cutShort = 0;
    cachedDepth = 0;
    for (SpriteStep& step : steps) step = SpriteStep{};

    typeIndex = FindArmyCfgIndex(c);
    const ArmyTypeRecord* type = FindArmyType(c);
    const int deathKind = type != nullptr ? type->I16(ArmyField::DeathKind) : 1;
    animationSlot = FindAnimation(c);
    spriteClass = SpriteClassUnit;

    WorldObjectsState& st = GetWorldObjectsState();
    if (deathKind == 1) {
        // The cursor belongs to the world and is advanced before use, so successive figures of
        // this death kind take the three remains in rotation: a cursor at 0 gives EDT1 to the next
        // one. A code without an army type counts as this kind.
        st.remainsCursor = (st.remainsCursor + 1) % 3;
        static const char* const remains[3] = {"EDTH", "EDT1", "EDT2"};
        remainsCode = FourCC(remains[st.remainsCursor]);
    } else if (deathKind >= 2 && deathKind <= 5) {
        remainsCode = FourCC("EDTH");
    } else {
        remainsCode = 0;
    }

    idleFrameCount = FrameCount(animationSlot, FigureStanding);
    // A single standing frame is a still picture, so the idle clock is started only when there are
    // at least two.
    hasIdleAnimation = idleFrameCount > 1 ? 1 : 0;
    nextIdleTime = hasIdleAnimation ? GetGameClock() + IdleInterval(c) : 0;
    barOffsetX = 30;
    barOffsetY = 20;
    auto any = [c](std::initializer_list<const char*> codes) {
        return std::any_of(codes.begin(), codes.end(),
                           [c](const char* k) { return c == FourCC(k); });
    };
    singleFacing = any({"AAEA", "AAEF", "AAEW", "ACSO"}) ? 1 : 0;
    hop = any({"ASBA", "ASCA", "ADNX"}) ? 1 : 0;
    // These types leave a wake on any terrain. For the others StepUnitSprite asks for terrain kind
    // 7 under the figure.
    wakeEnabled = any({"ASWC", "ASFC", "ASFM", "ASWP", "ASFP", "ASWM"}) ? 1 : 0;
    wakeCount = 0;
    // With neither fog nor shroud in force, or in play mode 0, nothing would be left to discover
    // the figure, so it starts out discovered.
    if (CurrentPlayMode() == 0 || (!GetMapSight().fogOn() && !GetMapSight().shroudOn()))
        discovered = 1;
}

namespace {
// One (x, y) pair of signed 16-bit values per direction in the army type record.
bool DirectionPair(const UnitSprite& figure, size_t field, int direction, int16_t& x, int16_t& y) {
    const ArmyTypeRecord* type = FindArmyType(figure.code);
    if (type == nullptr) return false;
    // A negative direction stands for the figure's present facing. Each pair takes four bytes, so
    // direction 3 reads x at field + 12 and y at field + 14. Without an army type the outputs are
    // left as the caller set them.
    const int d = (direction < 0 ? figure.row : direction) & 7;
    x = type->I16(field + 4 * static_cast<size_t>(d));
    y = type->I16(field + 4 * static_cast<size_t>(d) + 2);
    return true;
}

bool IsHeroFigure(const UnitSprite& figure) {
    return figure.owner != nullptr && figure.owner->kind == ObjectKindUnitValue &&
           static_cast<const Unit*>(figure.owner)->IsHero();
}
}  // namespace

int16_t UnitSprite::GetAnchorX(int direction) {
    int16_t x = 0, y = 0;
    // Heroes have no anchor offsets and always answer 0, as does a type that is not found.
    // GetLaunchPoint makes no such exception for heroes.
    if (IsHeroFigure(*this) || !DirectionPair(*this, ArmyField::Anchors, direction, x, y)) return 0;
    return x;
}

int16_t UnitSprite::GetAnchorY(int direction) {
    int16_t x = 0, y = 0;
    if (IsHeroFigure(*this) || !DirectionPair(*this, ArmyField::Anchors, direction, x, y)) return 0;
    return y;
}

void UnitSprite::GetLaunchPoint(int direction, int16_t& x, int16_t& y) {
    int16_t dx = 0, dy = 0;
    // The result can be ignored because the offsets start at 0: without an army type the launch
    // point is simply the figure's own pixel position.
    DirectionPair(*this, ArmyField::LaunchOffsets, direction, dx, dy);
    x = static_cast<int16_t>(pixelX + dx);
    y = static_cast<int16_t>(pixelY + dy);
}

void UnitSprite::SetSpriteIdle() {
    MapSprite::SetSpriteIdle();
    if (hasIdleAnimation) nextIdleTime = GetGameClock() + IdleInterval(code);
}

int32_t UnitSprite::GetDrawDepth() {
    // Only the offset is cached, while pixelY is added afresh at each call. A change of the unit's
    // air layer flag shows in the depth only after cachedDepth has gone back to 0. A tall flyer of
    // that layer gets -24 + 192 = 168.
    if (cachedDepth == 0) {
        int32_t offset = 0;
        const Unit* unit = UnitOf(this);
        if (unit != nullptr && !unit->IsHero()) {
            const ArmyTypeRecord* type = FindArmyType(code);
            if (type != nullptr && type->U8(ArmyField::FootprintHeight) > 1) offset -= 24;
            if (unit->flags & UnitAirLayerB) offset += 192;
        }
        // 0 is kept as 1 so that it is not worked out again, and the figure sorts with it: level
        // with a one-row building or feature of its row, which the row's order then settles.
        cachedDepth = offset == 0 ? 1 : offset;
    }
    // PlayDeath sets lastStep to its frame count plus one, so the last frame is lastStep - 2: with
    // 10 frames, frame 9 and lastStep 11. From that frame on the body sorts 48 pixels further up
    // than its position.
    if (sequence == FigureDying && frame >= lastStep - 2) return pixelY - 48;
    return pixelY + cachedDepth;
}

bool UnitSprite::HitTestSprite(int x, int y) {
    if (animationSlot == NoAnimationSlot) return false;
    // The large flyer's frames are mostly air between wings: any point of its frame takes it.
    if (code == FourCC("AADR")) return x >= 0 && y >= 0 && x < hitRect.width && y < hitRect.height;
    AnimationManager* m = GetAnimationManager();
    if (m == nullptr) return false;
    // A figure without walk animation is tested against its standing frame 0 whatever its
    // sequence, since it has no other picture to match. Types with a single facing are tested with
    // facing 0 in the same way.
    const bool noWalkAnimation = (TypeFlags(FindArmyType(code)) & TypeNoWalkAnimation) != 0;
    const int shownSequence = noWalkAnimation ? FigureStanding : sequence;
    const int shownFrame = noWalkAnimation ? 0 : frame;
    return m->IsAnimationPixelOpaque(animationSlot, static_cast<int16_t>(shownSequence),
                                     singleFacing ? 0 : row, shownFrame, x, y, true);
}

// Every start operation ends here: the figure animates from its first entry.
void UnitSprite::BeginSteps() {
    // The callers must have filled the table, lastStep, sequence and actionEffectApplied before
    // this. Entry 0 is due at once, so the step below applies it inside this call, and a table
    // with only that entry ends its action here and runs the order code.
    lastApplied = -1;
    animating = 1;
    if (SpriteManager* m = GetSpriteManager()) m->AddToActiveList(this);
    StepUnitSprite(GetGameClock());
}

// --- Walking -----------------------------------------------------------------------------------

void UnitSprite::SpriteMoveTo(int x, int y, int speed) {
    // Plans a walk of one cell toward (x, y), however far the target is. The table gets the turn
    // entries, if any, then the walk entries. The figure belongs to the new cell as soon as this
    // method returns, while its pixel position catches up as StepUnitSprite applies the entries.
    Unit* unit = UnitOf(this);
    if (unit == nullptr || unit->GetHitPoints() < 1) return;
    const ArmyTypeRecord* type = FindArmyType(code);
    const uint32_t typeFlags = TypeFlags(type);
    const bool noWalkAnimation = (typeFlags & TypeNoWalkAnimation) != 0;
    const int oldFacing = row;
    const bool wasWalking = sequence == FigureWalking;
    actionEffectApplied = 0;
    if (animating) {
        animating = 0;
        if (SpriteManager* m = GetSpriteManager()) m->RemoveFromActiveList(this);
    }
    if (unitSize == -1) {
        unitSize = type != nullptr ? std::max<int16_t>(type->U8(ArmyField::FootprintWidth),
                                                       type->U8(ArmyField::FootprintHeight))
                                   : 1;
    }
    if (ratios[0] == -1) {
        for (int i = 0; i < 4; ++i) {
            ratios[i] = type != nullptr
                            ? type->I16(ArmyField::MovementRatios + 2 * static_cast<size_t>(i))
                            : 1;
        }
    }

    const int cx = cellX, cy = cellY;
    int nx = 0, ny = 0;
    const int facing = StepFacing(cx, cy, x, y, nx, ny);
    if (PassGrid* grid = GetPassGrid(); grid != nullptr && grid->ready) {
        const int layer = (unit->flags & (UnitAirLayerA | UnitAirLayerB)) ? 1 : 0;
        // Both checks run while the figure still stands on its old cell, which they receive along
        // with the new one.
        CheckCellEventArea(grid, unit->owner, nx, ny, this, cx, cy, layer);
        CheckCellSite(grid, unit->owner, nx, ny, this, cx, cy, layer);
    }
    row = facing;
    if (facing != oldFacing)
        GetMapSight().markSightStale(cx, cy, SightRecheckRadius(this, unit, 3));

    sequence = FigureWalking;
    lastApplied = -1;
    int frames = FrameCount(animationSlot, FigureWalking);
    // A walk sequence without frames is shown like a figure without walk animation.
    const bool standingWalk = noWalkAnimation || frames == 0;
    if (frames == 0) frames = 16;

    const int startX = pixelX, startY = pixelY;
    moveTargetX = static_cast<int16_t>(nx);
    moveTargetY = static_cast<int16_t>(ny);
    const int endX = CellCenterPixelX(nx), endY = CellCenterPixelY(ny);

    const bool diagonal = (facing & 1) != 0;
    // The first pair of ratios serves straight steps and the second diagonal ones. They turn
    // animation frames into table entries per cell: 10 frames at 3 to 2 give 15 entries, so the
    // walk cycle runs on into the next cell. Negative or zero values fall back to one entry per
    // frame.
    int numerator = ratios[diagonal ? 2 : 0], denominator = ratios[diagonal ? 3 : 1];
    if (numerator < 0 || denominator <= 0) numerator = denominator = 1;
    int n = frames * numerator / denominator;
    uint32_t duration = 40;
    // The speed passed in counts only for units run elsewhere; a unit run on this machine takes
    // its current move speed instead.
    if (IsUnitRunLocally(unit)) speed = GetMoveSpeed(unit);

    if (type != nullptr && !unit->IsIllusion()) LeaveFootprints(this, type, cx, cy, facing);

    bool climbing = false, descending = false;
    {
        const TerrainView* view = GetTerrainView();
        const int from = view != nullptr ? GetCellHeight(view, cx, cy) : 0;
        const int to = view != nullptr ? GetCellHeight(view, nx, ny) : 0;
        speed = StepSpeedForHeights(speed, from, to, (unit->flags & UnitClimber) != 0,
                                    (unit->flags & (UnitAirLayerA | UnitAirLayerB)) != 0, climbing,
                                    descending);
    }

    WorldObjectsState& st = GetWorldObjectsState();
    int phase = 0;
    if (wasWalking) {
        // A figure already walking goes on with the frame after the one it shows, so that crossing
        // into the next cell does not break its stride: after frame 9 of 10 comes frame 0.
        phase = (frame + 1) % frames;
    } else {
        phase = WalkStartPhases[st.walkPhaseCursor] % frames;
        st.walkPhaseCursor = static_cast<uint8_t>((st.walkPhaseCursor + 1) % 16);
    }

    const uint32_t now = GetGameClock();
    int t = 0;
    const bool turns = facing != oldFacing &&
                       (typeFlags & (wasWalking ? TypeTurnsWhileWalking : TypeTurnsFromStanding));
    // Turning (at most seven half steps) and walking share the 45 entries.
    if (n > MaxStepIndex - 7) n = MaxStepIndex - 7;
    if (n > 0) duration = static_cast<uint32_t>(GetCellTimeForSpeed(speed) / n);
    if (turns) {
        const int diff = facing - oldFacing;
        // Takes the shorter way round, and a half turn goes clockwise only when the difference is
        // -4. From facing 7 to 1 the difference is -6, so the position runs from 14 through 15, 0
        // and 1 to the goal 2. That makes three entries, as the goal itself is left to the first
        // walk entry.
        const bool clockwise = (diff >= 1 && diff <= 3) || (diff >= -7 && diff <= -4);
        // Positions in half steps: facing f frame 0 is 2f, frame 1 (between f and f + 1) 2f + 1.
        int position = 2 * oldFacing;
        const int goal = 2 * facing;
        while (t + n < MaxStepIndex) {
            position = (position + (clockwise ? 1 : -1) + 16) % 16;
            if (position == goal) break;
            SpriteStep& s = steps[t];
            s = SpriteStep{};
            s.time = now + static_cast<uint32_t>(t) * duration;
            s.facing = static_cast<uint16_t>(position / 2);
            s.frame = static_cast<int16_t>(position % 2);
            s.sequenceOverride = 0;
            ++t;
        }
    }

    auto weight = [&](int f) -> int {
        // Equal weights give a hero an even pace. Other units move in each frame by the share
        // their type gives it, so that the ground covered matches the stride shown.
        if (unit->IsHero()) return 2;
        if (type == nullptr) return 1;
        return type->U8(ArmyField::WalkWeights +
                        static_cast<size_t>((f % frames) % ArmyField::WalkWeightCount));
    };
    int64_t total = 0;
    for (int i = 0; i < n; ++i) total += weight(phase + i);
    // Weights of 0 throughout would never move the figure: walk evenly instead.
    const bool even = total <= 0;
    if (even) total = n;
    // Holds the weights up to and including the current entry, so each entry aims at its share of
    // the whole way and stores only the difference from the entry before. Rounding therefore does
    // not pile up: 48 pixels across in ten even entries give dx 4, 5, 5, 5, 5, 4, 5, 5, 5, 5. The
    // closing entry aims at the centre of the new cell.
    int64_t cumulative = even ? 1 : weight(phase);
    int sumX = 0, sumY = 0;
    const bool hopping = (hop || climbing) && !descending;
    for (int i = 0; i <= n; ++i) {
        SpriteStep& s = steps[t + i];
        s = SpriteStep{};
        int px = endX - startX, py = endY - startY;
        if (i < n) {
            px = static_cast<int>((endX - startX) * cumulative / total);
            py = static_cast<int>((endY - startY) * cumulative / total);
        }
        s.dx = static_cast<int16_t>(px - sumX);
        s.dy = static_cast<int16_t>(py - sumY);
        sumX = px;
        sumY = py;
        if (hopping && i < n - 1) {
            // The hop is added to this entry and taken back by the next.
            s.dy = static_cast<int16_t>(s.dy + HopOffsets[i % 42]);
            sumY -= HopOffsets[i % 42];
        }
        cumulative += even ? 1 : weight(phase + i + 1);
        s.time = now + static_cast<uint32_t>(t + i) * duration;
        s.facing = static_cast<uint16_t>(facing);
        if (standingWalk) {
            s.frame = 0;
            s.sequenceOverride = FigureStanding;
        } else {
            s.frame = static_cast<int16_t>((phase + i) % frames);
            s.sequenceOverride = NoSequenceOverride;
        }
    }
    lastStep = t + n;

    SpriteManager* m = GetSpriteManager();
    // The rows are sorted by cell x and chosen by cell y, so the sprite has to leave its row
    // before its cell changes and is linked again only afterwards. Changing the cell while linked
    // would break the order that searches rely on.
    if (m != nullptr) m->UnlinkSpriteFromRow(this);
    ClearTerrainMarks(unit, 0);
    cellX = static_cast<int16_t>(nx);
    cellY = static_cast<int16_t>(ny);
    const OrderNode* head = unit->orders.head;
    // The remembered cell follows the unit only while it has no order or its current one has
    // sub-order 0. During other sub-orders it keeps the earlier cell.
    if (head == nullptr || head->subOrder == 0) {
        unit->rememberedX = static_cast<uint16_t>(nx);
        unit->rememberedY = static_cast<uint16_t>(ny);
    }
    GetMapSight().markSightStale(nx, ny, SightRecheckRadius(this, unit, 4));
    if (m != nullptr) m->LinkSpriteIntoRow(this);
    // Each frame shows the sequence the figure is in; the standing pose of figures without walk
    // animation comes from the entries' override.
    BeginSteps();
    // Attached sprites change cell here, all at once. Their pixel positions follow bit by bit in
    // StepUnitSprite.
    if (childHead != nullptr) MoveChildSprites(nx - cx, ny - cy, 0, 0);
    // Units aboard travel with their carrier.
    if ((unit->flags & UnitFlagCarrier) != 0 && unit->carriedCount > 0) {
        ObjectRegistry* registry = GetObjectRegistry();
        for (int16_t carriedId : unit->carriedIds) {
            // Negative ids are empty places. The carrier itself is passed over too, as it has
            // already been moved above.
            if (carriedId < 0 || registry == nullptr) continue;
            WorldObject* carried = registry->GetObjectById(carriedId, -1);
            if (carried != nullptr && carried != unit && carried->sprite != nullptr) {
                carried->sprite->MoveSpriteToTile(nx, ny);
            }
        }
    }
}

// --- The per-frame step ------------------------------------------------------------------------

bool UnitSprite::StepUnitSprite(uint32_t now) {
    // Advances the figure to the given time. Standing, it only turns over idle frames and ages its
    // wake. In an action it adds up the offsets of all entries that have come due but shows only
    // the last of them, so a slow frame skips pictures and not distance. It returns false only
    // when the unit is dead.
    EndOrderFlash(now);
    Unit* unit = UnitOf(this);
    // A unit inside something is not animated at all; its table waits where it was.
    if (unit != nullptr && unit->inside) return !unit->IsDead();

    if (!animating) {
        // The signed difference keeps the comparison right when the 32-bit clock wraps. With the
        // next time at 0xFFFFFFF0 and now at 5, it gives 21 and the frame is due.
        if (sequence == FigureStanding && hasIdleAnimation && idleFrameCount > 0 &&
            static_cast<int32_t>(now - nextIdleTime) > 0) {
            frame = (frame + 1) % idleFrameCount;
            nextIdleTime = now + IdleInterval(code);
            InvalidateSprite();
        }
        if (wakeCount != 0) {
            AgeWakeMarks();
            InvalidateSprite();
        }
        return true;
    }

    int sumX = 0, sumY = 0, r = -1;
    for (int i = lastApplied + 1; i <= lastStep && i < SpriteStepCapacity; ++i) {
        // Entries are taken to be in order of time, so the first one still to come ends the
        // search.
        if (static_cast<int32_t>(steps[i].time - now) > 0) break;
        sumX += steps[i].dx;
        sumY += steps[i].dy;
        r = i;
    }
    if (r < 0) return true;

    const ArmyTypeRecord* type = FindArmyType(code);
    const bool noWalkAnimation = (TypeFlags(type) & TypeNoWalkAnimation) != 0;
    // The moment is compared with the entry number in the table. Figures without walk animation
    // use 8, which is halfway through the 16 entries StartAttackAnimation gives them.
    const int actionFrame = noWalkAnimation ? 8 : ActionFrame(animationSlot, sequence);
    // Testing for at or past the moment lets the effect happen even if a slow frame jumps over the
    // exact entry. The flag is set before AttackStep runs and keeps it to once per action.
    if (actionFrame != 0 && r > 0 && r >= actionFrame && !actionEffectApplied) {
        actionEffectApplied = 1;
        if (unit != nullptr) unit->AttackStep(sequence);
        // When the action was cut short during AttackStep, this step stops before it applies any
        // entry. The flag is cleared so that it affects only this one step.
        if (cutShort) {
            cutShort = 0;
            return true;
        }
    }

    if (sequence == FigureWalking && unit != nullptr && (unit->flags & UnitAirLayerB) == 0 &&
        !unit->IsIllusion()) {
        const TerrainView* view = GetTerrainView();
        if (wakeEnabled || (view != nullptr && GetCellTerrainKind(view, cellX, cellY) == 7)) {
            if (CellNearView(cellX, cellY, 3)) {
                AddWakeMark();
            } else {
                // Far from the view the marks are dropped instead of aged, so a figure coming back
                // into view does not bring an old wake with it.
                wakeCount = 0;
                std::fill(std::begin(wakeLife), std::end(wakeLife), uint8_t{0});
            }
        }
        if (wakeCount != 0) AgeWakeMarks();
    }
    // Called before anything moves, so that the place being left is redrawn. The call near the end
    // does the same for the new place.
    InvalidateSprite();

    if (r >= lastStep) {
        const int finished = sequence;
        // Recorded before the order code runs, because BeginSteps resets it. If a new action
        // begins in there, lastApplied no longer equals r, and the tests below then leave the
        // figure to that action.
        lastApplied = r;
        // A cast whose animation has no moment of its own (no cast frames, or the moment lies
        // beyond them) is released as the animation ends: otherwise the cast order would
        // restart the animation for ever and the spell would never be cast.
        if (sequence == FigureCasting && !actionEffectApplied && unit != nullptr &&
            unit->casting != 0) {
            actionEffectApplied = 1;
            unit->AttackStep(FigureCasting);
        }
        const bool next = unit == nullptr || ExecuteCurrentOrder(unit, finished);
        // The order code may have started a new action, which then owns the table.
        if (lastApplied == r && next && unit != nullptr && !unit->IsDead() &&
            unit->GetHitPoints() > 0) {
            // With nothing more to do the figure returns to standing and leaves the active list.
            // It keeps its facing, as row is not touched.
            sequenceOverride = NoSequenceOverride;
            sequence = FigureStanding;
            frame = 0;
            animating = 0;
            if (SpriteManager* m = GetSpriteManager()) m->RemoveFromActiveList(this);
            if (hasIdleAnimation) nextIdleTime = now + IdleInterval(code);
        } else if (lastApplied == r && unit != nullptr && unit->IsDead()) {
            return false;
        }
        // The offsets summed above are dropped here. If the new action is a walk, nothing is lost:
        // SpriteMoveTo measured it from the present pixel position to the next cell's centre, so
        // it covers the remainder as well.
        if (lastApplied != r) return true;
    } else {
        lastApplied = r;
        const SpriteStep& s = steps[r];
        // Only the local side's units ask for a new look at sight when they turn, since a turn can
        // change what they see.
        if (s.facing != row && unit != nullptr && unit->owner == LocalSide()) {
            GetMapSight().markSightStale(cellX, cellY, SightRecheckRadius(this, unit, 3));
        }
        row = s.facing;
        frame = s.frame;
        sequenceOverride = s.sequenceOverride;
        // In dying, the effect flag keeps this move to a single time. With 10 death frames
        // lastStep is 11, so from entry 5 on the body is put four rows further up.
        if (sequence == FigureDying && r >= lastStep / 2 && !actionEffectApplied) {
            actionEffectApplied = 1;
            MoveSpriteToTile(cellX, cellY - 4);
        }
    }

    pixelX = static_cast<int16_t>(pixelX + sumX);
    pixelY = static_cast<int16_t>(pixelY + sumY);
    UpdateDrawRect();
    {
        int l = 0, t = 0, rr = 0, b = 0;
        if (!GetAnimationFrameRect(animationSlot, noWalkAnimation ? 0 : sequence, l, t, rr, b)) {
            // Without a frame rectangle the figure can still be hit in an area one cell in size,
            // standing on its pixel position as the middle of the lower edge.
            l = -CellWidth / 2;
            rr = CellWidth / 2;
            t = -CellHeight;
            b = 0;
        }
        hitRect = {static_cast<int16_t>(pixelX + l), static_cast<int16_t>(pixelY + t),
                   static_cast<int16_t>(rr - l), static_cast<int16_t>(b - t)};
    }
    InvalidateSprite();
    if (childHead != nullptr && (sumX != 0 || sumY != 0)) MoveChildSprites(0, 0, sumX, sumY);
    return true;
}

// --- Actions -----------------------------------------------------------------------------------

void UnitSprite::StartAttackAnimation(int direction, int speed) {
    // Plays one attack from the table. A direction of -1 keeps the present facing and a speed of
    // -1 takes the unit's own. The blow itself does not fall here but in StepUnitSprite, when the
    // entries reach the action's moment.
    Unit* unit = UnitOf(this);
    if (unit == nullptr || unit->GetHitPoints() < 1) return;
    unit->EndSecondMark();
    // A computer side's unit asks for its ward as it starts to attack. The request is made on the
    // host only, and not while a ward is already active.
    if (IsNetHost() && IsSideComputerControlled(unit->owner) && HasWardAbility(unit) &&
        !IsWardActive(unit) && PlayerOwnsCode(unit->owner, FourCC("PDRU")) != 0) {
        unit->wardRequest = 1;
        unit->aiWish = 1;
    }
    if (direction == -1) direction = row;
    if (SpriteManager* m = GetSpriteManager()) m->RemoveFromActiveList(this);
    animating = 0;
    actionEffectApplied = 0;
    if (speed == -1) speed = GetSpeed(unit, 1);
    const ArmyTypeRecord* type = FindArmyType(code);
    const bool noWalkAnimation = (TypeFlags(type) & TypeNoWalkAnimation) != 0;
    if (unit->IsHero() && HasModifiedAttack(unit)) {
        // StepUnitSprite hands the current sequence to AttackStep, so this attack arrives there as
        // a cast, with spell number -1.
        sequence = FigureCasting;
        unit->spellNumber = -1;
    } else {
        sequence = FigureAttacking;
    }
    int frames = FrameCount(animationSlot, sequence);
    // An attack without frames still takes its time (in the standing pose), so that the order
    // code hears of its end.
    const bool standing = noWalkAnimation || frames == 0;
    if (standing) frames = 16;
    frames = std::min(frames, MaxStepIndex);
    // The division drops the remainder. At speed 11 an attack in 16 entries gets 1000 / 16 = 62 ms
    // for each, so its last entry falls at 992 ms.
    const uint32_t per = static_cast<uint32_t>(GetActionTimeForSpeed(speed) / frames);
    // Two values share one word: the low half counts the frames of the wind-up and the high half
    // gives the milliseconds added to each. With a count of 4 and 30 ms, entries 1, 2 and 3 come
    // 30, 60 and 90 ms later, and all entries after them stay 90 ms late.
    const int windUpFrames = static_cast<int>(unit->attackWindUp & 0xFFFF);
    const uint32_t windUpExtra = unit->attackWindUp >> 16;
    const uint32_t now = GetGameClock();
    uint32_t extra = 0;
    for (int i = 0; i <= frames; ++i) {
        if (i > 0 && i <= windUpFrames - 1) extra += windUpExtra;
        SpriteStep& s = steps[i];
        s = SpriteStep{};
        s.time = now + static_cast<uint32_t>(i) * per + extra;
        s.facing = static_cast<uint16_t>(direction & 7);
        if (standing) {
            s.frame = 0;
            s.sequenceOverride = FigureStanding;
        } else {
            // The entry after the last frame shows frame 0 again, so the figure does not end in
            // its final attack pose.
            s.frame = static_cast<int16_t>(i == frames ? 0 : i);
        }
    }
    lastStep = frames;
    BeginSteps();
}

// Plays a cast at a fixed 50 ms per frame, whatever the unit's speed. StepUnitSprite releases the
// spell at the sequence's moment, or with the last entry if no moment came.
void UnitSprite::StartCastAnimation(int direction) {
    Unit* unit = UnitOf(this);
    if (unit == nullptr || unit->GetHitPoints() < 1) return;
    unit->EndSecondMark();
    if (SpriteManager* m = GetSpriteManager()) m->RemoveFromActiveList(this);
    if (direction == -1) direction = row;
    sequence = FigureCasting;
    int frames = std::min(FrameCount(animationSlot, FigureCasting), MaxStepIndex);
    // A figure without cast frames still takes the cast's time, standing, so that the spell is
    // released by the step and not inside the order code that started the cast.
    const bool standing = frames == 0;
    if (standing) frames = StandingCastFrames;
    const uint32_t now = GetGameClock();
    for (int i = 0; i <= frames; ++i) {
        steps[i] = SpriteStep{};
        steps[i].time = now + 50u * static_cast<uint32_t>(i);
        steps[i].facing = static_cast<uint16_t>(direction & 7);
        if (standing) {
            steps[i].sequenceOverride = FigureStanding;
        } else {
            steps[i].frame = static_cast<int16_t>(i == frames ? 0 : i);
        }
    }
    lastStep = frames;
    // Has to be cleared before BeginSteps, which steps the figure at once. A flag left over from
    // the previous action would keep the spell from being released.
    actionEffectApplied = 0;
    BeginSteps();
}

void UnitSprite::StartHoldAnimation() {
    Unit* unit = UnitOf(this);
    if (unit == nullptr || unit->GetHitPoints() < 1) return;
    unit->EndSecondMark();
    if (SpriteManager* m = GetSpriteManager()) m->RemoveFromActiveList(this);
    actionEffectApplied = 0;
    sequence = FigureHolding;
    int frames = std::min(FrameCount(animationSlot, FigureHolding), MaxStepIndex);
    // A figure without holding frames still takes a round of the hold's time, standing. Were its
    // animation over as it starts, the order code would start the next round of the hold from
    // inside this call, and that round the next, until the stack ran out.
    const bool standing = frames <= 0;
    if (standing) frames = StandingHoldFrames;
    const uint32_t now = GetGameClock();
    for (int i = 0; i <= frames; ++i) {
        steps[i] = SpriteStep{};
        steps[i].time = now + 100u * static_cast<uint32_t>(i);
        // The holding frames use facing 0 whichever way the figure looked before, so the hold has
        // a single set of pictures.
        steps[i].facing = 0;
        if (standing) {
            steps[i].sequenceOverride = FigureStanding;
        } else {
            steps[i].frame = static_cast<int16_t>(i == frames ? 0 : i);
        }
    }
    // The figure ends standing, facing south.
    for (int i = std::max(frames - 1, 0); i <= frames; ++i) {
        // This overwrites the last two entries. With 8 frames these are entries 7 and 8, at 700
        // and 800 ms.
        steps[i].facing = 4;
        steps[i].frame = 0;
        steps[i].sequenceOverride = FigureStanding;
    }
    lastStep = frames;
    BeginSteps();
}

// Plays the death and leaves the blood marks. Unlike the other actions it does not stop when there
// is no unit, or when the unit has no hit points left.
void UnitSprite::PlayDeath(int direction) {
    Unit* unit = UnitOf(this);
    MarkSpriteSoundEvent(this, 0, -1);
    if (direction == -1) direction = row;
    if (unit != nullptr) unit->EndSecondMark();
    const ArmyTypeRecord* type = FindArmyType(code);
    if (type != nullptr && type->I16(ArmyField::DeathSound) > 0) {
        PlayThrottledSoundAt(type->I16(ArmyField::DeathSound), cellX, cellY);
    }
    if (SpriteManager* m = GetSpriteManager()) m->RemoveFromActiveList(this);
    animating = 0;
    actionEffectApplied = 0;
    sequence = FigureDying;
    if (TypeFlags(type) & TypeDiesFacingNorth) direction = 0;
    // The body lies still for the rest of the table; one entry more than the frames ends it.
    const int frames = std::clamp(FrameCount(animationSlot, FigureDying), 1, MaxStepIndex - 1);
    const uint32_t now = GetGameClock();
    for (int i = 0; i < SpriteStepCapacity; ++i) {
        steps[i] = SpriteStep{};
        steps[i].facing = static_cast<uint16_t>(direction & 7);
        steps[i].frame = static_cast<int16_t>(std::min(i, frames - 1));
        steps[i].time = now + (i <= frames ? 100u : 50u) * static_cast<uint32_t>(i);
    }
    // The extra time is how long the body lies. With 10 frames the last regular entry falls at
    // 1000 ms, and the closing entry 11 at 550 + 30000 = 30550 ms. Only then does the order code
    // hear of the end.
    lastStep = frames + 1;
    steps[lastStep].time += 30000;
    BeginSteps();

    int16_t a = 0, b = 0;
    int32_t blood = 0;
    GetAnimationMetrics(animationSlot, a, b, blood);
    // The kinds 1 and 3 leave no blood, kind 2 uses variant 1 and the rest variant 0. One mark
    // falls on the cell itself; the other two are shifted by a roll less 2, so by -1 to 1, one
    // across and one down.
    if (blood != 1 && blood != 3) {
        const uint32_t code = FourCC("EDBL");
        const int variant = blood == 2 ? 1 : 0;
        GetMapEffectRequests().spawn(code, variant, cellX, cellY, nullptr);
        GetMapEffectRequests().spawn(code, variant, cellX + RollDice(1, 3, 0) - 2, cellY, nullptr);
        GetMapEffectRequests().spawn(code, variant, cellX, cellY + RollDice(1, 3, 0) - 2, nullptr);
    }
}

// Spaces the whole table anew at 50 ms from now, including the long wait at the end of a death.
// The place reached in the table is kept, so a figure that has applied entry 5 waits 300 ms for
// entry 6.
void UnitSprite::RetimeSteps() {
    const uint32_t now = GetGameClock();
    for (int i = 0; i < SpriteStepCapacity; ++i)
        steps[i].time = now + 50u * static_cast<uint32_t>(i);
}

// --- Idle ----------------------------------------------------------------------------------------

bool UnitSprite::IdleFlourish() {
    if (sequence != FigureStanding || animating || !AnimationOptionOn()) return false;
    // One roll decides among bands laid end to end. With a threshold of 10 and further thresholds,
    // 1 to 10 plays the gesture, 11 and 12 turn one way, 13 and 14 the other, 15 and 16 look
    // around to either side, and higher rolls do nothing. Without further thresholds the later
    // bands are empty.
    const int r = RollDice(1, 100, 0);
    const uint32_t flags = TypeFlags(FindArmyType(code));
    const ArmyTypeRecord* type = FindArmyType(code);
    const int t =
        (flags & TypeHasIdleThreshold) && type != nullptr ? type->I16(ArmyField::IdleThreshold) : 0;
    const bool further = (flags & TypeHasFurtherThresholds) != 0;
    bool acted = true;
    if (r <= t) {
        PlayIdleGesture();
    } else if (r <= t + (further ? 2 : 0)) {
        TurnInPlace(-1);
    } else if (r <= t + (further ? 4 : 0)) {
        TurnInPlace(1);
    } else if (r <= t + (further ? 5 : 0)) {
        LookAround(-1);
    } else if (r <= t + (further ? 6 : 0)) {
        LookAround(1);
    } else {
        acted = false;
    }
    InvalidateSprite();
    return acted;
}

// Turns the standing figure by one facing (half step, then the new facing) or two (half step,
// the next facing, the one after), 100 ms apart; types that ask for it show a walking frame
// before each of these.
void UnitSprite::FillTurnOrGesture(int turns, int side) {
    const bool walkFrame = (TypeFlags(FindArmyType(code)) & TypeTurnShowsWalkFrame) != 0;
    const int dir = side <= 0 ? -1 : 1;
    // Distances from the present facing in half steps, in the order shown. Looking around from
    // facing 0 with side -1 gives positions 15, 14 and 12: halfway between 7 and 0, then facing 7,
    // then facing 6.
    static const int halfSteps[2][3] = {{1, 2, 0}, {1, 2, 4}};
    const int positions = turns == 1 ? 2 : 3;
    const uint32_t now = GetGameClock();
    int count = 0;
    auto add = [&](int position, int sequenceOverride) {
        SpriteStep& s = steps[count];
        s = SpriteStep{};
        s.time = now + 100u * static_cast<uint32_t>(count);
        s.facing = static_cast<uint16_t>(position / 2);
        s.frame = sequenceOverride == FigureWalking ? 0 : static_cast<int16_t>(position % 2);
        s.sequenceOverride = static_cast<uint8_t>(sequenceOverride);
        ++count;
    };
    for (int k = 0; k < positions; ++k) {
        // The remainder is taken twice because it can be negative at first: from facing 0, one
        // half step back is -1, which becomes 15.
        const int position = ((2 * row + dir * halfSteps[turns == 1 ? 0 : 1][k]) % 16 + 16) % 16;
        // Clearing the lowest bit gives the walking frame a whole facing, as the halfway pictures
        // belong to the standing sequence.
        if (walkFrame) add(position & ~1, FigureWalking);
        add(position, FigureStanding);
    }
    // The last entry is itself the final pose, so the table has no closing entry as the other
    // actions do.
    lastStep = count - 1;
    actionEffectApplied = 0;
    BeginSteps();
}

void UnitSprite::TurnInPlace(int side) {
    FillTurnOrGesture(1, side);
}
void UnitSprite::LookAround(int side) {
    FillTurnOrGesture(2, side);
}

void UnitSprite::PlayIdleGesture() {
    Unit* unit = UnitOf(this);
    if (unit == nullptr || unit->GetHitPoints() < 1 || !AnimationOptionOn()) return;
    const ArmyTypeRecord* type = FindArmyType(code);
    // Where the type has a voice, about one gesture in ten is accompanied by it.
    if (type != nullptr && type->I16(ArmyField::GestureVoice) > 0 && RollDice(1, 10, 0) == 1) {
        const TerrainView* v = GetTerrainView();
        if (visible ||
            (v != nullptr && GetMapSight().cellVisible(GetViewCenterX(v) / CellWidth,
                                                       GetViewCenterY(v) / CellHeight))) {
            MarkSpriteSoundEvent(this, 1, 12);
        }
    }
    sequence = FigureGesture;
    // No count is put in place of missing frames here. Without gesture frames the table holds
    // entry 0 alone, and the action is over before BeginSteps returns.
    const int frames = std::min(FrameCount(animationSlot, FigureGesture), MaxStepIndex);
    const uint32_t now = GetGameClock();
    for (int i = 0; i <= frames; ++i) {
        steps[i] = SpriteStep{};
        steps[i].time = now + 100u * static_cast<uint32_t>(i);
        steps[i].facing = static_cast<uint16_t>(row);
        steps[i].frame = static_cast<int16_t>(i == frames ? 0 : i);
    }
    lastStep = frames;
    actionEffectApplied = 0;
    BeginSteps();
}
