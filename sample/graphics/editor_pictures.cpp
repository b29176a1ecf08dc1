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
    {"TGR1", 0x4A8034}, {"TGR2", 0x568A3A}, {"TDI1", 0x805C3A},
    {"TWA1", 0x2C5CA4}, {"TRK1", 0x7C7A76}, {"TOV1", 0x68705C},
    {"TWA2", 0x28569E}, {"TIX1", 0xE0E6EE}, {"TIF1", 0x9EC4E0},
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

// The side banners that the players page, the set-up's slot panels and the loading screen show
// by moving a 25 x 20 window over this sheet: a column per colour (the six side colours as the
// figures wear them, then the slot that does not play), a row per team (a dot for each team
// number).
constexpr int32_t ColourBannerPicture = 629;
constexpr int32_t BannerWidth = 25;
constexpr int32_t BannerHeight = 20;
constexpr int32_t BannerTeams = 5;
constexpr Rgb24 SideColours[6] = {0xC83232, 0x3C64C8, 0x32A03C, 0xA03CA0, 0x505050, 0xC8A000};

RgbImage ColourBanners() {
    RgbImage sheet(7 * BannerWidth, BannerTeams * BannerHeight, 0x202020);
    for (int32_t team = 0; team < BannerTeams; ++team) {
        const int32_t y = team * BannerHeight;
        for (int32_t colour = 0; colour < 7; ++colour) {
            const int32_t x = colour * BannerWidth;
            sheet.Fill(x, y, BannerWidth, BannerHeight, 0x202020);
            if (colour == 6) {
                // No side: an empty frame with a bar across.
                sheet.Frame(x + 2, y + 2, BannerWidth - 4, BannerHeight - 4, 0x808080);
                sheet.Fill(x + 5, y + BannerHeight / 2, BannerWidth - 10, 1, 0x808080);
                continue;
            }
            sheet.Fill(x + 2, y + 2, BannerWidth - 4, BannerHeight - 4, SideColours[colour]);
            sheet.Frame(x + 2, y + 2, BannerWidth - 4, BannerHeight - 4, 0xFFFFFF);
            for (int32_t dot = 0; dot < team; ++dot)
                sheet.Fill(x + 5 + 4 * dot, y + BannerHeight - 7, 2, 2, 0xFFFFFF);
        }
    }
    return sheet;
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
    PictureRecord banners = icon;
    banners.label = "Side banners";
    banners.fileName = "Banners.bmp";
    banners.width = 7 * BannerWidth;
    banners.height = BannerTeams * BannerHeight;
    writer.SetPictureFile(ColourBannerPicture, banners, EncodeBmp24(ColourBanners()));
    for (const TileIcon& t : TileIcons) {
        writer.AddMember(SamplePictureArchive, std::string(t.code) + "i.bmp",
                         EncodeBmp24(TileIconImage(t.colour)));
    }
}
