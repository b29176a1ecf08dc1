// Missiles: everything that flies from a shooter to a target on the battle map. A missile
// computes its whole flight when it is made (up to 80 path points with an arc, a height level
// and a drawn direction each); each drawn frame its step walks that path, tests for hits and
// applies them. Damage is decided on the host; other machines show only what can be seen. The class
// stands with the other sprite classes, whose pools hold it; its flight is built in world/missiles.
#pragma once

#include <cstdint>

#include "world/sprites/map_sprite.h"

class WorldObject;

inline constexpr int MissilePathCapacity = 80;
inline constexpr int LightningBolts = 5;
inline constexpr int LightningPoints = 20;
inline constexpr int MissilePlaybackSize = 34;

// Style flags.
inline constexpr uint32_t MissileNoLead = 0x1;
inline constexpr uint32_t MissileFast = 0x2;
inline constexpr uint32_t MissileSlow6 = 0x4;
inline constexpr uint32_t MissileSlow12 = 0x8;
inline constexpr uint32_t MissileSlow15 = 0x10;
inline constexpr uint32_t MissileOneRow = 0x20;
inline constexpr uint32_t MissileArcLow = 0x40;
inline constexpr uint32_t MissileArcMedium = 0x80;
inline constexpr uint32_t MissileArcHigh = 0x100;
inline constexpr uint32_t MissilePiercing = 0x200;
inline constexpr uint32_t MissileExplodes = 0x400;
inline constexpr uint32_t MissileGroundTarget = 0x800;
inline constexpr uint32_t MissileAirTarget = 0x1000;
inline constexpr uint32_t MissileLightning = 0x2000;
inline constexpr uint32_t MissileThrownCreature = 0x4000;

struct MissilePathPoint {
    int16_t cellX = 0, cellY = 0;
    int32_t pixelX = 0, pixelY = 0;  // absolute map pixels, arc included
    uint8_t cellChanged = 0;
    uint8_t height = 0;  // 0 on the ground, 1..6 in the air
    uint16_t row = 0;    // the drawn direction
};

class MissileSprite : public MapSprite {
public:
    uint32_t style = 0;
    int16_t sourceX = 0, sourceY = 0;
    int16_t targetX = 0, targetY = 0;
    int16_t launchHeight = 0;
    int32_t distance = 1;
    int32_t sourcePixelX = 0, sourcePixelY = 0;
    int32_t targetPixelX = 0, targetPixelY = 0;
    uint32_t flags = 0;
    int16_t missileOwner = 0;
    int16_t pathLength = 0;
    MissilePathPoint path[MissilePathCapacity];
    uint32_t nextStepTime = 0;
    int16_t stepIndex = 0;
    // The sprite that fired; the sprite manager clears it when that sprite is destroyed.
    MapSprite* shooter = nullptr;
    WorldObject* lastHit = nullptr;
    int16_t damageAmount = 0;
    int16_t damageType = 0;
    uint8_t specialKind = 0;
    uint8_t specialStrength = 0;
    uint8_t cycleRows = 0;
    int16_t trail = 0;
    int16_t frameCycle = 1;
    int16_t directionCount = 16;
    int16_t minSteps = 0;
    int16_t bolts[LightningBolts][LightningPoints][2] = {};
    uint8_t struck = 0;
    int16_t boltPoints = LightningPoints;
    uint8_t boltColours[3][LightningBolts] = {};
    uint8_t breath = 0;
    uint8_t breathDirection = 0;
    uint8_t breathDone = 0;
    uint8_t breathMirrored = 0;
    uint32_t breathEffect = 0;
    uint8_t invisible = 0;
    uint8_t hasPlayback = 0;
    uint8_t playback[MissilePlaybackSize] = {};
    int16_t emitterCounter = 1000;
    uint8_t noShooter = 0;

    // The two creation forms: at a target sprite, and at the centre of a cell (owner -1 keeps
    // the shooter's side).
    void InitMissileAtSprite(uint32_t code, MapSprite* shooterSprite, MapSprite* target,
                             int ignored, int minimumSteps, uint32_t styleCode, int serial,
                             int noShooterFlag, int sourceCellX, int sourceCellY, int ignored2);
    void InitMissileAtCell(uint32_t code, MapSprite* shooterSprite, int cellX, int cellY,
                           int ignored, int minimumSteps, uint32_t styleCode, int serial,
                           int noShooterFlag, int sourceCellX, int sourceCellY, int ownerSide);
    void SetMissileDamage(int type, int amount) {
        damageType = static_cast<int16_t>(type);
        damageAmount = static_cast<int16_t>(amount);
    }
    void LaunchMissile();

    bool StepSprite(uint32_t now) override { return StepMissile(now); }
    bool StepMissile(uint32_t now);
    void DrawSprite(const SpriteRect* clip) override;
    void UpdateDrawRect() override;
    int32_t GetDrawDepth() override;

    void MissileHitObject(WorldObject* object, bool primary);
    void MissileAreaHit(WorldObject* object);
    void BreathHitCell(int x, int y);
    void JitterLightningBolts();
    // One emitter step of the playback record: particles and a light every interval steps.
    void EmitFromPlayback();
    // The five bolts as lines of their colours, at view pixels.
    void DrawLightning(const SpriteRect* clip, int viewX, int viewY);

private:
    void InitMissile(uint32_t code, MapSprite* shooterSprite, MapSprite* target, int cellX,
                     int cellY, int minimumSteps, uint32_t styleCode, int serial, int noShooterFlag,
                     int sourceCellX, int sourceCellY, int ownerSide);
    void SetMissileStyle(MapSprite* shooterSprite, int minimumSteps);
    void BuildMissilePath();
    WorldObject* FindCandidate(const MissilePathPoint& point) const;
    void MeteorBlast(int blastType);
};

// The direction 0..15 from one pixel to another: N 0, NNE 8, NE 1, ENE 9, E 2, ... NNW 15.
int GetDirection16(int x0, int y0, int x1, int y1);
// The number of path points of a flight of `distance` cells with style flags (2..80).
int MissileStepsFor(int distance, uint32_t flags);
