/*
 * Builds the picture set the minimap tests load: blank surfaces for the layers and the preview,
 * then 24-bit bitmaps for the blank layer and the two icon strips, each described by a record from
 * MinimapTestRecord.
 */
#include "tests/map/minimap/minimap_catalogue.h"

#include "map/minimap/minimap.h"
#include "tests/graphics/graphics_fixture.h"

PictureRecord MinimapTestRecord(const char* file, int width, int height, uint8_t keyed) {
    PictureRecord r;
    r.label = file;
    r.archiveName = graphicstest::TestArchive;
    r.fileName = file;
    r.width = width;
    r.height = height;
    r.colourKeyed = keyed;
    return r;
}

CatalogueWriter MinimapCatalogue(int layerSide) {
    CatalogueWriter w;
    for (const int32_t n : MinimapPictures) {
        // Gets a real file below, at full size whatever `layerSide` is.
        if (n == MinimapBlankPicture) continue;
        w.SetBlankPicture(n, "layer", layerSide, layerSide);
    }
    w.SetBlankPicture(ScenarioPreviewPicture, "preview", MinimapSide, MinimapSide);
    w.SetPictureFile(MinimapBlankPicture,
                     MinimapTestRecord("Blank.bmp", MinimapSide, MinimapSide, 1),
                     EncodeBmp24(RgbImage(MinimapSide, MinimapSide, Magenta)));
    RgbImage small(30, 5, SmallIconColour);
    RgbImage large(40, 8, LargeIconColour);
    // The icon of class 2 starts at this column, so its first column must stay see-through.
    small.Fill(5, 0, 1, 5, Magenta);
    w.SetPictureFile(MinimapSmallIconPicture, MinimapTestRecord("Small.bmp", 30, 5, 1),
                     EncodeBmp24(small));
    w.SetPictureFile(MinimapLargeIconPicture, MinimapTestRecord("Large.bmp", 40, 8, 1),
                     EncodeBmp24(large));
    return w;
}
