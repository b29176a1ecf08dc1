// Display state (suspension, windowed mode, screen size), the gamma ramp and screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/display/display.h"
#include "platform/display/display_device.h"

// The ramp of three channel levels: entry i of each table is i * level / 255.
tess::display::GammaRamp BuildGammaRamp(uint16_t red, uint16_t green, uint16_t blue);

// The levels of step k (0-based) of `steps` from `from` towards `to` (truncating toward zero).
uint16_t GammaStepLevel(uint16_t from, uint16_t to, int32_t k, int32_t steps);

// The first "<folder>\Screen%02d.bmp" (01 to 99) that does not exist; empty when all do.
std::string NextScreenshotName(const std::string& folder);

// A 24-bit BMP file of the rectangle x, y, width, height of a 16-bit surface (the caller keeps
// the rectangle inside the surface): rows bottom-up, blue, green, red, each row zero-padded to a
// multiple of four bytes.
std::vector<uint8_t> EncodeScreenshotBmp(const tess::display::Surface& surface, int32_t x,
                                         int32_t y, int32_t width, int32_t height, bool is555);
