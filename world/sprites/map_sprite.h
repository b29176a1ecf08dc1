// Map sprites: everything drawn on the battle map at a map position. MapSprite is the common base
// of the nine sprite classes; it holds the position in cells and pixels, the animation state, the
// draw and hit rectangles, the links into the sprite manager's row lists and active list, the
// owning world object, the child sprites that move with it, the sound state and the wake marks.
// Sprites never live on their own: each class has a fixed pool (world/object_pools.h).
#pragma once

#include <cstdint>

#include "world/types/playback_tables.h"

class WorldObject;
class Unit;
class SavedGameStream;

// SpriteClass.
inline constexpr uint8_t SpriteClassUnit = 1;
inline constexpr uint8_t SpriteClassFeature = 2;
inline constexpr uint8_t SpriteClassBuilding = 3;
inline constexpr uint8_t SpriteClassItem = 4;
inline constexpr uint8_t SpriteClassMarker = 5;
inline constexpr uint8_t SpriteClassEffect = 6;
inline constexpr uint8_t SpriteClassUnassigned = 7;
inline constexpr uint8_t SpriteClassParticle = 8;
inline constexpr uint8_t SpriteClassMissile = 9;
inline constexpr uint8_t SpriteClassLight = 10;

inline constexpr int CellWidth = 32;
inline constexpr int CellHeight = 24;
inline constexpr uint16_t NoAnimationSlot = 0xFFFF;
inline constexpr int WakeMarkCapacity = 24;
inline constexpr int SpeedTableSize = 100;

struct SpriteRect {
    int16_t x = 0, y = 0, width = 0, height = 0;
};

// The sound state that the sound step of a sprite owns; the sprite only holds it.
struct SpriteSoundState {
    uint8_t movementState = 0;
    uint16_t movementValue = 0xFFFF;
    uint8_t movementRequest = 0;
    int32_t channel = -1;
    uint8_t eventRequests[9] = {};
    int32_t value1 = -1;
    uint8_t bytes[3] = {};
    int32_t values2[2] = {-1, -1};
    int32_t stepCounter = 12;
};

class MapSprite {
public:
    MapSprite() = default;
    virtual ~MapSprite();
    MapSprite(const MapSprite&) = delete;
    MapSprite& operator=(const MapSprite&) = delete;

    SpriteSoundState sound;
    int32_t serial = 0;
    uint32_t code = 0;  // four-letter code of the sprite's type
    int32_t sequence = 0;
    int32_t frame = 0;
    int32_t row = 0;  // for figures the facing
    int16_t cellX = 0, cellY = 0;
    int16_t pixelX = 0, pixelY = 0;
    SpriteRect drawRect;
    SpriteRect hitRect;
    MapSprite* rowNext = nullptr;
    MapSprite* rowPrev = nullptr;
    MapSprite* activeNext = nullptr;
    MapSprite* activePrev = nullptr;
    WorldObject* owner = nullptr;
    uint8_t animating = 0;
    uint8_t spriteClass = 0;
    uint8_t visible = 0;
    uint8_t inActiveList = 0;
    uint8_t inRow = 0;
    uint8_t actionEffectApplied = 0;
    uint8_t fogged = 0;
    int32_t depthOffset = 0;
    uint8_t spareByte = 0;
    uint16_t typeIndex = 0;
    uint16_t animationSlot = NoAnimationSlot;
    uint16_t animationCategory = 0;
    int32_t sightRadius = 10;
    int16_t moveSightRadius = 10;
    uint8_t sightValue3 = 0;
    uint16_t spareSightWord = 0;
    uint16_t sightValue2 = 0;
    uint16_t sightValue1 = 4;
    int16_t metricA = 0, metricB = 0;
    int32_t metricC = 0;
    MapSprite* childHead = nullptr;
    MapSprite* nextSibling = nullptr;
    // Base animation drawn beneath a unit figure.
    uint32_t baseCode = 0;
    uint16_t baseSlot = NoAnimationSlot;
    uint16_t baseKind = 0;
    uint16_t baseFrame = 0;
    uint16_t baseFrameCount = 1;
    uint8_t baseDirectional = 0;
    // Wake marks.
    uint8_t wakeEnabled = 0;
    uint8_t wakeCount = 0;
    uint8_t wakeLife[WakeMarkCapacity] = {};
    int16_t wakeX[WakeMarkCapacity] = {};
    int16_t wakeY[WakeMarkCapacity] = {};
    uint8_t hiddenWithParent = 0;
    uint8_t discovered = 0;
    int16_t orderFlashKind = -1;
    uint32_t orderFlashEnd = 0;
    uint16_t shotCounter = 0;
    // Set on effects and lights that are no longer attached to a parent.
    uint8_t detached = 0;
    // Index in the class's pool, -1 for a sprite not taken from a pool.
    int16_t poolSlot = -1;
    // The row list the sprite is linked in (its cell y when it was linked), -1 for none.
    int16_t linkedRow = -1;

    // --- Virtual operations -----------------------------------------------------------------
    virtual void InitSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                            int32_t serial);
    virtual void ReleaseSprite();
    virtual void RemoveSprite();
    virtual void PlaceSpriteAtPoint(uint32_t packedPoint, WorldObject* owner);
    virtual void PlaceSprite(int x, int y, WorldObject* owner);
    virtual void DrawSprite(const SpriteRect* clip);

protected:
    // The base initialisation of a sprite drawn from the animation set of its code.
    void InitCodedSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                         int32_t serial, uint8_t kind);

public:
    // One step; false tells the sprite manager to destroy the sprite and its owner.
    virtual bool StepSprite(uint32_t now);
    // Ends a target mark whose time has come (game clock) and redraws the figure without it.
    void EndOrderFlash(uint32_t now);
    virtual bool IdleFlourish() { return false; }
    virtual void WriteScenarioRecord(SavedGameStream&) {}
    virtual void InvalidateSprite();
    virtual void StartDying() {}
    virtual bool SpriteSoundStep();
    virtual void UpdateDrawRect();
    virtual int32_t GetDrawDepth() { return pixelY; }
    virtual void SetSpriteIdle();
    virtual int16_t GetAnchorX(int) { return 0; }
    virtual int16_t GetAnchorY(int) { return 0; }
    virtual bool HitTestSprite(int x, int y);
    virtual bool SaveSprite(SavedGameStream&) { return true; }
    virtual void GetLaunchPoint(int direction, int16_t& x, int16_t& y);
    uint8_t NextShotSerial();

    // --- Non-virtual operations -------------------------------------------------------------
    // Both do nothing (0) while the sprite manager or the map view does not exist.
    int PlaceSpriteAtTile(int cx, int cy, WorldObject* owner);
    int CentreSpriteOnTile();
    void UnlinkSprite();
    void MoveSpriteToTile(int cx, int cy);
    void MoveSpriteToPixel(int x, int y);
    void MoveSpriteToPoint(uint32_t packedPoint);
    void MoveSpriteToCell(int cx, int cy);
    void AttachChildSprite(MapSprite* child);
    bool DetachChildSprite(MapSprite* child);
    void SetChildSpritesShown(bool shown);
    void MoveChildSprites(int cellDx, int cellDy, int pixelDx, int pixelDy);
    bool IsSpriteOwnerSelected() const;
    void SetUnitBaseAnimation(int kind);
    void AddWakeMark();
    void AgeWakeMarks();
    // Blends the live marks into the locked 16-bit picture (pitch in pixels); the clip is in
    // view pixels, null for the whole view.
    void DrawWakeMarks(uint16_t* pixels, int pitch, const SpriteRect* clip);

protected:
    void SetHitRectFromFrame();
    // Whether the draw rectangle meets the clip (view pixels, null for the whole view) once the
    // clip is cut to the view.
    bool DrawRectMeetsClip(const SpriteRect* clip) const;
};

// The duration in milliseconds of one straight cell step at a speed (clamped to 0..99).
int32_t GetCellTimeForSpeed(int speed);
// The walking speed of a step between cells of two height levels: a climb costs 2 (a climber)
// or 8, a descent gains 8, and the result lies in 0..30. Units in the air ignore the heights.
int StepSpeedForHeights(int speed, int fromHeight, int toHeight, bool climber, bool air,
                        bool& climbing, bool& descending);
// The duration in milliseconds of a whole attack animation at a speed (clamped to 0..99).
int32_t GetActionTimeForSpeed(int speed);
// The sight radius of a sight class and the three further sight values.
void SetSightFromClass(int sightClass, int& radius, int& a, int& b, int& c);
class MapSprite;
// Both sight radii and the three sight values of a sprite from a sight class (an unknown class
// keeps the radius).
void ApplySightClass(MapSprite& s, int sightClass);
// Cell and pixel conversions (cells of 32 x 24 pixels).
inline int PixelToCellX(int x) {
    return x / CellWidth;
}
inline int PixelToCellY(int y) {
    return y / CellHeight;
}
inline int CellCenterPixelX(int cx) {
    return cx * CellWidth + CellWidth / 2;
}
inline int CellCenterPixelY(int cy) {
    return cy * CellHeight + CellHeight / 2;
}

// --- The sprite classes ----------------------------------------------------------------------
// Their drawing and their own steps are built on top of these classes; the pools, the manager
// and the order code need the parts below.

// One timed entry of a figure's step table: applied when the game clock reaches `time`, it adds
// (dx, dy) to the pixel position and shows a facing and a frame, with the sprite's own sequence
// (sequenceOverride 0xFF) or another one.
struct SpriteStep {
    uint32_t time = 0;
    int16_t dx = 0, dy = 0;
    uint16_t facing = 0;
    int16_t frame = 0;
    uint8_t sequenceOverride = 0xFF;
};
inline constexpr int SpriteStepCapacity = 45;
inline constexpr uint8_t NoSequenceOverride = 0xFF;

// Figure sequences.
inline constexpr int FigureStanding = 0;
inline constexpr int FigureWalking = 1;
inline constexpr int FigureAttacking = 2;
inline constexpr int FigureDying = 3;
inline constexpr int FigureGesture = 4;
inline constexpr int FigureHolding = 6;
inline constexpr int FigureCasting = 7;

// The figure of a unit or hero. Everything it does (walking one cell, turning, attacking,
// casting, holding, gesturing, dying) is a table of timed steps filled when the action starts
// and applied frame by frame; when the table is used up the figure asks its unit's order code
// for the next action.
class UnitSprite : public MapSprite {
public:
    uint8_t sequenceOverride = NoSequenceOverride;
    // Effect code left behind when the figure dies (0: none).
    uint32_t remainsCode = 0;
    SpriteStep steps[SpriteStepCapacity];
    int32_t lastStep = 0;      // index of the last entry in use
    int32_t lastApplied = -1;  // index of the last entry applied, -1 before the first
    int16_t moveTargetX = 0, moveTargetY = 0;
    int16_t unitSize = -1;  // cells, -1 until first needed
    uint16_t soundCounter = 100;
    // Straight numerator and denominator, diagonal numerator and denominator; -1 until needed.
    int16_t ratios[4] = {-1, -1, -1, -1};
    uint8_t hasIdleAnimation = 0;
    int32_t idleFrameCount = 0;
    uint32_t nextIdleTime = 0;
    int16_t barOffsetX = 30, barOffsetY = 20;
    uint8_t singleFacing = 0;
    uint8_t hop = 0;
    // Set by code that relocates the figure while an action plays: the step in progress ends.
    uint8_t cutShort = 0;
    // Values a saved game carries through unchanged.
    uint32_t savedValue1 = 0, savedValue2 = 0;
    uint8_t savedByte = 1;
    uint16_t savedWord = 0;
    int32_t cachedDepth = 0;

    void InitSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                    int32_t serial) override;
    bool StepSprite(uint32_t now) override { return StepUnitSprite(now); }
    // The unit's sound events and its movement sound.
    bool SpriteSoundStep() override;
    // Ring and bars of a selected unit, base animation, body and status icon
    // (world/sprites/unit_figure_draw.h).
    void DrawSprite(const SpriteRect* clip) override;
    // The frame, the base animation, the ring with its bars and the band of the status icon; a
    // ship's rectangle holds its wake as well.
    void UpdateDrawRect() override;
    bool IdleFlourish() override;
    void StartDying() override { PlayDeath(-1); }
    void SetSpriteIdle() override;
    int32_t GetDrawDepth() override;
    // The opaque-pixel test of the frame shown: facing 0 for single-facing figures, the first
    // standing frame for types without a walk animation, and any point of the frame for "AADR".
    bool HitTestSprite(int x, int y) override;
    // Chunk "SDSA", the child effects, then the unit's own chunk
    // (world/sprites/unit_figure_save.h).
    bool SaveSprite(SavedGameStream& stream) override;
    // Chunk "ARMH" of a scenario file: the figure's place and the unit's record.
    void WriteScenarioRecord(SavedGameStream& stream) override;
    // The army type's anchor for a direction (-1: the facing); 0 for heroes.
    int16_t GetAnchorX(int direction) override;
    int16_t GetAnchorY(int direction) override;
    // Where the figure's missiles start: its pixel position plus the type's launch offset.
    void GetLaunchPoint(int direction, int16_t& x, int16_t& y) override;

    // Starts the step to the neighbouring cell in the direction of (x, y); the speed counts only
    // for a unit that another machine runs.
    void SpriteMoveTo(int x, int y, int speed);
    bool StepUnitSprite(uint32_t now);
    // direction -1 keeps the facing; speed -1 takes the unit's effective speed.
    void StartAttackAnimation(int direction, int speed);
    void StartCastAnimation(int direction);
    void StartHoldAnimation();
    void PlayDeath(int direction);
    void RetimeSteps();
    void TurnInPlace(int side);
    void LookAround(int side);
    void PlayIdleGesture();
    int16_t LiveWakeMarks() const { return wakeCount; }

private:
    void FillTurnOrGesture(int turns, int side);
    void BeginSteps();
};

#include "world/buildings/building_sprite.h"  // BuildingSprite

// A plant, rock or structure (world/features/feature_sprites.cpp): animated ones cycle their
// frames with a pause after each pass, and stand still under fog. Features in ground that is not
// seen now are drawn darkened, and those of a dense cluster without their shadows.
class FeatureSprite : public MapSprite {
public:
    uint8_t dense = 0;  // drawn as part of a dense cluster
    uint8_t animated = 0;
    int16_t frameCount = 1;
    uint32_t nextFrameTime = 0;
    uint32_t spareValue = 0;
    int32_t value1 = 0;  // read by the sound step
    int32_t value2 = 0;  // the pause in ms after each pass of the animation
    uint8_t editorOnly = 0;
    void InitSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                    int32_t serial) override;
    bool StepSprite(uint32_t now) override;
    void DrawSprite(const SpriteRect* clip) override;
    // The middle row of the feature's footprint, so that a tall feature stands in front of what
    // is behind its lower rows.
    int32_t GetDrawDepth() override;
    bool SpriteSoundStep() override;
    // Chunks "SDSF" and "FTRH" (world/features/feature_saving.cpp).
    bool SaveSprite(SavedGameStream& stream) override;
    void WriteScenarioRecord(SavedGameStream& stream) override;
};

class ItemSprite : public MapSprite {
public:
    // Items keep their frame: never animated (world/features/feature_sprites.cpp).
    uint8_t animated = 0;
    int16_t frameCount = 1;
    uint32_t nextFrameTime = 0;
    void InitSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                    int32_t serial) override;
    bool StepSprite(uint32_t) override { return true; }
    // Darkened in ground not seen now; in the scenario editor an unmarked pile shows its count.
    void DrawSprite(const SpriteRect* clip) override;
    // Chunks "SDSI" and "ITMH" (world/features/feature_saving.cpp).
    bool SaveSprite(SavedGameStream& stream) override;
    void WriteScenarioRecord(SavedGameStream& stream) override;
};

// An editor marker (start positions, event cells, sites). Only site markers have a kind.
class MarkerSprite : public MapSprite {
public:
    int16_t siteKind = -1;     // 0..6 for a site, -1 for every other marker
    uint8_t siteRecharge = 0;  // 1: the site recharges after use, 0: it is used once
    uint16_t highlight = 0;    // 1 while the site is the selected one
    void InitSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                    int32_t serial) override;
    bool StepSprite(uint32_t) override { return true; }
    // Markers are the editor's own: drawn whatever the fog (world/features/feature_sprites.cpp).
    void DrawSprite(const SpriteRect* clip) override;
};

// An animated effect (world/effects/effect_sprites.cpp): it loops while attached to its parent,
// plays once when detached, and may carry a particle emitter and a light.
class EffectSprite : public MapSprite {
public:
    uint8_t animated = 0;
    int16_t frameCount = 1;
    uint32_t nextFrameTime = 0;
    uint32_t endTime = 0;
    uint8_t basePalette = 0;
    uint8_t invisible = 0;  // "EDUM": draws nothing, carries its emitter
    uint8_t hasEmitter = 0;
    PlaybackRecord playback{};
    int16_t emitterCounter = 1000;
    uint32_t frameTime = 50;
    void InitEffect(uint32_t code, int32_t sequence, int32_t row, int32_t frame, uint8_t detached,
                    int32_t serial);
    bool StepSprite(uint32_t now) override;
    void DrawSprite(const SpriteRect* clip) override;
    void InvalidateSprite() override;
    int32_t GetDrawDepth() override;
};

// What a saved child effect carries: its base-palette flag (0 for a sprite that is no effect),
// and the 34 bytes of its emitter's playback record (false when it carries none).
uint8_t GetEffectBasePaletteFlag(const MapSprite* effect);
bool GetEffectEmitterPlayback(const MapSprite* effect, uint8_t out[34]);

// A coloured flash of light (world/effects/effect_sprites.cpp): the frames of its table, one
// step every 50 ms, for 6, 16 or 26 steps by its duration.
class LightSprite : public MapSprite {
public:
    int16_t stepCount = 6;
    uint32_t nextStepTime = 0;
    uint32_t endTime = 0;
    int16_t duration = 0, intensity = 0;
    int16_t stepIndex = 0;
    int16_t colour = 2;  // 1..7
    void InitLight(int16_t colour, int16_t intensity, int16_t duration, int32_t serial);
    bool StepSprite(uint32_t now) override;
    void DrawSprite(const SpriteRect* clip) override;
    int32_t GetDrawDepth() override;
};

// The order code's request for the next action of a unit whose figure finished a step or stands
// idle (defined with the order execution).
bool ExecuteCurrentOrder(Unit* unit, int event);

// The missile and particle classes have headers of their own; their flight, steps and drawing
// live in world/missiles and world/particles.
#include "world/sprites/missile_sprite.h"   // IWYU pragma: export
#include "world/sprites/particle_sprite.h"  // IWYU pragma: export
