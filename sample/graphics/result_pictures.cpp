#include "sample/graphics/result_pictures.h"

#include <cstdio>
#include <string>

#include "sample/graphics/catalogue_writer.h"
#include "sample/graphics/sample_text.h"

namespace {

constexpr int32_t ButtonWidth = 132;
constexpr int32_t ButtonHeight = 40;
constexpr int32_t StripFrames = 24;
constexpr int32_t BarWidth = 60;
constexpr int32_t BarHeight = 16;
constexpr int32_t Rows = 7;
constexpr int32_t RowHeight = 49;

PictureRecord Record(int32_t n, const std::string& fileName, int32_t width, int32_t height) {
    PictureRecord r;
    char label[32];
    std::snprintf(label, sizeof label, "Result %d", n);
    r.label = label;
    r.archiveName = SamplePictureArchive;
    r.fileName = fileName;
    r.width = width;
    r.height = height;
    r.releasePriority = 2;
    r.purgeable = 1;
    return r;
}

void Put(CatalogueWriter& writer, int32_t n, const std::string& file, const RgbImage& image) {
    writer.SetPictureFile(n, Record(n, file, image.width, image.height), EncodeBmp16(image));
}

// A background: the title, a frame for the portrait and the captions of the six counts.
RgbImage Background(const char* title, Rgb24 top, Rgb24 bottom, SampleTextPainter& big,
                    SampleTextPainter& small) {
    RgbImage image(800, 600, 0);
    image.Gradient(0, 0, 800, 600, top, bottom);
    big.Centred(image, 0, 10, 800, 50, title, 0xFFFFE0);
    image.Frame(38, 78, 244, 304, 0xE0C060);
    const char* captions[] = {"Experience gained", "Experience", "Level",
                              "Units gained",      "Units lost", "Kills"};
    for (int k = 0; k < 6; ++k) {
        image.Fill(360, 106 + 45 * k, 370, 30, 0x101010);
        small.Centred(image, 360, 106 + 45 * k, 230, 30, captions[k], 0xE0E0E0);
    }
    return image;
}

// A button's cover (its still look, then a disabled look) and its strip of glowing frames.
void Button(CatalogueWriter& writer, int32_t cover, int32_t strip, const char* word, Rgb24 colour,
            SampleTextPainter& words) {
    RgbImage still(2 * ButtonWidth, ButtonHeight, colour);
    still.Fill(ButtonWidth, 0, ButtonWidth, ButtonHeight, 0x404040);
    still.Frame(0, 0, ButtonWidth, ButtonHeight, 0xFFFFFF);
    words.Centred(still, 0, 0, ButtonWidth, ButtonHeight, word, 0xFFFFFF);
    words.Centred(still, ButtonWidth, 0, ButtonWidth, ButtonHeight, word, 0x909090);
    Put(writer, cover, "Result" + std::to_string(cover) + ".bmp", still);
    RgbImage frames(ButtonWidth * StripFrames, ButtonHeight, 0);
    for (int32_t f = 0; f < StripFrames; ++f) {
        const int32_t glow = f < 12 ? f : 23 - f;
        const Rgb24 lit = static_cast<Rgb24>(0x303000 + glow * 0x0A0A04);
        frames.Fill(f * ButtonWidth, 0, ButtonWidth, ButtonHeight, lit);
        frames.Frame(f * ButtonWidth, 0, ButtonWidth, ButtonHeight, 0xFFFFC0);
        words.Centred(frames, f * ButtonWidth, 0, ButtonWidth, ButtonHeight, word, 0xFFFFC0);
    }
    Put(writer, strip, "Result" + std::to_string(strip) + ".bmp", frames);
}

// A horizontal gauge: the empty track above, the full bar below.
void Bar(CatalogueWriter& writer, int32_t n, Rgb24 colour) {
    RgbImage bar(BarWidth, 2 * BarHeight, 0x181818);
    bar.Frame(0, 0, BarWidth, BarHeight, 0x606060);
    bar.Fill(0, BarHeight, BarWidth, BarHeight, colour);
    Put(writer, n, "Bar" + std::to_string(n) + ".bmp", bar);
}

}  // namespace

void AddResultPictures(CatalogueWriter& writer) {
    SampleTextPainter big(30);
    SampleTextPainter small(16);
    const RgbImage defeat = Background("Defeat", DefeatBackgroundColour, 0x200608, big, small);
    writer.SetPictureFile(ResultBackgroundPicture,
                          Record(ResultBackgroundPicture, "DefeatBG.bmp", 800, 600),
                          EncodeBmp16(defeat));
    writer.AddMember(
        SamplePictureArchive, "VictoryBG.bmp",
        EncodeBmp16(Background("Victory", VictoryBackgroundColour, 0x0A1830, big, small)));
    Button(writer, StatisticsCoverPicture, StatisticsStripPicture, "Statistics", 0x405080, small);

    // The marks: the fallen hero's skull-red square, then the level-up's golden one.
    RgbImage marks(48, 24, 0);
    marks.Fill(2, 2, 20, 20, 0xC02020);
    marks.Fill(26, 2, 20, 20, 0xE0C040);
    Put(writer, StatisticsMarksPicture, "Marks.bmp", marks);
    // The tab marker: band n lights the box behind page button n.
    RgbImage tabs(640, 280, StatisticsBackdropColour);
    for (int32_t n = 0; n < 4; ++n) {
        for (int32_t b = 0; b < 4; ++b)
            tabs.Fill(10 + 160 * b, 70 * n + 18, 140, 34, b == n ? 0xC09030 : 0x303848);
    }
    Put(writer, StatisticsTabPicture, "Tabs.bmp", tabs);
    RgbImage frame(32, RowHeight * Rows, 0x806020);
    for (int32_t r = 0; r < Rows; ++r)
        frame.Frame(2, RowHeight * r + 2, 28, RowHeight - 4, 0xE0C060);
    Put(writer, StatisticsFramePicture, "Frame.bmp", frame);
    RgbImage backdrop(800, 600, StatisticsBackdropColour);
    backdrop.Gradient(0, 0, 800, 100, 0x30486C, StatisticsBackdropColour);
    big.Centred(backdrop, 0, 20, 620, 50, "Battle statistics", 0xFFFFE0);
    Put(writer, StatisticsBackdropPicture, "StatsBG.bmp", backdrop);

    // Bars by colour number: 0 583, 1 580, 2 581, 3 582, 4 579 (grey), 5 584.
    Bar(writer, 583, 0x2060E0);
    Bar(writer, 580, 0xE02020);
    Bar(writer, 581, 0x20C040);
    Bar(writer, 582, 0xE0E020);
    Bar(writer, 579, 0xA0A0A0);
    Bar(writer, 584, 0xC040C0);
    Bar(writer, EmptyBarPicture, 0x282828);
}
