// The sprite manager: the spatial index of the sprites of a battle world. One doubly linked list
// per map row, sorted by cell x; the active list of sprites stepped every frame wherever they
// are; and the draw list, filled and sorted anew for every drawn frame. Its per-frame
// UpdateAllSprites steps the sprites (orders, movement, combat and animation advance there); its
// searches serve selection, commands and abilities. Nothing here allocates per frame.
#pragma once

#include <cstdint>

#include "world/sprites/map_sprite.h"

inline constexpr int MaxSpriteRows = 256;
inline constexpr int DrawListCapacity = 640;
inline constexpr int SingleChoiceCapacity = 128;

// Filter bits of FindObjectsInRect and FindObjectsAtPoint.
inline constexpr int32_t FilterUnits = 0x00001;
inline constexpr int32_t FilterBuildings = 0x00002;
inline constexpr int32_t FilterFeatures = 0x00004;
inline constexpr int32_t FilterItems = 0x00008;
inline constexpr int32_t FilterMarkers = 0x00010;
inline constexpr int32_t FilterEffects = 0x00020;
inline constexpr int32_t FilterMissiles = 0x00040;
inline constexpr int32_t FilterAllClasses = 0x0007F;
inline constexpr int32_t FilterLocalSide = 0x00100;
inline constexpr int32_t FilterAlliedSides = 0x00200;
inline constexpr int32_t FilterOtherSides = 0x00400;
inline constexpr int32_t FilterAllSides = 0x00700;
inline constexpr int32_t FilterSideDiscovered = 0x00800;
inline constexpr int32_t FilterAlive = 0x01000;
inline constexpr int32_t FilterAir = 0x02000;
inline constexpr int32_t FilterGround = 0x04000;
inline constexpr int32_t FilterDiscovered = 0x08000;
inline constexpr int32_t FilterNoTimedMark = 0x10000;

struct AmbientSoundSlot {
    uint8_t inUse = 0;
    int32_t values[2] = {-1, -1};
    int32_t channel = -1;
    uint8_t flag = 0;
    uint16_t soundNumber = 0xFFFF;
    MapSprite* sprite = nullptr;
    uint8_t onWater = 0;  // a movement slot playing its water sound
};

class SpriteManager {
public:
    explicit SpriteManager(int rowCount);
    ~SpriteManager() = default;
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;

    uint16_t distanceVolume[25] = {};
    float pan[50] = {};
    AmbientSoundSlot ambient[3];
    AmbientSoundSlot positional[2];
    uint32_t frameCounter = 1000;
    MapSprite* rowHeads[MaxSpriteRows] = {};
    MapSprite* rowTails[MaxSpriteRows] = {};
    int32_t rowCount = 0;
    MapSprite* activeHead = nullptr;
    uint16_t drawCount = 0;
    MapSprite* drawList[DrawListCapacity] = {};
    // Phases: the four-frame vision phase, the hundred-frame counter, the four-call phase of
    // UpdateSpriteVisibility.
    uint8_t visionPhase = 0;
    uint16_t hundredFrames = 0;
    uint8_t visibilityPhase = 0;
    // While non-zero the AI manager's tick is held back; the end of a cut-scene clears it.
    uint8_t aiHold = 0;
    // While non-zero the figures show their status icons only while selected. No option or
    // setting asks for that, so a battle's manager starts with it clear and every figure shows
    // its icon.
    uint8_t statusIconsOverSelectionOnly = 0;

    // --- Row and active lists -----------------------------------------------------------------
    void LinkSpriteIntoRow(MapSprite* sprite);
    void UnlinkSpriteFromRow(MapSprite* sprite);
    void AddToActiveList(MapSprite* sprite);
    void RemoveFromActiveList(MapSprite* sprite);
    // The head of a row (null outside the rows in use).
    MapSprite* GetRowSprites(int row) const;
    int32_t GetRowCount() const { return rowCount; }
    void ForgetDestroyedSprite(MapSprite* sprite);
    void ClearSpriteRows();

    // --- Walks over all sprites ---------------------------------------------------------------
    bool VisitAllSprites(SavedGameStream& stream);
    // Every sprite writes its scenario record (a scenario or map piece being written).
    void BroadcastToSprites(SavedGameStream& stream);
    void MarkAllSpritesSeen();
    void RestoreUnitOccupancy();

    // --- Per frame ----------------------------------------------------------------------------
    bool UpdateAllSprites();
    // Collects, sorts and draws the sprites of the view or of a redraw rectangle (view pixels).
    bool DrawVisibleSprites(const SpriteRect* redraw);
    void UpdateSpriteVisibility(int x0, int y0, int x1, int y1);
    bool ForEachVisibleSprite();

    // --- Searches -----------------------------------------------------------------------------
    MapSprite* GetSpriteAtCell(int x, int y) const;
    MapSprite* FindSpriteAtPoint(int viewX, int viewY) const;
    int FindObjectsInRect(int viewX, int viewY, int width, int height, int32_t filter,
                          MapSprite** out, int max) const;
    int FindObjectsAtPoint(int viewX, int viewY, int32_t filter, MapSprite** out, int max) const;
    MapSprite* FindNearestSpriteByCode(uint32_t code, int x, int y, int radius) const;
    int FindNearestUnitSprites(int side, MapSprite** out, int n, int refX, int refY, int x0, int y0,
                               int x1, int y1, int64_t code) const;

    void OnAmbientChannelStolen(int32_t channel);

private:
    struct Window {
        int row0, row1, col0, col1;
    };
    Window ViewWindow() const;
    int FindObjects(bool pointForm, int mapX, int mapY, int width, int height, int32_t filter,
                    MapSprite** out, int max) const;
    void DestroyAndRestart(MapSprite* sprite);
};

// The battle world's sprite manager (null when none), its creation (freeing any previous one),
// the emptying of its rows and its deletion.
SpriteManager* GetSpriteManager();
SpriteManager* CreateSpriteManager(int rowCount);
void ResetSpriteManager(SpriteManager* manager);
void DeleteSpriteManager();
// Whether the sprite manager holds the computer players back (false without a manager).
bool IsSpriteManagerBusy(const SpriteManager* sprites);
