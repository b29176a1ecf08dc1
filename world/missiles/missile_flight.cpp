/*
 * Moves missiles along the path laid out for them and deals what they do on the way. A StepMissile
 * call that is due advances one point, asks FindCandidate who stands there, and passes a hit to
 * MissileHitObject, or to MissileAreaHit when the missile explodes. Lightning and breath do not
 * travel: they strike once, at their second step, and then stay only to be seen. Hit points are
 * changed on the host; other machines just show the hit. The blast and breath routines lower
 * damageAmount as they spread outwards, so the order in which they visit cells decides the damage.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/sound/positional_sound.h"
#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "frame/system/saturate.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/options_record.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/paths/pass_grid.h"
#include "world/combat/combat_effects.h"
#include "world/combat/damage_resistance.h"
#include "world/combat/statuses.h"
#include "world/combat/unit_combat.h"
#include "world/effects/emission.h"
#include "world/heroes/hero_unit_values.h"
#include "world/mapservices/map_effect_requests.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/sprites/missile_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "world/units/unit_save.h"

using tess::bytes::FourCC;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

// The same bit of Unit::flags as AirborneFlag in missile_path.cpp. The two must change together,
// since one lays the path for a flying target and the other judges the hit.
constexpr uint32_t FlightAirborneFlag = 1u << 21;
constexpr uint32_t HighFlyerFlag = 1u << 30;
// Percent of the damage, picked by launch height less target height, plus 7, clamped to 0..14.
// Equal heights give index 7 and 100 percent; a launch 2 levels higher gives index 9 and 130; one
// 7 or more levels lower gives 20.
constexpr int HeightBonus[15] = {20,  30,  40,  50,  60,  70,  80, 100,
                                 120, 130, 140, 150, 200, 250, 300};
constexpr int Ring1[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
constexpr int Ring2[12][2] = {{-1, -2}, {0, -2}, {1, -2}, {2, -1}, {2, 0},  {2, 1},
                              {1, 2},   {0, 2},  {-1, 2}, {-2, 1}, {-2, 0}, {-2, -1}};
constexpr int BreathCapacity = 8;

struct BreathState {
    uint32_t lastSound = 0;
    bool played = false;
    uint8_t toggle = 0;
};
BreathState g_breath;

bool IsFighter(const WorldObject* o) {
    return o != nullptr && (o->kind == ObjectKindUnitValue || o->kind == ObjectKindBuildingValue);
}

uint32_t UnitFlags(const WorldObject* o) {
    return o != nullptr && o->kind == ObjectKindUnitValue ? static_cast<const Unit*>(o)->flags : 0;
}

int FlightCellHeightAt(int x, int y) {
    const TerrainView* view = GetTerrainView();
    return view != nullptr ? GetCellHeight(view, x, y) : 0;
}

void SpawnEffectAt(const char* code, int cellX, int cellY, int pixelX, int pixelY) {
    if (EffectSprite* e = AllocEffectSprite(FourCC(code), 0, 0, 0, 1, -1)) {
        e->PlaceSprite(pixelX, pixelY, nullptr);
        e->MoveSpriteToTile(cellX, cellY);
    }
}

bool FlightIsOneOf(uint32_t code, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(),
                       [code](const char* c) { return code == FourCC(c); });
}

// Messages 516, 526 and 532 carry a list of units; this one names a single target.
void PostUnitList(int16_t code, size_t size, const WorldObject* target, int level, int side) {
    uint8_t p[200] = {};
    p[0] = 1;
    StoreU16(p + 2, static_cast<uint16_t>(target->id));
    p[66] = static_cast<uint8_t>(target->owner);
    if (size == 195) {
        p[194] = static_cast<uint8_t>(level);
    } else {
        p[194] = static_cast<uint8_t>(side);
        p[198] = 100;
    }
    SendNetMessage(0, code, p, size, DispatchNetMessage, false, false, true);
}

// Returns a sound catalog index, or -1 for a style without an impact sound. The building sound is
// the other one plus 18, for example 4 and 22, except for AOSX, whose pair is 36 and 35.
int ImpactSound(uint32_t style, bool building) {
    if (FlightIsOneOf(style, {"EMA0", "EMA1", "EMA2", "EMA3", "EMA4", "EMA5"}))
        return building ? 18 : 0;
    if (FlightIsOneOf(style, {"EMC0", "EMC1", "EMS0"})) return building ? 22 : 4;
    if (FlightIsOneOf(style, {"EMF0", "EMM5"})) return building ? 24 : 6;
    if (FlightIsOneOf(style, {"EMM0", "EMM3", "EMIF", "EMIS"})) return building ? 25 : 7;
    if (style == FourCC("ACSH")) return building ? 33 : 15;
    if (style == FourCC("ACCO")) return building ? 34 : 16;
    if (style == FourCC("AOSX")) return building ? 35 : 36;
    return -1;
}

}  // namespace

// Looks at the point's cell, then at those below, right and diagonally below right, and returns
// the first occupant that counts. It does not ask whose side the occupant is on: StepMissile does,
// so a friendly object found first hides an enemy in a later cell for this step.
WorldObject* MissileSprite::FindCandidate(const MissilePathPoint& point) const {
    const PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready) return nullptr;
    const int x = point.cellX, y = point.cellY;
    const int cells[4][2] = {{x, y}, {x, y + 1}, {x + 1, y}, {x + 1, y + 1}};
    for (const auto& c : cells) {
        if (!grid->InMap(c[0], c[1])) continue;
        if (!(flags & MissileAirTarget)) {
            if (WorldObject* o = grid->Cell(0, c[0], c[1]).occupant) return o;
            continue;
        }
        // Against an air target layer 1 comes first. On layer 0 a point at height 2 or more passes
        // over features and over units with neither flying flag, and the search goes on with the
        // next cell.
        if (WorldObject* o = grid->Cell(1, c[0], c[1]).occupant) return o;
        WorldObject* o = grid->Cell(0, c[0], c[1]).occupant;
        if (o == nullptr) continue;
        if (point.height >= 2 && (o->kind == ObjectKindFeature ||
                                  (o->kind == ObjectKindUnitValue &&
                                   !(UnitFlags(o) & (FlightAirborneFlag | HighFlyerFlag))))) {
            continue;
        }
        return o;
    }
    return nullptr;
}

// Advances by at most one step per call and returns false when the flight and its trail are over.
// A call before the step is due changes nothing and returns true.
bool MissileSprite::StepMissile(uint32_t now) {
    // The signed difference keeps the test right when the clock wraps: due at 0xFFFFFFFB and now 5
    // gives 10, so the step runs.
    if (static_cast<int32_t>(now - nextStepTime) < 0) return true;
    // The next step counts from now and not from the time this one was due, so a late call delays
    // the flight instead of running several steps at once.
    nextStepTime = now + ((flags & MissileFast) ? 25 : 50);
    ++stepIndex;
    const WorldObject* shooterObject = shooter != nullptr ? shooter->owner : nullptr;

    if (hasPlayback && visible) EmitFromPlayback();

    if (flags & MissileLightning) {
        const int last = std::max(0, boltPoints - 1);
        // A bolt's path is its shape, not a movement, so the blow lands at its last point at the
        // second step. struck keeps it to one blow, while the bolt stays on screen until stepIndex
        // reaches pathLength.
        if (!struck && stepIndex >= 2) {
            struck = 1;
            const MissilePathPoint& p = path[last];
            const PassGrid* grid = GetPassGrid();
            WorldObject* o =
                grid != nullptr && grid->InMap(p.cellX, p.cellY)
                    ? grid->Cell((flags & MissileAirTarget) ? 1 : 0, p.cellX, p.cellY).occupant
                    : nullptr;
            if (IsFighter(o) && o->owner != missileOwner) {
                ValueRecord levels;
                o->FillValueRecord(&levels);
                const bool tower = shooterObject != nullptr &&
                                   shooterObject->kind == ObjectKindUnitValue &&
                                   static_cast<const Unit*>(shooterObject)->towerUnit;
                const int damage = tower
                                       ? damageAmount
                                       : ApplyDamageResistance(damageAmount, 2, damageType, levels);
                const int percent = HeightBonus[std::clamp(
                    launchHeight - FlightCellHeightAt(p.cellX, p.cellY) + 7, 0, 14)];
                if (shooterObject != nullptr && !shooterObject->IsDead()) {
                    if (IsNetHost()) {
                        o->ChangeHitPoints(o->GetHitPoints() - damage * percent / 100,
                                           const_cast<WorldObject*>(shooterObject), 1);
                    } else if (o->kind == ObjectKindUnitValue && !IsCritterType(o)) {
                        ShowUnitHit(static_cast<Unit*>(o), damageAmount);
                    } else if (o->kind == ObjectKindBuildingValue) {
                        ShowBuildingHit(static_cast<Building*>(o), damageAmount);
                    }
                }
            }
            SpawnEffectAt("EMX0", p.cellX, p.cellY, p.pixelX, p.pixelY);
        }
        JitterLightningBolts();
        UpdateDrawRect();
        InvalidateSprite();
        return stepIndex < pathLength;
    }
    if (breath) {
        if (!breathDone && stepIndex >= 2) {
            breathDone = 1;
            BreathHitCell(targetX, targetY);
        }
        return stepIndex < pathLength;
    }

    bool explodedNow = false;
    if (stepIndex < pathLength) {
        const MissilePathPoint& p = path[stepIndex];
        if (p.cellChanged) MoveSpriteToTile(p.cellX, p.cellY);
        WorldObject* candidate = FindCandidate(p);
        bool hit = false, stop = false;
        // Standing in a building's cell is not enough: the point must also fall on the building's
        // sprite, measured from the corner of its hitRect. At height 2 or more only a shot from a
        // building or a flying unit counts, and a hit ends the flight.
        if (candidate != nullptr && candidate->kind == ObjectKindBuildingValue &&
            candidate->owner != missileOwner && !AreSidesAllied(missileOwner, candidate->owner) &&
            candidate->sprite != nullptr &&
            candidate->sprite->HitTestSprite(p.pixelX - candidate->sprite->hitRect.x,
                                             p.pixelY - candidate->sprite->hitRect.y)) {
            const bool elevatedShooter =
                shooterObject != nullptr && (shooterObject->kind == ObjectKindBuildingValue ||
                                             (UnitFlags(shooterObject) & FlightAirborneFlag));
            if (p.height < 2 || elevatedShooter) hit = stop = true;
        } else if (candidate != nullptr && candidate->kind == ObjectKindUnitValue) {
            const uint32_t uf = UnitFlags(candidate);
            // Below height 2 any unit can be hit, from 2 to 4 only one with a flying flag, and
            // from 5 upwards none.
            const bool reachable =
                p.height < 2 || (p.height < 5 && (uf & (FlightAirborneFlag | HighFlyerFlag)));
            if (reachable && candidate->owner != missileOwner &&
                !AreSidesAllied(missileOwner, candidate->owner) && candidate->GetHitPoints() > 0) {
                // A missile that does not pierce stops at a unit only below height 2; higher up it
                // hits and flies on. A piercing one is not stopped by units, and lastHit keeps it
                // from hitting the same unit again at the next point.
                if (!(flags & MissilePiercing)) {
                    hit = true;
                    stop = p.height < 2;
                } else if (p.height < 2) {
                    hit = true;
                } else if (p.height <= 4) {
                    hit = (uf & HighFlyerFlag) ||
                          ((uf & FlightAirborneFlag) && (flags & MissileAirTarget)) ||
                          (!(uf & (FlightAirborneFlag | HighFlyerFlag)) &&
                           (flags & MissileGroundTarget));
                }
            }
        }
        if (hit) {
            if (flags & MissileExplodes) {
                MissileAreaHit(candidate);
                SpawnEffectAt("EMX1", p.cellX, p.cellY, p.pixelX, p.pixelY);
                explodedNow = true;
            } else {
                MissileHitObject(candidate, true);
                SpawnEffectAt("EMX0", p.cellX, p.cellY, p.pixelX, p.pixelY);
            }
        }
        // Cutting the path here makes the head vanish and skips the end-of-path block below, while
        // the trail runs out. With a trail of 5 and a stop at step 10, steps 10 to 13 return true
        // and step 14 returns false.
        if (stop) pathLength = stepIndex;
    }
    if (stepIndex == pathLength - 1) {
        const MissilePathPoint& p = path[pathLength - 1];
        // explodedNow prevents a second blast when the explosive hit came at the last point in
        // this same step.
        if ((flags & MissileExplodes) && !explodedNow) {
            MissileAreaHit(nullptr);
            SpawnEffectAt("EMX1", p.cellX, p.cellY, p.pixelX, p.pixelY);
        }
        if (style == FourCC("EMTF")) MeteorBlast(3);
        if (style == FourCC("EMTM")) MeteorBlast(4);
    }
    if (stepIndex < pathLength) {
        pixelX = static_cast<int16_t>(path[stepIndex].pixelX);
        pixelY = static_cast<int16_t>(path[stepIndex].pixelY);
    }
    UpdateDrawRect();
    InvalidateSprite();
    return stepIndex < pathLength - 1 + trail;
}

// emitterCounter counts steps since the last emission. InitMissile starts it at 1000, so an
// interval of up to 1001 emits at the first visible step. Playback bytes that cannot be read emit
// nothing.
void MissileSprite::EmitFromPlayback() {
    PlaybackRecord record;
    tess::bytes::ByteReader reader(playback, sizeof playback, "missile playback");
    if (!record.Read(reader)) return;
    if (++emitterCounter < record.interval) return;
    emitterCounter = 0;
    // The light stands at the current point's cell; a lightning bolt's below its first point.
    const bool lightning = (flags & MissileLightning) != 0;
    const bool light = stepIndex < pathLength;
    const MissilePathPoint& at =
        path[lightning ? 0 : std::clamp<int>(stepIndex, 0, MissilePathCapacity - 1)];
    EmitPlaybackAt(record, pixelX, pixelY, cellX, cellY, light, at.cellX,
                   lightning ? at.cellY + 1 : at.cellY);
}

// The effect, sound, light and sparks are made wherever this runs, the damage on the host only.
// The blow covers the 9 by 9 cells around the target, spares no side, and names no attacker to
// ChangeHitPoints.
void MissileSprite::MeteorBlast(int blastType) {
    const bool fire = blastType == 3;
    const int x = targetX, y = targetY;
    SpawnEffectAt(fire ? "EZ06" : "EZ07", x, y, x * CellWidth + CellWidth / 2,
                  y * CellHeight + CellHeight / 2);
    PlaySoundAtPoint(fire ? "STEZ47.wav" : "STEZ23.wav", x, y);
    SpawnLightAtCell(x, y, fire ? 2 : 1, 2, 1);
    // A burst of sparks (fire) or cyan glitter (ice) over the target cell.
    if (ParticleSprite* burst = SpawnVisualEffect(CellCenterPixelX(x), CellCenterPixelY(y), 5,
                                                  fire ? 2 : 16, 1, 8, 0, 1, 4, 1, 0, 0, -1)) {
        burst->MoveSpriteToTile(x, y);
    }
    if (!IsNetHost()) return;
    SpriteManager* manager = GetSpriteManager();
    if (manager == nullptr) return;
    const int left = std::max(x - 4, 0), top = std::max(y - 4, 0);
    const int right = x - 4 + 8, bottom = y - 4 + 8;
    // Collected first: a blow may end a sprite and change the rows being walked.
    WorldObject* victims[81 * 2];
    int count = 0;
    for (int row = top; row <= bottom && row < manager->rowCount; ++row) {
        for (MapSprite* s = manager->GetRowSprites(row); s != nullptr; s = s->rowNext) {
            if ((s->spriteClass != SpriteClassUnit && s->spriteClass != SpriteClassBuilding) ||
                s->cellX < left || s->cellX > right || s->cellY < top || s->cellY > bottom ||
                !IsFighter(s->owner) || count >= static_cast<int>(std::size(victims))) {
                continue;
            }
            victims[count++] = s->owner;
        }
    }
    for (int i = 0; i < count; ++i) {
        WorldObject* o = victims[i];
        if (o->IsDead()) continue;
        ValueRecord levels;
        o->FillValueRecord(&levels);
        o->ChangeHitPoints(o->GetHitPoints() - ApplyDamageResistance(150, 2, blastType, levels),
                           nullptr, 1);
    }
}

// Works out one blow and, on the host, applies it with its side effects. lastHit holds just the
// latest object, which keeps a missile crossing a large object from hitting it again at the next
// point.
void MissileSprite::MissileHitObject(WorldObject* object, bool primary) {
    if (object == nullptr || object == lastHit) return;
    lastHit = object;
    WorldObject* shooterObject = shooter != nullptr ? shooter->owner : nullptr;
    const int shooterSide = shooterObject != nullptr ? shooterObject->owner : -1;
    const int objectHeight = object->sprite != nullptr
                                 ? FlightCellHeightAt(object->sprite->cellX, object->sprite->cellY)
                                 : 0;
    const int percent = HeightBonus[std::clamp(launchHeight - objectHeight + 7, 0, 14)];
    ValueRecord levels;
    object->FillValueRecord(&levels);
    const bool towerShooter = shooterObject != nullptr &&
                              shooterObject->kind == ObjectKindUnitValue &&
                              static_cast<Unit*>(shooterObject)->towerUnit;
    const int base =
        towerShooter ? damageAmount : ApplyDamageResistance(damageAmount, 2, damageType, levels);
    int d = SaturateToInt16(base * percent / 100);

    const bool unit = object->kind == ObjectKindUnitValue;
    Unit* target = unit ? static_cast<Unit*>(object) : nullptr;
    const bool shieldedHero = unit && target->IsHero() && FindStrongestEffect(target, 82) > 0;
    const bool resistant = unit && IsMissileResistant(target);
    const bool armouredBuilding =
        object->kind == ObjectKindBuildingValue &&
        FlightIsOneOf(code, {"EMA0", "EMA1", "EMA2", "EMA3", "EMA4", "EMA5", "EMM3"});
    if (d > 0) {
        // For damage types 0 to 2 a shielded hero takes nothing, and a resistant unit or a
        // building hit by one of the listed codes takes an eighth, but at least 1: 40 becomes 5
        // and 7 becomes 1, doubled if the missile explodes. The FlagPHUN upgrade of the shooter's
        // side lifts this reduction, but not the hero's shield.
        if (damageType >= 0 && damageType <= 2) {
            const bool hunter = HasUpgradeFlag(shooterSide, FlagPHUN);
            if (shieldedHero) {
                d = 0;
            } else if ((resistant || armouredBuilding) && !hunter) {
                d = d >= 8 ? d / 8 : 1;
                if (flags & MissileExplodes) d *= 2;
            }
        } else if (damageType == 6) {
            // Type 6 ignores that upgrade and has no doubling. Its floor is 2: 40 becomes 5, while
            // 12 becomes 2.
            if (shieldedHero) {
                d = 0;
            } else if (resistant) {
                d = d < 16 ? 2 : d / 8;
            } else if (armouredBuilding) {
                d = d > 15 ? d / 8 : 2;
            }
        }
    }
    const int h = object->GetHitPoints();
    // A blow from a shooter that has died in the meantime is dropped, unless the missile was made
    // without one.
    if (noShooter || (shooterObject != nullptr && !shooterObject->IsDead())) {
        if (!IsNetHost()) {
            if (d > 0 && unit && !IsCritterType(object)) ShowUnitHit(target, d);
            if (d > 0 && object->kind == ObjectKindBuildingValue) {
                ShowBuildingHit(static_cast<Building*>(object), d);
            }
        } else {
            if (unit && shooterObject != nullptr && FlightIsOneOf(style, {"EMAP", "EMFP"}) &&
                target->CanBePoisoned()) {
                int s = 5;
                if (shooterObject->kind == ObjectKindUnitValue) {
                    s = static_cast<Unit*>(shooterObject)->record.I16(unit_record::Damage) >> 1;
                } else if (shooterObject->kind == ObjectKindBuildingValue) {
                    StatusRecord status;
                    shooterObject->FillStatusRecord(&status, 0);
                    s = status.values[0] >> 1;
                }
                if (style == FourCC("EMFP")) s = s + s / 2;
                int resistance = target->ResistanceStat();
                const uint8_t r = GetStatusImmunity(target, 5);
                if (r & 2) {
                    resistance += 5;
                } else if (r & 4) {
                    resistance -= 5;
                } else if (r & 8) {
                    resistance = 0;
                }
                // The odds in percent, never below 1. A unit with damage 16 gives s = 8; against a
                // resistance of 6 that is (8 - 6 + 10) * 5 = 60.
                const int chance = std::max(1, (s - resistance + 10) * 5);
                if (RollDice(1, 100, 0) <= chance) {
                    target->SetPoisoned(true);
                    SendUnitStatus(target);
                }
            }
            // Sent before the blow lands, so the test uses h - d to see that it will kill: 12 hit
            // points and a damage of 15 give -3. A unit under effect 62 is left out.
            if ((specialKind == 3 || specialKind == 5) && unit && h - d < 1 &&
                FindStrongestEffect(target, 62) < 1 && shooterObject != nullptr) {
                PostUnitList(specialKind == 3 ? 526 : 532, 200, object, 0, shooterSide);
            }
            if (h != 0) object->ChangeHitPoints(h - d, noShooter ? nullptr : shooterObject, 1);
            // Tested after the blow, so only survivors qualify. The roll is 3 or 4: a level of 2
            // or less always loses, 3 loses to a 4 only, and 4 or more never loses.
            if (specialKind == 1 && unit && object->GetHitPoints() > 0 &&
                RollDice(1, 2, 2) > levels.values[3]) {
                PostUnitList(516, 195, object, specialStrength, shooterSide);
            }
        }
    }
    if (primary && GetProgramOptions().options.objectSounds != 0) {
        const int sound = ImpactSound(style, object->kind == ObjectKindBuildingValue);
        if (sound >= 0) PlayCatalogSoundAtPoint(sound, cellX, cellY);
    }
}

// A direct hit takes the full damage first; then each ring lowers damageAmount for good: 100
// becomes 75 for Ring1 and 56 for Ring2. Only the first object struck is passed as primary, so one
// blast makes at most one impact sound.
void MissileSprite::MissileAreaHit(WorldObject* object) {
    bool primary = true;
    if (object != nullptr) {
        MissileHitObject(object, true);
        primary = false;
    }
    const PassGrid* grid = GetPassGrid();
    const int index = std::clamp<int>(stepIndex, 0, std::max(0, pathLength - 1));
    const int x = path[index].cellX, y = path[index].cellY;
    auto ring = [&](const int(*cells)[2], int count) {
        damageAmount = static_cast<int16_t>(damageAmount * 3 / 4);
        for (int i = 0; i < count; ++i) {
            const int cx = x + cells[i][0], cy = y + cells[i][1];
            if (grid == nullptr || !grid->InMap(cx, cy)) continue;
            WorldObject* o = grid->Cell(0, cx, cy).occupant;
            if (o == nullptr || o == object || !IsFighter(o) || o->owner == missileOwner) continue;
            MissileHitObject(o, primary);
            primary = false;
        }
    };
    ring(Ring1, 8);
    ring(Ring2, 12);

    // One AOSX blast in eight asks for a new unit on its cell, provided the side is under its
    // limit and the cell is free and not on the map's edge. A machine that is not the host
    // addresses the host by its id; otherwise the recipient is 0.
    if (code == FourCC("AOSX") && RollDice(1, 8, 0) == 1 && grid != nullptr) {
        const SidePopulation population = GetSidePopulation(missileOwner);
        if (population.unitCount < population.limit && x >= 1 && y >= 1 && x < grid->width - 1 &&
            y < grid->height - 1 && grid->Cell(0, x, y).occupant == nullptr) {
            uint8_t p[SpawnUnitPayloadSize] = {};
            StoreU32(p, 0xFFFFFFFFu);
            StoreU32(p + 4, static_cast<uint32_t>(missileOwner));
            StoreU32(p + 8, FourCC("AOSX"));
            StoreU16(p + 12, static_cast<uint16_t>(x));
            StoreU16(p + 14, static_cast<uint16_t>(y));
            StoreU16(p + 43, 0xFFFF);
            StoreU16(p + 45, 0xFFFF);
            p[56] = 4;  // unit AI script
            const NetSession* session = GetNetSession();
            SendNetMessage(session != nullptr && !IsNetHost() ? session->GetHostId() : 0,
                           NetCodeSpawnUnit, p, sizeof p, DispatchNetMessage, false, false, true);
        }
    }
}

void PlaceScorchMark(int x, int y) {
    const int type = GetMapEffectRequests().scorchMarkType();
    if (type < 0) return;
    GetMapEffectRequests().spawnOfType(type, x, y, nullptr);
}

// Strikes the target cell at full damage, then Ring1 on both layers and Ring2 on layer 0, each
// ring at three quarters of the damage before it. At most BreathCapacity different objects are
// touched, and none twice.
void MissileSprite::BreathHitCell(int x, int y) {
    const uint32_t now = tess::clock::CurrentClock().NowMs();
    // played lets the first breath sound whatever the clock reads; after that the sounds are at
    // least 3000 ms apart, for all breath missiles together, and alternate between the two files.
    if (!g_breath.played || now - g_breath.lastSound >= 3000) {
        PlaySoundAtPoint(g_breath.toggle ? "DragonBreath1.wav" : "DragonBreath0.wav", x, y);
        g_breath.toggle ^= 1;
        g_breath.played = true;
        g_breath.lastSound = now;
    }
    const PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->InMap(x, y)) return;
    if (const TerrainView* view = GetTerrainView()) {
        const int kind = GetCellTerrainKind(view, x, y);
        if (kind != 3 && kind != 5 && kind != 6 && kind != 7) PlaceScorchMark(x, y);
    }
    WorldObject* hit[BreathCapacity];
    int count = 0;
    // A large building fills several cells; known finds it in the list, so it is struck once.
    auto known = [&](const WorldObject* o) {
        return std::find(hit, hit + count, o) != hit + count;
    };
    for (int layer = 0; layer < 2 && count < BreathCapacity; ++layer) {
        WorldObject* o = grid->Cell(layer, x, y).occupant;
        if (!IsFighter(o) || o->owner == missileOwner || known(o)) continue;
        hit[count++] = o;
        MissileHitObject(o, false);
        if (o->kind == ObjectKindUnitValue && !(UnitFlags(o) & FlightAirborneFlag) &&
            o->sprite != nullptr) {
            SpawnEffectAt("EF01", o->sprite->cellX, o->sprite->cellY, o->sprite->pixelX,
                          o->sprite->pixelY);
        }
    }
    auto ring = [&](const int(*cells)[2], int cellCount, int layers) {
        damageAmount = static_cast<int16_t>(damageAmount * 3 / 4);
        for (int layer = 0; layer < layers; ++layer) {
            for (int i = 0; i < cellCount; ++i) {
                const int cx = x + cells[i][0], cy = y + cells[i][1];
                if (!grid->InMap(cx, cy)) continue;
                WorldObject* o = grid->Cell(layer, cx, cy).occupant;
                if (!IsFighter(o) || known(o)) continue;
                if (count >= BreathCapacity) return false;
                hit[count++] = o;
                if (o->owner != missileOwner) MissileHitObject(o, false);
            }
        }
        return true;
    };
    // A full list ends the spread: a false from the first ring leaves the second out.
    if (ring(Ring1, 8, 2)) ring(Ring2, 12, 1);
}
