// The fog of war of a battle: which cells the local side sees now (the vision layer, written by
// the vision passes) and has ever explored, the display layer derived from it block by block,
// the precomputed sight masks and rays, the fog and shroud block pieces and the fog pictures.
// With both switches clear every query answers "visible" and every other operation does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SavedGameStream;

inline constexpr int FogLayerSide = 321;
inline constexpr int FogBlocksSide = 86;
inline constexpr int ShroudBlocksSide = 107;
inline constexpr int MinSightRadius = 6;
inline constexpr int MaxSightRadius = 30;
inline constexpr int SightRadii = MaxSightRadius - MinSightRadius + 1;
inline constexpr int SightConeKinds = 5;
inline constexpr int SightFacings = 8;
inline constexpr int SightRaySide = 2 * MaxSightRadius + 1;
// The longest ray crosses one cell per step of its major axis: 61 points.
inline constexpr int MaxSightRayPoints = SightRaySide;
inline constexpr int FogPieceCount = 58;
inline constexpr uint16_t FogPieceHidden = 56;  // every ring cell unseen
inline constexpr uint16_t FogPieceClear = 57;   // every ring cell seen
inline constexpr int FogPictureCount = 11;
inline constexpr int FogBlockPixelWidth = 96;
inline constexpr int FogBlockPixelHeight = 72;
inline constexpr size_t FogCellSize = 4;
inline constexpr size_t FogLayerBytes = size_t{FogLayerSide} * FogLayerSide * FogCellSize;
inline constexpr size_t FogChunkSize = 8 + 2 * FogLayerBytes;
static_assert(FogChunkSize == 824336);

struct FogCell {
    uint8_t seen = 0;
    uint8_t explored = 0;
    uint8_t recheck = 0;
    uint8_t mark = 0;
};

struct FogPiece {
    uint8_t picture = 0;
    uint8_t mirrorX = 0;
    uint8_t mirrorY = 0;
    uint8_t inverted = 0;
};

// An 8-bit fog picture: pixels top row first and its palette in the display's format.
struct FogPicture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::array<uint16_t, 256> palette{};
};

struct FogPictureSlot {
    uint8_t loaded = 0;
    uint16_t age = 0;
    std::unique_ptr<FogPicture> picture;
    std::string name;
};

// Run-length sight mask over the (2r + 1)^2 square, scanned column by column: entries 0 and 1
// are the first cell's column and row, then alternating in and skipped run lengths, then 0.
// Sized to what the mask needs, so wide cones at long radii keep every run.
struct SightMask {
    std::vector<uint16_t> entries;
};

// The cells a line from the viewer's cell (30, 30) to a target offset crosses, viewer first.
struct SightRay {
    uint8_t count = 0;
    std::array<std::array<uint8_t, 2>, MaxSightRayPoints> points{};
};

// Per block: up to four piece numbers, their count and the dirty flag.
struct FogBlockTable {
    explicit FogBlockTable(int side)
        : side(side),
          pieces(size_t(side) * side),
          counts(size_t(side) * side, 0),
          dirty(size_t(side) * side, 0) {}
    int side;
    std::vector<std::array<uint16_t, 4>> pieces;
    std::vector<uint8_t> counts;
    std::vector<uint8_t> dirty;
    int Index(int bx, int by) const { return bx * side + by; }
};

class FogOfWar {
public:
    FogOfWar();

    std::array<FogPiece, FogPieceCount> pieces{};
    std::array<FogPictureSlot, FogPictureCount> pictures;
    FogBlockTable fogBlocks{FogBlocksSide};
    FogBlockTable shroudBlocks{ShroudBlocksSide};
    std::vector<FogCell> vision;   // cell (x, y) at x * 321 + y
    std::vector<FogCell> display;  // same indexing
    uint8_t fogOn = 0;
    uint8_t shroudOn = 0;
    // Fog-of-war mode 2: cells are seen only over the terrain heights.
    uint8_t lineOfSight = 0;
    std::array<std::array<uint8_t, 8>, 64> shroudRamp{};
    std::vector<SightMask> masks;  // (kind * 25 + r - 6) * 8 + facing
    std::vector<SightRay> rays;    // (dx + 30) * 61 + dy + 30
    // The sight heights of the map's cells while a vision pass runs (empty otherwise): the
    // passes test many rays over the same cells.
    std::vector<int8_t> passHeights;
    // Each ray point's offset from the viewer in passHeights (x * mapHeight + y), made for the
    // map height `rayOffsetsHeight` by the first pass that needs them.
    std::vector<int16_t> rayOffsets;
    std::vector<uint8_t> rayCounts;  // each ray's point count, compact for the passes
    int32_t rayOffsetsHeight = -1;
    // The highest of passHeights in each square of 8 x 8 cells (x / 8 * passBlocksHigh + y / 8).
    std::vector<int8_t> passBlockMax;
    int32_t passBlocksHigh = 0;
    int32_t blocksWide = 0, blocksHigh = 0;
    int32_t mapWidth = 0, mapHeight = 0;

    bool Active() const { return fogOn != 0 || shroudOn != 0; }
    bool InMap(int x, int y) const { return x >= 0 && y >= 0 && x < mapWidth && y < mapHeight; }
    static int CellIndex(int x, int y) { return x * FogLayerSide + y; }
    FogCell& Vision(int x, int y) { return vision[CellIndex(x, y)]; }
    FogCell& Display(int x, int y) { return display[CellIndex(x, y)]; }
    const SightMask& Mask(int kind, int radius, int facing) const {
        return masks[(kind * SightRadii + radius - MinSightRadius) * SightFacings + facing];
    }
    const SightRay& Ray(int dx, int dy) const {
        return rays[(dx + MaxSightRadius) * SightRaySide + dy + MaxSightRadius];
    }
};

// The running battle's fog (null when there is none).
FogOfWar* GetFogOfWar();
// Makes a fog over the map view's map (its map size; 0 x 0 without a view). `lineOfSight` is the
// fog-of-war mode 2 rule. The fog pictures load from "GamePicts.rsq" when a switch is set; a
// picture that cannot be loaded is tried again when it is drawn.
FogOfWar* MakeFogOfWar(uint8_t fog, uint8_t shroud, bool lineOfSight);

// Masks and rays (built when a fog is made; exposed for their tests).
void BuildSightMasks(FogOfWar& fog);
void BuildSightRays(FogOfWar& fog);
// The viewer radius a mask exists for: clamped to 6..30.
int ClampSightRadius(int radius);

// Layers.
void ResetFogLayers();
void ResetShroudLayers();
bool IsCellExplored(int x, int y);
bool IsCellUncovered(int x, int y);

// Sight.
int GetSightHeight(int x, int y);
bool HasLineOfSight(int targetX, int targetY, int viewerX, int viewerY, int heightBonus);
bool UpdateSightFromViewer(int x, int y, int radius, int facing, int coneKind, int, int,
                           int heightBonus);
bool RevealExploredFromUnit(int x, int y, int radius, int facing, int coneKind, int,
                            int heightBonus);
void ExpireStaleSight(int x, int y, int width, int height);
void MarkFogBlocksDirty(int x, int y, int width, int height);
void MarkShroudBlocksDirty(int x, int y);

// One viewer of the local side or its allies, as the vision passes take it from the sprites.
struct FogViewer {
    int x = 0, y = 0;        // the sprite's cell
    int footprintShift = 0;  // rows the fog pass moves the eye: units up, buildings down
    int radius = 10;         // sight radius plus the side's bonus (clamped when used)
    int facing = 0;
    int coneKind = 4;
    int heightBonus = 0;
};
// One fog or shroud pass over these viewers, as FogVisionPass and ShroudVisionPass run it: the
// phase counter decides whether viewers are processed (one call in five) and when stale sight
// expires (phase 35).
void RunFogVisionPass(const std::vector<FogViewer>& viewers);
void RunShroudVisionPass(const std::vector<FogViewer>& viewers);
// The passes over the viewers of the local side and its allies as the world's sprites give them
// (map/fog/fog_vision.cpp): the fog's when its switch is on, the shroud's when its is.
void FogVisionPass();
void ShroudVisionPass();

// Blocks.
int LookupFogPiece(int start, int end);
void UpdateFogBlock(int bx, int by);
void UpdateShroudBlock(int bx, int by);
int ComputeFogBlockPattern(int x, int y, uint16_t out[4]);
int ComputeShroudBlockPattern(int x, int y, uint16_t out[4]);

// Pictures and drawing (map/fog/fog_pictures.cpp).
void BuildFogPieceTable(FogOfWar& fog);
bool LoadFogPictures(FogOfWar& fog);
bool LoadFogPicture(FogOfWar& fog, int index);
// Reads an 8-bit "BM" picture of 96 x 72 whose bytes hold every pixel; false with the reason.
bool ReadFogBitmap(const uint8_t* data, size_t size, const std::string& member, bool is555,
                   FogPicture& out, std::string& error);
void BuildFogShadingTable(FogOfWar& fog, bool is555);
void FreeFogPictures();
// The shading of colour c at level 0 (grey) to 3 (unchanged).
uint16_t FogShade(uint16_t colour, int level);
bool DrawFogBlocks(int piece, int sourceX, int sourceY, int width, int height, int destX,
                   int destY);
bool DrawShroudBlocks(int piece, int sourceX, int sourceY, int width, int height, int destX,
                      int destY);

// The fog of war of a battle with its fog and shroud flags, and its release (deleted, pointer
// cleared).
void CreateFogOfWar(uint8_t fog, uint8_t shroud);
void FreeFogOfWar();
// True when the local player sees the cell through the fog of war.
bool IsCellVisible(int32_t x, int32_t y);
// The fog of war and shroud flags of the local player (false while there is no fog object), and
// the marking of the cells around a cell for a sight re-check.
bool IsFogOfWarOn();
bool IsShroudOn();
void MarkSightStale(int x, int y, int radius);
// The fog's classification of a rectangle of map pixels (0 all seen, 1 none seen, 2 mixed), the
// first fog piece of the block that holds a cell, the fog and shroud region updates and their
// drawing over a view rectangle (null: the whole view).
struct DirtyRect;
int ClassifyFogRect(int16_t x, int16_t y, int16_t width, int16_t height);
uint8_t GetFogBlockFirstPiece(int cellX, int cellY);
void UpdateFogRegion(int x, int y, int width, int height, bool listChanges);
void UpdateShroudRegion(int x, int y, int width, int height, bool listChanges);
void DrawFogRect(const DirtyRect* rect);
void DrawShroudRect(const DirtyRect* rect);

// The fog layers' chunk "SFWC" of a saved game: the writer writes header and body, the reader the
// body after its tag; false on a failed write or read.
bool SaveFogLayers(SavedGameStream& stream);
bool LoadFogLayers(SavedGameStream& stream);
