#include "sample/graphics/minimap_pictures.h"

#include <cstdint>
#include <cstdio>

#include "sample/graphics/catalogue_writer.h"

namespace {

constexpr int32_t Side = 128;
constexpr int32_t BlankLayer = 108;
// Drawn by the game: the terrain, view rectangle, unit, building, feature, editor, shroud, fog
// and overlay layers, and the preview picture.
constexpr int32_t DrawnLayers[] = {94, 95, 96, 97, 98, 105, 106, 107, 110, 282, 515, 430};

// The layers keep what was drawn into them: the cache must not drop them.
void KeepLoaded(CatalogueWriter& writer, int32_t number) {
    if (PictureRecord* record = writer.Picture(number)) record->purgeable = 0;
}

}  // namespace

void AddMinimapPictures(CatalogueWriter& writer) {
    for (const int32_t n : DrawnLayers) {
        char label[32];
        std::snprintf(label, sizeof label, "Minimap layer %d", n);
        writer.SetBlankPicture(n, label, Side, Side, n == 94 || n == 430 ? 0 : 1);
        KeepLoaded(writer, n);
    }
    PictureRecord blank;
    blank.label = "Minimap blank layer";
    blank.archiveName = SamplePictureArchive;
    blank.fileName = "Pict0108.BMP";
    blank.width = Side;
    blank.height = Side;
    blank.colourKeyed = 1;
    writer.SetPictureFile(BlankLayer, blank, EncodeBmp24(RgbImage(Side, Side, Magenta)));
}
