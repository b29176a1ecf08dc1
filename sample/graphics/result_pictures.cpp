#include "sample/graphics/result_pictures.h"

#include <cstdio>
#include <string>
#include <vector>

#include "sample/graphics/catalogue_writer.h"
#include "sample/graphics/sample_text.h"

namespace {

constexpr int32_t ButtonWidth = 132;
constexpr int32_t ButtonHeight = 40;
constexpr int32_t StripFrames = 24;
constexpr int32_t BarWidth = 60;
// Tall enough for the small font's digits, which the gauge writes below the bar's middle.
constexpr int32_t BarHeight = 20;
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
    backdrop.Gradient(0, 0, 800, 88, 0x30486C, StatisticsBackdropColour);
    big.Centred(backdrop, 0, 20, 620, 50, "Battle statistics", 0xFFFFE0);
    Put(writer, StatisticsBackdropPicture, "StatsBG.bmp", backdrop);

    // The column headings over the gauges (60 wide, 62 apart from x 160; the picture stands at
    // x 150 above the first row) on two lines; the hero page names the level too, and the
    // resource page says over which columns what was gathered and what was spent.
    SampleTextPainter tiny(12);
    struct Heading {
        int32_t column;  // the first column under it
        int32_t columns;
        int32_t line;
        const char* text;
        int32_t shift = 0;  // pixels to the right (the level stands right of the gauges)
    };
    const std::vector<std::vector<Heading>> pages = {{{0, 1, 0, "Hero"},
                                                      {0, 1, 1, "kills"},
                                                      {1, 1, 0, "Abilities"},
                                                      {1, 1, 1, "used"},
                                                      {2, 1, 0, "Battles"},
                                                      {3, 1, 0, "Experi-"},
                                                      {3, 1, 1, "ence"},
                                                      {4, 2, 0, "Level", 11}},
                                                     {{0, 5, 0, "Gathered"},
                                                      {5, 5, 0, "Spent"},
                                                      {0, 1, 1, "Gold"},
                                                      {1, 1, 1, "Metal"},
                                                      {2, 1, 1, "Stone"},
                                                      {3, 1, 1, "Crystal"},
                                                      {4, 1, 1, "Total"},
                                                      {5, 1, 1, "Gold"},
                                                      {6, 1, 1, "Metal"},
                                                      {7, 1, 1, "Stone"},
                                                      {8, 1, 1, "Crystal"},
                                                      {9, 1, 1, "Total"}},
                                                     {{0, 1, 0, "Units"},
                                                      {0, 1, 1, "gained"},
                                                      {1, 1, 0, "Units"},
                                                      {1, 1, 1, "lost"},
                                                      {2, 1, 0, "Kills"},
                                                      {3, 1, 0, "Killed"},
                                                      {3, 1, 1, "by you"}},
                                                     {{0, 1, 0, "Built"},
                                                      {1, 1, 0, "Lost"},
                                                      {2, 1, 0, "Destroyed"},
                                                      {3, 1, 0, "Captured"},
                                                      {4, 1, 0, "Destroyed"},
                                                      {4, 1, 1, "by you"}}};
    // A word wider than its column is written smaller, so that neighbouring headings keep a gap.
    SampleTextPainter smaller(10);
    for (size_t page = 0; page < pages.size(); ++page) {
        RgbImage headings(640, 36, StatisticsBackdropColour);
        for (const Heading& h : pages[page]) {
            const int32_t x = 10 + 62 * h.column + h.shift, width = 62 * h.columns - 2;
            SampleTextPainter& painter = tiny.Width(h.text) > width - 4 ? smaller : tiny;
            painter.Centred(headings, x - 1, 18 * h.line, width + 2, 18, h.text, 0xE0D0A0);
        }
        if (page == 1) {
            // A rule under each group's word, over its five columns.
            headings.Fill(14, 17, 62 * 5 - 10, 1, 0x807050);
            headings.Fill(14 + 62 * 5, 17, 62 * 5 - 10, 1, 0x807050);
        }
        Put(writer, StatisticsHeadingsPicture + static_cast<int32_t>(page),
            "Headings" + std::to_string(page) + ".bmp", headings);
    }

    // Bars by colour number, each in its side's colour as the figures wear it: 0 583,
    // 1 580, 2 581, 3 582, 4 579, 5 584.
    for (int32_t colour = 0; colour < StatisticsBarColours; ++colour)
        Bar(writer, StatisticsBarPicture(colour), StatisticsBarColour(colour));
    Bar(writer, EmptyBarPicture, 0x282828);
}
