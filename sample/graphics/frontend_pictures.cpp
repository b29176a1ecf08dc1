/*
 * Paints the options, credits and loading screens' pictures in memory, encodes them and hands them
 * to the CatalogueWriter. Add stores an image under its number with a record built from the
 * image's own size. The loading pictures are stored directly, because their names carry the
 * percentage and only one of the five gets a record. Within a picture the order of drawing counts:
 * grounds come first, then frames and words over them.
 */
#include "sample/graphics/frontend_pictures.h"

#include <cstdio>
#include <string>

#include "sample/graphics/catalogue_writer.h"
#include "sample/graphics/sample_text.h"

namespace {

constexpr int32_t StripFrames = 24;

// Scales each channel by itself and caps it at 255, since a larger value would spill into the
// channel above. At 178 per cent, 0x8040A0 turns its blue 160 into 284, capped to 255, while red
// becomes 227 and green 113.
Rgb24 Scale(Rgb24 c, int32_t percent) {
    auto ch = [&](int shift) {
        const int32_t v = static_cast<int32_t>((c >> shift) & 0xFF) * percent / 100;
        return static_cast<Rgb24>(v > 255 ? 255 : v) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

PictureRecord Record(int32_t n, int32_t width, int32_t height) {
    PictureRecord r;
    char text[32];
    std::snprintf(text, sizeof text, "Front end %d", n);
    r.label = text;
    r.archiveName = SamplePictureArchive;
    std::snprintf(text, sizeof text, "Front%04d.BMP", n);
    r.fileName = text;
    r.width = width;
    r.height = height;
    r.releasePriority = 2;
    r.purgeable = 1;
    return r;
}

void Add(CatalogueWriter& writer, int32_t n, const RgbImage& image) {
    writer.SetPictureFile(n, Record(n, image.width, image.height), EncodeBmp16(image));
}

}  // namespace

void AddFrontEndPictures(CatalogueWriter& writer) {
    RgbImage options(800, 600, OptionsBackdropColour);
    options.Frame(20, 20, 760, 560, 0xC0C080);
    options.Fill(40, 150, 720, 320, Scale(OptionsBackdropColour, 60));
    Add(writer, OptionsBackdropPicture, options);
    SampleTextPainter words(18);
    for (const OptionsButtonPictures& b : OptionsButtonLooks) {
        RgbImage still(b.width, OptionsButtonHeight, Scale(b.colour, 70));
        still.Frame(0, 0, b.width, OptionsButtonHeight, 0xFFFFFF);
        words.Centred(still, 0, 0, b.width, OptionsButtonHeight, b.word, 0xFFFFFF);
        Add(writer, b.still, still);
        RgbImage strip(b.width * StripFrames, OptionsButtonHeight, 0);
        for (int32_t f = 0; f < StripFrames; ++f) {
            // Runs 0 to 11 and back to 0, so frames 11 and 12 are equally bright, as are 0 and 23.
            // The scale below therefore goes from 90 to 178 per cent.
            const int32_t glow = f < 12 ? f : 23 - f;
            strip.Fill(f * b.width, 0, b.width, OptionsButtonHeight,
                       Scale(b.colour, 90 + glow * 8));
            strip.Frame(f * b.width, 0, b.width, OptionsButtonHeight, 0xFFFFFF);
            words.Centred(strip, f * b.width, 0, b.width, OptionsButtonHeight, b.word, 0xFFFFC0);
        }
        Add(writer, b.strip, strip);
    }

    // Cells 3 and 7 are the disabled looks: grey, so a box that cannot be changed shows it.
    RgbImage tab(20, 160, 0x202020);
    for (int32_t cell = 0; cell < 8; ++cell) {
        const bool disabled = cell % 4 == 3;
        tab.Frame(2, cell * 20 + 2, 16, 16, disabled ? 0x686868 : 0xE0E0E0);
        // Cells 4 to 7 are the chosen looks and get the inner square.
        if (cell >= 4) tab.Fill(6, cell * 20 + 6, 8, 8, disabled ? 0x787878 : 0xF0D040);
    }
    Add(writer, OptionsTabPicture, tab);

    // The loading screen's backgrounds: a bar fills with the progress.
    for (const int32_t percent : {0, 25, 50, 75, 100}) {
        RgbImage loading(800, 600, LoadingBackgroundColour);
        loading.Frame(98, 378, 604, 24, 0xE0C080);
        // Six pixels per cent: 50 gives 300 of the 600 pixels inside the frame, and 0 leaves the
        // bar empty.
        loading.Fill(100, 380, percent * 6, 20, 0xE0A040);
        char name[32];
        std::snprintf(name, sizeof name, "NewLoading%d.bmp", percent);
        // Only the empty bar is the picture's own file. The others are plain archive members, so
        // that the one picture number can be pointed at them by name.
        if (percent == 0) {
            PictureRecord r = Record(LoadingBackgroundPicture, 800, 600);
            r.fileName = name;
            writer.SetPictureFile(LoadingBackgroundPicture, r, EncodeBmp16(loading));
        } else {
            writer.AddMember(SamplePictureArchive, name, EncodeBmp16(loading));
        }
    }
    RgbImage players(300, 200, 0x202840);
    players.Frame(0, 0, 300, 200, 0xC0C0E0);
    Add(writer, LoadingPlayersPicture, players);

    RgbImage credits(800, 600, CreditsBackdropColour);
    // The gradient ends in the backdrop's colour, so it runs into the plain area below row 140
    // without an edge.
    credits.Gradient(0, 0, 800, 140, 0x303060, CreditsBackdropColour);
    credits.Frame(148, 144, 504, 260, 0x8080C0);
    Add(writer, CreditsBackdropPicture, credits);
}
