/*
 * Turns a shot into a missile: works out where it starts, where it comes down and which points it
 * passes, and draws it while it flies. InitMissile takes the style's flags from a table, moves the
 * aim for a walking target, a missed shot or a minimum length, and leaves source, target and
 * distance to BuildMissilePath, which fills path. LaunchMissile must come after that, since it
 * places the sprite at path[0]. From then on the drawing methods read path at stepIndex, which
 * StepMissile raises; for lightning they draw jittered bolts around the path instead.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/view_pictures.h"
#include "platform/bytes/bytes.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "terrain/paths/pass_grid.h"
#include "world/combat/unit_combat.h"
#include "world/effects/emission.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/orders/order_execution.h"
#include "world/sprites/missile_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;

namespace {

constexpr uint32_t AirborneFlag = 1u << 21;
constexpr int Compass[8][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                               {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};

// What a style code decides about a missile. flags holds the Missile bits tested in both missile
// files, trail is the number of earlier points drawn behind the head, and cycleRows turns the
// picture row by row instead of by flight direction. Unused places in codes stay null and are
// skipped.
struct Style {
    const char* codes[3];
    uint32_t flags;
    int16_t trail, frameCycle, directions;
    uint8_t cycleRows;
};
// Every other style code keeps flags 0, no trail, no frame cycle and 16 directions.
constexpr Style Styles[] = {
    {{"EMA0", "EMA1", "EMAP"}, 0x82, 5, 1, 16, 0},
    {{"EMA2", "EMFP", nullptr}, 0x82, 5, 3, 16, 0},
    {{"EMA3", nullptr, nullptr}, 0x224, 0, 1, 16, 0},
    {{"EMA4", "EMA6", nullptr}, 0x222, 0, 1, 16, 0},
    {{"EMA5", nullptr, nullptr}, 0x42, 5, 1, 16, 0},
    {{"EMC0", nullptr, nullptr}, 0x44, 5, 1, 4, 1},
    {{"EMC1", nullptr, nullptr}, 0x510, 5, 1, 4, 1},
    {{"EMF0", "EMM0", "EMM5"}, 0x24, 5, 1, 16, 0},
    {{"EMM3", nullptr, nullptr}, 0x24, 5, 1, 1, 0},
    {{"EMIF", nullptr, nullptr}, 0x224, 0, 8, 1, 0},
    {{"EMIS", nullptr, nullptr}, 0x22, 0, 8, 1, 0},
    {{"EMTF", "EMTM", nullptr}, 0x110, 5, 1, 16, 0},
    {{"EMF1", nullptr, nullptr}, 0x21, 0, 1, 16, 0},
    {{"EMM1", "EMM2", "EMM4"}, 0x2021, 0, 1, 16, 0},
    {{"ACSH", nullptr, nullptr}, 0x4484, 0, 8, 8, 0},
    {{"ACCO", nullptr, nullptr}, 0x4510, 0, 8, 8, 0},
    {{"AOSX", nullptr, nullptr}, 0x4508, 0, 8, 8, 0},
};

int MapWidth() {
    const PassGrid* grid = GetPassGrid();
    return grid != nullptr ? grid->width : 1;
}
int MapHeight() {
    const PassGrid* grid = GetPassGrid();
    return grid != nullptr ? grid->height : 1;
}

int CellHeightAt(int x, int y) {
    const TerrainView* view = GetTerrainView();
    return view != nullptr ? GetCellHeight(view, x, y) : 0;
}

bool IsAirborneUnit(const WorldObject* object) {
    return object != nullptr && object->kind == ObjectKindUnitValue &&
           (static_cast<const Unit*>(object)->flags & AirborneFlag) != 0;
}

}  // namespace

// The speed is set here, as steps per cell: 1 by default, then 1.5, 3 or 3.75. A distance of 10
// gives 10, 15, 30 or 37 steps. If several slow flags are set, the slowest wins, and the result
// stays between 2 and the size of path.
int MissileStepsFor(int distance, uint32_t flags) {
    int factor = 4;
    if (flags & MissileSlow6) factor = 6;
    if (flags & MissileSlow12) factor = 12;
    if (flags & MissileSlow15) factor = 15;
    return std::clamp(distance * factor / 4, 2, MissilePathCapacity);
}

// Codes 0 to 7 are the directions of Compass and 8 to 15 the ones halfway between, so a picture
// set with 8 rows can take the code modulo 8. East gives a compass angle of 90 degrees, sector 4
// and code 2.
int GetDirection16(int x0, int y0, int x1, int y1) {
    static constexpr int Codes[16] = {0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    constexpr double Pi = 3.14159265358979323846;
    // Clockwise from north on the screen, where y grows downwards.
    double compass =
        std::atan2(static_cast<double>(y1 - y0), static_cast<double>(x1 - x0)) + Pi / 2;
    if (compass < 0) compass += 2 * Pi;
    // A value on a boundary belongs to the sector clockwise of it.
    const int sector = static_cast<int>(std::floor((compass + Pi / 16) / (Pi / 8))) % 16;
    return Codes[sector];
}

void MissileSprite::InitMissileAtSprite(uint32_t code, MapSprite* shooterSprite, MapSprite* target,
                                        int, int minimumSteps, uint32_t styleCode, int serialNumber,
                                        int noShooterFlag, int sourceCellX, int sourceCellY, int) {
    InitMissile(code, shooterSprite, target, 0, 0, minimumSteps, styleCode, serialNumber,
                noShooterFlag, sourceCellX, sourceCellY, -1);
}

void MissileSprite::InitMissileAtCell(uint32_t code, MapSprite* shooterSprite, int cellX, int cellY,
                                      int, int minimumSteps, uint32_t styleCode, int serialNumber,
                                      int noShooterFlag, int sourceCellX, int sourceCellY,
                                      int ownerSide) {
    InitMissile(code, shooterSprite, nullptr, cellX, cellY, minimumSteps, styleCode, serialNumber,
                noShooterFlag, sourceCellX, sourceCellY, ownerSide);
}

// Needs style set beforehand. It resets the flags, the owner and the special fields as well as
// reading the table, so values for these have to be set afterwards, as InitMissile does for the
// owner and the target bits.
void MissileSprite::SetMissileStyle(MapSprite* shooterSprite, int minimumSteps) {
    missileOwner = shooterSprite != nullptr && shooterSprite->owner != nullptr
                       ? shooterSprite->owner->owner
                       : 0;
    shooter = shooterSprite;
    minSteps = static_cast<int16_t>(minimumSteps);
    flags = 0;
    trail = 0;
    frameCycle = 1;
    directionCount = 16;
    cycleRows = 0;
    breath = breathDirection = breathDone = breathMirrored = 0;
    breathEffect = 0;
    struck = 0;
    boltPoints = LightningPoints;
    specialKind = specialStrength = 0;
    for (const Style& s : Styles) {
        const bool match =
            std::any_of(std::begin(s.codes), std::end(s.codes),
                        [this](const char* c) { return c != nullptr && style == FourCC(c); });
        if (!match) continue;
        flags = s.flags;
        trail = s.trail;
        frameCycle = s.frameCycle;
        directionCount = s.directions;
        cycleRows = s.cycleRows;
        break;
    }
    if (style == FourCC("EMF1")) breath = 1;
    // Each bolt's colour is stepped by its index: for EMM1, bolt 2 gets 250, 170, 150.
    // DrawLightning edges bolts 0 and 1 with the colours of bolts 2 and 3, so there must be at
    // least four.
    for (int i = 0; i < LightningBolts; ++i) {
        uint8_t rgb[3] = {0, 0, 0};
        if (style == FourCC("EMM1")) {
            rgb[0] = 250;
            rgb[1] = static_cast<uint8_t>(250 - 40 * i);
            rgb[2] = static_cast<uint8_t>(250 - 50 * i);
        } else if (style == FourCC("EMM2")) {
            rgb[0] = static_cast<uint8_t>(250 - 50 * i);
            rgb[1] = static_cast<uint8_t>(250 - 10 * i);
            rgb[2] = static_cast<uint8_t>(250 - 5 * i);
        } else if (style == FourCC("EMM4")) {
            rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(10 * i);
        }
        for (int c = 0; c < 3; ++c) boltColours[c][i] = rgb[c];
    }
}

// Resets the missile, then works in a fixed order: style, source and target, lead, miss, piercing
// length, path. Each stage may move the target that the next one reads. Damage, playback and the
// special values are cleared here, so whoever launches the missile has to set them afterwards.
void MissileSprite::InitMissile(uint32_t code, MapSprite* shooterSprite, MapSprite* target,
                                int cellX, int cellY, int minimumSteps, uint32_t styleCode,
                                int serialNumber, int noShooterFlag, int sourceCellX,
                                int sourceCellY, int ownerSide) {
    MapSprite::InitSprite(code, 0, 0, 0, serialNumber);
    invisible = code == FourCC("EDUM") ? 1 : 0;
    emitterCounter = 1000;
    hasPlayback = 0;
    lastHit = nullptr;
    damageAmount = damageType = 0;
    // The code picks the animation, the style picks the behaviour; without a style the code serves
    // as both.
    style = styleCode != 0 ? styleCode : code;
    spriteClass = SpriteClassMissile;
    animationCategory = 3;
    animationSlot = FindAnimation(code);
    noShooter = noShooterFlag ? 1 : 0;
    stepIndex = 0;
    pathLength = 0;
    discovered = 0;

    const WorldObject* shooterObject = shooterSprite != nullptr ? shooterSprite->owner : nullptr;
    const WorldObject* targetObject = target != nullptr ? target->owner : nullptr;
    // launchHeight is kept from the moment of the shot, since the shooter may move before
    // MissileHitObject compares it with the target's height. A flying unit over a cell of height 2
    // launches from 3.
    if (noShooter) {
        launchHeight = 3;
        discovered = 1;
    } else if (shooterSprite != nullptr) {
        launchHeight =
            static_cast<int16_t>(CellHeightAt(shooterSprite->cellX, shooterSprite->cellY));
        if (shooterObject != nullptr && shooterObject->kind == ObjectKindBuildingValue)
            ++launchHeight;
        if (IsAirborneUnit(shooterObject)) ++launchHeight;
    } else {
        launchHeight = 0;
    }
    const int local = LocalSide();
    // Missiles fired by or at the local side count as discovered from the start, like those
    // without a shooter; others have to be seen first.
    if ((shooterObject != nullptr && shooterObject->owner == local) ||
        (targetObject != nullptr && targetObject->owner == local)) {
        discovered = 1;
    }

    SetMissileStyle(shooterSprite, minimumSteps);
    // Has to follow SetMissileStyle, which has just taken the owner from the shooter or set 0. A
    // given side replaces it for a missile without a shooter or one aimed at a cell.
    if (noShooter || (ownerSide != -1 && target == nullptr)) {
        if (ownerSide != -1) missileOwner = static_cast<int16_t>(ownerSide);
    }

    // Source and target.
    if (shooterSprite != nullptr) {
        sourceX = shooterSprite->cellX;
        sourceY = shooterSprite->cellY;
    } else {
        sourceX = static_cast<int16_t>(sourceCellX);
        sourceY = static_cast<int16_t>(sourceCellY);
    }
    if (target != nullptr) {
        targetX = target->cellX;
        targetY = target->cellY;
        targetPixelX = target->pixelX - target->metricA;
        targetPixelY = target->pixelY - target->metricB;
    } else {
        targetX = static_cast<int16_t>(cellX);
        targetY = static_cast<int16_t>(cellY);
        targetPixelX = targetX * CellWidth + CellWidth / 2;
        targetPixelY = targetY * CellHeight + CellHeight / 2;
    }
    if (shooterSprite != nullptr) {
        const int dir = shooterObject != nullptr && shooterObject->kind == ObjectKindBuildingValue
                            ? DirectionToCell(sourceX, sourceY, targetX, targetY)
                            : -1;
        const int ax = shooterSprite->GetAnchorX(dir), ay = shooterSprite->GetAnchorY(dir);
        const SpriteRect& hit = shooterSprite->hitRect;
        if (ax == 0) {
            sourcePixelX = hit.x + hit.width / 2;
            sourcePixelY = hit.y + hit.height / 2;
        } else {
            sourcePixelX = hit.x + ax;
            sourcePixelY = hit.y + ay;
        }
    } else {
        sourcePixelX = sourceX * CellWidth + CellWidth / 2;
        sourcePixelY = sourceY * CellHeight + CellHeight / 2;
    }

    // Added to the style's flags, so it has to follow SetMissileStyle. A shot at a bare cell
    // counts as one at the ground; FindCandidate and the path heights depend on this choice.
    flags |= IsAirborneUnit(targetObject) ? MissileAirTarget : MissileGroundTarget;
    const int dx = targetX - sourceX, dy = targetY - sourceY;
    // At least 1, because the lengthening of piercing shots divides by it. An offset of 3 and 4
    // cells gives 5.
    distance = std::max(1, static_cast<int>(std::lround(std::sqrt(dx * dx + dy * dy))));
    const int interval = (flags & MissileFast) ? 25 : 50;

    // Lead: aim where a walking target will be when the missile arrives.
    if (target != nullptr && target->spriteClass == SpriteClassUnit &&
        target->sequence == FigureWalking && !(flags & MissileNoLead) && targetObject != nullptr &&
        targetObject->kind == ObjectKindUnitValue) {
        // With 10 steps of 50 ms the flight takes 500 ms; a target needing 200 ms per cell is then
        // led by 2 whole cells, and by 2.5 cell sizes in pixels. distance keeps its old value, so
        // the real flight lasts as long as reckoned here, unless the piercing block below
        // stretches it.
        const int flight = MissileStepsFor(distance, flags) * interval;
        const int cellTime =
            std::max(1, GetCellTimeForSpeed(GetMoveSpeed(static_cast<const Unit*>(targetObject))));
        const int lead = flight / cellTime;
        const int* d = Compass[target->row & 7];
        targetX = static_cast<int16_t>(targetX + lead * d[0]);
        targetY = static_cast<int16_t>(targetY + lead * d[1]);
        targetPixelX += (flight * CellWidth / cellTime) * d[0];
        targetPixelY += (flight * CellHeight / cellTime) * d[1];
        targetX = static_cast<int16_t>(std::clamp<int>(targetX, 0, MapWidth() - 1));
        targetY = static_cast<int16_t>(std::clamp<int>(targetY, 0, MapHeight() - 1));
    }

    // Miss: the roll of the shot against the chance to hit, displaced to one side.
    int chance = 100, roll = 0;
    bool rolled = false;
    if (shooterObject != nullptr && shooterSprite->spriteClass == SpriteClassUnit &&
        shooterObject->kind == ObjectKindUnitValue) {
        const Unit* unit = static_cast<const Unit*>(shooterObject);
        chance = GetHitChance(unit, targetObject);
        roll = unit->shotRoll;
        rolled = true;
    } else if (shooterObject != nullptr && shooterObject->kind == ObjectKindBuildingValue) {
        chance = GetBuildingHitChance(static_cast<const Building*>(shooterObject), targetObject);
        roll = RollDice(1, 100, 0);
        rolled = true;
    }
    if (rolled && roll > chance) {
        // The shot goes wide at a right angle to its direction: an odd roll to the right, an even
        // one to the left.
        const int dir =
            (DirectionToCell(sourceX, sourceY, targetX, targetY) + ((roll & 1) ? 2 : 6)) % 8;
        const int mx = Compass[dir][0], my = Compass[dir][1];
        // k grows with the margin of the miss and with the range. A roll of 90 against a chance of
        // 40 at distance 10 gives 50 / 32 + 1 + 10 / 4 = 4, so the aim shifts by 1 cell, or 32
        // pixels across and 24 up or down, as far as the direction has these parts. A k of 1
        // shifts only the pixels, and from 8 on the shift grows no more.
        const int k = (roll - chance) / 32 + 1 + distance / 4;
        int cells = 0, px = 8, py = 4;
        if (k >= 2 && k <= 6) {
            cells = 1;
            px = 8 * k;
            py = 6 * k;
        } else if (k == 7) {
            cells = 2;
            px = 56;
            py = 42;
        } else if (k >= 8) {
            cells = 2;
            px = 64;
            py = 48;
        }
        targetX = static_cast<int16_t>(targetX + cells * mx);
        targetY = static_cast<int16_t>(targetY + cells * my);
        targetPixelX += px * mx;
        targetPixelY += py * my;
    }

    // A piercing missile shot at close range flies on to its minimum length.
    if ((flags & MissilePiercing) && distance < minSteps) {
        targetPixelX = sourcePixelX + (targetPixelX - sourcePixelX) * minSteps / distance;
        targetPixelY = sourcePixelY + (targetPixelY - sourcePixelY) * minSteps / distance;
        targetX =
            static_cast<int16_t>(std::clamp<int>(targetPixelX / CellWidth, 0, MapWidth() - 1));
        targetY =
            static_cast<int16_t>(std::clamp<int>(targetPixelY / CellHeight, 0, MapHeight() - 1));
        distance = minSteps;
    }
    targetX = static_cast<int16_t>(std::clamp<int>(targetX, 0, MapWidth() - 1));
    targetY = static_cast<int16_t>(std::clamp<int>(targetY, 0, MapHeight() - 1));
    nextStepTime = GetGameClock() + static_cast<uint32_t>(interval);
    stepIndex = 0;

    BuildMissilePath();
    if (flags & MissileLightning) JitterLightningBolts();
    if (breath) {
        const int d = GetDirection16(sourceX, sourceY, targetX, targetY) % 8;
        breathDirection = static_cast<uint8_t>(d);
        breathEffect = tess::bytes::MakeFourCC('E', 'F', 'B', static_cast<char>('0' + d));
        breathMirrored = (d >= 2 && d <= 6) ? 0 : 1;
        SpawnLightAtCell(targetX, targetY, 6, 1, 0);
    }
}

// Fills path with the points the missile passes, each with cell, pixel, height and picture row.
// StepMissile goes by the height when it decides what can be hit, so changing an arc changes who
// gets hit as well as the look.
void MissileSprite::BuildMissilePath() {
    if (breath) {
        pathLength = 8;
        for (int i = 0; i < 8; ++i) {
            MissilePathPoint& p = path[i];
            p.cellX = sourceX;
            p.cellY = sourceY;
            p.pixelX = sourcePixelX;
            p.pixelY = sourcePixelY;
            p.cellChanged = 0;
            p.height = 1;
            p.row = breathDirection;
        }
        return;
    }
    const WorldObject* shooterObject = shooter != nullptr ? shooter->owner : nullptr;
    const bool elevated =
        shooterObject != nullptr &&
        (shooterObject->kind == ObjectKindBuildingValue || IsAirborneUnit(shooterObject));
    const bool air = (flags & MissileAirTarget) != 0;
    int n = 0;
    if (flags & MissileLightning) {
        // For lightning the points are the shape of the bolt, drawn all at once, and pathLength is
        // just how many steps it lasts.
        n = boltPoints;
        pathLength = 8;
    } else {
        n = MissileStepsFor(distance, flags);
        pathLength = static_cast<int16_t>(n);
    }
    n = std::min(n, MissilePathCapacity);
    for (int i = 1; i <= n; ++i) {
        MissilePathPoint& p = path[i - 1];
        // Counting i from 1 to n puts the last point exactly on the target and the first already
        // one step away from the source. Multiplying before dividing keeps the rounding from
        // adding up.
        p.cellX = static_cast<int16_t>(sourceX + (targetX - sourceX) * i / n);
        p.cellY = static_cast<int16_t>(sourceY + (targetY - sourceY) * i / n);
        p.pixelX = sourcePixelX + (targetPixelX - sourcePixelX) * i / n;
        p.pixelY = sourcePixelY + (targetPixelY - sourcePixelY) * i / n;
        p.cellChanged = (i == 1 || p.cellX != path[i - 2].cellX || p.cellY != path[i - 2].cellY);
        // Height 2 keeps the missile above ground units: on the whole way to a flying target, and
        // on the first half of the way from a raised shooter. An arc overwrites these values
        // below.
        p.height = ((elevated && i - 1 < n / 2) || air) ? 2 : 0;
        p.row = 0;
    }

    // The arc, by fifths (low and medium) or sevenths (high) of the path.
    if (n > 4 && (flags & (MissileArcLow | MissileArcMedium | MissileArcHigh))) {
        const int h = (targetPixelY - sourcePixelY) >> 1;
        // Scales the arc by the screen distance per point: 200 across, 40 down and n = 10 give
        // (200 + 20) / 10 = 22.
        const int a = std::abs(((targetPixelX - sourcePixelX) + h) / n);
        struct Part {
            int step;
            int height;
        };
        Part parts[7];
        int partCount = 5;
        const int e = elevated ? 1 : 0, ai = air ? 1 : 0;
        if (flags & MissileArcLow) {
            parts[0] = {-(a >> 2), elevated ? 2 : 0};
            parts[1] = {-(a >> 3), 1 + e};
            parts[2] = {0, (elevated || air) ? 2 : 1};
            parts[3] = {a >> 3, 1 + ai};
            parts[4] = {a >> 2, air ? 2 : 0};
        } else if (flags & MissileArcMedium) {
            parts[0] = {-(a >> 1), 1 + e};
            parts[1] = {-(a >> 2), 2};
            parts[2] = {0, 3};
            parts[3] = {a >> 2, 2};
            parts[4] = {a >> 1, 1 + ai};
        } else {
            partCount = 7;
            // The middle three parts run at heights 5 and 6, where StepMissile lets no unit be
            // hit, so a high shot passes over them.
            parts[0] = {-2 * a, 2};
            parts[1] = {-a, 4};
            parts[2] = {-(a >> 1), 5};
            parts[3] = {0, 6};
            parts[4] = {a >> 1, 5};
            parts[5] = {a, 4};
            parts[6] = {2 * a, 2};
        }
        // The steps are added up, negative ones raising the missile on the screen. With a = 22, n
        // = 10 and a low arc they are -5, -2, 0, 2 and 5 for two points each, so the offset runs
        // -5, -10, -12, -14, -14, -14, -12, -10, -5, 0 and the missile ends on the target.
        int16_t offset = 0;
        int part = 0;
        for (int j = 0; j < n; ++j) {
            while (part < partCount - 1 && j >= n * (part + 1) / partCount) ++part;
            offset = static_cast<int16_t>(offset + parts[part].step);
            path[j].pixelY += offset;
            path[j].height = static_cast<uint8_t>(parts[part].height);
        }
    }
    // The last part of the high arc has height 2, at which ground units are passed over; 1 lets
    // the missile hit where it lands.
    if (flags & MissileArcHigh) path[n - 1].height = 1;

    // Rows.
    if (flags & MissileOneRow) {
        if (directionCount > 1) {
            const int row16 = GetDirection16(path[0].pixelX, path[0].pixelY, path[n - 1].pixelX,
                                             path[n - 1].pixelY);
            for (int i = 0; i < n; ++i) path[i].row = static_cast<uint16_t>(row16);
        }
    } else if (cycleRows) {
        for (int i = 0; i < n; ++i) {
            path[i].row = static_cast<uint16_t>(i % std::max<int>(directionCount, 1));
        }
    } else {
        for (int i = 1; i < n; ++i) {
            if (directionCount <= 1) continue;
            // Taken from the point before to this one, so the picture tips along the arc. With 8
            // directions code 9 becomes 1. The first point has none before it and takes the row of
            // the second.
            int r = GetDirection16(path[i - 1].pixelX, path[i - 1].pixelY, path[i].pixelX,
                                   path[i].pixelY);
            if (directionCount < 16) r %= directionCount;
            path[i].row = static_cast<uint16_t>(r);
        }
        if (n > 1) path[0].row = path[1].row;
    }
    path[0].cellChanged = 1;
}

void MissileSprite::LaunchMissile() {
    if (pathLength < 1) return;
    const MissilePathPoint& first = path[0];
    PlaceSprite(first.pixelX, first.pixelY, nullptr);
    if (flags & MissileLightning) {
        const MissilePathPoint& last = path[std::max(0, boltPoints - 1)];
        MoveSpriteToTile(first.cellX, std::max(first.cellY, last.cellY));
        MoveSpriteToPixel(first.pixelX, first.pixelY);
    }
    if (breath) {
        // DrawSprite skips a breath missile, so this effect is what is seen of it; the missile
        // itself keeps the time and does the damage.
        if (EffectSprite* e = AllocEffectSprite(breathEffect, 0, 0, 0, 1, -1)) {
            e->PlaceSprite(sourcePixelX, sourcePixelY, nullptr);
            e->MoveSpriteToTile(sourceX, sourceY);
        }
    }
}

void MissileSprite::UpdateDrawRect() {
    int minX = pixelX, minY = pixelY, maxX = pixelX, maxY = pixelY;
    if (flags & MissileLightning) {
        for (const auto& bolt : bolts) {
            for (int i = 0; i < boltPoints && i < LightningPoints; ++i) {
                minX = std::min<int>(minX, bolt[i][0]);
                maxX = std::max<int>(maxX, bolt[i][0]);
                minY = std::min<int>(minY, bolt[i][1]);
                maxY = std::max<int>(maxY, bolt[i][1]);
            }
        }
        // Two spare pixels on each side leave room for the edge lines that DrawLightning sets
        // beside the bolts.
        drawRect = SpriteRect{static_cast<int16_t>(minX - 2), static_cast<int16_t>(minY - 2),
                              static_cast<int16_t>(maxX - minX + 4),
                              static_cast<int16_t>(maxY - minY + 4)};
        return;
    }
    int l = -8, t = -8, r = 8, b = 8;
    GetAnimationFrameRect(animationSlot, (flags & MissileThrownCreature) ? 5 : 0, l, t, r, b);
    auto include = [&](int x, int y) {
        minX = std::min(minX, x + l);
        minY = std::min(minY, y + t);
        maxX = std::max(maxX, x + r);
        maxY = std::max(maxY, y + b);
    };
    minX = maxX = pixelX + l;
    minY = maxY = pixelY + t;
    include(pixelX, pixelY);
    // Goes one point further back than the trail that is drawn: at step 10 with a trail of 5 it
    // takes points 9 to 4, and DrawSprite shows 9 to 5. Point 4 was the last one shown at step 9,
    // so the rectangle still covers it.
    for (int k = stepIndex - 1; k >= stepIndex - trail - 1 && k >= 0; --k) {
        if (k < pathLength) include(path[k].pixelX, path[k].pixelY);
    }
    drawRect = SpriteRect{static_cast<int16_t>(minX), static_cast<int16_t>(minY),
                          static_cast<int16_t>(maxX - minX), static_cast<int16_t>(maxY - minY)};
    hitRect = drawRect;
}

int32_t MissileSprite::GetDrawDepth() {
    if (breath) return pixelY;
    if (flags & MissileLightning) {
        return CellHeight * std::max(path[0].cellY, path[std::max(0, boltPoints - 1)].cellY);
    }
    // Goes by the cell and not by pixelY, so the rise of an arc does not change the depth. The
    // clamp holds the last point while only the trail is left.
    const int index = std::clamp<int>(stepIndex, 0, std::max(0, pathLength - 1));
    return CellHeight * path[index].cellY + CellHeight / 2;
}

void MissileSprite::DrawSprite(const SpriteRect* clip) {
    if (invisible || breath) return;
    const TerrainView* view = GetTerrainView();
    if (view == nullptr) return;
    discovered = 1;
    const int vx = GetViewOriginX(view, 2), vy = GetViewOriginY(view, 2);
    if (clip != nullptr &&
        (drawRect.x - vx > clip->x + clip->width || drawRect.x - vx + drawRect.width < clip->x ||
         drawRect.y - vy > clip->y + clip->height || drawRect.y - vy + drawRect.height < clip->y)) {
        return;
    }
    if (flags & MissileLightning) {
        DrawLightning(clip, vx, vy);
        return;
    }
    const int headSequence = (flags & MissileThrownCreature) ? 5 : 0;
    if (stepIndex < pathLength) {
        const MissilePathPoint& p = path[stepIndex];
        const int f = frameCycle > 1 ? stepIndex % frameCycle : 0;
        DrawAnimationFrame(animationSlot, headSequence, p.row, f, p.pixelX - vx, p.pixelY - vy);
    }
    for (int k = 1; k <= trail; ++k) {
        const int i = stepIndex - k;
        if (i < 0 || i >= pathLength) continue;
        // Frames below frameCycle belong to the head: with a frameCycle of 3 the nearest trail
        // point uses frame 3 and the fifth one frame 7.
        DrawAnimationFrame(animationSlot, sequence, path[i].row, frameCycle + k - 1,
                           path[i].pixelX - vx, path[i].pixelY - vy);
    }
}

void MissileSprite::DrawLightning(const SpriteRect* clip, int vx, int vy) {
    ViewClip area;
    if (clip != nullptr) area = {clip->x, clip->y, clip->width, clip->height};
    const ViewClip* cut = clip != nullptr ? &area : nullptr;
    const int n = std::min<int>(boltPoints, LightningPoints);
    auto line = [&](int x0, int y0, int x1, int y1, int colour) {
        DrawViewLine(x0, y0, x1, y1, boltColours[0][colour], boltColours[1][colour],
                     boltColours[2][colour], cut);
    };
    for (int b = 0; b < LightningBolts; ++b) {
        for (int i = 0; i + 1 < n; ++i) {
            const int x0 = bolts[b][i][0] - vx, y0 = bolts[b][i][1] - vy;
            const int x1 = bolts[b][i + 1][0] - vx, y1 = bolts[b][i + 1][1] - vy;
            line(x0, y0, x1, y1, b);
            // The first two bolts are three pixels wide, edged in the colour of the bolt two on.
            if (b < 2) {
                // The side lines are shifted across the main direction of the piece: sideways for
                // a steep one, up and down for a flat one. Shifted the other way they would fall
                // on the line itself.
                const bool tall = std::abs(y1 - y0) >= std::abs(x1 - x0);
                const int dx = tall ? 1 : 0, dy = tall ? 0 : 1;
                line(x0 - dx, y0 - dy, x1 - dx, y1 - dy, b + 2);
                line(x0 + dx, y0 + dy, x1 + dx, y1 + dy, b + 2);
            }
        }
    }
}

// Run anew at each step, so the bolts flicker. Inner points move by up to 5 pixels and the two
// ends by up to 3, which keeps the bolts together at source and target. The path must be built
// first.
void MissileSprite::JitterLightningBolts() {
    const int n = std::min<int>(boltPoints, LightningPoints);
    for (auto& bolt : bolts) {
        for (int i = 0; i < n; ++i) {
            const bool end = i == 0 || i == n - 1;
            const int sides = end ? 7 : 11, bonus = end ? -4 : -6;
            bolt[i][0] = static_cast<int16_t>(path[i].pixelX + RollDice(1, sides, bonus));
            bolt[i][1] = static_cast<int16_t>(path[i].pixelY + RollDice(1, sides, bonus));
        }
    }
    // With fog or shroud on, seeing either end of the bolt is enough for it to count as
    // discovered.
    if ((GetMapSight().fogOn() || GetMapSight().shroudOn()) &&
        (GetMapSight().cellVisible(targetX, targetY) ||
         GetMapSight().cellVisible(sourceX, sourceY))) {
        discovered = 1;
    }
}
