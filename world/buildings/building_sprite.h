// The map sprite of a building: its animation, damage flames, chimney smoke, ground marks under
// it, soft cross-fades when a site is placed, when construction completes and when the building
// falls, the explosions and remains of a destroyed building, and the quest sign. The Building
// object owns the game state; this is its appearance and its saved appearance ("BLDH", "SDSB",
// "SBFR").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/sprites/map_sprite.h"

class EffectSprite;

inline constexpr size_t BuildingSpriteChunkSize = 212;
inline constexpr size_t BuildingSpriteBodySize = 204;
inline constexpr size_t BuildingScenarioChunkSize = 140;
inline constexpr size_t FlameChunkSize = 20;
inline constexpr int DamageMarkCount = 3;

class BuildingSprite : public MapSprite {
public:
    // Idle animation.
    uint8_t idleRunning = 0;
    int16_t idleFrameCount = 1;
    uint32_t idleNextTime = 0;
    // Smoke.
    uint8_t smokes = 0;
    int16_t smokeCounter = 0;
    int16_t smokeInterval = 0;
    uint32_t remainsCode = 0;
    EffectSprite* damageMarks[DamageMarkCount] = {};
    uint8_t dying = 0;
    int16_t centreX = 0, centreY = 0;
    // Cross-fade.
    int16_t fadeLevel = 0;
    uint8_t fadeRunning = 0;
    int16_t fadeStep = 0;
    int32_t fadeOldFrame = 0, fadeNewFrame = 0;
    int32_t fadeOldSequence = 0, fadeNewSequence = 0;
    uint8_t fadeStarter = 0;

    void InitSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                    int32_t serial) override;
    void ReleaseSprite() override;
    void PlaceSprite(int x, int y, WorldObject* owner) override;
    void DrawSprite(const SpriteRect* clip) override;
    bool StepSprite(uint32_t now) override;
    void WriteScenarioRecord(SavedGameStream& stream) override;
    void StartDying() override;
    void UpdateDrawRect() override;
    int32_t GetDrawDepth() override;
    void SetSpriteIdle() override;
    int16_t GetAnchorX(int direction) override;
    int16_t GetAnchorY(int direction) override;
    bool SaveSprite(SavedGameStream& stream) override;
    // The building's selection sound, ambience, fire and collapse.
    bool SpriteSoundStep() override;

    void ChangeBuildingSpriteCode(uint32_t code);
    void StartBuildingCrossfade(int oldSequence, int oldFrame, int newSequence, int newFrame,
                                int level, int step, int starter);
    // One cross-fade advance (a drawn frame's worth); the step calls it so that a building away
    // from the screen still finishes fading.
    void AdvanceCrossfade();
    void AddDamageMark(int i);
    void RemoveDamageMark(int i);
    void RemoveAllDamageMarks();
    void ShowQuestSign();
    void HideQuestSign();
    void ArmIdleAnimation();
    // The body of a saved "SDSB" chunk; false (nothing changed) when it is not a whole body.
    bool RestoreBuildingSprite(const uint8_t* body, size_t size, std::string* error = nullptr);
    // The body as SaveSprite writes it.
    void WriteBuildingSpriteBody(uint8_t out[BuildingSpriteBodySize]) const;

private:
    void LayGroundMarks();
    void ExplodeAtFirePoint(int i);
    bool WithinViewCells(int margin) const;
};

// The selection ring of a building (source rectangle in the picture of rings and bars) and the
// row of its 76 x 7 health bar: full hit points row 0, none row 15. False for a class outside 0..6.
inline constexpr int BuildingBarWidth = 76;
inline constexpr int BuildingBarSourceX = 142;
struct BuildingRing {
    int16_t sourceX = 0, sourceY = 0, width = 0, height = 0;
    int16_t barRow = 0;
};
bool ComputeBuildingRing(int ringClass, bool localPlayer, int hitPoints, int maxHitPoints,
                         BuildingRing& out);
// The flame effect code of damage mark i of a building code: (code + i) modulo 3.
uint32_t FlameCodeFor(uint32_t code, int i);
// The remains effect of a remains kind (1..3), 0 for none.
uint32_t RemainsCodeFor(int kind);
// Puts a damage mark back from a saved "SBFR" body (12 bytes); false when the mark index is not
// 0..2.
bool RestoreFlameChunk(BuildingSprite* sprite, const uint8_t* body, size_t size);
