// The minimap's marker layers (units, buildings, feature icons, the editor's sites and start
// positions) and its shroud and fog layers.
#include <algorithm>
#include <cstring>

#include "graphics/display/display.h"
#include "map/fog/fog_of_war.h"
#include "map/minimap/minimap.h"
#include "map/minimap/minimap_layers.h"
#include "world/buildings/building.h"
#include "world/objects/object_map_links.h"
#include "world/sides/side_records.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/building_types.h"
#include "world/types/feature_types.h"
#include "world/units/unit.h"

namespace minimap_layers {

// `pixels_` stays null without a display or when the lock fails, so the object must be tested
// before Row is used.
LockedLayer::LockedLayer(int32_t picture) : picture_(picture) {
    if (Display* display = GetDisplay()) pixels_ = display->LockPicture(picture, nullptr, &pitch_);
}

LockedLayer::~LockedLayer() {
    if (pixels_ == nullptr) return;
    if (Display* display = GetDisplay()) display->UnlockPicture(picture_);
}

void LockedLayer::ClearToBlank() {
    const MinimapState& m = GetMinimapState();
    if (m.blank == nullptr) return;
    for (int y = 0; y < MinimapSide; ++y) {
        // Copied row by row, since the two pictures may have different pitches; only 256 bytes of
        // a row are pixels.
        std::memcpy(Row(y), m.blank + static_cast<size_t>(y) * m.blankPitch,
                    MinimapSide * sizeof(uint16_t));
    }
}

void LockedLayer::Square(int x, int y, int size, uint16_t colour) {
    // A square at x = -1 with size 3 fills columns 0 and 1, and one wholly outside fills nothing.
    for (int q = std::max(y, 0); q < std::min(y + size, MinimapSide); ++q) {
        uint16_t* row = Row(q);
        for (int p = std::max(x, 0); p < std::min(x + size, MinimapSide); ++p) row[p] = colour;
    }
}

bool ClearLayer(int32_t picture) {
    LockedLayer layer(picture);
    if (!layer) return false;
    layer.ClearToBlank();
    return true;
}

}  // namespace minimap_layers

namespace {

using minimap_layers::LockedLayer;
using minimap_layers::PixelOfCell;

// The marker colour index of a side: its side record's colour, 6 for the neutral side.
int ColourIndexOfSide(int side) {
    // The neutral side's number doubles as its colour index, so it must stay below
    // SideColourCount. Numbers outside the side range are treated as neutral.
    if (side == NeutralSide || side < 0 || side >= SideCount) return NeutralSide;
    const SideRecord* record = GetSideRecord(side);
    const int colour = record != nullptr ? record->colour : 0;
    // The last index is kept for the neutral side, so a record colour of 6 or more, or below 0,
    // falls back to 0.
    return colour >= 0 && colour < SideColourCount - 1 ? colour : 0;
}

uint16_t MarkerColour(int side, uint8_t alternative) {
    const MinimapColours& c = GetMinimapState().colours;
    const int index = ColourIndexOfSide(side);
    return alternative == 1 ? c.setA[index] : c.setB[index];
}

// A marker's corner for a cell, kept so that a marker of `size` stays inside the picture.
void MarkerCorner(const MapSprite& s, int size, int& x, int& y) {
    const MinimapState& m = GetMinimapState();
    // Moves a marker inward instead of cutting it: size 4 at pixel 127 starts at 124.
    // DrawBuildingMarker writes its diagonal pixels without a bounds check and relies on this.
    x = std::clamp(PixelOfCell(s.cellX, m.cellsWide, MinimapSide), 0, MinimapSide - size);
    y = std::clamp(PixelOfCell(s.cellY, m.cellsHigh, MinimapSide), 0, MinimapSide - size);
}

// Calls `visit` for every sprite of every row of the sprite manager.
template <typename Visit>
void ForEachSprite(Visit visit) {
    const SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr) return;
    for (int row = 0; row < sprites->GetRowCount(); ++row) {
        // `rowNext` is read after the visit, so a visitor must not unlink or delete the sprite it
        // is given.
        for (MapSprite* s = sprites->GetRowSprites(row); s != nullptr; s = s->rowNext) visit(*s);
    }
}

bool UnitShows(const Unit& unit, int local) {
    // A concealed unit can show only to its owner, and only when `ownerOnly` is set.
    if (unit.concealed && !(unit.ownerOnly && unit.owner == local)) return false;
    const int colourSide = unit.colourSide >= 0 ? unit.colourSide : unit.owner;
    // An `ownerOnly` unit must also match by colour side: with owner 2 and colourSide 3 it is
    // hidden from side 2. A negative colourSide means the owner's number is used.
    return !(unit.ownerOnly && colourSide != local);
}

// A building's four combat values: melee, ranged, third and fourth. Buildings of this world fight
// only from towers (the tower attack value); the other three carry no value.
std::array<int16_t, 4> BuildingCombatValues(const Building& b) {
    return {0, b.RecI16(building_record::TowerAttack), 0, 0};
}

// The fighting colour: melee, else the third value, else ranged, else the fourth.
int FightingColourIndex(const std::array<int16_t, 4>& v) {
    // The first positive value in this order wins, so {0, 12, 0, 0} gives 1. The final 3 would
    // also be the result with no positive value, which the caller rules out beforehand.
    if (v[0] > 0) return 0;
    if (v[2] > 0) return 2;
    if (v[1] > 0) return 1;
    return 3;
}

// Reads only: the layer is drawn on the render thread, and the sightings it shows were taken
// by UpdateMinimapBuildingSightings on the main thread.
void DrawBuildingMarker(LockedLayer& layer, const MapSprite& s, const Building& b) {
    const MinimapColours& colours = GetMinimapState().colours;
    // This is the owner recorded by the last sighting, not the present one, so a change of owner
    // under fog does not show before the building is seen again.
    const int lastSeen = b.ownerWords[1];
    const uint16_t colour = MarkerColour(lastSeen, b.alternativeColour);
    if (!s.discovered) return;
    int x = 0, y = 0;
    const std::array<int16_t, 4> values = BuildingCombatValues(b);
    if (std::any_of(values.begin(), values.end(), [](int16_t v) { return v > 0; })) {
        // Split along the diagonal from the top right: the side above, the fighting colour on
        // and below it.
        MarkerCorner(s, 4, x, y);
        const uint16_t side = MarkerColour(lastSeen, 0);
        const uint16_t fight = colours.fighting[FightingColourIndex(values)];
        for (int r = 0; r < 4; ++r) {
            // Row 0 gets three side pixels and one fighting pixel, row 3 gets four fighting
            // pixels.
            for (int i = 0; i < 4; ++i) layer.Row(y + r)[x + i] = i >= 3 - r ? fight : side;
        }
        return;
    }
    if (b.questFlag) {
        MarkerCorner(s, 4, x, y);
        layer.Square(x, y, 4, colours.questBuilding);
        return;
    }
    const BuildingTypeRecord* type = FindBuildingType(s.code);
    const int height = type != nullptr ? type->U8(BuildingField::FootprintHeight) : 1;
    // Heights 2 and 3 give 2 pixels, 4 and up give 4; an unknown type counts as height 1.
    const int size = height >= 4 ? 4 : height >= 2 ? 2 : 1;
    MarkerCorner(s, size, x, y);
    layer.Square(x, y, size, colour);
}

// Icons by feature class: 1-6 from the small strip, 10-13 from the large one.
bool FeatureIcon(int featureClass, int32_t& picture, int& sourceX, int& width, int& height) {
    // The icons sit side by side in their strip: class 3 starts at 10 in the small one, class 12
    // at 20 in the large one. The outputs are set only when the result is true.
    if (featureClass >= 1 && featureClass <= 6) {
        picture = MinimapSmallIconPicture;
        sourceX = (featureClass - 1) * 5;
        width = height = 5;
        return true;
    }
    if (featureClass >= 10 && featureClass <= 13) {
        picture = MinimapLargeIconPicture;
        sourceX = (featureClass - 10) * 10;
        width = 10;
        height = 8;
        return true;
    }
    return false;
}

// The shroud and fog layers: a pixel whose cell `hidden` names takes `shade` of its terrain.
template <typename Hidden, typename Shade>
bool DrawCoverLayer(int32_t picture, Hidden hidden, Shade shade) {
    // `hidden` is given cell coordinates but `shade` pixel coordinates, which lets the fog read
    // the terrain pixel at the same place.
    const MinimapState& m = GetMinimapState();
    if (!m.loaded) return false;
    LockedLayer layer(picture);
    if (!layer) return false;
    layer.ClearToBlank();
    for (int q = 0; q < MinimapSide; ++q) {
        const int cellY = q * m.cellsHigh / MinimapSide;
        uint16_t* row = layer.Row(q);
        for (int p = 0; p < MinimapSide; ++p) {
            if (hidden(p * m.cellsWide / MinimapSide, cellY)) row[p] = shade(p, q);
        }
    }
    return true;
}

}  // namespace

bool DrawMinimapUnitMarkers() {
    if (!GetMinimapState().loaded) return false;
    LockedLayer layer(MinimapUnitPicture);
    if (!layer) return false;
    layer.ClearToBlank();
    const int local = LocalSide();
    ForEachSprite([&](MapSprite& s) {
        // The kind test has to come before the cast to Unit below, which depends on it. Dead units
        // and critters get no marker.
        const WorldObject* o = s.owner;
        if (o == nullptr || o->GetKind() != ObjectKindUnitValue || o->IsDead() ||
            IsCritterType(o)) {
            return;
        }
        const Unit& unit = static_cast<const Unit&>(*o);
        if (!UnitShows(unit, local)) return;
        const int colourSide = unit.colourSide >= 0 ? unit.colourSide : unit.owner;
        int x = 0, y = 0;
        MarkerCorner(s, 2, x, y);
        layer.Square(x, y, 2, MarkerColour(colourSide, unit.alternativeColour));
    });
    return true;
}

bool DrawMinimapEventMarkers(const MapSprite* const* markers, int count) {
    if (!GetMinimapState().loaded) return false;
    LockedLayer layer(MinimapEditorLayerAPicture);
    if (!layer) return false;
    layer.ClearToBlank();
    const uint16_t colour = GetMinimapState().colours.editorA;
    for (int n = 0; n < count; ++n) {
        if (markers[n] == nullptr) continue;
        int x = 0, y = 0;
        MarkerCorner(*markers[n], 4, x, y);
        layer.Square(x, y, 4, colour);
    }
    return true;
}

bool DrawMinimapSiteMarkers() {
    if (!GetMinimapState().loaded) return false;
    LockedLayer layer(MinimapEditorLayerBPicture);
    if (!layer) return false;
    layer.ClearToBlank();
    const uint16_t colour = MarkerColour(NeutralSide, 0);
    ForEachSprite([&](MapSprite& s) {
        // `siteKind` is read only after the class test, because the cast holds only for marker
        // sprites; a negative kind is skipped.
        if (s.spriteClass != SpriteClassMarker || static_cast<MarkerSprite&>(s).siteKind < 0)
            return;
        int x = 0, y = 0;
        MarkerCorner(s, 3, x, y);
        layer.Square(x, y, 3, colour);
    });
    return true;
}

bool DrawMinimapStartMarkers(const MapSprite* const* markers, int count) {
    if (!GetMinimapState().loaded) return false;
    LockedLayer layer(MinimapEditorLayerCPicture);
    if (!layer) return false;
    layer.ClearToBlank();
    for (int side = 0; side < count; ++side) {
        // A null entry leaves that side without a marker and does not shift the colours of the
        // others.
        if (markers[side] == nullptr) continue;
        int x = 0, y = 0;
        MarkerCorner(*markers[side], 3, x, y);
        layer.Square(x, y, 3, MarkerColour(side, 0));
    }
    return true;
}

bool DrawMinimapBuildingMarkers(int flag) {
    // A non-zero flag leaves the layer as it was last drawn and still reports success.
    if (flag != 0) return true;
    if (!GetMinimapState().loaded) return false;
    LockedLayer layer(MinimapBuildingPicture);
    if (!layer) return false;
    layer.ClearToBlank();
    ForEachSprite([&](MapSprite& s) {
        if (s.owner == nullptr || s.owner->GetKind() != ObjectKindBuildingValue) return;
        DrawBuildingMarker(layer, s, static_cast<const Building&>(*s.owner));
    });
    return true;
}

void UpdateMinimapBuildingSightings() {
    const int local = LocalSide();
    ForEachSprite([&](MapSprite& s) {
        if (s.owner == nullptr || s.owner->GetKind() != ObjectKindBuildingValue) return;
        Building& b = static_cast<Building&>(*s.owner);
        const bool seenNow = s.visible != 0 || IsCellUncovered(s.cellX, s.cellY);
        // A building under fog keeps the owner it was last seen with; the local side always
        // knows its own.
        if (seenNow || b.owner == local) b.ownerWords[1] = b.owner;
        // Nothing here sets it back to 0, so a building seen once keeps its marker when fog
        // returns.
        if (seenNow) s.discovered = 1;
    });
}

bool RedrawMinimapFeatures() {
    Display* display = GetDisplay();
    if (display == nullptr || !GetMinimapState().loaded) return false;
    // ClearLayer has released its lock by the time it returns; the icons are then drawn into the
    // picture by its number, not through a LockedLayer.
    if (!minimap_layers::ClearLayer(MinimapFeaturePicture)) return false;
    const MinimapState& m = GetMinimapState();
    ForEachSprite([&](MapSprite& s) {
        if (s.owner == nullptr || s.owner->GetKind() != ObjectKindFeature) return;
        int32_t picture = 0;
        int sourceX = 0, width = 0, height = 0;
        if (!FeatureIcon(GetFeatureClassDigit(s.code), picture, sourceX, width, height)) return;
        // The return skips this sprite only, so an icon strip that fails to load does not stop the
        // others or change the result.
        if (!display->EnsurePictureLoaded(picture)) return;
        // Unlike MarkerCorner, this leaves the icon at its cell's pixel and shortens it: a
        // 10-pixel icon at x = 123 is drawn 5 wide.
        const int x = std::max(PixelOfCell(s.cellX, m.cellsWide, MinimapSide), 0);
        const int y = std::max(PixelOfCell(s.cellY, m.cellsHigh, MinimapSide), 0);
        // An icon at the edge is cut there.
        width = std::min(width, MinimapSide - x);
        height = std::min(height, MinimapSide - y);
        if (width <= 0 || height <= 0) return;
        display->DrawPictureUnclipped(picture, sourceX, 0, width, height, MinimapFeaturePicture, x,
                                      y);
    });
    return true;
}

bool DrawMinimapShroud() {
    const uint16_t shroud = GetMinimapState().colours.shroud;
    return DrawCoverLayer(
        MinimapShroudPicture, [](int x, int y) { return !IsCellExplored(x, y); },
        [shroud](int, int) { return shroud; });
}

bool DrawMinimapFog() {
    // Tested here as well as in DrawCoverLayer, because the terrain layer is locked before that
    // call.
    if (!GetMinimapState().loaded) return false;
    // The terrain stays locked for the whole pass, as a hidden pixel's shade is computed from the
    // terrain colour under it. The terrain must therefore be drawn before the fog, and the fog
    // redrawn after the terrain changes.
    LockedLayer terrain(MinimapTerrainPicture);
    if (!terrain) return false;
    return DrawCoverLayer(
        MinimapFogPicture, [](int x, int y) { return !IsCellVisible(x, y); },
        [&terrain](int p, int q) { return FogShade(terrain.Row(q)[p], 0); });
}
