#include "sample/graphics/editor_pictures.h"

#include "sample/graphics/catalogue_writer.h"

namespace {

constexpr int32_t TileIconPicture = 99;
constexpr int32_t IconWidth = 64;
constexpr int32_t IconHeight = 48;

// The sample tiles' codes and their ground colours (as the terrain sample paints them).
struct TileIcon {
    const char* code;
    Rgb24 colour;
};
constexpr TileIcon TileIcons[] = {
    {"TGR1", 0x4A8034}, {"TGR2", 0x568A3A}, {"TDI1", 0x805C3A}, {"TWA1", 0x2C5CA4},
    {"TRK1", 0x7C7A76}, {"TOV1", 0x68705C}, {"TWA2", 0x28569E},
};

RgbImage TileIconImage(Rgb24 colour) {
    RgbImage image(IconWidth, IconHeight, colour);
    for (int32_t y = 0; y < IconHeight; y += 8) {
        for (int32_t x = (y / 8) % 2 * 8; x < IconWidth; x += 16)
            image.Fill(x, y, 8, 8, colour + 0x101010);
    }
    image.Frame(0, 0, IconWidth, IconHeight, 0xFFFFFF);
    return image;
}

RgbImage NoTileImage() {
    RgbImage image(IconWidth, IconHeight, 0x202020);
    for (int32_t i = 0; i < IconHeight; ++i) {
        const int32_t x = i * IconWidth / IconHeight;
        image.Fill(x, i, 2, 1, 0xC04040);
        image.Fill(IconWidth - 2 - x, i, 2, 1, 0xC04040);
    }
    image.Frame(0, 0, IconWidth, IconHeight, 0x808080);
    return image;
}

}  // namespace

void AddEditorPictures(CatalogueWriter& writer) {
    PictureRecord icon;
    icon.label = "Terrain tile icon";
    icon.archiveName = SamplePictureArchive;
    icon.fileName = "xxxx.bmp";
    icon.width = IconWidth;
    icon.height = IconHeight;
    icon.releasePriority = 2;
    writer.SetPictureFile(TileIconPicture, icon, EncodeBmp24(NoTileImage()));
    for (const TileIcon& t : TileIcons) {
        writer.AddMember(SamplePictureArchive, std::string(t.code) + "i.bmp",
                         EncodeBmp24(TileIconImage(t.colour)));
    }
}
