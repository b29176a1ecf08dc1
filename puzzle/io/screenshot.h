// Screenshots "scsht000.bmp" onward: 24-bit BMP files of the frame just drawn.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr int MaxScreenshots = 1000;

// The name of screenshot number n (0 to 999): "scsht000.bmp" onward.
std::string ScreenshotName(int number);

// A 24-bit BMP of width × height pixels given as 8-bit RGBA, rows from the bottom up (the
// order OpenGL reads them). Empty when the size is not positive or the pixels are too few.
std::vector<uint8_t> EncodeScreenshotBmp(int width, int height, std::span<const uint8_t> rgba);

// Writes the picture under the first free name in the folder, never replacing a file. Returns
// the path written, or "" when every number is taken or the file could not be written.
std::string WriteScreenshotFile(std::span<const uint8_t> bmp, const std::string& folder = ".");

// Reads the back buffer of the frame just drawn and writes the next screenshot. OpenGL renderer
// only; with the software renderer nothing happens.
void SaveScreenshot();
