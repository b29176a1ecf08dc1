// Words painted into the sample pictures (the menu's buttons and descriptions, the options
// screen's buttons) with a font of the system, so that a picture says what it is for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sample/graphics/catalogue_writer.h"

class SampleTextPainter {
public:
    // A bold face of the given pixel size; Ok() is false when the face cannot be loaded (the
    // pictures are then made without words).
    explicit SampleTextPainter(int32_t pointSize);
    ~SampleTextPainter();
    bool Ok() const;
    // The width in pixels of one line.
    int32_t Width(const std::string& text);
    // Paints one line centred in the rectangle.
    void Centred(RgbImage& image, int32_t x, int32_t y, int32_t width, int32_t height,
                 const std::string& text, Rgb24 colour);

private:
    struct Fonts;
    std::unique_ptr<Fonts> fonts_;
    int32_t pointSize_;
};
