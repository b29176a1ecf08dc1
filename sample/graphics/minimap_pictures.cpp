#include "sample/graphics/minimap_pictures.h"

#include <cstdint>
#include <cstdio>

#include "sample/graphics/catalogue_writer.h"

namespace {

constexpr int32_t Side = 128;
constexpr int32_t BlankLayer = 108;
constexpr int32_t PreviewPicture = 430;
// Drawn by the game: the terrain, view rectangle, unit, building, feature, editor, shroud, fog
// and overlay layers, and the preview picture.
constexpr int32_t DrawnLayers[] = {94, 95, 96, 97, 98, 105, 106, 107, 110, 282, 515, 430};

// The layers keep what was drawn into them: the cache must not drop them.
void KeepLoaded(CatalogueWriter& writer, int32_t number) {
    if (PictureRecord* record = writer.Picture(number)) record->purgeable = 0;
}

// A map under clouds: grey-blue banks of cloud over a dark ground, a question mark in the middle.
RgbImage HiddenMap() {
    RgbImage image(Side, Side);
    image.Gradient(0, 0, Side, Side, 0x34404E, 0x1A2028);
    for (int i = 0; i < 14; ++i) {
        const int32_t x = (i * 37 + 11) % Side, y = (i * 53 + 23) % Side;
        image.Disc(x, y, 14 + (i * 7) % 12, i % 2 == 0 ? 0x56606C : 0x48525E);
    }
    // The question mark: a ring open at its lower left, its stem and its dot.
    constexpr Rgb24 Mark = 0xD8C8A0;
    image.Disc(64, 48, 22, Mark);
    image.Disc(64, 48, 13, 0x48525E);
    image.Fill(40, 50, 25, 22, 0x48525E);
    image.Fill(58, 62, 12, 20, Mark);
    image.Disc(64, 96, 7, Mark);
    image.Frame(0, 0, Side, Side, 0x101418);
    return image;
}

}  // namespace

void AddMinimapPictures(CatalogueWriter& writer) {
    for (const int32_t n : DrawnLayers) {
        char label[32];
        std::snprintf(label, sizeof label, "Minimap layer %d", n);
        writer.SetBlankPicture(n, label, Side, Side, n == 94 || n == 430 ? 0 : 1);
        KeepLoaded(writer, n);
    }
    // The set-up shows a scenario that keeps its map hidden by a picture of its own, read into
    // the preview picture from the sample's archive.
    if (PictureRecord* preview = writer.Picture(PreviewPicture))
        preview->archiveName = SamplePictureArchive;
    writer.AddMember(SamplePictureArchive, "HiddenMapStrat.bmp", EncodeBmp24(HiddenMap()));
    PictureRecord blank;
    blank.label = "Minimap blank layer";
    blank.archiveName = SamplePictureArchive;
    blank.fileName = "Pict0108.BMP";
    blank.width = Side;
    blank.height = Side;
    blank.colourKeyed = 1;
    writer.SetPictureFile(BlankLayer, blank, EncodeBmp24(RgbImage(Side, Side, Magenta)));
}
