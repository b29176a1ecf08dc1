/*
 * Paints single lines of text into pictures with a system font. The constructor describes the one
 * font in a temporary ini file and loads it through FontManager. Measuring and painting then use
 * that font as index 0, and do nothing if loading failed.
 */
#include "sample/graphics/sample_text.h"

#include <filesystem>
#include <fstream>

#include "graphics/text/outline_font.h"

namespace {

constexpr const char* FaceFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* Face = "DejaVuSans-Bold.ttf";

}  // namespace

struct SampleTextPainter::Fonts {
    FontManager manager;
    bool loaded = false;
};

SampleTextPainter::SampleTextPainter(int32_t pointSize)
    : fonts_(std::make_unique<Fonts>()), pointSize_(pointSize) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path ini =
        fs::temp_directory_path(ec) / ("tess-sample-text-" + std::to_string(pointSize) + ".ini");
    {
        // The inner block closes the stream, so the text is flushed to disk before Load reads it.
        std::ofstream out(ini);
        out << "[FONTSYSTEM]\nNumFonts=1\n\n[FONT.1]\nPointSize=" << pointSize
            << "\nBaseline=" << pointSize - 1
            << "\nColorRed=255\nColorGreen=255\nColorBlue=255\nKeyRed=0\nKeyGreen=0\nKeyBlue=0\n"
               "File="
            << Face << "\n";
    }
    fonts_->loaded = fonts_->manager.Load(ini.string(), FaceFolder);
    fs::remove(ini, ec);
}

// Defaulted here, where Fonts is complete, because unique_ptr needs the full type to delete it.
SampleTextPainter::~SampleTextPainter() = default;

bool SampleTextPainter::Ok() const {
    return fonts_->loaded;
}

int32_t SampleTextPainter::Width(const std::string& text) {
    return Ok() ? fonts_->manager.TextWidth(0, text.c_str()) : 0;
}

void SampleTextPainter::Centred(RgbImage& image, int32_t x, int32_t y, int32_t width,
                                int32_t height, const std::string& text, Rgb24 colour) {
    if (!Ok()) return;
    FontManager& fonts = fonts_->manager;
    const int32_t textWidth = fonts.TextWidth(0, text.c_str());
    // Text wider than the rectangle gives a negative offset and overhangs both sides.
    int32_t pen = x + (width - textWidth) / 2;
    // With y 0, height 40 and size 18 this is 29 - 3 = 26.
    const int32_t baseline = y + (height + pointSize_) / 2 - pointSize_ / 5;
    FontManager::GlyphBitmap glyph;
    for (const char c : text) {
        if (!fonts.RenderGlyph(0, static_cast<uint8_t>(c), glyph)) continue;
        for (int32_t gy = 0; gy < glyph.rows; ++gy) {
            for (int32_t gx = 0; gx < glyph.width; ++gx) {
                // Coverage is a cut-off, not a blend: pixels from 96 up get the full colour.
                if (glyph.coverage[static_cast<size_t>(gy * glyph.width + gx)] < 96) continue;
                const int32_t px = pen + glyph.left + gx;
                const int32_t py = baseline - glyph.top + gy;
                // Clips to the picture, not to the rectangle.
                if (px >= 0 && py >= 0 && px < image.width && py < image.height)
                    image.At(px, py) = colour;
            }
        }
        pen += glyph.advance;
    }
}
