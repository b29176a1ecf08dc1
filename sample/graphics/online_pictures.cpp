#include "sample/graphics/online_pictures.h"

#include "sample/graphics/catalogue_writer.h"

namespace {

// The padlock of a game with a password, 11 x 17: a silver shackle over a brass body with a
// keyhole, on the see-through key colour so that the row's fill shows round it.
RgbImage DrawLock() {
    // clang-format off
    static constexpr const char* Rows[GameLockHeight] = {
        "...sssss...",
        "..sSSSSSs..",
        ".sS.....Ss.",
        ".sS.....Ss.",
        ".sS.....Ss.",
        ".sS.....Ss.",
        ".sS.....Ss.",
        "ooooooooooo",
        "oGGGGGGGGGo",
        "oGgggggggGo",
        "oGggkkkggGo",
        "oGggkkkggGo",
        "oGgggkgggGo",
        "oGgggkgggGo",
        "oGgggggggGo",
        "oGGGGGGGGGo",
        "ooooooooooo"};
    // clang-format on
    static constexpr struct {
        char key;
        Rgb24 colour;
    } Inks[] = {{'s', 0x505860}, {'S', 0xC8D0D8}, {'o', 0x3C2808},
                {'G', 0xF0C850}, {'g', 0xC89628}, {'k', 0x181008}};
    RgbImage lock(GameLockWidth, GameLockHeight, Magenta);
    for (int32_t y = 0; y < lock.height; ++y) {
        for (int32_t x = 0; x < lock.width; ++x) {
            for (const auto& ink : Inks) {
                if (Rows[y][x] == ink.key) lock.At(x, y) = ink.colour;
            }
        }
    }
    return lock;
}

}  // namespace

void AddOnlinePictures(CatalogueWriter& writer) {
    // A dark panel with a gold double frame; the status line is written across its middle.
    RgbImage box(500, 75, 0);
    box.Gradient(0, 0, 500, 75, 0x2A3A5A, 0x101828);
    box.Frame(0, 0, 500, 75, 0xC8A050);
    box.Frame(3, 3, 494, 69, 0x806030);
    PictureRecord r;
    r.label = "Online status box";
    r.archiveName = SamplePictureArchive;
    r.fileName = "Online0032.BMP";
    r.width = box.width;
    r.height = box.height;
    r.releasePriority = 2;
    r.purgeable = 1;
    writer.SetPictureFile(OnlineStatusBoxPicture, r, EncodeBmp16(box));

    const RgbImage lock = DrawLock();
    r.label = "Game password lock";
    r.fileName = "Online0514.BMP";
    r.width = lock.width;
    r.height = lock.height;
    r.colourKeyed = 1;
    writer.SetPictureFile(GameLockPicture, r, EncodeBmp16(lock));
}
