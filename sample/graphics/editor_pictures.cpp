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

// The lock pictures of the players and rules pages (497-513): a padlock, open or shut.
constexpr int32_t FirstLockPicture = 497;
constexpr int32_t LastLockPicture = 513;
constexpr int32_t LockWidth = 11;
constexpr int32_t LockHeight = 17;

RgbImage LockImage(bool locked) {
    RgbImage image(LockWidth, LockHeight, 0x202020);
    const Rgb24 shackle = 0xC0C0C0;
    // The shackle: two posts and a bar; the open lock lifts its right post clear of the body.
    image.Fill(2, 1, 7, 2, shackle);
    image.Fill(2, 1, 2, 7, shackle);
    image.Fill(7, 1, 2, locked ? 7 : 3, shackle);
    image.Fill(0, 8, LockWidth, 9, locked ? 0xC09030 : 0x50A050);
    image.Fill(5, 11, 1, 3, 0x202020);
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
    PictureRecord lock = icon;
    lock.label = "Editor lock";
    lock.fileName = "Unlocked.bmp";
    lock.width = LockWidth;
    lock.height = LockHeight;
    for (int32_t n = FirstLockPicture; n <= LastLockPicture; ++n)
        writer.SetPictureFile(n, lock, EncodeBmp24(LockImage(false)));
    writer.AddMember(SamplePictureArchive, "Locked.bmp", EncodeBmp24(LockImage(true)));
    for (const TileIcon& t : TileIcons) {
        writer.AddMember(SamplePictureArchive, std::string(t.code) + "i.bmp",
                         EncodeBmp24(TileIconImage(t.colour)));
    }
}
